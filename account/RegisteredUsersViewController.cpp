// The registration screen's views, looks and editing: the four rows with their
// hints, the code box and the two buttons, the form's slide above the keyboard
// and the "完成" key laid over the number pad, which has no key of its own to
// close it. What the buttons send and what the answers do is in
// RegisteredUsersViewControllerServices.cpp.
#include "account/RegisteredUsersViewController.h"

#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/Rgb.h"
#include "core/Theme.h"
#include "core/ThemedKeyboard.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {

using platform::Color;
using platform::Rect;

namespace {

// Anchored at both ends, so the text has to be exactly eleven digits; ten digits or a stray letter
// do not match.
constexpr char kPhoneFieldPattern[] = "^\\d{11}$";
constexpr char kCodeFieldPattern[] = "^\\d{6}$";
constexpr char kFieldDeletePicture[] = "Forum_Mine_Btn_Delete02.png";
constexpr char kFieldDeletePictureNight[] = "Forum_Mine_Btn_Delete02_night.png";
constexpr double kRegisterFieldFontSize = 15;
constexpr double kHintFontSize = 14;
// The pattern fields' placeholder style.
constexpr int kPlaceholderStyle = 3;
constexpr double kTitleBarHeightHere = 50;
// The same sizes as the button frames in buildButtons(); the pictures drawn in UIApply() use them,
// so change both together.
const platform::Size kCodeButtonSize{140, 36};
const platform::Size kSubmitButtonSize{290, 36};
// The number pad's lower-left key.
const Rect kDoneKeyTall{0, 515, 106, 53};
// Both keys end at the bottom of their screen: 515 + 53 = 568 and 427 + 53 = 480.
const Rect kDoneKeyShort{0, 427, 106, 53};
// Where the form rests and where it slides while a lower field is edited.
constexpr double kFormRest = 0;
// These are positions for the form's top, not distances to add. The lower the field, the farther
// up the form goes.
constexpr double kFormUpForPassword = -50;
constexpr double kFormUpForPhone = -110;
constexpr double kFormUpForCode = -150;
constexpr double kNightCheckAlpha = 0.7;

// The lines of the rows and the code box, by tag.
constexpr int kHorizontalLineTags[] = {300300301, 300300302, 300300304, 300300306,
                                       300300307, 300300309, 300300311, 300300312};
constexpr int kVerticalLineTags[] = {300300333, 300300334};
// paintLines() finds the rows and the code box through these tags. A new row needs its tag here,
// or it gets no panel colour.
constexpr int kBackgroundTags[] = {kNameRowTag, kPasswordRowTag, kPhoneRowTag, kCodeBoxTag};

// A field's y: the newer systems lay text fields out 2.5 points higher.
double fieldY(double modern, double older) { return isSystemSevenOrEight() ? modern : older; }

}  // namespace

RegisteredUsersViewController::~RegisteredUsersViewController() {
  // Matches the registration in observeKeyboard(), which uses this same pointer.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  // The main run loop outlives the screen, so a countdown still running has to be stopped here.
  if (timer_) platform::RunLoop::main().cancel(timer_);
  // The key hangs in the keyboard's window, not in this screen's view, so it would not go away
  // together with the screen's views.
  if (doneInKeyboardButton_) doneInKeyboardButton_->removeFromSuperview();
  // Clears the delegate, so a HUD that something else still holds has no screen to report to.
  if (HUD_) HUD_->setDelegate({});
}

// Read afresh at each call, so the colour fits the theme of that moment. Lines already on screen
// keep the old one until UIApply() paints them again.
Color RegisteredUsersViewController::hintColor() { return byTheme(rgb(179, 179, 179), rgb(110, 119, 130)); }

Color RegisteredUsersViewController::errorColor() { return byTheme(rgb(53, 160, 217), rgb(61, 132, 170)); }

// ---- Building --------------------------------------------------------------------------------

