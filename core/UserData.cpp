#include "core/UserData.h"

#include <algorithm>
#include <mutex>

#include "core/SaveAct.h"
#include "net/PortalHosts.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/ValueCopy.h"
#include "platform/net/HttpCookieStore.h"
#include "platform/net/HttpUrl.h"
#include "platform/services/PushService.h"
#include "platform/ui/Application.h"

namespace vorn {
namespace {

platform::Value record() {
  return platform::UserDefaults::standardUserDefaults().objectForKey(kUserLoginInfo);
}

// Whether an address lies on a host the portal was reached at on this machine
// before the record kept the head picture by its stable name.
bool onStoredLoopbackHost(const std::string& address) {
  const auto parsed = platform::net::HttpUrl::parse(address);
  return parsed && std::ranges::find(kStoredLoopbackHosts, parsed->host) != std::end(kStoredLoopbackHosts);
}

}  // namespace

// The head picture's address as the record keeps it, where it is reached
// today. A record written before the stable name holds the portal's address
// whole, with the loopback port of its day: it names the picture of the portal
// the member signed in at, which answers at the base address sign-ins go to
// now. Another host's address reads as kept.
std::string UserData::reachableHeadIcon(const std::string& kept) {
  if (!onStoredLoopbackHost(kept)) return PortalHosts::reachableAddress(kept);
  const auto rest = kept.find_first_of("/?#", kept.find("://") + 3);
  return PortalHosts::url(PortalHost::Forum, rest == std::string::npos ? "" : std::string_view(kept).substr(rest));
}

UserData& UserData::userDataInit() {
  static std::mutex lock;
  static UserData* shared = nullptr;
  std::lock_guard guard(lock);
  if (!shared) shared = new UserData();
  return *shared;
}

platform::Value UserData::loginRecordOf(const platform::Value& answer) {
  platform::Value kept = platform::withoutNulls(platform::withOnlyKeys(answer, kLoginRecordFields));
  if (platform::isText(platform::valueFor(kept, kLoginIcon)))
    kept[kLoginIcon] = PortalHosts::stableAddress(platform::plainTextOf(kept, kLoginIcon));
  return kept;
}

bool UserData::checkLogin() {
  const platform::Value info = record();
  isLoginOrNot_ = platform::isDictionary(info) && platform::textOf(info, kLoginStatus) == "1";
  return isLoginOrNot_;
}

std::string UserData::getUserID() const { return platform::plainTextOf(record(), kLoginUid); }
std::string UserData::getUserIDForRequest() const { return platform::textOf(record(), kLoginUid); }
std::string UserData::getUserName() const { return platform::plainTextOf(record(), kLoginUname); }
std::string UserData::getbbs_auth() const { return platform::plainTextOf(record(), kLoginBbsAuth); }

std::optional<std::string> UserData::getUserHeadIcon() const {
  const platform::Value info = record();
  const platform::Value& icon = platform::valueFor(info, kLoginIcon);
  if (platform::isNull(icon)) return std::nullopt;
  return reachableHeadIcon(platform::textOf(icon));
}

std::optional<std::string> UserData::getUserIconURL() const { return getUserHeadIcon(); }

std::string UserData::getUserCookie() const {
  return std::string(kUserCookieFormat) + platform::textOf(record(), kLoginCookieId);
}

void UserData::rewriteField(const char* field, const std::string& value) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  platform::Value info = record();
  if (!platform::isDictionary(info)) info = platform::dictionary();
  info[field] = value;
  defaults.setObject(kUserLoginInfo, info);
  writeStoreChangeSoon();
}

void UserData::setUserName(const std::string& name) { rewriteField(kLoginUname, name); }
void UserData::setHeadImageUrl(const std::string& url) { rewriteField(kLoginIcon, PortalHosts::stableAddress(url)); }

void UserData::Logout() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.removeObject(kUserLoginInfo);
  defaults.removeObject(kICIconURL);
  defaults.removeObject(kUnansweredRenameKey);
  writeStoreChange();

  // The session's other traces go only with a sign-out that was kept: one the
  // disk refused leaves the member signed in, on disk and on screen.
  whenSaveActKept([] {
    // Damaged or older generations kept aside still hold the login.
    platform::UserDefaults::standardUserDefaults().removeSetAsideGenerations();
    if (const auto web = platform::net::HttpUrl::parse(PortalHosts::baseUrl(PortalHost::MobileWeb)))
      platform::net::HttpCookieStore::shared()->deleteCookiesForHost(web->host);
    auto& push = platform::services::PushService::shared();
    push.setTags({}, "");
    platform::Application::sharedApplication().setApplicationIconBadgeNumber(0);
    push.setBadge(0);
  });
}

}  // namespace vorn
