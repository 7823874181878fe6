#pragma once
// The private messages of the demo portal: the signed-in member's
// conversations with fourteen members (ten on the first page of
// "/app/5/getMsgList.php", four on the second), each with an unread count, and
// the deletion of a whole conversation through "/app/5/deleteMsgById.php"
// ("action" "0", "mid" the conversation id). Each conversation's messages
// come newest first from "/app/5/getMsgContentById.php" by "offset" and
// "limit" (25 in the first conversation, three in the others), and one message
// goes with "action" "1" ("mid" its "ptid"). Past the oldest message a page
// is one record holding only "msg" (the top is reached).
// "/app/5/getMsgNumById.php" ("msgId") counts the messages that arrived since
// it last asked: two reach the first conversation at its first count.
// A message sent through "/app/5/sendMsg.php" ("uName" the member it goes to)
// joins that member's conversation, newest, and brings the conversation to the
// top of the list (a new one when there was none); the answer's "msgid" is the
// message's own id. A text holding a web address or "失败" is refused, as is a
// name no demo member has. Opening a conversation reads it: its unread count
// is cleared.
// Deletions, arrivals and sent messages hold for the portal's lifetime.
#include <functional>
#include <optional>
#include <string>

namespace vorn::portal {

class DemoPortal;

// A member a private message can reach: the uid of the name it was sent to.
using MessageRecipientLookup = std::function<std::optional<std::string>(const std::string& name)>;
// A member's name by uid ("" when the portal knows none): who a sent message is from.
using MemberNameLookup = std::function<std::string(const std::string& uid)>;

inline constexpr char kMsgListPath[] = "/app/5/getMsgList.php";
inline constexpr char kDeleteMsgByIdPath[] = "/app/5/deleteMsgById.php";
inline constexpr char kMsgContentByIdPath[] = "/app/5/getMsgContentById.php";
inline constexpr char kMsgNumByIdPath[] = "/app/5/getMsgNumById.php";
inline constexpr char kSendMsgPath[] = "/app/5/sendMsg.php";
inline constexpr int kDemoConversationCount = 14;
inline constexpr int kDemoConversationPage = 10;

class PrivateMessages {
 public:
  PrivateMessages() = delete;
  // `recipients` names the catalogue's members; the demo logins and the
  // hand-written members are known here. `names` names a message's sender;
  // a message is dated by the portal's clock.
  static void install(DemoPortal& portal, MessageRecipientLookup recipients, MemberNameLookup names = {});
};

}  // namespace vorn::portal
