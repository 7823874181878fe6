#include "forum/compose/PostQueueTipView.h"

#include "core/Theme.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kCloseSide = 30;
constexpr char kCloseTitle[] = "×";

}  // namespace

PostQueueTipView::PostQueueTipView(const platform::Rect& frame) : View(frame) {}

PostQueueTipView::~PostQueueTipView() {
  if (closeTimer_) platform::cancelDispatch(closeTimer_);
}

std::shared_ptr<PostQueueTipView> PostQueueTipView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<PostQueueTipView>(frame);
  view->build();
  view->tapButton_->addTarget(view, &PostQueueTipView::tapped, platform::ControlEvent::TouchUpInside);
  view->closeButton_->addTarget(view, &PostQueueTipView::close, platform::ControlEvent::TouchUpInside);
  return view;
}

void PostQueueTipView::build() {
  const bool day = isDayTheme();
  const double width = frame().width();
  const double height = frame().height();
  setBackgroundColor(day ? Color::rgb255(255, 246, 213) : Color::rgb255(49, 50, 55));
  setClipsToBounds(true);

  tapButton_ = platform::Button::create({0, 0, width - kCloseSide, height});
  tapButton_->setBackgroundColor(Color::clear());
  tapButton_->setExclusiveTouch(true);
  addSubview(tapButton_);

  messageLabel_ = platform::Label::create({10, 0, width - kCloseSide - 10, height});
  messageLabel_->setFont(platform::Font::systemFont(13));
  messageLabel_->setBackgroundColor(Color::clear());
  messageLabel_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  messageLabel_->setUserInteractionEnabled(false);
  addSubview(messageLabel_);

  closeButton_ = platform::Button::create({width - kCloseSide, (height - kCloseSide) / 2, kCloseSide, kCloseSide});
  closeButton_->setTitle(kCloseTitle, platform::ControlState::Normal);
  closeButton_->setTitleColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130),
                              platform::ControlState::Normal);
  closeButton_->setBackgroundColor(Color::clear());
  closeButton_->setExclusiveTouch(true);
  addSubview(closeButton_);
}

void PostQueueTipView::showWithmessage(const std::string& message, int times,
                                       std::weak_ptr<PostQueueTipViewDelegate> delegate, bool accessAble,
                                       const platform::Value& dataSource) {
  delegate_ = std::move(delegate);
  accessAble_ = accessAble;
  dataSource_ = dataSource;
  messageLabel_->setText(message);
  tapButton_->setUserInteractionEnabled(accessAble);
  showing_ = true;
  if (auto d = delegate_.lock()) d->postQueueTipViewWillShow(*this);

  const platform::Rect rest = frame();
  setFrame({rest.x(), rest.y() - rest.height(), rest.width(), rest.height()});
  setAlpha(0);
  platform::View::animate(kSlideSeconds, [this, rest] {
    setFrame(rest);
    setAlpha(1);
  });
  closeTimer_ = platform::dispatchAfter(times, platform::weakCallback(this, [](PostQueueTipView& self) {
    self.closeTimer_ = 0;
    self.close();
  }));
}

void PostQueueTipView::close() { dismiss(false); }

void PostQueueTipView::tapped() {
  if (accessAble_) dismiss(true);
}

void PostQueueTipView::dismiss(bool clicked) {
  if (!showing_) return;
  showing_ = false;
  if (closeTimer_) platform::cancelDispatch(closeTimer_);
  closeTimer_ = 0;
  // Held until the end: the delegate may drop its last reference to the banner.
  auto self = std::static_pointer_cast<PostQueueTipView>(shared_from_this());
  auto delegate = delegate_.lock();
  const platform::Rect rest = frame();
  if (clicked) {
    removeFromSuperview();
  } else {
    platform::View::animate(
        kSlideSeconds, [self, rest] {
          self->setFrame({rest.x(), rest.y() - rest.height(), rest.width(), rest.height()});
          self->setAlpha(0);
        },
        [self](bool) { self->removeFromSuperview(); });
  }
  if (delegate) delegate->postQueueTipViewDidDismissed(*this);
  if (clicked && delegate) delegate->didClickedViewData(*this, dataSource_);
}

}  // namespace vorn