void RegisteredUsersViewController::setUpScreen() {
  // Everything UIApply() paints is created from here on, so the looks can be applied only after
  // this has run. The order of the views matters as well: the form goes in first and the title bar
  // later, so the form passes beneath the bar when it slides up.
  observeKeyboard();
  timerNum_ = kCountdownSeconds;
  bgView_ = platform::View::create(view()->bounds());
  view()->addSubview(bgView_);
  // A strip just above the view's top edge, from y -20 to 0, painted like the title bar.
  topView_ = platform::View::create({0, -20, 320, 20});
  view()->addSubview(topView_);
  buildTitleBar();
  buildRows();
  buildCodeBox();
  buildButtons();
  // The grey style is only a start; UIApply() picks the one that fits the theme.
  loadingView_ =
      platform::ActivityIndicatorView::initWithActivityIndicatorStyle(platform::ActivityIndicatorViewStyle::Gray);
  loadingView_->setCenter(view()->center());
  loadingView_->setHidesWhenStopped(true);
  view()->addSubview(loadingView_);
  addSwipes();
}

void RegisteredUsersViewController::observeKeyboard() {
  // The callbacks hold the screen weakly, so the notification center does not keep it alive.
  auto self = platform::weakSelf(this);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, platform::kKeyboardDidShowNotification, [self](const platform::Notification&) {
    if (auto screen = self.lock()) screen->handleKeyboardDidShow();
  });
  center.addObserver(this, platform::kKeyboardWillHideNotification, [self](const platform::Notification&) {
    if (auto screen = self.lock()) screen->handleKeyboardWillHide();
  });
}

void RegisteredUsersViewController::buildTitleBar() {
  // The shared maker builds the bar with its title and back button; only the height is changed
  // afterwards, to this screen's 50 points.
  TitleBar titleBar = makeTitleBar({.title = kRegistrationTitle, .titleWidth = 170}, platform::weakSelf(this).lock(),
                                   &RegisteredUsersViewController::doBack);
  titieView_ = titleBar.bar;
  titieView_->setFrame({0, 0, 320, kTitleBarHeightHere});
  btn_back_ = titleBar.backButton;
  titleLab_ = titleBar.title;
  view()->addSubview(titieView_);
}

std::shared_ptr<platform::PatternTextField> RegisteredUsersViewController::makeField(const Rect& frame,
                                                                                    const char* placeholder, int tag) {
  // The targets need a shared pointer to the screen, so it must already have a shared owner when
  // its views are built.
  auto self = platform::weakSelf(this).lock();
  auto field = platform::PatternTextField::create(frame);
  field->setCurrentTpye(kPlaceholderStyle);
  field->setPlaceholder(placeholder);
  // The tag is how the editing callbacks tell the four fields apart; see deleteButtonFor().
  field->setTag(tag);
  field->setText("");
  // The delegate hears when editing begins and ends, while the target below hears each change of
  // the text in between.
  field->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
  field->addTarget(self, &RegisteredUsersViewController::textValueChange, platform::ControlEvent::EditingChanged);
  field->setBackgroundColor(Color::clear());
  field->setFont(platform::Font::systemFont(kRegisterFieldFontSize));
  field->setTextAlignment(platform::TextAlignment::Left);
  bgView_->addSubview(field);
  return field;
}

std::shared_ptr<platform::Button> RegisteredUsersViewController::makeDeleteButton(
    const Rect& frame, void (RegisteredUsersViewController::*action)()) {
  auto button = makeCustomButton(frame, {.picture = kFieldDeletePicture}, platform::weakSelf(this).lock(), action);
  // Hidden until its field is being edited and has text. The day picture set here is replaced in
  // UIApply() when the theme is night.
  button->setHidden(true);
  bgView_->addSubview(button);
  return button;
}

// The line has no colour yet. paintLines() finds it by its tag and gives it colour and thickness,
// so the tag must also stand in the horizontal or vertical list above.
void RegisteredUsersViewController::addLine(const Rect& frame, int tag) {
  auto line = platform::ImageView::create(frame);
  line->setTag(tag);
  bgView_->addSubview(line);
}

// The panel behind a field, coloured later through its tag. It has to be added before the lines
// and the field, or it would cover them.
void RegisteredUsersViewController::addRow(const Rect& frame, int tag) {
  auto row = platform::View::create(frame);
  row->setTag(tag);
  bgView_->addSubview(row);
}

