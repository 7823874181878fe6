/*
 * Runs a board of choice tiles in five groups, each group on its own page of a horizontal pager
 * with a tab above it. A tile leaves its page for the tray by a tap, or by a hold and a drag into
 * the drop band, and a grey ghost keeps its slot until it is given back. Touches only set flags
 * and positions; a repeating timer on the main loop turns a long touch into drag mode and later
 * ends that mode. A tile's group and label index travel with it, and from them come its slot, its
 * ghost's tag and its code in the strings built for the owner. The board has to be made through
 * initWithFrame, because the set-up needs a shared owner.
 */
#include "cars/compare/CustomLaunchView.h"

#include <cmath>

#include "cars/compare/CarChoosingView.h"
#include "cars/compare/UpperScrollView.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/LaunchScrollView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Point;
namespace Option = platform::AnimationOption;

// The grid: three tiles a row, 6 points between them either way.
constexpr int kRowCount = 3;
// The first gap lies between neighbours in a row, so it moves x; the second lies between rows and
// moves y.
constexpr double kRowIntervalSpace = 6;
constexpr double kColumnIntervalSpace = 6;
// Where a tile starts before it slides into its slot, and where a given-back
// one comes from, by group.
const platform::Rect kTileStartFrame{-10, -30, kLaunchItemWidth, kLaunchItemHeight};
constexpr double kReturnStartX[kLaunchGroupCount] = {-10, 70, 150, 230, 310};
// A held tile grows by a tenth and turns half transparent. Two methods undo this:
// removeAnimationWithView resets the size, flyHome the alpha.
constexpr double kTileScale = 1.1;
constexpr double kHeldAlpha = 0.5;

// Tabs start 64 points apart, and the last is a point wider so that the row ends at 320.
const platform::Rect kTabFrames[kLaunchGroupCount] = {
    {0, 79, 63, 31}, {64, 79, 63, 31}, {128, 79, 63, 31}, {192, 79, 63, 31}, {256, 79, 64, 31}};
// The indicator sits about under the middle of its tab: for the second, 81.5 + 28 / 2 = 95.5, and
// the tab's middle is 64 + 63 / 2 = 95.5.
const platform::Rect kIndicatorFrames[kLaunchGroupCount] = {
    {18, 107, 28, 2}, {81.5, 107, 28, 2}, {146, 107, 28, 2}, {210.5, 107, 28, 2}, {268, 107, 42, 2}};

// A function and not a constant, since the theme can change while the board is up and the colour
// has to be asked for again.
Color selectedTabColor() { return byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170)); }
Color unselectedTabColor() { return byTheme(Color::rgb255(148, 148, 148), Color::rgb255(110, 119, 130)); }

// Guards the arrays that are indexed by group; a type from a tile or a caller passes through here
// before it is used as an index.
bool isGroup(int type) { return type >= 0 && type < kLaunchGroupCount; }

}  // namespace

// Leaves the board empty: build() calls shared_from_this, which works only once a shared_ptr owns
// the object, so it cannot run from here.
CustomLaunchView::CustomLaunchView(const platform::Rect& frame) : platform::View(frame) {}

CustomLaunchView::~CustomLaunchView() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The timer repeats until it is cancelled. Its callback holds the board weakly, so without this
  // it would go on firing for nothing.
  if (touchTimer_) platform::RunLoop::main().cancel(touchTimer_);
}

std::shared_ptr<CustomLaunchView> CustomLaunchView::initWithFrame(const platform::Rect& frame) {
  auto board = std::make_shared<CustomLaunchView>(frame);
  board->build();
  return board;
}

// ---- Building -------------------------------------------------------------------

