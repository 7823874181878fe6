/*
 * Builds the form on one movable layer, BGImg_, which carries the rows and the drop-down list,
 * while the title bar sits above it on the root view. Text delegates and keyboard notifications
 * share two flags: isNum_ tells that the phone field was the last to begin editing, and
 * shouldReturnToOrigin_ that the layer is raised. entryEssence reads the head count back from its
 * label, checks the number if there is a phone row, and passes both to send. The answer clears
 * sending_ and, when the sign-up stands, flags the forum flow and leaves through doBack after a
 * delay.
 */
#include "forum/thread/ActivityToSignUpViewController.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ForumFlowState.h"
#include "core/ParentViewController.h"
#include "core/Rgb.h"
#include "core/SaveAct.h"
#include "core/Theme.h"
#include "core/WriteOutcome.h"
#include "core/ThemedKeyboard.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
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
namespace {

using platform::Color;

// The rows stack without gaps: the people row starts at 66 and is 51 high, so the phone row starts
// at 117. Change one of these values and the others must follow.
constexpr double kRowHeight = 51;
constexpr double kPeopleRowTop = 66;
constexpr double kPhoneRowTop = 117;
constexpr double kMessageAreaHeight = 150;
constexpr double kChooserHeight = 202;
// Parked, the list spans -200 to 2 on the layer, which puts it above the rows.
constexpr double kChooserParkedY = -200;
constexpr double kChooserSlideSeconds = 0.4;
constexpr double kFormSlideSeconds = 0.3;
// The message area starts at 168 with a phone row and at 117 without one. Raised by 120 or 70 it
// lands at 48 or 47, so both layouts end up at nearly the same height.
constexpr double kRaisedWithPhone = -120;
constexpr double kRaisedWithoutPhone = -70;
constexpr double kBackAfterSuccessSeconds = 1.5;

constexpr char kPhonePattern[] = "^\\d{11}$";
// Matches the inserted piece of text, not the whole number, so a single typed digit passes as well
// as a pasted run of up to eleven.
constexpr char kPhoneDigitsPattern[] = "^\\d{1,11}$";
constexpr std::size_t kPhoneLength = 11;

// entryEssence cuts the same unit off again to get the number back, so the count must stay in
// front of it.
std::string peopleText(int count) { return std::to_string(count) + kSignUpPeopleUnit; }

}  // namespace

ActivityToSignUpViewController::~ActivityToSignUpViewController() {
  // The observers were registered under this pointer, so the same pointer removes both of them.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  // This button lives in the keyboard's window, not in the form's view tree, so it would stay on
  // screen after the form has gone.
  if (doneInKeyboardButton_) doneInKeyboardButton_->removeFromSuperview();
  if (HUD_) HUD_->setDelegate({});
}

// ---- Building ----------------------------------------------------------------------------

void ActivityToSignUpViewController::setUpScreen() {
  // The callbacks hold the form weakly, so the notification centre does not keep it alive.
  auto self = platform::weakSelf(this);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, platform::kKeyboardDidShowNotification, [self](const platform::Notification&) {
    if (auto form = self.lock()) form->handleKeyboardDidShow();
  });
  center.addObserver(this, platform::kKeyboardWillHideNotification, [self](const platform::Notification&) {
    if (auto form = self.lock()) form->handleKeyboardWillHide();
  });

  // Has to be set before addRows, which ends in doLoginUp, and that reads day_. Later picture and
  // colour choices use this stored value too, so they match the theme the form was laid out in.
  day_ = isDayTheme();
  auto root = view();
  root->setBackgroundColor(day_ ? rgb(236, 236, 236) : rgb(36, 37, 41));
  BGImg_ = platform::View::create(root->bounds());
  BGImg_->setBackgroundColor(day_ ? rgb(236, 236, 236) : rgb(36, 37, 41));
  root->addSubview(BGImg_);
  // The order of these calls is the stacking order. The list is added after the rows so that it
  // slides down over them, and the title bar goes on the root view last, so it covers the parked
  // list and stays in place while the layer moves.
  addRows(day_);
  addChangView(day_);
  addTitleBar(day_);

  for (unsigned direction : {platform::SwipeDirection::Up, platform::SwipeDirection::Down}) {
    auto swipe = std::make_shared<platform::SwipeGestureRecognizer>();
    swipe->setDirection(direction);
    swipe->addTarget(self.lock(), &ActivityToSignUpViewController::handleSwipe);
    root->addGestureRecognizer(swipe);
  }

  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      day_ ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadingView_->setFrame({0, 0, 30, 30});
  loadingView_->setCenter(root->center());
  loadingView_->setHidesWhenStopped(true);
  root->addSubview(loadingView_);
}