void RegisteredUsersViewController::buildRows() {
  // Starts hidden, as nothing has been checked yet.
  auto checkMark = [&](const Rect& frame) {
    auto mark = platform::ImageView::create(frame);
    mark->setImage(platform::Image::imageNamed(kRegistrationCheckPicture));
    mark->setHidden(true);
    bgView_->addSubview(mark);
    return mark;
  };
  // Only a wrapping hint lifts the line limit; the others keep to one line.
  auto hint = [&](const Rect& frame, const char* text, bool wraps) {
    auto line = makeLabel(frame, {.fontSize = kHintFontSize, .text = text, .textColor = hintColor()});
    if (wraps) {
      line->setLineBreakMode(platform::LineBreakMode::WordWrap);
      line->setNumberOfLines(0);
    }
    bgView_->addSubview(line);
    return line;
  };

  // The three rows follow one plan: a 45-point panel, a line at its top and bottom (65 and 65 + 45
  // = 110), the field, its delete button, the check mark and, 6 points below the panel, the hint.
  addRow({0, 65, 320, 45}, kNameRowTag);
  addLine({0, 65, 320, 1}, 300300301);
  addLine({0, 110, 320, 1}, 300300302);
  userName_textField_ = makeField({15, fieldY(74.5, 77), 270, 26}, kRegistrationNamePlaceholder, kRegistNameFieldTag);
  btn_name_delete_ = makeDeleteButton({285, 73, 30, 30}, &RegisteredUsersViewController::deleteName);
  // The mark lies within the delete button's square (x 285 to 315, y 73 to 103) and is added after
  // it, so it would cover the button if both were shown.
  correctImg1_ = checkMark({290, 80, 16, 16});
  TipTheTitle1_ = hint({15, 116, 290, 20}, kNameHint, false);

  addRow({0, 148, 320, 45}, kPasswordRowTag);
  addLine({0, 148, 320, 1}, 300300304);
  addLine({0, 193, 320, 1}, 300300306);
  password_textField_ =
      makeField({15, fieldY(157.5, 160), 270, 26}, kRegistrationPasswordPlaceholder, kRegistPasswordFieldTag);
  password_textField_->setSecureTextEntry(true);
  btn_password_delete_ = makeDeleteButton({285, 155.5, 30, 30}, &RegisteredUsersViewController::deletePassword);
  correctImg2_ = checkMark({290, 163, 16, 16});
  // Twice the height of the name's hint, to leave room for a second line.
  TipTheTitle2_ = hint({15, 199, 290, 40}, kPasswordHint, true);

  addRow({0, 249, 320, 45}, kPhoneRowTag);
  addLine({0, 249, 320, 1}, 300300307);
  addLine({0, 294, 320, 1}, 300300309);
  phone_textField_ = makeField({15, fieldY(258.5, 261), 270, 26}, kRegistrationPhonePlaceholder, kRegistPhoneFieldTag);
  // A number pad brings no key to close it, so this field and the code field get the extra key
  // from handleKeyboardDidShow().
  phone_textField_->setKeyboardType(platform::KeyboardType::NumberPad);
  phone_textField_->setPattern(kPhoneFieldPattern);
  btn_phone_delete_ = makeDeleteButton({285, 256.5, 30, 30}, &RegisteredUsersViewController::deletephone);
  correctImg3_ = checkMark({290, 264, 16, 16});
  TipTheTitle3_ = hint({15, 300, 290, 20}, kPhoneHint, true);
}

void RegisteredUsersViewController::buildCodeBox() {
  // The box spans x 15 to 150 and y 332 to 368, and the four lines that follow trace these edges.
  // Two of them are upright and are listed apart, because night thins their width instead of their
  // height.
  addRow({15, 332, 135, 36}, kCodeBoxTag);
  addLine({15, 332, 135, 1}, 300300311);
  addLine({15, 332, 1, 36}, 300300333);
  addLine({150, 332, 1, 36}, 300300334);
  addLine({15, 368, 135, 1}, 300300312);
  VerificationCode_textField_ =
      makeField({20, fieldY(337, 340), 105, 26}, kRegistrationCodePlaceholder, kRegistCodeFieldTag);
  VerificationCode_textField_->setKeyboardType(platform::KeyboardType::NumberPad);
  VerificationCode_textField_->setPattern(kCodeFieldPattern);
  // The field ends at x 125 and the button starts at 120. Being added later, the button lies on
  // top in the 5 points they share.
  btn_verificationCode_delete_ =
      makeDeleteButton({120, 335.5, 30, 30}, &RegisteredUsersViewController::deletebtnVerificationCode);
}

