/*
 * Builds a login form, colours it for day or night, and signs a member in by password or with a
 * stored Weibo authorisation. Both ways run through startSigningIn, sendLogin and
 * handleLoginAnswer, and signingIn_ keeps a second login from starting meanwhile. An accepted
 * answer is saved first; the owner, the settings screens, the push service and the observers hear
 * of it after that. The subviews must exist before a look is applied or an observer can call in,
 * which is why initWithFrame builds first. QQ login, registration and the forgotten password are
 * passed to the delegate.
 */
#include "account/UserLoginView.h"

#include "account/SettingsViewController.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/PushSettingUpload.h"
#include "core/Rgb.h"
#include "core/SaveAct.h"
#include "core/ShareKeys.h"
#include "core/StandardDefaults.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ValueCopy.h"
#include "platform/services/PushService.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "ui/ButtonPr.h"
#include "ui/ShareEvents.h"
#include "ui/WebViewController.h"
#include "ui/ViewMakers.h"

namespace vorn {

using platform::Color;
using platform::Rect;

namespace {

constexpr double kLoginFontSize = 15;
constexpr double kLinkFontSize = 14;
// The lowest item, the line under the registration panel, ends at 398.5, so a height of 400 just
// takes in the whole form.
constexpr platform::Size kContentSize{320, 400};
// Repeats the size of the frame given in buildLoginButton. applyTheme passes it to the helpers
// that set the button's backgrounds, so the two must change together.
constexpr platform::Size kLoginButtonSize{290, 36};

// Colours of the two looks (RGB 0-255).
struct Look {
  Color formBackground;
  Color panel;
  Color line;
  // The line between the name and the password field. It equals `line` by day, but by night it
  // takes the colour of the form's background instead.
  Color fieldLine;
  Color fieldText;
  std::optional<Color> placeholder;  // none: the platform's own
  Color tipLabel;
  Color otherLabel;
  const char* clearPicture;
  // Button colours stay as plain 0-255 parts because the button helpers take separate numbers,
  // which applyTheme converts with colourPart. The disabled state has no alpha here: applyTheme
  // always passes 1.
  int normal[3];
  double normalAlpha;
  int highlighted[3];
  double highlightedAlpha;
  int disabled[3];
  Color linkNormal;  // held, as setWordButtonTitleColors has it
  platform::ActivityIndicatorViewStyle spinner;
  platform::KeyboardAppearance keyboard;
  // Whether the line above the registration panel is shown at all; the night look hides it.
  bool registUpLine;
};

// Both tables are built once, on the first call, and live until the program ends, so the returned
// reference may be kept.
const Look& lookFor(bool night) {
  // The values are matched to the fields of Look by position. A field added, removed or moved
  // there must be changed at the same place in both tables, or later values slide into the wrong
  // field.
  static const Look day{Color::clear(),
                        Color::rgb255(244, 244, 244),
                        Color::rgb255(209, 209, 209),
                        Color::rgb255(209, 209, 209),
                        Color::rgb255(148, 148, 148),
                        std::nullopt,
                        Color::black(),
                        Color::rgb255(69, 69, 69),
                        kClearButtonPicture,
                        {53, 160, 217},
                        1.0,
                        {53, 160, 217},
                        kButtonTintAlpha,
                        {221, 221, 221},
                        Color::rgb255(53, 160, 217),
                        platform::ActivityIndicatorViewStyle::Gray,
                        platform::KeyboardAppearance::Default,
                        true};
  static const Look black{Color::rgb255(36, 37, 41),
                          Color::rgb255(49, 50, 55),
                          Color::rgb255(55, 57, 62),
                          Color::rgb255(36, 37, 41),
                          Color::rgb255(110, 119, 130),
                          Color::rgb255(110, 119, 130),
                          Color::rgb255(165, 175, 187),
                          Color::rgb255(165, 175, 187),
                          kClearButtonPictureNight,
                          {61, 132, 170},
                          1.0,
                          {36, 110, 149},
                          1.0,
                          {49, 50, 55},
                          Color::rgb255(61, 132, 170),
                          platform::ActivityIndicatorViewStyle::White,
                          platform::KeyboardAppearance::Dark,
                          false};
  return night ? black : day;
}

// The login title's colour while the button is disabled, in both looks.
const Color& labelGrey() {
  static const Color grey = Color::rgb255(148, 148, 148);
  return grey;
}
const Color& pressedLabel() {
  static const Color blue = Color::rgb255(53, 160, 217);
  return blue;
}

// The keyboard's look follows the theme only on the system versions that have a dark keyboard.

// Whether a login answer signs the member in: only "status" "1" does.
bool acceptsLogin(const platform::Value& answer) { return platform::textOf(answer, kLoginStatus) == "1"; }

}  // namespace

// Makes only the bare view. Targets and delegates need a shared pointer to the form, which does
// not exist until make_shared has returned, so the subviews are built afterwards by initWithFrame.
UserLoginView::UserLoginView(platform::ConstructionKey<UserLoginView>, const Rect& frame) : View(frame) {}

// Takes back the three observers that initWithFrame registered under this form's address.
UserLoginView::~UserLoginView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<UserLoginView> UserLoginView::initWithFrame(const Rect& frame) {
  auto form = std::make_shared<UserLoginView>(platform::ConstructionKey<UserLoginView>(), frame);
  form->buildForm();
  // Fills in the name alone. The password is still empty, so the login button rightly stays
  // disabled.
  if (auto stored = defaults().stringForKey(kUserAccountNameKey)) form->userNameTextField_->setText(*stored);
  if (isDayTheme())
    form->whiteTheme();
  else
    form->blackTheme();

  auto& center = platform::NotificationCenter::defaultCenter();
  // The observers hold the form weakly. A strong pointer here would keep the form alive through
  // its own observers, and the destructor that removes them would not run.
  auto weak = platform::weakSelf(form.get());
  center.addObserver(form.get(), kThemeChangeNotify, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) {
      if (isDayTheme())
        self->whiteTheme();
      else
        self->blackTheme();
    }
  });
  center.addObserver(form.get(), kSinaLogIn, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->weiboAuthorised();
  });
  center.addObserver(form.get(), kDisplayKeyboard, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->displayKeyboard();
  });
  return form;
}