void CustomLaunchView::build() {
  // The order matters: the content size counts the tiles and needs the pages, layoutItemViews puts
  // tiles on those pages, and UIApply colours the header, line, tab labels and tray, so it comes
  // last.
  shouldKeepRunning_ = true;
  initItemViews(kLaunchPrice, kPriceTitles, std::size(kPriceTitles));
  initItemViews(kLaunchLevel, kLevelTitles, std::size(kLevelTitles));
  initItemViews(kLaunchDisplacement, kDisplacementTitles, std::size(kDisplacementTitles));
  initItemViews(kLaunchStructure, kStructureTitles, std::size(kStructureTitles));
  initItemViews(kLaunchSpeed, kSpeedTitles, std::size(kSpeedTitles));
  initScrollView();
  resetLayoutValues();
  layoutItemViews();
  initSwitchBtns();
  initUpperScrollView();
  deleteActiving_ = false;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify,
      platform::weakCallback(this, [](CustomLaunchView& self, const platform::Notification&) { self.UIApply(); }));
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  UIApply();
}

// Makes a group's tiles without placing them. The position in the title list becomes the label
// index and the tag, and layoutItemViews later derives the slot from it.
void CustomLaunchView::initItemViews(int type, const char* const* titles, std::size_t count) {
  auto& tiles = tiles_[static_cast<std::size_t>(type)];
  for (std::size_t i = 0; i < count; ++i) {
    auto tile = LaunchItemView::initWithFrame(kTileStartFrame, static_cast<int>(i), titles[i],
                                              Color::rgb255(91, 94, 101));
    tile->setLaunchType(type);
    tile->setTag(static_cast<std::int64_t>(i));
    tiles.push_back(tile);
  }
}

void CustomLaunchView::initScrollView() {
  auto self = std::static_pointer_cast<CustomLaunchView>(shared_from_this());
  bgScrollView_ = LaunchScrollView::create({0, kPagerTop, kPageWidth, kPageHeight});
  bgScrollView_->setPagingEnabled(true);
  bgScrollView_->setScrollEnabled(true);
  bgScrollView_->setClipsToBounds(true);
  bgScrollView_->setShowsHorizontalScrollIndicator(false);
  bgScrollView_->setShowsVerticalScrollIndicator(false);
  bgScrollView_->setScrollsToTop(false);
  bgScrollView_->setBackgroundColor(Color::clear());
  bgScrollView_->setContentSize({kPageWidth * kLaunchGroupCount, kPageHeight});
  bgScrollView_->setDelegate(self);
  // The pages lie side by side inside the pager, page k starting at k page widths. The pager snaps
  // from page to page; a page itself scrolls freely.
  for (int k = 0; k < kLaunchGroupCount; ++k) {
    auto page = LaunchScrollView::create({kPageWidth * k, 0, kPageWidth, kPageHeight});
    page->setScrollEnabled(true);
    page->setPagingEnabled(false);
    page->setClipsToBounds(false);
    page->setShowsHorizontalScrollIndicator(false);
    page->setShowsVerticalScrollIndicator(false);
    page->setScrollsToTop(false);
    page->setBackgroundColor(Color::clear());
    bgScrollView_->addSubview(page);
    pages_[static_cast<std::size_t>(k)] = page;
  }
  addSubview(bgScrollView_);
}

// Needs the tiles and the pages to exist. Only the price page's frame follows the orientation, but
// its width sets the content size of every page.
void CustomLaunchView::resetLayoutValues() {
  const bool landscape = platform::isLandscape(platform::Application::sharedApplication().statusBarOrientation());
  pages_[kLaunchPrice]->setFrame(landscape ? platform::Rect{0, 0, 460, 320} : platform::Rect{0, 0, 320, 272});
  setScrollViewContentSize();
}

// Slots fill row by row from the left. Index 4 gives column 1 and row 1, so x is 3 + 6 + one tile
// width and y is 9 + 6 + one tile height.
Point CustomLaunchView::getOriginPointWithIndex(int index) {
  const int column = index % kRowCount;
  const int row = index / kRowCount;
  return {kRowIntervalSpace - 3 + column * (kRowIntervalSpace + kLaunchItemWidth),
          kColumnIntervalSpace + 3 + row * (kColumnIntervalSpace + kLaunchItemHeight)};
}

// The slot's centre with a fixed shift, 15.5 to the right and 17 down. Layout, ghosts and both
// ways home use this one method, so a tile returns to exactly where it was.
Point CustomLaunchView::getCenterPointWithIndex(int index) {
  const Point origin = getOriginPointWithIndex(index);
  return {origin.x + kLaunchItemWidth / 2 + 7.5 + 8, origin.y + kLaunchItemHeight / 2 + 17};
}