void RegisteredUsersViewController::buildButtons() {
  // One shared pointer serves as the target of both buttons and their press handlers.
  auto self = platform::weakSelf(this).lock();
  namespace ControlEvent = platform::ControlEvent;
  // Covers a finger that slides off the button and a touch the system cancels; in both cases the
  // label must lose its pressed colour although the button's action does not run.
  const unsigned letGo = ControlEvent::TouchDragExit | ControlEvent::TouchCancel;
  auto buttonLabel = [](const Rect& frame, const char* text) {
    auto label = makeLabel(frame, {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = text});
    // The label covers the button's face, so it must let touches through to the button beneath.
    label->setUserInteractionEnabled(false);
    return label;
  };

  btn_VerificationCode_ = makeCustomButton({165, 332, 140, 36}, {}, self, &RegisteredUsersViewController::getVerificationCode);
  btn_VerificationCode_->addTarget(self, &RegisteredUsersViewController::VerificationCode_doLoginDown,
                                   ControlEvent::TouchDown);
  btn_VerificationCode_->addTarget(self, &RegisteredUsersViewController::VerificationCode_doLoginUp, letGo);
  bgView_->addSubview(btn_VerificationCode_);
  lab_VerificationCode_ = buttonLabel({1, 0, 140, 36}, kGetVerificationCodeText);
  btn_VerificationCode_->addSubview(lab_VerificationCode_);

  // Starts empty and hidden, unlike the three hints of the rows.
  TipTheTitle4_ = makeLabel({15, 374.5, 290, 35}, {.fontSize = kHintFontSize, .text = "", .textColor = hintColor()});
  TipTheTitle4_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  TipTheTitle4_->setNumberOfLines(0);
  TipTheTitle4_->setHidden(true);
  bgView_->addSubview(TipTheTitle4_);

  btn_submit_ = makeCustomButton({15, 388, 290, 36}, {}, self, &RegisteredUsersViewController::doSubmit);
  btn_submit_->addTarget(self, &RegisteredUsersViewController::submit_doLoginDown, ControlEvent::TouchDown);
  btn_submit_->addTarget(self, &RegisteredUsersViewController::submit_doLoginUp, letGo);
  bgView_->addSubview(btn_submit_);
  lab_submit_ = buttonLabel({0, 0, 290, 36}, kRegisterButtonText);
  btn_submit_->addSubview(lab_submit_);
}

void RegisteredUsersViewController::addSwipes() {
  auto self = platform::weakSelf(this).lock();
  // Each direction gets a recognizer of its own, and both lead to the same handler.
  for (unsigned direction : {platform::SwipeDirection::Up, platform::SwipeDirection::Down}) {
    auto swipe = std::make_shared<platform::SwipeGestureRecognizer>();
    swipe->setDirection(direction);
    swipe->addTarget(self, &RegisteredUsersViewController::handleSwipe);
    view()->addGestureRecognizer(swipe);
  }
}

// ---- Editing ---------------------------------------------------------------------------------

platform::Button* RegisteredUsersViewController::deleteButtonFor(const platform::TextField& field) const {
  // Begin, change and end of editing all use this mapping. A field with another tag gives null,
  // which the callers check for.
  switch (field.tag()) {
    case kRegistNameFieldTag:
      return btn_name_delete_.get();
    case kRegistPasswordFieldTag:
      return btn_password_delete_.get();
    case kRegistPhoneFieldTag:
      return btn_phone_delete_.get();
    case kRegistCodeFieldTag:
      return btn_verificationCode_delete_.get();
    default:
      return nullptr;
  }
}

