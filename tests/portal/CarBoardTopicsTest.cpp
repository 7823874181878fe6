// A car's club talks of its car: the first page of every car board's thread
// list holds threads that name the car, or its series as the catalogue calls
// it (大众帕萨特论坛: 帕萨特), whether the hand-written lists or the catalogue
// placed them there. Threads on other topics belong to the life boards.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PortalJson.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

constexpr char kCarBoardSuffix[] = "论坛";
constexpr std::size_t kCarBoardFirstPage = 20;

// What a thread of the board may call its car: the board's name without
// "论坛", the series of that name (with or without its brand before it) and
// the series its generated threads are about, each also without its brand.
std::set<std::string> carNamesOf(const portal::DemoCatalogue& catalogue, const portal::DemoBoard& board) {
  const std::string suffix = kCarBoardSuffix;
  const std::string car = board.name.substr(0, board.name.size() - suffix.size());
  std::set<std::string> names = {car};
  auto add = [&names](const portal::DemoSeries& series) {
    names.insert(series.name);
    if (!series.brandName.empty() && series.name.size() > series.brandName.size() &&
        series.name.rfind(series.brandName, 0) == 0)
      names.insert(series.name.substr(series.brandName.size()));
  };
  for (const auto& series : catalogue.allSeries())
    if (series.name == car || series.brandName + series.name == car) add(series);
  for (const auto& tid : board.threads) {
    const auto thread = catalogue.thread(tid);
    if (!thread || thread->seriesId.empty()) continue;
    if (const auto* series = catalogue.series(thread->seriesId)) add(*series);
  }
  return names;
}

class CarBoardTopicsTest : public VornTest {};

TEST_F(CarBoardTopicsTest, EveryCarBoardsFirstPageNamesItsCar) {
  portal::DemoContent content(portal().fixturesDir());
  const auto& catalogue = content.catalogue();
  int carBoards = 0;
  for (const auto& board : catalogue.boards()) {
    if (board.life || !platform::hasSuffix(board.name, kCarBoardSuffix)) continue;
    ++carBoards;
    SCOPED_TRACE(board.id + " " + board.name);
    const auto names = carNamesOf(catalogue, board);
    const platform::Value page = portalJsonAt(
        portal().port(), "/bbs/iphone5/bbsGetPostsByForumId.php?forumId=" + board.id + "&type=1&offset=0");
    const platform::Value& threads = platform::valueFor(page, "posts");
    EXPECT_EQ(platform::countOf(threads), kCarBoardFirstPage);
    for (const auto& thread : threads) {
      const std::string title = platform::plainTextOf(thread, "title");
      bool named = false;
      for (const auto& name : names) named = named || title.find(name) != std::string::npos;
      EXPECT_TRUE(named) << title;
    }
  }
  EXPECT_EQ(carBoards, 20) << "the directory's car clubs";
}

}  // namespace
}  // namespace vorn::test
