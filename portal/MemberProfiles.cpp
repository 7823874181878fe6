#include "portal/MemberProfiles.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "portal/DemoCatalogue.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/MemberNameRule.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

using platform::Value;

constexpr int kMemberListPageSize = 20;
// What the member services answer a refusal and a follow with.
constexpr char kFollowSelfText[] = "不能关注自己";
constexpr char kFollowDoneText[] = "操作成功";
constexpr char kNothingToChangeText[] = "没有可修改的资料";
// How the client writes a birthday.
constexpr char kBirthdayPattern[] = "yyyy-MM-dd";
// A member's renames: "uPermission" "1" while the free one is left; after it
// each costs kRenameCoins, and the profile says "2" to a member who holds
// them, "0" to one who does not.
constexpr char kFreeRename[] = "1";
constexpr char kPaidRename[] = "2";
constexpr char kNoRename[] = "0";
constexpr long long kRenameCoins = 20000;
constexpr char kRenameNeedsCoinsText[] = "您的沃恩币不足20000，无法修改用户名";

// The face the portal draws of member `uid`: every member's head picture
// until they upload one of their own.
std::string memberHeadPicture(const std::string& portal, const std::string& uid) {
  return portal + "/pic/64x64/member-head-" + uid + ".png";
}

}  // namespace

MemberProfiles::MemberProfiles(SharedContent& shared)
    : shared(shared), fixturesDir(shared.fixturesDir), catalogue(shared.catalogue), mutex(shared.mutex) {}

// A sign-in by the name the member goes by now, or by their number where the
// client says it sent one ("login_type" "mobile"; a number nobody has is
// read as a name). The answer names them by the name they go by now, which
// the client keeps and fills the form with next time.
std::optional<PortalAnswer> MemberProfiles::login(const ReceivedRequest& request) {
  const std::string account = request.param("uname");
  const std::string password = request.param("password");
  std::string uid, name;
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::optional<std::string> holder;
    if (request.param("login_type") == "mobile") holder = numberHolder(account);
    if (!holder) holder = nameHolder(account);
    const auto signIn = holder ? signInOf(*holder) : std::nullopt;
    if (!signIn || signIn->password.empty() || password != signIn->password) return std::nullopt;
    uid = *holder;
    name = memberName(uid);
  }
  Value answer = platform::dictionary();
  answer["status"] = "1";
  answer["uid"] = uid;
  answer["uname"] = name;
  {
    std::lock_guard<std::mutex> lock(mutex);
    answer["icon"] = headPicture(uid);
  }
  answer["CookieId"] = kMemberCookiePrefix + uid;
  answer["bbs_auth"] = "auth-" + uid;
  answer["msg"] = "登录成功";
  return jsonAnswer(answer);
}

const std::map<std::string, MemberProfiles::SignIn>& MemberProfiles::handWrittenSignInsRead() {
  if (!handWrittenSignIns) {
    handWrittenSignIns.emplace();
    const Value signIns = readJsonFile(fixturesDir + "/" + kMemberSignInsFixture).value_or(Value());
    if (platform::isDictionary(signIns)) {
      for (const auto& [member, signIn] : signIns.items())
        (*handWrittenSignIns)[member] = {platform::plainTextOf(signIn, "password"), platform::plainTextOf(signIn, "telephone")};
    }
  }
  return *handWrittenSignIns;
}

std::optional<MemberProfiles::SignIn> MemberProfiles::signInOf(const std::string& uid) {
  if (auto joined = newMembers.find(uid); joined != newMembers.end())
    return SignIn{joined->second.password, joined->second.telephone};
  const auto& written = handWrittenSignInsRead();
  if (auto signIn = written.find(uid); signIn != written.end()) return signIn->second;
  if (const DemoMember* member = catalogue.member(uid); member && !member->handWritten) return SignIn{member->password, ""};
  return std::nullopt;
}

std::optional<std::string> MemberProfiles::numberHolder(const std::string& telephone) {
  if (telephone.empty()) return std::nullopt;
  for (const auto& [uid, joined] : newMembers)
    if (joined.telephone == telephone) return uid;
  for (const auto& [uid, signIn] : handWrittenSignInsRead())
    if (signIn.telephone == telephone) return uid;
  return std::nullopt;
}

