#pragma once
// The members of the generated content: who they are (the catalogue's, the
// hand-written profiles' and those registered since start), the names they go
// by now, their profiles with what they changed and the coins they hold, who
// follows whom, and their sign-in by name and password. A member's name is
// asked here wherever the portal shows what they sent.
//
// A member is their uid; a name is only what they go by now. Whoever signs
// in by a name signs in as the member who goes by it now (or by the phone
// number they registered, through the mobile login), and a member who takes
// a name another member left takes nothing else of theirs.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/PortalRequest.h"
#include "portal/SharedContent.h"

namespace vorn::portal {

class DemoCatalogue;

class MemberProfiles {
 public:
  explicit MemberProfiles(SharedContent& shared);

  // The services: sign-in, a profile, its change, a follow, the lists of
  // fans and follows.
  std::optional<PortalAnswer> login(const ReceivedRequest& request);
  std::optional<PortalAnswer> profile(const ReceivedRequest& request);
  std::optional<PortalAnswer> updateProfile(const ReceivedRequest& request);
  std::optional<PortalAnswer> setFollow(const ReceivedRequest& request);
  std::optional<PortalAnswer> fansList(const ReceivedRequest& request);
  std::optional<PortalAnswer> followList(const ReceivedRequest& request);

  // Each of these with the mutex held.
  // The member's kept profile; null for a member the portal does not know.
  // Its counts of follows and fans are not kept there: they are counted from
  // the follows whenever it is served.
  platform::Value* keptProfile(const std::string& uid);
  // The uid of the member who goes by `name` now.
  std::optional<std::string> nameHolder(const std::string& name);
  // A member's name as the portal shows it.
  std::string memberName(const std::string& uid);
  // Whether `uid` registered since start.
  bool joinedSinceStart(const std::string& uid) const;
  // A member who registered just now (see DemoContent::keepMember).
  void keepMember(const std::string& uid, const std::string& name, const std::string& password,
                  const std::string& telephone);
  // Adds coins (see DemoContent::earnCoins); none for a uid no member has.
  long long earnCoins(const std::string& uid, int coins);
  void keepHeadPicture(const std::string& uid, const std::string& address);
  // The member's head picture, the one every answer that shows their face
  // gives: the picture they uploaded, else the one their profile was written
  // with, else the face the portal draws of them; "" for a uid no member
  // has. Its address may start with "{{portal}}". The services that are no
  // part of the members' own give it by the member's face placeholder
  // (ShownNames.h), which the portal fills in from here; nothing else makes
  // a head picture's address.
  std::string headPicture(const std::string& uid);

  // A sign-in answer of the route table's (the Weibo and QQ logins) with the
  // member it signs in named as they go by now and shown with their head
  // picture: the table says whom it signs in, never what they are called.
  // The mutex not held.
  std::string signedIn(std::string answerBody);

 private:
  // One member following another, and where the portal learnt it.
  struct Follow {
    enum class Origin { Kept, FansList, FollowList, Catalogue };
    std::string follower, followed;
    Origin origin = Origin::Kept;
  };
  // A member registered since start.
  struct NewMember {
    std::string uid, name, password, telephone;
    std::int64_t joined = 0;
  };
  // How a member signs in: their password, and the number a mobile login
  // names them by ("" for none).
  struct SignIn {
    std::string password, telephone;
  };

  // Each with the mutex held.
  const std::map<std::string, std::string>& handWrittenMembers();
  // The hand-written members' sign-ins, read on first use.
  const std::map<std::string, SignIn>& handWrittenSignInsRead();
  // How `uid` signs in; nullopt for a member who signs in by no password
  // (the hand-written ones the sign-in fixture does not list).
  std::optional<SignIn> signInOf(const std::string& uid);
  // The member a mobile login's number names.
  std::optional<std::string> numberHolder(const std::string& telephone);
  std::string regionOf(const std::string& cityId);
  // Who follows whom.
  std::vector<Follow>& followPairs();
  // A member's fans or follows in the order their list shows them: those
  // kept since start (newest first), then the member's own hand-written list
  // in its order, then the rest.
  std::vector<std::string> listedIn(const std::string& uid, bool fans);
  // The fans and the follows of a member, newest first.
  std::vector<std::string> fansOf(const std::string& uid);
  std::vector<std::string> followsOf(const std::string& uid);
  // Whether `viewer` follows `uid`.
  bool follows(const std::string& viewer, const std::string& uid);
  // A member's profile as served to `viewer`: the kept record with the
  // counts and the follow state of now; null for a member the portal does
  // not know.
  std::optional<platform::Value> servedProfile(const std::string& uid, const std::string& viewer);
  // A hand-written member's profile; null when there is none.
  const platform::Value* handWrittenProfile(const std::string& uid);
  std::optional<PortalAnswer> memberList(const ReceivedRequest& request, bool fans);

  SharedContent& shared;
  const std::string& fixturesDir;
  const DemoCatalogue& catalogue;
  std::mutex& mutex;

  std::map<std::string, NewMember> newMembers;  // by uid
  // The hand-written members' sign-ins (kMemberSignInsFixture) by uid; read on first use.
  std::optional<std::map<std::string, SignIn>> handWrittenSignIns;
  // Who follows whom, (follower uid, followed uid), each pair once: those
  // followed since start first (newest first), then the hand-written fans and
  // follow lists' in their order, then the catalogue's; made on first use.
  std::optional<std::vector<Follow>> followGraph;
  // The hand-written members' profiles (account/profile-<uid>.json) read so far.
  std::map<std::string, std::optional<platform::Value>> handWrittenProfiles;
  // The hand-written members by uid and name, from the names of their profiles; read on first use.
  std::optional<std::map<std::string, std::string>> handWrittenNames;
  // Every member's profile as kept so far (their own record, changed by
  // their edits and their coins), made from their record on first use.
  std::map<std::string, platform::Value> profiles;
  // City id -> [province name, city name, province id] (the client's city catalogue).
  std::optional<platform::Value> regions;
};

}  // namespace vorn::portal
