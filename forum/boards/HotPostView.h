#pragma once
// The hot threads under the community hub's "热帖" tab, twenty a page. The hub
// shows it, sets the offset to 0 and reloads it at every visit; a pull
// refreshes it, the last row (or a drag past the end) loads the next page and
// a row opens its thread page.
//
// Loads may overlap (a reload at a tab switch, a refresh, a next page): each
// carries a number and only the latest one's answer changes the list.
#include <memory>
#include <optional>
#include <string>

#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/foundation/RunLoop.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kHotListPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
class AnswerKind;
// The kind of its answer: a page of a thread list (the hot threads, the hub's picks): "posts", a list.
extern const AnswerKind kHotListAnswer;
inline constexpr char kHotListType[] = "0";
inline constexpr int kHotPageSize = 20;
inline constexpr double kHotRowHeight = 80;
inline constexpr char kHotMoreCellIdentifier[] = "UITableNewCell";
inline constexpr char kLoadMoreText[] = "上拉或点击加载更多...";
// The offset that arms the pull-to-refresh over a cached first page.
inline constexpr double kCachedPageOffset = -101;

class HotPostView : public platform::View,
                    public platform::TableViewDataSource,
                    public platform::TableViewDelegate {
 public:
  explicit HotPostView(const platform::Rect& frame);
  ~HotPostView() override;
  static std::shared_ptr<HotPostView> initWithFrame(const platform::Rect& frame);
  PLATFORM_CLASS_NAME(HotPostView)

  int offset() const { return offset_; }
  void setOffset(int offset) { offset_ = offset; }
  // First page, a stored answer allowed.
  void reloadDataList();
  void refreshTriggered();
  // First page from the network.
  void GetHotPostList();
  void getMore();
  void UIApply();

  const platform::Value& infoArr() const { return infoArr_; }
  int tipType() const { return tipType_; }
  bool isloading() const { return isloading_; }
  const std::shared_ptr<platform::TableView>& myTableView() const { return myTableView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingIndiView() const { return loadingIndiView_; }
  const std::shared_ptr<platform::Label>& nameLbl() const { return nameLbl_; }

  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

 private:
  enum class Load { Reload, Refresh, More };
  void build();
  void send(Load load);
  void answered(Load load, unsigned generation, const ApiAnswer& answer, bool cached);
  std::shared_ptr<platform::TableViewCell> moreCell(platform::TableView& tableView);

  int offset_ = 0;
  platform::Value infoArr_ = platform::Value::array();
  int tipType_ = 0;
  bool isloading_ = false;
  unsigned generation_ = 0;
  platform::TimerId pendingRefresh_ = 0;
  std::shared_ptr<platform::ImageView> bgImg_;
  std::shared_ptr<platform::TableView> myTableView_;
  std::shared_ptr<platform::Label> nameLbl_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingIndiView_;
  std::shared_ptr<platform::Button> cellBtn_;
};

}  // namespace vorn
