#pragma once
// The slot popover itself: a white (by night dark) body with an arrow pointing
// at the tile it was opened from, around a table whose header holds the
// buttons of the slot and whose rows are the comparison history, newest first
// ("暂无记录" when there is none). It grows out of the arrow's tip and shrinks
// back into it; the popover draws its arrow itself.
#include <memory>
#include <string>
#include <vector>

#include "cars/compare/CarHistoryItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Control;
class Image;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class CarComparePopperDelegate;

inline constexpr char kPopClearTitle[] = "清除此位置";
inline constexpr char kPopReplaceTitle[] = "换辆车";
inline constexpr char kPopChooseTitle[] = "选择车型";
inline constexpr char kPopHistoryTitle[] = "替换为（最近对比过的车型）:";
inline constexpr char kPopNoHistoryText[] = "暂无记录";
inline constexpr char kPopCellIdentifier[] = "CellIdentifier";
inline constexpr double kPopContentWidth = 300;
inline constexpr double kPopHeaderHeight = 66;
inline constexpr double kPopRowHeight = 45;
inline constexpr double kPopArrowDepth = 12;
inline constexpr int kPopVisibleRows = 3;
inline constexpr double kPopEdgeMargin = 10;
inline constexpr double kPopAnimationDuration = 0.2;

// Where the arrow sits: none, on the top edge (popover below the target), on
// the bottom edge (above it), on the left edge (right of it), on the right
// edge (left of it).
enum PopArrowDirection { kPopArrowNone = 0, kPopArrowUp = 1, kPopArrowDown = 2, kPopArrowLeft = 3, kPopArrowRight = 4 };

class CarComparePopView : public platform::View,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
 public:
  CarComparePopView();
  // An empty, clear and transparent popover.
  static std::shared_ptr<CarComparePopView> init();
  std::string className() const override { return "CarComparePopView"; }

  void setDelegate(std::weak_ptr<CarComparePopperDelegate> delegate) { delegate_ = std::move(delegate); }
  void setStyle(unsigned style) { style_ = style; }
  unsigned style() const { return style_; }

  // Reads the history, places the popover by `target` in `host` and grows it
  // out of the arrow's tip over 0.2 s, on an overlay over the whole host.
  void showMenuInView(const std::shared_ptr<platform::View>& host, const platform::Rect& target);
  // Shrinks it back into the tip over 0.2 s, or takes it away at once; the
  // overlay goes with it.
  void dismissPop(bool animated);
  // The arrow's tip in the host's coordinates.
  platform::Point arrowPoint() const;

  int arrowDirection() const { return arrowDirection_; }
  double arrowPosition() const { return arrowPosition_; }
  const std::shared_ptr<platform::TableView>& contentView() const { return contentView_; }
  const std::vector<CarHistoryItem>& dataSource() const { return dataSource_; }
  const std::shared_ptr<platform::Label>& noHistoryLabel() const { return noHistoryLabel_; }
  // The header's buttons, by title.
  std::shared_ptr<platform::Button> buttonTitled(const std::string& title) const;

  // The buttons' actions: each closes the popover, then reports.
  void clearButtonClicked(platform::Control& sender);
  void replaceButtonClicked(platform::Control& sender);
  void choseButtonClicked(platform::Control& sender);

  // Table.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kPopRowHeight; }
  double heightForHeaderInSection(platform::TableView&, int) override { return kPopHeaderHeight; }
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

 private:
  void mkContentView();
  std::shared_ptr<platform::View> makeHeader();
  void setupFrameInView(const platform::View& host, const platform::Rect& target);
  void drawBackground();
  void showShadow(bool shown);
  void removeWithOverlay();

  int arrowDirection_ = kPopArrowNone;
  double arrowPosition_ = 0;
  unsigned style_ = 0;
  std::vector<CarHistoryItem> dataSource_;
  std::weak_ptr<CarComparePopperDelegate> delegate_;
  std::shared_ptr<platform::TableView> contentView_;
  std::shared_ptr<platform::View> header_;
  std::shared_ptr<platform::Label> noHistoryLabel_;
  // The drawn arrow, the body, and the shadow under the body.
  std::shared_ptr<platform::ImageView> background_;
  std::shared_ptr<platform::View> body_;
  std::shared_ptr<platform::View> shadow_;
};

}  // namespace vorn
