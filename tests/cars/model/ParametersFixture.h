#pragma once
// The parameters page as the series page opens it, over a launched-looking
// application: answers of the model table made from a few groups, a series'
// sub-series of given sizes, and the page pushed and loaded.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cars/model/CarInfoDetail.h"
#include "cars/model/CarInfoDetailViewController.h"
#include "core/NavigationFixture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

namespace vorn::test {

// A group of the table: its title and how many entries it holds.
using GroupSizes = std::vector<std::pair<std::string, int>>;

// A reply of the table with these groups; the entries of a group are named
// "<title>-<n>" and valued "<n>".
inline std::string tableReply(const GroupSizes& groups) {
  platform::Value config = platform::array();
  for (const auto& [title, count] : groups) {
    platform::Value entries = platform::array();
    for (int n = 0; n < count; ++n)
      entries.push_back({{"langname", title + "-" + std::to_string(n)}, {"value", std::to_string(n)}});
    config.push_back({{"typename", title}, {"result", entries}});
  }
  return platform::toJson(platform::Value{{"config", config}, {"country", "中国"}});
}

// `count` groups named "组0", "组1", ... of `rows` entries each.
inline GroupSizes evenGroups(int count, int rows) {
  GroupSizes groups;
  for (int i = 0; i < count; ++i) groups.emplace_back("组" + std::to_string(i), rows);
  return groups;
}

// A "subSeries" list: sub-series of these sizes, model ids from 501 on.
inline platform::Value subSeries(const std::vector<int>& sizes) {
  platform::Value list = platform::array();
  int id = 501;
  for (std::size_t s = 0; s < sizes.size(); ++s) {
    platform::Value cars = platform::array();
    for (int m = 0; m < sizes[s]; ++m, ++id)
      cars.push_back({{"id", id}, {"name", "车型" + std::to_string(id)}, {"guidePrice", "18.98万"},
                      {"engine", "2.0T"}, {"transmission", "7挡双离合"}});
    list.push_back({{"seriesName", "排量" + std::to_string(s)}, {"cars", cars}});
  }
  return list;
}

class ParametersTest : public NavigationTest {
 protected:
  void TearDown() override {
    page.reset();
    platform::Screen::mainScreen().reset();
    platform::Device::currentDevice().setSystemVersion("8.4");
    NavigationTest::TearDown();
  }

  void answerWith(const std::string& body) {
    portal::RouteOverride answer;
    answer.body = body;
    portal().overrideRoute(kGetCarDetailByIdPath, answer);
  }
  // Holds the next answers back until releaseHeldAnswers().
  void holdAnswersWith(const std::string& body) {
    portal::RouteOverride held;
    held.body = body;
    held.holdAfterBytes = 1;
    portal().overrideRoute(kGetCarDetailByIdPath, held);
  }
  std::size_t tableRequests() { return portal().requestsTo(kGetCarDetailByIdPath).size(); }

  // Pushes the page as the series page does and lets its first load settle.
  void open(int carId = 501, const std::string& name = "车型501", const platform::Value& series = subSeries({3, 2})) {
    page = std::make_shared<CarInfoDetailViewController>();
    page->setCarID(carId);
    page->setSeriesID(3001);
    page->setCarName(name);
    page->setSeriesArray(series);
    pushAndSettle(home, page);
    ASSERT_TRUE(runUntil([&] { return !page->loadingView()->isAnimating() || !page->refresh_btn()->isHidden(); }));
  }
  void settle() {
    platform::RunLoop::main().settle(10);
    runFor(0.6);
  }

  std::shared_ptr<CarInfoDetailViewController> page;
};

}  // namespace vorn::test
