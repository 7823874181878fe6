#pragma once
// A model's page, as far as its openers configure it: the series and model ids,
// the model's picture and its title. Until the page itself is built it shows
// its title.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"

namespace vorn {

class CarInfoViewController : public ThemedScreen {
 public:
  CarInfoViewController() = default;
  PLATFORM_CLASS_NAME(CarInfoViewController)

  static std::shared_ptr<CarInfoViewController> initWithSeriesId(int seriesId, int carId);
  void setImgURL(const std::string& url) { imgURL_ = url; }
  void setCarName(const std::string& name) { carName_ = name; }
  // Starts the model's requests (none yet).
  void getCarInforData() {}

  int seriesId() const { return seriesId_; }
  int carId() const { return carId_; }
  const std::string& imgURL() const { return imgURL_; }
  const std::string& carName() const { return carName_; }

 protected:
  void setUpScreen() override;

 private:
  int seriesId_ = 0;
  int carId_ = 0;
  std::string imgURL_;
  std::string carName_;
};

}  // namespace vorn
