/*
 * Lays out a thread row in code and fills it from one item of a list. The factory builds the
 * labels once and colours them for the current theme; after that, setModel stores the item and
 * runs the show steps, which read it from model_ and resize the title and the author line to fit
 * their text. The badge step comes before the title step, because the title's width depends on the
 * badge. The list type must be set before setModel, since it picks which date the row shows.
 */
#include "forum/boards/ForumHotPostCell.h"

#include <algorithm>
#include <limits>

#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/Theme.h"
#include "core/ThemedSelectedBackground.h"
#include "forum/boards/HotPostCell.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kBoardRowTitleX = 15;
// From x 15 this reaches 280, two points into the badge that starts at 278, so the full width
// serves only a title with no badge beside it.
constexpr double kBoardRowTitleWidth = 265;
// Two lines of 18 points. With the title at y 8 it ends by 44, clear of the author line at 58.
constexpr double kTitleMaxHeight = 36;
constexpr double kAuthorMaxWidth = 100;
constexpr double kBoardRowLineY = 58;
constexpr double kBoardRowLineHeight = 14;
constexpr double kTimeWidth = 100;

}  // namespace

ForumHotPostCell::ForumHotPostCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier) {}

// The constructor makes no labels, and the theme and show steps use them without a null check, so
// a cell has to come from here.
std::shared_ptr<ForumHotPostCell> ForumHotPostCell::initWithStyle(platform::TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ForumHotPostCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void ForumHotPostCell::build() {
  auto content = contentView();
  hotPostTitleLbl_ = makeLabel({kBoardRowTitleX, 10, kBoardRowTitleWidth, kTitleMaxHeight}, {.fontSize = 15});
  hotPostTitleLbl_->setNumberOfLines(2);
  hotPostTitleLbl_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  content->addSubview(hotPostTitleLbl_);
  forumNameLbl_ = makeLabel({15, kBoardRowLineY, kAuthorMaxWidth, kBoardRowLineHeight}, {.fontSize = 12});
  content->addSubview(forumNameLbl_);
  timeLbl_ = makeLabel({130, kBoardRowLineY, kTimeWidth, kBoardRowLineHeight}, {.fontSize = 12});
  content->addSubview(timeLbl_);
  replyLbl_ = makeLabel({240, kBoardRowLineY, 65, kBoardRowLineHeight},
                        {.fontSize = 12, .alignment = platform::TextAlignment::Right});
  content->addSubview(replyLbl_);
  lab_Elite_ = makeLabel({278, 10, 27, 15}, {.fontSize = 11, .alignment = platform::TextAlignment::Center});
  lab_Elite_->setTextColor(Color::white());
  lab_Elite_->layer().cornerRadius = 2;
  content->addSubview(lab_Elite_);
  img_pic_ = platform::ImageView::create({0, 60, 12, 10});
  content->addSubview(img_pic_);
  // Ends at 80, the bottom edge of a row 80 points high.
  line_ = platform::View::create({0, 79.5, 320, 0.5});
  content->addSubview(line_);
  // Comes last, as it colours the labels, line and picture mark made above.
  usingTheme();
}

// Gives the title its unread colour whatever the item, so after a theme change on a filled cell
// the read colour returns only with the next setModel.
void ForumHotPostCell::usingTheme() {
  const bool day = isDayTheme();
  setBackgroundColor(day ? Color::rgb255(250, 250, 250, 0.1) : Color::rgb255(36, 37, 41, 0.3));
  contentView()->setBackgroundColor(day ? Color::rgb255(250, 250, 250, 0.1) : Color::rgb255(55, 57, 62, 0.3));
  setSelectedBackgroundView(
      ThemedSelectedBackground::create(bounds(), Color::rgb255(214, 214, 214), Color::rgb255(27, 33, 43)));
  hotPostTitleLbl_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  const Color small = day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130);
  forumNameLbl_->setTextColor(small);
  timeLbl_->setTextColor(small);
  replyLbl_->setTextColor(small);
  line_->setBackgroundColor(day ? Color::rgb255(221, 221, 221) : Color::rgb255(55, 57, 62));
  img_pic_->setImage(platform::Image::imageNamed(day ? kPictureMark : kPictureMarkNight));
}

