/*
 * Splits and resolves addresses with libcurl's URL API. Both operations load text into a temporary
 * handle and read parts back as owned strings, so nothing returned points into libcurl's memory.
 * Parsing reports failure as nullopt, while resolving falls back to the reference it was given.
 */
#include "platform/net/HttpUrl.h"

#include <cctype>
#include <memory>

#include "platform/net/AsciiLowercase.h"
#include "platform/net/CurlLibrary.h"

namespace platform::net {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curlLibrary().url_cleanup(u); }
};
struct PartDeleter {
  void operator()(char* p) const { curlLibrary().free(p); }
};

// An absent part and a failed read both come back as "".
std::string part(CURLU* u, CURLUPart which, unsigned flags = 0) {
  char* raw = nullptr;
  if (curlLibrary().url_get(u, which, &raw, flags) != CURLUE_OK || !raw) return {};
  // libcurl allocated the string, so its own free must release it, even if the copy throws.
  std::unique_ptr<char, PartDeleter> owned(raw);
  return std::string(raw);
}

}  // namespace

std::optional<HttpUrl> HttpUrl::parse(const std::string& text) {
  std::unique_ptr<CURLU, UrlDeleter> u(curlLibrary().url());
  if (!u) return std::nullopt;
  // Addresses from answers may hold spaces or CJK text; take them as given.
  if (curlLibrary().url_set(u.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) !=
      CURLUE_OK) {
    return std::nullopt;
  }
  HttpUrl url;
  url.scheme = asciiLowercase(part(u.get(), CURLUPART_SCHEME));
  url.host = asciiLowercase(part(u.get(), CURLUPART_HOST));
  // An IPv6 host arrives bracketed: "[::1]" becomes "::1", the form `isLoopbackHost` compares
  // with.
  if (url.host.size() >= 2 && url.host.front() == '[' && url.host.back() == ']') {
    url.host = url.host.substr(1, url.host.size() - 2);
  }
  if (url.host.empty()) return std::nullopt;
  // With the flag, an https address without a port gives 443; a scheme with no known default gives
  // 0.
  std::string port = part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  url.port = port.empty() ? 0 : std::atoi(port.c_str());
  url.path = part(u.get(), CURLUPART_PATH);
  if (url.path.empty()) url.path = "/";
  url.query = part(u.get(), CURLUPART_QUERY);
  return url;
}

std::string HttpUrl::resolve(const std::string& base, const std::string& reference) {
  std::unique_ptr<CURLU, UrlDeleter> u(curlLibrary().url());
  if (!u) return reference;
  if (curlLibrary().url_set(u.get(), CURLUPART_URL, base.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return reference;
  // Setting a URL on a handle that already holds one resolves it against that one, so the base
  // must go in first.
  if (curlLibrary().url_set(u.get(), CURLUPART_URL, reference.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) !=
      CURLUE_OK) {
    return reference;
  }
  std::string out = part(u.get(), CURLUPART_URL);
  return out.empty() ? reference : out;
}

bool isLoopbackHost(const std::string& host) {
  std::string h = asciiLowercase(host);
  // ".localhost" has 10 characters, so the size test demands at least one before it and keeps the
  // subtraction from wrapping.
  return h == "localhost" || h == "::1" || h.rfind("127.", 0) == 0 ||
         (h.size() > 10 && h.compare(h.size() - 10, 10, ".localhost") == 0);
}

}  // namespace platform::net
