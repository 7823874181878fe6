#pragma once
// The HTTP client in the form the app uses it: every request a GET of an
// absolute address with the parameters in the query string, a 15-second
// time-out, never a locally cached answer, and the signed-in user's cookie.
// An answer of a kind no registered kind takes is read as its body's bytes and
// the JSON they hold (platform::net::JsonBodyOperation: the operation's
// answerJson), a large one parsed off the main loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/WriteKey.h"
#include "platform/net/HttpClientLayer.h"

namespace vorn {

inline constexpr char kHeaderUserAgent[] = "User-Agent";
inline constexpr char kHeaderAcceptLanguage[] = "Accept-Language";
inline constexpr char kHeaderCookie[] = "Cookie";
inline constexpr double kRequestTimeoutSeconds = 15.0;

// The user's preferred languages, as the "Accept-Language" header lists them.
inline constexpr const char* kPreferredLanguages[] = {"zh-Hans", "en"};

class ZorbHTTPClient : public platform::net::HttpClientLayer {
 public:
  using Success = std::function<void(platform::net::HttpOperation&, const platform::Value& answer)>;
  using Failure = std::function<void(platform::net::HttpOperation&, const platform::net::HttpError&)>;

  // A base address with a path gains a trailing "/". Reachability of its host is
  // watched only when `reachabilityFlag`.
  ZorbHTTPClient(const std::string& baseUrl, bool reachabilityFlag);

  // A request for exactly `url` with the default headers and a 15 s time-out.
  // Parameters (a dictionary; null for none) of a GET, HEAD or DELETE follow as
  // the query string after "?", or after "&" when the address already holds a
  // "?"; an empty dictionary still appends the bare separator.
  platform::net::HttpRequest requestWithMethod(const std::string& method, const std::string& url,
                                               const platform::Value& parameters) const;

  // Sends one GET of `url` with the parameters and the signed-in user's cookie
  // header. The cookie goes only to the portal's own hosts, and never to an
  // outside service's address (then no stored cookie goes either).
  enum class MemberCookie { ToPortalHosts, Never };
  void postUrl(const std::string& url, const platform::Value& parameters, Success success, Failure failure) {
    postUrl(url, parameters, MemberCookie::ToPortalHosts, std::move(success), std::move(failure));
  }
  void postUrl(const std::string& url, const platform::Value& parameters, MemberCookie cookie, Success success,
               Failure failure) {
    postUrl(url, parameters, cookie, std::nullopt, std::move(success), std::move(failure));
  }
  // The same for a write: it carries its key as the "Idempotency-Key" header.
  void postUrl(const std::string& url, const platform::Value& parameters, MemberCookie cookie,
               const std::optional<WriteKey>& key, Success success, Failure failure);

  // "vorn/5.1.0 (iPhone; iOS 8.4; Scale/2.00)": executable (or bundle identifier),
  // bundle version, device model, system version and screen scale.
  static std::string userAgent();
  static std::string acceptLanguage();

  // The signed-in user's cookie header value; the application's core installs
  // it (none is sent before).
  static void setCookieProvider(std::function<std::string()> provider);
  // The cookie header a request to `url` carries: the signed-in member's for
  // the portal's own hosts, "" otherwise and for nobody signed in.
  static std::string memberCookieFor(const std::string& url, MemberCookie cookie = MemberCookie::ToPortalHosts);

  // Expires when this client is destroyed: work queued for it checks it first.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 private:
  std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace vorn
