#pragma once
// The member profile service's answer ("/app/5/get_user_info.php") read one
// way for every screen that asks it: the home screen's head picture, the
// personal centre and the profile editor. A dictionary whose "status" reads
// "0" is the portal's "no such profile" (its "msg" says why); a dictionary
// without "status", or with "status" "1" beside the profile's fields (as the
// portal answers today), is the profile. What a dictionary with any other
// "status" means is left to each screen (home changes nothing for it).
#include "net/ApiAnswer.h"

namespace vorn {

enum class ProfileAnswerKind {
  Profile,      // the member's record: "img", "username", …
  NoProfile,    // "status" "0": the portal has no profile to give
  OtherStatus,  // a dictionary whose "status" reads anything else
  Unreadable,   // no answer, or one that is not a dictionary
};

ProfileAnswerKind profileAnswerKind(const ParsedAnswer& parsed);

}  // namespace vorn
