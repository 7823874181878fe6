#include "cars/compare/CarChoosingView.h"

#include "cars/series/CarViewController.h"
#include "platform/ui/Button.h"

namespace vorn {

std::shared_ptr<CarChoosingView> CarChoosingView::initWithFrame(const platform::Rect& frame) {
  return std::make_shared<CarChoosingView>(frame);
}

void CarChoosingView::doReChoosing() {
  auto host = carSuperController_.lock();
  if (!host) return;
  host->btn_Rechoose()->setHidden(true);
  host->screenView()->setHidden(true);
  host->btn_back()->setHidden(false);
  host->searchBtn()->setHidden(false);
}

}  // namespace vorn
