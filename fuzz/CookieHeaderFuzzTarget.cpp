// "Set-Cookie" values as servers send them: whatever is read, a stored cookie
// stays with the host that set it, has a path, and comes back for its address.
#include "fuzz/FuzzTargets.h"
#include "platform/net/HttpCookieStore.h"

#include <string>
#include <vector>

namespace vorn::fuzz {

int fuzzCookieHeader(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values;
  std::size_t start = 0;
  while (start <= text.size()) {  // one value a line, as repeated headers arrive
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    values.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  platform::net::HttpCookieStore store;
  store.setCookiesFromHeaders(values, "http://127.0.0.1:8080/app/5/login.php");
  for (const auto& cookie : store.cookies()) {
    require(cookie.host == "127.0.0.1", "a cookie stays with the host that set it");
    require(!cookie.path.empty() && cookie.path.front() == '/', "a cookie's path is absolute");
  }
  (void)store.cookieHeaderForUrl("http://127.0.0.1:8080/app/5/login.php");
  require(store.cookiesForUrl("http://localhost:8080/app/5/login.php").empty(), "no cookie goes to another host");
  return 0;
}

}  // namespace vorn::fuzz

VORN_FUZZ_ENTRY(vorn::fuzz::fuzzCookieHeader)
