#pragma once
// Only members write. Every service that keeps what a member does asks here
// first whether the portal knows the member its request names ("uid"), and
// refuses the write otherwise: nothing is kept for nobody, and nothing is
// signed with another member's name. A refused write keeps nothing.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"

namespace vorn::portal {

// How the portal's services word the refusal of a member they do not know.
inline constexpr char kMemberUnknownText[] = "该用户不存在";
inline constexpr char kMemberSignedOutText[] = "请先登录";
// The cookie a login hands out: its name and what its value starts with
// before the member's uid.
inline constexpr char kMemberCookieName[] = "iphonecookie";
inline constexpr char kMemberCookiePrefix[] = "c0ffee";

// Whether `uid` names a member the portal knows ("", "0", "(null)" and ids no
// member has do not).
bool isPortalMember(const PortalRoutes& portal, const std::string& uid);

// The member a request's login cookie names ("iphonecookie=c0ffee<uid>", what
// a login hands out); "" when it names none, or names no uid. The moderators' services trust
// only this: what they are sent names no member.
std::string cookieMember(const ReceivedRequest& request);

// The member a request comes from: its "uid", else the one its cookie names
// (services such as the sign-up name no member in their parameters); "" when
// it names none.
std::string requestingMember(const ReceivedRequest& request);

// The refusal of a write whose member (requestingMember) the portal knows not:
// {"status": status, "msg": text}, in the shape of the service's own
// refusals; nullopt when it knows the member.
std::optional<PortalAnswer> refusedUnlessMember(const PortalRoutes& portal, const ReceivedRequest& request,
                                                const platform::Value& status, const char* text = kMemberSignedOutText);

}  // namespace vorn::portal
