/*
 * Serves the three moderation requests (deletion, digest mark, rating) and keeps what they change
 * in memory. Each request runs the same way: find the reader, look the thread up through
 * ModerationFacts, check the right against rules_, and then change deleted_, marks_ or ratings_
 * under mutex_. The lists and pages read those records back through isDeleted, badge and
 * ratingsOf. The callbacks into the portal's content and the name lookup are called while mutex_
 * is not held, and a change here has to keep it so.
 */
#include "portal/ThreadModeration.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/PortalRoutes.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

using platform::Value;

// What the services answer.
constexpr char kDeletedFixture[] = "forum/actions/delete-ok.json";
constexpr char kMarkedFixture[] = "forum/actions/digest-ok.json";
constexpr char kRecommenderFixture[] = "forum/actions/digest-search.json";
constexpr char kRatedFixture[] = "forum/actions/rate-ok.json";
constexpr char kSignInText[] = "请先登录";
constexpr char kThreadGoneText[] = "该帖子不存在或已被删除";
constexpr char kNoDeletionRightText[] = "您没有权限删除此帖";
constexpr char kNoModeratorRightText[] = "您没有权限进行此操作";
constexpr char kNoRatingRightText[] = "您没有评分权限";
constexpr char kFloorGoneText[] = "该楼层不存在";
constexpr char kOwnFloorText[] = "不能给自己评分";
constexpr char kRatedBeforeText[] = "您已经评过分了";
constexpr char kScoreNotOfferedText[] = "评分数值不正确";
constexpr char kNoCoinsLeftText[] = "今日可用沃恩币已用完";
constexpr char kBusyText[] = "服务器繁忙，请稍后再试";
// "moderatorRice" for a rater who gives from no moderators' allowance here.
constexpr char kNoModeratorCoins[] = "-1";
// Counted against std::string::size(), so in bytes: a reason of Chinese characters at three UTF-8
// bytes each ends at 66 of them.
constexpr long long kLongestReason = 200;

// The services word refusals with a number status, the rating with a text.
PortalAnswer moderationRefusal(const char* text, bool textStatus = false) {
  return jsonAnswer(textStatus ? Value{{"status", "0"}, {"msg", text}} : Value{{"status", 0}, {"msg", text}});
}

// An accepted change, answered with its fixture and kept.
PortalAnswer acceptedChange(const std::string& body) {
  PortalAnswer answer;
  answer.body = body;
  answer.kept = true;
  return answer;
}

// "+2" -> 2, "-1" -> -1.
int scoreOf(const std::string& score) { return static_cast<int>(std::strtol(score.c_str(), nullptr, 10)); }

// Days since 1970 in China's time zone.
long ratingDay(std::int64_t seconds) { return static_cast<long>((seconds + 8 * 3600) / 86400); }

}  // namespace

// Fills rules_ once. No later method changes it, which is why moderates() and mayRate() read it
// without taking mutex_.
ThreadModeration::ThreadModeration(const std::string& fixturesDir, std::function<std::string(const std::string& uid)> names)
    : names_(std::move(names)) {
  // A record that cannot be read becomes a default Value instead of stopping the construction.
  const Value record = readJsonFile(fixturesDir + "/" + kModeratorsFixture).value_or(Value());
  const Value& boards = platform::valueFor(record, "moderators");
  // Only a dictionary pairs board ids with uids; with any other shape no board gets a moderator.
  if (platform::isDictionary(boards)) {
    for (const auto& [fid, uids] : boards.items())
      for (const auto& uid : uids) rules_.moderators[fid].insert(platform::plainTextOf(uid));
  }
  for (const auto& uid : platform::valueFor(record, "raters")) rules_.raters.insert(platform::plainTextOf(uid));
  // Order and spelling are both kept: viewrate numbers the scores in this order, and rate compares
  // "score1" with the text as it stands here.
  for (const auto& score : platform::valueFor(record, "scores")) rules_.scores.push_back(platform::plainTextOf(score));
  rules_.moderatorCoins = static_cast<int>(platform::intValueOf(record, "moderatorCoins"));
  rules_.ownCoins = static_cast<int>(platform::intValueOf(record, "ownCoins"));
}

