#pragma once
// The send queue's result banner: a one-line strip that slides down into place
// under a screen's top bar, tells the outcome of a background send and goes
// away by itself after a number of seconds. A tappable banner offers a close
// button at its left and a go arrow at its right; a tap on its go area closes
// it at once and hands its payload to the delegate. The banner takes the
// theme's colours once, when it is made.
//
// Closing it early (close button or go area) also drops its timed dismissal,
// so the delegate hears that it was dismissed exactly once: a screen that
// resets its list's inset then never resets it under a newer banner.
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class PostQueueTipView;

inline constexpr char kTipCloseImage[] = "close.png";
inline constexpr char kTipGoImage[] = "go.png";

class PostQueueTipViewDelegate {
 public:
  virtual ~PostQueueTipViewDelegate() = default;
  // Just before the banner slides in.
  virtual void postQueueTipViewWillShow(PostQueueTipView& banner) { (void)banner; }
  // Once the banner has left its superview.
  virtual void postQueueTipViewDidDismissed(PostQueueTipView& banner) { (void)banner; }
  // A tap on the go area, once the banner is gone.
  virtual void didClickedViewData(PostQueueTipView& banner, const platform::Value& data) {
    (void)banner;
    (void)data;
  }
};

class PostQueueTipView : public platform::View {
 public:
  static constexpr double kSlideSeconds = 0.25;
  static constexpr double kCloseSide = 20.5;
  static constexpr double kCloseLeft = 12.5;
  static constexpr double kAccessLeft = 35;

  explicit PostQueueTipView(const platform::Rect& frame);
  ~PostQueueTipView() override;
  static std::shared_ptr<PostQueueTipView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "PostQueueTipView"; }

  // The colours of the current theme.
  void usingTheme();
  // Slides the banner in with `message` and dismisses it `times` seconds after
  // the slide. With accessAble the banner offers its close button and go area
  // and takes touches; without, touches go through it to the screen behind.
  void showWithmessage(const std::string& message, int times, std::weak_ptr<PostQueueTipViewDelegate> delegate,
                       bool accessAble, const platform::Value& dataSource);
  // Removes the banner (once), sliding it up and out first when animated.
  void dismissWithAnimation(bool animated);

  void closeButtonClicked();
  void accessButtonClicked();

  const std::shared_ptr<platform::Label>& tipLabel() const { return tipLabel_; }
  const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<platform::Button>& accessButton() const { return accessButton_; }
  const std::shared_ptr<platform::ImageView>& accessView() const { return accessView_; }
  const platform::Value& data() const { return data_; }

 private:
  void build();
  void layoutButtons(bool accessAble);
  void slideInEnded(int times);
  void finishDismissal();

  std::shared_ptr<platform::Label> tipLabel_;
  std::shared_ptr<platform::Button> closeButton_;
  std::shared_ptr<platform::Button> accessButton_;
  std::shared_ptr<platform::ImageView> accessView_;
  std::weak_ptr<PostQueueTipViewDelegate> delegate_;
  platform::Value data_;
  bool dismissed_ = false;
  platform::TimerId dismissTimer_ = 0;
};

}  // namespace vorn