void ActivityToSignUpViewController::addTitleBar(bool day) {
  const Color bar = day ? rgb(53, 160, 217) : rgb(61, 132, 170);
  auto strip = platform::View::create({0, -20, 320, 20});
  strip->setBackgroundColor(bar);
  view()->addSubview(strip);
  TitleBar titleBar = makeTitleBar({.title = kSignUpTitle}, platform::weakSelf(this).lock(),
                                    &ActivityToSignUpViewController::doBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  btn_back_->setAlpha(day ? 1.0 : 0.5);
  titleBar.title->setTextColor(day ? Color::white() : rgb(209, 216, 220));
  view()->addSubview(titlebgImage_);
}

void ActivityToSignUpViewController::addRows(bool day) {
  auto self = platform::weakSelf(this).lock();
  const Color row = day ? rgb(244, 244, 244) : rgb(49, 50, 55);
  const Color line = day ? rgb(223, 223, 223) : rgb(27, 29, 30);
  const double lineHeight = day ? 1.0 : 0.5;
  const Color text = day ? rgb(69, 69, 69) : rgb(165, 175, 187);
  const bool modern = isSystemSevenOrEight();
  const bool withPhone = isHidePhone_ == 1;

  // y is the line's top edge on the layer. Lines between rows are added after the row they close
  // and take up its last point or half point, for example 116 to 117 by day under the people row.
  auto addLine = [&](double y) {
    auto separator = platform::View::create({0, y, 320, lineHeight});
    separator->setBackgroundColor(line);
    BGImg_->addSubview(separator);
  };
  auto addLabel = [&](platform::View& parent, const platform::Rect& frame, const std::string& value) {
    auto label = makeLabel(
        frame, {.fontSize = 15, .text = value, .textColor = text});
    parent.addSubview(label);
    return label;
  };

  addLine(day ? 65 : 66);

  auto people = platform::View::create({0, kPeopleRowTop, 320, kRowHeight});
  people->setBackgroundColor(row);
  BGImg_->addSubview(people);
  addLabel(*people, {15, 0, 80, kRowHeight}, kSignUpPeopleText);
  peopleLab_ = addLabel(*people, {90, 0, 100, kRowHeight}, peopleText(1));
  triangleImg_ =
      makeThemedImageView({290, 21, 16, 10}, {.day = "5.0_City_Btn_Down.png", .night = "5.0_City_Btn_Down_night.png"});
  people->addSubview(triangleImg_);
  // A clear button over the row makes the whole width open the list, not just the triangle.
  auto chooserButton = platform::Button::create({0, 0, 320, 50});
  chooserButton->setBackgroundColor(Color::clear());
  chooserButton->addTarget(self, &ActivityToSignUpViewController::changBtn_cilked, platform::ControlEvent::TouchUpInside);
  people->addSubview(chooserButton);
  addLine(kPhoneRowTop - lineHeight);

  double messageTop = kPhoneRowTop;
  // Without the phone row, phoneNumberTextFild_ and Del_btn_ stay null. Handlers that can also run
  // in that layout must test them before use.
  if (withPhone) {
    auto phone = platform::View::create({0, kPhoneRowTop, 320, kRowHeight});
    phone->setBackgroundColor(row);
    BGImg_->addSubview(phone);
    addLabel(*phone, {15, 0, 80, kRowHeight}, kSignUpPhoneText);
    // The field's top is written as a position on the layer and turned into one inside the row:
    // 131 - 117 gives 14, and 133.5 - 117 gives 16.5.
    phoneNumberTextFild_ = platform::PatternTextField::create(
        modern ? platform::Rect{92, 131 - kPhoneRowTop, 200, 26} : platform::Rect{92, 133.5 - kPhoneRowTop, 200, 20});
    phoneNumberTextFild_->setPattern(kPhonePattern);
    phoneNumberTextFild_->setCurrentTpye(0);
    phoneNumberTextFild_->setPlaceholder(kSignUpPhonePlaceholder);
    phoneNumberTextFild_->setKeyboardType(platform::KeyboardType::NumberPad);
    phoneNumberTextFild_->setFont(platform::Font::systemFont(14));
    phoneNumberTextFild_->setTextColor(text);
    useThemedKeyboard(*phoneNumberTextFild_);
    phoneNumberTextFild_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
    // Fills in the number that entryEssence stored at an earlier submit; the delete button stays
    // hidden until the field is edited.
    if (auto stored = platform::UserDefaults::standardUserDefaults().stringForKey(kSmsPhoneKey))
      phoneNumberTextFild_->setText(*stored);
    phone->addSubview(phoneNumberTextFild_);
    Del_btn_ = platform::Button::create({282, 11, 30, 30});
    Del_btn_->setImage(
        platform::Image::imageNamed(day ? "Forum_Mine_Btn_Delete02.png" : "Forum_Mine_Btn_Delete02_night.png"),
        platform::ControlState::Normal);
    Del_btn_->setHidden(true);
    Del_btn_->addTarget(self, &ActivityToSignUpViewController::Del_cilked, platform::ControlEvent::TouchUpInside);
    phone->addSubview(Del_btn_);
    // Moves the message area down by one row, from 117 to 168. The text view below then starts at
    // 170 - 168 = 2 inside it, or at 0 when there is no phone row.
    messageTop = kPhoneRowTop + kRowHeight;
    addLine(messageTop - lineHeight);
  }

  auto message = platform::View::create({0, messageTop, 320, kMessageAreaHeight});
  message->setBackgroundColor(row);
  BGImg_->addSubview(message);
  addLine(messageTop + kMessageAreaHeight);
  messageTextView_ = platform::TextView::create({modern ? 10.0 : 8.0, withPhone ? 170 - messageTop : 0.0, 300, 100});
  messageTextView_->setFont(platform::Font::systemFont(15));
  messageTextView_->setBackgroundColor(Color::clear());
  messageTextView_->setTextColor(text);
  messageTextView_->setReturnKeyType(platform::ReturnKeyType::Done);
  useThemedKeyboard(*messageTextView_);
  messageTextView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(self));
  message->addSubview(messageTextView_);
  placeHolder_ = makeLabel({modern ? 5.0 : 9.0, 7, 200, 20},
                           {.fontSize = 15, .text = kSignUpMessagePlaceholder,
                            .textColor = day ? rgb(195, 195, 195) : rgb(110, 119, 130)});
  // The placeholder lies on top of the text view, so it must let touches through for a tap there
  // to start editing.
  placeHolder_->setUserInteractionEnabled(false);
  messageTextView_->addSubview(placeHolder_);

  submitButton_ = platform::Button::create({12, 345, 296, 36});
  const platform::Size size{296, 36};
  if (day) {
    setBtnNormal(*submitButton_, size, 53 / 255.f, 160 / 255.f, 217 / 255.f, 1);
    setBtnHighlighted(*submitButton_, size, 53 / 255.f, 160 / 255.f, 217 / 255.f);
  } else {
    setBtnNormal(*submitButton_, size, 61 / 255.f, 132 / 255.f, 170 / 255.f, 1);
    setBtnHighlighted(*submitButton_, size, 36 / 255.f, 110 / 255.f, 149 / 255.f, 1);
  }
  submitButton_->addTarget(self, &ActivityToSignUpViewController::entryEssence, platform::ControlEvent::TouchUpInside);
  submitButton_->addTarget(self, &ActivityToSignUpViewController::doLoginDown, platform::ControlEvent::TouchDown);
  // Sliding off or a cancelled touch restores the caption colour here. A completed tap is not in
  // this list because entryEssence calls doLoginUp itself.
  submitButton_->addTarget(self, &ActivityToSignUpViewController::doLoginUp,
                           platform::ControlEvent::TouchDragExit | platform::ControlEvent::TouchCancel);
  BGImg_->addSubview(submitButton_);
  enter_lal_ = makeLabel({0, 0, 296, 36}, {.fontSize = 15, .alignment = platform::TextAlignment::Center});
  enter_lal_->setUserInteractionEnabled(false);
  enter_lal_->setText(kSignUpSubmitText);
  submitButton_->addSubview(enter_lal_);
  // Gives the caption its first colour, as makeLabel was passed none.
  doLoginUp();
}

