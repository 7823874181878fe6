#pragma once
// The choose-by-conditions face of the car section root: the tile board with
// its tray and, under it, "查    看", which turns the tray into condition codes
// and slides the list of matching cars up over the board, leaving the tray in
// sight above it. While the results are shown the view takes over parts of its
// host's title bar: the back and search buttons go, "重新筛选" and a patch over
// the title come, and the host slides the view over its tab strip. Choosing
// again reverses that.
//
// The list is made on the first "查    看" and kept; each "查    看" asks again
// for the first page of the tray as it then stands.
#include <memory>

#include "cars/series/CarChoosingViewDelegate.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class CarChoosingResultView;
class CarViewController;
class CustomLaunchView;

inline constexpr char kChoosingEnterText[] = "查    看";
inline constexpr char kChoosingEnterEvent[] = "tiaojianxuanchechakan";
inline constexpr double kResultSlideSeconds = 0.4;
// Where the results stand while shown: under the tray.
inline constexpr double kResultsTop = 79;

class CarChoosingView : public CarChoosingBoard {
 public:
  explicit CarChoosingView(const platform::Rect& frame);
  ~CarChoosingView() override;
  static std::shared_ptr<CarChoosingView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "CarChoosingView"; }

  void setCarSuperController(std::weak_ptr<CarViewController> host) { carSuperController_ = std::move(host); }
  void setDelegate(std::weak_ptr<CarChoosingViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<CarViewController> carSuperController() const { return carSuperController_.lock(); }

  // "查    看": the results of the tray.
  void doViewCarChoosingResult();
  // Back to the board.
  void doReChoosing() override;
  // The label's colour while "查    看" is pressed, and at rest.
  void doLoginDown();
  void doLoginUp();
  void UIApply();

  const std::shared_ptr<platform::Button>& enter() const { return enter_; }
  const std::shared_ptr<platform::Label>& enter_lal() const { return enter_lal_; }
  const std::shared_ptr<CustomLaunchView>& launchView() const { return launchView_; }
  const std::shared_ptr<CarChoosingResultView>& resultView() const { return resultView_; }

 private:
  void build();
  void showResults();

  std::weak_ptr<CarViewController> carSuperController_;
  std::weak_ptr<CarChoosingViewDelegate> delegate_;
  std::shared_ptr<platform::ImageView> bg_img_;
  std::shared_ptr<CustomLaunchView> launchView_;
  std::shared_ptr<platform::Button> enter_;
  std::shared_ptr<platform::Label> enter_lal_;
  std::shared_ptr<CarChoosingResultView> resultView_;
};

}  // namespace vorn
