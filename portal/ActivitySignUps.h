#pragma once
// The sign-ups of the forum's activity threads on the demo portal. An
// activity thread is one whose first page offers its own sign-up link
// ("/bbs/iphone5/activity.php?action=signup&tid=<its id>", as a generated
// sign-up thread and thread 2002 do). A member signs up by the client's form,
// which names them by the cookie the portal's sign-ins hand out (or a
// "uid"), with the number of people who come ("peopleNumber", 1 to 10); each
// member signs up once a thread. Under every sign-up link of a page, for the
// thread the link names, the page then says how many members signed up, how
// many people they bring and who they are. A sign-up by a member the portal
// does not know, for a thread that is not there or is no activity, for a
// count the form does not offer, or a second one, is refused and keeps
// nothing; an accepted one says it changed the world (PortalAnswer::kept).
// Thread-safe.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "portal/PortalRequest.h"

namespace vorn::portal {

inline constexpr char kSignUpPath[] = "/bbs/iphone5/activity_api.php";
inline constexpr char kSignUpAcceptedText[] = "报名成功";
inline constexpr char kSignedUpAlreadyText[] = "您已经报过名了";
inline constexpr char kSignUpSignInText[] = "请先登录";
inline constexpr char kSignUpNoThreadText[] = "该帖子不存在或已被删除";
inline constexpr char kSignUpNoActivityText[] = "该帖子不是活动帖，无法报名";
inline constexpr char kSignUpBadCountText[] = "报名人数不正确";
// The most people one sign-up brings, as the form offers them.
inline constexpr int kSignUpMostPeople = 10;

class ActivitySignUps {
 public:
  // The first page of a thread as its own record writes it, without what
  // members sent (ForumAnswers::threadOwnPage); nullopt for a thread that
  // is not there. Called without the sign-ups' lock held.
  using FirstPage = std::function<std::optional<std::string>(const std::string& tid)>;
  // Whether the portal has a member of that uid. Called without the lock held.
  using Membership = std::function<bool(const std::string& uid)>;
  // A member's name as the portal shows it now. Called without the lock held.
  using MemberName = std::function<std::string(const std::string& uid)>;

  ActivitySignUps(FirstPage firstPage, Membership knowsMember, MemberName memberName);

  // The answer to a sign-up; nullopt for another path.
  std::optional<PortalAnswer> answer(const ReceivedRequest& request);
  // A thread page with the sign-ups of each thread a sign-up link names,
  // after the paragraph that holds the link, once the thread has any.
  std::string shown(std::string page) const;

 private:
  struct SignUp {
    std::string uid;
    int people = 1;
  };

  FirstPage firstPage_;
  Membership knowsMember_;
  MemberName memberName_;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<SignUp>> byThread_;  // tid -> in the order they came
};

}  // namespace vorn::portal
