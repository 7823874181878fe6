/*
 * Turns a position sent as request text into the demo city nearest to it. A missing catalogue, a
 * malformed coordinate and a position out of reach end in the same "unknown" answer.
 */
#include "portal/CityLookupAnswer.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "portal/DemoCatalogue.h"
#include "portal/JsonAnswer.h"

namespace vorn::portal {
namespace {

// The whole text must be one finite number within the limit: "31.2abc" stops the parser before the
// end, and "nan" parses but fails the finite check.
std::optional<double> coordinateOf(const std::string& text, double limit) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value) || std::fabs(value) > limit) return std::nullopt;
  return value;
}

}  // namespace

PortalAnswer cityLookupAnswer(const DemoCatalogue* catalogue, const ReceivedRequest& request) {
  const auto latitude = coordinateOf(request.param("latitude"), 90);
  const auto longitude = coordinateOf(request.param("longitude"), 180);
  const DemoCity* city = catalogue && latitude && longitude
                             ? catalogue->nearestCity(*latitude, *longitude, kCityReachKilometres)
                             : nullptr;
  if (!city) return jsonAnswer(platform::Value{{"status", "0"}, {"cityId", ""}, {"cityName", ""}});
  return jsonAnswer(platform::Value{{"status", "1"}, {"cityId", city->id}, {"cityName", city->name}});
}

}  // namespace vorn::portal
