#pragma once
// Screens that shared code opens without knowing their classes. The shared
// components (photo browser, in-app web page) sit below the screen folders, so
// they ask for the screen through an opener that the application installs at
// start; an opener that is not installed opens nothing.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class View;
class ViewController;
struct Rect;
}

namespace vorn {

class UserLoginViewControllerDelegate;

// An article's comment page: its address, the article's web address and id.
struct CommentPageRequest {
  std::string newsUrl;
  std::string webLink;
  std::string newsId;
};

// A price inquiry for a series (no model chosen).
struct PriceInquiryRequest {
  std::string seriesId;
  std::string seriesName;
  // 1: the form for a series not yet on sale ("上市通知我"); 0 the ordinary one.
  int isTitleReplacement = 0;
};

class ScreenOpeners {
 public:
  using Screen = std::shared_ptr<platform::ViewController>;

  static ScreenOpeners& shared();

  // The login screen that reports a success to `delegate`.
  std::function<Screen(std::weak_ptr<UserLoginViewControllerDelegate> delegate)> loginScreen;
  std::function<Screen(const CommentPageRequest&)> commentPage;
  std::function<Screen(const PriceInquiryRequest&)> priceInquiry;
  // A series page, by series id (decimal text) and name: the dealer screens
  // offer series but sit below the car screens.
  std::function<Screen(const std::string& seriesId, const std::string& seriesName)> seriesPage;
  // A forum thread by its id and page address, opened at a page (1-based):
  // the draft box opens a new thread it sent, and sits below the thread page.
  std::function<Screen(const std::string& threadId, const std::string& address, int page)> threadPage;
  // An article page by its address, id and type: the favourites page sits
  // below the article screens.
  std::function<Screen(const std::string& newsUrl, const std::string& newsId, const std::string& newsType)> articlePage;
  // A board's thread list by its name and id, for the same reason.
  std::function<Screen(const std::string& forumName, const std::string& forumId)> boardThreads;
  // An event held as a forum thread: its thread page at page 1, entered from
  // the events page (sharing the event's big picture).
  std::function<Screen(const std::string& threadId, const std::string& address, const std::string& imgBigUrl)>
      eventThread;
  // A member's personal centre in the forum, by member id.
  std::function<Screen(const std::string& uid)> memberCentre;
  // The new-version guide, sized to the frame, for the caller to put on the window.
  std::function<std::shared_ptr<platform::View>(const platform::Rect& frame)> featureGuide;
};

}  // namespace vorn
