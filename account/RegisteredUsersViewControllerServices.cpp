// What the registration screen sends and what the answers do: the code request
// with its resend countdown, the registration, the per-field result codes and
// the sign-in that follows an accepted registration.
#include "account/RegisteredUsersViewController.h"

#include "account/UserLoginView.h"
#include "account/UserLoginViewController.h"
#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/PushSettingUpload.h"
#include "core/SaveAct.h"
#include "core/StandardDefaults.h"
#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/ValueCopy.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PatternTextField.h"
#include "ui/WebViewController.h"

namespace vorn {

namespace {

// The answer's keys: one result per field, then the overall result.
constexpr char kNameResult[] = "1";
constexpr char kPasswordResult[] = "2";
constexpr char kPhoneResult[] = "3";
constexpr char kCodeResult[] = "4";
constexpr char kOverallResult[] = "5";
// The new member's login fields, in the order the record takes them.
constexpr const char* kRegisteredLoginFields[] = {kLoginCookieId, kLoginUname, kLoginUid, kLoginIcon, kLoginBbsAuth};

// Where the register button sits under the code button, and under a shown code hint.
constexpr double kSubmitUnderCodeButton = 20;
constexpr double kSubmitUnderCodeHint = 10;

struct Hint {
  long long code;
  const char* text;
  bool refusal;
};

constexpr Hint kNameHints[] = {
    {1, kNameHint, false},
    {2, "用户名不能为空", true},
    {3, "用户名包含非法字符", true},
    {4, "用户名过长(中文最长7个字,英文最长15字符)", true},
    {5, "用户名过短(中文最短2个字,英文最短4个字符)", true},
    {6, "这个用户名已经有人用了，换一个吧", true},
    {8, "服务器繁忙,请稍后注册!", true},
};
constexpr Hint kPasswordHints[] = {
    {1, "支持6-16位字母/符号/数字", false},
    {2, "密码不能为空", true},
    {3, "密码仅支持6-16位字母/符号/数字", true},
    {4, "密码太简单了，小心被盗", true},
};
constexpr Hint kPhoneHints[] = {
    {1, kPhoneHint, false},
    {2, "手机号码不能为空", true},
    {3, kPhoneHint, true},
    {4, "您的手机号码已经在沃恩注册过了。", true},
    {5, kBadPhoneHint, true},
};
constexpr Hint kCodeHints[] = {
    {2, "验证码不能为空", true},
    {3, "您输入的验证码不正确", true},
    {4, "您手机注册已达10次，明天再来吧！", true},
    {5, "抱歉，您的操作太频繁，验证码已经达到5次上限，请明天再试吧", true},
};

template <std::size_t N>
const Hint* hintFor(const Hint (&table)[N], long long code) {
  for (const Hint& hint : table)
    if (hint.code == code) return &hint;
  return nullptr;
}

}  // namespace

// ---- The mobile number -----------------------------------------------------------------------

// An empty number passes (the portal answers for it); any other must be a
// mainland mobile number.
bool RegisteredUsersViewController::mobileNumberPasses() const {
  const std::string& number = phone_textField_->text();
  return number.empty() || AppDelegate::numberIsValid(number, kMobileNumberPattern);
}

// ---- The code request and its countdown ------------------------------------------------------

void RegisteredUsersViewController::getVerificationCode() {
  VerificationCode_doLoginUp();
  putKeyboardAway();
  if (!mobileNumberPasses()) return;
  auto self = std::static_pointer_cast<RegisteredUsersViewController>(shared_from_this());
  // The request goes out once the button has turned; the animation holds the
  // screen, so a tap just before a swipe-back still asks for the code.
  platform::View::animate(
      kCodeButtonAnimationSeconds, [self] { self->showCountdown(); },
      [self](bool) { self->sendVerificationCode(); });
}

void RegisteredUsersViewController::showCountdown() {
  if (!timer_) {
    // The timer holds the screen until the countdown is reset.
    auto self = std::static_pointer_cast<RegisteredUsersViewController>(shared_from_this());
    timer_ = platform::RunLoop::main().schedule(kCountdownTick, [self] { self->timeChang(); }, kCountdownTick);
  }
  lab_VerificationCode_->setText(platform::format(kCountdownFormat, timerNum_));
  btn_VerificationCode_->setEnabled(false);
}

void RegisteredUsersViewController::timeChang() {
  if (timerNum_ <= 0) {
    countdownReset();
    return;
  }
  --timerNum_;
  lab_VerificationCode_->setText(platform::format(kCountdownFormat, timerNum_));
}

void RegisteredUsersViewController::countdownReset() {
  if (timer_) platform::RunLoop::main().cancel(timer_);
  timer_ = 0;
  timerNum_ = kCountdownSeconds;
  btn_VerificationCode_->setEnabled(true);
  lab_VerificationCode_->setText(kGetVerificationCodeText);
}

void RegisteredUsersViewController::sendVerificationCode() {
  // Each code asked for is a new act: asked again, the member wants another SMS.
  auto self = std::static_pointer_cast<RegisteredUsersViewController>(shared_from_this());
  Vorn5APIClient::write(
      PortalHosts::url(PortalHost::Forum, kRegisterPath),
      requestParameters({{"type", kRegisterTypeVerify}, {"telephone", phone_textField_->text()}}),
      {.needAlert = true},
      [self](const ApiAnswer& answer, const std::optional<ApiError>&) { self->verificationAnswerArrived(answer); });
}

void RegisteredUsersViewController::verificationAnswerArrived(const ApiAnswer& answer) {
  // No answer: the client has shown its network notice; the number may ask again.
  if (answer.is_null()) return countdownReset();
  const auto parsed = parsedAnswer(answer);
  if (parsed && platform::isDictionary(*parsed)) ResultsJudge(*parsed);
}

// ---- Registering -----------------------------------------------------------------------------

void RegisteredUsersViewController::doSubmit() {
  submit_doLoginUp();
  // One registration at a time: a second request could sign the member up twice.
  if (registering_) return;
  if (!mobileNumberPasses()) return;
  loadingView_->startAnimating();
  registering_ = true;
  auto self = std::static_pointer_cast<RegisteredUsersViewController>(shared_from_this());
  // Every field goes as typed: the portal judges names and passwords with their spaces.
  const auto parameters = requestParameters({{"type", kRegisterTypeReg},
                                             {"uname", userName_textField_->text()},
                                             {"pwd", password_textField_->text()},
                                             {"telephone", phone_textField_->text()},
                                             {"pincode", VerificationCode_textField_->text()}});
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Forum, kRegisterPath), parameters,
                        {.needAlert = true},
                        [self](const ApiAnswer& answer, const std::optional<ApiError>&) {
                          self->registrationAnswerArrived(answer);
                        });
}

