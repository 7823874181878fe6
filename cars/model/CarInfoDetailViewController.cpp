#include "cars/model/CarInfoDetailViewController.h"

#include "cars/model/ModelScreenTitle.h"

namespace vorn {

void CarInfoDetailViewController::setUpScreen() { addModelScreenTitle(*view(), carName_); }

}  // namespace vorn
