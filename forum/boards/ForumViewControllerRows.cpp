// The featured tab's six kinds of row. Colours, fonts and fixed texts are set
// when a row is built (a reused row keeps them); an item's fields fill it at
// every use, each only when the item has its key.
#include <algorithm>
#include <limits>

#include "core/Theme.h"
#include "core/ThemedSelectedBackground.h"
#include "core/UserData.h"
#include "forum/boards/ForumHotPostCell.h"
#include "forum/boards/ForumViewController.h"
#include "forum/boards/HotPostCell.h"
#include "forum/boards/HotPostView.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr char kLogoPicture[] = "Logo_Mid.png";
// Up is shown while the favourites are folded, Down while they are unfolded; expandRow picks
// between them.
constexpr char kFavouritesArrowUpPicture[] = "Forum_Icon_Up";
constexpr char kFavouritesArrowDownPicture[] = "Forum_Icon_Down";
// The %@ in this and the next format is filled with replaceAll, not by a formatter, so the texts
// can hold other percent signs freely.
constexpr char kAuthorFormat[] = "作者 ：%@";
constexpr char kSignedOutRepliesFormat[] = "回复：%@";
// The first word of the expand row. With five boards the folded row reads 展开5个收藏的论坛, and the
// unfolded one 收起收藏的论坛 without a number.
constexpr char kExpandText[] = "展开";
constexpr char kCollapseText[] = "收起";
constexpr char kExpandRest[] = "个收藏的论坛";
constexpr char kCollapseRest[] = "收藏的论坛";
constexpr double kPictureTimeout = 15;
// The title starts 10 to the right of the picture, which ends at 115, and at full width reaches
// 125 + 185 = 310. That runs under the badge at 278, so threadRow recomputes the width.
constexpr double kRowTitleX = 125;
constexpr double kRowTitleWidth = 185;

template <class T>
std::shared_ptr<T> tagged(platform::TableViewCell& cell, int tag) {
  // Looks below the content view only, and gives null when the tag is missing or sits on a view of
  // another type. The callers use the result unchecked, so a builder must set each tag that is
  // later asked for.
  return std::dynamic_pointer_cast<T>(cell.contentView()->viewWithTag(tag));
}

// With plainBlack the same faint black serves day and night. Otherwise the night look is a grey at
// 0.3.
void selectedLook(platform::TableViewCell& cell, bool plainBlack) {
  const Color day = Color::rgb255(0, 0, 0, 0.1);
  cell.setSelectedBackgroundView(
      ThemedSelectedBackground::create({0, 0, 320, 48}, day, plainBlack ? day : Color::rgb255(55, 57, 62, 0.3)));
}

// A row built by night lets the hub's dark background through: its night text
// colours are made for it, and a cell's own white would glare under them.
std::shared_ptr<platform::TableViewCell> newCell(const char* identifier) {
  auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, identifier);
  // By day the cell keeps its own background.
  if (!isDayTheme()) cell->setBackgroundColor(Color::clear());
  return cell;
}

// The grey of the secondary texts: author, date and reply count, and the fixed words of the expand
// row.
Color small() { return isDayTheme() ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130); }