const std::map<std::string, std::string>& MemberProfiles::handWrittenMembers() {
  if (!handWrittenNames) {
    handWrittenNames.emplace();
    constexpr char kProfilePrefix[] = "profile-";
    for (const auto& name : platform::listDirectory(fixturesDir + "/account")) {
      if (name.rfind(kProfilePrefix, 0) != 0 || name.size() < 14 || name.compare(name.size() - 5, 5, ".json") != 0)
        continue;
      const std::string uid = name.substr(sizeof kProfilePrefix - 1, name.size() - 5 - (sizeof kProfilePrefix - 1));
      if (const Value* written = handWrittenProfile(uid)) (*handWrittenNames)[uid] = platform::plainTextOf(*written, "username");
    }
  }
  return *handWrittenNames;
}

Value* MemberProfiles::keptProfile(const std::string& uid) {
  if (wholeNumber(uid) <= 0) return nullptr;
  if (auto kept = profiles.find(uid); kept != profiles.end()) return &kept->second;
  Value record;
  if (const Value* written = handWrittenProfile(uid)) {
    record = *written;
  } else if (auto joined = newMembers.find(uid); joined != newMembers.end()) {
    // A member who just registered: their own name, registered today.
    record = platform::dictionary();
    record["uid"] = uid;
    record["username"] = joined->second.name;
    record["uname"] = joined->second.name;
    record["img"] = memberHeadPicture(kPortalPlaceholder, uid);
    record["sign"] = "";
    record["levelTitle"] = "新手上路";
    record["location"] = "";
    record["regDate"] = dateText(joined->second.joined).substr(0, 10);
    record["gender"] = "0";
    record["markLevel"] = "v1";
  } else if (const DemoMember* member = catalogue.member(uid)) {
    const DemoCity* city = catalogue.city(member->cityId);
    record = platform::dictionary();
    record["uid"] = member->uid;
    record["username"] = member->name;
    record["uname"] = member->name;
    record["img"] = memberHeadPicture(kPortalPlaceholder, member->uid);
    record["sign"] = member->sign;
    record["levelTitle"] = member->levelTitle;
    record["location"] = (city ? city->name : std::string()) + "|" + member->district;
    record["regDate"] = member->regDate;
    record["gender"] = std::to_string(member->gender);
    record["markLevel"] = "v" + std::to_string(1 + static_cast<int>(wholeNumber(member->uid) % 5));
  } else {
    return nullptr;
  }
  record["status"] = "1";
  if (!platform::hasKey(record, "uname")) record["uname"] = platform::plainTextOf(record, "username");
  // Every member has one free rename and the coins they earn.
  if (!platform::hasKey(record, "uPermission")) record["uPermission"] = "1";
  if (!platform::hasKey(record, "credits")) record["credits"] = "0";
  // Counted when served.
  for (const char* counted : {"followNum", "fansNum", "followStatus"}) record.erase(counted);
  return &profiles.emplace(uid, std::move(record)).first->second;
}

std::optional<std::string> MemberProfiles::nameHolder(const std::string& name) {
  if (name.empty()) return std::nullopt;
  for (const auto& [uid, record] : profiles)
    if (platform::plainTextOf(record, "username") == name) return uid;
  // Those whose record is not kept yet go by the name they started with.
  if (const DemoMember* member = catalogue.memberNamed(name); member && !profiles.count(member->uid)) return member->uid;
  for (const auto& [uid, written] : handWrittenMembers())
    if (written == name && !profiles.count(uid)) return uid;
  for (const auto& [uid, joined] : newMembers)
    if (joined.name == name && !profiles.count(uid)) return uid;
  return std::nullopt;
}

// "省|市" for a city of the client's catalogue; "" for an id it lacks.
std::string MemberProfiles::regionOf(const std::string& cityId) {
  if (!regions) regions = readJsonFile(fixturesDir + "/account/regions.json").value_or(platform::dictionary());
  const Value& names = platform::valueFor(*regions, cityId);
  if (platform::countOf(names) < 2) return "";
  return platform::plainTextOf(platform::valueAt(names, 0)) + "|" + platform::plainTextOf(platform::valueAt(names, 1));
}

