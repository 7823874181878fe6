#include "portal/UnreadCounts.h"

#include <string>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"
#include "portal/JsonAnswer.h"
#include "portal/MailboxMember.h"

namespace vorn::portal {
namespace {

constexpr char kNoticesType[] = "1";
constexpr char kRepliesType[] = "2";

long long unreadOf(const MemberMailbox& box, const std::string& uid) { return box.unread ? box.unread(uid) : 0; }

}  // namespace

void UnreadCounts::install(PortalRoutes& portal, MemberMailbox messages, MemberMailbox notices, MemberMailbox replies) {
  const PortalRoutes* host = &portal;
  portal.addHandler(kMsgNumPath, [host, messages, notices, replies](const ReceivedRequest& request) {
    const MailboxMember asking = mailboxMemberOf(*host, request);
    if (asking.refusal) return *asking.refusal;
    const std::string& uid = asking.uid;
    return jsonAnswer(platform::Value{{"status", "1"},
                                      {"msgNum", unreadOf(messages, uid)},
                                      {"noticeNum", unreadOf(notices, uid)},
                                      {"replyNum", unreadOf(replies, uid)}});
  });
  portal.addHandler(kCleanMsgStatusPath, [host, notices, replies](const ReceivedRequest& request) {
    const MailboxMember asking = mailboxMemberOf(*host, request);
    if (asking.refusal) return *asking.refusal;
    const std::string type = request.param("type");
    const MemberMailbox* box = type == kNoticesType ? &notices : type == kRepliesType ? &replies : nullptr;
    const std::string& uid = asking.uid;
    PortalAnswer answer = jsonAnswer(platform::Value{{"status", 1}});
    // Only a box that had something unread changes.
    if (box && box->markRead && unreadOf(*box, uid) > 0) {
      box->markRead(uid);
      answer.kept = true;
    }
    return answer;
  });
}

}  // namespace vorn::portal
