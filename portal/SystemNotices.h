#pragma once
// The system notices of the demo portal ("/app/5/getNoticeList.php"), kept per
// member: the demo member (kDemoMailboxMember) has the 23 notices of the
// hand-written pages messages/notices-<offset>.json, every other member none.
// A member's list ("uid", or the sign-in cookie) comes ten a page by
// "offset", newest first; reading its first page reads them all. A request
// naming no member, or a cookie and a uid of two members, is refused
// (portal/MailboxMember.h).
#include "portal/MemberMailbox.h"

namespace vorn::portal {

class PortalRoutes;

inline constexpr char kNoticeListPath[] = "/app/5/getNoticeList.php";
inline constexpr int kNoticePage = 10;

class SystemNotices {
 public:
  SystemNotices() = delete;
  // The box it answers counts a member's unread notices.
  static MemberMailbox install(PortalRoutes& portal);
};

}  // namespace vorn::portal
