/*
 * Lets the signed-in member change the user name: builds the screen, follows the typing in
 * _modified_userName, checks the name, sends it to the portal and stores it once accepted.
 * submitModify starts the request, renameAnswered takes the outcome, and after a delay
 * modifyNameSuccess stores the name and tells the delegate, or storeAcceptedName runs alone when
 * the screen is gone. HUD is the one current notice box, shared by the checks, the spinner and the
 * answer, and hudWasHidden frees it for the next notice. A rename whose answer failed, or which
 * the disk refused, is handed to UnansweredRename.
 */
#include "account/ModifyUserNameController.h"

#include "account/UnansweredRename.h"

#include "core/ParentViewController.h"
#include "core/Rgb.h"
#include "core/SaveAct.h"
#include "core/Theme.h"
#include "core/ProfileNotifications.h"
#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
namespace ControlState = platform::ControlState;

// The bar covers y 0 to 50, the edit band 60 to 110, and the tip line starts at 110. Those other
// positions are written as plain numbers, so a new height here does not move them.
constexpr double kRenameTopBarHeight = 50;
constexpr double kNameFieldFontSize = 15;
constexpr double kTipFontSize = 13;
constexpr char kClearPicture[] = "Forum_Mine_Btn_Delete02.png";
constexpr char kClearPictureNight[] = "Forum_Mine_Btn_Delete02_night.png";
// The request calls the name "uName" and the picture "imgurl", while the profile record keeps them
// under "username" and "img"; uid, gender and birthday travel under the record's own keys.
constexpr char kRenameNameParameter[] = "uName";
constexpr char kRenameImageParameter[] = "imgurl";
constexpr char kAnswerStatusKey[] = "status";
constexpr char kAnswerMsgKey[] = "msg";
constexpr char kRenameAccepted[] = "1";

// Takes one code point, not a byte. U+4E2D lies within 4E00 to 9FA5 and passes; a space, a
// full-width letter such as U+FF21 and an ideograph from U+9FA6 on are refused.
bool allowedInName(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         (c >= 0x4E00 && c <= 0x9FA5);
}

// The application's own window, below the keyboard's.
std::shared_ptr<platform::Window> applicationWindow() {
  auto& application = platform::Application::sharedApplication();
  if (auto key = application.keyWindow()) return key;
  auto windows = application.windows();
  // Null when there is no window at all; callers must check before adding a box.
  return windows.empty() ? nullptr : windows.front();
}

// The notices of this screen stand over the keyboard while it is up (on the
// keyboard's window); with the keyboard down they stand on the application's
// window, where they are seen.
std::shared_ptr<platform::Window> noticeWindow() {
  auto& keyboard = platform::Keyboard::shared();
  if (auto window = keyboard.window(); window && keyboard.isVisible()) return window;
  return applicationWindow();
}

}  // namespace

ModifyUserNameController::ModifyUserNameController() {
  // Made here rather than with the other views because setUserinfoDic writes its text and may run
  // before the screen is built.
  _tipLabel = makeLabel({15, 110, 290, 30}, {.fontSize = kTipFontSize});
  // The same stored name that buildEditBand puts into the field, so text and copy agree before the
  // first edit.
  _modified_userName = UserData::userDataInit().getUserName();
}

ModifyUserNameController::~ModifyUserNameController() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  // The box stands on a window, not inside this screen's view, so it may still be showing when the
  // screen goes; it must not report to a destroyed delegate.
  if (HUD) HUD->setDelegate({});
}

// A null record, or a permission other than "0", "1" and "2", leaves the tip line blank. The
// pointer is shared, not copied, so submitModify's writes reach the caller's record.
void ModifyUserNameController::setUserinfoDic(std::shared_ptr<ProfileRecord> record) {
  userinfoDic_ = std::move(record);
  const std::string permission = userinfoDic_ ? userinfoDic_->textOf(kProfilePermissionKey) : "";
  if (permission == kPermissionNone) _tipLabel->setText(kRenameTipNoCoins);
  else if (permission == kPermissionFree) _tipLabel->setText(kRenameTipFree);
  else if (permission == kPermissionPaid) _tipLabel->setText(kRenameTipCosts);
  else _tipLabel->setText("");
}

