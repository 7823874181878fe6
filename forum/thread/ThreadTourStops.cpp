#include "forum/thread/ThreadTourStops.h"

#include <string>

#include "forum/thread/ForumMarrowViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "forum/thread/PostPageSelectView.h"
#include "platform/ui/Screen.h"

namespace vorn {

namespace {
// Outlasts a notice, which holds the page's touches while it shows.
constexpr char kLetNoticeGo[] = "wait 2\n";
}  // namespace

void addThreadTourStops(TourStops& stops) {
  const std::string openThread =
      "open-url \"" + tour::productAddress(std::string("action=postdetail&postId=") + tour::kPostId + "&page=1") + "\"\n";
  stops.push_back({"post-content", "PostContentViewController", openThread, {}, tour::kOwnBackButton, {}});
  // The author's posts only: the second tab underlined.
  stops.push_back({"post-content-author", "PostContentViewController",
                   openThread + "wait 0.6\nsettle\ntap \"" + kAuthorOnlyTabText + "\"\nwait 0.5\nsettle\n", {},
                   tour::kOwnBackButton, {}});
  // The page picker over the thread, and the notice that the author's posts
  // have no next page: panels the page lays over itself.
  stops.push_back({"post-content-page-picker", "PostContentViewController",
                   openThread + "wait 0.6\nsettle\ntap \"1/3\"\nwait 0.5\n", {},
                   std::string("tap \"") + kPagePickerCancel + "\"\nwait 0.5\n" + tour::kOwnBackButton, {}});
  stops.push_back({"post-content-notice", "PostContentViewController",
                   openThread + "wait 0.6\nsettle\ntap \"" + kAuthorOnlyTabText +
                       "\"\nwait 0.5\nsettle\nwait 0.2\ntap #" + std::to_string(kPageNextTag) + "\nwait 0.2\nexpect-text \"" + kOnlyOnePageNotice +
                       "\"\n",
                   {}, std::string(kLetNoticeGo) + tour::kOwnBackButton, {}});
  // A moderator's digest marking, which the thread page's "加精华" link opens.
  stops.push_back({"forum-marrow", "ForumMarrowViewController", "",
                   [] {
                     tour::pushScreen(
                         ForumMarrowViewController::initWithFrame(platform::Screen::mainScreen().bounds(), tour::kPostId));
                   },
                   tour::kOwnBackButton, {}});
}

}  // namespace vorn
