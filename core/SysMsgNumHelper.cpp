#include "core/SysMsgNumHelper.h"

#include <utility>

#include "core/AppDelegate.h"
#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace vorn {
namespace {

// The counts an answer holds, by their keys; its other members stay with the
// answer.
platform::Value unreadCountsOf(const ParsedAnswer& parsed) {
  return membersOf(parsed, {kMsgNumKey, kNoticeNumKey, kReplyNumKey, kReadNumKey});
}

}  // namespace

SysMsgNumHelper& SysMsgNumHelper::shareHelper() {
  static SysMsgNumHelper helper;
  return helper;
}

void SysMsgNumHelper::reGetmessageNum() {
  if (!UserData::userDataInit().checkLogin()) return;
  fetchCounts(true);
}

const AnswerKind kUnreadCountsAnswer{"the unread counts", {.fields = {kMsgNumKey}, .single = true}};

void SysMsgNumHelper::fetchCountsForInbox() { fetchCounts(false); }

void SysMsgNumHelper::fetchCounts(bool keepAnswer) {
  // One request a turn: whoever asks again before the loop turns gets the
  // same answer through the same notification.
  if (askedThisTurn_) return;
  askedThisTurn_ = true;
  platform::dispatchMain([] { shareHelper().askedThisTurn_ = false; });
  auto& user = UserData::userDataInit();
  platform::Value parameters = platform::dictionary();
  parameters["cookie"] = user.getUserID();
  parameters["uid"] = user.getUserID();
  parameters["ver"] = AppDelegate::getCurrentVersion();
  auto& client = Vorn5APIClient::sharedClient();
  // Without the cache on the way in; a kept answer is what a failed fetch
  // posts.
  client.postPath(PortalHosts::url(PortalHost::Member, kGetMsgNumPath), parameters, false, keepAnswer,
                  &kUnreadCountsAnswer, client, false,
                  [](const ApiAnswer& answer, const std::optional<ApiError>&) {
                    if (answer.is_null()) return;
                    auto& center = platform::NotificationCenter::defaultCenter();
                    // Only the counts go to the observers: whatever else the
                    // portal sends beside them is never copied on the main loop.
                    // An answer that is no dictionary holds no counts, as one
                    // that does not parse.
                    if (const auto parsed = parsedAnswer(answer); parsed && parsed->is_object()) {
                      center.post(kSysMsgNumHelperGetMsgNumNotification, unreadCountsOf(parsed));
                    } else {
                      center.post(kSysMsgNumHelperGetMsgNumNotification);
                    }
                  });
}

}  // namespace vorn
