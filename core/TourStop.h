#pragma once
// One stop of the headless tour (`vorn --tour`): the screen it shows, how a
// user's way opens it and the way a user goes back home from it (its back or
// close button, else the edge swipe). Each screen folder lists its own stops (a
// function addXTourStops next to its screens); the application puts the
// folders' lists in visiting order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

namespace vorn {

class ModalContainers;
class ParentViewController;

struct TourStop {
  std::string picture;          // the picture's name, without number and ".png"
  std::string screen;           // the class in front once it is open
  std::string openScript;       // script lines that open it, when a user's way does
  std::function<void()> open;   // how its opener opens it; with a script, what
                                // it prepares first (the script runs after it)
  std::string leaveScript;      // script lines that return home as a user
                                // would; the tour fails when home is not back
  std::function<void()> tidy;   // what it tidies once home is back (never a
                                // way back of its own)
  std::string onScreenScript = {};  // script lines run on the screen once it is in
                                // front, before its picture (what it shows
                                // there); never run when it stayed shut

  // The whole way to the stop's picture: what opens the screen, then what is
  // done on it.
  std::string fullOpenScript() const { return openScript + onScreenScript; }
};
using TourStops = std::vector<TourStop>;

namespace tour {

// Script lines: an edge swipe back; a tap on a screen's own back button (top
// left in its bar), for screens whose page takes the edge swipe.
inline constexpr char kSwipeBack[] = "swipe-back\n";
inline constexpr char kOwnBackButton[] = "tap @25,45\n";
// What the stops open: the demo portal's article, thread, series, event page
// and picture set.
inline constexpr char kNewsId[] = "1001";
inline constexpr char kPostId[] = "2001";
inline constexpr char kSeriesId[] = "3001";
inline constexpr char kSeriesName[] = "沃恩轿跑";
inline constexpr char kEventPagePath[] = "/event/spring-drive.html";
// The article and thread pages themselves, as the in-app web page shows them by day.
inline constexpr char kArticlePagePath[] = "/cms/interface/5.0/iPhone_news.php?type=ios&id=1001&typeid=0&themeType=white";
inline constexpr char kThreadPagePath[] = "/bbs/bbs_iphone_5.php?tid=2001&p=1&type=0&deviceType=iphone&themeType=white";
inline constexpr char kPictureSetId[] = "tour";

// "vorn5://open?" + query: the product's own address.
std::string productAddress(const std::string& query);
// Pushes the screen wherever the user is (the application delegate's routing).
void pushScreen(const std::shared_ptr<platform::ViewController>& screen);
// A modal flow: a fresh container around its first screen, presented over the
// home container.
std::shared_ptr<ParentViewController> presentInContainer(const std::shared_ptr<platform::ViewController>& first);
// A stop at a modal flow's first screen: made by `make`, presented in a fresh
// container that `setter` stores among the modal containers while it is up,
// left by `leaveScript` (its close button).
TourStop modalStop(std::string picture, std::string screen,
                   std::function<std::shared_ptr<platform::ViewController>()> make,
                   void (ModalContainers::*setter)(const std::shared_ptr<ParentViewController>&),
                   std::string leaveScript);

// A stop at what `script` opens over the screen of `from`, opened as `from`
// opens it: left by `leaveScript` (back to that screen's way home), tidied as
// `from` is.
TourStop beyond(const TourStop& from, std::string picture, std::string screen, const std::string& script,
                std::string leaveScript);

}  // namespace tour
}  // namespace vorn