// ---- Building ------------------------------------------------------------------

void UserLoginView::buildForm() {
  scrollView_ = platform::ScrollView::create(bounds());
  scrollView_->setContentSize(kContentSize);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(platform::weakSelf(this).lock()));
  addSubview(scrollView_);
  buildAccountPanel();
  buildLoginButton();
  buildOtherLogins();

  // One recogniser is added for each direction, and both lead to handleSwipe, which puts the
  // keyboard away.
  for (unsigned direction : {platform::SwipeDirection::Up, platform::SwipeDirection::Down}) {
    auto swipe = std::make_shared<platform::SwipeGestureRecognizer>();
    swipe->setDirection(direction);
    swipe->addTarget(platform::weakSelf(this).lock(), &UserLoginView::handleSwipe);
    addGestureRecognizer(swipe);
  }
}

// The line gets no colour here; the caller keeps the returned view in a member so that applyTheme
// can colour it.
std::shared_ptr<platform::ImageView> UserLoginView::addLine(const std::shared_ptr<platform::View>& into,
                                                            const Rect& frame) {
  auto line = platform::ImageView::create(frame);
  into->addSubview(line);
  return line;
}

// Makes a text button that calls `action` on a tap. Title colours are left to applyTheme, so a new
// link must also join its list of links there.
std::shared_ptr<platform::Button> UserLoginView::addLink(const std::shared_ptr<platform::View>& into, const Rect& frame,
                                                         const char* title, double fontSize,
                                                         platform::ControlContentHorizontalAlignment alignment,
                                                         void (UserLoginView::*action)()) {
  auto button = platform::Button::create(frame);
  button->setTitle(title, platform::ControlState::Normal);
  button->setContentHorizontalAlignment(alignment);
  button->titleLabel()->setFont(platform::Font::systemFont(fontSize));
  button->setBackgroundColor(Color::clear());
  button->setExclusiveTouch(true);
  button->addTarget(platform::weakSelf(this).lock(), action, platform::ControlEvent::TouchUpInside);
  into->addSubview(button);
  return button;
}

