/*
 * Shows a box with a spinner or custom view and up to two texts, fading it in and out. Setters
 * store values and request a layout; layoutSubviews measures the texts and places everything from
 * the look current at that moment. A hide may pass through a delay timer and a minimum-time timer
 * before hideNow starts the fade and done() finishes it. The showing_ flag and generation_ counter
 * let a new show() overrule a fade still under way.
 */
#include "platform/ui/ProgressHud.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/NoticeParts.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/SystemNotice.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

constexpr double kPadding = 4;  // between the indicator and the labels

// A function-local static is built on first use, so the provider can be installed whatever the
// order in which other files' globals are set up.
std::function<ProgressHudLook()>& hudLookProvider() {
  static std::function<ProgressHudLook()> provider;
  return provider;
}

// The large white spinner, turning while it is up.
std::shared_ptr<View> makeSpinner() {
  auto spinner = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::WhiteLarge);
  spinner->startAnimating();
  return spinner;
}

}  // namespace

ProgressHud::ProgressHud(ConstructionKey<ProgressHud>, const Rect& frame) : View(frame) {
  setBackgroundColor(Color::clear());
  setOpaque(false);
  // Stays invisible until show() raises the alpha.
  setAlpha(0);
  setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

std::shared_ptr<ProgressHud> ProgressHud::initWithView(const std::shared_ptr<View>& view) {
  auto hud = std::make_shared<ProgressHud>(ConstructionKey<ProgressHud>{}, view ? view->bounds() : Rect());
  hud->buildInsides();
  return hud;
}

void ProgressHud::buildInsides() {
  // The box is added first so that the labels and indicator, added after it, lie on top.
  box_ = View::create();
  box_->setUserInteractionEnabled(false);
  addSubview(box_);
  // Both labels are drawn as they are measured: wrapped when wider than the box.
  label_ = std::make_shared<NoticeTextView>();
  label_->setLineBreakMode(LineBreakMode::WordWrap);
  addSubview(label_);
  details_ = std::make_shared<NoticeTextView>();
  details_->setLineBreakMode(LineBreakMode::WordWrap);
  addSubview(details_);
  updateIndicator();
}

std::shared_ptr<ProgressHud> ProgressHud::initWithWindow(const std::shared_ptr<Window>& window) {
  return initWithView(window);
}

std::shared_ptr<ProgressHud> ProgressHud::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
  auto hud = initWithView(view);
  if (view) view->addSubview(hud);
  hud->show(animated);
  return hud;
}

std::shared_ptr<ProgressHud> ProgressHud::showTextNotice(const std::shared_ptr<View>& over, const std::string& text,
                                                         double seconds, std::weak_ptr<ProgressHudDelegate> delegate,
                                                         const std::shared_ptr<View>& host) {
  // The size comes from `over` even when `host` becomes the parent.
  auto hud = initWithView(over);
  hud->setMode(ProgressHudMode::Text);
  hud->setLabelText(text);
  hud->setRemoveFromSuperViewOnHide(true);
  hud->setDelegate(std::move(delegate));
  if (const auto& parent = host ? host : over) parent->addSubview(hud);
  hud->show(true);
  // The delay runs from this call, so the fade-in counts towards `seconds`.
  hud->hide(true, seconds);
  return hud;
}

void ProgressHud::setMode(ProgressHudMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  updateIndicator();
  setNeedsLayout();
}

void ProgressHud::setLabelText(const std::string& text) {
  if (text == labelText_) return;
  labelText_ = text;
  setNeedsLayout();
  // A text changed while the HUD is up is reported again; one set earlier goes out with the report
  // in show().
  if (showing_) report();
}

void ProgressHud::setDetailsLabelText(const std::string& text) {
  if (text == detailsText_) return;
  detailsText_ = text;
  setNeedsLayout();
  if (showing_) report();
}

void ProgressHud::setCustomView(std::shared_ptr<View> view) {
  customView_ = std::move(view);
  updateIndicator();
  setNeedsLayout();
}

ProgressHudLook ProgressHud::currentLook() const {
  // A look set on this HUD comes first, then the shared provider's, then the defaults.
  if (hasLook_) return look_;
  if (auto provider = hudLookProvider()) return provider();
  return ProgressHudLook{};
}

