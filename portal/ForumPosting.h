#pragma once
// The forum's posting flow on the demo portal: photo uploads (kept and served
// back), new threads (each answered with a fresh thread id, and kept by the
// keeper so that it opens and heads its board; one that names no board the
// keeper knows or a closed one, no member (portal/MemberCheck.h), a blank
// subject or a blank text (portal/PortalText.h) is refused with the reason,
// and leaves nothing behind; the ids follow from the order of the threads
// alone) and replies, also to a floor: every thread the keeper knows (the
// hand-written ones and the generated) accepts them, and the keeper keeps the
// reply as the thread's last floor. A reply to a floor (through its 回复
// link, "quote_id") answers a floor the thread shows, or is refused.
#include <functional>
#include <string>

namespace vorn::portal {

class PortalRoutes;
struct ReceivedRequest;

struct PostingKeeper {
  // Whether a thread can be kept on the board `fid`; unset: on any board.
  std::function<bool(const std::string& fid)> hasBoard;
  // Whether the board `fid` is closed to members' threads; unset: none is.
  std::function<bool(const std::string& fid)> boardClosed;
  // Keeps a new thread under its id.
  std::function<void(const ReceivedRequest&, const std::string& tid)> keepThread;
  // The id the first thread posted takes (asked when it is posted); the next
  // ones count on from it. Unset: kFirstPostedThreadId.
  std::function<long long()> firstThreadId;
  // Keeps a reply; false when no such thread is there.
  std::function<bool(const ReceivedRequest&)> keepReply;
  // Whether the thread `tid` shows the floor `pid`; unset: every floor a
  // reply names is there.
  std::function<bool(const std::string& tid, const std::string& pid)> hasFloor;
};

// A reply to a thread, and the floor it answers, as a floor's 回复 link
// names it (the link's "uname" names that floor's writer as the page showed them).
inline constexpr char kThreadReplyPath[] = "/bbs/iphone5/reply_api.php";
inline constexpr char kQuotedFloorParam[] = "quote_id";
inline constexpr char kQuotedWriterParam[] = "uname";

inline constexpr long long kFirstPostedThreadId = 3001;

class ForumPosting {
 public:
  ForumPosting() = delete;

  // Registers the handlers of the flow on the portal.
  static void install(PortalRoutes& portal, PostingKeeper keeper = {});
  // The floor ids of the keeper's a kept write of `request` drew (a thread's
  // first floor, a reply's).
  static long long floorsDrawn(const ReceivedRequest& request);
};

}  // namespace vorn::portal
