#pragma once
// The portal's host roles and the base address each one answers at. The command
// line sets them (one address for all, or one per role); tests point every role
// at the demo portal. A base address is "scheme://host[:port]", without a path.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

enum class PortalHost {
  CarData,    // car database, versions, adverts, forum list
  MobileWeb,  // news, articles and the member cookies of web pages
  Forum,      // the forum and the API client's base address
  Member,     // member centre, messages
  Comment,    // comments on pictures
  NewCar,     // the cache stamp
  Dealer,     // dealers and price inquiries
  WeiboApi,   // Sina Weibo's public API (an outside service: never the member's cookie)
  Recommend,  // the recommended applications of the settings
};

inline constexpr std::size_t kPortalHostCount = 9;

// The stable base address of the client's bundled demo portal (a name under
// the reserved .invalid domain, which no resolver answers).
inline constexpr char kBundledPortalBase[] = "http://vorn-portal.invalid";
// The hosts the bundled portal was reached at, on a new port each start,
// before it had that name.
inline constexpr const char* kStoredLoopbackHosts[] = {"127.0.0.1", "localhost"};

class PortalHosts {
 public:
  // The base address of a role, without a trailing "/".
  static std::string baseUrl(PortalHost role);
  // baseUrl(role) followed by `path` (which starts with "/").
  static std::string url(PortalHost role, std::string_view path);
  // The address of a path whose "%@" stands for an identifier, which may come
  // from outside: it enters escaped as a query component.
  static std::string urlWithId(PortalHost role, std::string_view pathFormat, std::string_view id);

  static void setBaseUrl(PortalHost role, std::string_view base);
  // Points every role at one address (the demo portal, or --portal URL).
  static void setAllBaseUrls(std::string_view base);

  // The client's bundled demo portal listens on a new loopback port at each
  // start; it is reached by one name whatever that port: every role points at
  // kBundledPortalBase, whose requests connect to `listening`
  // ("http://127.0.0.1:PORT"). The portal names itself as it is reached, so
  // the addresses the client stores (head pictures, icons, stored lists) name
  // that base and reach the portal of the next start. The name resolves
  // nowhere: where no such portal runs, a stored address reaches nothing else.
  // Addresses of loopback hosts on any port (what homes stored before the
  // stable name) reach that portal too.
  // False (and nothing changed) when `listening` is no http address.
  static bool reachBundledPortalAt(std::string_view listening);
  // Ends what reachBundledPortalAt began, when that portal goes: a loopback
  // address no longer reaches it, on any port.
  static void stopReachingBundledPortal();

  // Role names as the command line spells them: "cardata", "mobileweb", "forum",
  // "member", "comment", "newcar", "dealer", "weiboapi", "recommend".
  static std::string_view roleName(PortalHost role);
  static std::optional<PortalHost> roleNamed(std::string_view name);

  // Whether an address belongs to one of the portal's own roles' hosts (same
  // scheme, host and port; Weibo's API is not one): only such addresses may
  // carry the signed-in user's cookie.
  static bool isPortalUrl(std::string_view url);

  // The address with the base address of the first role it starts with put as
  // that role's name and ":" ("forum:/bbs/list.php"); any other address as
  // given. An answer stored by this name is found again when the portal comes
  // up at another address (the demo portal takes a new port at every start).
  static std::string stableAddress(std::string_view url);
  // The address a stored one reaches now: a stableAddress name ("forum:/…")
  // at its role's base address as it is today; any other address (one stored
  // whole, before such names were kept) as given.
  static std::string reachableAddress(std::string_view stored);
};

}  // namespace vorn
