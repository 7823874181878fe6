#pragma once
// The system notices of the demo portal ("/app/5/getNoticeList.php"), kept per
// member: the demo member (kDemoMailboxMember) has the 23 notices of the
// hand-written pages messages/notices-<offset>.json, every other member none.
// A member's list ("uid", or the sign-in cookie) comes ten a page by
// "offset", newest first; reading its first page reads them all. A notice of
// a member's rating names them by uid ("uId") and by the name they go by
// when the list is read ("uName"), whatever name the page was written with.
// A request
// naming no member, or a cookie and a uid of two members, is refused
// (portal/MailboxMember.h).
#include "portal/MailboxMember.h"
#include "portal/MemberMailbox.h"

namespace vorn::portal {

class PortalRoutes;

inline constexpr char kNoticeListPath[] = "/app/5/getNoticeList.php";
inline constexpr int kNoticePage = 10;

class SystemNotices {
 public:
  SystemNotices() = delete;
  // The box it answers counts a member's unread notices; `names` names the
  // member of a uid.
  static MemberMailbox install(PortalRoutes& portal, MemberNameLookup names);
};

}  // namespace vorn::portal
