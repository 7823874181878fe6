#include "portal/SystemNotices.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"
#include "portal/JsonAnswer.h"
#include "portal/MailboxMember.h"

namespace vorn::portal {
namespace {

// The demo member's notices are written a page a file, by the page's offset.
constexpr char kNoticePageFixture[] = "messages/notices-%d.json";
constexpr char kNoticeListKey[] = "noticeList";
// A rating's member: their uid, and the name the list shows them by.
constexpr char kNoticeMemberKey[] = "uId";
constexpr char kNoticeMemberNameKey[] = "uName";
// A hand-written member list goes no further than this.
constexpr int kMostNoticePages = 100;

struct NoticesState {
  std::mutex mutex;
  std::optional<platform::Value> demoNotices;  // read on first use
  std::set<std::string> read;                  // members who read theirs
};

// The demo member's notices, every hand-written page in order.
platform::Value demoNotices(const PortalRoutes& portal) {
  platform::Value all = platform::Value::array();
  for (int page = 0; page < kMostNoticePages; ++page) {
    char name[64];
    std::snprintf(name, sizeof name, kNoticePageFixture, page * kNoticePage);
    const auto text = portal.fixture(name);
    if (text.empty()) break;
    const auto list = platform::parseJson(text);
    if (!list) break;
    for (const auto& notice : platform::valueFor(*list, kNoticeListKey)) all.push_back(notice);
  }
  return all;
}

// The member's notices (the mutex held).
const platform::Value& noticesOf(NoticesState& state, const PortalRoutes& portal, const std::string& uid) {
  static const platform::Value none = platform::Value::array();
  if (uid != kDemoMailboxMember) return none;
  if (!state.demoNotices) state.demoNotices = demoNotices(portal);
  return *state.demoNotices;
}

}  // namespace

MemberMailbox SystemNotices::install(PortalRoutes& portal, MemberNameLookup names) {
  auto state = std::make_shared<NoticesState>();
  const PortalRoutes* host = &portal;
  portal.addHandler(kNoticeListPath, [state, host, names](const ReceivedRequest& request) {
    const MailboxMember asking = mailboxMemberOf(*host, request);
    if (asking.refusal) return *asking.refusal;
    const long long offset = platform::intValueOf(platform::Value(request.param("offset")));
    const std::string& uid = asking.uid;
    std::lock_guard<std::mutex> lock(state->mutex);
    const platform::Value& notices = noticesOf(*state, *host, uid);
    platform::Value page = platform::Value::array();
    for (long long n = offset; n >= 0 && n < offset + kNoticePage && n < static_cast<long long>(notices.size()); ++n) {
      platform::Value notice = notices[static_cast<std::size_t>(n)];
      // The member a rating names goes by their name of now.
      const std::string rater = platform::plainTextOf(notice, kNoticeMemberKey);
      if (!rater.empty() && names) notice[kNoticeMemberNameKey] = names(rater);
      page.push_back(std::move(notice));
    }
    // The first page read marks the member's notices read.
    const bool read = offset == 0 && !notices.empty() && state->read.insert(uid).second;
    PortalAnswer answer = jsonAnswer(platform::Value{{"status", "1"}, {kNoticeListKey, page}});
    answer.kept = read;
    answer.readMark = true;
    return answer;
  });
  MemberMailbox box;
  box.unread = [state, host](const std::string& uid) {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (state->read.count(uid)) return 0LL;
    return static_cast<long long>(noticesOf(*state, *host, uid).size());
  };
  box.markRead = [state](const std::string& uid) {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->read.insert(uid);
  };
  return box;
}

}  // namespace vorn::portal
