/*
 * Turns a pull on a scroll view into a refresh: nine particles close in on a 3 x 3 grid, and past
 * the trigger point the top inset opens and the action handler runs. attach() links header and
 * scroll view, whose observed offsets then drive both the particles and currentState_. A pull
 * passes from Stopped through Triggered to Loading within one chain of calls, and scrolling
 * changes no state until didFinishRefresh() ends the refresh. isRefreshing_ holds the particles in
 * place meanwhile, and awaitingReturn_ blocks another pull until the list has come back.
 */
#include "ui/TrelixPullToRefreshView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"

namespace vorn {

using platform::Point;
using platform::Rect;

namespace {

// One particle plus a gap of one point.
constexpr double kGridPitch = TrelixPullToRefreshView::kParticleSize + 1;
// The grid's centre lies this far above the header's bottom edge.
constexpr double kGridCentreFromBottom = 50;
// The ring of border cells, clockwise from the top left.
constexpr int kRing[] = {0, 1, 2, 5, 8, 7, 6, 3};

// The non-owning link from a scroll view to its header.
struct Association {
  std::weak_ptr<platform::ScrollView> scrollView;
  std::weak_ptr<TrelixPullToRefreshView> header;
};
// Keyed by address, which may outlive the scroll view it stood for, so lookups must also check the
// weak pointer in the entry.
std::map<const platform::ScrollView*, Association>& associations() {
  static std::map<const platform::ScrollView*, Association> table;
  return table;
}

void associate(const std::shared_ptr<platform::ScrollView>& scrollView,
               const std::shared_ptr<TrelixPullToRefreshView>& header) {
  auto& table = associations();
  // Entries of destroyed scroll views are swept here, when a new header is attached, and may
  // linger until then.
  std::erase_if(table, [](const auto& entry) { return entry.second.scrollView.expired(); });
  table[scrollView.get()] = Association{scrollView, header};
}

}  // namespace

TrelixPullToRefreshView::TrelixPullToRefreshView(const Rect& frame) : View(frame) {
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  setBackgroundColor(platform::Color::clear());
  setOpaque(false);
  // Particles circle up to 240 points from the grid's centre, far outside the header; clipping
  // keeps them from being drawn over the list.
  setClipsToBounds(true);
  const double w = frame.width();
  const double h = frame.height();
  // Starting places near the bottom edge, in use until the first observed offset moves the
  // particles.
  const Point initial[kParticleCount] = {{w - 10, h - 14}, {w / 2, h - 7},  {w - 10, h - 12},
                                         {w - 10, h - 14}, {w / 2, h - 7},  {w - 10, h - 14},
                                         {10, h - 14},     {w / 2, h - 7},  {w - 10, h - 14}};
  for (const Point& centre : initial) {
    auto particle = platform::View::create(Rect(0, 0, kParticleSize, kParticleSize));
    particle->setCenter(centre);
    particle->setBackgroundColor(platform::Color::rgb255(164, 213, 238));
    particles_.push_back(particle);
  }
}

std::shared_ptr<TrelixPullToRefreshView> TrelixPullToRefreshView::create(const Rect& frame) {
  auto header = std::make_shared<TrelixPullToRefreshView>(frame);
  // A weak pointer to the header can be had only once make_shared has returned, so the
  // subscription is made here and not in the constructor.
  std::weak_ptr<TrelixPullToRefreshView> weak = header;
  platform::NotificationCenter::defaultCenter().addObserver(header.get(), kThemeChangeNotify,
                                                            [weak](const platform::Notification&) {
                                                              if (auto self = weak.lock()) self->receivedThemeChangeNotify();
                                                            });
  for (const auto& particle : header->particles_) header->addSubview(particle);
  header->receivedThemeChangeNotify();
  return header;
}

TrelixPullToRefreshView::~TrelixPullToRefreshView() {
  // Must be the same address that create() registered.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  stopTimer();
  // The scroll view may outlive its header, so its observations are taken back here.
  if (auto scroll = scrollView_.lock()) {
    scroll->removeObservation(offsetObservation_);
    scroll->removeObservation(frameObservation_);
  }
}

platform::Color TrelixPullToRefreshView::litColor() {
  return isDayTheme() ? platform::Color::rgb255(164, 213, 238) : platform::Color::rgb255(72, 154, 198);
}

platform::Color TrelixPullToRefreshView::dimColor() {
  return isDayTheme() ? platform::Color::rgb255(105, 187, 230) : platform::Color::rgb255(61, 132, 170);
}

void TrelixPullToRefreshView::colourAll(const platform::Color& color) {
  for (const auto& particle : particles_) particle->setBackgroundColor(color);
}

void TrelixPullToRefreshView::receivedThemeChangeNotify() { colourAll(litColor()); }

// ---- Showing and observing ---------------------------------------------------

void TrelixPullToRefreshView::setShowsPullToRefresh(bool shows) {
  setHidden(!shows);
  // isObserving_ keeps repeated calls from observing twice or from restoring the inset again.
  if (shows && !isObserving_) {
    startObserving();
  } else if (!shows && isObserving_) {
    stopObserving();
    setScrollViewTopInset(originalTopInset_);
  }
}

void TrelixPullToRefreshView::startObserving() {
  auto scroll = scrollView_.lock();
  // isObserving_ stays false here, so a later call to show the header tries again.
  if (!scroll) return;
  std::weak_ptr<TrelixPullToRefreshView> weak = platform::weakSelf(this);
  offsetObservation_ = scroll->observeContentOffset([weak](Point oldOffset, Point newOffset) {
    auto self = weak.lock();
    if (!self) return;
    // The particles go first: if the state change below starts a refresh, contentOffsetChanged()
    // would return without moving them.
    self->contentOffsetChanged(oldOffset.y);
    self->scrollViewDidScroll(newOffset);
  });
  frameObservation_ = scroll->observeFrame([weak](const Rect&) {
    if (auto self = weak.lock()) self->setNeedsLayout();
  });
  isObserving_ = true;
}

void TrelixPullToRefreshView::stopObserving() {
  if (auto scroll = scrollView_.lock()) {
    scroll->removeObservation(offsetObservation_);
    scroll->removeObservation(frameObservation_);
  }
  offsetObservation_ = frameObservation_ = 0;
  isObserving_ = false;
}

void TrelixPullToRefreshView::willMoveToSuperview(platform::View* newSuperview) {
  View::willMoveToSuperview(newSuperview);
  auto scroll = scrollView_.lock();
  // A null new superview means removal. superview() still gives the old parent at this point, so
  // observing stops only when the header leaves its own scroll view.
  if (!newSuperview && scroll && superview() == scroll && showsPullToRefresh() && isObserving_) stopObserving();
}

// ---- Particles -------------------------------------------------------------------

Point TrelixPullToRefreshView::gridCentre(int index) const {
  const double w = bounds().width();
  const double h = bounds().height();
  // Cells are numbered row by row from the top left: index 5 gives column 2 and row 1, one pitch
  // to the right of the centre and level with it.
  const int column = index % 3;
  const int row = index / 3;
  return {w / 2 + (column - 1) * kGridPitch, h - kGridCentreFromBottom + (row - 1) * kGridPitch};
}

void TrelixPullToRefreshView::contentOffsetChanged(double y) {
  // During a refresh the particles keep their places and only their colours change.
  if (isRefreshing_) return;
  // Half the pull distance, limited at both ends: an offset of -50 gives 25, and -100 or less
  // gives 50. The clamp returns the limit itself, so the exact comparison below is reliable.
  const double p = std::clamp(-y / 2, -10.0, 50.0);
  if (p == 50) {
    View::animate(0.3, 0, platform::AnimationOption::CurveEaseOut, [this] {
      for (int i = 0; i < kParticleCount; ++i) particles_[i]->setCenter(gridCentre(i));
    });
  } else {
    const double w = bounds().width();
    const double h = bounds().height();
    for (int i = 0; i < kParticleCount; ++i) {
      // The particles stand 45 degrees apart on a circle that turns and shrinks with the pull. At
      // p = 0 the radius is 200 and particle 0 is straight to the right; at p = 25 the radius is
      // 100 and the circle has turned by 25 degrees. Particle 8 is a full turn on from particle 0
      // and shares its place.
      const double angle = -(p + 45.0 * i) * std::numbers::pi / 180.0;
      const double radius = 200 - 4 * p;
      const float x = static_cast<float>(w / 2 + radius * std::cos(angle));
      const float centreY = static_cast<float>(h - (radius * std::sin(angle) + kGridCentreFromBottom));
      particles_[i]->setCenter({x, centreY});
    }
  }
  setNeedsDisplay();
}

// ---- State -------------------------------------------------------------------------

void TrelixPullToRefreshView::scrollViewDidScroll(Point offset) {
  // The inset changes made for loading move the offset too, and must not alter the state.
  if (currentState_ == kStateLoading) return;
  auto scroll = scrollView_.lock();
  const double y = offset.y;
  // With the header at -100 and an original inset of 64, the list rests at -64 and the threshold
  // is -164, again a pull of 100 points.
  const double threshold = frame().y() - originalTopInset_;
  if (scroll && !scroll->isDragging() && currentState_ == kStateTriggered) {
    setCurrentState(kStateLoading);
    return;
  }
  if (y >= threshold) awaitingReturn_ = false;
  // The header's own threshold counts only when it is at -99 or lower. A header at -60 without an
  // inset has the threshold -60, so there kTriggerOffset alone decides.
  if (currentState_ == kStateStopped && !awaitingReturn_ &&
      ((y < threshold && threshold <= -99) || y < kTriggerOffset)) {
    setCurrentState(kStateTriggered);
  } else if (y >= threshold && currentState_ != kStateStopped) {
    setCurrentState(kStateStopped);
  }
}

void TrelixPullToRefreshView::setCurrentState(int state) {
  if (state == currentState_) return;
  const int previous = currentState_;
  // Stored before the switch because the cases can call this method again. Nothing after the
  // switch writes the state, so the innermost change stands.
  currentState_ = state;
  setNeedsLayout();
  switch (state) {
    case kStateLoading:
      // The inset opens before the action runs. An action that finishes at once restores the
      // original inset, which would be overwritten if the order were reversed.
      setScrollViewTopInset(kLoadingTopInset);
      // Loading entered from any state but Triggered opens the inset without calling the action.
      if (previous == kStateTriggered && pullToRefreshActionHandler) {
        auto action = pullToRefreshActionHandler;  // the action may replace the handler
        action();
      }
      break;
    case kStateTriggered:
      startAnimating();
      break;
    case kStateStopped:
      setScrollViewTopInset(originalTopInset_);
      break;
    default:
      break;
  }
}

void TrelixPullToRefreshView::setScrollViewTopInset(double top) {
  auto scroll = scrollView_.lock();
  if (!scroll) return;
  // Starts from the current insets so that the other three sides keep their values.
  platform::EdgeInsets inset = scroll->contentInset();
  inset.top = top;
  View::animate(kInsetAnimationDuration, 0,
                platform::AnimationOption::BeginFromCurrentState | platform::AnimationOption::AllowUserInteraction,
                [&] { scroll->setContentInset(inset); });
  // A list still moving (decelerating towards the old top) is taken to the new
  // top, so it never comes to rest beyond it.
  if (!scroll->isDragging() && scroll->contentOffset().y < -top)
    scroll->setContentOffset({scroll->contentOffset().x, -top}, true);
}

// ---- Waiting animation -----------------------------------------------------------

void TrelixPullToRefreshView::startAnimating() {
  colourAll(litColor());
  // The refresh runs from here, before the action is called, so that an action
  // finishing at once ends it.
  stopTimer();
  isRefreshing_ = true;
  animationStep_ = 0;
  std::weak_ptr<TrelixPullToRefreshView> weak = platform::weakSelf(this);
  animationTimer_ = platform::RunLoop::main().schedule(
      kAnimationInterval,
      [weak] {
        if (auto self = weak.lock()) self->onAnimationTimer();
      },
      kAnimationInterval);
  // When a pull led here, the state is still Triggered, which is what makes this nested call run
  // the action.
  setCurrentState(kStateLoading);
}

void TrelixPullToRefreshView::stopTimer() {
  if (animationTimer_) platform::RunLoop::main().cancel(animationTimer_);
  // Zero means that no timer is running, so stopping twice is harmless.
  animationTimer_ = 0;
}

void TrelixPullToRefreshView::onAnimationTimer() {
  if (!isRefreshing_) return;
  if (waitingAnimation_ == 0) doAnimationStepForCircularWaitingAnimation();
}

void TrelixPullToRefreshView::doAnimationStepForCircularWaitingAnimation() {
  ++animationStep_;
  const int n = static_cast<int>(particles_.size()) - 1;
  // The remainder by 8 walks round the border: step 1 lights cell 2, step 2 cell 5, and step 7
  // comes back to cell 0. The middle cell, 4, is not in the ring and stays dim.
  const int lit = kRing[(animationStep_ + 1) % n];
  const platform::Color on = litColor();
  const platform::Color off = dimColor();
  for (int i = 0; i < static_cast<int>(particles_.size()); ++i) particles_[i]->setBackgroundColor(i == lit ? on : off);
}

void TrelixPullToRefreshView::didFinishRefresh() {
  // Calls without a running refresh, such as a second finish, are ignored.
  if (!isRefreshing_) return;
  // Cleared before the inset closes, so the particles follow the list again as it slides back.
  isRefreshing_ = false;
  colourAll(litColor());
  setNeedsDisplay();
  stopTimer();
  // Set before the state becomes Stopped: the list is still pulled down then, and its next offset
  // could otherwise trigger a new refresh.
  awaitingReturn_ = true;
  setCurrentState(kStateStopped);
}

// ---- The scroll-view helpers ----------------------------------------------------

namespace {

void attach(const std::shared_ptr<platform::ScrollView>& scrollView, std::function<void()> actionHandler,
            const Rect& frame, bool clip) {
  // A scroll view keeps its first header; a second attempt changes nothing, and its handler is
  // dropped.
  if (!scrollView || pullToRefreshController(*scrollView)) return;
  auto header = TrelixPullToRefreshView::create(frame);
  header->setPullToRefreshActionHandler(std::move(actionHandler));
  header->setScrollView(scrollView);
  scrollView->addSubview(header);
  if (clip) scrollView->setClipsToBounds(true);
  // This is the inset restored after a refresh and used in the threshold, so it is read before
  // observing starts.
  header->setOriginalTopInset(scrollView->contentInset().top);
  associate(scrollView, header);
  // Comes last because observing needs the scroll view link set above.
  header->setShowsPullToRefresh(true);
}

}  // namespace

void addPullToRefreshWithActionHandler(const std::shared_ptr<platform::ScrollView>& scrollView,
                                       std::function<void()> actionHandler) {
  // attach() checks for null as well, but the bounds are read before it is called.
  if (!scrollView) return;
  // Places the header directly above the content, with its bottom edge at y = 0.
  const Rect frame(0, -TrelixPullToRefreshView::kHeaderHeight, scrollView->bounds().width(),
                   TrelixPullToRefreshView::kHeaderHeight);
  attach(scrollView, std::move(actionHandler), frame, false);
}

void addPullToRefreshWithActionHandler(const std::shared_ptr<platform::ScrollView>& scrollView,
                                       std::function<void()> actionHandler, const Rect& frame) {
  attach(scrollView, std::move(actionHandler), frame, true);
}

std::shared_ptr<TrelixPullToRefreshView> pullToRefreshController(const platform::ScrollView& scrollView) {
  auto& table = associations();
  auto it = table.find(&scrollView);
  if (it == table.end()) return nullptr;
  if (it->second.scrollView.lock().get() != &scrollView) return nullptr;  // an address reused
  return it->second.header.lock();
}

// A scroll view without a header is left alone here, and counts as not showing one below.
void setShowsPullToRefresh(const platform::ScrollView& scrollView, bool shows) {
  if (auto header = pullToRefreshController(scrollView)) header->setShowsPullToRefresh(shows);
}

bool showsPullToRefresh(const platform::ScrollView& scrollView) {
  auto header = pullToRefreshController(scrollView);
  return header && header->showsPullToRefresh();
}

}  // namespace vorn
