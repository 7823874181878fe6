#include "cars/compare/CarCompareViewController.h"

#include "cars/series/CarViewController.h"
#include "core/AppDelegate.h"
#include "core/ParentViewController.h"

namespace vorn {

void CarCompareViewController::didselectChooseButton(platform::View&, platform::Button&) {
  auto app = AppDelegate::sharedAppDelegate();
  auto container = ParentViewController::containerOf(*this);
  if (!container) return;
  app->carSection().setCurrentEntryBrandType(kCarEntryPickForComparison);
  app->setShouldAutorate(false);
  container->changeOrientation();
  auto cars = std::make_shared<CarViewController>();
  std::weak_ptr<ParentViewController> weakContainer = container;
  cars->setBackblock([weakContainer] {
    auto delegate = AppDelegate::sharedAppDelegate();
    delegate->setShouldAutorate(true);
    delegate->carSection().setCurrentEntryBrandType(kCarEntryBrowse);
    if (auto own = weakContainer.lock()) {
      own->refreshMarginValue(0);
      own->changeOrientation();
    }
  });
  container->pushChildViewController(cars);
}

}  // namespace vorn
