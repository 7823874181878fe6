/*
 * Lays out one hot thread row of 320 by 80 points and fills it from a thread item, next to free
 * helpers that turn an item's fields into a badge, a time, a reply count and a title colour.
 * initWithStyle makes the cell and its subviews once; setInfoDic then runs for each item the row
 * shows and keeps a copy, which the tap handler reads later for the thread's id and link.
 * Positions depend on one another: the title's width follows from the badge, the time's place from
 * the board's width, and the picture mark's from the time.
 */
#include "forum/boards/HotPostCell.h"

#include <algorithm>
#include <limits>

#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "forum/boards/ForumHotPostCell.h"
#include "forum/thread/PostContentViewController.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// From x 15 a title of this width ends at 280, so it only fits whole when no badge text starts at
// 278.
constexpr double kHotRowTitleWidth = 265;
// Both the limit for measuring a board name and the width used when the measure gives 0.
constexpr double kBoardMaxWidth = 100;
constexpr double kHotRowLineY = 58;
constexpr double kHotRowLineHeight = 14;
// Room kept between a title's end and its badge.
constexpr double kBadgeGap = 4;

}  // namespace

// Types 0 to 2 have a look of their own. Any other number gives an empty text on a clear
// background: the label stays in place unseen, and titleWidthBesideBadge takes the empty text as
// no badge.
void showThreadBadge(platform::Label& badge, const platform::Value& item) {
  struct Look {
    const char* text;
    Color day, night;
  };
  const long long type = platform::intValueOf(item, kItemPostType);
  Look look{"", Color::clear(), Color::clear()};
  if (type == 0) look = {"精华", Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170)};
  if (type == 1) look = {"活动", Color::rgb255(255, 136, 136), Color::rgb255(202, 117, 117)};
  if (type == 2) look = {"投票", Color::rgb255(255, 198, 0), Color::rgb255(194, 157, 28)};
  const bool day = isDayTheme();
  const bool marked = type >= 0 && type <= 2;
  badge.setText(look.text);
  badge.setBackgroundColor(day ? look.day : look.night);
  // The grey night text is for the three known types; without a mark the white has no text to
  // colour.
  badge.setTextColor(!day && marked ? Color::rgb255(209, 216, 220) : Color::white());
}

// With the row's badge at x 278 and a title at 15 this gives 278 - 4 - 15 = 259 instead of 265.
// The clamp turns a badge left of the title into width 0 rather than a negative one; fullWidth
// must not be below 0, as std::clamp needs ordered bounds.
double titleWidthBesideBadge(const platform::Label& badge, double titleX, double fullWidth) {
  if (badge.isHidden() || badge.text().empty()) return fullWidth;
  return std::clamp(badge.frame().x() - kBadgeGap - titleX, 0.0, fullWidth);
}

std::string threadTime(const platform::Value& item) {
  return platform::formatDate(static_cast<double>(platform::intValueOf(item, kItemCreateDate)), kPostTimePattern);
}

// The key's presence decides, not its value, so an empty "replayNum" still wins over "replyNum".
// On false, count is left untouched and must not be shown.
bool threadReplies(const platform::Value& item, std::string& count) {
  const char* key = platform::hasKey(item, kHubItemReplay) ? kHubItemReplay
                    : platform::hasKey(item, kItemReplyNum) ? kItemReplyNum
                                                            : nullptr;
  if (!key) return false;
  count = platform::plainTextOf(item, key);
  return true;
}

// Without an app delegate or an id the thread counts as unread. The app pointer is tested first,
// since the search is called through it.
bool threadWasRead(const platform::Value& item) {
  auto app = AppDelegate::sharedAppDelegate();
  return app && platform::hasKey(item, kHubItemId) &&
         app->searchNewsIDHistory(kPostIDHistoryFile, platform::textOf(item, kHubItemId));
}

platform::Color threadTitleColour(bool read) {
  const bool day = isDayTheme();
  if (read) return day ? Color::rgb255(169, 169, 169) : Color::rgb255(110, 119, 130);
  return day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187);
}

HotPostCell::HotPostCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier) {}

// build registered this address as the observer; it has to be taken back before the memory goes to
// another object.
HotPostCell::~HotPostCell() { platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this)); }

// Cells have to be made here and not by the constructor alone: build calls shared_from_this, which
// needs a shared_ptr that already owns the cell.
std::shared_ptr<HotPostCell> HotPostCell::initWithStyle(platform::TableViewCellStyle style,
                                                        const std::string& reuseIdentifier) {
  auto cell = std::make_shared<HotPostCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

// Runs once per cell. The frames set here for title, board, time and picture mark are starting
// values that setInfoDic replaces; badge, reply count, line and button keep theirs.
void HotPostCell::build() {
  auto content = contentView();
  titleLab_ = makeLabel({15, 8, kHotRowTitleWidth, 36}, {.fontSize = 15});
  titleLab_->setNumberOfLines(2);
  titleLab_->setLineBreakMode(platform::LineBreakMode::CharWrap);
  content->addSubview(titleLab_);
  badgeLab_ = makeLabel({278, 10, 27, 15}, {.fontSize = 11, .alignment = platform::TextAlignment::Center});
  badgeLab_->setText("精华");
  badgeLab_->setTextColor(Color::white());
  badgeLab_->layer().cornerRadius = 2;
  content->addSubview(badgeLab_);
  autorLab_ = makeLabel({15, kHotRowLineY, kBoardMaxWidth, kHotRowLineHeight}, {.fontSize = 12});
  content->addSubview(autorLab_);
  timeLab_ = makeLabel({130, kHotRowLineY, 100, kHotRowLineHeight}, {.fontSize = 12});
  content->addSubview(timeLab_);
  pictureFlag_ = makeThemedImageView({235, 60, 12, 10}, {.day = kPictureMark, .night = kPictureMarkNight});
  content->addSubview(pictureFlag_);
  replyLab_ = makeLabel({240, kHotRowLineY, 65, kHotRowLineHeight},
                        {.fontSize = 12, .alignment = platform::TextAlignment::Right});
  content->addSubview(replyLab_);
  // The line takes the last point of the 80 point row, from 79 to 80.
  line_ = platform::View::create({0, 79, 320, 1});
  content->addSubview(line_);
  // Added after the other subviews, so it lies over them and a tap anywhere in the row reaches
  // entry_cilked.
  cellBtn_ = makeCustomButton({0, 0, 320, 80});
  setBtnHighlighted(*cellBtn_, cellBtn_->frame().size, 0, 0, 0);
  cellBtn_->addTarget(std::static_pointer_cast<HotPostCell>(shared_from_this()), &HotPostCell::entry_cilked,
                      platform::ControlEvent::TouchUpInside);
  content->addSubview(cellBtn_);
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify, platform::weakCallback(this, [](HotPostCell& self, const platform::Notification&) {
        self.UIApply();
      }));
  UIApply();
}