// Lays out an empty thread row, 95 high with its bottom line. The order of adding is the stacking
// order: the logo lies on the backdrop and the clear picture view over both, so the logo shows
// through until a picture arrives. Views that threadRow or loadRowPicture change later carry a
// tag; the backdrop and the line have none.
void buildThreadRow(platform::TableViewCell& cell) {
  const bool day = isDayTheme();
  auto content = cell.contentView();
  auto backdrop = platform::View::create({15, 10, 100, 75});
  backdrop->setBackgroundColor(day ? Color::rgb255(244, 244, 244) : Color::rgb255(65, 65, 65));
  content->addSubview(backdrop);
  // Centred on the backdrop within half a point: 36 + 28.5 = 64.5 against 65 across, and 37 + 10.5
  // = 47.5 against 10 + 37.5 = 47.5 down.
  auto logo = platform::ImageView::create({36, 37, 57, 21});
  logo->setTag(kRowLogoTag);
  logo->setBackgroundColor(Color::clear());
  logo->setContentMode(platform::ContentMode::ScaleAspectFit);
  logo->setImage(platform::Image::imageNamed(kLogoPicture));
  content->addSubview(logo);
  auto picture = platform::ImageView::create({15, 10, 100, 75});
  picture->setTag(kRowPictureTag);
  picture->setBackgroundColor(Color::clear());
  content->addSubview(picture);
  auto spinner = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      day ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  // Measured inside the picture view, which is its parent: the centre is 30 + 20 = 50 and 17.5 +
  // 20 = 37.5, the middle of 100 by 75.
  spinner->setFrame({30, 17.5, 40, 40});
  spinner->setTag(kRowPictureSpinnerTag);
  spinner->setHidesWhenStopped(true);
  spinner->startAnimating();
  picture->addSubview(spinner);
  auto title = makeLabel({kRowTitleX, 6, kRowTitleWidth, 40}, {.fontSize = 15});
  title->setTag(kRowTitleTag);
  title->setNumberOfLines(2);
  title->setLineBreakMode(platform::LineBreakMode::CharWrap);
  title->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  content->addSubview(title);
  // The lines are stacked from one another: the title ends at 46, the author runs from 51 to 67,
  // the date from 72 to 87. Changing the title's height here moves the other two.
  auto author = makeLabel({125, title->frame().maxY() + 5, 180, 16}, {.fontSize = 12});
  author->setTag(kRowAuthorTag);
  author->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  author->setTextColor(small());
  content->addSubview(author);
  auto date = makeLabel({125, author->frame().maxY() + 5, 180, 15}, {.fontSize = 12});
  date->setTag(kRowDateTag);
  date->setTextColor(small());
  content->addSubview(date);
  // Shares the date's line. The date label's frame runs on to 305, so this one is added after it
  // to lie on top.
  auto replies = makeLabel({248, author->frame().maxY() + 5, 70, 15}, {.fontSize = 12});
  replies->setTag(kRowRepliesTag);
  replies->setTextColor(small());
  content->addSubview(replies);
  auto badge = makeLabel({278, 10, 27, 15}, {.fontSize = 11, .alignment = platform::TextAlignment::Center});
  badge->setTag(kRowBadgeTag);
  badge->setTextColor(Color::white());
  badge->layer().cornerRadius = 2;
  badge->setText("精华");
  content->addSubview(badge);
  // The x of 0 is provisional: threadRow moves the mark to the end of the date's text.
  auto icon = platform::ImageView::create({0, 60, 12, 10});
  icon->setTag(kRowPictureIconTag);
  icon->setImage(platform::Image::imageNamed(day ? kPictureMark : kPictureMarkNight));
  content->addSubview(icon);
  auto line = platform::View::create({0, 94, 320, 1});
  line->setBackgroundColor(day ? Color::rgb255(221, 221, 221) : Color::rgb255(55, 57, 62));
  content->addSubview(line);
  selectedLook(cell, false);
}

// Puts the row back into its waiting state, then asks for the picture. A reused row may still have
// its logo hidden and its spinner stopped from the item before, so both are reset before the
// request starts.
void loadRowPicture(platform::TableViewCell& cell, const std::string& address) {
  auto picture = tagged<platform::ImageView>(cell, kRowPictureTag);
  auto logo = tagged<platform::ImageView>(cell, kRowLogoTag);
  // The spinner is a child of the picture view, so it is looked up there.
  auto spinner = std::dynamic_pointer_cast<platform::ActivityIndicatorView>(picture->viewWithTag(kRowPictureSpinnerTag));
  spinner->startAnimating();
  logo->setHidden(false);
  auto request = pictureRequestWithURL(address);
  request.timeoutSeconds = kPictureTimeout;
  // The answer can come after the row is gone. Weak pointers keep the request from holding the
  // views alive, and each is checked before use.
  std::weak_ptr<platform::ImageView> weakPicture = picture, weakLogo = logo;
  std::weak_ptr<platform::ActivityIndicatorView> weakSpinner = spinner;
  setImageWithURLRequest(
      picture, std::move(request), nullptr, true, 0, std::nullopt,
      [weakPicture, weakLogo, weakSpinner](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
                                           std::shared_ptr<const platform::Image> image) {
        // Stopped before the image is tested, so an answer without a picture does not leave it
        // turning.
        if (auto s = weakSpinner.lock()) s->stopAnimating();
        if (!image) return;
        if (auto p = weakPicture.lock()) p->setImage(std::move(image));
        // Hidden only once there is a picture to show, since the picture view's background is
        // clear and the logo would show through any transparent part.
        if (auto l = weakLogo.lock()) l->setHidden(true);
      },
      [weakLogo, weakSpinner](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
                              const platform::net::HttpError&) {
        if (auto l = weakLogo.lock()) l->setHidden(false);
        if (auto s = weakSpinner.lock()) s->stopAnimating();
      });
}

}  // namespace

