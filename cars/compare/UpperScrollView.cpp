/*
 * Keeps the chosen tiles in a row and moves them in and out with animation. An added tile is
 * appended, given its mark and a separator, slid to its slot and scrolled into view a little
 * later. A tap on a tile or its mark leads to one give-back path: the tile flies out, leaves the
 * lists, the rest close up, and the board receives its index, title and group. The tile and mark
 * lists run in parallel, and each tile's tag equals its position, which is how a tap finds its
 * tile. The results look blocks giving back.
 */
#include "cars/compare/UpperScrollView.h"

#include "cars/compare/CarChoosingView.h"
#include "cars/compare/CustomLaunchView.h"
#include "cars/compare/LaunchItemView.h"
#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/ViewMakers.h"
#include "ui/ViewScreenshot.h"

namespace vorn {
namespace {

using platform::Color;
namespace Option = platform::AnimationOption;

// Where a given-back tile drops to, by its group, towards that group's tab.
constexpr double kTileFlyOutX[kLaunchGroupCount] = {-40, 34, 98, 162, 230};
constexpr double kMarkFlyOutX[kLaunchGroupCount] = {-10, 44, 108, 172, 230};
constexpr double kFlyOutY = 70;
constexpr double kSlotCentreY = 42.5;
constexpr double kSeparatorTop = 30;
constexpr double kSeparatorHeight = 15;

Color separatorColor() { return byTheme(Color::rgb255(213, 213, 213), Color::rgb255(74, 75, 83)); }

bool resultsSlidingIn() { return AppDelegate::sharedAppDelegate()->carSection().isEnterCilked(); }

// The centre of slot i: 20 points and half a tile left of separator i.
platform::Point slotCentre(std::size_t i) {
  // Slot 0 has its centre at 139.7 - 73.4 = 66.3, slot 1 at 206.0; a tile 106.7 wide in slot 0
  // thus spans about 12.95 to 119.65, leaving 20 points before its separator.
  return {kTraySlotWidth * static_cast<double>(i + 1) - 20 - 53.4, kSlotCentreY};
}

}  // namespace

UpperScrollView::UpperScrollView(const platform::Rect& frame) : platform::ScrollView(frame) {}

// Pairs with the addObserver call in build(), which registers this object by its address.
UpperScrollView::~UpperScrollView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<UpperScrollView> UpperScrollView::initWithFrame(const platform::Rect& frame) {
  auto tray = std::make_shared<UpperScrollView>(frame);
  tray->build();
  return tray;
}

void UpperScrollView::build() {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify,
      platform::weakCallback(this, [](UpperScrollView& self, const platform::Notification&) { self.UIApply(); }));
  // These stand at 139.7, 279.4 and 419.1 even while the tray is empty, and their tags let
  // UIApply() find them again.
  for (int k = 0; k < kTraySpareSeparators; ++k) {
    auto separator = platform::ImageView::create({kTraySlotWidth * (k + 1), kSeparatorTop, 1, kSeparatorHeight});
    separator->setBackgroundColor(Color::rgb255(213, 213, 213));
    separator->setTag(kTraySeparatorTag + k);
    addSubview(separator);
    itemBounds_.push_back(separator);
  }
  UIApply();
}

void UpperScrollView::UIApply() {
  for (int k = 0; k < kTraySpareSeparators; ++k)
    if (auto separator = viewWithTag(kTraySeparatorTag + k)) separator->setBackgroundColor(separatorColor());
}

// ---- Adding -------------------------------------------------------------------