// Each handler holds its own copies of `records` and `facts`, and asks `records` anew for every
// request, so it can be registered before the records exist; until then it answers that the server
// is busy.
void ThreadModeration::install(PortalRoutes& portal, std::function<ThreadModeration*()> records, ModerationFacts facts) {
  // The handlers keep this plain pointer for fixtures and the clock, so the portal has to outlive
  // them.
  PortalRoutes* host = &portal;
  const FixtureReader fixture = [host](const std::string& path) { return host->fixture(path); };
  portal.addHandler(kDeleteThreadPath, [records, facts, fixture](const ReceivedRequest& request) {
    ThreadModeration* kept = records();
    return kept ? kept->deletion(request, facts, fixture) : moderationRefusal(kBusyText);
  });
  portal.addHandler(kDigestPath, [records, facts, fixture](const ReceivedRequest& request) {
    ThreadModeration* kept = records();
    return kept ? kept->digest(request, facts, fixture) : moderationRefusal(kBusyText);
  });
  // Differs from the other two in handing over the clock's time at the moment of the request, and
  // in refusing with a text status.
  portal.addHandler(kRatePath, [records, facts, fixture, host](const ReceivedRequest& request) {
    ThreadModeration* kept = records();
    return kept ? kept->rating(request, facts, fixture, host->now()) : moderationRefusal(kBusyText, true);
  });
}

bool ThreadModeration::isDeleted(const std::string& tid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return deleted_.count(tid) > 0;
}

int ThreadModeration::badge(const std::string& tid, int listed) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto mark = marks_.find(tid);
  // No moderator touched the thread, so its own badge stands.
  if (mark == marks_.end()) return listed;
  if (mark->second) return kDigestBadge;
  // A mark taken away hides the digest badge alone: a thread listed with some other badge keeps
  // it.
  return listed == kDigestBadge ? kNoBadge : listed;
}

// An entry holding false counts as well, since taking a mark away is also a change to the listed
// state.
bool ThreadModeration::markChanged(const std::string& tid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return marks_.count(tid) > 0;
}

// Copies the thread's ratings under the lock and renames the copy after releasing it, so names_
// may take locks of its own. Where names_ is unset or answers "", the name stored with the rating
// stays. A thread without ratings gives an empty map.
std::map<std::string, std::vector<FloorRating>> ThreadModeration::ratingsOf(const std::string& tid) const {
  std::map<std::string, std::vector<FloorRating>> ratings;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto found = ratings_.find(tid); found != ratings_.end()) ratings = found->second;
  }
  // A rating points at its rater by uid; the name is the one they go by now.
  for (auto& [pid, floor] : ratings)
    for (auto& rating : floor)
      if (const std::string name = names_ ? names_(rating.uid) : std::string(); !name.empty()) rating.name = name;
  return ratings;
}

// Nothing is ever erased from the three records, and a mark taken away stays as a false entry, so
// once this answers false it stays false for the life of the object.
bool ThreadModeration::isEmpty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return deleted_.empty() && marks_.empty() && ratings_.empty();
}

bool ThreadModeration::hasDeleted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !deleted_.empty();
}

// An empty uid moderates nothing, even if the record should list one, and a board the record does
// not name has no moderators.
bool ThreadModeration::moderates(const std::string& uid, const std::string& boardId) const {
  const auto board = rules_.moderators.find(boardId);
  return !uid.empty() && board != rules_.moderators.end() && board->second.count(uid) > 0;
}

bool ThreadModeration::mayRate(const std::string& uid) const { return rules_.raters.count(uid) > 0; }

// ---- Deletion ----

