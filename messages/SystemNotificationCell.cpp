/*
 * Draws one notice as a time label above a bordered card that holds the text and one or two
 * buttons. A cell is made through initWithStyle, which builds the subviews and subscribes to theme
 * changes; bindModel then fills in the texts and asks for a new layout, and layoutSubviews sizes
 * the card from the text's measured height. The static height method measures with a label made
 * the same way, so the table can learn a row's height without a cell. Layout and measuring share
 * one set of constants and must be changed together.
 */
#include "messages/SystemNotificationCell.h"

#include "core/Theme.h"
#include "messages/SystemNotificationModel.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TagRichTextLabel.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// Centred in a 320-point row (100 + 120 / 2 = 160) and ending at 30, which leaves 10 points above
// the card.
const platform::Rect kTimeFrame{100, 14, 120, 16};
// With the card's width of 291 this leaves 14.5 points on both sides of a 320-point row.
constexpr double kCardX = 14.5;
constexpr double kCardY = 40;
constexpr double kCardWidth = 291;
constexpr double kTextInset = 10;
// The card's width less the inset on both sides: 291 - 2 * 10.
constexpr double kNoticeTextWidth = 271;
constexpr double kNoticeButtonHeight = 39.5;
// Half the card's width, so two buttons side by side fill the foot exactly.
constexpr double kHalfButtonWidth = 145.5;
// Room around the text: the card's top, the text's margins and the button row.
constexpr double kNoticeRowExtra = kCardY + 2 * kTextInset + kNoticeButtonHeight;
// Gives a new label its real width and ample height before the height of its text is known.
const platform::Rect kMeasureFrame{kTextInset, kTextInset, kNoticeTextWidth, 1000};

// Used for the visible text and for measuring. Font and width must be the same in both, or the
// rows would come out too tall or too short for their cards.
std::shared_ptr<platform::TagRichTextLabel> makeNoticeText() {
  auto label = platform::TagRichTextLabel::create(kMeasureFrame);
  label->setBackgroundColor(Color::clear());
  label->setFont(platform::Font::systemFont(14));
  return label;
}

}  // namespace

SystemNotificationCell::SystemNotificationCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier) {}

SystemNotificationCell::~SystemNotificationCell() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

std::shared_ptr<SystemNotificationCell> SystemNotificationCell::initWithStyle(platform::TableViewCellStyle style,
                                                                              const std::string& reuseIdentifier) {
  // The cell must be owned by a shared pointer before build runs, because build takes a pointer to
  // itself for the button targets. That is why the constructor leaves the subviews unmade.
  auto cell = std::make_shared<SystemNotificationCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void SystemNotificationCell::build() {
  auto self = platform::weakSelf(this).lock();
  timeLabel_ = makeLabel({}, {.fontSize = 12, .alignment = platform::TextAlignment::Center});
  timeLabel_->layer().cornerRadius = 3;
  timeLabel_->layer().masksToBounds = true;
  contentView()->addSubview(timeLabel_);

  containerView_ = platform::View::create();
  containerView_->layer().borderWidth = 0.5;
  containerView_->layer().cornerRadius = 3;
  // Keeps the square-cornered buttons at the foot inside the card's rounded corners.
  containerView_->setClipsToBounds(true);
  contentView()->addSubview(containerView_);

  contentLabel_ = makeNoticeText();
  containerView_->addSubview(contentLabel_);

  checkButton_ = makeCustomButton({}, {.title = kNoticeCheckTitle, .titleFontSize = 14}, self,
                                  &SystemNotificationCell::checkButtonClicked);
  replyButton_ = makeCustomButton({}, {.title = kNoticeReplyTitle, .titleFontSize = 14}, self,
                                  &SystemNotificationCell::replyButtonClicked);
  for (const auto& button : {checkButton_, replyButton_}) {
    button->layer().borderWidth = 0.5;
    containerView_->addSubview(button);
  }

  // Must follow the creation of the views, since it uses them without null tests. The direct call
  // gives the first colours; the subscription below handles later changes.
  usingTheme();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify,
      platform::weakCallback(this, [](SystemNotificationCell& cell, const platform::Notification&) { cell.usingTheme(); }));
}