void UpperScrollView::addNewItemViewWithLabelIndex(int labelIndex, platform::Point movedPoint,
                                                   const std::string& title, int type) {
  // The point is relative to the visible tray, so the scroll offset is added to get a content
  // position: x 100 with the tray scrolled by 139.7 starts the tile at 201.7. layoutItemViews()
  // then slides it from there to its slot.
  auto tile = LaunchItemView::initWithFrame(
      {movedPoint.x - 38 + contentOffset().x, movedPoint.y + 83, kLaunchItemWidth, kLaunchItemHeight}, labelIndex,
      title, Color::rgb255(91, 94, 101));
  tile->setLaunchType(type);
  tile->indexLabel()->setFrame({kTrayTitleLeft, 0, kLaunchItemWidth, kLaunchTitleHeight});
  tile->indexLabel()->setTextColor(byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170)));

  // shared_from_this() needs the tray to be owned by a shared_ptr, as one made by initWithFrame()
  // is.
  auto self = std::static_pointer_cast<UpperScrollView>(shared_from_this());
  auto tap = std::make_shared<platform::TapGestureRecognizer>();
  tap->addTarget(self, &UpperScrollView::deleteViewsWithTapGesture);
  // A tile that arrives during the results look starts with its give-back tap off;
  // removeGestures() turns it on.
  tap->setEnabled(!resultsLook_);
  tile->setDelGesture(tap);
  tile->addGestureRecognizer(tap);
  // Taken before the push, the size is the index the tile is about to get.
  tile->setTag(static_cast<std::int64_t>(itemViews_.size()));
  itemViews_.push_back(tile);

  auto mark = makeCustomButton({5, 9, 30, 30}, {.tag = static_cast<std::int64_t>(deleteBtns_.size())}, self,
                               &UpperScrollView::checkDeleteWithShowAlertView);
  mark->setBackgroundImage(platform::Image::imageNamed(byTheme(kTrayDeletePicture, kTrayDeleteNightPicture)),
                           platform::ControlState::Normal);
  // The mark must be a direct child of its tile, since checkDeleteWithShowAlertView() reaches the
  // tile through the mark's superview.
  tile->addSubview(mark);
  deleteBtns_.push_back(mark);

  addItemBound();
  layoutItemViews();
  setScrollViewContentSize();
  // The delay outlasts the 0.2 s layout slide, so the scroll starts after the tiles have settled.
  // The weak pointer keeps the pending call from prolonging the tray's life.
  platform::RunLoop::main().schedule(kTrayScrollDelay, [weak = std::weak_ptr<UpperScrollView>(self)] {
    if (auto tray = weak.lock()) tray->reloadContentOffset();
  });
}

// The new separator goes one slot beyond the last: with three present it lands at 139.7 * 4 =
// 558.8.
void UpperScrollView::addItemBound() {
  auto separator = platform::ImageView::create(
      {kTraySlotWidth * static_cast<double>(itemBounds_.size() + 1), kSeparatorTop, 1, kSeparatorHeight});
  separator->setBackgroundColor(separatorColor());
  addSubview(separator);
  itemBounds_.push_back(separator);
}

// Separators are evenly spaced and belong to no particular tile, so dropping the last one is right
// whichever tile left.
void UpperScrollView::removeItemBound() {
  if (itemBounds_.empty()) return;
  itemBounds_.back()->removeFromSuperview();
  itemBounds_.pop_back();
}

void UpperScrollView::layoutItemViews() {
  auto self = shared_from_this();
  for (std::size_t i = 0; i < itemViews_.size(); ++i) {
    const auto& tile = itemViews_[i];
    tile->setBackgroundColor(Color::clear());
    // The block captures the loop's variables by reference, so it has to run before animate()
    // returns. Only a new tile is attached here; the others merely slide.
    platform::View::animate(kTrayLayoutSeconds, 0, Option::CurveLinear | Option::BeginFromCurrentState, [&] {
      tile->setCenter(slotCentre(i));
      if (tile->superview() != self) addSubview(tile);
    });
  }
  // Both adding and removing end up here, so the board recounts after either, also when the last
  // tile has gone and the loop did nothing.
  if (auto board = mySuperView_.lock()) board->checkElementNum();
}

void UpperScrollView::setScrollViewContentSize() {
  // The width ends exactly at the last tile's separator, 419.1 for three tiles; the spare
  // separators lie beyond it.
  setContentSize({kTraySlotWidth * static_cast<double>(itemViews_.size()), kTrayHeight});
}

// The last two tiles in view.
void UpperScrollView::reloadContentOffset() {
  // Also keeps the unsigned size() - 3 below from wrapping. With three tiles, the first one's
  // right edge at 119.65 plus 20 gives an offset of 139.65, which puts the second tile's slot at
  // the left.
  if (itemViews_.size() < 3) return;
  const double x = right(*itemViews_[itemViews_.size() - 3]) + 20;
  if (x >= 0) setContentOffset({x, 0}, true);
}

// ---- Giving back ----------------------------------------------------------------

std::shared_ptr<LaunchItemView> UpperScrollView::tileAt(std::int64_t index) const {
  // The sign is tested before the cast, which would turn a negative tag into a huge index. A tag
  // out of range yields null, which giveBack() ignores.
  if (index < 0 || static_cast<std::size_t>(index) >= itemViews_.size()) return nullptr;
  return itemViews_[static_cast<std::size_t>(index)];
}

void UpperScrollView::deleteViewsWithTapGesture(platform::GestureRecognizer& gesture) {
  if (auto view = gesture.view()) giveBack(tileAt(view->tag()), kTileFlyOutX);
}

void UpperScrollView::checkDeleteWithShowAlertView(platform::Control& mark) {
  if (auto tile = mark.superview()) giveBack(tileAt(tile->tag()), kMarkFlyOutX);
}