// The tiles slide from the top left into their slots, with a separator after
// each but the last of a row.
void CustomLaunchView::layoutItemViews() {
  // Walks the tiles made in build(). A tile that has left has no superview and would be put back
  // on its page by a second run, so this is not a way to refresh the board.
  for (int type = 0; type < kLaunchGroupCount; ++type) {
    const auto& page = pages_[static_cast<std::size_t>(type)];
    const double separatorShift = type <= kLaunchDisplacement ? 38.5 : 36.5;
    for (const auto& tile : tiles_[static_cast<std::size_t>(type)]) {
      if (tile == currentSelectedView_) continue;
      const int i = tile->labelIndex();
      const Point centre = getCenterPointWithIndex(i);
      // The block captures locals by reference, so it has to have run by the time animate returns.
      platform::View::animate(kBoardLayoutSeconds, 0, Option::CurveLinear | Option::BeginFromCurrentState, [&] {
        tile->setCenter(centre);
        tile->setBackgroundColor(Color::clear());
        // A tile already on its page is only moved; going on would add a second separator beside
        // it.
        if (tile->superview() == page) return;
        tile->indexLabel()->setTextAlignment(platform::TextAlignment::Left);
        page->addSubview(tile);
        if ((i + 1) % kRowCount == 0) return;
        auto separator = platform::ImageView::create({0, 0, 1, 15});
        separator->setCenter({centre.x + separatorShift, centre.y - 3});
        separator->setBackgroundColor(byTheme(Color::rgb255(223, 223, 223), Color::rgb255(74, 75, 83)));
        page->addSubview(separator);
      });
    }
  }
}

// Rows are rounded up, so 7 tiles need 3 rows. The count is that of the price tiles made at the
// start; tiles leaving or coming back do not change it, so the height stays the same.
void CustomLaunchView::setScrollViewContentSize() {
  const double rows = std::ceil(static_cast<double>(tiles_[kLaunchPrice].size()) / kRowCount);
  const platform::Size size{pages_[kLaunchPrice]->frame().width() - 3,
                            rows * (kColumnIntervalSpace + kLaunchItemHeight) + 3 + 45};
  for (auto& page : pages_) page->setContentSize(size);
}

void CustomLaunchView::initSwitchBtns() {
  auto self = std::static_pointer_cast<CustomLaunchView>(shared_from_this());
  headerBar_ = platform::ImageView::create({0, 79, 320, 31});
  headerBar_->setTag(kBoardHeaderBarTag);
  addSubview(headerBar_);
  lineView_ = platform::View::create({0, 109.5, 320, 0.5});
  addSubview(lineView_);
  lineImg_ = platform::ImageView::create(kIndicatorFrames[0]);
  addSubview(lineImg_);
  for (int k = 0; k < kLaunchGroupCount; ++k) {
    const platform::Rect frame = kTabFrames[k];
    // The tag carries the group number, which is how doSwitchBtn knows the tab pressed.
    auto button = makeCustomButton(frame, {.tag = k}, self, &CustomLaunchView::doSwitchBtn);
    auto label = makeLabel({0, 0, frame.width(), frame.height()},
                           {.fontSize = 14, .alignment = platform::TextAlignment::Center, .text = kLaunchTabTitles[k]});
    button->addSubview(label);
    // The selected tab is disabled, so tapping it again does not start another scroll; selectTab
    // keeps this up.
    button->setEnabled(k != kLaunchPrice);
    addSubview(button);
    tabs_[static_cast<std::size_t>(k)] = button;
    tabLabels_[static_cast<std::size_t>(k)] = label;
  }
}

