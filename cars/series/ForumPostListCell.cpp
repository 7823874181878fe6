/*
 * Lays out a fixed 320 x 80 thread row and refills it from a dictionary each time the cell is
 * used. initWithStyle creates the views, connects the button and the theme notification, and
 * paints the theme last, because painting needs the views. setInfo splits the title over two
 * labels, places the date after the author and the picture mark after the date, then picks the
 * title's colour from the read history. A tap goes to the delegate at once, and the read colour
 * follows after a delay.
 */
#include "cars/series/ForumPostListCell.h"

#include "cars/series/CarSeriesNewsCell.h"
#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
// Narrower than the 255-point label, so a first line that fits this width has room to spare.
constexpr double kFirstLineWidth = 240;
// Turns a measured height into a line count by whole division: a height of 18 gives 1, and
// anything from 26 up gives 2 or more.
constexpr double kLineStep = 13;
constexpr double kAuthorLimit = 100;

// Wraps the text at the given width; the 5000-point height leaves room for many lines, so the
// resulting height shows how many were needed. The font is the 15-point one of the title labels.
platform::Size measured(const std::string& text, double width) {
  return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(15), {width, 5000},
                                           platform::LineBreakMode::WordWrap);
}

}  // namespace

ForumPostListCell::ForumPostListCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Subtitle, reuseIdentifier) {}

// The observer is registered under the cell's raw pointer, so it must be removed before that
// address becomes invalid.
ForumPostListCell::~ForumPostListCell() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// The style argument is ignored; the constructor always passes Subtitle. The wiring is done here
// because addTarget takes the cell's shared pointer, which does not exist yet inside the
// constructor.
std::shared_ptr<ForumPostListCell> ForumPostListCell::initWithStyle(platform::TableViewCellStyle,
                                                                    const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ForumPostListCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, 80});
  cell->build();
  cell->rowBtn_->addTarget(cell, &ForumPostListCell::doClickCell, platform::ControlEvent::TouchUpInside);
  platform::NotificationCenter::defaultCenter().addObserver(
      cell.get(), kThemeChangeNotify,
      platform::weakCallback(cell.get(), [](ForumPostListCell& self, const platform::Notification&) {
        self.applyCurrentTheme();
      }));
  cell->applyCurrentTheme();
  return cell;
}

void ForumPostListCell::build() {
  setBackgroundColor(Color::clear());
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  // Added first, so the labels added afterwards lie above it.
  rowBtn_ = makeCustomButton({0, 0, 320, 80});
  setBtnHighlighted(*rowBtn_, {320, 80}, 100 / 255.f, 100 / 255.f, 100 / 255.f);
  contentView()->addSubview(rowBtn_);

  lab_Elite_ = makeLabel({278, 10, 27, 15}, {.fontSize = 11});
  lab_Elite_->setText(kEliteText);
  lab_Elite_->setTextAlignment(platform::TextAlignment::Center);
  lab_Elite_->setTextColor(Color::white());
  lab_Elite_->layer().cornerRadius = 2;
  contentView()->addSubview(lab_Elite_);

  upNameLbl_ = makeLabel({15, 9, 255, 17}, {.fontSize = 15});
  upNameLbl_->setNumberOfLines(1);
  upNameLbl_->setLineBreakMode(platform::LineBreakMode::CharWrap);
  contentView()->addSubview(upNameLbl_);
  downNameLbl_ = makeLabel({15, 29, 250, 17}, {.fontSize = 15});
  downNameLbl_->setNumberOfLines(1);
  downNameLbl_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  contentView()->addSubview(downNameLbl_);

  userNameLbl_ = makeLabel({15, 58, 140, 12}, {.fontSize = 12});
  contentView()->addSubview(userNameLbl_);
  // Has no frame yet: its place depends on the author's width, so setInfo sets it. The picture
  // mark below is likewise placed there.
  timeLbl_ = makeLabel({}, {.fontSize = 12});
  contentView()->addSubview(timeLbl_);
  replyLbl_ = makeLabel({240, 58, 65, 12}, {.fontSize = 12});
  replyLbl_->setTextAlignment(platform::TextAlignment::Right);
  replyLbl_->setNumberOfLines(0);
  contentView()->addSubview(replyLbl_);

  img_picFlag_ = platform::ImageView::create({});
  img_picFlag_->setHidden(true);
  contentView()->addSubview(img_picFlag_);
  lineImg_ = platform::View::create({0, 79, 320, 1});
  contentView()->addSubview(lineImg_);
}

// Measures ever longer prefixes until one needs a second line, then returns one unit less. If the
// 17-unit prefix is the first to wrap, the result is 16. A result of 0 means no measured prefix
// wrapped, and setInfo then puts the whole title on the first line. Each step lays the text out
// anew, so the cost grows with the length of the first line.
int ForumPostListCell::getFirseLineCon(const std::string& title) {
  const std::size_t length = platform::utf16Length(title);
  for (std::size_t i = 0; i < length; ++i) {
    const double height = measured(platform::utf16SubstringTo(title, i), kFirstLineWidth).height;
    if (static_cast<int>(height / kLineStep) > 1) return static_cast<int>(i) - 1;
  }
  return 0;
}

