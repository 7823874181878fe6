/*
 * Reads the demo portal's request log, one JSON object a line, and compares what a request sent
 * with what a script expects. parametersSentTo reads the file from its start at each call and
 * makes one object, keyed by parameter name, of each request to the path. includes then checks
 * such an object, or a parsed query string, name by name.
 */
#include "app/PortalRequestLog.h"

#include <cstddef>
#include <fstream>
#include <string_view>

#include "portal/DemoPortal.h"

namespace vorn::shell {
namespace {

using platform::Value;

constexpr char kCutValueStartKey[] = "start";
constexpr char kCutValueBytesKey[] = "bytes";

// Whether a value sent is the text a script expects. Of a value the log wrote
// cut, only its length and its first bytes can be compared.
bool valueMatches(const Value& sent, const std::string& want) {
  if (!platform::isDictionary(sent)) return platform::textOf(sent) == want;
  const std::string start = platform::textOf(sent, kCutValueStartKey);
  // With start "abc" and bytes 10, only a ten-byte text that begins with abc matches.
  return want.size() == static_cast<std::size_t>(platform::intValueOf(sent, kCutValueBytesKey)) &&
         want.compare(0, start.size(), start) == 0;
}

}  // namespace

std::vector<Value> PortalRequestLog::parametersSentTo(const std::string& file, const std::string& path) {
  std::vector<Value> found;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    auto request = platform::parseJson(std::string_view(line));
    if (!request || platform::textOf(*request, portal::kRequestLogPathKey) != path) continue;
    Value params = Value::object();
    for (const auto& param : platform::valueFor(*request, portal::kRequestLogParamsKey)) {
      if (!platform::isArray(param)) continue;
      // A pair holds a whole value, a triple a cut one. When a name comes twice, the later value
      // replaces the earlier.
      if (param.size() == 2) params[platform::textOf(param[0])] = param[1];
      if (param.size() == 3)
        params[platform::textOf(param[0])] = Value{{kCutValueStartKey, param[1]}, {kCutValueBytesKey, param[2]}};
    }
    found.push_back(std::move(params));
  }
  return found;
}

bool PortalRequestLog::includes(const Value& sent, const Value& expected) {
  // Names found only in `sent` are ignored, so an empty `expected` matches any request.
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    if (!platform::hasKey(sent, it.key())) return false;
    const std::string want = it.value().is_string() ? it.value().get<std::string>() : platform::textOf(it.value());
    if (!valueMatches(platform::valueFor(sent, it.key()), want)) return false;
  }
  return true;
}

}  // namespace vorn::shell
