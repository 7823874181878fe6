#pragma once
// The moderators' work on the demo portal's threads, and who may do it:
// deleting a thread ("/bbs/iphone5/del_thread_api.php"), marking it 精华 or
// taking the mark away ("/bbs/iphone5/digest_api.php") and rating a floor
// ("/bbs/iphone5/rate_api.php"). Who may is the portal's own record,
// forum/moderators.json: each board's moderators, the members who may rate,
// the scores a rating offers and the coins a rater may give a day.
//
// These services name no member in their parameters: the reader is the
// member the request's cookie names ("iphonecookie=c0ffee<uid>", what a login
// hands out; portal/MemberCheck.h signedInMember, so a uid naming another
// member speaks for nobody). A reader the portal does not know is asked to
// sign in.
// - A thread's starter, or a moderator of its board, deletes it: from then on
//   no list holds it, and its page and summary answer as those of a thread
//   that is not there. Anyone else is refused.
// - A moderator of the thread's board marks it 精华 ("level" a category) or
//   takes the mark away ("level" "0"): every list shows the badge it has now.
// - A member who may rate gives a floor of another member one of the scores
//   the choices ("viewrate") offer, once a floor, within the coins left to
//   give that day by the portal's clock (China's day): a moderator on a board
//   they moderate gives from the moderators' allowance, anyone else from their
//   own. The rating shows on the floor, and the floor's author's coins grow by
//   the score (a negative one takes, down to none). The allowance is the
//   portal's to give: the rater's own coins are not taken.
// What is accepted is kept from the request and the portal's clock alone, so
// that a replay of the kept requests makes the same records. Thread-safe.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "portal/PortalRequest.h"

namespace vorn::portal {

class PortalRoutes;

inline constexpr char kDeleteThreadPath[] = "/bbs/iphone5/del_thread_api.php";
inline constexpr char kDigestPath[] = "/bbs/iphone5/digest_api.php";
inline constexpr char kRatePath[] = "/bbs/iphone5/rate_api.php";
inline constexpr char kModeratorsFixture[] = "forum/moderators.json";

// What the portal's content knows of a thread a moderator acts on.
struct ModeratedThread {
  std::string id;
  std::string boardId;
  std::string starter;  // the starter's uid, "" when no member started it
};

// The floor a rating is given to, and its author.
struct RatedFloor {
  std::string author;
  std::string uid;  // "" when no member wrote it
};

// One rating given to a floor, as the floor shows it.
struct FloorRating {
  std::string uid;
  std::string name;  // as the rater goes by now (ratingsOf), or went by when rating
  std::string score;  // as offered: "+2", "-1"
  std::string reason;
  std::int64_t date = 0;
  bool fromModerators = false;  // given from the moderators' allowance
};

// What the services ask of the portal's content.
struct ModerationFacts {
  std::function<std::optional<ModeratedThread>(const std::string& tid)> thread;
  std::function<std::optional<RatedFloor>(const std::string& tid, const std::string& pid)> floor;
  std::function<bool(const std::string& uid)> knowsMember;
  std::function<std::string(const std::string& uid)> memberName;
  // Adds `coins` (negative: takes) to a member's.
  std::function<void(const std::string& uid, int coins)> addCoins;
};

class ThreadModeration {
 public:
  // `names` names a rater as they go by now; it is asked without the
  // records' lock held.
  explicit ThreadModeration(const std::string& fixturesDir, std::function<std::string(const std::string& uid)> names = {});

  // Registers the three services on the portal. `records` gives the records
  // of what the portal serves (null before it starts); `facts` what its
  // content knows.
  static void install(PortalRoutes& portal, std::function<ThreadModeration*()> records, ModerationFacts facts);

  // What the lists and pages read.
  bool isDeleted(const std::string& tid) const;
  // The badge ("postType") a list shows for a thread whose own is `listed`.
  int badge(const std::string& tid, int listed) const;
  // Whether a moderator marked the thread or took its mark away.
  bool markChanged(const std::string& tid) const;
  // The ratings of a thread's floors, by floor id, oldest first, each rater
  // named as they go by now.
  std::map<std::string, std::vector<FloorRating>> ratingsOf(const std::string& tid) const;
  // Whether anything was deleted, marked or rated yet; whether anything was deleted.
  bool isEmpty() const;
  bool hasDeleted() const;

  // Who may.
  bool moderates(const std::string& uid, const std::string& boardId) const;
  bool mayRate(const std::string& uid) const;

  // The services' answers; `now` is the portal's clock, `fixture` reads the
  // portal's fixture files.
  using FixtureReader = std::function<std::string(const std::string& relativePath)>;
  PortalAnswer deletion(const ReceivedRequest& request, const ModerationFacts& facts, const FixtureReader& fixture);
  PortalAnswer digest(const ReceivedRequest& request, const ModerationFacts& facts, const FixtureReader& fixture);
  PortalAnswer rating(const ReceivedRequest& request, const ModerationFacts& facts, const FixtureReader& fixture,
                      std::int64_t now);

 private:
  struct Rules {
    std::map<std::string, std::set<std::string>> moderators;  // board id -> uids
    std::set<std::string> raters;
    std::vector<std::string> scores;
    int moderatorCoins = 0;
    int ownCoins = 0;
  };
  // The coins `uid` has left to give on `day` from each allowance (mutex held).
  int coinsLeft(const std::string& uid, long day, bool fromModerators) const;
  // Why `reader` may not rate floor `pid` of `tid`, "" when they may; fills
  // in the thread and the floor (reads the content: mutex not held).
  std::string ratingRefusal(const std::string& reader, const std::string& tid, const std::string& pid,
                            const ModerationFacts& facts, std::optional<ModeratedThread>& thread,
                            std::optional<RatedFloor>& floor) const;

  Rules rules_;
  std::function<std::string(const std::string& uid)> names_;
  mutable std::mutex mutex_;
  std::set<std::string> deleted_;
  std::map<std::string, bool> marks_;  // thread id -> marked 精华 (false: the mark taken away)
  // Thread id -> floor id -> its ratings.
  std::map<std::string, std::map<std::string, std::vector<FloorRating>>> ratings_;
};

}  // namespace vorn::portal
