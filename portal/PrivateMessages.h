#pragma once
// The private messages of the demo portal, kept per member: each member's
// inbox ("/app/5/getMsgList.php" by "uid" and "page", ten conversations a
// page) holds that member's conversations, each with the count of its
// messages the member has not read ("newmsgNum"). The demo member
// (kDemoMailboxMember) starts with conversations with fourteen members (ten
// on the first page, four on the second); every other member starts with
// none. A whole conversation goes with "/app/5/deleteMsgById.php" ("action"
// "0", "mid" the conversation id), one message with "action" "1" ("mid" its
// "ptid"), each from the asking member's inbox only; asked again by the
// member who took it out, it is done (gone as asked), while anyone else is
// still refused. A conversation's
// messages come newest first from "/app/5/getMsgContentById.php" by "offset"
// and "limit" (25 in the demo member's first conversation; in the others
// three, or as many as it needs to hold its unread ones). Past the oldest
// message a page is one record holding only "msg" (the top is reached).
// "/app/5/getMsgNumById.php" ("msgId") counts the messages that arrived since
// it last asked: two reach the demo member's first conversation at its first
// count.
// A conversation's members are uids: its row names the other member, and its
// messages their writers, by the names they go by when read, and a row shows
// the newest message the conversation holds.
// A message sent through "/app/5/sendMsg.php" ("uid" the sender, "uName" the
// member it goes to) joins both members' conversations, newest: the sender's
// as their own ("type" "2"), the recipient's as the other's ("type" "1"),
// unread; each conversation comes to the top of its inbox (a new one when
// there was none). The answer's "msgid" is the message's own id. A text
// holding a web address or "失败" is refused, as is a name no member has, a
// message to oneself and a sender the portal does not know. A message sent
// under a write key (the Idempotency-Key header, portal/WriteKeys.h) shows
// that key as "writeKey" in the sender's conversation, never in the
// recipient's: a key is its sender's, and by it their client, which gave up
// waiting on a send, tells which of its messages the portal kept, however
// alike their words. Opening a conversation's newest page reads it: its
// unread count is cleared.
// Deletions, arrivals and sent messages hold for the life of the members'
// world. Every one of these services speaks for one member, the one its "uid"
// or its sign-in cookie names (portal/MailboxMember.h): only the member whose
// inbox holds a conversation reads it, counts its arrivals or deletes from it;
// another member asking is refused, and so is a request naming nobody.
#include <functional>
#include <optional>
#include <string>

#include "portal/MailboxMember.h"
#include "portal/MemberMailbox.h"

namespace vorn::portal {

class PortalRoutes;

// What the messages ask of the portal's members.
struct MessageMembers {
  // The member who goes by a name now.
  std::function<std::optional<std::string>(const std::string& name)> holder;
  // A member's name as the portal shows it now ("" when it knows none).
  MemberNameLookup name;
};

inline constexpr char kMsgListPath[] = "/app/5/getMsgList.php";
inline constexpr char kDeleteMsgByIdPath[] = "/app/5/deleteMsgById.php";
inline constexpr char kMsgContentByIdPath[] = "/app/5/getMsgContentById.php";
inline constexpr char kMsgNumByIdPath[] = "/app/5/getMsgNumById.php";
inline constexpr char kSendMsgPath[] = "/app/5/sendMsg.php";
// On a message of the reader's own: the key it was sent under.
inline constexpr char kSentUnderKeyField[] = "writeKey";
inline constexpr int kDemoConversationCount = 14;
inline constexpr int kDemoConversationPage = 10;

class PrivateMessages {
 public:
  PrivateMessages() = delete;
  // `members` finds and names the members; a message is dated by the
  // portal's clock. The box it answers counts a member's unread messages,
  // the sum of their conversations' unread counts. A message "uName" names
  // reaches the member who goes by that name when it arrives.
  static MemberMailbox install(PortalRoutes& portal, MessageMembers members);
};

}  // namespace vorn::portal