void ProgressHud::setLookProvider(std::function<ProgressHudLook()> provider) {
  hudLookProvider() = std::move(provider);
}

void ProgressHud::updateIndicator() {
  std::shared_ptr<View> wanted;
  if (mode_ == ProgressHudMode::Indeterminate) {
    // A spinner already in place is kept, so it goes on turning. Text mode leaves `wanted` null,
    // which takes the indicator away.
    wanted = std::dynamic_pointer_cast<ActivityIndicatorView>(indicator_) ? indicator_ : makeSpinner();
  } else if (mode_ == ProgressHudMode::CustomView) {
    wanted = customView_;
  }
  if (wanted == indicator_) return;
  if (indicator_) indicator_->removeFromSuperview();
  indicator_ = wanted;
  if (indicator_) addSubview(indicator_);
}

void ProgressHud::layoutSubviews() {
  View::layoutSubviews();
  ProgressHudLook look = currentLook();
  displayed_ = look;
  Rect area = bounds();
  // Leaves room for a margin inside and outside the box on both sides: a 320-point area with
  // margin 20 gives texts 240 points and the box at most 280, unless the indicator is wider.
  double maxWidth = std::fmax(0, area.width() - 4 * look.margin);

  // The indicator is never resized here, so a custom view must bring its own size.
  Size indicatorSize = indicator_ ? indicator_->bounds().size : Size{};
  label_->setText(labelText_);
  Size labelSize = labelText_.empty() ? Size{} : TextMetrics::sizeOfText(labelText_, look.labelFont);
  // A title wider than the box may be wraps onto more lines, so it is read
  // whole, as far as the screen holds lines (a text of any length costs that).
  if (labelSize.width > maxWidth) {
    // In an area 480 high, with margin 20 and 20-point lines, (480 - 80) / 20 allows 20 lines. A
    // very low area still gets one.
    const int lines = std::max(1, static_cast<int>((area.height() - 4 * look.margin) / look.labelFont.lineHeight()));
    labelSize = TextMetrics::layoutText(labelText_, look.labelFont, maxWidth, LineBreakMode::WordWrap, lines).size;
  }
  labelSize.width = std::fmin(labelSize.width, maxWidth);
  details_->setText(detailsText_);
  Size detailsSize = detailsText_.empty() ? Size{}
                                          : TextMetrics::layoutText(detailsText_, look.detailsLabelFont, maxWidth,
                                                                    LineBreakMode::WordWrap).size;
  detailsSize.width = std::fmin(detailsSize.width, maxWidth);

  double width = std::fmax(indicatorSize.width, std::fmax(labelSize.width, detailsSize.width)) + 2 * look.margin;
  double height = indicatorSize.height + labelSize.height + detailsSize.height + 2 * look.margin;
  if (labelSize.height > 0 && indicatorSize.height > 0) height += kPadding;
  // Gaps count only between parts that have height: an indicator of 37, a label of 20 and details
  // of 16 with margin 20 make 73 + 40 + 2 * 4 = 121. The steps of y below add the same gaps and
  // must change along with these.
  if (detailsSize.height > 0 && (labelSize.height > 0 || indicatorSize.height > 0)) height += kPadding;
  width = std::fmin(width, area.width());

  double centerX = std::round(area.width() / 2 + xOffset_);
  double centerY = std::round(area.height() / 2 + yOffset_);
  Rect boxFrame(std::round(centerX - width / 2), std::round(centerY - height / 2), width, height);
  box_->setFrame(boxFrame);
  // The opacity fades the box colour alone; the texts and indicator keep theirs.
  box_->setBackgroundColor(look.boxColor.withAlpha(look.boxColor.alpha * opacity_));
  box_->layer().cornerRadius = look.cornerRadius;

  double y = boxFrame.y() + look.margin;
  if (indicator_) {
    indicator_->setFrame(Rect(std::round(centerX - indicatorSize.width / 2), y, indicatorSize.width,
                              indicatorSize.height));
    y += indicatorSize.height + (labelSize.height > 0 || detailsSize.height > 0 ? kPadding : 0);
  }
  label_->setHidden(labelText_.empty());
  label_->setFont(look.labelFont);
  label_->setTextColor(look.labelColor);
  label_->setFrame(Rect(std::round(centerX - labelSize.width / 2), y, labelSize.width, labelSize.height));
  y += labelSize.height + (labelSize.height > 0 && detailsSize.height > 0 ? kPadding : 0);
  details_->setHidden(detailsText_.empty());
  details_->setFont(look.detailsLabelFont);
  details_->setTextColor(look.detailsLabelColor);
  details_->setFrame(Rect(std::round(centerX - detailsSize.width / 2), y, detailsSize.width, detailsSize.height));
}

