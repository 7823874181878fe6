#include "portal/MemberCheck.h"

#include "portal/JsonAnswer.h"
#include "portal/PortalText.h"

namespace vorn::portal {
bool isPortalMember(const PortalRoutes& portal, const std::string& uid) { return portal.knowsMember(uid); }

std::string cookieMember(const ReceivedRequest& request) {
  const std::string cookies = request.header("Cookie");
  const std::string name = std::string(kMemberCookieName) + "=";
  for (auto at = cookies.find(name); at != std::string::npos; at = cookies.find(name, at + 1)) {
    // A cookie's name starts the header or follows "; ".
    if (at != 0 && cookies[at - 1] != ' ' && cookies[at - 1] != ';') continue;
    const auto start = at + name.size();
    const std::string value = cookies.substr(start, cookies.find(';', start) - start);
    if (value.rfind(kMemberCookiePrefix, 0) != 0) return {};
    // What follows the prefix is a uid, or the cookie names nobody.
    const std::string uid = value.substr(sizeof kMemberCookiePrefix - 1);
    return wholeNumber(uid) >= 0 ? uid : std::string();
  }
  return {};
}

std::string requestingMember(const ReceivedRequest& request) {
  return request.hasParam("uid") ? request.param("uid") : cookieMember(request);
}

std::optional<PortalAnswer> refusedUnlessMember(const PortalRoutes& portal, const ReceivedRequest& request,
                                                const platform::Value& status, const char* text) {
  if (isPortalMember(portal, requestingMember(request))) return std::nullopt;
  return jsonAnswer(platform::Value{{"status", status}, {"msg", text}});
}

}  // namespace vorn::portal