// Called at the end of build, when the labels and the line exist, and again at each theme change.
// The title colour given here is replaced by setInfoDic, which knows whether the thread was read.
void HotPostCell::UIApply() {
  const bool day = isDayTheme();
  titleLab_->setTextColor(day ? Color::rgb255(68, 68, 68) : Color::rgb255(165, 175, 187));
  const Color small = day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130);
  autorLab_->setTextColor(small);
  timeLab_->setTextColor(small);
  replyLab_->setTextColor(small);
  line_->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62));
}

void HotPostCell::setInfoDic(const platform::Value& item) {
  InfoDic_ = item;
  // The badge comes first because the title's width below is computed from the badge's text.
  if (platform::hasKey(item, kItemPostType)) showThreadBadge(*badgeLab_, item);
  if (platform::hasKey(item, kItemTitle)) {
    titleLab_->setText(platform::plainTextOf(item, kItemTitle));
  }
  // Either key is reason enough to lay the title out again: a new badge changes the width even
  // when the title text stays.
  if (platform::hasKey(item, kItemPostType) || platform::hasKey(item, kItemTitle)) {
    // The title wraps before the badge, at the height its text needs there.
    const double width = titleWidthBesideBadge(*badgeLab_, 15, kHotRowTitleWidth);
    // The open height leaves the width as the only bound, so the result is the height of the text
    // wrapped at 259 or 265 points.
    const double height = platform::TextMetrics::sizeOfText(titleLab_->text(), titleLab_->font(),
                                                             {width, std::numeric_limits<double>::max()},
                                                             platform::LineBreakMode::CharWrap)
                              .height;
    titleLab_->setFrame({15, 8, width, height});
  }
  if (platform::hasKey(item, kHubItemBoard)) {
    const std::string board = platform::plainTextOf(item, kHubItemBoard);
    // A board name 40 points wide puts the time at 15 + 40 + 15 = 70 and the picture mark at 70 +
    // 100 + 5 = 175. At the full 100 they land at 130 and 235, the places build gave them.
    double width = platform::TextMetrics::sizeOfText(board, autorLab_->font(), {kBoardMaxWidth, kHotRowLineHeight},
                                                     platform::LineBreakMode::WordWrap)
                       .width;
    // A board without measurable text still takes 100 points, which keeps the time at x 130.
    if (width == 0) width = kBoardMaxWidth;
    autorLab_->setFrame({15, kHotRowLineY, width, kHotRowLineHeight});
    autorLab_->setText(board);
    // Time and picture mark are placed from the board's new frame, so they change only when the
    // item has both the board and the date.
    if (platform::hasKey(item, kItemCreateDate)) {
      timeLab_->setFrame({autorLab_->frame().maxX() + 15, kHotRowLineY, 100, kHotRowLineHeight});
      timeLab_->setText(threadTime(item));
      // The mark shows for the value 1 alone; other numbers hide it.
      pictureFlag_->setHidden(platform::intValueOf(item, kItemHasImage) != 1);
      pictureFlag_->setFrame({timeLab_->frame().maxX() + 5, 60, 12, 10});
    }
  }
  std::string replies;
  if (threadReplies(item, replies)) replyLab_->setText(platform::replaceAll(kReplyCountFormat, "%@", replies));
  // Done at every call, so a reused row does not keep the title colour of the thread it showed
  // before.
  titleLab_->setTextColor(threadTitleColour(threadWasRead(item)));
}

// Target of the button that covers the row. It works from the item kept by setInfoDic, so the row
// must have been filled before a tap can open the right thread.
void HotPostCell::entry_cilked() {
  platform::services::UsageAnalytics::shared().event(kHotThreadOpenedEvent);
  auto thread = std::make_shared<PostContentViewController>();
  thread->setPost_Id(platform::plainTextOf(InfoDic_, kHubItemId));
  thread->setPost_link(platform::plainTextOf(InfoDic_, kItemPostLink));
  thread->setCurrent_page(1);
  // Without an app delegate or a home navigation controller nothing is pushed, yet the event is
  // counted and the title still changes colour.
  if (auto app = AppDelegate::sharedAppDelegate())
    if (auto home = app->homePageNavigationController()) home->pushChildViewController(thread);
  platform::dispatchAfter(kReadColourDelay,
                          platform::weakCallback(this, [](HotPostCell& self) { self.changeTitleColor(); }));
}

// Sets the read colour without asking the history; the next setInfoDic looks the id up again and
// decides anew.
void HotPostCell::changeTitleColor() { titleLab_->setTextColor(threadTitleColour(true)); }

}  // namespace vorn
