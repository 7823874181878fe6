#pragma once
// The send queue's result banner: a strip with a message that slides in over a
// screen, closes itself after a number of seconds or on its close button and,
// when it is tappable, closes at once on a tap and hands its payload to the
// delegate. The screens of the forum lay it under their top bars.
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

class PostQueueTipView;

class PostQueueTipViewDelegate {
 public:
  virtual ~PostQueueTipViewDelegate() = default;
  virtual void postQueueTipViewWillShow(PostQueueTipView&) {}
  virtual void postQueueTipViewDidDismissed(PostQueueTipView&) {}
  virtual void didClickedViewData(PostQueueTipView&, const platform::Value&) {}
};

class PostQueueTipView : public platform::View {
 public:
  static constexpr double kSlideSeconds = 0.25;

  explicit PostQueueTipView(const platform::Rect& frame);
  ~PostQueueTipView() override;
  static std::shared_ptr<PostQueueTipView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "PostQueueTipView"; }

  // Shows `message` for `times` seconds. The delegate hears WillShow first; a
  // tappable banner hands `dataSource` over when it is tapped.
  void showWithmessage(const std::string& message, int times, std::weak_ptr<PostQueueTipViewDelegate> delegate,
                       bool accessAble, const platform::Value& dataSource);
  // Closes the banner (once): it slides away and the delegate hears DidDismissed.
  void close();

  const std::shared_ptr<platform::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
  bool isShowing() const { return showing_; }

 private:
  void build();
  void tapped();
  void dismiss(bool clicked);

  std::shared_ptr<platform::Label> messageLabel_;
  std::shared_ptr<platform::Button> tapButton_;
  std::shared_ptr<platform::Button> closeButton_;
  std::weak_ptr<PostQueueTipViewDelegate> delegate_;
  platform::Value dataSource_;
  bool accessAble_ = false;
  bool showing_ = false;
  platform::TimerId closeTimer_ = 0;
};

}  // namespace vorn
