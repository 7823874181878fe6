#pragma once
// The replies a member received on the demo portal, kept per member: the demo
// member (kDemoMailboxMember) starts with 25 replies of the three kinds (to a
// comment, to a thread, to a floor), some with a picture or an emoticon tag,
// all unread; every other member with none. "/app/5/getReplyList.php" lists
// the asking member's ("uid"), 20 a page by "offset";
// "/app/5/deleteNoticeMsg.php" with "type" "2" empties that member's list for
// the portal's lifetime.
#include "portal/MemberMailbox.h"

namespace vorn::portal {

class DemoPortal;

inline constexpr char kReplyListPath[] = "/app/5/getReplyList.php";
inline constexpr char kDeleteNoticeMsgPath[] = "/app/5/deleteNoticeMsg.php";
inline constexpr int kDemoReplyCount = 25;

class RepliesToMe {
 public:
  RepliesToMe() = delete;
  // The box it answers counts a member's unread replies; marking it read
  // leaves the list as it is.
  static MemberMailbox install(DemoPortal& portal);
};

}  // namespace vorn::portal
