/*
 * Holds cookies in one list under a mutex, each identified by host, path and name. Set-Cookie
 * lines are parsed into cookies and handed to `setCookie`, which adds, replaces or removes. For a
 * request, `cookiesForUrl` filters and orders the list, and `cookieHeaderForUrl` joins the result
 * into a header value. Nothing purges cookies as time passes: the reading methods skip expired
 * ones, which stay in the list until they are replaced or deleted.
 */
#include "platform/net/HttpCookieStore.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"
#include "platform/net/AsciiLowercase.h"
#include "platform/net/HttpDate.h"
#include "platform/net/HttpUrl.h"

namespace platform::net {
namespace {

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The directory of a request path, used when a cookie names no path.
std::string defaultPath(const std::string& requestPath) {
  // "/a/b" gives "/a", "/a/" gives "/a" too, and "/a" gives "/".
  if (requestPath.empty() || requestPath[0] != '/') return "/";
  auto slash = requestPath.rfind('/');
  if (slash == 0) return "/";
  return requestPath.substr(0, slash);
}

// The prefix must end at a segment border: "/app" covers "/app" and "/app/x" but not "/apple".
// `cookiePath` must not be empty, which `setCookie` sees to. Once the prefix test has passed, the
// request path is the longer one, so the index is in range.
bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
  if (requestPath == cookiePath) return true;
  if (requestPath.rfind(cookiePath, 0) != 0) return false;
  return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

}  // namespace

std::shared_ptr<HttpCookieStore> HttpCookieStore::shared() {
  static auto store = std::make_shared<HttpCookieStore>();
  return store;
}

bool HttpCookieStore::expired(const HttpCookie& cookie, double now) const {
  // A cookie without an expiry never expires here; one whose time is exactly `now` is already
  // gone.
  return cookie.expires && *cookie.expires <= now;
}

void HttpCookieStore::setCookiesFromHeaders(const std::vector<std::string>& values, const std::string& url) {
  auto parsed = HttpUrl::parse(url);
  if (!parsed) return;
  double now = currentTime();
  for (const auto& line : values) {
    HttpCookie cookie;
    cookie.host = parsed->host;
    cookie.path = defaultPath(parsed->path);
    std::optional<double> maxAge;
    std::size_t start = 0;
    bool first = true;
    bool valid = true;
    // "<=" gives even an empty line one pass, in which it is found invalid. After the last item
    // `start` is one past the size, which ends the loop.
    while (start <= line.size()) {
      auto end = line.find(';', start);
      if (end == std::string::npos) end = line.size();
      std::string item = line.substr(start, end - start);
      start = end + 1;
      auto eq = item.find('=');
      std::string key = trim(eq == std::string::npos ? item : item.substr(0, eq));
      // Split at the first "=" only: "a=b=c" has the name "a" and the value "b=c".
      std::string value = eq == std::string::npos ? std::string() : trim(item.substr(eq + 1));
      if (first) {
        first = false;
        // The first item must be a named pair, or the whole line is dropped. "a=" is accepted,
        // with an empty value.
        if (eq == std::string::npos || key.empty()) {
          valid = false;
          break;
        }
        cookie.name = key;
        cookie.value = value;
        continue;
      }
      std::string attr = asciiLowercase(key);
      if (attr == "path") {
        // A path not starting with "/" is ignored, and the directory of the request stays in
        // force.
        if (!value.empty() && value[0] == '/') cookie.path = value;
      } else if (attr == "expires") {
        if (auto when = parseHttpDate(value)) cookie.expires = static_cast<double>(*when);
      } else if (attr == "max-age") {
        char* endp = nullptr;
        long long seconds = std::strtoll(value.c_str(), &endp, 10);
        // Taken only if strtoll read at least one digit. "Max-Age=0" gives `now`, which counts as
        // expired, so `setCookie` deletes the cookie.
        if (endp && endp != value.c_str()) maxAge = now + static_cast<double>(seconds);
      } else if (attr == "secure") {
        cookie.secure = true;
      } else if (attr == "httponly") {
        cookie.httpOnly = true;
      }
      // "Domain" is ignored on purpose: a cookie stays with the host that set it.
    }
    if (!valid) continue;
    // Applied after the loop, so the order of the two attributes in the line does not matter.
    if (maxAge) cookie.expires = maxAge;  // Max-Age wins over Expires
    setCookie(std::move(cookie));
  }
}

void HttpCookieStore::setCookie(HttpCookie cookie) {
  cookie.host = asciiLowercase(cookie.host);
  if (cookie.path.empty()) cookie.path.push_back('/');  // not a literal: GCC 12 misreads that as an overlapping copy
  bool gone = expired(cookie, currentTime());
  std::lock_guard lock(mutex_);
  auto it = std::find_if(cookies_.begin(), cookies_.end(), [&](const HttpCookie& c) {
    return c.host == cookie.host && c.path == cookie.path && c.name == cookie.name;
  });
  // This is how a server deletes a cookie: it sends it again with a time already past. If none is
  // stored, nothing happens.
  if (gone) {
    if (it != cookies_.end()) cookies_.erase(it);
    return;
  }
  // Replaced in place, so the cookie keeps its position, on which the order among equal path
  // lengths depends.
  if (it != cookies_.end()) {
    *it = std::move(cookie);
  } else {
    cookies_.push_back(std::move(cookie));
  }
}

std::vector<HttpCookie> HttpCookieStore::cookiesForUrl(const std::string& url) const {
  std::vector<HttpCookie> out;
  {
    std::lock_guard lock(mutex_);
    if (cookies_.empty()) return out;  // spares parsing the address
  }
  auto parsed = HttpUrl::parse(url);
  if (!parsed) return out;
  double now = currentTime();
  {
    // The lock was released while the address was parsed, so the list may have changed since the
    // first look; this pass takes it as it is now.
    std::lock_guard lock(mutex_);
    for (const auto& c : cookies_) {
      // Hosts must be equal: a cookie of "h.example" is not sent to "a.h.example".
      if (c.host != parsed->host || expired(c, now)) continue;
      if (c.secure && parsed->scheme != "https") continue;
      if (!pathMatches(parsed->path, c.path)) continue;
      out.push_back(c);
    }
  }
  // Longer paths go first, so "/app/x" comes before "/app" and "/". The stable sort leaves equal
  // lengths in the order stored.
  std::stable_sort(out.begin(), out.end(),
                   [](const HttpCookie& a, const HttpCookie& b) { return a.path.size() > b.path.size(); });
  return out;
}

// Two matching cookies give "a=1; b=2"; none gives an empty string.
std::string HttpCookieStore::cookieHeaderForUrl(const std::string& url) const {
  std::string header;
  for (const auto& c : cookiesForUrl(url)) {
    if (!header.empty()) header += "; ";
    header += c.name + "=" + c.value;
  }
  return header;
}

std::vector<HttpCookie> HttpCookieStore::cookies() const {
  double now = currentTime();
  std::lock_guard lock(mutex_);
  std::vector<HttpCookie> out;
  for (const auto& c : cookies_) {
    if (!expired(c, now)) out.push_back(c);
  }
  return out;
}

void HttpCookieStore::deleteCookiesForHost(const std::string& host) {
  std::string h = asciiLowercase(host);
  std::lock_guard lock(mutex_);
  cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(), [&](const HttpCookie& c) { return c.host == h; }),
                 cookies_.end());
}

// Path and name must match exactly as stored; only the host is compared without regard to case. A
// cookie set with an empty path is found under "/".
void HttpCookieStore::deleteCookie(const std::string& host, const std::string& path, const std::string& name) {
  std::string h = asciiLowercase(host);
  std::lock_guard lock(mutex_);
  cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(),
                                [&](const HttpCookie& c) { return c.host == h && c.path == path && c.name == name; }),
                 cookies_.end());
}

void HttpCookieStore::removeAll() {
  std::lock_guard lock(mutex_);
  cookies_.clear();
}

}  // namespace platform::net
