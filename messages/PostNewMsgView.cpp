/*
 * Builds the private-message form as a plain view and keeps its counter and colours current.
 * initWithFrame creates the object, then build() lays out the subviews, connects actions and
 * delegates, subscribes to theme changes and paints once through usingTheme(). Typing reaches
 * textViewDidChange, which records in counting_ and over_ how the counter stands, so that a later
 * repaint knows which colour it may set.
 */
#include "messages/PostNewMsgView.h"

#include <string>

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "messages/PostNewMsgViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

constexpr double kFontSize = 14;
constexpr double kTitleFontSize = 16;
const Color kBlueHighlighted = Color::rgb255(162, 218, 247);
const Color kOverColor = Color::rgba(1, 0, 0);

// By night the box takes the private-message composer's night colours: its
// page colour, its lines, its texts and its blue.
Color boxColor() { return byTheme(Color::white(), Color::rgb255(36, 37, 41)); }
Color lineColor() { return byTheme(Color::rgb255(223, 223, 223), Color::rgb255(55, 57, 62)); }
Color titleColor() { return byTheme(Color::rgb255(69, 69, 69), Color::rgb255(209, 216, 220)); }
Color textColor() { return byTheme(Color::rgb255(69, 69, 69), Color::rgb255(165, 175, 187)); }
Color blue() { return byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170)); }
Color counterStartColor() { return byTheme(Color::rgb255(148, 148, 148), Color::rgb255(110, 119, 130)); }
Color counterColor() { return byTheme(Color::rgb255(159, 159, 159), Color::rgb255(110, 119, 130)); }

// A divider as wide as the box, placed in the box's own coordinates.
std::shared_ptr<platform::View> line(double y) { return platform::View::create({0, y, 290, 1}); }

}  // namespace

PostNewMsgView::PostNewMsgView(Key, const Rect& frame) : View(frame) {}

PostNewMsgView::~PostNewMsgView() {
  // The registration made in build() is keyed by this raw address, so it has to go before the
  // address can belong to another object.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

std::shared_ptr<PostNewMsgView> PostNewMsgView::initWithFrame(const Rect& frame) {
  auto view = std::make_shared<PostNewMsgView>(Key{}, frame);
  // build() cannot run in the constructor: it calls shared_from_this(), which works only once
  // make_shared has given the object an owner.
  view->build();
  return view;
}

void PostNewMsgView::build() {
  auto self = std::static_pointer_cast<PostNewMsgView>(shared_from_this());
  setBackgroundColor(Color::clear());
  // Added before the box, the shade lies beneath it; as a sibling and not the box's parent, its
  // alpha of 0.5 dims the screen without fading the box.
  shade_ = platform::View::create({0, 0, 320, bounds().height()});
  shade_->setBackgroundColor(Color::black());
  shade_->setAlpha(0.5);
  addSubview(shade_);

  // Both placements keep the box at 290 by 290 and 15 points in, which centres it in a width of
  // 320 (15 + 290 + 15); only its height on the screen differs.
  box_ = platform::View::create(byScreenHeight(Rect{15, 85, 290, 290}, Rect{15, 129, 290, 290}));
  box_->setUserInteractionEnabled(true);
  addSubview(box_);
  // The dividers close the two 45-point rows, the title row at 45 and the recipient row at 90.
  // usingTheme() colours them through this vector.
  lines_ = {line(45), line(90)};
  box_->addSubview(lines_[0]);

  cancelButton_ = makeCustomButton({10, 0, 50, 45}, {.title = kPostNewMsgCancel, .titleFontSize = kFontSize}, self,
                                   &PostNewMsgView::doBack);
  titleLabel_ = makeLabel({0, 0, 290, 45}, {.fontSize = kTitleFontSize, .alignment = platform::TextAlignment::Center,
                                            .text = kPostNewMsgTitle});
  sendButton_ = makeCustomButton({240, 0, 45, 45}, {.title = kPostNewMsgSend, .titleFontSize = kFontSize}, self,
                                 &PostNewMsgView::doPost);
  sendButton_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  for (const auto& button : {cancelButton_, sendButton_})
    button->setTitleColor(kBlueHighlighted, platform::ControlState::Highlighted);
  box_->addSubview(titleLabel_);
  box_->addSubview(cancelButton_);
  box_->addSubview(sendButton_);
  box_->addSubview(lines_[1]);

  contactLabel_ = makeLabel({10, 45, 290, 45}, {.fontSize = kFontSize, .text = kPostNewMsgRecipientLabel});
  box_->addSubview(contactLabel_);
  contactField_ = platform::TextField::create({60, 45, 230, 45});
  contactField_->setBorderStyle(platform::TextBorderStyle::None);
  contactField_->setPlaceholder(kPostNewMsgRecipientPlaceholder);
  contactField_->setAutocorrectionType(platform::TextAutocorrectionType::No);
  contactField_->setAutocapitalizationType(platform::TextAutocapitalizationType::None);
  contactField_->setReturnKeyType(platform::ReturnKeyType::Default);
  contactField_->setFont(platform::Font::systemFont(kFontSize));
  contactField_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
  contactField_->addTarget(self, &PostNewMsgView::doTextFieldValueChanged, platform::ControlEvent::EditingChanged);
  box_->addSubview(contactField_);

  contentView_ = platform::TextView::create({10, 100, 270, 170});
  contentView_->setFont(platform::Font::systemFont(kFontSize));
  contentView_->setBackgroundColor(Color::clear());
  contentView_->setReturnKeyType(platform::ReturnKeyType::Next);
  contentView_->setScrollsToTop(false);
  contentView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(self));
  box_->addSubview(contentView_);

  // Shows the full allowance, since textViewDidChange has not run yet.
  countLabel_ = makeLabel({250, 260, 40, 20}, {.fontSize = kFontSize, .text = std::to_string(kPostNewMsgMaxLength)});
  box_->addSubview(countLabel_);

  for (unsigned direction : {platform::SwipeDirection::Up, platform::SwipeDirection::Down}) {
    auto swipe = std::make_shared<platform::SwipeGestureRecognizer>();
    swipe->setDirection(direction);
    swipe->addTarget(self, &PostNewMsgView::handleSwipe);
    addGestureRecognizer(swipe);
  }
  platform::NotificationCenter::defaultCenter().addObserver(
      static_cast<const void*>(this), kThemeChangeNotify,
      platform::weakCallback(this, [](PostNewMsgView& view, const platform::Notification&) { view.usingTheme(); }));
  // The paint comes last because usingTheme() uses the box, labels, fields and buttons without
  // null checks; it also gives them their first theme colours.
  usingTheme();
}

