// Every hand-written news card is dated as the article it opens: the day a
// card shows is the day the article's page gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <regex>
#include <utility>
#include <vector>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"
#include "PortalJson.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

using platform::Value;

// The calendar day of a time in Shanghai, as the pages write it.
std::string shanghaiDay(std::int64_t seconds) {
  const std::time_t shifted = static_cast<std::time_t>(seconds + 8 * 3600);
  std::tm tm{};
  gmtime_r(&shifted, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

// Every card ("newsId", "createDate") anywhere in a value.
void collectCards(const Value& value, std::vector<std::pair<std::string, std::int64_t>>& cards) {
  if (platform::isDictionary(value)) {
    if (platform::hasKey(value, "newsId") && platform::hasKey(value, "newsTitle") &&
        platform::intValueOf(value, "createDate") > 0)
      cards.emplace_back(platform::plainTextOf(value, "newsId"), platform::intValueOf(value, "createDate"));
    for (const auto& [key, item] : value.items()) collectCards(item, cards);
  } else if (platform::isArray(value)) {
    for (const auto& item : value) collectCards(item, cards);
  }
}

class NewsCardDatesTest : public VornTest {};

TEST_F(NewsCardDatesTest, EveryHandWrittenCardIsDatedAsItsArticlesPage) {
  std::vector<std::pair<std::string, std::int64_t>> cards;
  for (const char* folder : {"news", "home", "cars"}) {
    const std::string dir = portal().fixturesDir() + "/" + folder;
    for (const auto& name : platform::listDirectory(dir)) {
      if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
      auto text = platform::readFileText(dir + "/" + name);
      if (!text) continue;
      if (auto json = platform::parseJson(*text)) collectCards(*json, cards);
    }
  }
  ASSERT_GE(cards.size(), 30u);
  const std::regex dated(R"((20\d\d-\d\d-\d\d) \d\d:\d\d)");
  int checked = 0;
  for (const auto& [id, date] : cards) {
    const std::string page = portalBodyAt(portal().port(), "/cms/interface/5.0/iPhone_news.php?type=ios&id=" + id + "&page=1");
    std::smatch found;
    if (!std::regex_search(page, found, dated)) continue;  // a page without a date line
    ++checked;
    EXPECT_EQ(found[1].str(), shanghaiDay(date)) << "article " << id;
  }
  EXPECT_GE(checked, 30);
}

}  // namespace
}  // namespace vorn::test
