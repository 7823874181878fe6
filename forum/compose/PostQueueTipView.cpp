/*
 * Runs a banner through one showing: initWithFrame builds and colours it, showWithmessage slides
 * it in, slideInEnded starts the timer, and the timer, a tap or a caller ends it through
 * dismissWithAnimation and finishDismissal. The dismissed_ flag lets only the first of these
 * endings through. Nothing resets it, so a new message after a dismissal needs a new banner.
 */
#include "forum/compose/PostQueueTipView.h"

#include "core/Theme.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kFontSize = 14;
constexpr double kGoWidth = 8;
constexpr double kGoHeight = 15;
// Measured from the banner's right edge to the arrow's left: 20.5 less the arrow's width of 8
// leaves a 12.5 margin, equal to kCloseLeft on the other side.
constexpr double kGoRightInset = 20.5;

// A frame at y 64 raised by 30 lands at y 34; the size is unchanged.
platform::Rect raisedBy(const platform::Rect& frame, double height) {
  return {frame.x(), frame.y() - height, frame.width(), frame.height()};
}

}  // namespace

PostQueueTipView::PostQueueTipView(const platform::Rect& frame) : View(frame) {}

PostQueueTipView::~PostQueueTipView() {
  if (dismissTimer_) platform::cancelDispatch(dismissTimer_);
}

std::shared_ptr<PostQueueTipView> PostQueueTipView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<PostQueueTipView>(frame);
  // Needs a shared owner, because build calls shared_from_this, so it cannot run in the
  // constructor. usingTheme comes after it since it colours the label and button made there.
  view->build();
  view->usingTheme();
  return view;
}

void PostQueueTipView::build() {
  const double width = frame().width();
  const double height = frame().height();
  auto self = std::static_pointer_cast<PostQueueTipView>(shared_from_this());

  tipLabel_ = makeLabel({0, 0, width, height}, {.fontSize = kFontSize, .alignment = platform::TextAlignment::Center});
  tipLabel_->setNumberOfLines(1);
  addSubview(tipLabel_);

  closeButton_ = makeCustomButton({kCloseLeft, height / 2 - 10, kCloseSide, kCloseSide}, {}, self,
                                  &PostQueueTipView::closeButtonClicked);
  closeButton_->setBackgroundImage(platform::Image::imageNamed(kTipCloseImage), platform::ControlState::Normal);
  addSubview(closeButton_);

  // Starts 2 points right of the close button, which ends at 33, and runs to the right edge: 285
  // wide in a 320 banner. The arrow is a separate picture laid over it.
  accessButton_ = makeCustomButton({kAccessLeft, height / 2 - 10, width - kAccessLeft, kCloseSide}, {}, self,
                                   &PostQueueTipView::accessButtonClicked);
  accessButton_->setBackgroundColor(Color::clear());
  addSubview(accessButton_);

  accessView_ = platform::ImageView::create({width - kGoRightInset, height / 2 - kGoHeight / 2, kGoWidth, kGoHeight});
  accessView_->setImage(platform::Image::imageNamed(kTipGoImage));
  addSubview(accessView_);
}

void PostQueueTipView::usingTheme() {
  setBackgroundColor(byTheme(Color::rgb255(108, 179, 217), Color::rgb255(85, 141, 171)));
  tipLabel_->setTextColor(byTheme(Color::white(), Color::rgb255(209, 216, 220)));
  closeButton_->setAlpha(byTheme(1.0, 0.5));
}

void PostQueueTipView::showWithmessage(const std::string& message, int times,
                                       std::weak_ptr<PostQueueTipViewDelegate> delegate, bool accessAble,
                                       const platform::Value& dataSource) {
  delegate_ = std::move(delegate);
  tipLabel_->setText(message);
  data_ = dataSource;
  setAlpha(0);
  closeButton_->setHidden(!accessAble);
  accessView_->setHidden(!accessAble);
  layoutButtons(accessAble);
  setUserInteractionEnabled(accessAble);

  // The resting frame is taken before the banner is raised, as it is where the slide ends. The
  // delegate is told while the banner is still raised and transparent.
  const platform::Rect rest = frame();
  setFrame(raisedBy(rest, rest.height()));
  if (auto d = delegate_.lock()) d->postQueueTipViewWillShow(*this);
  auto self = std::static_pointer_cast<PostQueueTipView>(shared_from_this());
  platform::View::animate(
      kSlideSeconds, 0, platform::AnimationOption::CurveEaseInOut,
      [self, rest] {
        self->setAlpha(1);
        self->setFrame(rest);
      },
      [weak = std::weak_ptr<PostQueueTipView>(self), times](bool) {
        if (auto banner = weak.lock()) banner->slideInEnded(times);
      });
}

void PostQueueTipView::layoutButtons(bool accessAble) {
  const double width = frame().width();
  const double top = frame().height() / 2 - 10;
  if (accessAble) {
    closeButton_->setFrame({kCloseLeft, top, kCloseSide, kCloseSide});
    accessButton_->setFrame({kAccessLeft, top, width - kAccessLeft, kCloseSide});
  } else {
    accessButton_->setFrame({0, top, width, kCloseSide});
  }
}

void PostQueueTipView::slideInEnded(int times) {
  // A banner closed during the slide had no timer to cancel yet, so this stops one being started
  // for it afterwards.
  if (dismissed_) return;
  dismissTimer_ = platform::dispatchAfter(times, platform::weakCallback(this, [](PostQueueTipView& self) {
                                            // Cleared first so that dismissWithAnimation does not
                                            // try to cancel the timer that is now firing.
                                            self.dismissTimer_ = 0;
                                            self.dismissWithAnimation(false);
                                          }));
}

void PostQueueTipView::dismissWithAnimation(bool animated) {
  if (dismissed_) return;
  // Set before any other step, so a tap during the slide out, or a delegate that dismisses again
  // from its callback, returns at the check above.
  dismissed_ = true;
  if (dismissTimer_) platform::cancelDispatch(dismissTimer_);
  dismissTimer_ = 0;
  if (!animated) return finishDismissal();
  auto self = std::static_pointer_cast<PostQueueTipView>(shared_from_this());
  const platform::Rect rest = frame();
  platform::View::animate(
      kSlideSeconds,
      [self, rest] {
        self->setFrame(raisedBy(rest, rest.height()));
        self->setAlpha(0);
      },
      [self](bool) { self->finishDismissal(); });
}

void PostQueueTipView::finishDismissal() {
  // Held until the end: the delegate may drop its last reference to the banner.
  auto self = shared_from_this();
  removeFromSuperview();
  if (auto d = delegate_.lock()) d->postQueueTipViewDidDismissed(*this);
}

void PostQueueTipView::closeButtonClicked() { dismissWithAnimation(false); }

void PostQueueTipView::accessButtonClicked() {
  // A tap while the banner is already sliding out must not open its payload.
  if (dismissed_) return;
  // finishDismissal's own hold ends when it returns, and its callback may have dropped the last
  // other reference; delegate_ and data_ are still read after that.
  auto self = shared_from_this();
  dismissWithAnimation(false);
  if (auto d = delegate_.lock()) d->didClickedViewData(*this, data_);
}

}  // namespace vorn