PortalAnswer ThreadModeration::deletion(const ReceivedRequest& request, const ModerationFacts& facts,
                                        const FixtureReader& fixture) {
  // The checks go from the reader to the thread to the right, because the last one needs the
  // thread's starter and board.
  const std::string reader = signedInMember(request);
  if (!facts.knowsMember(reader)) return moderationRefusal(kSignInText);
  const auto thread = facts.thread(request.param("tid"));
  if (!thread) return moderationRefusal(kThreadGoneText);
  if (reader != thread->starter && !moderates(reader, thread->boardId)) return moderationRefusal(kNoDeletionRightText);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stored under the id the content gave, not the "tid" as sent. An id already in the set
    // changes nothing, yet the answer is still marked as kept.
    deleted_.insert(thread->id);
  }
  return acceptedChange(fixture(kDeletedFixture));
}

// ---- The digest mark ----

PortalAnswer ThreadModeration::digest(const ReceivedRequest& request, const ModerationFacts& facts,
                                      const FixtureReader& fixture) {
  const std::string action = request.param("action");
  // Who recommended the thread, which the marking screen asks before it shows.
  if (action == "search") {
    // Answered before any sign-in or thread check, and without touching the records.
    PortalAnswer answer;
    answer.body = fixture(kRecommenderFixture);
    return answer;
  }
  if (action != "digest") return moderationRefusal(kBadRequestText);
  const std::string reader = signedInMember(request);
  if (!facts.knowsMember(reader)) return moderationRefusal(kSignInText);
  const auto thread = facts.thread(request.param("tid"));
  if (!thread) return moderationRefusal(kThreadGoneText);
  if (!moderates(reader, thread->boardId)) return moderationRefusal(kNoModeratorRightText);
  const std::string level = request.param("level");
  // Has to come before strtol below, which reads text without digits as 0 and would so take the
  // mark away.
  if (wholeNumber(level, 6) < 0) return moderationRefusal(kBadRequestText);
  // "level" "0" takes the mark away; any other is a category of 精华.
  const bool marked = std::strtol(level.c_str(), nullptr, 10) != 0;
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // try_emplace leaves an existing entry alone, so the old value can still be compared. A first
    // "level" "1" is fresh and a change, a second "1" is none, and "0" after it is one again. A
    // first "0" counts too, as it can hide a digest badge the thread is listed with.
    auto [mark, fresh] = marks_.try_emplace(thread->id, marked);
    changed = fresh || mark->second != marked;
    mark->second = marked;
  }
  PortalAnswer answer = acceptedChange(fixture(kMarkedFixture));
  // A request that repeats the present state gets the same answer but is not kept, which replaces
  // what acceptedChange set.
  answer.kept = changed;
  return answer;
}

// ---- Rating ----

int ThreadModeration::coinsLeft(const std::string& uid, long day, bool fromModerators) const {
  // There is no running counter: the day's spending is summed from the ratings themselves, so
  // records rebuilt by a replay give the same result. Negative scores cost as much as positive
  // ones: with an allowance of 10, a "+2" and a "-1" leave 7.
  int given = 0;
  for (const auto& [tid, floors] : ratings_)
    for (const auto& [pid, ratings] : floors)
      for (const auto& rating : ratings)
        if (rating.uid == uid && rating.fromModerators == fromModerators && ratingDay(rating.date) == day)
          given += std::abs(scoreOf(rating.score));
  return std::max(0, (fromModerators ? rules_.moderatorCoins : rules_.ownCoins) - given);
}

std::string ThreadModeration::ratingRefusal(const std::string& reader, const std::string& tid, const std::string& pid,
                                            const ModerationFacts& facts, std::optional<ModeratedThread>& thread,
                                            std::optional<RatedFloor>& floor) const {
  // The first check that fails decides the text. `thread` and `floor` are both filled once "" is
  // returned, and rating() relies on that when it dereferences them.
  if (!facts.knowsMember(reader)) return kSignInText;
  if (!mayRate(reader)) return kNoRatingRightText;
  thread = facts.thread(tid);
  if (!thread) return kThreadGoneText;
  floor = facts.floor(thread->id, pid);
  if (!floor) return kFloorGoneText;
  // A floor no member wrote has an empty uid and is nobody's own.
  if (!floor->uid.empty() && floor->uid == reader) return kOwnFloorText;
  // Taken only now, after the last call into the content.
  std::lock_guard<std::mutex> lock(mutex_);
  // Looks under the thread's id and the `pid` as sent, the same keys rating() stores under.
  if (const auto kept = ratings_.find(thread->id); kept != ratings_.end()) {
    if (const auto rated = kept->second.find(pid); rated != kept->second.end())
      for (const auto& rating : rated->second)
        if (rating.uid == reader) return kRatedBeforeText;
  }
  return "";
}

