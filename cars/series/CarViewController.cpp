#include "cars/series/CarViewController.h"

#include "cars/series/CarSeriesViewController.h"
#include "cars/series/CarShortCuts.h"
#include "cars/series/CarStroe.h"
#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/HomeScreen.h"
#include "core/ParentViewController.h"
#include "ui/PlainChoiceList.h"
#include "ui/SectionTitleBar.h"

namespace vorn {
namespace {

CarSectionState& carSection() { return AppDelegate::sharedAppDelegate()->carSection(); }

}  // namespace

void CarViewController::setUpScreen() {
  titleBar_ = SectionTitleBar::create(kCarSectionTitle, platform::weakCallback(this, [](CarViewController& self) {
                                        self.doBack();
                                      }));
  view()->addSubview(titleBar_);
  const double height = view()->bounds().height() - SectionTitleBar::kHeight;
  seriesList_ = PlainChoiceList::create({0, SectionTitleBar::kHeight, 320, height}, {},
                                        platform::weakCallback(this, [](CarViewController& self, std::size_t row) {
                                          self.chooseSeries(row);
                                        }));
  view()->addSubview(seriesList_->tableView());
  loader_ = CarStroe::initWithAttributes(platform::Value());
  loader_->setCarStroeDelegate(std::static_pointer_cast<CarViewController>(shared_from_this()));
  loader_->getBrandData(true);  // a stored answer may serve
}

void CarViewController::viewWillAppear(bool animated) {
  ThemedScreen::viewWillAppear(animated);
  auto container = ParentViewController::containerOf(*this);
  if (!container) return;
  const auto& children = container->childViewControllers();
  const int top = container->currentChildIndex();
  if (top < 0 || static_cast<std::size_t>(top) >= children.size()) return;
  if (!dynamic_cast<CarViewController*>(children[static_cast<std::size_t>(top)].get())) return;
  container->refreshMarginValue(brandListHidden_ ? 0 : ParentViewController::kNormalMargin);
}

void CarViewController::leftBySwipeBack() { carSection().setCurrentEntryBrandType(kCarEntryBrowse); }

void CarViewController::getBrandArray(const CarCatalogue& groups) {
  series_.clear();
  for (const auto& group : groups) {
    if (!group) continue;
    for (const auto& brand : group->BrandList) {
      if (!brand) continue;
      for (const platform::Value& subBrand : brand->carSubBrandList())
        for (const platform::Value& record : platform::valueFor(subBrand, kSeriesListKey))
          if (platform::hasKey(record, kSeriesIDKey))
            series_.push_back({platform::plainTextOf(record, kSeriesIDKey), platform::plainTextOf(record, kSeriesNameKey)});
    }
  }
  std::vector<std::string> names;
  for (const auto& one : series_) names.push_back(one.seriesName);
  if (seriesList_) seriesList_->setNames(std::move(names));
}

void CarViewController::chooseSeries(std::size_t index) {
  if (index >= series_.size()) return;
  const Series chosen = series_[index];
  if (carSection().currentEntryBrandType() == kCarEntryAddShortCut) {
    addShortCut(chosen);
    return;
  }
  auto page = CarSeriesViewController::initWithSeriesId({chosen.seriesId, chosen.seriesName});
  page->setSeriesID(chosen.seriesId);
  page->setSeriesName(chosen.seriesName);
  carSection().setCurrentEntryCarSeriesType(1);
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(page);
}

void CarViewController::addShortCut(const Series& chosen) {
  const std::string id = std::to_string(platform::intValueOf(platform::Value(chosen.seriesId)));
  if (pinSeriesToHome(id, chosen.seriesName) == ShortCutOutcome::AlreadyPinned) return;
  carSection().setCurrentEntryBrandType(kCarEntryBrowse);
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

void CarViewController::doBack() {
  if (carSection().currentEntryBrandType() == kCarEntryBrowse) {
    if (auto home = homeScreen()) home->doExpandAnimationWithType(home->currentType());
    return;
  }
  carSection().setCurrentEntryBrandType(kCarEntryBrowse);
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

}  // namespace vorn
