#include "portal/RepliesToMe.h"

#include <atomic>
#include <memory>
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

}  // namespace

void RepliesToMe::install(DemoPortal& portal) {
  auto cleared = std::make_shared<std::atomic<bool>>(false);
  const DemoPortal* host = &portal;
  portal.addHandler(kReplyListPath, [cleared, host](const ReceivedRequest& request) {
    const long long offset = platform::intValueOf(platform::Value(request.param("offset")));
    const long long limit = platform::intValueOf(platform::Value(request.param("limit")));
    platform::Value list = platform::Value::array();
    if (!*cleared)
      for (long long n = offset; n >= 0 && n < offset + limit && n < kDemoReplyCount; ++n)
        list.push_back(reply(static_cast<int>(n), host->addressFor(request)));
    return jsonAnswer(platform::Value{{"status", "1"}, {"replyList", list}});
  });
  portal.addHandler(kDeleteNoticeMsgPath, [cleared](const ReceivedRequest& request) {
    if (request.param("type") != "2") return jsonAnswer(platform::Value{{"status", 0}});
    *cleared = true;
    return jsonAnswer(platform::Value{{"status", 1}});
  });
}

}  // namespace vorn::portal