void ActivityToSignUpViewController::addChangView(bool day) {
  auto self = platform::weakSelf(this).lock();
  const Color edge = day ? rgb(210, 210, 210) : rgb(55, 57, 62);
  // The edge line is a sibling of the list, not its child, so it does not scroll with the options.
  // It sits on the list's last point, -200 + 202 - 1 = 1 while parked, and changBtn_cilked has to
  // move both together.
  bottomView_ = platform::View::create({0, kChooserParkedY + kChooserHeight - 1, 320, 1});
  bottomView_->setBackgroundColor(edge);
  BGImg_->addSubview(bottomView_);
  changView_ = std::make_shared<platform::ScrollView>(platform::Rect{0, kChooserParkedY, 320, kChooserHeight});
  // Ten options of 51 make 510, plus one point. The list shows 202 of that at a time, so the rest
  // is reached by scrolling.
  changView_->setContentSize({320, 511});
  changView_->setBackgroundColor(day ? rgb(230, 230, 230) : rgb(36, 37, 41));
  changView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(self));
  BGImg_->addSubview(changView_);
  // The list closes as it opened, by the 报名人数 row, while it is open.
  platform::EscapeKey::leavesBy(
      changView_, platform::weakCallback(this, [](ActivityToSignUpViewController& form) { form.changBtn_cilked(); }),
      [weak = platform::weakSelf(this)] {
        auto form = weak.lock();
        return form && form->isHideChangView_;
      });
  // Options count from 0 and people from 1: option 0 reads as one person, option 9 as ten.
  for (int i = 0; i < kSignUpMaxPeople; ++i) {
    auto option = makeCustomButton({0, kRowHeight * i, 320, kRowHeight});
    option->setTitle(peopleText(i + 1), platform::ControlState::Selected);
    option->setBackgroundImage(solidColorPicture({320, kRowHeight}, 0, 0, 0, 0.1f), platform::ControlState::Highlighted);
    option->addAction(platform::weakCallback(this, [i](ActivityToSignUpViewController& form, platform::Control&) {
      form.bgImg_cliked(i);
    }), platform::ControlEvent::TouchUpInside);
    auto label = makeLabel({15, 0, 300, kRowHeight}, {.fontSize = 15, .text = peopleText(i + 1),
                                                      .textColor = day ? rgb(148, 148, 148) : rgb(110, 119, 130)});
    label->setUserInteractionEnabled(false);
    option->addSubview(label);
    changView_->addSubview(option);
    // Each line fills the last point of its option, at 50, 101 and so on; the last option gets
    // none.
    if (i + 1 < kSignUpMaxPeople) {
      auto separator = platform::View::create({0, kRowHeight * i + 50, 320, 1});
      separator->setBackgroundColor(edge);
      changView_->addSubview(separator);
    }
  }
}

