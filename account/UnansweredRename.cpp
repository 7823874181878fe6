#include "account/UnansweredRename.h"

#include <optional>

#include "core/ProfileNotifications.h"
#include "core/SaveAct.h"
#include "core/UserData.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace vorn {
namespace {

platform::UserDefaults& renameDefaults() { return platform::UserDefaults::standardUserDefaults(); }

struct WaitingRename {
  std::string uid;
  std::string name;
};

// The rename that waits; none when nothing (or nothing that reads as one) is kept.
std::optional<WaitingRename> waitingRename() {
  const platform::Value record = renameDefaults().objectForKey(kUnansweredRenameKey);
  if (!platform::readsAsKind(record, kUnansweredRenameKind)) return std::nullopt;
  WaitingRename waiting{platform::plainTextOf(record, kUnansweredRenameUidKey),
                        platform::plainTextOf(record, kUnansweredRenameNameKey)};
  if (waiting.uid.empty() || waiting.name.empty()) return std::nullopt;
  return waiting;
}

// The name goes into the login record and the login form's account name;
// the caller writes it.
void takeMemberName(const std::string& name) {
  UserData::userDataInit().setUserName(name);
  renameDefaults().setObject(kUserAccountNameKey, platform::Value(name));
  afterSaveAct([] { platform::NotificationCenter::defaultCenter().post(kUserInfoChanged); });
}

}  // namespace

UnansweredRename& UnansweredRename::shared() {
  static UnansweredRename rename;
  return rename;
}

void UnansweredRename::gaveUpOn(const std::string& uid, const std::string& name) {
  if (uid.empty() || name.empty()) return;
  renameDefaults().setObject(kUnansweredRenameKey,
                             platform::Value{{kUnansweredRenameUidKey, uid}, {kUnansweredRenameNameKey, name}});
  writeStoreChange();
}

bool UnansweredRename::isWaiting() const { return waitingRename().has_value(); }

void UnansweredRename::profileNamed(const std::string& uid, const std::string& portalName) {
  const auto waiting = waitingRename();
  if (!waiting || waiting->uid != uid || portalName.empty()) return;
  auto& member = UserData::userDataInit();
  // Another member signed in meanwhile: their record is not this one's.
  if (!member.checkLogin() || member.getUserID() != uid) return;
  // The rename may still reach the portal after a profile that names the old
  // name: it waits on until a profile names the name asked for.
  const bool settled = portalName == waiting->name;
  const bool stored =
      member.getUserName() == portalName && renameDefaults().stringForKey(kUserAccountNameKey) == portalName;
  if (stored && !settled) return;
  if (settled) renameDefaults().removeObject(kUnansweredRenameKey);
  if (!stored) takeMemberName(portalName);
  writeStoreChange();
}

bool UnansweredRename::storeMemberName(const std::string& name) {
  takeMemberName(name);
  renameDefaults().removeObject(kUnansweredRenameKey);
  return writeStoreChange();
}

}  // namespace vorn