void SystemNotificationCell::bindModel(const std::shared_ptr<SystemNotificationModel>& model) {
  model_ = model;
  timeLabel_->setText(dateStringFromTimeIntervalString(model ? model->noticeTime() : std::string()));
  contentLabel_->setText(model ? model->content() : std::string());
  // A new text can change the card's height, and a new model can change the number of buttons, so
  // a reused cell has to be laid out again.
  setNeedsLayout();
}

void SystemNotificationCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  // The width is set before the text is measured, because the wrapping and so the best height
  // depend on it. The old height is kept for the moment and replaced below.
  contentLabel_->setFrame({kTextInset, kTextInset, kNoticeTextWidth, contentLabel_->frame().height()});
  const double h = contentLabel_->optimumHeight();
  // With a text 60 points high the buttons start at 80, the card is 119.5 high and ends at 40 +
  // 119.5 = 159.5, the same figure heigthForModel gives.
  const double buttonsY = h + 2 * kTextInset;
  timeLabel_->setFrame(kTimeFrame);
  containerView_->setFrame({kCardX, kCardY, kCardWidth, buttonsY + kNoticeButtonHeight});
  contentLabel_->setFrame({kTextInset, kTextInset, kNoticeTextWidth, h});
  const bool reply = model_ && model_->isReply();
  // Set both ways on each layout, as a reused cell may have shown the other kind of notice before.
  replyButton_->setHidden(!reply);
  if (reply) {
    checkButton_->setFrame({0, buttonsY, kHalfButtonWidth, kNoticeButtonHeight});
    replyButton_->setFrame({kHalfButtonWidth, buttonsY, kHalfButtonWidth, kNoticeButtonHeight});
  } else {
    checkButton_->setFrame({0, buttonsY, kCardWidth, kNoticeButtonHeight});
  }
}

double SystemNotificationCell::heigthForModel(const SystemNotificationModel& model) {
  // A throwaway label is built for each call, so measuring touches no visible cell.
  auto label = makeNoticeText();
  label->setText(model.content());
  return label->optimumHeight() + kNoticeRowExtra;
}

std::string SystemNotificationCell::dateStringFromTimeIntervalString(const std::string& seconds) {
  return platform::formatDate(platform::doubleValueOf(platform::Value(seconds)), kNoticeTimePattern);
}

void SystemNotificationCell::usingTheme() {
  const bool day = isDayTheme();
  const Color ground = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  setBackgroundColor(ground);
  contentView()->setBackgroundColor(ground);
  timeLabel_->setTextColor(day ? Color::rgb255(169, 169, 169) : Color::rgb255(104, 113, 124));
  timeLabel_->setBackgroundColor(day ? Color::rgb255(228, 228, 228) : Color::rgb255(49, 50, 55));
  contentLabel_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(104, 113, 124));
  const Color border = day ? Color::rgb255(228, 228, 228) : Color::rgb255(55, 57, 62);
  containerView_->setBackgroundColor(day ? Color::white() : Color::rgb255(49, 50, 55));
  containerView_->layer().borderColor = border;
  const Color normal = day ? Color::white() : Color::rgb255(49, 50, 55);
  const Color pressed = day ? Color::rgb255(228, 228, 228) : Color::rgb255(36, 37, 41);
  // The fill is given as one-colour images because a button takes a background image per state,
  // which lets the pressed colour appear without extra code.
  for (const auto& button : {checkButton_, replyButton_}) {
    button->layer().borderColor = border;
    button->setTitleColor(Color::rgb255(53, 160, 217), platform::ControlState::Normal);
    button->setBackgroundImage(platform::Image::imageWithColor(normal), platform::ControlState::Normal);
    button->setBackgroundImage(platform::Image::imageWithColor(pressed), platform::ControlState::Highlighted);
  }
}

void SystemNotificationCell::checkButtonClicked(platform::Control& sender) {
  // Holds the cell until the delegate returns, in case the delegate's work releases the last other
  // reference to it.
  auto keep = shared_from_this();
  // The cast is unchecked, so the sender must be a Button, as it is when the tap comes from the
  // button made in build.
  if (auto d = delegate_.lock()) d->checkButtonClicked(*this, static_cast<platform::Button&>(sender));
}

void SystemNotificationCell::replyButtonClicked(platform::Control& sender) {
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->replyButtonClicked(*this, static_cast<platform::Button&>(sender));
}

}  // namespace vorn
