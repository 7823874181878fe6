/*
 * Makes the page with its id and name, sets both again through the setters, and leaves pushing it
 * to the caller.
 */
#include "cars/series/SeriesPage.h"

#include "cars/series/CarSeriesViewController.h"

namespace vorn {

std::shared_ptr<platform::ViewController> makeSeriesPage(const std::string& seriesId, const std::string& seriesName) {
  auto page = CarSeriesViewController::initWithSeriesId({seriesId, seriesName});
  page->setSeriesID(seriesId);
  page->setSeriesName(seriesName);
  return page;
}

}  // namespace vorn