void PostNewMsgView::usingTheme() {
  box_->setBackgroundColor(boxColor());
  for (const auto& divider : lines_) divider->setBackgroundColor(lineColor());
  titleLabel_->setTextColor(titleColor());
  for (const auto& button : {cancelButton_, sendButton_}) button->setTitleColor(blue(), platform::ControlState::Normal);
  contactLabel_->setTextColor(textColor());
  contactField_->setTextColor(blue());
  contentView_->setTextColor(textColor());
  // Three cases: an untouched counter takes the start colour and one within the limit the running
  // colour. Over the limit neither branch runs, so the red set by textViewDidChange outlives a
  // theme change.
  if (!counting_) countLabel_->setTextColor(counterStartColor());
  else if (!over_) countLabel_->setTextColor(counterColor());
}

void PostNewMsgView::textViewDidChange(platform::TextView& textView) {
  // Lengths are in UTF-16 units, so a character outside the basic plane, as many emoji are, uses
  // two of the allowance. With the limit of 300, 290 units show "10", 300 show "0" and 301 show
  // "-1" in red.
  const auto n = static_cast<long>(platform::utf16Length(textView.text()));
  counting_ = true;
  over_ = n > kPostNewMsgMaxLength;
  if (n <= kPostNewMsgMaxLength) {
    countLabel_->setText(std::to_string(kPostNewMsgMaxLength - n));
    countLabel_->setTextColor(counterColor());
  } else {
    countLabel_->setText("-" + std::to_string(n - kPostNewMsgMaxLength));
    countLabel_->setTextColor(kOverColor);
  }
}

bool PostNewMsgView::textViewShouldBeginEditing(platform::TextView& textView) {
  // The text view itself goes along as the notification's object. Editing is then allowed whatever
  // the observers do.
  platform::NotificationCenter::defaultCenter().post(kTextViewShouldBeginEditingNotification,
                                                     std::static_pointer_cast<platform::View>(textView.shared_from_this()));
  return true;
}

bool PostNewMsgView::shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range,
                                                   const std::string& replacement) {
  (void)range;
  // The test looks at the text as it stands before the edit: at 14 units an insertion still
  // passes, from 15 on only an empty replacement does, which is a deletion.
  if (platform::utf16Length(field.text()) < static_cast<std::size_t>(kPostNewMsgRecipientLimit)) return true;
  return replacement.empty();
}

}  // namespace vorn