// ---- The people chooser ---------------------------------------------------------------------

void ActivityToSignUpViewController::changBtn_cilked() {
  // Despite its name, isHideChangView_ is true while the list is open. It starts false, so the
  // first tap gives opening = true and a top of 117, right below the people row; the next tap
  // sends the list back to -200.
  const bool opening = !isHideChangView_;
  triangleImg_->setImage(platform::Image::imageNamed(
      opening ? (day_ ? "5.0_City_Btn_Up.png" : "5.0_City_Btn_Up_night.png")
              : (day_ ? "5.0_City_Btn_Down.png" : "5.0_City_Btn_Down_night.png")));
  const double top = opening ? kPhoneRowTop : kChooserParkedY;
  // Local copies let the animation block own the two views without holding the form.
  auto chooser = changView_;
  auto edge = bottomView_;
  platform::View::animate(
      kChooserSlideSeconds,
      [chooser, edge, top] {
        chooser->setFrame({0, top, 320, kChooserHeight});
        edge->setFrame({0, top + kChooserHeight - 1, 320, 1});
      },
      platform::weakCallback(this, [opening](ActivityToSignUpViewController& form, bool) {
        // The flag turns only when the slide has ended, so the escape key's check treats the list
        // as closed while it is still coming down.
        form.isHideChangView_ = opening;
      }));
}