void UserLoginView::buildAccountPanel() {
  auto self = platform::weakSelf(this).lock();
  // Two rows of 45 points each: the password row repeats the name row 45 lower, as with the labels
  // at 15 and 60, the fields at 10 and 55, and the clear buttons at 7 and 52.
  userNameBG_ = platform::View::create({0, 16, 320, 90});
  userNameBG_->setUserInteractionEnabled(true);
  scrollView_->addSubview(userNameBG_);

  auto tip = [&](const Rect& frame, const char* text) {
    auto label = makeLabel(frame, {.fontSize = kLoginFontSize, .text = text});
    userNameBG_->addSubview(label);
    return label;
  };
  auto field = [&](const Rect& frame, const char* placeholder, int tag) {
    auto text = platform::TextField::create(frame);
    text->setPlaceholder(placeholder);
    text->setBorderStyle(platform::TextBorderStyle::None);
    text->setFont(platform::Font::systemFont(kLoginFontSize));
    text->setContentVerticalAlignment(platform::ControlContentVerticalAlignment::Center);
    text->setBackgroundColor(Color::clear());
    text->setTag(tag);
    text->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
    // Reacts to typing. Methods here that set a field's text themselves also set the login and
    // clear buttons themselves, and new ones should do the same.
    text->addTarget(self, &UserLoginView::doTextFieldValueChanged, platform::ControlEvent::EditingChanged);
    userNameBG_->addSubview(text);
    return text;
  };
  auto clearButton = [&](const Rect& frame, void (UserLoginView::*action)()) {
    auto button = platform::Button::create(frame);
    // Starts hidden; showClearButtons reveals it once its field is in use and holds text.
    button->setHidden(true);
    button->setExclusiveTouch(true);
    button->addTarget(self, action, platform::ControlEvent::TouchUpInside);
    userNameBG_->addSubview(button);
    return button;
  };

  lab_userNameTip_ = tip({15, 15, 40, 15}, kAccountLabel);
  userNameTextField_ = field({60, 10, 215, 27}, kAccountPlaceholder, kUserNameFieldTag);
  // Capitals or corrections put in by the keyboard would change the account name that is sent to
  // the portal.
  userNameTextField_->setAutocapitalizationType(platform::TextAutocapitalizationType::None);
  userNameTextField_->setAutocorrectionType(platform::TextAutocorrectionType::No);
  btn_nameContentDel_ = clearButton({275, 7, 30, 30}, &UserLoginView::Del_nameClick);
  img_userNameDownLine_ = addLine(userNameBG_, {15, 45, 305, 0.5});
  lab_passwordTip_ = tip({15, 60, 40, 15}, kPasswordLabel);
  passwordTextField_ = field({60, 55, 215, 27}, kPasswordPlaceholder, kPasswordFieldTag);
  passwordTextField_->setSecureTextEntry(true);
  btn_passContentDel_ = clearButton({275, 52, 30, 30}, &UserLoginView::Del_passClick);
  // Lies in the scroll view, not the panel: the panel starts at 16 and is 90 high, so y = 106 is
  // directly beneath it.
  img_passwordDownLine_ = addLine(scrollView_, {0, 106, 320, 0.5});
}

