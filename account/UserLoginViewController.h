#pragma once
// The login gate: the modal screen any screen puts up when an action needs a
// signed-in member (see core/LoginGate.h for how it is presented). A title bar
// with a close button over one login form, whose delegate it is. Inside its own
// container it opens the forgot-password page, the QQ web login and the
// registration. When a way of signing in succeeds it closes itself, asks for
// fresh unread counts, posts "ForumFavoriteRefresh" and tells the screen that
// opened it loginSucBack; closing it by hand stores, posts and reports nothing.
#include <memory>
#include <string>

#include "account/UserLoginView.h"
#include "core/LoginGate.h"
#include "core/UserLoginViewControllerDelegate.h"
#include "platform/ui/ViewController.h"
#include "ui/UserLoginViewDelegate.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kLoginTitle[] = "登录";
inline constexpr char kForgetPasswordPageTitle[] = "忘记密码";
inline constexpr char kForgotPasswordPath[] = "/bbs/forgotPassWord.php";
inline constexpr char kForgotPasswordQuery[] = "type=sms&isAppRequest=1";
inline constexpr char kForgotPasswordNightQuery[] = "&themeType=black";
inline constexpr char kQQLoginPagePath[] = "/register/weibo_api/qq/index.php";
inline constexpr char kQQLoginPageQuery[] = "switch=app";
inline constexpr char kForumFavoriteRefresh[] = "ForumFavoriteRefresh";
inline constexpr char kEventQQLogin[] = "qqdenglu";
inline constexpr char kGateClosePicture[] = "5.0_City_Close.png";
inline constexpr int kGateTitleBarTag = 100;
// The registration screen's entry type when the gate opens it.
inline constexpr int kRegistFromLoginGate = 1;

class UserLoginViewController : public platform::ViewController,
                                public UserLoginViewDelegate,
                                public LoginGateScreen {
 public:
  UserLoginViewController() = default;
  ~UserLoginViewController() override;
  PLATFORM_CLASS_NAME(UserLoginViewController)

  std::shared_ptr<UserLoginViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UserLoginViewControllerDelegate> d) { delegate_ = std::move(d); }
  int myAnimate() const { return myAnimate_; }
  void setMyAnimate(int myAnimate) override { myAnimate_ = myAnimate; }
  // The hosted form (building the screen first when needed).
  const std::shared_ptr<UserLoginView>& userLoginView();
  void setUserLoginView(std::shared_ptr<UserLoginView> form) { userLoginView_ = std::move(form); }

  // Closes the gate: dismisses its container (at once when myAnimate is 1) and
  // clears the application delegate's loginNavController.
  void doBack();

  // The form's (and the QQ page's, and the registration's) reports.
  void loginViewSucBack() override;
  void doForgetPassword() override;
  void doRegist() override;
  void doQQLogin() override;

  void whiteTheme();
  void blackTheme();

  const std::shared_ptr<platform::Button>& btn_back() const { return btn_back_; }
  const std::shared_ptr<platform::Label>& lab_title() const { return lab_title_; }
  const std::shared_ptr<platform::ImageView>& titlebgImage() const { return titlebgImage_; }

  void viewDidLoad() override;

 private:
  void applyTheme(bool night);
  void pushInGate(const std::shared_ptr<platform::ViewController>& screen);

  std::weak_ptr<UserLoginViewControllerDelegate> delegate_;
  int myAnimate_ = 0;
  std::shared_ptr<UserLoginView> userLoginView_;
  std::shared_ptr<platform::ImageView> img_bgImageView_;
  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> lab_title_;
};

}  // namespace vorn
