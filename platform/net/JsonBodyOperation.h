#pragma once
// The kind for services that answer JSON whatever their address and content
// type say (the portal's ".php" services): it succeeds as the plain kind does,
// with the body's bytes, and also reads the body as JSON, where the layer
// processes the answer: off the main loop when the body is large. A body that
// is not JSON still succeeds, only without JSON: its reader takes its own
// failure path, as it did when it parsed the bytes itself.
#include <memory>
#include <string_view>

#include "platform/net/HttpOperation.h"

namespace platform::net {

class JsonBodyOperation : public HttpOperation {
 public:
  explicit JsonBodyOperation(HttpRequest request) : HttpOperation(std::move(request)) {}

  // Makes an operation for every request: a client's default kind
  // (HttpClientLayer::setDefaultOperationKind).
  static HttpOperationKind kind();
  // The JSON value of `body`; null when it is not JSON. A body whose first
  // byte cannot begin JSON (a picture, a page) never reaches the parser.
  static std::shared_ptr<const Value> parseBody(std::string_view body);

  std::shared_ptr<const Value> jsonOf(const HttpResponse& response,
                                      const std::shared_ptr<const Value>& answer) const override;
};

}  // namespace platform::net