void UserLoginView::buildLoginButton() {
  auto self = platform::weakSelf(this).lock();
  btn_userLogin_ = platform::Button::create({15, 121, 290, 36});
  // Disabled until updateLoginButton finds text in both fields.
  btn_userLogin_->setEnabled(false);
  btn_userLogin_->setExclusiveTouch(true);
  btn_userLogin_->addTarget(self, &UserLoginView::doLogin, platform::ControlEvent::TouchUpInside);
  btn_userLogin_->addTarget(self, &UserLoginView::doLoginDown, platform::ControlEvent::TouchDown);
  // A finger that slides off, or a touch the system cancels, never reaches doLogin, so the pressed
  // title colour has to be undone here.
  btn_userLogin_->addTarget(self, &UserLoginView::doLoginUp,
                            platform::ControlEvent::TouchDragExit | platform::ControlEvent::TouchCancel);
  scrollView_->addSubview(btn_userLogin_);

  // The title is a separate label on top of the button. The button's own states therefore do not
  // recolour it, and each change of state has to set its colour by hand.
  lab_loginBtnTip_ =
      makeLabel({0, 10, 290, 15},
                {.fontSize = kLoginFontSize, .alignment = platform::TextAlignment::Center, .text = kLoginButtonText});
  btn_userLogin_->addSubview(lab_loginBtnTip_);

  loginLoading_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(platform::ActivityIndicatorViewStyle::Gray);
  loginLoading_->setFrame({160, 3, 30, 30});
  // Ties visibility to the animation, so startAnimating and stopAnimating are enough to show and
  // hide the spinner.
  loginLoading_->setHidesWhenStopped(true);
  btn_userLogin_->addSubview(loginLoading_);
}

void UserLoginView::buildOtherLogins() {
  using platform::ControlContentHorizontalAlignment;
  // Starts at 157, where the login button ends (121 + 36), and shares its right edge: 205 + 100 =
  // 15 + 290 = 305.
  btn_forgetPassword_ = addLink(scrollView_, {205, 157, 100, 30}, kForgetPasswordTitle, kLinkFontSize,
                                ControlContentHorizontalAlignment::Right, &UserLoginView::doForgetPassword);

  lab_otherLoginType_ = makeLabel({15, 202, 100, 16}, {.fontSize = kLinkFontSize, .text = kOtherLoginTypeText});
  scrollView_->addSubview(lab_otherLoginType_);

  img_sinaLoginUpLine_ = addLine(scrollView_, {0, 226, 320, 0.5});
  // Holds two rows of 45, Weibo above QQ, and ends at 227 + 90 = 317, where the closing line is
  // drawn in the scroll view.
  sinaLoginBG_ = platform::View::create({0, 227, 320, 90});
  sinaLoginBG_->setUserInteractionEnabled(true);
  scrollView_->addSubview(sinaLoginBG_);
  btn_sinaLogin_ = addLink(sinaLoginBG_, {15, 0, 305, 45}, kSinaLoginTitle, kLoginFontSize,
                           ControlContentHorizontalAlignment::Left, &UserLoginView::doSinaLogin);
  // Placed inside the panel, so its y of 45 counts from the panel's top and falls between the two
  // rows.
  img_QQLoginUpLine_ = addLine(sinaLoginBG_, {0, 45, 320, 0.5});
  btn_QQLogin_ = addLink(sinaLoginBG_, {15, 45, 305, 45}, kQQLoginTitle, kLoginFontSize,
                         ControlContentHorizontalAlignment::Left, &UserLoginView::doQQLogin);
  img_QQLoginDownLine_ = addLine(scrollView_, {0, 317, 320, 0.5});

  img_registUpLine_ = addLine(scrollView_, {0, 352, 320, 0.5});
  registBG_ = platform::View::create({0, 353, 320, 45});
  registBG_->setUserInteractionEnabled(true);
  scrollView_->addSubview(registBG_);
  btn_regist_ = addLink(registBG_, {0, 0, 320, 45}, kRegistTitle, kLoginFontSize,
                        ControlContentHorizontalAlignment::Center, &UserLoginView::doRegist);
  img_registDownLine_ = addLine(scrollView_, {0, 398, 320, 0.5});
}

// ---- Looks ---------------------------------------------------------------------

void UserLoginView::whiteTheme() { applyTheme(false); }

void UserLoginView::blackTheme() { applyTheme(true); }

