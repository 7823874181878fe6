#include "portal/MailboxMember.h"

#include "platform/foundation/Value.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/PortalRoutes.h"

namespace vorn::portal {
namespace {

// What the client writes for the uid while nobody is signed in.
constexpr char kSignedOutUid[] = "(null)";

PortalAnswer mailboxRefusal(const char* text) { return jsonAnswer(platform::Value{{"status", 0}, {"msg", text}}); }

}  // namespace

MailboxMember mailboxMemberOf(const PortalRoutes& portal, const ReceivedRequest& request) {
  std::string uid = request.param("uid");
  if (uid == kSignedOutUid) uid.clear();
  const std::string signedIn = cookieMember(request);
  if (!uid.empty() && !signedIn.empty() && uid != signedIn) return {{}, mailboxRefusal(kMailboxMismatchText)};
  const std::string member = uid.empty() ? signedIn : uid;
  if (!isPortalMember(portal, member)) return {{}, mailboxRefusal(kMemberSignedOutText)};
  return {member, std::nullopt};
}

PortalAnswer notYourMessages() { return mailboxRefusal(kNotYourMessagesText); }

}  // namespace vorn::portal