// An option can be tapped only in the open list, so the toggle closes it here. The label is the
// only place the choice is kept: option 2 writes a count of 3, which entryEssence later reads.
void ActivityToSignUpViewController::bgImg_cliked(int option) {
  peopleLab_->setText(peopleText(option + 1));
  changBtn_cilked();
}

// ---- Phone and message ------------------------------------------------------------------------

void ActivityToSignUpViewController::Del_cilked() {
  phoneNumberTextFild_->setText("");
  Del_btn_->setHidden(true);
}

// Runs before the edit is applied, so length is that of the old text. The delete button is updated
// first, then the edit is allowed or refused.
bool ActivityToSignUpViewController::shouldChangeCharactersInRange(platform::TextField& field,
                                                                    platform::TextRange range,
                                                                    const std::string& replacement) {
  const std::size_t length = platform::utf16Length(field.text());
  // The test for a range above 0 matters for an empty field: typing the first digit gives a range
  // of 0 and a length of 0, which would otherwise count as replacing the whole text.
  if (range.length > 0 && range.length == length)
    Del_btn_->setHidden(true);
  else if (AppDelegate::numberIsValid(replacement, kPhoneDigitsPattern))
    Del_btn_->setHidden(false);
  if (length < kPhoneLength) return true;
  // An empty replacement is a deletion, which must still work once the field holds eleven
  // characters. Any other edit at that length is refused, so a twelfth digit does not appear.
  if (replacement.empty()) return true;
  Del_btn_->setHidden(false);
  return false;
}

void ActivityToSignUpViewController::textFieldDidBeginEditing(platform::TextField& field) {
  // Must come before upwardsTheView, which does nothing while isNum_ is true: the phone field is
  // edited without raising the layer.
  isNum_ = true;
  if (doneInKeyboardButton_) doneInKeyboardButton_->setHidden(false);
  Del_btn_->setHidden(field.text().empty());
  upwardsTheView();
}

void ActivityToSignUpViewController::textViewDidBeginEditing(platform::TextView&) {
  // Cleared first so that upwardsTheView does raise the layer, and so that handleKeyboardDidShow
  // keeps the extra key hidden for the message.
  isNum_ = false;
  if (doneInKeyboardButton_) doneInKeyboardButton_->setHidden(true);
  if (Del_btn_) Del_btn_->setHidden(true);
  upwardsTheView();
}

bool ActivityToSignUpViewController::shouldChangeTextInRange(platform::TextView&, platform::TextRange,
                                                              const std::string& text) {
  if (Del_btn_) Del_btn_->setHidden(true);
  // The Done key arrives as a newline. The layer is lowered and the keyboard dismissed only if the
  // layer had been raised for the message.
  if (text == "\n" && shouldReturnToOrigin_) {
    downwardsTheView();
    if (auto window = platform::Application::sharedApplication().keyWindow()) window->endEditing(true);
  }
  return true;
}

void ActivityToSignUpViewController::textViewDidChange(platform::TextView& textView) {
  placeHolder_->setHidden(!textView.text().empty());
}

