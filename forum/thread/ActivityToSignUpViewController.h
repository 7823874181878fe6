#pragma once
// The activity sign-up form "活动报名": how many people come (1 to 10), an
// optional message and, when the activity asks for one, a mobile number. It
// sends one request to the forum host and, once the portal has taken the
// sign-up, goes back to the thread page, which reloads its page. A sign-up
// that got no answer, submitted again unchanged, goes under the key of its
// first try: a portal that took the first hears it as that sign-up and
// answers as it did then.
//
// Openers make it with make_shared and set tid, fid and isHidePhone (1: the
// phone row is shown and the number sent) before pushing it; the view is laid
// out once, for that value. The member is known to the portal by the cookie.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class PatternTextField;
}  // namespace platform

namespace vorn {

inline constexpr char kSignUpTitle[] = "活动报名";
inline constexpr char kSignUpPath[] = "/bbs/iphone5/activity_api.php";
inline constexpr char kSmsPhoneKey[] = "SmsPhone";
inline constexpr char kSignUpPeopleText[] = "报名人数 ：";
inline constexpr char kSignUpPhoneText[] = "联系电话 ：";
inline constexpr char kSignUpPhonePlaceholder[] = "请输入11位手机号码";
inline constexpr char kSignUpMessagePlaceholder[] = "留言 ( 选填 )";
inline constexpr char kSignUpSubmitText[] = "提    交";
inline constexpr char kSignUpDoneKeyTitle[] = "完成";
inline constexpr char kSignUpBadPhoneText[] = "请输入正确的手机号码";
inline constexpr char kSignUpPeopleUnit[] = "人";
inline constexpr int kSignUpMaxPeople = 10;
// The portal's refusal of a second sign-up: the first one stands.
inline constexpr char kSignUpAlreadyText[] = "您已经报过名了";

// The text view's delegate is a scroll view's delegate too: the people chooser
// takes the form as its scroll delegate through it.
class ActivityToSignUpViewController : public ThemedScreen,
                                       public platform::TextFieldDelegate,
                                       public platform::TextViewDelegate,
                                       public platform::ProgressHudDelegate {
 public:
  ActivityToSignUpViewController() = default;
  ~ActivityToSignUpViewController() override;
  PLATFORM_CLASS_NAME(ActivityToSignUpViewController)

  int tid() const { return tid_; }
  void setTid(int tid) { tid_ = tid; }
  int fid() const { return fid_; }
  void setFid(int fid) { fid_ = fid; }
  int isHidePhone() const { return isHidePhone_; }
  void setIsHidePhone(int value) { isHidePhone_ = value; }

  // Controls.
  void doBack();
  void changBtn_cilked();
  void bgImg_cliked(int option);
  void Del_cilked();
  void entryEssence();
  void doLoginDown();
  void doLoginUp();
  void finishAction();
  void handleSwipe(platform::GestureRecognizer& recognizer);
  void upwardsTheView();
  void downwardsTheView();

  // Text delegates.
  void textFieldDidBeginEditing(platform::TextField& field) override;
  bool shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range,
                                     const std::string& replacement) override;
  void textViewDidBeginEditing(platform::TextView& textView) override;
  bool shouldChangeTextInRange(platform::TextView& textView, platform::TextRange range,
                               const std::string& text) override;
  void textViewDidChange(platform::TextView& textView) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

  // Views, for tests.
  const std::shared_ptr<platform::Label>& peopleLab() const { return peopleLab_; }
  const std::shared_ptr<platform::ScrollView>& changView() const { return changView_; }
  const std::shared_ptr<platform::PatternTextField>& phoneNumberTextFild() const { return phoneNumberTextFild_; }
  const std::shared_ptr<platform::TextView>& messageTextView() const { return messageTextView_; }
  const std::shared_ptr<platform::Label>& placeHolder() const { return placeHolder_; }
  const std::shared_ptr<platform::View>& BGImg() const { return BGImg_; }
  const std::shared_ptr<platform::Button>& doneInKeyboardButton() const { return doneInKeyboardButton_; }
  const std::shared_ptr<platform::Button>& Del_btn() const { return Del_btn_; }
  const std::shared_ptr<platform::Button>& submitButton() const { return submitButton_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }
  bool isHideChangView() const { return isHideChangView_; }
  bool isSending() const { return sending_; }

 protected:
  void setUpScreen() override;

 private:
  void addTitleBar(bool day);
  void addRows(bool day);
  void addChangView(bool day);
  void handleKeyboardDidShow();
  void handleKeyboardWillHide();
  void send(const std::string& people, const std::string* contact);
  void showNotice(const std::string& text);
  bool isCurrentScreen() const;

  int tid_ = 0;
  int fid_ = 0;
  int isHidePhone_ = 0;

  std::shared_ptr<platform::ScrollView> changView_;
  std::shared_ptr<platform::View> titlebgImage_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> peopleLab_;
  std::shared_ptr<platform::ImageView> triangleImg_;
  bool isHideChangView_ = false;
  std::shared_ptr<platform::PatternTextField> phoneNumberTextFild_;
  std::shared_ptr<platform::TextView> messageTextView_;
  std::shared_ptr<platform::Label> placeHolder_;
  std::shared_ptr<platform::Label> enter_lal_;
  bool shouldReturnToOrigin_ = false;
  std::shared_ptr<platform::View> BGImg_;
  std::shared_ptr<platform::Button> doneInKeyboardButton_;
  bool isNum_ = false;
  std::shared_ptr<platform::ProgressHud> HUD_;
  std::shared_ptr<platform::Button> Del_btn_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::View> bottomView_;
  std::shared_ptr<platform::Button> submitButton_;
  // The submit waits for its answer before it sends again.
  bool sending_ = false;
  bool day_ = true;
};

}  // namespace vorn