// ---- Building --------------------------------------------------------------------------------

void ModifyUserNameController::setUpScreen() {
  // Both builders must come before usingTheme, which dereferences the views they create.
  buildTitleBar();
  buildEditBand();
  view()->addSubview(_tipLabel);
  auto tap = std::make_shared<platform::TapGestureRecognizer>(
      platform::weakCallback(this, [](ModifyUserNameController& self, platform::GestureRecognizer&) {
        self.hidenKeyBoard();
      }));
  tap->setNumberOfTapsRequired(1);
  tap->setNumberOfTouchesRequired(1);
  // The touch still reaches the control beneath, so one tap on the save button both takes the
  // keyboard down and submits.
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);
  keepNoticesInSight();
  usingTheme();
  // From here on receivedThemeChangeNotify ignores theme changes, which keeps the look chosen by
  // the usingTheme call above.
  painted_ = true;
  const bool editable =
      !userinfoDic_ || userinfoDic_->textOf(kProfilePermissionKey) != kPermissionNone;
  // "0" locks the field; a missing record or another value leaves it open. This is decided once,
  // so the record has to be set before the screen is built.
  _userNameField->setEnabled(editable);
  if (editable) _userNameField->becomeFirstResponder();
}

// A tap on the screen (that of "保存" too) takes the keyboard down, and its
// window with it: a notice standing there moves to the application's window.
void ModifyUserNameController::keepNoticesInSight() {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::kKeyboardWillHideNotification,
      platform::weakCallback(this, [](ModifyUserNameController& self, const platform::Notification&) {
        auto keyboardWindow = platform::Keyboard::shared().window();
        // A box already on the application's window stays where it is.
        if (!self.HUD || !keyboardWindow || self.HUD->superview() != keyboardWindow) return;
        if (auto window = applicationWindow()) window->addSubview(self.HUD);
      }));
}

void ModifyUserNameController::receivedThemeChangeNotify() {
  if (!painted_) ThemedScreen::receivedThemeChangeNotify();
}

void ModifyUserNameController::buildTitleBar() {
  // Button targets need an owning pointer to the screen, so a shared_ptr must already hold it;
  // this could not run from the constructor.
  auto self = platform::weakSelf(this).lock();
  // From -20 to 0, the strip directly above the view's top edge, painted in the title bar's
  // colour.
  statusBackdrop_ = platform::View::create({0, -20, 320, 20});
  view()->addSubview(statusBackdrop_);
  TitleBar titleBar = makeTitleBar({}, self, &ModifyUserNameController::backButtonClicked);
  topBar_ = titleBar.bar;
  topBar_->setFrame({0, 0, 320, kRenameTopBarHeight});
  backButton_ = titleBar.backButton;
  titleLabel_ = makeLabel({0, 14, 320, 22}, {.fontSize = 20,
                                             .alignment = platform::TextAlignment::Center,
                                             .text = kModifyUserNameTitle,
                                             .textColor = rgb(240, 235, 228)});
  topBar_->addSubview(titleLabel_);
  // The title label is as wide as the bar and was added after the back button, so it would
  // otherwise lie on top of it.
  topBar_->bringSubviewToFront(backButton_);
  btn_save = makeCustomButton({270, 0, 50, 50}, {.title = kModifyUserNameSave, .titleFontSize = kNameFieldFontSize},
                              self, &ModifyUserNameController::submitModify);
  // The field opens with the current name, which is not a change; updateSaveButton enables the
  // button once the text differs.
  btn_save->setEnabled(false);
  topBar_->addSubview(btn_save);
  view()->addSubview(topBar_);
}

