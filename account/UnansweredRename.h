#pragma once
// A rename the client gave up on (no answer came) may have been taken by the
// portal all the same. The name asked for waits here until an answer tells
// which name the member goes by: the next profile of the member that the
// client reads settles it, and the name the portal holds becomes the stored
// account name (the one the login form offers after a sign-out) and the
// login record's. Nothing is stored on the rename's word alone, and a name
// the portal does not hold is never stored.
#include <optional>
#include <string>

namespace vorn {

class UnansweredRename {
 public:
  static UnansweredRename& shared();

  // The rename of `uid` to `name` went out and no answer came.
  void gaveUpOn(const std::string& uid, const std::string& name);
  // A rename's answer said the portal took its name, which is stored then:
  // an earlier rename given up on is settled.
  void taken();
  // A profile of `uid` arrived naming `portalName`: while a rename of the
  // signed-in `uid` waits, the name the portal holds is stored; the wait
  // ends once the portal holds the name asked for.
  void profileNamed(const std::string& uid, const std::string& portalName);
  bool isWaiting() const { return pending_.has_value(); }
  // Forgets the rename that waits (a fresh start of the client, for tests).
  void reset() { pending_.reset(); }

  // The login record and "UserAccountNameKey" take `name`; "UserInfoChanged".
  static void storeMemberName(const std::string& name);

 private:
  struct Pending {
    std::string uid;
    std::string name;
  };
  std::optional<Pending> pending_;
};

}  // namespace vorn
