#pragma once
// What the members' store keeps names a member by uid, never by a name. The
// client sends names beside what it writes (its own member's "username" with
// a comment, the "uname" of the floor a reply answers, the "uName" a message
// goes to); kept as sent, a member's old name would stay in the world's file
// after they renamed, in records that are not theirs.
//
// So before a request is kept, each such parameter whose value is the name a
// member goes by is written as that member's uid, and a header of the kept
// request says which parameters were; the replay reads each back as the name
// its member goes by at that point of the replay, which is the name the
// request was sent with: the world replays as it was answered. A name nobody
// goes by stays as sent, and so does every name a member gives themselves
// (registration, a rename): those requests are the member's own record of
// their name. A file kept before this holds names as sent and replays as it
// did.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "portal/MembersStore.h"
#include "portal/PortalRequest.h"

namespace vorn::portal {

// The header of a kept request that lists the parameters it names members
// by uid in (comma-separated); a request that comes with it has it taken off.
inline constexpr char kKeptMembersHeader[] = "X-Vorn-Members-By-Uid";

// The uid of the member who goes by a name now; nullopt for nobody.
using MemberHolder = std::function<std::optional<std::string>(const std::string& name)>;
// The name a member goes by now.
using MemberNameNow = std::function<std::string(const std::string& uid)>;

// `kept` as the store keeps it (above). A parameter that names the member a
// reply answers is that member's uid as the answered record has them
// (`answered`: parameter -> uid, "" for a record no member wrote, whose
// parameter stays as sent), never the holder of the name it holds: a page
// loaded before a rename sends the name the writer left, which a newcomer
// may hold by now.
void nameMembersByUid(KeptRequest& kept, const MemberHolder& holder,
                      const std::map<std::string, std::string>& answered = {});
// A kept request read back, each parameter nameMembersByUid wrote as a uid
// holding the name its member goes by now; the header taken off.
void nameMembersAgain(ReceivedRequest& request, const MemberNameNow& nameOf);

}  // namespace vorn::portal
