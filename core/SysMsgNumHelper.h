#pragma once
// The signed-in member's unread counts: private messages ("msgNum"), system
// notices ("noticeNum") and replies ("replyNum"). Each fetch posts
// "SysMsgNumHelperGetMsgNumNotification" with the answer's counts as object, a
// dictionary of those of the keys below it holds (no object when the answer is
// no dictionary); the badge, the home screen, the community hub and the
// message pages follow it. Asks made at once (in one
// turn of the main loop: a tab tap and the tab it opens, a login and the
// screen it returns to) share one request and its one answer.
namespace vorn {

inline constexpr char kSysMsgNumHelperGetMsgNumNotification[] = "SysMsgNumHelperGetMsgNumNotification";
inline constexpr char kGetMsgNumPath[] = "/app/5/getMsgNum.php";
class AnswerKind;
// The kind of its answer: the member's unread counts, "msgNum" among them.
extern const AnswerKind kUnreadCountsAnswer;
inline constexpr char kMsgNumKey[] = "msgNum";
inline constexpr char kNoticeNumKey[] = "noticeNum";
inline constexpr char kReplyNumKey[] = "replyNum";
// A count of messages read, by which the home's badge lowers its total.
inline constexpr char kReadNumKey[] = "num";

class SysMsgNumHelper {
 public:
  static SysMsgNumHelper& shareHelper();

  // Fetches the counts when a member is signed in; otherwise does nothing.
  // The answer is kept in the response cache, and a failed fetch posts the
  // counts kept last.
  void reGetmessageNum();
  // The message inbox's own count request: the same request, its answer not
  // kept.
  void fetchCountsForInbox();

 private:
  SysMsgNumHelper() = default;
  void fetchCounts(bool keepAnswer);
  bool askedThisTurn_ = false;
};

}  // namespace vorn