// Both actions go through the same refusals and the same list of offered scores; "viewrate" then
// answers with the choices, while "rate" stores one of them.
PortalAnswer ThreadModeration::rating(const ReceivedRequest& request, const ModerationFacts& facts,
                                      const FixtureReader& fixture, std::int64_t now) {
  const std::string action = request.param("action");
  if (action != "viewrate" && action != "rate") return moderationRefusal(kBadRequestText, true);
  const std::string reader = signedInMember(request);
  const std::string pid = request.param("pid");
  std::optional<ModeratedThread> thread;
  std::optional<RatedFloor> floor;
  if (const std::string refused = ratingRefusal(reader, request.param("tid"), pid, facts, thread, floor);
      !refused.empty())
    return moderationRefusal(refused.c_str(), true);
  // A moderator gives from the moderators' allowance on a board they moderate.
  const bool fromModerators = moderates(reader, thread->boardId);
  // The names and the coins are the content's: asked without the records held.
  const std::string name = facts.memberName(reader);
  // Held from counting the coins to storing the rating, so two requests cannot spend the same
  // coins. It is a unique_lock because it must be released before the author's coins change.
  std::unique_lock<std::mutex> lock(mutex_);
  // The day turns at 16:00 UTC: second 57599 gives (57599 + 28800) / 86400 = 0, second 57600 gives
  // 1.
  const long day = ratingDay(now);
  const int left = coinsLeft(reader, day, fromModerators);
  // With one coin left a "+2" drops out and a "-1" stays, as the size of a score is what it costs.
  std::vector<std::string> offered;
  for (const auto& score : rules_.scores)
    if (std::abs(scoreOf(score)) <= left) offered.push_back(score);
  if (offered.empty()) return moderationRefusal(kNoCoinsLeftText, true);

  if (action == "viewrate") {
    // The choices are keyed by text numbers from "1", without gaps, since they count the offered
    // scores and not those of the record.
    Value choices = platform::dictionary();
    for (std::size_t i = 0; i < offered.size(); ++i) choices[std::to_string(i + 1)] = offered[i];
    Value answer = platform::dictionary();
    answer["status"] = "1";
    answer["ratelist"] = choices;
    answer["moderatorRice"] = fromModerators ? std::to_string(left) : kNoModeratorCoins;
    // For a moderator `left` is the moderators' allowance, so their own is counted separately; for
    // anyone else `left` already is their own.
    answer["personerRice"] = std::to_string(fromModerators ? coinsLeft(reader, day, false) : left);
    return jsonAnswer(answer);
  }

  // Checked against the list as it is now, not as an earlier "viewrate" gave it. The match is by
  // text, so "2" does not stand for "+2".
  const std::string score = request.param("score1");
  if (std::find(offered.begin(), offered.end(), score) == offered.end()) return moderationRefusal(kScoreNotOfferedText, true);
  std::string reason = request.param("reason");
  if (static_cast<long long>(reason.size()) > kLongestReason) return moderationRefusal(kBadRequestText, true);
  // Appending keeps a floor's ratings in the order they were accepted. `name` is stored for
  // ratingsOf to fall back on.
  ratings_[thread->id][pid].push_back({reader, name, score, std::move(reason), now, fromModerators});
  // addCoins and knowsMember go into the portal's content, so the lock ends here.
  lock.unlock();
  // A floor without a known member as its author still keeps its rating; there is just nobody
  // whose coins change.
  if (!floor->uid.empty() && facts.knowsMember(floor->uid)) facts.addCoins(floor->uid, scoreOf(score));
  return acceptedChange(fixture(kRatedFixture));
}

}  // namespace vorn::portal
