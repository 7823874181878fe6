/*
 * Draws an inbox row in one of two forms, fixed by the style given at construction. build()
 * creates the views of both forms, paints them and subscribes to theme changes. bindModel then
 * fills the views its form uses and requests a layout, in which layoutSubviews hides what belongs
 * to the other form. Head pictures of conversations arrive later, and a counter raised at each
 * load tells whether they still belong to the row.
 */
#include "messages/MessageCell.h"

#include "core/Theme.h"
#include "net/BackgroundPicture.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kBadgeFontSize = 13;
constexpr double kBadgeMinWidth = 23.5;
// Fixed rows and conversations pin the right edge of a wider badge, so a longer count grows to the
// left.
constexpr double kFixedBadgeRight = 277;
constexpr double kConversationBadgeRight = 73;
// Counts from which a badge reads "99+": a fixed row shows 100 itself.
constexpr long long kFixedManyFrom = 101;
constexpr long long kConversationManyFrom = 100;

// Adds 8 points of padding to the text and keeps a minimum: a text 14 points wide gives 22 and is
// raised to 23.5, one of 20 points gives 28.
double badgeWidth(const std::string& count) {
  return std::max(platform::TextMetrics::lineWidth(count, platform::Font::systemFont(kBadgeFontSize)) + 8,
                  kBadgeMinWidth);
}

std::shared_ptr<platform::Label> makeBadge() {
  auto badge = makeLabel({}, {.fontSize = kBadgeFontSize, .alignment = platform::TextAlignment::Center});
  // Half of the 20-point badge height, which makes the ends round and turns a 20-point-wide badge
  // into a circle.
  badge->layer().cornerRadius = 10;
  badge->setClipsToBounds(true);
  badge->setHidden(true);
  return badge;
}

}  // namespace

MessageCell::MessageCell(int cellStyle, const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier), cellStyle_(cellStyle) {}

MessageCell::~MessageCell() {
  // The key must be the same pointer that build() registered, or the centre would keep an entry
  // for a row that is gone.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

std::shared_ptr<MessageCell> MessageCell::initWithMessageCellStyle(int cellStyle, const std::string& reuseIdentifier) {
  // The row has to be owned by a shared_ptr before build() runs, because the theme callback made
  // there refers to it weakly.
  auto cell = std::make_shared<MessageCell>(cellStyle, reuseIdentifier);
  cell->build();
  return cell;
}

void MessageCell::build() {
  headImageView_ = platform::ImageView::create({15, 10, 50, 50});
  headImageView_->layer().cornerRadius = 3;
  headImageView_->setClipsToBounds(true);
  headImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  contentView()->addSubview(headImageView_);
  usernameLabel_ = makeLabel({76, 6, 125, 20}, {.fontSize = 14});
  contentView()->addSubview(usernameLabel_);
  messageLabel_ = makeLabel({76, 45, 220, 15}, {.fontSize = 12});
  messageLabel_->setNumberOfLines(1);
  contentView()->addSubview(messageLabel_);
  dateLabel_ = makeLabel({210, 10, 100, 15}, {.fontSize = 12});
  contentView()->addSubview(dateLabel_);
  // The two badges have similar names but separate uses: messageNumLabel_ serves the fixed rows
  // and messageNumLab_ the conversations. Each row creates both.
  messageNumLabel_ = makeBadge();
  contentView()->addSubview(messageNumLabel_);
  messageNumLab_ = makeBadge();
  messageNumLab_->setTextColor(Color::white());
  contentView()->addSubview(messageNumLab_);
  accessImageView_ = platform::ImageView::create({300, 27.5, 8, 15});
  accessImageView_->setImage(platform::Image::imageNamed(kMessageArrowPicture));
  accessImageView_->setBackgroundColor(Color::clear());
  contentView()->addSubview(accessImageView_);
  // On the row itself, so it stays put while the delete button shows.
  sepLine_ = platform::View::create({0, 69.5, 320, 0.5});
  addSubview(sepLine_);
  selectionView_ = platform::View::create({0, 0, 320, kMessageRowHeight});
  setSelectedBackgroundView(selectionView_);
  usingTheme();
  platform::NotificationCenter::defaultCenter().addObserver(
      static_cast<const void*>(this), kThemeChangeNotify,
      platform::weakCallback(this, [](MessageCell& self, const platform::Notification&) { self.usingTheme(); }));
}

// Touches colours and alpha alone, so a theme change needs no new binding. It expects all the
// views to exist, which is why build() calls it after creating them.
void MessageCell::usingTheme() {
  const bool day = isDayTheme();
  const Color background = day ? Color::white() : Color::rgb255(36, 37, 41);
  setBackgroundColor(background);
  contentView()->setBackgroundColor(background);
  headImageView_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(65, 65, 65));
  headImageView_->setAlpha(day ? 1.0 : 0.4);
  usernameLabel_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(104, 113, 124));
  dateLabel_->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(104, 113, 124));
  messageLabel_->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(97, 104, 115));
  sepLine_->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62));
  selectionView_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(42, 43, 48));
  const Color badge = day ? Color::rgb255(255, 0, 0) : Color::rgb255(185, 15, 15);
  for (const auto& label : {messageNumLabel_, messageNumLab_}) {
    label->setBackgroundColor(badge);
    label->setAlpha(day ? 1.0 : 0.85);
  }
  messageNumLabel_->setTextColor(Color::white());
}