void ProgressHud::show(bool animated) {
  // Drops a hide still waiting on a timer, which would otherwise take down the HUD just shown
  // again.
  cancelTimers();
  // Makes the end of an earlier fade-out recognise itself as outdated.
  ++generation_;
  bool wasShowing = showing_;
  showing_ = true;
  shownAt_ = currentTime();
  setHidden(false);
  // Settles the frames first, so that the animation block changes just the alpha.
  layoutIfNeeded();
  if (animated) {
    auto self = weakSelf(this).lock();
    View::animate(kFadeDuration, [self] { self->setAlpha(1); });
  } else {
    setAlpha(1);
  }
  // Calling show() again while the HUD is up restarts the minimum time but sends no second report.
  if (!wasShowing) report();
}

void ProgressHud::hide(bool animated) {
  if (!showing_) return;
  cancelTimers();
  // With a minimum of 1 second and a HUD shown 0.3 seconds ago, the hide waits another 0.7.
  // showing_ stays true meanwhile, so text changes are still reported.
  double remaining = minShowTime_ - (currentTime() - shownAt_);
  if (minShowTime_ > 0 && remaining > 0) {
    // The timer holds a weak pointer, so a pending hide does not keep a discarded HUD alive.
    std::weak_ptr<ProgressHud> weak = weakSelf(this);
    minShowTimer_ = dispatchAfter(remaining, [weak, animated] {
      if (auto self = weak.lock()) {
        self->minShowTimer_ = 0;
        self->hideNow(animated);
      }
    });
    return;
  }
  hideNow(animated);
}

void ProgressHud::hide(bool animated, double delay) {
  if (!showing_) return;
  cancelTimers();
  std::weak_ptr<ProgressHud> weak = weakSelf(this);
  delayTimer_ = dispatchAfter(std::fmax(0, delay), [weak, animated] {
    if (auto self = weak.lock()) {
      // The timer has fired, so its id is cleared before hide() reaches cancelTimers. Going
      // through hide() applies the minimum show time after the delay as well.
      self->delayTimer_ = 0;
      self->hide(animated);
    }
  });
}

void ProgressHud::hideNow(bool animated) {
  if (!showing_) return;
  // Cleared before the fade begins, so further hide() calls return at once.
  showing_ = false;
  auto self = weakSelf(this).lock();
  std::uint64_t generation = generation_;
  if (animated) {
    View::animate(kFadeDuration, [self] { self->setAlpha(0.02); }, [self, generation](bool) {
      // A show() during the fade sets showing_ and raises generation_, and done() is skipped. If
      // another hide follows, the generations differ, so just the latest fade finishes the job.
      if (self->generation_ == generation && !self->showing_) self->done();
    });
  } else {
    done();
  }
}

void ProgressHud::done() {
  // Leaving the superview may release the last owner, yet the delegate and completion still have
  // to be called.
  auto keep = shared_from_this();
  setAlpha(0);
  setHidden(true);
  if (removeOnHide_) removeFromSuperview();
  if (auto d = delegate()) d->hudWasHidden(*this);
  if (completion_) {
    // Runs a copy, so the completion may replace completion_ while it is running.
    auto completion = completion_;
    completion();
  }
}

void ProgressHud::cancelTimers() {
  if (delayTimer_) cancelDispatch(delayTimer_);
  if (minShowTimer_) cancelDispatch(minShowTimer_);
  // Zero stands for no timer, which makes repeated calls harmless.
  delayTimer_ = minShowTimer_ = 0;
}

// Sends both texts as they now stand, even when just one of them changed.
void ProgressHud::report() {
  SystemNotice notice;
  notice.kind = kNoticeKindHud;
  notice.title = labelText_;
  notice.message = detailsText_;
  notice.tag = tag();
  reportSystemNotice(notice);
}

}  // namespace platform