void UpperScrollView::giveBack(const std::shared_ptr<LaunchItemView>& tile, const double (&targetX)[5]) {
  // Tested before anything changes, so a refused tap leaves both the tray and the board's flag as
  // they were.
  if (!tile || resultsSlidingIn() || resultsLook_) return;
  auto board = mySuperView_.lock();
  if (board) board->setIsDeleteBtnCilked(true);
  const int type = tile->launchType();
  // The targets are measured from the visible left edge, hence the offset: a tapped tile of group
  // 2 in a tray scrolled by 139.7 flies to 237.7. An unknown group goes to the left edge itself.
  const double x = contentOffset().x + (type >= 0 && type < kLaunchGroupCount ? targetX[type] : 0);
  auto weak = std::weak_ptr<UpperScrollView>(std::static_pointer_cast<UpperScrollView>(shared_from_this()));
  platform::View::animate(
      kTrayFlyOutSeconds, [&] { tile->setFrame({x, kFlyOutY, kLaunchItemWidth, kLaunchItemHeight}); },
      [weak, tile](bool) {
        // The tile stays in the lists until the flight ends. The callback holds it strongly,
        // because its index, title and group are still needed after the tray has let go of it.
        auto tray = weak.lock();
        if (!tray) return;
        tray->removeLaunchItemView(tile);
        // The spare separators from build() are kept: five tiles have eight, and giving one back
        // leaves seven.
        if (tray->itemBounds_.size() > kTraySpareSeparators) tray->removeItemBound();
        if (auto board = tray->mySuperView_.lock())
          board->addNewItemViewWithLabelIndex(tile->labelIndex(), tile->launchTitle(), tile->launchType());
      });
}

void UpperScrollView::removeLaunchItemView(const std::shared_ptr<LaunchItemView>& tile) {
  if (tile->delGesture()) tile->removeGestureRecognizer(tile->delGesture());
  tile->removeFromSuperview();
  // The tag is read before the renumbering below, and the tile must really be at that position, or
  // the lists are left alone.
  const auto index = static_cast<std::size_t>(tile->tag());
  if (index < itemViews_.size() && itemViews_[index] == tile) {
    itemViews_.erase(itemViews_.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < deleteBtns_.size()) deleteBtns_.erase(deleteBtns_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // Closes the gap in the numbering: after tile 1 of three leaves, the old tile 2 becomes 1. With
  // its old tag, a tap on it would find no tile.
  for (std::size_t i = 0; i < itemViews_.size(); ++i) itemViews_[i]->setTag(static_cast<std::int64_t>(i));
  for (std::size_t i = 0; i < deleteBtns_.size(); ++i) deleteBtns_[i]->setTag(static_cast<std::int64_t>(i));
  layoutItemViews();
  setScrollViewContentSize();
}

// ---- The results look -------------------------------------------------------------

void UpperScrollView::hideDeleteBtn() {
  for (auto& mark : deleteBtns_) mark->setHidden(true);
}

void UpperScrollView::showDeleteBtn() {
  for (auto& mark : deleteBtns_) mark->setHidden(false);
}

// While the results are shown a tap on a tile gives nothing back: its
// give-back tap rests until the board is back.
void UpperScrollView::addGestures() {
  // Call this once per results look: a second call would replace the stored taps, and
  // removeGestures() could then detach only the newer ones.
  resultsLook_ = true;
  auto self = std::static_pointer_cast<UpperScrollView>(shared_from_this());
  for (auto& tile : itemViews_) {
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addTarget(self, &UpperScrollView::hideResultPage);
    tile->setGesture(tap);
    tile->addGestureRecognizer(tap);
    if (tile->delGesture()) tile->delGesture()->setEnabled(false);
  }
}

void UpperScrollView::removeGestures() {
  resultsLook_ = false;
  for (auto& tile : itemViews_) {
    // A tile added during the results look has no such tap, hence the null check.
    if (tile->gesture()) tile->removeGestureRecognizer(tile->gesture());
    if (tile->delGesture()) tile->delGesture()->setEnabled(true);
  }
}

// The board comes back only when the choosing view stands at the top of its
// host, which it never does there (it sits under the title bar): the tap is kept
// as it is, harmless.
void UpperScrollView::hideResultPage(platform::GestureRecognizer&) {
  // The tray holds the board weakly, so the tap does nothing once the board is gone.
  auto board = mySuperView_.lock();
  if (!board) return;
  auto owner = board->superview();
  if (!owner || owner->frame().y() != 0) return;
  if (auto choosing = board->mySuperController()) choosing->doReChoosing();
}

}  // namespace vorn
