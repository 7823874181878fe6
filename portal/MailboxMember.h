#pragma once
// Whose message centre a request speaks for. A member's private messages,
// system notices and replies received are theirs alone: a request that reads
// them, marks them read or deletes them speaks for the member the portal's
// one rule names (portal/MemberCheck.h): its "uid" or its cookie, never two
// members. A request that names nobody is never read as "any member"; it is
// refused, as is one whose cookie and uid disagree, and a refused request
// keeps nothing.
#include <functional>
#include <optional>
#include <string>

#include "portal/MemberCheck.h"
#include "portal/PortalRequest.h"

namespace vorn::portal {

class PortalRoutes;

// How the message centre words its refusals.
inline constexpr const char* kMailboxMismatchText = kMemberMismatchText;
inline constexpr char kNotYourMessagesText[] = "只能查看或删除自己的消息";

struct MailboxMember {
  std::string uid;                      // the member asking; "" when refused
  std::optional<PortalAnswer> refusal;  // {"status":0,"msg":…} when the request may speak for nobody
};

// A member's name by uid as the portal shows it now ("" when it knows none):
// what a message centre's lists name their members by, read when served.
using MemberNameLookup = std::function<std::string(const std::string& uid)>;

// The member `request` speaks for, or its refusal.
MailboxMember mailboxMemberOf(const PortalRoutes& portal, const ReceivedRequest& request);

// The refusal of a member asking for another member's messages.
PortalAnswer notYourMessages();

}  // namespace vorn::portal
