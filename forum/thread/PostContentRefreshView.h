#pragma once
// The pull indicator above and below a thread page's text. The thread page sets
// its states as it loads and scrolls; when a drag ends it asks the upper
// indicator toPreviousPage and the lower one toNextPage. An indicator in its
// release state shows the spinner, keeps itself in view by the scroll view's
// inset and has the page turn back or forward; on the last page a release
// loads that page again for new replies. The page is held weakly, so a release
// after the page has gone does nothing.
#include <memory>
#include <string>

#include "forum/thread/PagePullIndicator.h"

namespace vorn {

class PostContentViewController;

// Label states.
inline constexpr int kThreadPullNone = 0;
inline constexpr int kThreadPullFirstPage = 1;
inline constexpr int kThreadPullMoreReplies = 2;
inline constexpr int kThreadPullReleaseMoreReplies = 3;
inline constexpr int kThreadPullPrevious = 4;
inline constexpr int kThreadPullReleasePrevious = 5;
inline constexpr int kThreadPullNext = 6;
inline constexpr int kThreadPullReleaseNext = 7;
inline constexpr int kThreadPullLoading = 8;

class PostContentRefreshView : public PagePullIndicator {
 public:
  static std::shared_ptr<PostContentRefreshView> initWithFrame(const platform::Rect& frame);
  explicit PostContentRefreshView(const platform::Rect& frame);
  std::string className() const override { return "PostContentRefreshView"; }

  void toPreviousPage();
  void toNextPage();

  void setMySuperViewController(std::weak_ptr<PostContentViewController> page) { mySuperViewController_ = std::move(page); }
  std::shared_ptr<PostContentViewController> mySuperViewController() const { return mySuperViewController_.lock(); }

 protected:
  LabelState labelState(int type) const override;

 private:
  std::weak_ptr<PostContentViewController> mySuperViewController_;
};

}  // namespace vorn
