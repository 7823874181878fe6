#include "portal/RepliesToMe.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"
#include "portal/JsonAnswer.h"
#include "portal/MailboxMember.h"
#include "portal/ShownNames.h"

namespace vorn::portal {
namespace {

// The demo replies come from the catalogue's members 60001 to 60005 in turn;
// a reply to a comment is one of the first comments of the demo article's own.
constexpr int kDemoRepliers = 5;
const char* const kReplies[] = {"说得太对了，我也是这么想的", "楼主的照片拍得真好",
                                "同款车，油耗差不多", "周末一起去？", "谢谢分享经验"};
constexpr long long kNewestReplyTime = 1796860800;
constexpr char kDemoRepliedArticle[] = "1001";
// The demo replies to a thread (2001) quote one of the floors of its first
// page (501 to 510), where opening the reply shows it.
constexpr int kFirstQuotedFloor = 501;

platform::Value reply(int n, const std::string& address, const MemberNameLookup& names,
                      const std::vector<RepliedComment>& comments) {
  std::string type = std::to_string(n % 3 + 1);
  // Without the article's comments there is no comment to answer: a reply to the thread then.
  if (type == "1" && comments.empty()) type = "2";
  std::string text = kReplies[n % 5];
  std::string member = std::to_string(60001 + n % kDemoRepliers);
  std::string quoted = std::to_string(kFirstQuotedFloor + n % 9);
  if (type == "1") {
    // What the member wrote is the comment itself, as the article shows it.
    const RepliedComment& comment = comments[static_cast<std::size_t>(n / 3) % comments.size()];
    text = comment.text;
    member = comment.uid;
    quoted = comment.id;
  } else if (n % 4 == 1) {
    text += "<img src=\"" + address + "/pic/400x300/reply-" + std::to_string(n) + ".jpg\" >";
  } else if (n % 4 == 2) {
    text += "<img src=\"images/smilies/1.gif\">";
  }
  platform::Value record{{"type", type},
                         {"id", type == "1" ? kDemoRepliedArticle : "2001"},
                         {"uIcon", shownFace(member)},
                         {"uName", names ? names(member) : std::string()},
                         {"uId", member},
                         {"page", n % 2 == 0 ? "1" : "0"},
                         {"replyContent", text},
                         {"replyTime", std::to_string(kNewestReplyTime - 1800LL * n)},
                         {"publishContent", type == "1" ? "这台车的内饰做得不错" : "周末川西自驾"},
                         {"quote_id", quoted}};
  if (type == "1") {
    record["webLink"] = address + "/cms/article/" + kDemoRepliedArticle + ".html";
    record["cmid"] = quoted;
  }
  return record;
}

// A reply received since start, as its receiver's list keeps it: its kind
// ("1" to a comment, "2" to a thread, "3" to a floor) and what the row shows.
struct ReceivedReply {
  std::string type;
  std::string id;  // the article or the thread
  std::string fromUid;
  std::string fromName;  // as they went by when they wrote it
  std::string text;
  std::string page;
  std::int64_t date = 0;
  std::string answered;  // what the receiver wrote: the thread's title, their comment
  std::string quoteId;  // the reply's own floor or comment, which the row answers
};

// A received reply as the list shows it, its writer named as they go by now.
platform::Value receivedRecord(const ReceivedReply& kept, const std::string& address, const MemberNameLookup& names) {
  const std::string name = names ? names(kept.fromUid) : std::string();
  platform::Value record{{"type", kept.type},
                         {"id", kept.id},
                         {"uIcon", shownFace(kept.fromUid)},
                         {"uName", name.empty() ? kept.fromName : name},
                         {"uId", kept.fromUid},
                         {"page", kept.page},
                         {"replyContent", kept.text},
                         {"replyTime", std::to_string(kept.date)},
                         {"publishContent", kept.answered},
                         {"quote_id", kept.quoteId}};
  if (kept.type == "1") {
    record["webLink"] = address + "/cms/article/" + kept.id + ".html";
    record["cmid"] = kept.quoteId;
  }
  return record;
}

// One member's replies: those received since start (newest first) ahead of
// `generated` demo ones, and how many of them all are unread.
struct ReplyBox {
  std::vector<ReceivedReply> received;
  int generated = 0;
  int unread = 0;
  int count() const { return static_cast<int>(received.size()) + generated; }
};

struct RepliesState {
  std::mutex mutex;
  std::map<std::string, ReplyBox> boxes;  // by uid; a member without one has none