void RegisteredUsersViewController::textFieldDidBeginEditing(platform::TextField& field) {
  const int tag = static_cast<int>(field.tag());
  // Remembered for handleKeyboardDidShow(), which has no field at hand when the keyboard comes up.
  isNum_ = tag == kRegistPhoneFieldTag || tag == kRegistCodeFieldTag;
  // If the key already exists, it is switched here too, so that moving between fields under an
  // open keyboard shows or hides it at once.
  if (doneInKeyboardButton_) doneInKeyboardButton_->setHidden(!isNum_);
  // The form goes up by 50, 110 or 150 points for the password, the phone number and the code.
  if (tag == kRegistPasswordFieldTag) upSecondTextField();
  if (tag == kRegistPhoneFieldTag) upThirdTextField();
  if (tag == kRegistCodeFieldTag) upwardsTheView();

  // The code field has no check mark, so null is a normal result here and is tested before use.
  platform::ImageView* checkMark = tag == kRegistNameFieldTag       ? correctImg1_.get()
                                   : tag == kRegistPasswordFieldTag ? correctImg2_.get()
                                   : tag == kRegistPhoneFieldTag    ? correctImg3_.get()
                                                                    : nullptr;
  platform::Button* deleteButton = deleteButtonFor(field);
  if (!deleteButton) return;
  // A field entered while empty shows no delete button and leaves its check mark as it was.
  const bool filled = !field.text().empty();
  deleteButton->setHidden(!filled);
  // While the delete button shows, it takes the check mark's place.
  if (filled && checkMark) checkMark->setHidden(true);
}

void RegisteredUsersViewController::textFieldDidEndEditing(platform::TextField& field) {
  // The delete button belongs to the field being edited, so it goes away whether or not there is
  // text.
  if (auto deleteButton = deleteButtonFor(field)) deleteButton->setHidden(true);
  // Of the four fields only the phone number is judged on leaving. An empty one counts as not yet
  // filled in and gets the plain hint back, which also clears an earlier refusal.
  if (field.tag() != kRegistPhoneFieldTag) return;
  if (field.text().empty() || mobileNumberPasses())
    setHint(*TipTheTitle3_, kPhoneHint, false);
  else
    setHint(*TipTheTitle3_, kBadPhoneHint, true);
}

void RegisteredUsersViewController::textValueChange(platform::Control& control) {
  // The target receives a general control; anything that is not a text field is ignored.
  auto field = dynamic_cast<platform::TextField*>(&control);
  if (!field) return;
  if (auto deleteButton = deleteButtonFor(*field)) deleteButton->setHidden(field->text().empty());
}

// Hides the button itself instead of counting on textValueChange(), which is registered for
// editing changes. The three methods that follow do the same for their fields.
void RegisteredUsersViewController::deleteName() {
  userName_textField_->setText("");
  btn_name_delete_->setHidden(true);
}

void RegisteredUsersViewController::deletePassword() {
  password_textField_->setText("");
  btn_password_delete_->setHidden(true);
}

void RegisteredUsersViewController::deletephone() {
  phone_textField_->setText("");
  btn_phone_delete_->setHidden(true);
}

void RegisteredUsersViewController::deletebtnVerificationCode() {
  VerificationCode_textField_->setText("");
  btn_verificationCode_delete_->setHidden(true);
}

void RegisteredUsersViewController::endEditing() {
  // It does not track which field is active, so all four are asked to give up the keyboard.
  for (const auto& field : {userName_textField_, password_textField_, phone_textField_, VerificationCode_textField_})
    field->resignFirstResponder();
}

void RegisteredUsersViewController::putKeyboardAway() {
  // Two separate steps: hiding the keyboard only removes the extra key, so the form has to be sent
  // back down explicitly.
  endEditing();
  downwardsTheView();
}

void RegisteredUsersViewController::handleSwipe(platform::GestureRecognizer&) { putKeyboardAway(); }

// ---- The form's slide ------------------------------------------------------------------------

void RegisteredUsersViewController::slideFormTo(double y) {
  // The animation holds the form itself and not the screen, so the block stays valid even if the
  // screen goes away first.
  auto form = bgView_;
  platform::View::animate(kFormSlideSeconds, [form, y] {
    Rect frame = form->frame();
    // Sets an absolute y and keeps the size. Going from the password to the code field therefore
    // moves the form from -50 to -150, not to -200.
    form->setFrame({0, y, frame.width(), frame.height()});
  });
}

void RegisteredUsersViewController::upSecondTextField() { slideFormTo(kFormUpForPassword); }

void RegisteredUsersViewController::upThirdTextField() { slideFormTo(kFormUpForPhone); }

void RegisteredUsersViewController::upwardsTheView() { slideFormTo(kFormUpForCode); }

