#pragma once
// The parameters page of one model, as far as its openers configure it: the
// model, its series, its title and the series' sub-series for the model
// switcher. Until the page itself is built it shows its title.
#include <string>

#include "core/ThemedScreen.h"
#include "platform/foundation/Value.h"

namespace vorn {

class CarInfoDetailViewController : public ThemedScreen {
 public:
  CarInfoDetailViewController() = default;
  PLATFORM_CLASS_NAME(CarInfoDetailViewController)

  void setCarID(int id) { carID_ = id; }
  void setSeriesID(int id) { seriesID_ = id; }
  void setCarName(const std::string& name) { carName_ = name; }
  void setSeriesArray(const platform::Value& series) { seriesArray_ = series; }

  int carID() const { return carID_; }
  int seriesID() const { return seriesID_; }
  const std::string& carName() const { return carName_; }
  const platform::Value& seriesArray() const { return seriesArray_; }

 protected:
  void setUpScreen() override;

 private:
  int carID_ = 0;
  int seriesID_ = 0;
  std::string carName_;
  platform::Value seriesArray_;
};

}  // namespace vorn
