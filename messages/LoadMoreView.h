#pragma once
// The footer the message lists show under their last row while they page: a
// centred title ("上拉加载更多", "正在加载" or "已经到达底部") with a spinner
// just left of the text while a page loads. It knows nothing of requests: the
// list drives its states and places it. The theme is taken once, when it is
// made. A tap while loading is ignored; otherwise it goes to the delegate
// (no list connects one).
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Label;
}  // namespace platform

namespace vorn {

class LoadMoreView;

inline constexpr char kLoadMoreTitle[] = "上拉加载更多";
inline constexpr char kLoadingTitle[] = "正在加载";
inline constexpr char kNoMoreTitle[] = "已经到达底部";
// The footer's height, and the table's bottom inset while it shows.
inline constexpr double kLoadMoreHeight = 40;

class LoadMoreViewDelegate {
 public:
  virtual ~LoadMoreViewDelegate() = default;
  virtual void loadMoreViewDelegateDidclick(LoadMoreView& footer) { (void)footer; }
};

class LoadMoreView : public platform::View {
 public:
  explicit LoadMoreView(const platform::Rect& frame = {});
  static std::shared_ptr<LoadMoreView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "LoadMoreView"; }

  void startAnimation();
  void stopAnimation();
  bool hasMore() const { return hasMore_; }
  void setHasMore(bool more);
  bool isAnimation() const { return isAnimation_; }

  void setDelegate(std::weak_ptr<LoadMoreViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& moreTitle() const { return moreTitle_; }
  void setMoreTitle(const std::string& title) { moreTitle_ = title; }
  const std::string& loadingTitle() const { return loadingTitle_; }
  void setLoadingTitle(const std::string& title) { loadingTitle_ = title; }
  const std::string& noMoreTitle() const { return noMoreTitle_; }
  void setNoMoreTitle(const std::string& title) { noMoreTitle_ = title; }

  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& activityView() const { return activityView_; }

  void layoutSubviews() override;
  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;

 private:
  void build();
  void usingTheme();
  void showIdleTitle();

  bool hasMore_ = true;
  bool isAnimation_ = false;
  std::string moreTitle_ = kLoadMoreTitle;
  std::string loadingTitle_ = kLoadingTitle;
  std::string noMoreTitle_ = kNoMoreTitle;
  std::weak_ptr<LoadMoreViewDelegate> delegate_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::ActivityIndicatorView> activityView_;
};

}  // namespace vorn