void ModifyUserNameController::buildEditBand() {
  auto self = platform::weakSelf(this).lock();
  modifyView = platform::View::create({0, 60, 320, 50});
  line1 = platform::View::create({0, 0, 320, 0.5});
  modifyView->addSubview(line1);
  // Ends at 15 + 265 = 280, exactly where the clear button begins.
  _userNameField = platform::TextField::create({15, 15, 265, 20});
  _userNameField->setText(UserData::userDataInit().getUserName());
  _userNameField->setPlaceholder(kModifyUserNamePlaceholder);
  _userNameField->setFont(platform::Font::systemFont(kNameFieldFontSize));
  _userNameField->setBackgroundColor(Color::clear());
  _userNameField->setReturnKeyType(platform::ReturnKeyType::Done);
  _userNameField->setEnablesReturnKeyAutomatically(true);
  _userNameField->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
  _userNameField->addTarget(self, &ModifyUserNameController::doTextFieldValueChanged,
                            platform::ControlEvent::EditingChanged);
  modifyView->addSubview(_userNameField);
  _clearButton = makeCustomButton({280, 10, 30, 30}, {}, self, &ModifyUserNameController::clearText);
  _clearButton->setHidden(true);
  modifyView->addSubview(_clearButton);
  // 49.5 + 0.5 = 50, the band's lower edge.
  line2 = platform::View::create({0, 49.5, 320, 0.5});
  modifyView->addSubview(line2);
  view()->addSubview(modifyView);
}

void ModifyUserNameController::usingTheme() {
  const bool day = isDayTheme();
  view()->setBackgroundColor(day ? rgb(231, 231, 231) : rgb(36, 37, 41));
  statusBackdrop_->setBackgroundColor(titleBarColor());
  paintTitleBar(*topBar_);
  backButton_->setAlpha(day ? 1.0 : 0.5);
  modifyView->setBackgroundColor(day ? rgb(241, 241, 241) : rgb(49, 50, 55));
  for (const auto& line : {line1, line2}) line->setBackgroundColor(day ? rgb(221, 221, 221) : rgb(36, 37, 41));
  _userNameField->setTextColor(day ? rgb(69, 69, 69) : rgb(153, 153, 153));
  // At night this replaces the clear background set in buildEditBand.
  _userNameField->setBackgroundColor(day ? Color::clear() : rgb(49, 50, 55));
  if (!day) _userNameField->setPlaceholderColor(rgb(165, 175, 187));
  _tipLabel->setTextColor(day ? rgb(153, 153, 153) : rgb(165, 175, 187));
  btn_save->setTitleColor(day ? rgb(250, 250, 250) : rgb(209, 216, 220), ControlState::Normal);
  btn_save->setTitleColor(day ? rgb(162, 218, 247) : rgb(49, 50, 55), ControlState::Highlighted);
  btn_save->setTitleColor(day ? rgb(162, 218, 247) : rgb(165, 175, 187), ControlState::Disabled);
  _clearButton->setImage(platform::Image::imageNamed(day ? kClearPicture : kClearPictureNight), ControlState::Normal);
}

// ---- Editing ---------------------------------------------------------------------------------

void ModifyUserNameController::doTextFieldValueChanged() {
  _modified_userName = _userNameField->text();
  _clearButton->setHidden(_modified_userName.empty());
  updateSaveButton();
}

// Until the accepted name is stored (1.5 s after the answer) the portal
// already has it: it is the name a new one must differ from.
void ModifyUserNameController::updateSaveButton() {
  // With "abc" stored and "abd" just accepted, "abd" keeps the button disabled while "abc" enables
  // it again, since going back is a new rename.
  const std::string current = acceptedName_ ? *acceptedName_ : UserData::userDataInit().getUserName();
  btn_save->setEnabled(!_modified_userName.empty() && _modified_userName != current);
}

void ModifyUserNameController::textFieldDidBeginEditing(platform::TextField& field) {
  _clearButton->setHidden(field.text().empty());
}

bool ModifyUserNameController::textFieldShouldReturn(platform::TextField& field) {
  // Done ends editing, which hides the clear button through textFieldDidEndEditing; it does not
  // submit the name.
  field.resignFirstResponder();
  return true;
}

void ModifyUserNameController::textFieldDidEndEditing(platform::TextField&) { _clearButton->setHidden(true); }

