#pragma once
// A rename the client gave up on (no answer came) may have been taken by the
// portal all the same. The name asked for waits here until an answer tells
// which name the member goes by: the next profile of the member that the
// client reads settles it, and the name the portal holds becomes the stored
// account name (the one the login form offers after a sign-out) and the
// login record's. Nothing is stored on the rename's word alone, and a name
// the portal does not hold is never stored.
//
// The rename that waits is kept in the user defaults under
// kUnansweredRenameKey (core/UserData.h): the member's id and the name asked
// for, nothing secret. So a client started again before the next profile
// read still settles it; a sign-out removes it with the login. Every change
// is written as the account's records are (writeStoreChange: inside a
// screen's saveAct with the act, else at once), and read afresh each time.
#include <string>

#include "platform/foundation/StoredKind.h"

namespace vorn {

// Fields of the record: the member's id and the name asked for.
inline constexpr char kUnansweredRenameUidKey[] = "uid";
inline constexpr char kUnansweredRenameNameKey[] = "name";
inline constexpr platform::StoredField kUnansweredRenameFields[] = {
    {kUnansweredRenameUidKey, &platform::kStoredTextKind, true},
    {kUnansweredRenameNameKey, &platform::kStoredTextKind, true}};
inline constexpr platform::StoredKind kUnansweredRenameKind{platform::kStoredRecord, kUnansweredRenameFields};

class UnansweredRename {
 public:
  static UnansweredRename& shared();

  // The rename of `uid` to `name` went out and no answer came (or the name
  // the portal took could not be stored): it waits from now on, in place of
  // any earlier one.
  void gaveUpOn(const std::string& uid, const std::string& name);
  // A profile of `uid` arrived naming `portalName`: while a rename of the
  // signed-in `uid` waits, the name the portal holds is stored; the wait
  // ends once the portal holds the name asked for.
  void profileNamed(const std::string& uid, const std::string& portalName);
  bool isWaiting() const;

  // A rename's answer said the portal took `name`: the login record and
  // "UserAccountNameKey" take it, a rename given up on before is settled, and
  // "UserInfoChanged" is posted once the act under way has ended. Whether it
  // was kept (writeStoreChange).
  static bool storeMemberName(const std::string& name);

 private:
  UnansweredRename() = default;
};

}  // namespace vorn
