#include "forum/thread/ThreadTourStops.h"

#include "forum/thread/ActivityToSignUpViewController.h"
#include "forum/thread/ForumMarrowViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Screen.h"

namespace vorn {
namespace {

// The demo portal's activity thread and its board.
constexpr int kSignUpTourThread = 2002;
constexpr int kSignUpTourBoard = 201;

}  // namespace

void addThreadTourStops(TourStops& stops) {
  const std::string openThread =
      "open-url \"" + tour::productAddress(std::string("action=postdetail&postId=") + tour::kPostId + "&page=1") + "\"\n";
  stops.push_back({"post-content", "PostContentViewController", openThread, {}, tour::kOwnBackButton, {}});
  // The author's posts only: the second tab underlined.
  stops.push_back({"post-content-author", "PostContentViewController",
                   openThread + "wait 0.6\nsettle\ntap \"" + kAuthorOnlyTabText + "\"\nwait 0.5\nsettle\n", {},
                   tour::kOwnBackButton, {}});
  // The activity's sign-up form as the thread page's 活动报名 link opens it,
  // with its phone and message rows.
  stops.push_back({"activity-signup", "ActivityToSignUpViewController", "",
                   [] {
                     auto form = std::make_shared<ActivityToSignUpViewController>();
                     form->setTid(kSignUpTourThread);
                     form->setFid(kSignUpTourBoard);
                     form->setIsHidePhone(1);
                     tour::pushScreen(form);
                   },
                   tour::kOwnBackButton, {}});
  // A moderator's digest marking, which the thread page's "加精华" link opens.
  stops.push_back({"forum-marrow", "ForumMarrowViewController", "",
                   [] {
                     tour::pushScreen(
                         ForumMarrowViewController::initWithFrame(platform::Screen::mainScreen().bounds(), tour::kPostId));
                   },
                   tour::kOwnBackButton, {}});
}

}  // namespace vorn