  RepliesState() { boxes[kDemoMailboxMember] = {{}, kDemoReplyCount, kDemoReplyCount}; }
  ReplyBox box(const std::string& uid) {
    auto it = boxes.find(uid);
    return it == boxes.end() ? ReplyBox{} : it->second;
  }
  // Heads the list of `to`, unread (the mutex held); nobody hears of their own reply.
  void receive(const std::string& to, ReceivedReply reply) {
    if (to.empty() || to == reply.fromUid) return;
    ReplyBox& box = boxes[to];
    box.received.insert(box.received.begin(), std::move(reply));
    ++box.unread;
  }
};

}  // namespace

RepliesToMe::Box RepliesToMe::install(PortalRoutes& portal, MemberNameLookup names, ArticleCommentsLookup comments) {
  auto state = std::make_shared<RepliesState>();
  const PortalRoutes* host = &portal;
  portal.addHandler(kReplyListPath, [state, host, names, comments](const ReceivedRequest& request) {
    const MailboxMember asking = mailboxMemberOf(*host, request);
    if (asking.refusal) return *asking.refusal;
    const long long offset = platform::intValueOf(platform::Value(request.param("offset")));
    const long long limit = platform::intValueOf(platform::Value(request.param("limit")));
    ReplyBox box;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      box = state->box(asking.uid);
    }
    const std::string address = host->addressFor(request);
    const long long received = static_cast<long long>(box.received.size());
    const std::vector<RepliedComment> answered =
        box.generated > 0 && comments ? comments(kDemoRepliedArticle) : std::vector<RepliedComment>{};
    platform::Value list = platform::Value::array();
    for (long long n = offset; n >= 0 && n < offset + limit && n < box.count(); ++n)
      list.push_back(n < received ? receivedRecord(box.received[static_cast<std::size_t>(n)], address, names)
                                  : reply(static_cast<int>(n - received), address, names, answered));
    return jsonAnswer(platform::Value{{"status", "1"}, {"replyList", list}});
  });
  portal.addHandler(kDeleteNoticeMsgPath, [state, host](const ReceivedRequest& request) {
    const MailboxMember asking = mailboxMemberOf(*host, request);
    if (asking.refusal) return *asking.refusal;
    if (request.param("type") != "2") return jsonAnswer(platform::Value{{"status", 0}});
    std::lock_guard<std::mutex> lock(state->mutex);
    PortalAnswer emptied = jsonAnswer(platform::Value{{"status", 1}});
    emptied.kept = state->boxes.erase(asking.uid) > 0;
    return emptied;
  });
  Box box;
  box.mailbox.unread = [state](const std::string& uid) {
    std::lock_guard<std::mutex> lock(state->mutex);
    return static_cast<long long>(state->box(uid).unread);
  };
  box.mailbox.markRead = [state](const std::string& uid) {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (auto it = state->boxes.find(uid); it != state->boxes.end()) it->second.unread = 0;
  };
  box.receive = [state](const KeptReply& kept) {
    ReceivedReply reply{"2", kept.threadId, kept.fromUid, kept.fromName, kept.text, std::to_string(kept.page),
                        kept.date, kept.threadTitle, kept.floorId};
    std::lock_guard<std::mutex> lock(state->mutex);
    // The quoted floor's writer hears of it as a reply to their floor; a
    // starter who wrote that floor hears of it once, so.
    if (!kept.quotedUid.empty()) {
      ReceivedReply toFloor = reply;
      toFloor.type = "3";
      state->receive(kept.quotedUid, std::move(toFloor));
    }
    if (kept.toUid != kept.quotedUid) state->receive(kept.toUid, std::move(reply));
  };
  box.receiveComment = [state](const KeptCommentReply& kept) {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->receive(kept.toUid, {"1", kept.newsId, kept.fromUid, kept.fromName, kept.text, "0", kept.date,
                                kept.answeredText, kept.commentId});
  };
  return box;
}

}  // namespace vorn::portal
