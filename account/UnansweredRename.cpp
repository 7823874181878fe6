#include "account/UnansweredRename.h"

#include "core/ProfileNotifications.h"
#include "core/UserData.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace vorn {

UnansweredRename& UnansweredRename::shared() {
  static UnansweredRename rename;
  return rename;
}

void UnansweredRename::gaveUpOn(const std::string& uid, const std::string& name) {
  if (uid.empty() || name.empty()) return;
  pending_ = Pending{uid, name};
}

void UnansweredRename::taken() { pending_.reset(); }

void UnansweredRename::profileNamed(const std::string& uid, const std::string& portalName) {
  if (!pending_ || pending_->uid != uid || portalName.empty()) return;
  auto& member = UserData::userDataInit();
  // Another member signed in meanwhile: their record is not this one's.
  if (!member.checkLogin() || member.getUserID() != uid) return;
  // The rename may still reach the portal after a profile that names the old
  // name: it waits on until a profile names the name asked for.
  if (portalName == pending_->name) pending_.reset();
  const auto stored = platform::UserDefaults::standardUserDefaults().stringForKey(kUserAccountNameKey);
  if (member.getUserName() == portalName && stored == portalName) return;
  storeMemberName(portalName);
}

void UnansweredRename::storeMemberName(const std::string& name) {
  UserData::userDataInit().setUserName(name);
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObject(kUserAccountNameKey, platform::Value(name));
  defaults.synchronizeInBackground();
  platform::NotificationCenter::defaultCenter().post(kUserInfoChanged);
}

}  // namespace vorn
