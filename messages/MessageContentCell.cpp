/*
 * Draws one message of a conversation as a bubble, received ones on the left and sent ones on the
 * right. bindModel keeps the shared model, sets the texts, starts the head picture and derives the
 * side from the message type. The layout pass it requests measures the text, places the views,
 * dresses the bubble and shows the sending state. A long press offers copying, done here, and
 * deleting, which goes to the weakly held delegate just as a tap on the resend button does.
 */
#include "messages/MessageContentCell.h"

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "messages/MessageContentCellModel.h"
#include "net/BackgroundPicture.h"
#include "platform/foundation/Date.h"
#include "platform/services/Pasteboard.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr char kBubbleDatePattern[] = "yyyy-MM-dd HH:mm";
constexpr double kBubbleTextFontSize = 14;
// Above the text: 15 + the 14-point date line + 15 + the bubble's 12; below: 12.
constexpr double kBubbleRowExtra = 68;
// The date line starts at 15 and is 14 high, and another 15 follows: 44. Together with the two
// bubble margins of 12 this makes the 68 of kBubbleRowExtra, so these values have to change
// together.
constexpr double kBubbleTop = 44;
constexpr double kBubbleMargin = 12;
constexpr double kBubbleHeadSide = 40;
// The caps keep the edges of the artwork unstretched. The wider one, 18, is on the side facing the
// head picture, so the two sets mirror each other.
const platform::EdgeInsets kReceivedCaps{12, 18, 12, 13};
const platform::EdgeInsets kSentCaps{12, 13, 12, 18};
constexpr double kNightBubbleRadius = 10;

// Font, width limit and wrapping must match those of contentLabel_, or the label would cut its
// text or leave a gap. The height of 10000 serves as "no limit".
platform::Size textSize(const std::string& text) {
  return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(kBubbleTextFontSize),
                                           {kBubbleTextWidth, 10000}, platform::LineBreakMode::CharWrap);
}

}  // namespace

MessageContentCell::MessageContentCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier) {}

std::shared_ptr<MessageContentCell> MessageContentCell::initWithStyle(platform::TableViewCellStyle style,
                                                                      const std::string& reuseIdentifier) {
  // build() calls shared_from_this, which throws unless a shared_ptr already owns the row, so rows
  // have to be made through this factory.
  auto cell = std::make_shared<MessageContentCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void MessageContentCell::build() {
  auto self = std::static_pointer_cast<MessageContentCell>(shared_from_this());
  auto press = std::make_shared<platform::LongPressGestureRecognizer>();
  press->setMinimumPressDuration(kBubblePressSeconds);
  press->addTarget(self, &MessageContentCell::longPressToDo);
  // The recognizer sits on the whole row, so a press beside the bubble opens the menu too.
  addGestureRecognizer(press);
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);

  headImageView_ = platform::ImageView::create({});
  headImageView_->layer().cornerRadius = 3;
  headImageView_->setClipsToBounds(true);
  headImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  contentView()->addSubview(headImageView_);
  dateLabel_ = makeLabel({0, 15, screenWidth(), 14}, {.fontSize = 12, .alignment = platform::TextAlignment::Center});
  contentView()->addSubview(dateLabel_);
  backgroundImageView_ = platform::ImageView::create({});
  contentView()->addSubview(backgroundImageView_);
  contentLabel_ = makeLabel({}, {.fontSize = kBubbleTextFontSize});
  // Zero lifts the limit on the number of lines.
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setLineBreakMode(platform::LineBreakMode::CharWrap);
  // As a child of the bubble the label is placed relative to it, so its frame does not depend on
  // the side the bubble is on.
  backgroundImageView_->addSubview(contentLabel_);
  resendButton_ = makeCustomButton({0, 0, 56, 56}, {.title = kSendFailureTitle, .picture = kSendFailurePicture,
                                                    .titleFontSize = 12},
                                   self, &MessageContentCell::resendButtonClicked);
  // The insets leave 56 - 20 - 20 = 16 by 56 - 10 - 30 = 16 points for the picture in the upper
  // half, and the title is pushed down below it.
  resendButton_->setImageEdgeInsets({10, 20, 30, 20});
  resendButton_->setTitleEdgeInsets({20, -19, 0, 0});
  resendButton_->setHidden(true);
  contentView()->addSubview(resendButton_);
  usingTheme();
}