// Sets every colour that differs between the looks, and may run again at each theme change.
// Anything one look sets must be set by the other too, or the earlier look shows through after a
// switch.
void UserLoginView::applyTheme(bool night) {
  // Remembered for doLoginDown and doLoginUp, which go by the look that was applied last.
  night_ = night;
  const Look& look = lookFor(night);
  setBackgroundColor(look.formBackground);
  for (const auto& panel : {userNameBG_, sinaLoginBG_, registBG_}) panel->setBackgroundColor(look.panel);
  for (const auto& line : {img_passwordDownLine_, img_sinaLoginUpLine_, img_QQLoginUpLine_, img_QQLoginDownLine_,
                           img_registUpLine_, img_registDownLine_})
    line->setBackgroundColor(look.line);
  img_userNameDownLine_->setBackgroundColor(look.fieldLine);
  img_registUpLine_->setHidden(!look.registUpLine);

  for (const auto& field : {userNameTextField_, passwordTextField_}) {
    field->setTextColor(look.fieldText);
    // The day look names no placeholder colour, yet the platform's default is set explicitly:
    // after a change from night to day the night colour would otherwise remain.
    field->setPlaceholderColor(look.placeholder.value_or(platform::TextField::defaultPlaceholderColor()));
    if (isSystemSevenOrEight()) field->setKeyboardAppearance(look.keyboard);
  }
  lab_userNameTip_->setTextColor(look.tipLabel);
  lab_passwordTip_->setTextColor(look.tipLabel);
  lab_otherLoginType_->setTextColor(look.otherLabel);
  const auto clearPicture = platform::Image::imageNamed(look.clearPicture);
  btn_nameContentDel_->setImage(clearPicture, platform::ControlState::Normal);
  btn_passContentDel_->setImage(clearPicture, platform::ControlState::Normal);

  auto& button = *btn_userLogin_;
  setBtnNormal(button, kLoginButtonSize, colourPart(look.normal[0]), colourPart(look.normal[1]),
               colourPart(look.normal[2]), static_cast<float>(look.normalAlpha));
  setBtnHighlighted(button, kLoginButtonSize, colourPart(look.highlighted[0]), colourPart(look.highlighted[1]),
                    colourPart(look.highlighted[2]), static_cast<float>(look.highlightedAlpha));
  setBtnDisabled(button, kLoginButtonSize, colourPart(look.disabled[0]), colourPart(look.disabled[1]),
                 colourPart(look.disabled[2]), 1.0f);
  lab_loginBtnTip_->setTextColor(labelGrey());

  // buttonThemeFor is given true for day, the reverse of `night`, hence the negation here and in
  // doLoginDown.
  for (const auto& link : {btn_forgetPassword_, btn_sinaLogin_, btn_QQLogin_, btn_regist_})
    setWordButtonTitleColors(*link, buttonThemeFor(!night), look.linkNormal);
  loginLoading_->setActivityIndicatorViewStyle(look.spinner);
}

// ---- Editing -------------------------------------------------------------------

void UserLoginView::updateLoginButton() {
  // Tests for emptiness alone: a single space counts as filled, and the portal is left to judge
  // the content.
  const bool filled = !userNameTextField_->text().empty() && !passwordTextField_->text().empty();
  btn_userLogin_->setEnabled(filled);
  lab_loginBtnTip_->setTextColor(filled ? Color::white() : labelGrey());
}

void UserLoginView::showClearButtons(platform::TextField& field) {
  // Fields are told apart by address, and anything that is not the name field is treated as the
  // password field. A third field would need its own branch.
  const bool name = &field == userNameTextField_.get();
  const auto& own = name ? btn_nameContentDel_ : btn_passContentDel_;
  const auto& other = name ? btn_passContentDel_ : btn_nameContentDel_;
  // At most one clear button shows at a time: the one of the field in use, and only while that
  // field has text.
  own->setHidden(field.text().empty());
  other->setHidden(true);
}

void UserLoginView::doTextFieldValueChanged(platform::Control& field) {
  updateLoginButton();
  // The handler receives a general control, so the cast finds the text field; another kind of
  // control would merely refresh the login button.
  if (auto text = dynamic_cast<platform::TextField*>(&field)) showClearButtons(*text);
}