void RegisteredUsersViewController::downwardsTheView() { slideFormTo(kFormRest); }

// ---- The "完成" key ---------------------------------------------------------------------------

bool RegisteredUsersViewController::isTopChild() const {
  // True only if the container's current child is this very object. No container, a negative index
  // or one past the end all count as not on top.
  auto container = ParentViewController::containerOf(*this);
  if (!container) return false;
  const auto& children = container->childViewControllers();
  const int index = container->currentChildIndex();
  return index >= 0 && static_cast<std::size_t>(index) < children.size() && children[index].get() == this;
}

void RegisteredUsersViewController::handleKeyboardDidShow() {
  // The screen hears the keyboard also while another screen covers it.
  if (!isTopChild()) return;
  // The key is laid into the keyboard's own window; without one there is nothing to attach it to.
  auto keyboardWindow = platform::Keyboard::shared().window();
  if (!keyboardWindow) return;
  if (!doneInKeyboardButton_) {
    // The key's place depends on the screen's height, as the pad sits at the bottom edge.
    doneInKeyboardButton_ = makeCustomButton(isTallScreen() ? kDoneKeyTall : kDoneKeyShort,
                                             {.title = kRegistrationDoneKeyTitle}, platform::weakSelf(this).lock(),
                                             &RegisteredUsersViewController::finishAction);
    doneInKeyboardButton_->setAdjustsImageWhenHighlighted(false);
    // The light title is used only at night on the systems the check names; in the other cases it
    // is black.
    const bool nightKey = isSystemSevenOrEight() && !isDayTheme();
    doneInKeyboardButton_->setTitleColor(nightKey ? rgb(209, 216, 220) : Color::black(),
                                         platform::ControlState::Normal);
  }
  // Attached only while it has no parent, so repeated notifications do not add it again.
  if (!doneInKeyboardButton_->superview()) keyboardWindow->addSubview(doneInKeyboardButton_);
  // The key is attached for the name and password fields too, but stays hidden there until isNum_
  // changes.
  doneInKeyboardButton_->setHidden(!isNum_);
}

void RegisteredUsersViewController::handleKeyboardWillHide() {
  // Detached, not just hidden, so it does not stay in a window that other screens' keyboards use.
  // The button is kept, and the next keyboard gets it back.
  if (doneInKeyboardButton_ && doneInKeyboardButton_->superview()) doneInKeyboardButton_->removeFromSuperview();
}

void RegisteredUsersViewController::finishAction() {
  // Ends editing through the window, so it needs no knowledge of the active field. Without a key
  // window the form still slides down.
  if (auto window = platform::Application::sharedApplication().keyWindow()) window->endEditing(true);
  downwardsTheView();
}

// ---- Looks -----------------------------------------------------------------------------------

void RegisteredUsersViewController::submit_doLoginDown() {
  // Uses day_ as UIApply() last stored it, so the pressed colour matches the theme the button was
  // painted in.
  lab_submit_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/true));
}

void RegisteredUsersViewController::submit_doLoginUp() {
  lab_submit_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/false));
}

void RegisteredUsersViewController::VerificationCode_doLoginDown() {
  lab_VerificationCode_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/true));
}

void RegisteredUsersViewController::VerificationCode_doLoginUp() {
  lab_VerificationCode_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/false));
}

void RegisteredUsersViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  // The base class handles the change first, then this screen repaints its own views.
  UIApply();
}

