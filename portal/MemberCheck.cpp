#include "portal/MemberCheck.h"

#include "portal/JsonAnswer.h"

namespace vorn::portal {
namespace {

constexpr char kMemberCheckCookie[] = "iphonecookie=";
constexpr char kMemberCheckCookiePrefix[] = "c0ffee";

}  // namespace

bool isPortalMember(const PortalRoutes& portal, const std::string& uid) { return portal.knowsMember(uid); }

std::string requestingMember(const ReceivedRequest& request) {
  if (request.hasParam("uid")) return request.param("uid");
  const std::string cookies = request.header("Cookie");
  for (auto at = cookies.find(kMemberCheckCookie); at != std::string::npos;
       at = cookies.find(kMemberCheckCookie, at + 1)) {
    // A cookie's name starts the header or follows "; ".
    if (at != 0 && cookies[at - 1] != ' ' && cookies[at - 1] != ';') continue;
    const auto start = at + sizeof kMemberCheckCookie - 1;
    const std::string value = cookies.substr(start, cookies.find(';', start) - start);
    if (value.rfind(kMemberCheckCookiePrefix, 0) != 0) return {};
    return value.substr(sizeof kMemberCheckCookiePrefix - 1);
  }
  return {};
}

std::optional<PortalAnswer> refusedUnlessMember(const PortalRoutes& portal, const ReceivedRequest& request,
                                                const platform::Value& status, const char* text) {
  if (isPortalMember(portal, requestingMember(request))) return std::nullopt;
  return jsonAnswer(platform::Value{{"status", status}, {"msg", text}});
}

}  // namespace vorn::portal
