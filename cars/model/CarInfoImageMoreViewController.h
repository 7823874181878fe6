#pragma once
// The picture gallery of a series or a model, as far as its openers configure
// it. Until the gallery itself is built it shows its title.
#include <memory>

#include "core/ThemedScreen.h"

namespace vorn {

class CarInfoImageMoreViewController : public ThemedScreen {
 public:
  CarInfoImageMoreViewController() = default;
  PLATFORM_CLASS_NAME(CarInfoImageMoreViewController)

  static std::shared_ptr<CarInfoImageMoreViewController> initWithSeriesId(int seriesId, int carId);
  void setSubSeriesID(int id) { subSeriesID_ = id; }
  // 0 a series gallery, 1 a model gallery.
  void setSeriesOrCarType(int type) { seriesOrCarType_ = type; }
  // Asks for the pictures of the chosen category (none yet).
  void getImageData() {}

  int seriesId() const { return seriesId_; }
  int carId() const { return carId_; }
  int subSeriesID() const { return subSeriesID_; }
  int seriesOrCarType() const { return seriesOrCarType_; }

 protected:
  void setUpScreen() override;

 private:
  int seriesId_ = 0;
  int carId_ = 0;
  int subSeriesID_ = 0;
  int seriesOrCarType_ = 0;
};

}  // namespace vorn