// A member's change: gender, birthday, region and user name, each only when
// sent with a value the portal takes (a gender "1" or "2", a birthday that is
// a day of the calendar, a region of the client's catalogue); a name
// registration would refuse (one another member has among them) is refused
// with registration's words, and nothing changes. A change that holds no
// value the portal takes is refused too: nothing was changed.
std::optional<PortalAnswer> MemberProfiles::updateProfile(const ReceivedRequest& request) {
  std::lock_guard<std::mutex> lock(mutex);
  const SpeakingMember member = speakingMember(request, [this](const std::string& uid) { return keptProfile(uid) != nullptr; });
  if (member.refusal) return jsonAnswer({{"status", "0"}, {"msg", member.refusal}});
  const std::string& uid = member.uid;
  Value* profile = keptProfile(uid);
  const std::string gender = request.param("gender");
  const bool genderTaken = gender == "1" || gender == "2";
  const std::string bday = request.param("bday");
  const auto birthday = platform::parseDate(bday, kBirthdayPattern);
  const bool bdayTaken = birthday && platform::formatDate(*birthday, kBirthdayPattern) == bday;
  const std::string region = request.hasParam("city_cid") ? regionOf(request.param("city_cid")) : std::string();
  const bool taken = genderTaken || bdayTaken || !region.empty();
  // The name they go by already is no rename, but a name the change may hold.
  const bool rename =
      request.hasParam("uName") && request.param("uName") != platform::plainTextOf(*profile, "username");
  if (!request.hasParam("uName") && !taken)
    return jsonAnswer({{"status", "0"}, {"msg", request.hasParam("gender") || request.hasParam("bday") ||
                                                        request.hasParam("city_cid") ? kNothingToChangeText : kBadRequestText}});
  if (rename) {
    const std::string name = request.param("uName");
    // Registration's rule and its words: a renamed member goes by a name
    // they could have registered.
    const NameJudgement judgement = judgeMemberName(name, [this, &uid](const std::string& candidate) {
      const auto holder = nameHolder(candidate);
      return holder && *holder != uid;
    });
    if (judgement != NameJudgement::Accepted)
      return jsonAnswer({{"status", "0"}, {"msg", nameRefusalText(judgement)}});
    // The free rename first; after it the coins a rename costs, or none.
    const bool free = platform::plainTextOf(*profile, "uPermission") == kFreeRename;
    const long long coins = std::max(0LL, platform::intValueOf(*profile, "credits"));
    if (!free && coins < kRenameCoins) return jsonAnswer({{"status", "0"}, {"msg", kRenameNeedsCoinsText}});
    (*profile)["username"] = name;
    (*profile)["uname"] = name;
    if (free) (*profile)["uPermission"] = kPaidRename;
    else (*profile)["credits"] = std::to_string(coins - kRenameCoins);
  }
  if (genderTaken) (*profile)["gender"] = gender;
  if (bdayTaken) (*profile)["bday"] = bday;
  if (!region.empty()) (*profile)["location"] = region;
  PortalAnswer changed = jsonAnswer({{"status", "1"}, {"msg", "修改成功"}});
  changed.kept = true;
  return changed;
}

void MemberProfiles::keepHeadPicture(const std::string& uid, const std::string& address) {
  if (Value* profile = keptProfile(uid)) (*profile)["img"] = address;
}

std::string MemberProfiles::headPicture(const std::string& uid) {
  const Value* profile = keptProfile(uid);
  if (!profile) return {};
  const std::string img = platform::plainTextOf(*profile, "img");
  return img.empty() ? memberHeadPicture(kPortalPlaceholder, uid) : img;
}

std::string MemberProfiles::signedIn(std::string answerBody) {
  auto answer = platform::parseJson(answerBody);
  if (!answer || !platform::isDictionary(*answer) || platform::plainTextOf(*answer, "status") != "1") return answerBody;
  const std::string uid = platform::plainTextOf(*answer, "uid");
  std::lock_guard<std::mutex> lock(mutex);
  if (!keptProfile(uid)) return answerBody;
  (*answer)["uname"] = memberName(uid);
  (*answer)["icon"] = headPicture(uid);
  return platform::toJson(*answer);
}

long long MemberProfiles::earnCoins(const std::string& uid, int coins) {
  Value* profile = keptProfile(uid);
  if (!profile) return 0;
  const long long held = std::max(0LL, std::max(0LL, platform::intValueOf(*profile, "credits")) + coins);
  (*profile)["credits"] = std::to_string(held);
  return held;
}

