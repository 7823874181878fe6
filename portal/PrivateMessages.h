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
// Deletions and arrivals hold for the portal's lifetime.
namespace vorn::portal {

class DemoPortal;

inline constexpr char kMsgListPath[] = "/app/5/getMsgList.php";
inline constexpr char kDeleteMsgByIdPath[] = "/app/5/deleteMsgById.php";
inline constexpr char kMsgContentByIdPath[] = "/app/5/getMsgContentById.php";
inline constexpr char kMsgNumByIdPath[] = "/app/5/getMsgNumById.php";
inline constexpr int kDemoConversationCount = 14;
inline constexpr int kDemoConversationPage = 10;

class PrivateMessages {
 public:
  PrivateMessages() = delete;
  static void install(DemoPortal& portal);
};

}  // namespace vorn::portal