void CustomLaunchView::initUpperScrollView() {
  upperScrollView_ = UpperScrollView::initWithFrame({0, 0, 320, kTrayHeight});
  upperScrollView_->setScrollEnabled(true);
  upperScrollView_->setPagingEnabled(false);
  upperScrollView_->setClipsToBounds(false);
  upperScrollView_->setShowsHorizontalScrollIndicator(false);
  upperScrollView_->setShowsVerticalScrollIndicator(false);
  upperScrollView_->setScrollsToTop(false);
  upperScrollView_->setUserInteractionEnabled(true);
  upperScrollView_->setMySuperView(std::static_pointer_cast<CustomLaunchView>(shared_from_this()));
  addSubview(upperScrollView_);
}

// The tab labels follow the selected tab, also after a change of theme.
void CustomLaunchView::UIApply() {
  // Runs at the end of build() and again on each theme notice, and reads selectedTab_ so that a
  // new theme keeps the right tab highlighted.
  const bool day = isDayTheme();
  const Color board = day ? Color::rgb255(244, 244, 244) : Color::rgb255(49, 50, 55);
  setBackgroundColor(board);
  headerBar_->setBackgroundColor(board);
  lineView_->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(36, 37, 41));
  upperScrollView_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  lineImg_->setBackgroundColor(selectedTabColor());
  for (int k = 0; k < kLaunchGroupCount; ++k)
    tabLabels_[static_cast<std::size_t>(k)]->setTextColor(k == selectedTab_ ? selectedTabColor() : unselectedTabColor());
}

// ---- Tabs and pages ---------------------------------------------------------------

void CustomLaunchView::doSwitchBtn(platform::Control& sender) {
  const auto tag = sender.tag();
  if (tag < 0 || tag >= kLaunchGroupCount) return;
  selectTab(static_cast<int>(tag));
}

// Both a tapped tab and a finished swipe end here, which keeps the tabs, the indicator and the
// pager in step. A number outside the groups changes nothing.
void CustomLaunchView::selectTab(int k) {
  if (!isGroup(k)) return;
  selectedTab_ = k;
  for (int other = 0; other < kLaunchGroupCount; ++other) {
    tabs_[static_cast<std::size_t>(other)]->setEnabled(other != k);
    tabLabels_[static_cast<std::size_t>(other)]->setTextColor(other == k ? selectedTabColor() : unselectedTabColor());
  }
  bgScrollView_->setContentOffset({kPageWidth * k, 0}, true);
  auto indicator = lineImg_;
  const platform::Rect frame = kIndicatorFrames[k];
  platform::View::animate(kTabSlideSeconds, [&] { indicator->setFrame(frame); });
}

void CustomLaunchView::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
  if (&scrollView != bgScrollView_.get()) return;
  const double width = bgScrollView_->frame().width();
  if (width <= 0) return;
  // Turns the offset into a page number: with a width of 320, an offset of 640 gives page 2. The
  // check above keeps a zero width out of the division.
  const int k = static_cast<int>(std::floor(std::fabs(bgScrollView_->contentOffset().x / width)));
  selectTab(k);
  if (!currentSelectedView_) return;
  // A tile still held when the pager comes to rest goes back to its slot at normal size.
  removeAnimationWithView(currentSelectedView_);
  flyHome(currentSelectedView_);
}

// ---- Holding, dragging and letting go ------------------------------------------------

// Only the tiles on the pages are held: the tray's own tiles take their taps.
bool CustomLaunchView::isBoardTile(const std::shared_ptr<platform::View>& view) const {
  auto tile = std::dynamic_pointer_cast<LaunchItemView>(view);
  if (!tile) return false;
  auto parent = tile->superview();
  for (const auto& page : pages_)
    if (parent == page) return true;
  return false;
}

void CustomLaunchView::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
  // One tile at a time: while one is held, further touches are ignored, and of several that begin
  // together only the first counts.
  if (currentSelectedView_ || touches.empty()) return;
  const auto& touch = touches.front();
  if (!isBoardTile(touch->view())) return;
  currentSelectedView_ = std::static_pointer_cast<LaunchItemView>(touch->view());
  setClipsToBounds(false);
  if (deleteActiving_) {
    // In drag mode already, the tile is enlarged at once with no wait, and scrolling is stopped so
    // that the finger moves the tile and not the page.
    pages_[kLaunchPrice]->setScrollEnabled(false);
    bgScrollView_->setScrollEnabled(false);
    scaleAnimationWithView(currentSelectedView_);
  } else {
    // Set before the timer starts, because checkTouchTime measures the hold from this moment.
    touchStartTime_ = platform::RunLoop::main().now();
    if (!touchTimer_) {
      shouldKeepRunning_ = true;
      startTimerThead();
    }
  }
  // Points are taken in the price page's coordinates for every group. Differences between them are
  // the same on any page, but an absolute x includes the pager's offset.
  touchStartPoint_ = lastTouchPoint_ = touch->locationInView(pages_[kLaunchPrice].get());
}

