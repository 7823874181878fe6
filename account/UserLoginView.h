#pragma once
// The login form: an account field (user name or mobile number) and a password
// field with the login button, then the forgot-password link, the other ways of
// signing in (Sina Weibo, QQ) and the registration link, all on one scroll
// view. The form runs the password and the Sina Weibo sign-in itself, stores
// the accepted login answer whole as the member record, and hands everything
// else (forgot password, QQ, registration, what follows a login) to its
// delegate. The login gate hosts one; the community hub embeds one of its own.
//
// Only an answer whose "status" reads "1" signs in: any other status is a
// refusal shown with the portal's "msg", and nothing is stored. While a sign-in
// is in flight the form sends no second one.
#include <memory>
#include <optional>
#include <string>

#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "ui/UserLoginViewDelegate.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class GestureRecognizer;
class ImageView;
class Label;
struct Notification;
}  // namespace platform

namespace vorn {

inline constexpr char kPasswordLoginPath[] = "/bbs/iphone5/login_api.php";
inline constexpr char kWeiboLoginPath[] = "/bbs/iphone5/thirdPartyLogin_api.php";
inline constexpr char kLoginTypeMobile[] = "mobile";
inline constexpr char kWeiboLoginType[] = "1";

inline constexpr char kAccountLabel[] = "账号";
inline constexpr char kPasswordLabel[] = "密码";
inline constexpr char kAccountPlaceholder[] = "用户名/手机号";
inline constexpr char kPasswordPlaceholder[] = "必填";
inline constexpr char kLoginButtonText[] = "登  录";
inline constexpr char kSigningInText[] = "登录中";
inline constexpr char kForgetPasswordTitle[] = "忘记密码 ?";
inline constexpr char kOtherLoginTypeText[] = "其他登录方式:";
inline constexpr char kSinaLoginTitle[] = "新浪微博登录";
inline constexpr char kQQLoginTitle[] = "QQ登录";
inline constexpr char kRegistTitle[] = "注册沃恩账号";
inline constexpr char kLoginSucceededText[] = "登录成功";
inline constexpr char kClearButtonPicture[] = "Forum_Mine_Btn_Delete02.png";
inline constexpr char kClearButtonPictureNight[] = "Forum_Mine_Btn_Delete02_night.png";

inline constexpr char kEventWeiboLogin[] = "weibodenglu";
inline constexpr char kEventRegist[] = "zhuce";

inline constexpr int kUserNameFieldTag = 101;
inline constexpr int kPasswordFieldTag = 102;
inline constexpr double kLoginNoticeSeconds = 1.5;

class UserLoginView : public platform::View,
                      public platform::TextFieldDelegate,
                      public platform::ScrollViewDelegate,
                      public platform::ProgressHudDelegate {
 public:
  UserLoginView(platform::ConstructionKey<UserLoginView>, const platform::Rect& frame);
  ~UserLoginView() override;
  // Builds the form, pre-fills the account field from "UserAccountNameKey",
  // paints the current theme and starts observing the theme, "SinaLogIn" and
  // "displayKeyboard".
  static std::shared_ptr<UserLoginView> initWithFrame(const platform::Rect& frame);
  PLATFORM_CLASS_NAME(UserLoginView)

  std::shared_ptr<UserLoginViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UserLoginViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<platform::TextField>& userNameTextField() const { return userNameTextField_; }
  const std::shared_ptr<platform::TextField>& passwordTextField() const { return passwordTextField_; }

  // The login button and the four links.
  void doLogin();
  void doSinaLogin();
  // "SinaLogIn": an authorisation was stored; the form signs in with it only
  // when it asked for it.
  void weiboAuthorised();
  void doForgetPassword();
  void doQQLogin();
  void doRegist();

  // Both fields give up the keyboard.
  void keyboardRegist();
  void displayKeyboard();
  void keyboardResponder() {}
  // Both fields take input again.
  void userLoginField();
  // Refills the account field from "UserAccountNameKey" when one is stored,
  // empties the password and disables the login button.
  void setPassNull();
  // Remembers the typed account name as the member's act; whether it was kept.
  bool saveUserName();
  void setReceivedPushStatus();

  void whiteTheme();
  void blackTheme();

  // Whether a sign-in request is in flight.
  bool isSigningIn() const { return signingIn_; }
  // The last accepted login answer.
  const platform::Value& userInfo() const { return userInfo_; }
  // The form's notice while one is up.
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }

