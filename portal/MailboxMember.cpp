/*
 * Puts the portal's rule on whom a request speaks for into the message centre's refusal shape:
 * speakingMember decides, and its words, if any, go unchanged into a JSON answer beside status 0.
 */
#include "portal/MailboxMember.h"

#include "platform/foundation/Value.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/PortalRoutes.h"

namespace vorn::portal {
namespace {

PortalAnswer mailboxRefusal(const char* text) { return jsonAnswer(platform::Value{{"status", 0}, {"msg", text}}); }

}  // namespace

MailboxMember mailboxMemberOf(const PortalRoutes& portal, const ReceivedRequest& request) {
  const SpeakingMember member = speakingMember(portal, request);
  if (member.refusal) return {{}, mailboxRefusal(member.refusal)};
  return {member.uid, std::nullopt};
}

PortalAnswer notYourMessages() { return mailboxRefusal(kNotYourMessagesText); }

}  // namespace vorn::portal