std::optional<Value> MemberProfiles::servedProfile(const std::string& uid, const std::string& viewer) {
  const Value* kept = keptProfile(uid);
  if (!kept) return std::nullopt;
  Value served = *kept;
  // Once the free rename is spent, whether another may be paid for follows
  // the coins held now.
  if (platform::plainTextOf(served, "uPermission") != kFreeRename)
    served["uPermission"] = platform::intValueOf(served, "credits") >= kRenameCoins ? kPaidRename : kNoRename;
  served["followNum"] = std::to_string(followsOf(uid).size());
  served["fansNum"] = std::to_string(fansOf(uid).size());
  served["followStatus"] = follows(viewer, uid) ? "2" : "1";
  return served;
}

// A member's profile; a uid no member has is refused as the portal refuses
// one, so that the client says so rather than showing someone else.
std::optional<PortalAnswer> MemberProfiles::profile(const ReceivedRequest& request) {
  std::lock_guard<std::mutex> lock(mutex);
  if (auto served = servedProfile(request.param("uid"), request.param("myuid"))) return jsonAnswer(*served);
  return jsonAnswer({{"status", "0"}, {"msg", kMemberUnknownText}});
}


std::vector<MemberProfiles::Follow>& MemberProfiles::followPairs() {
  if (followGraph) return *followGraph;
  followGraph.emplace();
  std::set<std::pair<std::string, std::string>> seen;
  auto add = [&](const std::string& follower, const std::string& followed, Follow::Origin origin) {
    if (follower.empty() || followed.empty() || follower == followed) return;
    if (seen.insert({follower, followed}).second) followGraph->push_back({follower, followed, origin});
  };
  // messages/fans-<uid>-<page>.json and follows-<uid>-<page>.json: a
  // hand-written member's fans and follows, by member and page.
  struct ListFile {
    std::string owner;
    long long page;
    bool fans;
    std::string name;
  };
  std::vector<ListFile> lists;
  for (const auto& name : platform::listDirectory(fixturesDir + "/messages")) {
    const bool fans = name.rfind("fans-", 0) == 0;
    if (!fans && name.rfind("follows-", 0) != 0) continue;
    const auto from = name.find('-') + 1;
    const auto dash = name.find('-', from);
    const auto dot = name.rfind(".json");
    if (dash == std::string::npos || dot == std::string::npos || dot < dash) continue;
    lists.push_back({name.substr(from, dash - from), wholeNumber(name.substr(dash + 1, dot - dash - 1)), fans, name});
  }
  std::sort(lists.begin(), lists.end(), [](const ListFile& a, const ListFile& b) {
    return std::tie(a.owner, a.fans, a.page) < std::tie(b.owner, b.fans, b.page);
  });
  for (const auto& list : lists) {
    auto rows = readJsonFile(fixturesDir + "/messages/" + list.name);
    if (!rows) continue;
    for (const auto& row : platform::valueFor(*rows, list.fans ? "fansList" : "followList")) {
      if (list.fans) add(platform::plainTextOf(row, "fansId"), list.owner, Follow::Origin::FansList);
      else add(list.owner, platform::plainTextOf(row, "followId"), Follow::Origin::FollowList);
    }
  }
  for (const auto& member : catalogue.members())
    for (const auto& other : member.follows) add(member.uid, other, Follow::Origin::Catalogue);
  return *followGraph;
}

std::vector<std::string> MemberProfiles::listedIn(const std::string& uid, bool fans) {
  const std::vector<Follow>& graph = followPairs();
  const Follow::Origin ownList = fans ? Follow::Origin::FansList : Follow::Origin::FollowList;
  auto rank = [&](const Follow& f) { return f.origin == Follow::Origin::Kept ? 0 : f.origin == ownList ? 1 : 2; };
  std::vector<const Follow*> found;
  for (const auto& f : graph)
    if ((fans ? f.followed : f.follower) == uid) found.push_back(&f);
  std::stable_sort(found.begin(), found.end(), [&](const Follow* a, const Follow* b) { return rank(*a) < rank(*b); });
  std::vector<std::string> uids;
  for (const Follow* f : found) uids.push_back(fans ? f->follower : f->followed);
  return uids;
}

std::vector<std::string> MemberProfiles::fansOf(const std::string& uid) { return listedIn(uid, true); }

std::vector<std::string> MemberProfiles::followsOf(const std::string& uid) {
  return listedIn(uid, false);
}

bool MemberProfiles::follows(const std::string& viewer, const std::string& uid) {
  const auto& graph = followPairs();
  return std::any_of(graph.begin(), graph.end(),
                     [&](const Follow& f) { return f.follower == viewer && f.followed == uid; });
}

