#pragma once
// The choose-by-conditions board of the car section root. It holds its host
// weakly and reports to its delegate when it shows its results; choosing again
// brings the host's back and search buttons back in place of its "重新筛选"
// button and its title-bar panel. The tiles and the results are not here yet:
// the board stands empty.
#include <memory>

#include "cars/series/CarChoosingViewDelegate.h"

namespace vorn {

class CarViewController;

class CarChoosingView : public CarChoosingBoard {
 public:
  static std::shared_ptr<CarChoosingView> initWithFrame(const platform::Rect& frame);
  using CarChoosingBoard::CarChoosingBoard;
  std::string className() const override { return "CarChoosingView"; }

  void setCarSuperController(std::weak_ptr<CarViewController> host) { carSuperController_ = std::move(host); }
  void setDelegate(std::weak_ptr<CarChoosingViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<CarViewController> carSuperController() const { return carSuperController_.lock(); }

  void doReChoosing() override;

 private:
  std::weak_ptr<CarViewController> carSuperController_;
  std::weak_ptr<CarChoosingViewDelegate> delegate_;
};

}  // namespace vorn