void MessageCell::bindModel(const platform::Value& record) {
  model_ = record.is_object() ? record : platform::Value::object();
  if (cellStyle_ == kFixedRow) bindDefaultModel(model_);
  else bindCustomerModel(model_);
  // The binders decide whether their own badge shows; the layout pass requested here hides the
  // other one.
  setNeedsLayout();
}

void MessageCell::bindDefaultModel(const platform::Value& record) {
  usernameLabel_->setText(platform::plainTextOf(record, "uName"));
  const std::string count = platform::plainTextOf(record, "newmsgNum");
  // Two or more characters get a measured width: 30 points puts the badge at x 247. A single
  // character gets the 20-point circle. The width is measured on the real count, even where the
  // text becomes "99+".
  if (platform::TextMetrics::decode(count).size() > 1) {
    const double width = badgeWidth(count);
    messageNumLabel_->setFrame({kFixedBadgeRight - width, 25, width, 20});
  } else {
    messageNumLabel_->setFrame({260, 25, 20, 20});
  }
  messageNumLabel_->setHidden(count == "0" || count.empty());
  messageNumLabel_->setText(platform::intValueOf(platform::Value(count)) >= kFixedManyFrom ? kManyUnreadText : count);
  // In a fixed row "headIcon" names a bundled picture, whereas a conversation carries an address
  // that loadHead downloads.
  headImageView_->setImage(platform::Image::imageNamed(platform::plainTextOf(record, "headIcon")));
}

void MessageCell::bindCustomerModel(const platform::Value& record) {
  usernameLabel_->setText(platform::plainTextOf(record, "uName"));
  const std::string count = platform::plainTextOf(record, "newmsgNum");
  const long long number = platform::intValueOf(platform::Value(count));
  if (count == "0" || count.empty()) {
    messageNumLab_->setHidden(true);
  } else {
    messageNumLab_->setHidden(false);
    messageNumLab_->setText(number >= kConversationManyFrom ? kManyUnreadText : count);
    // A count of 5 gives a 20-point circle at x 53. A count of 25 gets at least 23.5 points and so
    // starts at x 49.5 or further left. The right edge at 73 lies 8 points beyond the head
    // picture, which ends at 65.
    const double width = number > 9 ? badgeWidth(count) : 20;
    messageNumLab_->setFrame({kConversationBadgeRight - width, 4, width, 20});
  }
  dateLabel_->setText(dateStringFromTimeIntervalString(platform::plainTextOf(record, "date")));
  messageLabel_->setText(platform::plainTextOf(record, "msgContent"));
  loadHead(platform::plainTextOf(record, "headIcon"));
}

// A reused row shows the placeholder until its own member's picture comes;
// a picture asked for an earlier binding is dropped.
void MessageCell::loadHead(const std::string& address) {
  headImageView_->setImage(platform::Image::imageNamed(kMessageCellHeadPlaceholder));
  // Raised before the address is checked, so that a record without a usable address also cancels
  // the picture still under way for the previous one.
  const unsigned load = ++headLoad_;
  // rfind with position 0 tests the beginning of the string alone. Any other address, an empty one
  // included, leaves the placeholder in place.
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return;
  std::weak_ptr<MessageCell> weak = platform::weakSelf(this);
  auto show = [weak, load](std::shared_ptr<platform::Image> picture) {
    auto cell = weak.lock();
    // The check comes at the very end because the row can be bound again during the download as
    // well as during the decoding.
    if (!cell || !picture || cell->headLoad_ != load) return;
    cell->headImageView_->setImage(std::move(picture));
  };
  platform::ImageDownloadCache::sharedManager().downloadWithURL(
      address, nullptr,
      [show](std::shared_ptr<const platform::Bytes> picture, const std::string& error, platform::ImageCacheType, bool) {
        if (!picture || !error.empty()) return;
        // The inner function captures the shared bytes, which keeps them alive until the picture
        // has been decoded from them.
        loadPictureInBackground(
            [picture] { return platform::Image::imageWithData(std::string(picture->begin(), picture->end())); }, show);
      });
}

std::string MessageCell::dateStringFromTimeIntervalString(const std::string& seconds) {
  return platform::formatDate(platform::doubleValueOf(platform::Value(seconds)), kMessageDatePattern);
}

void MessageCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  const bool conversation = cellStyle_ == kConversationRow;
  // Visibility is set in both directions here, but a form's own badge is left alone, since its
  // binder has already decided on it from the count.
  messageLabel_->setHidden(!conversation);
  dateLabel_->setHidden(!conversation);
  accessImageView_->setHidden(conversation);
  if (conversation) {
    usernameLabel_->setFrame({76, 6, 125, 20});
    messageNumLabel_->setHidden(true);
  } else {
    // The title takes the full 70 points of the row's height, which centres its single line
    // vertically.
    usernameLabel_->setFrame({76, 0, 200, 70});
    messageNumLab_->setHidden(true);
  }
}

}  // namespace vorn