void ActivityToSignUpViewController::upwardsTheView() {
  if (isNum_) return;
  const double raised = isHidePhone_ == 1 ? kRaisedWithPhone : kRaisedWithoutPhone;
  auto form = BGImg_;
  platform::View::animate(kFormSlideSeconds, [form, raised] {
    form->setFrame({0, raised, form->frame().width(), form->frame().height()});
  });
  // Set as the slide starts, not when it ends, so a Done pressed during the slide still brings the
  // layer back.
  shouldReturnToOrigin_ = true;
}

void ActivityToSignUpViewController::downwardsTheView() {
  if (isNum_) return;
  auto form = BGImg_;
  platform::View::animate(kFormSlideSeconds, [form] {
    form->setFrame({0, 0, form->frame().width(), form->frame().height()});
  });
  shouldReturnToOrigin_ = false;
}

// Other screens can be in the same container, and keyboard notifications are not addressed to one
// of them. The index is checked against both ends before use, so an empty container or a negative
// index gives false.
bool ActivityToSignUpViewController::isCurrentScreen() const {
  auto container = ParentViewController::containerOf(*this);
  if (!container) return false;
  const auto& children = container->childViewControllers();
  const int index = container->currentChildIndex();
  return index >= 0 && static_cast<std::size_t>(index) < children.size() && children[index].get() == this;
}

void ActivityToSignUpViewController::handleKeyboardDidShow() {
  if (!isCurrentScreen()) return;
  auto keyboardWindow = platform::Keyboard::shared().window();
  if (!keyboardWindow) return;
  // The button is made at the first keyboard and reused after that. Its bottom edge falls at 515 +
  // 53 = 568 on a tall screen and at 427 + 53 = 480 on others.
  if (!doneInKeyboardButton_) {
    const bool tall = isTallScreen();
    doneInKeyboardButton_ = platform::Button::create({0, tall ? 515.0 : 427.0, 106, 53});
    doneInKeyboardButton_->setTitle(kSignUpDoneKeyTitle, platform::ControlState::Normal);
    doneInKeyboardButton_->setExclusiveTouch(true);
    doneInKeyboardButton_->setAdjustsImageWhenHighlighted(false);
    doneInKeyboardButton_->addTarget(platform::weakSelf(this).lock(), &ActivityToSignUpViewController::finishAction,
                                     platform::ControlEvent::TouchUpInside);
  }
  // Black on the light pad; on the dark one the fields ask for by night, the
  // pad's own light ink.
  doneInKeyboardButton_->setTitleColor(platform::Keyboard::shared().captionColor(), platform::ControlState::Normal);
  // handleKeyboardWillHide detaches the button, so it has to be added again for the next keyboard.
  // The test avoids adding it twice if the keyboard reports itself shown again without hiding.
  if (!doneInKeyboardButton_->superview()) keyboardWindow->addSubview(doneInKeyboardButton_);
  doneInKeyboardButton_->setHidden(!isNum_);
}

void ActivityToSignUpViewController::handleKeyboardWillHide() {
  if (doneInKeyboardButton_) doneInKeyboardButton_->removeFromSuperview();
}

void ActivityToSignUpViewController::finishAction() {
  if (Del_btn_) Del_btn_->setHidden(true);
  if (auto window = platform::Application::sharedApplication().keyWindow()) window->endEditing(true);
  if (shouldReturnToOrigin_) downwardsTheView();
}

// Serves both swipe directions alike, as a way to dismiss the keyboard from either field.
void ActivityToSignUpViewController::handleSwipe(platform::GestureRecognizer&) {
  if (Del_btn_) Del_btn_->setHidden(true);
  downwardsTheView();
  if (phoneNumberTextFild_) phoneNumberTextFild_->resignFirstResponder();
  messageTextView_->resignFirstResponder();
}

// ---- Submitting ----------------------------------------------------------------------------------

void ActivityToSignUpViewController::doLoginDown() {
  enter_lal_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/true));
}

void ActivityToSignUpViewController::doLoginUp() {
  enter_lal_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/false));
}