  const std::shared_ptr<platform::Button>& btn_userLogin() const { return btn_userLogin_; }
  const std::shared_ptr<platform::Label>& lab_loginBtnTip() const { return lab_loginBtnTip_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loginLoading() const { return loginLoading_; }
  const std::shared_ptr<platform::Button>& btn_nameContentDel() const { return btn_nameContentDel_; }
  const std::shared_ptr<platform::Button>& btn_passContentDel() const { return btn_passContentDel_; }
  const std::shared_ptr<platform::Button>& btn_sinaLogin() const { return btn_sinaLogin_; }
  const std::shared_ptr<platform::Button>& btn_QQLogin() const { return btn_QQLogin_; }
  const std::shared_ptr<platform::Button>& btn_forgetPassword() const { return btn_forgetPassword_; }
  const std::shared_ptr<platform::Button>& btn_regist() const { return btn_regist_; }
  const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

  // Field, scroll and notice reactions.
  void doTextFieldValueChanged(platform::Control& field);
  void Del_nameClick();
  void Del_passClick();
  void doLoginDown();
  void doLoginUp();
  void textFieldDidBeginEditing(platform::TextField& field) override;
  void textFieldDidEndEditing(platform::TextField& field) override;
  bool textFieldShouldReturn(platform::TextField& field) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void handleSwipe(platform::GestureRecognizer& recognizer);
  void hudWasHidden(platform::ProgressHud& hud) override;

 private:
  enum class LoginKind { Password, Weibo };

  void buildForm();
  void buildAccountPanel();
  void buildLoginButton();
  void buildOtherLogins();
  std::shared_ptr<platform::ImageView> addLine(const std::shared_ptr<platform::View>& into, const platform::Rect& frame);
  std::shared_ptr<platform::Button> addLink(const std::shared_ptr<platform::View>& into, const platform::Rect& frame,
                                            const char* title, double fontSize, platform::ControlContentHorizontalAlignment alignment,
                                            void (UserLoginView::*action)());
  void applyTheme(bool night);
  void updateLoginButton();
  void showClearButtons(platform::TextField& field);
  void lockFields(bool locked);
  void startSigningIn();
  void stopSigningIn();
  void sendLogin(LoginKind kind, const std::string& path, const platform::Value& parameters);
  void handleLoginAnswer(LoginKind kind, const ApiAnswer& answer);
  void acceptLogin(LoginKind kind, const platform::Value& record);
  // The form's one notice, over `over` (the form unless said).
  void showNotice(const std::string& text, const std::shared_ptr<platform::View>& over);

  std::weak_ptr<UserLoginViewDelegate> delegate_;
  // The number of the Weibo authorisation request this form sent, until answered.
  std::optional<std::uint64_t> askedWeiboAuthorisation_;
  bool night_ = false;
  bool signingIn_ = false;
  platform::Value userInfo_;
  std::shared_ptr<platform::ProgressHud> HUD_;

  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::View> userNameBG_;
  std::shared_ptr<platform::Label> lab_userNameTip_;
  std::shared_ptr<platform::TextField> userNameTextField_;
  std::shared_ptr<platform::Button> btn_nameContentDel_;
  std::shared_ptr<platform::ImageView> img_userNameDownLine_;
  std::shared_ptr<platform::Label> lab_passwordTip_;
  std::shared_ptr<platform::TextField> passwordTextField_;
  std::shared_ptr<platform::Button> btn_passContentDel_;
  std::shared_ptr<platform::ImageView> img_passwordDownLine_;
  std::shared_ptr<platform::Button> btn_userLogin_;
  std::shared_ptr<platform::Label> lab_loginBtnTip_;
  std::shared_ptr<platform::ActivityIndicatorView> loginLoading_;
  std::shared_ptr<platform::Button> btn_forgetPassword_;
  std::shared_ptr<platform::Label> lab_otherLoginType_;
  std::shared_ptr<platform::ImageView> img_sinaLoginUpLine_;
  std::shared_ptr<platform::View> sinaLoginBG_;
  std::shared_ptr<platform::Button> btn_sinaLogin_;
  std::shared_ptr<platform::ImageView> img_QQLoginUpLine_;
  std::shared_ptr<platform::Button> btn_QQLogin_;
  std::shared_ptr<platform::ImageView> img_QQLoginDownLine_;
  std::shared_ptr<platform::ImageView> img_registUpLine_;
  std::shared_ptr<platform::View> registBG_;
  std::shared_ptr<platform::Button> btn_regist_;
  std::shared_ptr<platform::ImageView> img_registDownLine_;
};

}  // namespace vorn