void MessageContentCell::usingTheme() {
  const bool day = isDayTheme();
  const Color background = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  setBackgroundColor(background);
  contentView()->setBackgroundColor(background);
  dateLabel_->setTextColor(Color::rgb255(148, 148, 148));
  // This colour holds until the next layout, where dressBubble sets the text colour again to suit
  // the bubble's side.
  contentLabel_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(104, 113, 124));
  resendButton_->setTitleColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130),
                               platform::ControlState::Normal);
}

// By night the other member's bubble is a dark panel with light words: its
// white artwork would glare out of the dark conversation. The user's own
// bubble and every bubble by day keep their artwork and the theme's text.
void MessageContentCell::dressBubble(bool received) {
  const bool darkPanel = received && !isDayTheme();
  // Cleared first so that a reused row does not keep its former artwork under the dark panel, or
  // when the named picture can't be found.
  backgroundImageView_->setImage(nullptr);
  if (!darkPanel) {
    if (auto picture = platform::Image::imageNamed(received ? kReceivedBubblePicture : kSentBubblePicture))
      backgroundImageView_->setImage(picture->resizableImage(received ? kReceivedCaps : kSentCaps));
  }
  backgroundImageView_->setBackgroundColor(darkPanel ? Color::rgb255(56, 58, 64) : Color::clear());
  // The radius is put back to 0 for artwork, since the same row may have been a dark panel before.
  backgroundImageView_->layer().cornerRadius = darkPanel ? kNightBubbleRadius : 0;
  contentLabel_->setTextColor(darkPanel       ? Color::rgb255(209, 216, 220)
                              : isDayTheme() ? Color::rgb255(69, 69, 69)
                                             : Color::rgb255(104, 113, 124));
}

// Made at the first sending message a row shows, in the style of the theme at that moment, and
// then reused. Until then activityView_ is null, so the code that stops it has to test for that.
std::shared_ptr<platform::ActivityIndicatorView> MessageContentCell::spinner() {
  if (!activityView_) {
    activityView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
        byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
    activityView_->setHidesWhenStopped(true);
    contentView()->addSubview(activityView_);
  }
  return activityView_;
}

void MessageContentCell::bindModel(const std::shared_ptr<MessageContentCellModel>& model) {
  // The model is shared, not copied: isSending and isSendFaild are read during layout, so a change
  // to them appears with the next layout pass. With a null model the views keep their old content
  // and layoutSubviews skips its own placing.
  model_ = model;
  if (!model_) return;
  dateLabel_->setText(platform::formatDate(platform::doubleValueOf(platform::Value(model_->date)), kBubbleDatePattern));
  contentLabel_->setText(model_->msgContent);
  loadHead(model_->headIcon);
  // Any type other than the received one is treated as the user's own message.
  cellStyle_ = model_->type == kReceivedMessageType ? 0 : 1;
  setNeedsLayout();
}

// A reused row shows the placeholder until its own sender's picture comes.
void MessageContentCell::loadHead(const std::string& address) {
  headImageView_->setImage(platform::Image::imageNamed(kBubbleHeadPlaceholder));
  // The new number makes pictures of earlier bindings stale, even if the address below turns out
  // to be unusable and nothing is loaded.
  const unsigned load = ++headLoad_;
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return;
  std::weak_ptr<MessageContentCell> weak = platform::weakSelf(this);
  auto show = [weak, load](std::shared_ptr<platform::Image> picture) {
    auto cell = weak.lock();
    // Compared after download and decoding, since the row may have been given another message
    // during either.
    if (cell && picture && cell->headLoad_ == load) cell->headImageView_->setImage(std::move(picture));
  };
  platform::ImageDownloadCache::sharedManager().downloadWithURL(
      address, nullptr,
      [show](std::shared_ptr<const platform::Bytes> picture, const std::string& error, platform::ImageCacheType, bool) {
        if (!picture || !error.empty()) return;
        loadPictureInBackground(
            [picture] { return platform::Image::imageWithData(std::string(picture->begin(), picture->end())); }, show);
      });
}

