#include "portal/DailySignIn.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"

namespace vorn::portal {
namespace {

constexpr char kNotSignedFixture[] = "home/sign-status.json";
constexpr int kRice = 5;

struct SignIns {
  std::mutex mutex;
  std::set<std::pair<std::string, long>> done;  // (uid, day)
};

// Days since 1970 in China's time zone, by the portal's clock.
long today(const PortalRoutes& portal) { return static_cast<long>((portal.now() + 8 * 3600) / 86400); }

}  // namespace

void DailySignIn::install(PortalRoutes& portal, CoinKeeper earn) {
  auto signIns = std::make_shared<SignIns>();
  PortalRoutes* host = &portal;

  portal.addHandler(kSignInPath, [signIns, host, earn](const ReceivedRequest& request) {
    // Coins are a member's: nobody else signs in. The member is the one the
    // request names, by its "uid" or else its cookie.
    if (auto refusal = refusedUnlessMember(*host, request, "0")) return *refusal;
    const std::string uid = requestingMember(request);
    {
      std::lock_guard<std::mutex> lock(signIns->mutex);
      if (!signIns->done.insert({uid, today(*host)}).second) return jsonAnswer({{"status", "2"}});
    }
    const long long held = earn ? earn(uid, kRice) : kRice;
    PortalAnswer earned = jsonAnswer({{"status", "1"}, {"rice", kRice}, {"currentRice", held}});
    earned.kept = true;
    return earned;
  });
  portal.addHandler(kSignStatusPath, [signIns, host](const ReceivedRequest& request) {
    {
      std::lock_guard<std::mutex> lock(signIns->mutex);
      if (signIns->done.count({requestingMember(request), today(*host)}))
        return jsonAnswer({{"flag", "2"}, {"msg", "今日已签到"}});
    }
    PortalAnswer answer;
    answer.body = host->fixture(kNotSignedFixture, request);
    return answer;
  });
}

}  // namespace vorn::portal