// The hold is checked on the main loop every 0.02 s, as long as a finger is on a tile.
void CustomLaunchView::startTimerThead() {
  // A strong pointer here would let the timer keep the board alive, and the destructor that
  // cancels the timer would never run.
  auto weak = std::weak_ptr<CustomLaunchView>(std::static_pointer_cast<CustomLaunchView>(shared_from_this()));
  touchTimer_ = platform::RunLoop::main().schedule(
      kHoldCheckInterval,
      [weak] {
        if (auto board = weak.lock()) board->checkTouchTime();
      },
      kHoldCheckInterval);
}

void CustomLaunchView::checkTouchTime() {
  // The touch handlers only clear the flag; the timer is cancelled here, at the next check, and
  // drag mode ends with it.
  if (!shouldKeepRunning_) {
    stopTouchTimer();
    return;
  }
  // While the price page is being scrolled the touch is no hold, and once drag mode is on there is
  // nothing left to start.
  if (pages_[kLaunchPrice]->isDragging() || !touchTimer_ || deleteActiving_) return;
  // A hair over the period's multiple, so that a check that lands exactly on
  // 0.1 s does not count as more.
  if (platform::RunLoop::main().now() - touchStartTime_ > kHoldBeforeDrag + 1e-6) enterDragMode();
}

// Freezes both scroll views and the owner's interaction for the length of the drag. stopTouchTimer
// gives them back, so a change to one of the two needs its counterpart in the other.
void CustomLaunchView::enterDragMode() {
  deleteActiving_ = true;
  const auto& price = pages_[kLaunchPrice];
  if (currentSelectedView_ && currentSelectedView_->superview() == price) price->bringSubviewToFront(currentSelectedView_);
  // Lifts the pager above the tray and the tabs, so that the tile is not hidden behind them on its
  // way up.
  bringSubviewToFront(bgScrollView_);
  price->setClipsToBounds(false);
  price->setScrollEnabled(false);
  bgScrollView_->setScrollEnabled(false);
  if (currentSelectedView_) scaleAnimationWithView(currentSelectedView_);
  setOwnerInteraction(false);
}

// Resetting the handle to 0 matters as much as cancelling: touchesBegan starts a new timer only
// when the handle is 0, and touchesMoved drags only while it is not.
void CustomLaunchView::stopTouchTimer() {
  if (touchTimer_) platform::RunLoop::main().cancel(touchTimer_);
  touchTimer_ = 0;
  deleteActiving_ = false;
  sendSubviewToBack(bgScrollView_);
  pages_[kLaunchPrice]->setClipsToBounds(false);
  pages_[kLaunchPrice]->setScrollEnabled(true);
  bgScrollView_->setScrollEnabled(true);
  setOwnerInteraction(true);
}

void CustomLaunchView::setOwnerInteraction(bool enabled) {
  if (auto owner = mySuperController_.lock()) owner->setUserInteractionEnabled(enabled);
}

void CustomLaunchView::scaleAnimationWithView(const std::shared_ptr<platform::View>& view) {
  platform::View::animate(kTileEnlargeSeconds, 0, Option::BeginFromCurrentState, [&] {
    view->setTransform(platform::AffineTransform::scale(kTileScale, kTileScale));
    view->setAlpha(kHeldAlpha);
  });
}

void CustomLaunchView::removeAnimationWithView(const std::shared_ptr<platform::View>& view) {
  platform::View::animate(kTileEnlargeSeconds, 0, Option::CurveLinear | Option::BeginFromCurrentState,
                          [&] { view->setTransform(platform::AffineTransform::identity()); });
}

