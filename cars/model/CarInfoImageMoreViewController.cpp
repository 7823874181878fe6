#include "cars/model/CarInfoImageMoreViewController.h"

#include "cars/model/ModelScreenTitle.h"

namespace vorn {

std::shared_ptr<CarInfoImageMoreViewController> CarInfoImageMoreViewController::initWithSeriesId(int seriesId,
                                                                                                 int carId) {
  auto gallery = std::make_shared<CarInfoImageMoreViewController>();
  gallery->seriesId_ = seriesId;
  gallery->carId_ = carId;
  return gallery;
}

void CarInfoImageMoreViewController::setUpScreen() { addModelScreenTitle(*view(), "图片"); }

}  // namespace vorn