const Value* MemberProfiles::handWrittenProfile(const std::string& uid) {
  if (wholeNumber(uid) <= 0) return nullptr;
  auto [entry, fresh] = handWrittenProfiles.try_emplace(uid);
  if (fresh) {
    entry->second = readJsonFile(fixturesDir + "/account/profile-" + uid + ".json");
    if (entry->second && !entry->second->is_object()) entry->second.reset();
  }
  return entry->second ? &*entry->second : nullptr;
}

std::optional<PortalAnswer> MemberProfiles::fansList(const ReceivedRequest& request) { return memberList(request, true); }

std::optional<PortalAnswer> MemberProfiles::followList(const ReceivedRequest& request) {
  return memberList(request, false);
}

// A member's fans or follows, twenty a page by the page number "offset" (from
// 1), newest first; each row counts as the member's own profile does, and
// shows whether the reader ("myuid") follows them.
std::optional<PortalAnswer> MemberProfiles::memberList(const ReceivedRequest& request, bool fans) {
  const std::string owner = request.param("uid");
  std::lock_guard<std::mutex> lock(mutex);
  if (!keptProfile(owner)) return std::nullopt;
  const std::vector<std::string> uids = fans ? fansOf(owner) : followsOf(owner);
  const long long pageNumber = std::max<long long>(1, wholeNumber(request.param("offset")));
  const std::string viewer = request.param("myuid");
  const std::string prefix = fans ? "fans" : "follow";
  Value rows = platform::array();
  for (const auto& uid : page(uids, static_cast<int>(std::min<long long>(pageNumber - 1, 100000)) * kMemberListPageSize,
                              kMemberListPageSize)) {
    Value row = platform::dictionary();
    row[prefix + "Id"] = uid;
    row[prefix + "Icon"] = headPicture(uid);
    row[prefix + "Name"] = memberName(uid);
    row["followNum"] = std::to_string(followsOf(uid).size());
    row["fansNum"] = std::to_string(fansOf(uid).size());
    row["followStatus"] = follows(viewer, uid) ? "2" : "1";
    rows.push_back(row);
  }
  Value answer = platform::dictionary();
  answer["status"] = "1";
  answer[fans ? "fansList" : "followList"] = rows;
  return jsonAnswer(answer);
}

// A follow ("action" "1") or its taking back ("0") by the member the request
// speaks for of the member "followUid": kept at once, so that every count and
// list shows it. Any other action is refused.
std::optional<PortalAnswer> MemberProfiles::setFollow(const ReceivedRequest& request) {
  const std::string target = request.param("followUid");
  const std::string action = request.param("action");
  std::lock_guard<std::mutex> lock(mutex);
  const SpeakingMember member = speakingMember(request, [this](const std::string& uid) { return keptProfile(uid) != nullptr; });
  if (member.refusal) return jsonAnswer({{"status", "0"}, {"msg", member.refusal}});
  const std::string& follower = member.uid;
  if (action != "0" && action != "1") return jsonAnswer({{"status", "0"}, {"msg", kBadRequestText}});
  if (!keptProfile(target)) return jsonAnswer({{"status", "0"}, {"msg", kMemberUnknownText}});
  if (follower == target) return jsonAnswer({{"status", "0"}, {"msg", kFollowSelfText}});
  auto& graph = followPairs();
  graph.erase(std::remove_if(graph.begin(), graph.end(),
                             [&](const Follow& f) { return f.follower == follower && f.followed == target; }),
              graph.end());
  if (action == "1") graph.insert(graph.begin(), {follower, target, Follow::Origin::Kept});
  PortalAnswer done = jsonAnswer({{"status", "1"}, {"msg", kFollowDoneText}});
  done.kept = true;
  return done;
}

std::string MemberProfiles::memberName(const std::string& uid) {
  if (Value* profile = keptProfile(uid)) {
    const std::string name = platform::plainTextOf(*profile, "username");
    if (!name.empty()) return name;
  }
  return "沃恩车友";
}

bool MemberProfiles::joinedSinceStart(const std::string& uid) const { return newMembers.count(uid) > 0; }

void MemberProfiles::keepMember(const std::string& uid, const std::string& name, const std::string& password,
                                const std::string& telephone) {
  newMembers[uid] = {uid, name, password, telephone, shared.stamp()};
}

}  // namespace vorn::portal
