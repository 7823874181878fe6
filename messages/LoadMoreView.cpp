/*
 * Shows a paging footer whose title and spinner follow its owner's calls. startAnimation and
 * stopAnimation switch between the loading title and the idle one, which showIdleTitle picks from
 * hasMore_. Both then ask for a layout, because the spinner's place depends on the width of the
 * title.
 */
#include "messages/LoadMoreView.h"

#include "core/Theme.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// Between the spinner's right edge and the start of the centred title.
constexpr double kSpinnerGap = 10;

}  // namespace

LoadMoreView::LoadMoreView(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<LoadMoreView> LoadMoreView::initWithFrame(const platform::Rect& frame) {
  auto footer = std::make_shared<LoadMoreView>(frame);
  footer->build();
  return footer;
}

void LoadMoreView::build() {
  setUserInteractionEnabled(true);
  titleLabel_ = makeLabel(frame(), {.fontSize = 15, .alignment = platform::TextAlignment::Center});
  addSubview(titleLabel_);
  activityView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  addSubview(activityView_);
  usingTheme();
}

// Taken once: the footer does not follow later theme switches.
void LoadMoreView::usingTheme() {
  setBackgroundColor(Color::clear());
  titleLabel_->setTextColor(isDayTheme() ? Color::rgb255(169, 169, 169) : Color::rgb255(97, 104, 115));
}

void LoadMoreView::layoutSubviews() {
  platform::View::layoutSubviews();
  const double w = bounds().width();
  const double h = bounds().height();
  titleLabel_->setFrame({0, 0, w, h});
  const double t = platform::TextMetrics::lineWidth(titleLabel_->text(), titleLabel_->font());
  const double s = activityView_->frame().width();
  // With a width of 320, a title 60 wide and a spinner 20 wide, the centre is 160 - 30 - 10 - 10 =
  // 110. The spinner then ends at 120, 10 before the title starts at 130.
  activityView_->setCenter({w / 2 - t / 2 - s / 2 - kSpinnerGap, h / 2});
}

void LoadMoreView::startAnimation() {
  isAnimation_ = true;
  titleLabel_->setText(loadingTitle_);
  activityView_->startAnimating();
  setNeedsLayout();
}

void LoadMoreView::stopAnimation() {
  isAnimation_ = false;
  showIdleTitle();
  activityView_->stopAnimating();
  setNeedsLayout();
}

// Writes the idle title even during a load, so call it after stopAnimation.
void LoadMoreView::setHasMore(bool more) {
  hasMore_ = more;
  showIdleTitle();
}

void LoadMoreView::showIdleTitle() { titleLabel_->setText(hasMore_ ? moreTitle_ : noMoreTitle_); }

void LoadMoreView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
  (void)touches;
  (void)event;
  if (isAnimation_) return;
  // Keeps the footer alive should the delegate release it during the call.
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->loadMoreViewDelegateDidclick(*this);
}

}  // namespace vorn
