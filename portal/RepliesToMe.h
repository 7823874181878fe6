#pragma once
// The replies a member received on the demo portal, kept per member: the demo
// member (kDemoMailboxMember) starts with 25 replies of the three kinds (to a
// comment, to a thread, to a floor), some with a picture or an emoticon tag,
// all unread; every other member with none. "/app/5/getReplyList.php" lists
// the asking member's ("uid"), 20 a page by "offset";
// "/app/5/deleteNoticeMsg.php" with "type" "2" empties that member's list for
// the life of the members' world. Both speak for the member their "uid" or
// sign-in cookie names, and refuse a request naming nobody or two members
// (portal/MailboxMember.h). A reply heads the list of each member it answers,
// unread, from then on, once each: a reply to a thread its starter's, a reply
// quoting a floor that floor's writer's too (once, as a reply to their floor,
// when they started the thread), a reply to a comment the comment's writer's.
// Whom it answers is the record's own uid (the thread's, the floor's, the
// comment's), whatever names change; nobody hears of their own reply. A reply
// names its writer as they go by when the list is read. A demo reply to a comment is a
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

// A reply kept as a thread's last floor, as those it answers receive it.
struct KeptReply {
  std::string toUid;  // the thread's starter, "" when the portal does not know them
  std::string quotedUid;  // the writer of the floor it quotes, "" when it quotes none
  std::string fromUid;
  std::string fromName;  // as they went by when they wrote it
  std::string text;
  std::string threadId;
  std::string threadTitle;
  std::string floorId;
  int page = 1;  // the thread's page that shows the floor
  std::int64_t date = 0;
};

// A reply to a comment, kept as a comment of its article, as the answered
// comment's writer receives it.
struct KeptCommentReply {
  std::string toUid;  // the answered comment's writer, "" for a guest's
  std::string fromUid;  // "" for a guest
  std::string fromName;  // as the article shows the reply's writer
  std::string text;
  std::string newsId;
  std::string commentId;  // the reply's own: answering it in turn answers the reply
  std::string answeredText;  // the comment it answers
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
    // Puts a reply in the lists of those it answers (none for a reply to oneself).
    std::function<void(const KeptReply&)> receive;
    std::function<void(const KeptCommentReply&)> receiveComment;
  };
  // `names` names the members as they go by now; `comments` gives the
  // comments the demo replies to an article are.
  static Box install(PortalRoutes& portal, MemberNameLookup names, ArticleCommentsLookup comments);
};

}  // namespace vorn::portal