// Takes a reused row or builds one, then fills it from the item. A field whose key is absent is
// not written, so what the row already holds there stays.
std::shared_ptr<platform::TableViewCell> ForumViewController::threadRow(platform::TableView& tableView,
                                                                        const platform::Value& item) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kThreadRowIdentifier);
  if (!cell) {
    cell = newCell(kThreadRowIdentifier);
    buildThreadRow(*cell);
  }
  auto title = tagged<platform::Label>(*cell, kRowTitleTag);
  auto badge = tagged<platform::Label>(*cell, kRowBadgeTag);
  // The badge is settled before the title, because the title's width is worked out from it further
  // down.
  if (platform::hasKey(item, kItemPostType)) showThreadBadge(*badge, item);
  if (platform::hasKey(item, kItemTitle)) {
    // Starts again from the full width, as a reused row still has the width left beside the
    // previous item's badge.
    title->setFrame({kRowTitleX, 8, kRowTitleWidth, 40});
    title->setText(platform::plainTextOf(item, kItemTitle));
  }
  // The title ends before its badge, which stands over the title's first line.
  if (platform::hasKey(item, kItemPostType) || platform::hasKey(item, kItemTitle)) {
    const platform::Rect f = title->frame();
    // Computed from the constants and not from the present width, so repeated use does not shrink
    // the title step by step. A badge at 278 leaves at most 278 - 125 = 153 of the 185.
    title->setFrame({f.x(), f.y(), titleWidthBesideBadge(*badge, kRowTitleX, kRowTitleWidth), f.height()});
  }
  if (platform::hasKey(item, kItemCreateDate)) {
    auto date = tagged<platform::Label>(*cell, kRowDateTag);
    date->setText(threadTime(item));
    auto icon = tagged<platform::ImageView>(*cell, kRowPictureIconTag);
    // The mark shows for the value 1 alone; a missing key counts as no picture. It is handled
    // along with the date because its place depends on the date's text.
    icon->setHidden(!(platform::hasKey(item, kItemHasImage) && platform::intValueOf(item, kItemHasImage) == 1));
    // The mark follows the date's text (the label itself reaches the row's edge).
    const double dateWidth =
        std::min(date->frame().width(), platform::TextMetrics::sizeOfText(date->text(), date->font()).width);
    // A date text 60 wide puts the mark at 125 + 60 + 5 = 190. A text too long for its label
    // counts as the label's 180, which gives 310 at the furthest.
    icon->setFrame({date->frame().x() + dateWidth + 5, 60, 12, 10});
  }
  std::string replies;
  // threadReplies fills the text and reports whether there is one. When it reports none, the label
  // is not written.
  if (threadReplies(item, replies))
    tagged<platform::Label>(*cell, kRowRepliesTag)
        ->setText(platform::replaceAll(forumStatus_ == 1 ? kReplyCountFormat : kSignedOutRepliesFormat, "%@", replies));
  if (platform::hasKey(item, kItemAuthor))
    tagged<platform::Label>(*cell, kRowAuthorTag)
        ->setText(platform::replaceAll(kAuthorFormat, "%@", platform::plainTextOf(item, kItemAuthor)));
  if (platform::hasKey(item, "imageLink")) loadRowPicture(*cell, platform::plainTextOf(item, "imageLink"));
  // Set at every use, without asking for a key: the read state may have changed, and a reused row
  // comes with the colour of its previous item.
  title->setTextColor(threadTitleColour(threadWasRead(item)));
  return cell;
}