void RegisteredUsersViewController::registrationAnswerArrived(const ApiAnswer& answer) {
  loadingView_->stopAnimating();
  registering_ = false;
  // No answer is no refusal: the portal may have made the member. The
  // client's network notice says so (the request asks for it), and the
  // form stays to be sent again.
  if (answer.is_null()) return;
  const auto parsed = parsedAnswer(answer);
  if (parsed && platform::isDictionary(*parsed)) ResultsJudge(*parsed);
}

// ---- The answer codes ------------------------------------------------------------------------

void RegisteredUsersViewController::ResultsJudge(const platform::Value& answer) {
  auto protector = shared_from_this();
  const struct {
    const char* key;
    void (RegisteredUsersViewController::*apply)(long long);
  } fields[] = {{kNameResult, &RegisteredUsersViewController::judgeName},
                {kPasswordResult, &RegisteredUsersViewController::judgePassword},
                {kPhoneResult, &RegisteredUsersViewController::judgePhone},
                {kCodeResult, &RegisteredUsersViewController::judgeCode}};
  // A null result counts as no result.
  for (const auto& field : fields) {
    const platform::Value& value = platform::valueFor(answer, field.key);
    if (!value.is_null()) (this->*field.apply)(platform::intValueOf(value));
  }
  const platform::Value& overall = platform::valueFor(answer, kOverallResult);
  if (overall.is_null()) return;
  const long long result = platform::intValueOf(overall);
  if (result == 1) registrationSucceeded(answer);
  if (result == 0) showNotice(kRegistrationFailed);
}

void RegisteredUsersViewController::setHint(platform::Label& line, const char* text, bool refusal) {
  line.setText(text);
  line.setTextColor(refusal ? errorColor() : hintColor());
}

void RegisteredUsersViewController::judgeName(long long code) {
  const Hint* hint = hintFor(kNameHints, code);
  if (!hint) return;
  setHint(*TipTheTitle1_, hint->text, hint->refusal);
  correctImg1_->setHidden(hint->refusal);
}

void RegisteredUsersViewController::judgePassword(long long code) {
  const Hint* hint = hintFor(kPasswordHints, code);
  if (!hint) return;
  setHint(*TipTheTitle2_, hint->text, hint->refusal);
  correctImg2_->setHidden(hint->refusal);
}

