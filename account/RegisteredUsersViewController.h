#pragma once
// The registration screen: a new member asks for an SMS code for a mobile
// number, then sends user name, password, number and code to the forum host's
// registration service. Both answers carry one result code per field; each
// code puts a hint or a refusal under its field. An accepted registration signs
// the member in at once: the screen stores the login record, tells whoever
// opened it (the login gate, entry type 1, or the community hub, any other
// entry type) and leaves 1.5 s later.
//
// The code button counts down from 60 after a request, a second a step, and
// comes back one second after it showed 0 (or at once when an answer refuses the
// number). The only check on the device is the mobile number's; everything else
// the portal judges.
//
// A request in flight and a running countdown hold the screen, so an answer that
// arrives after an edge swipe took the screen away is still handled; the back
// button stops the countdown. While a registration is in flight the register
// button ignores taps.
//
// A registration that got no answer (the client gave up waiting, the
// connection was lost, the portal was busy) may have been kept all the same:
// 注册 pressed again on the unchanged form is that registration once more,
// under the key of its first try, so a portal that kept it answers with the
// new member and the screen signs them in. A changed form, or a press after
// the portal answered, is a new registration. Each code request is a new act.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "ui/UserLoginViewDelegate.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
class PatternTextField;
class View;
}  // namespace platform

