#include "portal/CarParameterAnswer.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Value.h"

namespace vorn::portal {
namespace {

constexpr char kCarIdParameter[] = "carId";
constexpr char kAnyModelFixture[] = "cars/parameters/car-any.json";

bool isModelId(const std::string& id) {
  return !id.empty() && id.size() <= 12 &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

platform::Value modelEntry(const DemoPortal& portal, const ReceivedRequest& request, const std::string& id) {
  std::string text;
  if (isModelId(id)) text = portal.fixture("cars/parameters/car-" + id + ".json", request);
  const bool known = !text.empty();
  if (!known) text = portal.fixture(kAnyModelFixture, request);
  auto entry = platform::parseJson(text).value_or(platform::dictionary());
  if (!known && platform::isDictionary(entry)) entry["mid"] = id;
  return entry;
}

}  // namespace

PortalAnswer carParameterAnswer(const DemoPortal& portal, const ReceivedRequest& request) {
  auto parameters = platform::array();
  const std::string ids = request.param(kCarIdParameter);
  std::size_t start = 0;
  while (!ids.empty() && start <= ids.size()) {
    const auto end = std::min(ids.find('_', start), ids.size());
    parameters.push_back(modelEntry(portal, request, ids.substr(start, end - start)));
    start = end + 1;
  }
  PortalAnswer answer;
  answer.body = platform::toJson(platform::Value{{"parameters", parameters}});
  return answer;
}

}  // namespace vorn::portal
