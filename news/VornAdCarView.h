#pragma once
// The advert badge: a small car picture above the article's bottom bar, at the
// left or right edge (chosen at random), resting at a slant and wobbling for
// four seconds every seven. A tap sends it running off diagonally out of the
// page; when it is gone its delegate (the article page) shows the advert layer.
//
// The badge holds its page's view only weakly and stops its timer when it
// leaves that view, so a badge nobody tapped goes with its page.
#include <functional>
#include <memory>

#include "news/AdInfo.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"

namespace vorn {

class VornAdCarView;

inline constexpr char kAdCarShakeAnimationKey[] = "ShakeAnimation";
inline constexpr char kAdCarRunAnimationKey[] = "RunAnimation";
inline constexpr char kAdCarFallbackImage[] = "car";
inline constexpr char kEventAdCarTapped[] = "xiaoqiche";
inline constexpr double kAdCarSide = 110;
inline constexpr double kAdCarShakeInterval = 7.0;
inline constexpr double kAdCarShakeDegrees = 2.0;
inline constexpr double kAdCarShakeStep = 1.0 / 30;
inline constexpr double kAdCarShakeRepeats = 60;
inline constexpr double kAdCarRunDistance = 350;
inline constexpr double kAdCarRunSeconds = 0.8;

class VornAdCarViewDelegate {
 public:
  virtual ~VornAdCarViewDelegate() = default;
  virtual void vornViewDidClicked(VornAdCarView& badge) = 0;
  virtual void vornViewDidFinishRunAnimation(VornAdCarView& badge) = 0;
};

class VornAdCarView : public platform::ImageView, public platform::AnimationDelegate {
 public:
  // A number below `bound`, uniformly; the side follows its parity (even: left).
  using RandomSource = std::function<unsigned(unsigned bound)>;
  static void setRandomSource(RandomSource source);

  static std::shared_ptr<VornAdCarView> init();
  explicit VornAdCarView(const platform::Rect& frame = {});
  ~VornAdCarView() override;
  std::string className() const override { return "VornAdCarView"; }

  void setDelegate(std::weak_ptr<VornAdCarViewDelegate> d) { delegate_ = std::move(d); }
  bool isLeft() const { return isLeft_; }
  bool hasTimer() const { return timer_ != 0; }
  // Rests the badge in `view` at its edge, offset by `offset`, just below `upView`.
  void showInView(const std::shared_ptr<platform::View>& view, platform::Point offset,
                  const std::shared_ptr<platform::View>& upView);
  // The rest angle: a quarter turn back on the left, three quarters on the right.
  double restAngle() const;
  void shakeAnimation();
  void runAnimation();

  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  void animationDidStop(platform::Animation& animation, bool finished) override;
  void didMoveToSuperview() override;

 private:
  void setUp();
  void loadPicture();
  void stopTimer();

  std::weak_ptr<VornAdCarViewDelegate> delegate_;
  std::weak_ptr<platform::View> presentView_;
  bool isLeft_ = true;
  platform::TimerId timer_ = 0;
  AdInfo adInfo_;
  bool running_ = false;
};

}  // namespace vorn