// Needed besides the change handler: a field that already holds text, such as the stored account
// name, gets its clear button before anything is typed.
void UserLoginView::textFieldDidBeginEditing(platform::TextField& field) { showClearButtons(field); }

void UserLoginView::textFieldDidEndEditing(platform::TextField&) {
  btn_nameContentDel_->setHidden(true);
  btn_passContentDel_->setHidden(true);
}

bool UserLoginView::textFieldShouldReturn(platform::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void UserLoginView::Del_nameClick() {
  userNameTextField_->setText("");
  btn_nameContentDel_->setHidden(true);
  // One empty field is enough to bar the login, so the other field need not be looked at.
  btn_userLogin_->setEnabled(false);
  lab_loginBtnTip_->setTextColor(labelGrey());
}

void UserLoginView::Del_passClick() {
  passwordTextField_->setText("");
  btn_passContentDel_->setHidden(true);
  btn_userLogin_->setEnabled(false);
  lab_loginBtnTip_->setTextColor(labelGrey());
}

void UserLoginView::doLoginDown() {
  lab_loginBtnTip_->setTextColor(
      titleColorWhileHeld(buttonThemeFor(!night_), lab_loginBtnTip_->textColor(), pressedLabel()));
}

// By night the held title kept its colour.
void UserLoginView::doLoginUp() {
  // White is the enabled title's colour, and only an enabled button can have been pressed, so no
  // check of the fields is needed.
  if (!night_) lab_loginBtnTip_->setTextColor(Color::white());
}

void UserLoginView::keyboardRegist() {
  userNameTextField_->resignFirstResponder();
  passwordTextField_->resignFirstResponder();
}

// Despite its name this puts the keyboard away. It runs when kDisplayKeyboard is posted.
void UserLoginView::displayKeyboard() { keyboardRegist(); }

// Scrolling the form also ends editing, whichever field has the keyboard.
void UserLoginView::scrollViewDidScroll(platform::ScrollView&) { keyboardRegist(); }

void UserLoginView::handleSwipe(platform::GestureRecognizer&) { keyboardRegist(); }

void UserLoginView::lockFields(bool locked) {
  userNameTextField_->setEnabled(!locked);
  passwordTextField_->setEnabled(!locked);
}

void UserLoginView::userLoginField() { lockFields(false); }

// Returns the form to its start: the stored account name, if there is one, and an empty password.
// With no stored name the typed one stays. The clear buttons are not touched.
void UserLoginView::setPassNull() {
  if (auto stored = defaults().stringForKey(kUserAccountNameKey)) userNameTextField_->setText(*stored);
  passwordTextField_->setText("");
  btn_userLogin_->setEnabled(false);
  lab_loginBtnTip_->setTextColor(labelGrey());
}

// Stores the name as typed, even before the portal has accepted it. The result tells doLogin
// whether it may go on.
bool UserLoginView::saveUserName() {
  return saveAct([this] { defaults().setString(kUserAccountNameKey, userNameTextField_->text()); });
}

// ---- Signing in ----------------------------------------------------------------

void UserLoginView::startSigningIn() {
  signingIn_ = true;
  keyboardRegist();
  lockFields(true);
  lab_loginBtnTip_->setTextColor(Color::white());
}

// Leaves the fields locked; handleLoginAnswer unlocks them itself before it gets here.
void UserLoginView::stopSigningIn() {
  signingIn_ = false;
  loginLoading_->stopAnimating();
  lab_loginBtnTip_->setText(kLoginButtonText);
}

void UserLoginView::doLogin() {
  // The button stays enabled while a request is out, so this flag is what stops a second tap from
  // sending another login.
  if (signingIn_) return;
  // A name the disk refused to remember is told, and the form stays as typed:
  // the login it would hold could not be kept either.
  if (!saveUserName()) return;
  startSigningIn();
  loginLoading_->startAnimating();
  lab_loginBtnTip_->setText(kSigningInText);
  const std::string& account = userNameTextField_->text();
  // An account that matches the mobile number pattern is sent with the mobile login type; any
  // other account goes out with an empty login_type.
  const std::string loginType = AppDelegate::numberIsValid(account, kMobileNumberPattern) ? kLoginTypeMobile : "";
  sendLogin(LoginKind::Password, kPasswordLoginPath,
            requestParameters({{"login_type", loginType}, {"uname", account}, {"password", passwordTextField_->text()}}));
}

void UserLoginView::doSinaLogin() {
  const platform::Value authorisation = defaults().objectForKey(kSinaWeiboAuthData);
  platform::services::UsageAnalytics::shared().event(kEventWeiboLogin);
  // Anything but a dictionary, including no value, counts as not authorised. The method then only
  // asks Weibo, and the login itself follows later through weiboAuthorised.
  if (!platform::isDictionary(authorisation)) {
    auto& weibo = platform::services::WeiboConnect::shared();
    // The number is kept only if the request went out. With 7 kept here, an answer that arrives
    // while the service's number is 8 belongs to someone else's request, and weiboAuthorised does
    // not sign in.
    if (weibo.sendAuthorizeRequest(PortalHosts::url(PortalHost::Forum, "/"), kWeiboScope))
      askedWeiboAuthorisation_ = weibo.authorizeRequestNumber();
    return;
  }
  // A hub that has hidden its form leaves the login to the visible one.
  if (isHidden() || signingIn_) return;
  startSigningIn();
  loginLoading_->startAnimating();
  lab_loginBtnTip_->setText(kSigningInText);
  sendLogin(LoginKind::Weibo, kWeiboLoginPath,
            requestParameters({{"type", kWeiboLoginType},
                               {"accessToken", platform::plainTextOf(authorisation, kSinaAccessTokenKey)},
                               {"uid", platform::plainTextOf(authorisation, kSinaUserIDKey)}}));
}

// The kind travels inside the callback because the answer is handled in one place for both logins,
// and acceptLogin treats them differently.
void UserLoginView::sendLogin(LoginKind kind, const std::string& path, const platform::Value& parameters) {
  // Sign-ins change the portal's state and carry secrets: never answered from,
  // nor kept in, the response cache.
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Forum, path), parameters,
                        {.needAlert = true},
                        platform::weakCallback(this, [kind](UserLoginView& self, const ApiAnswer& answer,
                                                            const std::optional<ApiError>&) {
                          // The error argument is not used: a failed request also ends in
                          // handleLoginAnswer, where an answer without a usable status just ends
                          // the attempt.
                          self.handleLoginAnswer(kind, answer);
                        }));
}