namespace vorn {

class UserLoginViewController;

inline constexpr char kRegisterPath[] = "/bbs/iphone5/registerFromApp.php";
inline constexpr char kRegisterTypeVerify[] = "verify";
inline constexpr char kRegisterTypeReg[] = "reg";

inline constexpr char kRegistrationTitle[] = "注册";
inline constexpr char kRegistrationNamePlaceholder[] = "用户名";
inline constexpr char kRegistrationPasswordPlaceholder[] = "密码";
inline constexpr char kRegistrationPhonePlaceholder[] = "手机号";
inline constexpr char kRegistrationCodePlaceholder[] = "验证码";
inline constexpr char kGetVerificationCodeText[] = "获取验证码";
inline constexpr char kCountdownFormat[] = "%d秒后重新获取";
inline constexpr char kRegisterButtonText[] = "注  册";
inline constexpr char kRegistrationDoneKeyTitle[] = "完成";
inline constexpr char kRegistrationSucceeded[] = "注册成功";
inline constexpr char kRegistrationFailed[] = "注册失败";
inline constexpr char kRegistrationLoginMsg[] = "登录成功";
inline constexpr char kRegistrationCheckPicture[] = "Forum_Operation_Btn_Check.png";

// The hints each field starts with.
inline constexpr char kNameHint[] = "支持字母/汉字/数字";
inline constexpr char kPasswordHint[] = "支持6-16个字符，至少包括大写字母/小写字母/数字/符号中的两种";
inline constexpr char kPhoneHint[] = "支持11位大陆手机号";
inline constexpr char kBadPhoneHint[] = "请输入正确的手机号!";

// Tags of the four fields, and of the rows, the code box and their lines.
inline constexpr int kRegistNameFieldTag = 80080080;
inline constexpr int kRegistPasswordFieldTag = 80080081;
inline constexpr int kRegistPhoneFieldTag = 80080082;
inline constexpr int kRegistCodeFieldTag = 80080083;
inline constexpr int kNameRowTag = 300300300;
inline constexpr int kPasswordRowTag = 300300305;
inline constexpr int kPhoneRowTag = 300300308;
inline constexpr int kCodeBoxTag = 300300310;

inline constexpr int kCountdownSeconds = 60;
inline constexpr double kCountdownTick = 1.0;
inline constexpr double kCodeButtonAnimationSeconds = 1.0;
inline constexpr double kRegistrationNoticeSeconds = 1.5;
inline constexpr double kLeaveAfterRegistrationSeconds = 1.5;
inline constexpr double kFormSlideSeconds = 0.3;

class RegisteredUsersViewController : public ThemedScreen,
                                      public platform::TextFieldDelegate,
                                      public platform::ProgressHudDelegate {
 public:
  RegisteredUsersViewController() = default;
  ~RegisteredUsersViewController() override;
  PLATFORM_CLASS_NAME(RegisteredUsersViewController)

  // 1: opened by the login gate; anything else (the hub sends 0): by the hub.
  int entryType() const { return entryType_; }
  void setEntryType(int type) { entryType_ = type; }
  std::shared_ptr<UserLoginViewController> superViewController() const { return superViewController_.lock(); }
  void setSuperViewController(std::weak_ptr<UserLoginViewController> gate) { superViewController_ = std::move(gate); }
  std::shared_ptr<UserLoginViewDelegate> superView() const { return superView_.lock(); }
  void setSuperView(std::weak_ptr<UserLoginViewDelegate> opener) { superView_ = std::move(opener); }

  // The two buttons.
  void getVerificationCode();
  void doSubmit();
  // Applies one answer (either request's) to the form.
  void ResultsJudge(const platform::Value& answer);
  // The countdown's tick, once a second.
  void timeChang();
  void setReceivedPushStatus();
  // Stops the countdown and leaves.
  void doBack();

  // Editing.
  void deleteName();
  void deletePassword();
  void deletephone();
  void deletebtnVerificationCode();
  void textValueChange(platform::Control& field);
  void handleSwipe(platform::GestureRecognizer& recognizer);
  void upSecondTextField();
  void upThirdTextField();
  void upwardsTheView();
  void downwardsTheView();
  void finishAction();

  // Press colours of the two buttons' labels.
  void submit_doLoginDown();
  void submit_doLoginUp();
  void VerificationCode_doLoginDown();
  void VerificationCode_doLoginUp();

  void UIApply();

  void textFieldDidBeginEditing(platform::TextField& field) override;
  void textFieldDidEndEditing(platform::TextField& field) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

  // What the screen holds, for tests.
  int timerNum() const { return timerNum_; }
  bool isCounting() const { return timer_ != 0; }
  bool isRegistering() const { return registering_; }
  const platform::Value& userInfo() const { return userInfo_; }
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }
  const std::shared_ptr<platform::View>& bgView() const { return bgView_; }
  const std::shared_ptr<platform::Button>& btn_back() const { return btn_back_; }
  const std::shared_ptr<platform::PatternTextField>& userName_textField() const { return userName_textField_; }
  const std::shared_ptr<platform::PatternTextField>& password_textField() const { return password_textField_; }
  const std::shared_ptr<platform::PatternTextField>& phone_textField() const { return phone_textField_; }
  const std::shared_ptr<platform::PatternTextField>& VerificationCode_textField() const {
    return VerificationCode_textField_;
  }
  const std::shared_ptr<platform::Button>& btn_name_delete() const { return btn_name_delete_; }
  const std::shared_ptr<platform::Button>& btn_password_delete() const { return btn_password_delete_; }
  const std::shared_ptr<platform::Button>& btn_phone_delete() const { return btn_phone_delete_; }
  const std::shared_ptr<platform::Button>& btn_verificationCode_delete() const {
    return btn_verificationCode_delete_;
  }
  const std::shared_ptr<platform::ImageView>& correctImg1() const { return correctImg1_; }
  const std::shared_ptr<platform::ImageView>& correctImg2() const { return correctImg2_; }
  const std::shared_ptr<platform::ImageView>& correctImg3() const { return correctImg3_; }
  const std::shared_ptr<platform::Label>& TipTheTitle1() const { return TipTheTitle1_; }
  const std::shared_ptr<platform::Label>& TipTheTitle2() const { return TipTheTitle2_; }
  const std::shared_ptr<platform::Label>& TipTheTitle3() const { return TipTheTitle3_; }
  const std::shared_ptr<platform::Label>& TipTheTitle4() const { return TipTheTitle4_; }
  const std::shared_ptr<platform::Button>& btn_VerificationCode() const { return btn_VerificationCode_; }
  const std::shared_ptr<platform::Label>& lab_VerificationCode() const { return lab_VerificationCode_; }
  const std::shared_ptr<platform::Button>& btn_submit() const { return btn_submit_; }
  const std::shared_ptr<platform::Label>& lab_submit() const { return lab_submit_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<platform::Button>& doneInKeyboardButton() const { return doneInKeyboardButton_; }

  // The hint lines' two colours in the current theme.
  static platform::Color hintColor();
  static platform::Color errorColor();

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void observeKeyboard();
  void buildTitleBar();
  void buildRows();
  void buildCodeBox();
  void buildButtons();
  void addSwipes();
  std::shared_ptr<platform::PatternTextField> makeField(const platform::Rect& frame, const char* placeholder, int tag);
  std::shared_ptr<platform::Button> makeDeleteButton(const platform::Rect& frame,
                                                     void (RegisteredUsersViewController::*action)());
  void addLine(const platform::Rect& frame, int tag);
  void addRow(const platform::Rect& frame, int tag);
  void paintLines(bool day);
  void slideFormTo(double y);
  void endEditing();
  // The fields give up the keyboard and the form slides back.
  void putKeyboardAway();
  platform::Button* deleteButtonFor(const platform::TextField& field) const;
  bool isTopChild() const;
  void handleKeyboardDidShow();
  void handleKeyboardWillHide();

  // Requests and answers.
  bool mobileNumberPasses() const;
  void showCountdown();
  void countdownReset();
  void sendVerificationCode();
  void verificationAnswerArrived(const ApiAnswer& answer);
  void registrationAnswerArrived(const ApiAnswer& answer);
  void judgeName(long long code);
  void judgePassword(long long code);
  void judgePhone(long long code);
  void judgeCode(long long code);
  void setHint(platform::Label& line, const char* text, bool refusal);
  void registrationSucceeded(const platform::Value& answer);
  void showNotice(const std::string& text);

  int entryType_ = 0;
  std::weak_ptr<UserLoginViewController> superViewController_;
  std::weak_ptr<UserLoginViewDelegate> superView_;

  // The countdown's repeating timer (0 while the code button is idle); it holds the screen.
  platform::TimerId timer_ = 0;
  int timerNum_ = kCountdownSeconds;
  bool registering_ = false;
  bool isNum_ = false;
  bool day_ = true;
  platform::Value userInfo_;
  std::shared_ptr<platform::ProgressHud> HUD_;

  std::shared_ptr<platform::View> bgView_;
  std::shared_ptr<platform::View> topView_;
  std::shared_ptr<platform::ImageView> titieView_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> titleLab_;
  std::shared_ptr<platform::PatternTextField> userName_textField_;
  std::shared_ptr<platform::PatternTextField> password_textField_;
  std::shared_ptr<platform::PatternTextField> phone_textField_;
  std::shared_ptr<platform::PatternTextField> VerificationCode_textField_;
  std::shared_ptr<platform::Button> btn_name_delete_;
  std::shared_ptr<platform::Button> btn_password_delete_;
  std::shared_ptr<platform::Button> btn_phone_delete_;
  std::shared_ptr<platform::Button> btn_verificationCode_delete_;
  std::shared_ptr<platform::ImageView> correctImg1_;
  std::shared_ptr<platform::ImageView> correctImg2_;
  std::shared_ptr<platform::ImageView> correctImg3_;
  std::shared_ptr<platform::Label> TipTheTitle1_;
  std::shared_ptr<platform::Label> TipTheTitle2_;
  std::shared_ptr<platform::Label> TipTheTitle3_;
  std::shared_ptr<platform::Label> TipTheTitle4_;
  std::shared_ptr<platform::Button> btn_VerificationCode_;
  std::shared_ptr<platform::Label> lab_VerificationCode_;
  std::shared_ptr<platform::Button> btn_submit_;
  std::shared_ptr<platform::Label> lab_submit_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::Button> doneInKeyboardButton_;
};

}  // namespace vorn
