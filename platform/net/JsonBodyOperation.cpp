#include "platform/net/JsonBodyOperation.h"

#include "platform/foundation/ValueCopy.h"

namespace platform::net {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What JSON text may begin with once a byte order mark and the white space
// before it are skipped, as the parser skips them.
bool mayBeginJson(std::string_view body) {
  if (body.substr(0, kByteOrderMark.size()) == kByteOrderMark) body.remove_prefix(kByteOrderMark.size());
  const auto first = body.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  const char c = body[first];
  return c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' ||
         c == 'n';
}

}  // namespace

HttpOperationKind JsonBodyOperation::kind() {
  return {"json body", [](const HttpRequest&) { return true; },
          [](HttpRequest request) -> std::shared_ptr<HttpOperation> {
            return std::make_shared<JsonBodyOperation>(std::move(request));
          }};
}

std::shared_ptr<const Value> JsonBodyOperation::parseBody(std::string_view body) {
  if (!mayBeginJson(body)) return nullptr;
  auto parsed = parseJson(body);
  if (!parsed) return nullptr;
  return shareValue(std::move(*parsed), body.size());
}

std::shared_ptr<const Value> JsonBodyOperation::jsonOf(const HttpResponse& response,
                                                       const std::shared_ptr<const Value>&) const {
  return parseBody(response.body);
}

}  // namespace platform::net