void ForumPostListCell::setInfo(const platform::Value& info) {
  info_ = info;
  if (platform::hasKey(info, kThreadTitleKey)) {
    const std::string title = platform::plainTextOf(info, kThreadTitleKey);
    const int n = getFirseLineCon(title);
    if (n < 1) {
      upNameLbl_->setText(title);
      downNameLbl_->setText("");
    } else {
      // Both calls cut at the same index, so no unit is lost or repeated: with n = 16 the first
      // label takes units 0 to 15 and the second starts at 16.
      upNameLbl_->setText(platform::utf16SubstringTo(title, static_cast<std::size_t>(n)));
      downNameLbl_->setText(platform::utf16SubstringFrom(title, static_cast<std::size_t>(n)));
    }
  }
  userNameLbl_->setText(platform::plainTextOf(info, kThreadAuthorKey));
  // Measured with the 15-point font of measured(), not the label's own 12-point one. A width of 60
  // puts the date at x = 75; a width of 120 exceeds the limit, so the author is held to 100 points
  // and the date stands at x = 115.
  const double w = measured(userNameLbl_->text(), 140).width;
  if (w > kAuthorLimit) {
    timeLbl_->setFrame({115, 58, 100, 12});
    userNameLbl_->setFrame({15, 58, kAuthorLimit, 12});
  } else {
    // The full width has to be restored here, since a reused cell may still have the shortened
    // frame of an earlier author.
    userNameLbl_->setFrame({15, 58, 140, 12});
    timeLbl_->setFrame({w + 15, 58, 100, 12});
  }
  if (platform::hasKey(info, kThreadCreateDataKey)) {
    const double seconds = static_cast<double>(platform::intValueOf(info, kThreadCreateDataKey));
    timeLbl_->setText(platform::formatDate(seconds, "yyyy-MM-dd HH:mm"));
  } else {
    timeLbl_->setText("");
  }
  replyLbl_->setText(platform::plainTextOf(info, kThreadReplyNumKey) + " 回复");
  // Must follow the placing of the date above. With the date at x = 75 and 100 wide, the mark
  // starts at 180. It takes the picture's own size, and 12 x 10 when no picture is loaded.
  platform::Rect mark{timeLbl_->frame().maxX() + 5, 59, 12, 10};
  if (auto picture = img_picFlag_->image()) mark.size = picture->size();
  img_picFlag_->setFrame(mark);
  const long long postType = platform::intValueOf(info, kThreadPostTypeKey);
  if (postType == 1) img_picFlag_->setHidden(false);
  if (postType == 0) img_picFlag_->setHidden(true);
  auto app = AppDelegate::sharedAppDelegate();
  // Decided on every call, because a reused cell still has the title colour of its previous
  // thread. Without an app delegate the thread counts as unread.
  if (app && app->searchNewsIDHistory(kThreadReadList, platform::Value(platform::textOf(info, kThreadPostIdKey)))) {
    changeTitleColor();
  } else {
    paintUnread();
  }
}

void ForumPostListCell::doClickCell() {
  const int index = static_cast<int>(platform::intValueOf(info_, kThreadIndexKey));
  // The delegate is held weakly; if it is gone, the tap is not reported but the title still
  // changes colour.
  if (auto delegate = delegate_.lock()) delegate->clickCell(*this, index);
  // The delayed block holds the cell weakly, so a cell released during the delay is not kept alive
  // and the block does nothing.
  std::weak_ptr<ForumPostListCell> weak = std::static_pointer_cast<ForumPostListCell>(shared_from_this());
  platform::dispatchAfter(kReadMarkDelay, [weak] {
    if (auto cell = weak.lock()) cell->changeTitleColor();
  });
}

// These two colours are repeated in whiteTheme and blackTheme, so a change to one has to be made
// in both places.
void ForumPostListCell::paintUnread() {
  const Color unread = isDayTheme() ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187);
  upNameLbl_->setTextColor(unread);
  downNameLbl_->setTextColor(unread);
}

void ForumPostListCell::changeTitleColor() {
  const Color read = isDayTheme() ? Color::rgb255(169, 169, 169) : Color::rgb255(110, 119, 130);
  upNameLbl_->setTextColor(read);
  downNameLbl_->setTextColor(read);
}

void ForumPostListCell::applyCurrentTheme() {
  if (isDayTheme()) {
    whiteTheme();
  } else {
    blackTheme();
  }
}

void ForumPostListCell::whiteTheme() {
  contentView()->setBackgroundColor(Color::rgb255(236, 236, 236));
  upNameLbl_->setTextColor(Color::rgb255(69, 69, 69));
  downNameLbl_->setTextColor(Color::rgb255(69, 69, 69));
  for (const auto& label : {userNameLbl_, timeLbl_, replyLbl_}) label->setTextColor(Color::rgb255(148, 148, 148));
  lineImg_->setBackgroundColor(Color::rgb255(223, 223, 223));
  lab_Elite_->setBackgroundColor(Color::rgb255(53, 160, 217));
  // The mark's picture differs by theme, so it is loaded here and not in build; setInfo later
  // reads its size for the frame.
  img_picFlag_->setImage(platform::Image::imageNamed("Models_Car_Picture.png"));
}

void ForumPostListCell::blackTheme() {
  contentView()->setBackgroundColor(Color::rgb255(36, 37, 41));
  upNameLbl_->setTextColor(Color::rgb255(165, 175, 187));
  downNameLbl_->setTextColor(Color::rgb255(165, 175, 187));
  for (const auto& label : {userNameLbl_, timeLbl_, replyLbl_}) label->setTextColor(Color::rgb255(110, 119, 130));
  lineImg_->setBackgroundColor(Color::rgb255(55, 57, 62));
  lab_Elite_->setBackgroundColor(Color::rgb255(61, 132, 170));
  img_picFlag_->setImage(platform::Image::imageNamed("Models_Car_Picture_black.png"));
}

}  // namespace vorn