// Sets the copy and both buttons itself instead of relying on an editing event for text changed by
// code. The keyboard stays up for the next name.
void ModifyUserNameController::clearText() {
  _userNameField->setText("");
  _modified_userName.clear();
  _clearButton->setHidden(true);
  btn_save->setEnabled(false);
}

void ModifyUserNameController::hidenKeyBoard() { view()->endEditing(true); }

void ModifyUserNameController::backButtonClicked() {
  view()->endEditing(true);
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// ---- Checking and sending --------------------------------------------------------------------

std::string ModifyUserNameController::refusalOf(const std::string& name) {
  // Characters are counted as code points, so an ideograph is one character
  // whatever its UTF-8 length.
  for (char32_t c : platform::toCodePoints(name)) {
    // Checked before emptiness, so a name of spaces gets the illegal-character notice; the empty
    // notice is left for "".
    if (!allowedInName(c)) return kUserNameIllegal;
  }
  if (platform::trimWhitespaceAndNewlines(name).empty()) return kUserNameEmpty;
  return "";
}

bool ModifyUserNameController::validateData() {
  const std::string refusal = refusalOf(_modified_userName);
  if (refusal.empty()) return true;
  // While an earlier notice is up no new one shows; the name is refused all the same.
  if (!HUD) showNotice(refusal, kRenameCheckNoticeSeconds);
  return false;
}

void ModifyUserNameController::showNotice(const std::string& text, double seconds) {
  auto window = noticeWindow();
  // Without a window the notice is skipped and HUD keeps its former value.
  if (!window) return;
  // Replaces whatever box HUD held; a late report from the former one is then ignored by
  // hudWasHidden, which compares pointers.
  HUD = platform::ProgressHud::initWithWindow(window);
  window->addSubview(HUD);
  HUD->setDelegate(std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
  HUD->setRemoveFromSuperViewOnHide(true);
  HUD->setMode(platform::ProgressHudMode::Text);
  HUD->setLabelText(text);
  HUD->show(true);
  HUD->hide(true, seconds);
}

// Unlike showNotice it sets no time to hide: the spinner stays until renameAnswered hides it or
// turns it into a text notice.
void ModifyUserNameController::showSpinner() {
  auto window = noticeWindow();
  if (!window) return;
  HUD = platform::ProgressHud::initWithWindow(window);
  window->addSubview(HUD);
  HUD->setDelegate(std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
  HUD->setRemoveFromSuperViewOnHide(true);
  HUD->setMode(platform::ProgressHudMode::Indeterminate);
  HUD->setLabelText(kProfileWorkingText);
  HUD->show(true);
}

void ModifyUserNameController::submitModify() {
  // One rename at a time: "保存" does nothing while its request is out.
  if (sending_ || !btn_save->isEnabled() || !validateData()) return;
  if (!HUD) showSpinner();
  // With no record handed in, an empty one is made to hold the name and uid, and the optional
  // fields go out as "".
  if (!userinfoDic_) userinfoDic_ = std::make_shared<ProfileRecord>();
  ProfileRecord& record = *userinfoDic_;
  // A copy, because the member may go on typing while the request is out; the answer concerns the
  // name that was sent.
  const std::string name = _modified_userName;
  const std::string uid = UserData::userDataInit().getUserID();
  record.set(kProfileUserNameKey, name);
  record.set(kProfileUidKey, uid);
  // A record without gender, birthday or picture sends "" for it.
  const auto parameters = requestParameters({{kProfileUidKey, uid},
                                             {kRenameNameParameter, name},
                                             {kProfileGenderKey, record.plainTextOf(kProfileGenderKey)},
                                             {kProfileBirthdayKey, record.plainTextOf(kProfileBirthdayKey)},
                                             {kRenameImageParameter, record.plainTextOf(kProfileImageKey)}});
  // Set before the call, so an answer delivered immediately would still end with the flag cleared.
  sending_ = true;
  Vorn5APIClient::write(
      PortalHosts::url(PortalHost::Member, kUpdateUserInfoPath), parameters,
      {.needAlert = true},
      [weak = platform::weakSelf(this), uid, name](const ApiAnswer& answer, const std::optional<ApiError>& error) {
        const bool failed = error.has_value() || platform::isNull(answer);
        // The portal may have taken a name whose answer never came: the next
        // profile the client reads says, also once this screen has gone.
        if (failed) UnansweredRename::shared().gaveUpOn(uid, name);
        if (auto self = weak.lock()) self->renameAnswered(answer, failed, uid, name);
      });
}

void ModifyUserNameController::renameAnswered(const ApiAnswer& answer, bool failed, const std::string& uid,
                                              const std::string& name) {
  // Cleared ahead of the early returns, so the member can try again after each outcome.
  sending_ = false;
  if (failed) {
    // The API client shows its network notice.
    if (HUD) HUD->hide(false);
    return;
  }
  const auto parsed = parsedAnswer(answer);
  // An answer that arrived but is not a JSON object gets the network notice here, and the name is
  // not treated as accepted.
  if (!parsed || !parsed->is_object()) {
    if (HUD) HUD->hide(false);
    showNotice(kProfileNetworkNotice, kRenameCheckNoticeSeconds);
    return;
  }
  const std::string message = platform::plainTextOf(*parsed, kAnswerMsgKey);
  // The spinner turns into the portal's message, for acceptance and refusal alike, and goes after
  // 0.4 s. If no box is left, a new one carries the message.
  if (HUD) {
    HUD->setMode(platform::ProgressHudMode::Text);
    HUD->setLabelText(message);
    HUD->hide(true, kRenameAnswerNoticeSeconds);
  } else {
    showNotice(message, kRenameAnswerNoticeSeconds);
  }
  // A refused name ends here: the text stays in the field and can be changed and sent again.
  if (platform::textOf(*parsed, kAnswerStatusKey) != kRenameAccepted) return;
  // Must precede updateSaveButton, which compares against it; if the field still holds the sent
  // name, the button goes disabled.
  acceptedName_ = name;
  acceptedUid_ = uid;
  updateSaveButton();
  view()->endEditing(true);
  // Posted at once, about 1.5 s before the stored login record takes the name.
  platform::NotificationCenter::defaultCenter().post(kFerreshUserData);
  // The portal has the name: it is stored even when the member has left the
  // screen meanwhile; only the delegate's report needs the screen.
  platform::RunLoop::main().schedule(kRenameSuccessDelay, [weak = platform::weakSelf(this), uid, name] {
    if (auto self = weak.lock()) return self->modifyNameSuccess(name);
    storeAcceptedName(uid, name);
  });
}

// Static, so it works without a screen. True means the name was kept; false covers both a changed
// sign-in, where nothing is written, and a failed save.
bool ModifyUserNameController::storeAcceptedName(const std::string& uid, const std::string& name) {
  // Signed out (or another member signed in) meanwhile: no record of theirs
  // takes the name.
  auto& member = UserData::userDataInit();
  if (!member.checkLogin() || member.getUserID() != uid) return false;
  if (saveAct([&] { UnansweredRename::storeMemberName(name); })) return true;
  // The portal has the name but the disk did not take it, so it is left to be settled by a later
  // profile.
  UnansweredRename::shared().gaveUpOn(uid, name);
  return false;
}

// Reported done only once the name is kept.
void ModifyUserNameController::modifyNameSuccess(const std::string& name) {
  // acceptedUid_ was set by renameAnswered, so this must follow an accepted answer. If the name
  // was not kept, the delegate hears nothing.
  if (!storeAcceptedName(acceptedUid_, name)) return;
  if (auto listener = delegate()) listener->modifyUserNameSuccess(*this, name);
}

void ModifyUserNameController::hudWasHidden(platform::ProgressHud& hud) {
  if (HUD.get() != &hud) return;
  HUD->removeFromSuperview();
  // While HUD is set, validateData shows no new notice and submitModify no spinner, so it has to
  // be cleared here. This may drop the last reference; hud must not be used afterwards.
  HUD.reset();
}

}  // namespace vorn
