/*
 * Decides which requests are answered as JSON and turns an accepted response's body into a Value.
 * A request qualifies by its path's extension or by an item of an Accept header, and the same list
 * of content types then judges the response. Status, content type and parse are checked in that
 * order, and the first failure ends the processing. The parsed value is itself the answer, so
 * jsonOf hands it back without a second parse.
 */
#include "platform/net/JsonRequestOperation.h"

#include <algorithm>
#include <cctype>

#include "platform/net/HttpUrl.h"

namespace platform::net {
namespace {

// Cuts parameters off first, then drops blanks and case: " Text/JSON; q=0.8" becomes "text/json",
// which the exact comparison in acceptable() can match.
std::string trimLower(std::string s) {
  auto semicolon = s.find(';');
  if (semicolon != std::string::npos) s.erase(semicolon);
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\t') continue;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

bool acceptable(const std::string& mimeType) {
  const auto& types = JsonRequestOperation::acceptableContentTypes();
  return std::find(types.begin(), types.end(), mimeType) != types.end();
}

}  // namespace

const std::vector<std::string>& JsonRequestOperation::acceptableContentTypes() {
  static const std::vector<std::string> types = {kContentTypeApplicationJson, kContentTypeTextJson,
                                                 kContentTypeTextJavascript};
  return types;
}

bool JsonRequestOperation::canProcessRequest(const HttpRequest& request) {
  if (auto url = HttpUrl::parse(request.url)) {
    const std::string& path = url->path;
    auto slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last segment counts: "/v1.json/list" has no extension here and goes on to the
    // Accept headers.
    auto dot = last.rfind('.');
    if (dot != std::string::npos && last.substr(dot + 1) == "json") return true;
  }
  for (const auto& accept : request.headers.getAll("Accept")) {
    std::size_t start = 0;
    while (start <= accept.size()) {
      auto comma = accept.find(',', start);
      // The last item ends at the header's end, which puts start at size + 1 and so ends the loop.
      if (comma == std::string::npos) comma = accept.size();
      if (acceptable(trimLower(accept.substr(start, comma - start)))) return true;
      start = comma + 1;
    }
  }
  return false;
}

HttpOperationKind JsonRequestOperation::kind() {
  return {"json", &JsonRequestOperation::canProcessRequest,
          [](HttpRequest request) -> std::shared_ptr<HttpOperation> {
            return std::make_shared<JsonRequestOperation>(std::move(request));
          }};
}

bool JsonRequestOperation::processResponse(const HttpResponse& response, Value& answer, HttpError& error) const {
  // The body is parsed from where it lies, never first copied as data.
  if (!acceptsStatus(response, error)) return false;
  std::string type = response.mimeType();
  if (!acceptable(type)) {
    error = HttpError::make(HttpErrorKind::NotJson, kErrorCannotDecodeContent,
                            "expected a JSON content type, got \"" + type + "\"", response.status);
    return false;
  }
  std::string reason;
  auto parsed = parseJson(std::string_view(response.body), &reason);
  if (!parsed) {
    error = HttpError::make(HttpErrorKind::NotJson, kErrorCannotDecodeContent, "the body is not JSON: " + reason,
                            response.status);
    return false;
  }
  // Written only after every check has passed, so a failure leaves the caller's value as it was.
  answer = std::move(*parsed);
  return true;
}

std::shared_ptr<const Value> JsonRequestOperation::jsonOf(const HttpResponse&,
                                                          const std::shared_ptr<const Value>& answer) const {
  return answer;
}

}  // namespace platform::net
