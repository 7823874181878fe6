#include "cars/compare/CompareSeriesViewController.h"

#include "core/ParentViewController.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

void CompareSeriesViewController::setUpScreen() {
  titleBar_ = SectionTitleBar::create(seriesName_, platform::weakCallback(this, [](CompareSeriesViewController& self) {
                                        if (auto container = ParentViewController::containerOf(self))
                                          container->popChildViewController();
                                      }));
  view()->addSubview(titleBar_);
}

}  // namespace vorn
