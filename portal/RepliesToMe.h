#pragma once
// The replies a member received on the demo portal, kept per member: the demo
// member (kDemoMailboxMember) starts with 25 replies of the three kinds (to a
// comment, to a thread, to a floor), some with a picture or an emoticon tag,
// all unread; every other member with none. "/app/5/getReplyList.php" lists
// the asking member's ("uid"), 20 a page by "offset";
// "/app/5/deleteNoticeMsg.php" with "type" "2" empties that member's list for
// the life of the members' world. Both speak for the member their "uid" or
// sign-in cookie names, and refuse a request naming nobody or two members
// (portal/MailboxMember.h). A reply a member writes to another member's thread
// heads the thread starter's list, unread, from then on: the starter is the
// thread's own record of their uid, whatever names change. A reply names its
// writer as they go by when the list is read. A demo reply to a comment is a
// comment its article shows (its id, writer and text), so answering it from
// the list answers that comment.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "portal/MailboxMember.h"
#include "portal/MemberMailbox.h"

namespace vorn::portal {

class PortalRoutes;

inline constexpr char kReplyListPath[] = "/app/5/getReplyList.php";
inline constexpr char kDeleteNoticeMsgPath[] = "/app/5/deleteNoticeMsg.php";
inline constexpr int kDemoReplyCount = 25;
// How many comments of the demo article's own the demo replies to comments take in turn.
inline constexpr int kDemoRepliedComments = 9;

// A reply kept as a thread's last floor, as its starter receives it.
struct KeptReply {
  std::string toUid;  // the thread's starter, "" when the portal does not know them
  std::string fromUid;
  std::string fromName;  // as they went by when they wrote it
  std::string text;
  std::string threadId;
  std::string threadTitle;
  std::string floorId;
  int page = 1;  // the thread's page that shows the floor
  std::int64_t date = 0;
};

// A comment of an article's own, as the article shows it.
struct RepliedComment {
  std::string id;
  std::string uid;
  std::string text;
};
// The first comments of an article's own (none for an article the portal does not have).
using ArticleCommentsLookup = std::function<std::vector<RepliedComment>(const std::string& newsId)>;

class RepliesToMe {
 public:
  RepliesToMe() = delete;
  struct Box {
    // Counts a member's unread replies; marking it read leaves the list as it is.
    MemberMailbox mailbox;
    // Puts a reply in its receiver's list (none for a reply to oneself).
    std::function<void(const KeptReply&)> receive;
  };
  // `names` names the members as they go by now; `comments` gives the
  // comments the demo replies to an article are.
  static Box install(PortalRoutes& portal, MemberNameLookup names, ArticleCommentsLookup comments);
};

}  // namespace vorn::portal