// Uses the same measurement as layoutSubviews, so the bubble ends exactly at the row's bottom:
// text 34 points high gives a row of 102, and the bubble covers 44 to 44 + 34 + 24 = 102.
double MessageContentCell::heightForModel(const MessageContentCellModel& model) {
  return textSize(model.msgContent).height + kBubbleRowExtra;
}

void MessageContentCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  if (!model_) return;
  const platform::Size text = textSize(model_->msgContent);
  const double width = text.width + 2 * kBubbleMargin;
  const double height = text.height + 2 * kBubbleMargin;
  contentLabel_->setFrame({kBubbleMargin, kBubbleMargin, text.width, text.height});
  const double screen = screenWidth();
  if (cellStyle_ == 0) {
    // A reused row may still have its spinner turning from a message that was being sent.
    if (activityView_) activityView_->stopAnimating();
    headImageView_->setFrame({10, kBubbleTop, kBubbleHeadSide, kBubbleHeadSide});
    backgroundImageView_->setFrame({60, kBubbleTop, width, height});
    dressBubble(true);
    resendButton_->setHidden(true);
    return;
  }
  if (cellStyle_ != 1) return;
  headImageView_->setFrame({screen - 50, kBubbleTop, kBubbleHeadSide, kBubbleHeadSide});
  // The bubble's right edge stays 60 points from the screen's edge and it grows to the left: on a
  // 320-point screen a text 100 wide makes a bubble of 124 starting at x 136.
  const double bubbleX = screen - 60 - width;
  backgroundImageView_->setFrame({bubbleX, kBubbleTop, width, height});
  dressBubble(false);
  // 28 is half the resend button's width, so the button's right edge just touches the bubble. The
  // height is the bubble's vertical middle, and the spinner uses the same point.
  const platform::Point beside{bubbleX - 28, kBubbleTop + kBubbleMargin + text.height / 2};
  resendButton_->setHidden(!model_->isSendFaild);
  resendButton_->setCenter(beside);
  if (model_->isSending) {
    auto turning = spinner();
    turning->setCenter(beside);
    turning->startAnimating();
  } else if (activityView_) {
    activityView_->stopAnimating();
  }
}

bool MessageContentCell::canBecomeFirstResponder() const {
  auto d = delegate_.lock();
  // The delegate decides, and without one the answer is no. The cast is needed because this method
  // is const while the delegate takes a changeable row.
  return d && d->canBecomeFirstResponderFormessageContentCell(const_cast<MessageContentCell&>(*this));
}

void MessageContentCell::longPressToDo(platform::GestureRecognizer&) {
  // Comes before the menu is shown, because the platform's edit menu works with the first
  // responder.
  becomeFirstResponder();
  std::weak_ptr<MessageContentCell> weak = platform::weakSelf(this);
  auto& menu = platform::MenuController::sharedMenuController();
  // The menu controller is shared and can keep these items longer than the row lives, hence the
  // weak references.
  menu.setMenuItems({{kCopyMenuTitle,
                      [weak] {
                        if (auto cell = weak.lock()) cell->mycopy();
                      }},
                     {kDeleteMenuTitle, [weak] {
                        if (auto cell = weak.lock()) cell->mydelete();
                      }}});
  menu.setTargetRect(backgroundImageView_->frame(), shared_from_this());
  menu.setMenuVisible(true, true);
}

// Copies the message text as displayed, without the date.
void MessageContentCell::mycopy() { platform::services::Pasteboard::general().setString(contentLabel_->text()); }

void MessageContentCell::mydelete() {
  // The row removes nothing itself; it passes itself on so that the delegate can tell which
  // message is meant. Without a delegate the choice has no effect.
  if (auto d = delegate_.lock()) d->deleteButtonClicked(*this);
}

void MessageContentCell::resendButtonClicked(platform::Control&) {
  if (auto d = delegate_.lock()) d->resendButtonClicked(*this, *resendButton_);
}

}  // namespace vorn
