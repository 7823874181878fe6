/*
 * Pins a car series by scanning the stored list for its integer id and, only when it is missing,
 * appending, saving, confirming and refreshing the home screen in that order.
 */
#include "cars/series/CarShortCuts.h"

#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/HomeScreen.h"

namespace vorn {

ShortCutOutcome pinSeriesToHome(const std::string& seriesId, const std::string& seriesName) {
  auto app = AppDelegate::sharedAppDelegate();
  const long long id = platform::intValueOf(platform::Value(seriesId));
  platform::Value list = AppDelegate::loadShortCutArrWithType(kShortCutTypeSeries).value_or(platform::array());
  // Stored data of another shape counts as an empty list, so the loop and push_back below get an
  // array.
  if (!platform::isArray(list)) list = platform::array();
  for (const platform::Value& record : list) {
    if (platform::intValueOf(record, kShortCutSeriesIdKey) == id) {
      app->showNotice(kCarShortCutExistsText);
      return ShortCutOutcome::AlreadyPinned;
    }
  }
  list.push_back(platform::Value{{kShortCutSeriesNameKey, seriesName}, {kShortCutSeriesIdKey, seriesId}});
  AppDelegate::saveShortCutArr(list, kShortCutTypeSeries);
  app->showNotice(kShortCutAddedText);
  if (auto home = homeScreen()) home->reloadCarShortCutData();
  return ShortCutOutcome::Pinned;
}

}  // namespace vorn
