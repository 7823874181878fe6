#pragma once
// A page-turn pull indicator of a board's thread list. The list sets its states
// from its page numbers and scroll position; when a drag ends it asks the upper
// indicator toPreviousPage and the lower one toNextPage, and an indicator in
// its release state turns the page through the list. The last page only says
// so: there is nothing to load there. The list is held weakly, so a release
// after the list has gone does nothing.
#include <memory>
#include <string>

#include "forum/thread/PagePullIndicator.h"

namespace vorn {

class PostListViewController;

// Label states.
inline constexpr int kPullLabelNone = 0;
inline constexpr int kPullLabelFirstPage = 1;
inline constexpr int kPullLabelLastPage = 2;
inline constexpr int kPullLabelPullPrevious = 3;
inline constexpr int kPullLabelReleasePrevious = 4;
inline constexpr int kPullLabelPullNext = 5;
inline constexpr int kPullLabelReleaseNext = 6;
inline constexpr int kPullLabelLoading = 7;

class NewsContentRefreshView : public PagePullIndicator {
 public:
  static std::shared_ptr<NewsContentRefreshView> initWithFrame(const platform::Rect& frame);
  explicit NewsContentRefreshView(const platform::Rect& frame);
  std::string className() const override { return "NewsContentRefreshView"; }

  // Act only in their release states (4 and 6) while the list is still there.
  void toPreviousPage();
  void toNextPage();

  void setMySuperViewController(std::weak_ptr<PostListViewController> screen) { mySuperViewController_ = std::move(screen); }
  std::shared_ptr<PostListViewController> mySuperViewController() const { return mySuperViewController_.lock(); }

 protected:
  LabelState labelState(int type) const override;

 private:
  std::weak_ptr<PostListViewController> mySuperViewController_;
};

}  // namespace vorn
