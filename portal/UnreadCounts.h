#pragma once
// The unread counts of a member's message centre on the demo portal:
// "/app/5/getMsgNum.php" ("uid") answers {"status":"1","msgNum","noticeNum",
// "replyNum"}, each what the member's box counts unread, so that every count
// is what its list holds; "/app/5/cleanMsgStatus.php" ("uid", "type" "1" the
// notices, "2" the replies) reads a whole box. Each speaks for the member its
// "uid" or sign-in cookie names, and refuses a request naming nobody or two
// members (portal/MailboxMember.h).
#include "portal/MemberMailbox.h"

namespace vorn::portal {

class PortalRoutes;

inline constexpr char kMsgNumPath[] = "/app/5/getMsgNum.php";
inline constexpr char kCleanMsgStatusPath[] = "/app/5/cleanMsgStatus.php";

class UnreadCounts {
 public:
  UnreadCounts() = delete;
  static void install(PortalRoutes& portal, MemberMailbox messages, MemberMailbox notices, MemberMailbox replies);
};

}  // namespace vorn::portal