// Works for a tile of any group, since the pages share one grid. It leaves the size alone, so an
// enlarged tile also needs removeAnimationWithView.
void CustomLaunchView::flyHome(const std::shared_ptr<LaunchItemView>& tile) {
  const Point centre = getCenterPointWithIndex(tile->labelIndex());
  platform::View::animate(kTileReturnSeconds, 0, Option::CurveEaseInOut | Option::BeginFromCurrentState, [&] {
    tile->setAlpha(1);
    tile->setCenter(centre);
  });
}

void CustomLaunchView::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
  if (touches.empty() || !currentSelectedView_ || !touchTimer_ || !deleteActiving_) return;
  const auto& touch = touches.front();
  if (touch->view() != currentSelectedView_) return;
  const Point location = touch->locationInView(pages_[kLaunchPrice].get());
  const Point centre = currentSelectedView_->center();
  // Moves the tile by the finger's step and not to the finger, so it does not jump when gripped
  // off centre. A centre of (100, 60) and a finger going from (95, 50) to (101, 47) give (106,
  // 57).
  currentSelectedView_->setCenter(
      {centre.x + location.x - lastTouchPoint_.x, centre.y + location.y - lastTouchPoint_.y});
  lastTouchPoint_ = location;
}

// A cancelled touch (the pager taking over a swipe, the system) ends the hold at
// the next check and lets the held tile go at once; one that was lifted flies
// back to its slot.
void CustomLaunchView::touchesCancelled(const platform::TouchSet&, const platform::Event&) {
  shouldKeepRunning_ = false;
  if (!currentSelectedView_) return;
  if (deleteActiving_) {
    removeAnimationWithView(currentSelectedView_);
    flyHome(currentSelectedView_);
  }
  releaseHold();
}

// Decides between three ends: a drop in the band or a tap sends the tile to the tray, a drag let
// go elsewhere flies home, and a swipe leaves the tile where it is.
void CustomLaunchView::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
  shouldKeepRunning_ = false;
  if (touches.empty()) return;
  const auto& touch = touches.front();
  const Point location = touch->locationInView(pages_[kLaunchPrice].get());
  if (touch->view() != currentSelectedView_ && !touchTimer_) {
    releaseHold();
    return;
  }
  // A swipe has to pass the slop in both x and y; a shift along one axis alone still counts as a
  // tap.
  if (!deleteActiving_ && std::fabs(location.x - touchStartPoint_.x) > kSwipeSlop &&
      std::fabs(location.y - touchStartPoint_.y) > kSwipeSlop) {
    releaseHold();
    return;
  }
  if (!std::dynamic_pointer_cast<LaunchItemView>(touch->view()) || !currentSelectedView_) return;
  auto tile = currentSelectedView_;
  removeAnimationWithView(tile);
  if (location.y >= kDropBandTop && location.y < kDropBandBottom) {
    // The x includes the pager's offset, which is taken off to get the place on screen: 700 with
    // the pager at 640 becomes 60.
    upperScrollView_->addNewItemViewWithLabelIndex(
        tile->labelIndex(), {location.x - bgScrollView_->contentOffset().x, location.y}, tile->launchTitle(),
        tile->launchType());
  } else if (deleteActiving_) {
    flyHome(tile);
    releaseHold();
    return;
  } else {
    // A tap has no drop point, so the tray tile starts near the tile's own place. The frame is
    // relative to its page and needs no offset taken off.
    const platform::Rect frame = tile->frame();
    upperScrollView_->addNewItemViewWithLabelIndex(tile->labelIndex(), {frame.x() + 40, frame.y() + 5},
                                                   tile->launchTitle(), tile->launchType());
  }
  // Undoes the stacking of drag mode at once, so the tray and its new tile are on top without
  // waiting for the next check.
  bringSubviewToFront(upperScrollView_);
  removeLaunchItemView(tile);
  releaseHold();
}

// ---- Tiles leaving and coming back ------------------------------------------------------

