#pragma once
// A page-turn pull indicator of a board's thread list: one line of text, an
// arrow that turns over once the list is pulled far enough, and a spinner while
// the page the pull asked for loads. The list sets its states from its page
// numbers and scroll position; when a drag ends it asks the upper indicator
// toPreviousPage and the lower one toNextPage, and an indicator in its release
// state turns the page through the list. Colours are fixed when it is built.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class PostListViewController;

inline constexpr char kPullIconUp[] = "Forum_Icon_Up";
inline constexpr char kPullIconDown[] = "Forum_Icon_Down";

// Picture states.
inline constexpr int kPullPictureNone = 0;
inline constexpr int kPullPictureUp = 1;
inline constexpr int kPullPictureDown = 2;
inline constexpr int kPullPictureLoading = 3;
// Label states.
inline constexpr int kPullLabelNone = 0;
inline constexpr int kPullLabelFirstPage = 1;
inline constexpr int kPullLabelLastPage = 2;
inline constexpr int kPullLabelPullPrevious = 3;
inline constexpr int kPullLabelReleasePrevious = 4;
inline constexpr int kPullLabelPullNext = 5;
inline constexpr int kPullLabelReleaseNext = 6;
inline constexpr int kPullLabelLoading = 7;

class NewsContentRefreshView : public platform::View {
 public:
  static constexpr double kArrowTurnSeconds = 0.18;

  static std::shared_ptr<NewsContentRefreshView> initWithFrame(const platform::Rect& frame);
  explicit NewsContentRefreshView(const platform::Rect& frame);
  std::string className() const override { return "NewsContentRefreshView"; }

  void setRefreshImgType(int type);
  void setRefreshLblType(int type);
  int imgType() const { return imgType_; }
  int lblType() const { return lblType_; }

  // Act only in their release states (4 and 6) while the list is still there.
  void toPreviousPage();
  void toNextPage();

  void setMySuperViewController(std::weak_ptr<PostListViewController> screen) { mySuperViewController_ = std::move(screen); }
  std::shared_ptr<PostListViewController> mySuperViewController() const { return mySuperViewController_.lock(); }

  const std::shared_ptr<platform::Label>& refreshLbl() const { return refreshLbl_; }
  const std::shared_ptr<platform::ImageView>& arrow() const { return arrow_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }

 private:
  void build();

  std::shared_ptr<platform::Label> refreshLbl_;
  std::shared_ptr<platform::ImageView> refreshImgView_;
  std::shared_ptr<platform::ImageView> arrow_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::weak_ptr<PostListViewController> mySuperViewController_;
  int imgType_ = 0;
  int lblType_ = 0;
};

}  // namespace vorn
