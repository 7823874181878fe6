/*
 * Searches the catalogue for cars that meet the conditions of a request. Each condition parameter
 * is split into a list of codes, and a small predicate decides whether one series or model meets
 * one code. Level and frame are asked of the series, and price, displacement and gearbox of its
 * models, so a series is listed only with the models that pass. Paging runs over the series left
 * after that, and nothing is kept between requests.
 */
#include "portal/CarConditionAnswer.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "portal/DemoCatalogue.h"
#include "portal/JsonAnswer.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

constexpr int kDefaultPageSize = 20;
constexpr int kLargestPageSize = 50;

std::vector<long long> codesOf(const std::string& text) {
  // Splits "1_3" into 1 and 3. An empty text gives no codes, so its group asks nothing; an empty
  // piece, as after the "_" of "1_", still adds an entry.
  std::vector<long long> codes;
  std::size_t start = 0;
  while (!text.empty() && start <= text.size()) {
    const auto end = std::min(text.find('_', start), text.size());
    codes.push_back(wholeNumber(text.substr(start, end - start), 9));
    start = end + 1;
  }
  return codes;
}

// Met when the group is empty or one of its codes is met.
template <typename Meets>
bool meetsGroup(const std::vector<long long>& codes, const Meets& meets) {
  return codes.empty() || std::any_of(codes.begin(), codes.end(), meets);
}

bool meetsPrice(double price, long long code) {
  // Neighbouring entries are the ends of a band, the lower left out and the upper held: code 3
  // takes prices above 8 up to 12, so 8 itself falls to code 2.
  static const double kBands[] = {0, 5, 8, 12, 18, 25, 35, 50, 70, 1e9};
  if (code < 1 || code > 9 || price <= 0) return false;
  return price > kBands[code - 1] && price <= kBands[code];
}

bool meetsLevel(const DemoSeries& series, long long code) {
  static const char* const kLevels[] = {"微型车", "小型车", "紧凑型车", "中型车", "中大型车", "豪华车"};
  if (code >= 1 && code <= 6) return series.level == kLevels[code - 1];
  // This code asks the body and not the level, so a 豪华车 with an SUV body meets both 6 and 7.
  if (code == 7) return series.body == "SUV";
  if (code == 8) return series.level == "MPV" || series.level == "微面";
  if (code == 9) return series.level == "跑车";
  return false;
}

bool meetsDisplacement(double litres, long long code) {
  static const double kBands[] = {0, 1.0, 1.4, 1.6, 2.0, 2.5, 1e9};
  if (code < 1 || code > 6 || litres <= 0) return false;
  // "1.0L以下" leaves 1.0 out; the other bands hold their upper end.
  if (code == 1) return litres < 1.0;
  // The general rule below leaves a band's lower end out, and code 1 leaves 1.0 out too, so
  // without this line exactly 1.0 would meet no code.
  if (code == 2) return litres >= 1.0 && litres <= 1.4;
  return litres > kBands[code - 1] && litres <= kBands[code];
}

bool meetsGearbox(const DemoModel& model, long long code) { return code == 1 ? model.manual : code == 2 && !model.manual; }

bool meetsFrame(const DemoSeries& series, long long code) {
  return (code == 4 && series.body == "两厢") || (code == 3 && series.body == "三厢");
}

// "奥迪-奥迪A3(2027款)": the brand, the series and its newest model year.
std::string resultName(const DemoSeries& series, const std::vector<DemoModel>& models) {
  // Takes the name up to its first space, or all of it when there is none. The list must not be
  // empty, which the caller sees to by skipping a series without models.
  std::string year = models.front().name.substr(0, models.front().name.find(' '));
  return series.brandName + "-" + series.name + (year.empty() ? std::string() : "(" + year + ")");
}

}  // namespace

PortalAnswer carConditionAnswer(const PortalRoutes& portal, const DemoCatalogue* catalogue, const ReceivedRequest& request) {
  const std::string address = portal.addressFor(request);
  const auto prices = codesOf(request.param("price"));
  const auto levels = codesOf(request.param("level"));
  const auto displacements = codesOf(request.param("displacement"));
  const auto gearboxes = codesOf(request.param("transmition"));
  const auto frames = codesOf(request.param("frame"));
  long long limit = wholeNumber(request.param("limit"), 9);
  // A limit of zero or less becomes 20, and one of 80 is cut to 50.
  if (limit <= 0) limit = kDefaultPageSize;
  limit = std::min<long long>(limit, kLargestPageSize);
  const long long offset = std::max(0LL, wholeNumber(request.param("offset"), 9));

  auto series = platform::array();
  int matched = 0;
  int cars = 0;
  if (catalogue) {
    for (const auto& candidate : catalogue->allSeries()) {
      if (!candidate.onSale) continue;
      if (!meetsGroup(levels, [&](long long code) { return meetsLevel(candidate, code); })) continue;
      if (!meetsGroup(frames, [&](long long code) { return meetsFrame(candidate, code); })) continue;
      std::vector<DemoModel> models;
      for (auto& model : catalogue->models(candidate)) {
        // One and the same model has to meet all three groups: a series with a cheap manual and a
        // dear automatic is not found by asking for a cheap automatic.
        if (meetsGroup(prices, [&](long long code) { return meetsPrice(model.price, code); }) &&
            meetsGroup(displacements, [&](long long code) { return meetsDisplacement(model.displacement, code); }) &&
            meetsGroup(gearboxes, [&](long long code) { return meetsGearbox(model, code); })) {
          models.push_back(std::move(model));
        }
      }
      if (models.empty()) continue;
      // Only series with a fitting model take an index, so pages fill evenly: offset 20 with limit
      // 20 shows the indexes 20 to 39.
      const long long index = matched++;
      if (index < offset || index >= offset + limit) continue;
      auto rows = platform::array();
      for (const auto& model : models) {
        rows.push_back(platform::Value{{"carId", wholeNumber(model.id, 9)},
                                       {"carName", model.name},
                                       {"carPrice", model.priceText},
                                       {"engine", model.engine},
                                       {"transmission", model.transmission}});
      }
      cars += static_cast<int>(models.size());
      series.push_back(platform::Value{
          {"seriesId", wholeNumber(candidate.id, 9)},
          {"seriesName", resultName(candidate, models)},
          {"seriesImg", address + "/pic/240x180/series-" + candidate.id + ".jpg"},
          {"cars", rows}});
    }
  }
  // Both numbers count what this page lists, not all that matched; without a catalogue they are 0
  // and the list is empty.
  const int count = static_cast<int>(series.size());
  return jsonAnswer(platform::Value{{"seriesNum", count}, {"carNum", cars}, {"series", series}});
}

}  // namespace vorn::portal