// Refuses a second submit while one is under way, then takes the count from the label and, with a
// phone row, insists on a valid number before anything is stored or sent.
void ActivityToSignUpViewController::entryEssence() {
  doLoginUp();
  if (sending_) return;
  const std::string label = peopleLab_->text();
  const auto unit = label.find(kSignUpPeopleUnit);
  // Keeps what stands before the unit, so a label showing 3 people yields "3". Without the unit it
  // falls back to "1", the count the form starts with.
  const std::string people = unit == std::string::npos ? "1" : label.substr(0, unit);
  if (isHidePhone_ != 1) return send(people, nullptr);

  const std::string phone = phoneNumberTextFild_->text();
  // The length is checked apart from the pattern, so the number must be exactly eleven characters
  // whatever the pattern accepts.
  if (platform::utf16Length(phone) != kPhoneLength || !AppDelegate::numberIsValid(phone, kMobileNumberPattern))
    return showNotice(kSignUpBadPhoneText);
  // The number is remembered for the next form. One the disk refused to keep
  // is told, and the next form offers what it kept before; the sign-up goes
  // all the same.
  saveAct([&phone] { platform::UserDefaults::standardUserDefaults().setObject(kSmsPhoneKey, platform::Value(phone)); });
  loadingView_->startAnimating();
  // The pointer to this local is good only during the call; send copies the number into the
  // parameters before it returns.
  send(people, &phone);
}

void ActivityToSignUpViewController::send(const std::string& people, const std::string* contact) {
  platform::Value parameters = requestParameters(
      {{"peopleNumber", people}, {"tid", std::to_string(tid_)}, {"fid", std::to_string(fid_)}});
  // A null contact leaves the key out of the request altogether, rather than sending it empty.
  if (contact) parameters["contact"] = *contact;
  parameters["message"] = messageTextView_->text();
  // Set before the request starts, so the answer's reset cannot be overwritten, however soon it
  // comes.
  sending_ = true;
  // The answer holds the form until it has come, also after the member went
  // back: an accepted sign-up still marks the thread page for reloading.
  auto form = std::static_pointer_cast<ActivityToSignUpViewController>(shared_from_this());
  Vorn5APIClient::write(
      PortalHosts::url(PortalHost::Forum, kSignUpPath), parameters,
      {.needAlert = true},
      [form](const ApiAnswer& answer, const std::optional<ApiError>&) {
        ActivityToSignUpViewController& self = *form;
        // Cleared ahead of the early returns below, so a failed or unreadable answer leaves the
        // form open and ready for another submit.
        self.sending_ = false;
        self.loadingView_->stopAnimating();
        const auto result = parsedAnswer(answer);
        if (!result || !platform::isDictionary(*result)) return;
        // The portal's message is shown for a refusal as well as for a success; only the check
        // below decides whether the form closes.
        self.showNotice(platform::plainTextOf(*result, "msg"));
        // A sign-up that stands already closes the form as one accepted now,
        // and the thread page reloads to show it.
        if (!worldHoldsIt(writeOutcomeOf(answer, {kSignUpAlreadyText}))) return;
        if (auto app = AppDelegate::sharedAppDelegate()) app->forumFlow().setIsActivityViewController(true);
        // Leaves the message on view for 1.5 seconds before going back. The callback is weak, so
        // nothing happens if the form has been released by then.
        platform::dispatchAfter(kBackAfterSuccessSeconds, platform::weakCallback(&self, [](ActivityToSignUpViewController& form) {
          form.doBack();
        }));
      });
}

void ActivityToSignUpViewController::doBack() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// ---- Notices ---------------------------------------------------------------------------------------

void ActivityToSignUpViewController::showNotice(const std::string& text) {
  // One notice at a time: while one is up, a further text is dropped, not queued. hudWasHidden
  // makes room for the next.
  if (HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(
      view(), text, kNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
}

void ActivityToSignUpViewController::hudWasHidden(platform::ProgressHud& hud) {
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  // Comes last because it may drop the final reference to the object behind hud, which must not be
  // used after this.
  HUD_.reset();
}

}  // namespace vorn