void RegisteredUsersViewController::judgePhone(long long code) {
  const Hint* hint = hintFor(kPhoneHints, code);
  if (!hint) return;
  setHint(*TipTheTitle3_, hint->text, hint->refusal);
  correctImg3_->setHidden(hint->refusal);
  // A refused number may ask for a code again at once.
  if (hint->refusal) countdownReset();
}

void RegisteredUsersViewController::judgeCode(long long code) {
  TipTheTitle4_->setHidden(false);
  auto moveSubmitTo = [this](double top) {
    platform::Rect frame = btn_submit_->frame();
    btn_submit_->setFrame({frame.x(), top, frame.width(), frame.height()});
  };
  if (code == 1) {
    TipTheTitle4_->setText("");
    TipTheTitle4_->setHidden(true);
    moveSubmitTo(btn_VerificationCode_->frame().maxY() + kSubmitUnderCodeButton);
    return;
  }
  if (const Hint* hint = hintFor(kCodeHints, code)) {
    setHint(*TipTheTitle4_, hint->text, true);
    moveSubmitTo(TipTheTitle4_->frame().maxY() + kSubmitUnderCodeHint);
    if (code == 4 || code == 5) countdownReset();
    return;
  }
  // Two codes the portal sends without a text of ours: the line keeps what it
  // said, now as a refusal; 7 also lets the number ask again.
  if (code == 6 || code == 7) {
    TipTheTitle4_->setTextColor(errorColor());
    if (code == 7) countdownReset();
  }
}

// ---- Signed in -------------------------------------------------------------------------------

void RegisteredUsersViewController::registrationSucceeded(const platform::Value& answer) {
  // The same record a password login stores. A null field is kept as "" so
  // that the record stays storable; an absent one stays out.
  platform::Value record = platform::dictionary();
  for (const char* field : kRegisteredLoginFields) {
    if (!platform::hasKey(answer, field)) continue;
    const platform::Value& value = platform::valueFor(answer, field);
    record[field] = value.is_null() ? platform::Value("") : platform::withoutNulls(value);
  }
  record[kLoginStatus] = "1";
  record[kLoginMsg] = kRegistrationLoginMsg;
  // The head picture is kept by its stable name, as a sign-in keeps it.
  if (platform::isText(platform::valueFor(record, kLoginIcon)))
    record[kLoginIcon] = PortalHosts::stableAddress(platform::plainTextOf(record, kLoginIcon));
  // A sign-in the disk refused is not shown done: the member, told once,
  // stays signed out on this form as it was typed (the portal holds the new
  // member, who signs in with the name and password as any member does).
  const bool kept = saveAct([&record] {
    defaults().setObject(kUserLoginInfo, record);
    if (platform::hasKey(record, kLoginUname))
      defaults().setString(kUserAccountNameKey, platform::plainTextOf(record, kLoginUname));
    else
      defaults().removeObject(kUserAccountNameKey);
  });
  if (!kept) return;
  userInfo_ = record;
  showNotice(kRegistrationSucceeded);

  if (entryType_ == kRegistFromLoginGate) {
    // The gate's form reports to the gate, which closes its whole container
    // (this screen with it) and tells the screen that wanted a member.
    if (auto gate = superViewController())
      if (const auto& form = gate->userLoginView())
        if (auto owner = form->delegate()) owner->loginViewSucBack();
    platform::NotificationCenter::defaultCenter().post(kRefreshICIcon);
    setReceivedPushStatus();
  } else if (auto opener = superView()) {
    opener->loginViewSucBack();
  }
  auto self = std::static_pointer_cast<RegisteredUsersViewController>(shared_from_this());
  platform::dispatchAfter(kLeaveAfterRegistrationSeconds, [self] { self->doBack(); });
}

void RegisteredUsersViewController::setReceivedPushStatus() { resendStoredPushSetting(); }

// ---- Leaving ---------------------------------------------------------------------------------

void RegisteredUsersViewController::doBack() {
  auto protector = shared_from_this();
  if (timer_) platform::RunLoop::main().cancel(timer_);
  timer_ = 0;
  // Only as the container's top screen: after a swipe-back (or once the gate
  // has closed) there is nothing of ours left to take away.
  if (!isTopChild()) return;
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// ---- Notices ---------------------------------------------------------------------------------

void RegisteredUsersViewController::showNotice(const std::string& text) {
  if (HUD_ || !isViewLoaded()) return;
  HUD_ = platform::ProgressHud::showTextNotice(
      view(), text, kRegistrationNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(
          std::static_pointer_cast<RegisteredUsersViewController>(shared_from_this())));
}

void RegisteredUsersViewController::hudWasHidden(platform::ProgressHud& hud) {
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

}  // namespace vorn
