#pragma once
// Only members write, and a request speaks for one member at most. Every
// service that keeps what a member does, or reads back what is theirs alone
// (their messages, their favourites), asks here whom its request speaks for:
//
//   - the member its "uid" names ("" and "(null)", what the client sends
//     while nobody is signed in, name nobody), else the one its login cookie
//     names ("iphonecookie=c0ffee<uid>", what a sign-in hands out);
//   - where it carries both and they name two members, nobody: the request
//     is refused ("登录信息与当前用户不一致，请重新登录"), so that a member's
//     own cookie never acts for another member;
//   - a uid the portal knows no member of is refused too ("请先登录").
//
// A refused request keeps nothing. What others may read of a member (their
// profile, their threads, whom they follow) names its member by "uid" and
// asks nobody here.
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"

namespace vorn::portal {

// How the portal's services word the refusal of a member they do not know.
inline constexpr char kMemberUnknownText[] = "该用户不存在";
inline constexpr char kMemberSignedOutText[] = "请先登录";
// How they word the refusal of a request whose cookie and uid name two members.
inline constexpr char kMemberMismatchText[] = "登录信息与当前用户不一致，请重新登录";
// The cookie a login hands out: its name and what its value starts with
// before the member's uid.
inline constexpr char kMemberCookieName[] = "iphonecookie";
inline constexpr char kMemberCookiePrefix[] = "c0ffee";
// How the hand-written members sign in: {"<uid>": {"password", "telephone"
// (the number a mobile login names them by; absent for none)}}. Their
// numbers are taken for registration.
inline constexpr char kMemberSignInsFixture[] = "account/sign-ins.json";
// What the client writes for the uid while nobody is signed in.
inline constexpr char kSignedOutMemberUid[] = "(null)";

// Whether `uid` names a member the portal knows ("", "0", "(null)" and ids no
// member has do not).
bool isPortalMember(const PortalRoutes& portal, const std::string& uid);

// The member a request's login cookie names ("iphonecookie=c0ffee<uid>", what
// a login hands out); "" when it names none, or names no uid.
std::string cookieMember(const ReceivedRequest& request);

// Whom a request speaks for, and why not when it may speak for nobody.
struct SpeakingMember {
  std::string uid;                // the member; "" when refused
  const char* refusal = nullptr;  // the refusal's words; null when `uid` may act
};

// Whether a service knows a member of that uid (the portal's knowledge, or a
// part's own records of it).
using MemberKnown = std::function<bool(const std::string& uid)>;

// The one rule of whom `request` speaks for (above), members being those
// `known` knows.
SpeakingMember speakingMember(const ReceivedRequest& request, const MemberKnown& known);
SpeakingMember speakingMember(const PortalRoutes& portal, const ReceivedRequest& request);

// The member a request names by the rule above, whether or not the portal
// knows them; "" when it names none, or its cookie and uid disagree.
std::string requestingMember(const ReceivedRequest& request);

// The member a request speaks for by the rule above when its cookie names
// them: the moderators' services trust only a sign-in, never a uid alone; ""
// when its cookie names nobody or its uid names another member.
std::string signedInMember(const ReceivedRequest& request);

// The refusal of a write whose member the portal does not accept
// (speakingMember): {"status": status, "msg": its words, `text` for a member
// it does not know}, in the shape of the service's own refusals; nullopt when
// it accepts the member.
std::optional<PortalAnswer> refusedUnlessMember(const PortalRoutes& portal, const ReceivedRequest& request,
                                                const platform::Value& status, const char* text = kMemberSignedOutText);

}  // namespace vorn::portal