void CustomLaunchView::removeLaunchItemView(const std::shared_ptr<LaunchItemView>& tile) {
  const int type = tile->launchType();
  if (isGroup(type)) {
    const int i = tile->labelIndex();
    // Taken from the index and not from the tile, which may have been dragged far from its slot.
    const Point centre = getCenterPointWithIndex(i);
    // A grey ghost where the tile was: muted, yet seen on the light board.
    auto ghost = makeLabel(tile->frame(), {.fontSize = 16,
                                           .text = tile->launchTitle(),
                                           .textColor = byTheme(Color::rgb255(190, 190, 190),
                                                                Color::rgb255(110, 119, 130)),
                                           .tag = i + kGhostTagOffset});
    ghost->setCenter({centre.x, centre.y - 4});
    pages_[static_cast<std::size_t>(type)]->addSubview(ghost);
  }
  // Outside the group check, so a tile of an unknown group still leaves its page, only without a
  // ghost.
  tile->removeFromSuperview();
  setScrollViewContentSize();
}

// The way back from the tray: a new tile is made, not the old one reused. The index has to be the
// one the tile left with, as it picks the slot and the ghost to remove.
void CustomLaunchView::addNewItemViewWithLabelIndex(int labelIndex, const std::string& title, int type) {
  if (!isGroup(type)) {
    setScrollViewContentSize();
    return;
  }
  auto tile = LaunchItemView::initWithFrame({kReturnStartX[type], -30, kLaunchItemWidth, kLaunchItemHeight},
                                            labelIndex, title, Color::rgb255(91, 94, 101));
  tile->setLaunchType(type);
  tile->setTag(labelIndex);
  tile->indexLabel()->setFrame({0, 0, kLaunchItemWidth, kLaunchTitleHeight});
  tile->indexLabel()->setTextAlignment(platform::TextAlignment::Left);
  tile->indexLabel()->setTextColor(byTheme(Color::rgb255(148, 148, 148), Color::rgb255(165, 175, 187)));
  const auto& page = pages_[static_cast<std::size_t>(type)];
  const Point centre = getCenterPointWithIndex(labelIndex);
  platform::View::animate(kTileReturnSeconds, 0, Option::CurveLinear, [&] {
    tile->setCenter(centre);
    page->addSubview(tile);
    // The same tag sum as in removeLaunchItemView. The offset sets ghosts apart from tiles, whose
    // tag is the bare index.
    if (auto ghost = page->viewWithTag(labelIndex + kGhostTagOffset)) ghost->removeFromSuperview();
  });
  setScrollViewContentSize();
}

// ---- What the owner asks ------------------------------------------------------------------

bool CustomLaunchView::checkElementNum() {
  auto owner = mySuperController_.lock();
  const bool chosen = upperScrollView_ && !upperScrollView_->itemViews().empty();
  if (owner && owner->enter()) owner->enter()->setHidden(!chosen);
  isDeleteBtnCilked_ = false;
  return chosen;
}

// Per group, the codes of its tiles in tray order: the place in the group
// plus one, but "两厢" is 4 and "三厢" 3.
void CustomLaunchView::doConvertElement() {
  // Starts from empty strings at each call, so the results replace the earlier ones and a group
  // with no tile in the tray gives an empty string.
  std::array<std::string, kLaunchGroupCount> codes;
  for (const auto& tile : upperScrollView_->itemViews()) {
    const int type = tile->launchType();
    if (!isGroup(type)) continue;
    const int i = tile->labelIndex();
    const int code = type != kLaunchStructure ? i + 1 : (i == 0 ? 4 : i + 2);
    auto& group = codes[static_cast<std::size_t>(type)];
    // The separator goes between codes only: price tiles with index 1 and then 0 in the tray give
    // "2_1".
    if (!group.empty()) group += "_";
    group += std::to_string(code);
  }
  _priceStr = codes[kLaunchPrice];
  _levelStr = codes[kLaunchLevel];
  _disStr = codes[kLaunchDisplacement];
  _structure = codes[kLaunchStructure];
  _speedStr = codes[kLaunchSpeed];
}

}  // namespace vorn
