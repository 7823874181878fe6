#pragma once
// The advert layer: the news advert's picture in a window of its own over a
// dimmed screen, with a close button at the picture's top-right corner. A tap
// on the picture closes the layer and lets its delegate (the article page)
// open the advert's event page; a tap beside the picture does nothing.
//
// While shown, the layer and its window hold each other; dismissing hides the
// window and takes the layer out of it, which lets both go.
#include <functional>
#include <memory>

#include "net/BackgroundPicture.h"
#include "news/AdInfo.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Window;
}  // namespace platform

namespace vorn {

class VornAdAlertView;

inline constexpr char kAdAlertCloseImage[] = "Advertisement_Btn_Close";
inline constexpr char kEventAdAlertClosed[] = "xiaoqichefucengguanbi";
inline constexpr char kEventAdAlertTapped[] = "xiaoqichefuceng";
inline constexpr double kAdAlertDim = 0.3;
inline constexpr double kAdAlertFadeSeconds = 0.25;
inline constexpr double kAdAlertPictureWidth = 320;
inline constexpr double kAdAlertPictureHeight = 173;

class VornAdAlertViewDelegate {
 public:
  virtual ~VornAdAlertViewDelegate() = default;
  virtual void vornAdAlertViewDidClicked(VornAdAlertView& layer, const AdInfo& adInfo) = 0;
  virtual void vornAdAlertViewDidClickCloseButton(VornAdAlertView& layer) = 0;
};

class VornAdAlertView : public platform::View, public platform::GestureRecognizerDelegate {
 public:
  static std::shared_ptr<VornAdAlertView> init();
  static std::shared_ptr<VornAdAlertView> initWithDelegate(std::weak_ptr<VornAdAlertViewDelegate> delegate,
                                                           const AdInfo& adInfo);
  explicit VornAdAlertView(const platform::Rect& frame = {});
  std::string className() const override { return "VornAdAlertView"; }

  void setAdInfo(const AdInfo& info);
  const AdInfo& adInfo() const { return adInfo_; }
  void show();
  void dismissWithCompleteBlock(std::function<void()> completion);
  void closeButtonClicked();
  void adClicked();
  // The picture's tap leaves touches on the close button to the button.
  bool shouldReceiveTouch(platform::GestureRecognizer& recognizer, const platform::Touch& touch) override;

  const std::shared_ptr<platform::Window>& adWindow() const { return adWindow_; }
  const std::shared_ptr<platform::ImageView>& pictureView() const { return img_ad; }
  const std::shared_ptr<platform::Button>& closeButton() const { return btn_close; }

 private:
  void setUp();

  std::weak_ptr<VornAdAlertViewDelegate> delegate_;
  AdInfo adInfo_;
  std::shared_ptr<platform::Window> adWindow_;
  std::shared_ptr<platform::ImageView> img_ad;
  std::shared_ptr<platform::Button> btn_close;
  LatestPicture picture_;
  // A dismissal is under way: further taps wait for it.
  bool dismissing_ = false;
};

}  // namespace vorn
