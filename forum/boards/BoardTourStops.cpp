#include "forum/boards/BoardTourStops.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "forum/boards/ForumListViewController.h"
#include "forum/boards/ForumViewController.h"
#include "forum/boards/PostListViewController.h"

namespace vorn {
namespace {

// The forum band of the home screen, and the hub sliding in; a tab's title
// closed and what the tab loads.
constexpr char kOpenHub[] = "tap #103\nwait 0.6\nsettle\n";
constexpr char kTabLoaded[] = "\"\nwait 0.5\nsettle\n";

}  // namespace

void addBoardTourStops(TourStops& stops) {
  // The hub's hot tab: the forum band, then the tab, its threads loaded.
  stops.push_back({"hub-hot", "ForumViewController", std::string(kOpenHub) + "tap \"" + kHotTabTitle + kTabLoaded, {},
                   "tap @25,25\n", {}});
  // The hub's member tab as a signed-out reader meets it: the login form.
  stops.push_back({"hub-member", "ForumViewController", std::string(kOpenHub) + "tap \"" + kMemberTabTitle + kTabLoaded,
                   {}, "tap @25,25\n", {}});
  // Another member's centre, as a member link of a thread opens it.
  stops.push_back({"member-centre", "ForumViewController", "",
                   [] {
                     auto centre = std::make_shared<ForumViewController>();
                     centre->setEntryForumType(1);
                     centre->EnterICByRoot(kTourMemberId);
                     tour::pushScreen(centre);
                   },
                   "tap @25,25\n", {}});
  stops.push_back({"board-threads", "PostListViewController", "",
                   [] {
                     auto board = std::make_shared<PostListViewController>();
                     board->setForumName(kTourBoardName);
                     board->setForumId(kTourBoardId);
                     tour::pushScreen(board);
                   },
                   tour::kOwnBackButton, {}});
  // The list-type menu dropped under the board's top bar.
  stops.push_back({"board-list-types", "PostListViewController", "",
                   [] {
                     auto board = std::make_shared<PostListViewController>();
                     board->setForumName(kTourBoardName);
                     board->setForumId(kTourBoardId);
                     tour::pushScreen(board);
                     board->selectTypeClick();
                   },
                   "tap @100,300\nwait 0.5\n" + std::string(tour::kOwnBackButton), {}});
  stops.push_back({"board-directory", "ForumListViewController", "",
                   [] {
                     if (auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController())
                       ForumListViewController::presentDirectory(*home, kDirectoryBrowse);
                   },
                   std::string("tap \"") + kDirectoryCancel + "\"\n", {}});
}

}  // namespace vorn
