#include "cars/model/CarInfoViewController.h"

#include "cars/model/ModelScreenTitle.h"

namespace vorn {

std::shared_ptr<CarInfoViewController> CarInfoViewController::initWithSeriesId(int seriesId, int carId) {
  auto page = std::make_shared<CarInfoViewController>();
  page->seriesId_ = seriesId;
  page->carId_ = carId;
  return page;
}

void CarInfoViewController::setUpScreen() { addModelScreenTitle(*view(), carName_); }

}  // namespace vorn