void RegisteredUsersViewController::UIApply() {
  // Stored for the press handlers of the two buttons, which run between repaints.
  day_ = isDayTheme();
  const bool day = day_;
  const Color background = day ? rgb(236, 236, 236) : rgb(36, 37, 41);
  const Color labelText = day ? Color::white() : rgb(209, 216, 220);
  view()->setBackgroundColor(background);
  bgView_->setBackgroundColor(background);
  paintTitleBar(*titieView_);
  paintTitleBar(*topView_);
  titleLab_->setTextColor(labelText);
  btn_back_->setAlpha(day ? 1.0 : 0.5);

  // Looked up once and shared by the four delete buttons.
  const auto deletePicture = platform::Image::imageNamed(day ? kFieldDeletePicture : kFieldDeletePictureNight);
  for (const auto& field : {userName_textField_, password_textField_, phone_textField_, VerificationCode_textField_}) {
    field->setTextColor(day ? rgb(69, 69, 69) : rgb(110, 119, 130));
    // The keyboard's look belongs to each field, so every one of the four has to be told.
    useThemedKeyboard(*field);
  }
  for (const auto& button : {btn_name_delete_, btn_password_delete_, btn_phone_delete_, btn_verificationCode_delete_})
    button->setImage(deletePicture, platform::ControlState::Normal);

  auto& code = *btn_VerificationCode_;
  auto& submit = *btn_submit_;
  if (day) {
    // By day both buttons use one base colour for the normal and the pressed picture. At night the
    // submit button differs: it goes from 61, 131, 169 to the darker 36, 110, 149 when pressed.
    setBtnNormal(code, kCodeButtonSize, colourPart(98), colourPart(187), colourPart(234), 1.0f);
    setBtnHighlighted(code, kCodeButtonSize, colourPart(98), colourPart(187), colourPart(234));
    setBtnNormal(submit, kSubmitButtonSize, colourPart(53), colourPart(160), colourPart(217), 1.0f);
    setBtnHighlighted(submit, kSubmitButtonSize, colourPart(53), colourPart(160), colourPart(217));
  } else {
    setBtnNormal(code, kCodeButtonSize, colourPart(54), colourPart(102), colourPart(128), 1.0f);
    setBtnHighlighted(code, kCodeButtonSize, colourPart(54), colourPart(102), colourPart(128), 1.0f);
    setBtnNormal(submit, kSubmitButtonSize, colourPart(61), colourPart(131), colourPart(169), 1.0f);
    setBtnHighlighted(submit, kSubmitButtonSize, colourPart(36), colourPart(110), colourPart(149), 1.0f);
  }
  // The buttons' new pictures must not lie over their labels.
  code.bringSubviewToFront(lab_VerificationCode_);
  submit.bringSubviewToFront(lab_submit_);
  // Both labels go back to the released colour, which is the title bar's text colour.
  lab_VerificationCode_->setTextColor(labelText);
  lab_submit_->setTextColor(labelText);

  // A refusal shown before the switch reads as a hint afterwards; its text stays.
  for (const auto& line : {TipTheTitle1_, TipTheTitle2_, TipTheTitle3_, TipTheTitle4_}) line->setTextColor(hintColor());
  loadingView_->setActivityIndicatorViewStyle(day ? platform::ActivityIndicatorViewStyle::Gray
                                                  : platform::ActivityIndicatorViewStyle::White);
  // All three check marks dim alike at night.
  for (const auto& mark : {correctImg1_, correctImg2_, correctImg3_}) mark->setAlpha(day ? 1.0 : kNightCheckAlpha);
  paintLines(day);
}

// The rows, the code box and their lines. At night the lines are half a point
// thick; each theme sets the thickness it wants, so a switch back to day
// brings the 1-point lines back.
void RegisteredUsersViewController::paintLines(bool day) {
  const Color panel = day ? rgb(244, 244, 244) : rgb(49, 50, 55);
  const Color line = day ? rgb(223, 223, 223) : rgb(27, 29, 30);
  const double thickness = day ? 1.0 : 0.5;
  for (int tag : kBackgroundTags)
    if (auto row = bgView_->viewWithTag(tag)) row->setBackgroundColor(panel);
  for (int tag : kHorizontalLineTags) {
    // A tag that finds no view is skipped, so the lists may be read before every line exists.
    if (auto found = bgView_->viewWithTag(tag)) {
      Rect frame = found->frame();
      // Only the height changes. The line at y 65 keeps its top and goes from 1 point to 0.5 at
      // night, then back to 1 by day.
      found->setFrame({frame.x(), frame.y(), frame.width(), thickness});
      found->setBackgroundColor(line);
    }
  }
  for (int tag : kVerticalLineTags) {
    if (auto found = bgView_->viewWithTag(tag)) {
      Rect frame = found->frame();
      // For the upright lines the thickness is the width; x, y and the height of 36 stay.
      found->setFrame({frame.x(), frame.y(), thickness, frame.height()});
      found->setBackgroundColor(line);
    }
  }
}

}  // namespace vorn