// Nothing here depends on an item, so a reused row is returned as it stands and the whole set-up
// happens once per built row.
std::shared_ptr<platform::TableViewCell> ForumViewController::moreRow(platform::TableView& tableView) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kMoreRowIdentifier);
  if (!cell) {
    cell = newCell(kMoreRowIdentifier);
    const bool day = isDayTheme();
    auto label = makeLabel({15, 0, 290, 80}, {.fontSize = 14, .alignment = platform::TextAlignment::Center});
    label->setTag(kRowMoreTextTag);
    label->setText(kLoadMoreText);
    label->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
    // Added to the cell itself, not to its content view, so tagged() does not find this label by
    // its tag.
    cell->addSubview(label);
    auto spinner = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
        day ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
    spinner->setHidesWhenStopped(true);
    // The label's centre is 15 + 145 = 160 across and 40 down, which puts the spinner at 60 and
    // 40, left of the centred text.
    spinner->setCenter({label->center().x - 100, label->center().y});
    cell->contentView()->addSubview(spinner);
    // The hub keeps the spinner of the row built last, so that it can be started and stopped from
    // elsewhere; it is not started here.
    moreInfoLoadingView_ = spinner;
    // forumStatus_ is read at building time, so a reused row keeps the look of the status it was
    // built under.
    selectedLook(*cell, forumStatus_ == 1);
  }
  return cell;
}

// Shows two favourite boards side by side, each as a button. The buttons are made once, and their
// titles and visibility are set again at every use.
std::shared_ptr<platform::TableViewCell> ForumViewController::boardRow(platform::TableView& tableView, int row) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kBoardRowIdentifier);
  if (!cell) {
    cell = newCell(kBoardRowIdentifier);
    // The taps belong to the two buttons, so the row itself gives no selection.
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const bool day = isDayTheme();
    auto self = std::static_pointer_cast<ForumViewController>(shared_from_this());
    for (auto [tag, x] : {std::pair{kRowLeftBoardTag, 20.0}, std::pair{kRowRightBoardTag, 180.0}}) {
      // Both buttons go to the same handler, so the board has to be told from the button;
      // showBoard stores its id there.
      auto button = makeCustomButton({x, 0, 120, 48}, {.tag = tag}, self, &ForumViewController::forumBtnClicked);
      button->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
      button->titleLabel()->setFont(platform::Font::systemFont(15));
      button->titleLabel()->setLineBreakMode(platform::LineBreakMode::TruncateTail);
      button->setBackgroundColor(Color::clear());
      button->setTitleColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170), platform::ControlState::Normal);
      button->setTitleColor(day ? Color::rgb255(162, 218, 247) : Color::rgb255(41, 81, 103),
                            platform::ControlState::Highlighted);
      cell->contentView()->addSubview(button);
    }
    // Stands between the left button, which ends at 140, and the right one, which starts at 180.
    // Its middle is at 16.5 + 7.5 = 24, halfway down the 48-high buttons.
    auto separator = platform::View::create({159, 16.5, 1, 15});
    separator->setTag(kRowBoardSeparatorTag);
    separator->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62));
    cell->contentView()->addSubview(separator);
  }
  const std::size_t n = forumFavoriteArr_.size();
  // Row 0 holds boards 0 and 1, row 2 holds 4 and 5. With five boards row 2 has index 4 on the
  // left and nothing on the right.
  const std::size_t left = static_cast<std::size_t>(row) * 2;
  auto leftBtn = tagged<platform::Button>(*cell, kRowLeftBoardTag);
  auto rightBtn = tagged<platform::Button>(*cell, kRowRightBoardTag);
  auto separator = cell->contentView()->viewWithTag(kRowBoardSeparatorTag);
  // Hidden first, since a reused row may still show it. It comes back only when there is a second
  // board to separate.
  separator->setHidden(true);
  const auto showBoard = [](platform::Button& button, const platform::Value& board) {
    button.setTitle(platform::plainTextOf(board, "name"), platform::ControlState::Normal);
    // The board's id travels as the title for the disabled state. The button is not disabled here,
    // so the id stays out of sight but can be read back from it.
    button.setTitle(platform::plainTextOf(board, "fid"), platform::ControlState::Disabled);
  };
  if (left < n) showBoard(*leftBtn, forumFavoriteArr_[left]);
  // Written as left + 1 < n on purpose: n is unsigned, so n - 1 would wrap to a huge number for an
  // empty list.
  if (left + 1 < n) {
    separator->setHidden(false);
    rightBtn->setHidden(false);
    showBoard(*rightBtn, forumFavoriteArr_[left + 1]);
  } else {
    rightBtn->setTitle("", platform::ControlState::Normal);
    rightBtn->setHidden(true);
  }
  return cell;
}

