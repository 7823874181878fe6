#pragma once
// The polls of the forum's threads on the demo portal. A thread's poll is what
// its first page offers: the links to "/bbs/iphone5/poll_api.php" with its
// "tid" and an "option" (a generated vote thread offers 选项一 and 选项二,
// thread 2001 投川西线). A member votes by following such a link, named by
// the request's "uid" or else by the cookie the portal's sign-ins hand out;
// each member votes once a poll. An option's votes show after its link on
// the thread's pages once it has any. A vote by a uid no member has, on a
// thread without a poll or for an option the poll does not offer, or a
// second one, is refused and keeps nothing; an accepted one says it changed
// the world (PortalAnswer::kept).
// Thread-safe.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "portal/PortalRequest.h"

namespace vorn::portal {

inline constexpr char kThreadPollPath[] = "/bbs/iphone5/poll_api.php";
inline constexpr char kVoteAcceptedText[] = "投票成功";
inline constexpr char kVotedAlreadyText[] = "您已经投过票了";
inline constexpr char kVoteSignInText[] = "请先登录";
inline constexpr char kNoPollText[] = "该帖子没有投票";
inline constexpr char kNoSuchOptionText[] = "该投票选项不存在";

class ThreadPolls {
 public:
  // The first page of a thread as its own record writes it, without what
  // members sent (ForumAnswers::threadOwnPage); nullopt for a thread that
  // is not there. Called without the polls' lock held.
  using FirstPage = std::function<std::optional<std::string>(const std::string& tid)>;
  // Whether the portal has a member of that uid. Called without the polls' lock held.
  using Membership = std::function<bool(const std::string& uid)>;

  ThreadPolls(FirstPage firstPage, Membership knowsMember);

  // The answer to a vote; nullopt for another path.
  std::optional<PortalAnswer> answer(const ReceivedRequest& request);
  // A thread page with each option's votes after its link ("（3票）"), for
  // the options that have any.
  std::string counted(std::string page) const;

 private:
  FirstPage firstPage_;
  Membership knowsMember_;
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, int> votes_;  // (tid, option) -> votes
  std::set<std::pair<std::string, std::string>> voters_;      // (tid, uid)
};

}  // namespace vorn::portal
