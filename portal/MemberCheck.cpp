#include "portal/MemberCheck.h"

#include "portal/JsonAnswer.h"

namespace vorn::portal {

bool isPortalMember(const PortalRoutes& portal, const std::string& uid) { return portal.knowsMember(uid); }

std::optional<PortalAnswer> refusedUnlessMember(const PortalRoutes& portal, const ReceivedRequest& request,
                                                const platform::Value& status, const char* text) {
  if (isPortalMember(portal, request.param("uid"))) return std::nullopt;
  return jsonAnswer(platform::Value{{"status", status}, {"msg", text}});
}

}  // namespace vorn::portal