void UserLoginView::handleLoginAnswer(LoginKind kind, const ApiAnswer& answer) {
  // acceptLogin calls the owner, which may let go of this form. The pointer keeps the form alive
  // until stopSigningIn below has finished; without it that call could touch a destroyed object.
  auto protector = shared_from_this();
  // Unlocks before the answer is looked at, so the member can type again whether the login was
  // accepted, refused or unreadable.
  lockFields(false);
  const auto parsed = parsedAnswer(answer);
  // An answer that cannot be parsed, is no dictionary or lacks the status shows no notice from
  // here and falls through to stopSigningIn.
  if (parsed && platform::isDictionary(*parsed) && platform::hasKey(*parsed, kLoginStatus)) {
    if (acceptsLogin(*parsed)) {
      acceptLogin(kind, *parsed);
    } else {
      // A refusal is shown in the portal's own words; when it sends none, the form simply becomes
      // usable again.
      const std::string message = platform::plainTextOf(*parsed, kLoginMsg);
      if (!message.empty()) showNotice(message, protector);
    }
  }
  // Runs after acceptLogin, so signingIn_ is still set while the owner and the observers react,
  // and a login they try to start on this form is turned away.
  stopSigningIn();
}

void UserLoginView::weiboAuthorised() {
  // Every live form hears of every authorisation; only the form whose own
  // request Weibo answered goes on to sign in with it. A binding made in the
  // settings or a share's authorisation signs nobody in.
  const bool asked = askedWeiboAuthorisation_ &&
                     *askedWeiboAuthorisation_ == platform::services::WeiboConnect::shared().authorizeRequestNumber();
  // Cleared whether or not the numbers matched, so one request can lead to one sign-in at most.
  askedWeiboAuthorisation_.reset();
  // Runs the login from the top and reads the authorisation from the defaults again. It must be
  // stored before kSinaLogIn is posted, or the form would ask Weibo a second time.
  if (asked) doSinaLogin();
}