// A centred line of up to three pieces with an arrow after it. The pieces are separate labels
// because the number has its own colour, and they are measured anew at every use, as the fold
// state and the number of boards change.
std::shared_ptr<platform::TableViewCell> ForumViewController::expandRow(platform::TableView& tableView) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kExpandRowIdentifier);
  if (!cell) {
    cell = newCell(kExpandRowIdentifier);
    const bool day = isDayTheme();
    // The width of 0 is provisional for the box and its labels, and is set once the texts have
    // been measured.
    auto box = platform::View::create({0, 0, 0, 16});
    box->setTag(kRowExpandBoxTag);
    box->setBackgroundColor(Color::clear());
    for (int tag : {kRowExpandFirstTag, kRowExpandCountTag, kRowExpandRestTag}) {
      auto label = makeLabel({0, 0, 0, 16}, {.fontSize = 14});
      label->setTag(tag);
      label->setTextColor(tag == kRowExpandCountTag ? (day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170))
                                                    : small());
      box->addSubview(label);
    }
    cell->contentView()->addSubview(box);
    auto arrow = platform::ImageView::create({0, 17, 11, 14});
    arrow->setTag(kRowExpandArrowTag);
    // The same two pictures serve both themes, so the night arrow is dimmed by half.
    arrow->setAlpha(day ? 1.0 : 0.5);
    cell->contentView()->addSubview(arrow);
    selectedLook(*cell, false);
  }
  auto box = cell->contentView()->viewWithTag(kRowExpandBoxTag);
  // The order must match the list of tags in the loop below, since i walks both together.
  const std::string texts[] = {favoriteIsExtend_ ? kCollapseText : kExpandText,
                               favoriteIsExtend_ ? std::string() : std::to_string(forumFavoriteArr_.size()),
                               favoriteIsExtend_ ? kCollapseRest : kExpandRest};
  double x = 0;
  int i = 0;
  for (int tag : {kRowExpandFirstTag, kRowExpandCountTag, kRowExpandRestTag}) {
    auto label = std::dynamic_pointer_cast<platform::Label>(box->viewWithTag(tag));
    // An empty piece is 0 wide, so in the unfolded state the number takes no room and the words
    // around it meet. The unlimited width makes the text measure as a single line.
    const double width =
        texts[i].empty() ? 0
                         : platform::TextMetrics::sizeOfText(texts[i], label->font(),
                                                             {std::numeric_limits<double>::max(), 16},
                                                             platform::LineBreakMode::WordWrap)
                               .width;
    label->setText(texts[i]);
    label->setFrame({x, 0, width, 16});
    x += width;
    ++i;
  }
  box->setFrame({0, 0, x, 16});
  // Comes after the width is set, because centring works from the final size. Pieces of 28, 8 and
  // 84 give a box of 120, which lies from 100 to 220.
  box->setCenter({160, 24});
  auto arrow = tagged<platform::ImageView>(*cell, kRowExpandArrowTag);
  arrow->setImage(
      platform::Image::imageNamed(favoriteIsExtend_ ? kFavouritesArrowDownPicture : kFavouritesArrowUpPicture));
  // Placed after the centring, since it follows the box's final right edge: a box ending at 220
  // puts it at 228. The words alone are centred, and the arrow hangs outside.
  arrow->setFrame({box->frame().maxX() + 8, 17, 11, 14});
  return cell;
}

// One fixed sentence for a member without favourite boards. Its label spans 16 to 32, so its
// middle is at 24, level with the expand row's text.
std::shared_ptr<platform::TableViewCell> ForumViewController::noBoardRow(platform::TableView& tableView) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kNoBoardRowIdentifier);
  if (!cell) {
    cell = newCell(kNoBoardRowIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    auto label = makeLabel({0, 16, 320, 16}, {.fontSize = 12, .alignment = platform::TextAlignment::Center});
    label->setTextColor(isDayTheme() ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187));
    label->setText(kNoFavouriteText);
    cell->contentView()->addSubview(label);
  }
  return cell;
}

// A row that takes up its place but shows nothing.
std::shared_ptr<platform::TableViewCell> ForumViewController::emptyRow(platform::TableView& tableView) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kEmptyRowIdentifier);
  if (!cell) {
    cell = newCell(kEmptyRowIdentifier);
    cell->setAlpha(0);
    // newCell clears the background by night only, so it is cleared here for the day as well.
    cell->setBackgroundColor(Color::clear());
  }
  return cell;
}

}  // namespace vorn