void ForumHotPostCell::setModel(const platform::Value& item) {
  model_ = item;
  showBadge();
  showTitle();
  showAuthorLine();
  showReplies();
  showReadColour();
}

void ForumHotPostCell::showBadge() {
  if (platform::hasKey(model_, kItemPostType)) showThreadBadge(*lab_Elite_, model_);
}

// The title ends a few points before a badge that shows beside its first line
// (cut at the tail there), and takes the row's width when there is none; its
// height is measured at that width, at most two lines.
void ForumHotPostCell::showTitle() {
  const bool hasTitle = platform::hasKey(model_, kItemTitle);
  // An item with a post type but no title still goes on: the text already shown is measured again,
  // as the badge may have changed the room for it.
  if (!hasTitle && !platform::hasKey(model_, kItemPostType)) return;
  const std::string title = hasTitle ? platform::plainTextOf(model_, kItemTitle) : hotPostTitleLbl_->text();
  const double width = titleWidthBesideBadge(*lab_Elite_, kBoardRowTitleX, kBoardRowTitleWidth);
  const double height =
      std::min(kTitleMaxHeight, platform::TextMetrics::sizeOfText(title, hotPostTitleLbl_->font(),
                                                                  {width, std::numeric_limits<double>::max()},
                                                                  platform::LineBreakMode::WordWrap)
                                    .height);
  hotPostTitleLbl_->setFrame({kBoardRowTitleX, 8, width, height});
  hotPostTitleLbl_->setText(title);
}

// The author, then the time 15 points after it, then the picture mark 5 points
// after the time.
void ForumHotPostCell::showAuthorLine() {
  if (!platform::hasKey(model_, kItemAuthor)) return;
  const std::string author = platform::plainTextOf(model_, kItemAuthor);
  double width =
      platform::TextMetrics::sizeOfText(author, forumNameLbl_->font(), {kAuthorMaxWidth, kBoardRowLineHeight},
                                        platform::LineBreakMode::WordWrap)
          .width;
  // An empty author measures 0 and gets the full 100 points, which puts the time at 130, where
  // build placed it.
  if (width == 0) width = kAuthorMaxWidth;
  forumNameLbl_->setFrame({15, kBoardRowLineY, width, kBoardRowLineHeight});
  forumNameLbl_->setText(author);

  // The newest and pinned lists show when a thread was created, the others the relay date. Without
  // that date the time and the picture mark stay as they were.
  const char* timeKey = listType_ == kListTypeNewest || listType_ == kListTypePinned ? kItemCreateDate : kItemRelayDate;
  if (!platform::hasKey(model_, timeKey)) return;
  timeLbl_->setFrame({forumNameLbl_->frame().x() + width + 15, kBoardRowLineY, kTimeWidth, kBoardRowLineHeight});
  timeLbl_->setText(platform::formatDate(static_cast<double>(platform::intValueOf(model_, timeKey)), kPostTimePattern));
  img_pic_->setHidden(platform::intValueOf(model_, kItemHasImage) != 1 || !platform::hasKey(model_, kItemHasImage));
  // Follows the time label's fixed width, not its text: an author 40 points wide puts the time at
  // 15 + 40 + 15 = 70 and the mark at 70 + 100 + 5 = 175.
  img_pic_->setFrame({timeLbl_->frame().x() + timeLbl_->frame().width() + 5, 60, 12, 10});
}

void ForumHotPostCell::showReplies() {
  if (!platform::hasKey(model_, kItemReplyNum)) return;
  replyLbl_->setText(platform::replaceAll(kReplyCountFormat, "%@", platform::textOf(model_, kItemReplyNum)));
}

void ForumHotPostCell::showReadColour() {
  auto app = AppDelegate::sharedAppDelegate();
  // With no app delegate the thread counts as unread. Both branches below set a colour, so a
  // reused cell does not keep the last item's.
  const bool read = app && app->searchNewsIDHistory(kPostIDHistoryFile, platform::textOf(model_, kItemPostId));
  const bool day = isDayTheme();
  if (read) {
    hotPostTitleLbl_->setTextColor(day ? Color::rgb255(169, 169, 169) : Color::rgb255(110, 119, 130));
  } else {
    hotPostTitleLbl_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  }
}

}  // namespace vorn