void UserLoginView::acceptLogin(LoginKind kind, const platform::Value& record) {
  // A sign-in the disk refused is not shown done: the form stays as it was
  // typed, and the member is told.
  const bool kept = saveAct([&] {
    // The login record and the account name are set within one act, so `kept` answers for both.
    defaults().setObject(kUserLoginInfo, UserData::loginRecordOf(record));
    if (kind == LoginKind::Password) {
      // The name the portal returns replaces what doLogin stored. Someone who typed a mobile
      // number and is answered with the name "member7" finds "member7" in the form next time. A
      // Weibo login leaves the stored name alone.
      const std::string name = platform::plainTextOf(record, kLoginUname);
      if (!name.empty()) defaults().setString(kUserAccountNameKey, name);
    }
  });
  if (!kept) return;
  // Set only once the record was kept, so a failed save leaves the earlier value in place.
  userInfo_ = UserData::loginRecordOf(record);

  // Everything from here on tells others, and therefore comes after the save: whoever is told may
  // read the stored login at once.
  if (auto owner = delegate()) owner->loginViewSucBack();
  if (kind == LoginKind::Weibo) {
    if (const auto& settings = AppDelegate::sharedAppDelegate()->modalContainers().settingsNavController()) {
      // A copy of the list, so that the loop stays valid if a screen's loginSucBack adds or
      // removes children.
      const auto children = settings->childViewControllers();
      for (const auto& child : children)
        if (auto screen = std::dynamic_pointer_cast<SettingsViewController>(child)) screen->loginSucBack();
    }
    // On the window, so that it outlives a gate that is closing.
    std::shared_ptr<platform::View> window = AppDelegate::sharedAppDelegate()->window();
    showNotice(kLoginSucceededText, window ? window : shared_from_this());
  }
  // The id is read back through UserData, which is why this has to follow the saving of the login
  // record.
  platform::services::PushService::shared().setTags({}, UserData::userDataInit().getUserID());
  platform::NotificationCenter::defaultCenter().post(kRefreshICIcon);
  setReceivedPushStatus();
}

void UserLoginView::setReceivedPushStatus() { resendStoredPushSetting(); }

// ---- Hand-offs -----------------------------------------------------------------

void UserLoginView::doForgetPassword() {
  keyboardRegist();
  // The delegate may be gone or never set; the tap then only puts the keyboard away.
  if (auto owner = delegate()) owner->doForgetPassword();
}

// Unlike the Weibo login, nothing is sent from this form: the owner carries out the whole QQ
// login.
void UserLoginView::doQQLogin() {
  keyboardRegist();
  if (auto owner = delegate()) owner->doQQLogin();
}

void UserLoginView::doRegist() {
  // Counts the tap itself, so it is recorded even when there is no owner to open the registration.
  platform::services::UsageAnalytics::shared().event(kEventRegist);
  keyboardRegist();
  if (auto owner = delegate()) owner->doRegist();
}

// ---- Notices -------------------------------------------------------------------

void UserLoginView::showNotice(const std::string& text, const std::shared_ptr<platform::View>& over) {
  // One notice at a time: while one is held in HUD_ a new text is dropped, not queued. A missing
  // view to show it over also ends the call.
  if (HUD_ || !over) return;
  HUD_ = platform::ProgressHud::showTextNotice(
      over, text, kLoginNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
}

void UserLoginView::hudWasHidden(platform::ProgressHud& hud) {
  // Ignores a notice other than the one held, so a late call cannot clear a newer one.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  // Until this is cleared showNotice refuses new texts. It comes after removeFromSuperview because
  // the pointer is still needed for that call.
  HUD_.reset();
}

}  // namespace vorn

