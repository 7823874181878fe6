#include "portal/RepliesToMe.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/JsonAnswer.h"

namespace vorn::portal {
namespace {

const char* const kRepliers[] = {"江南小周", "驾驶者阿杰", "老陈爱自驾", "成都胖哥", "深圳车迷"};
const char* const kReplies[] = {"说得太对了，我也是这么想的", "楼主的照片拍得真好",
                                "同款车，油耗差不多", "周末一起去？", "谢谢分享经验"};
constexpr long long kNewestReplyTime = 1796860800;

platform::Value reply(int n, const std::string& address) {
  const std::string type = std::to_string(n % 3 + 1);
  std::string text = kReplies[n % 5];
  if (n % 4 == 1) text += "<img src=\"" + address + "/pic/400x300/reply-" + std::to_string(n) + ".jpg\" >";
  if (n % 4 == 2) text += "<img src=\"images/smilies/1.gif\">";
  const std::string member = std::to_string(60001 + n % 5);
  platform::Value record{{"type", type},
                         {"id", type == "1" ? "1001" : "2001"},
                         {"uIcon", address + "/pic/88x88/member-" + member + ".jpg"},
                         {"uName", kRepliers[n % 5]},
                         {"uId", member},
                         {"page", n % 2 == 0 ? "1" : "0"},
                         {"replyContent", text},
                         {"replyTime", std::to_string(kNewestReplyTime - 1800LL * n)},
                         {"publishContent", type == "1" ? "这台车的内饰做得不错" : "周末川西自驾"},
                         {"quote_id", "20010" + std::to_string(n % 9 + 1)}};
  if (type == "1") {
    record["webLink"] = address + "/cms/article/1001.html";
    record["cmid"] = "9001";
  }
  return record;
}

// One member's replies: how many the list holds and how many of them are unread.
struct ReplyBox {
  int count = 0;
  int unread = 0;
};

struct RepliesState {
  std::mutex mutex;
  std::map<std::string, ReplyBox> boxes;  // by uid; a member without one has none

  RepliesState() { boxes[kDemoMailboxMember] = {kDemoReplyCount, kDemoReplyCount}; }
  ReplyBox box(const std::string& uid) {
    auto it = boxes.find(uid);
    return it == boxes.end() ? ReplyBox{} : it->second;
  }
};

}  // namespace

MemberMailbox RepliesToMe::install(DemoPortal& portal) {
  auto state = std::make_shared<RepliesState>();
  const DemoPortal* host = &portal;
  portal.addHandler(kReplyListPath, [state, host](const ReceivedRequest& request) {
    const long long offset = platform::intValueOf(platform::Value(request.param("offset")));
    const long long limit = platform::intValueOf(platform::Value(request.param("limit")));
    int count = 0;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      count = state->box(request.param("uid")).count;
    }
    platform::Value list = platform::Value::array();
    for (long long n = offset; n >= 0 && n < offset + limit && n < count; ++n)
      list.push_back(reply(static_cast<int>(n), host->addressFor(request)));
    return jsonAnswer(platform::Value{{"status", "1"}, {"replyList", list}});
  });
  portal.addHandler(kDeleteNoticeMsgPath, [state](const ReceivedRequest& request) {
    if (request.param("type") != "2") return jsonAnswer(platform::Value{{"status", 0}});
    std::lock_guard<std::mutex> lock(state->mutex);
    state->boxes.erase(request.param("uid"));
    return jsonAnswer(platform::Value{{"status", 1}});
  });
  MemberMailbox box;
  box.unread = [state](const std::string& uid) {
    std::lock_guard<std::mutex> lock(state->mutex);
    return static_cast<long long>(state->box(uid).unread);
  };
  box.markRead = [state](const std::string& uid) {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (auto it = state->boxes.find(uid); it != state->boxes.end()) it->second.unread = 0;
  };
  return box;
}

}  // namespace vorn::portal
