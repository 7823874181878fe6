#pragma once
// The brand list's table, which can open a folder under a tapped brand row:
// the visible part of the table is photographed and cut at the bottom of the
// tapped row, the two pieces slide apart over 0.4 s and reveal a content view
// (the brand's series) on a backdrop, with a small triangle over the tapped
// logo's column. A tap on either piece slides them back (from where they show
// at that moment), restores the scroll offset the table had before and
// removes the folder; taps during that close are ignored. The completion
// block runs at the end of each of the two closing animations.
//
// Everything of an open folder is a subview of the table, in its content
// coordinates, front to back: lower piece, upper piece, strip, content, backdrop,
// and behind them the table's rows and section headers (which the table keeps
// behind the views laid over it). The pieces show the rows only: a view laid
// over the table (the list's letter strip) is left out of their picture and
// waits, whole, behind the folder.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"

namespace platform {
class GestureRecognizer;
class Image;
class ImageView;
}  // namespace platform

namespace vorn {

class FolderCoverView;

inline constexpr double kFolderSeconds = 0.4;
inline constexpr double kFolderStripHeight = 8;
inline constexpr double kFolderBackdropHeight = 460;
inline constexpr char kFolderAnimationTypeKey[] = "animationType";
inline constexpr char kFolderCloseAnimation[] = "close";
inline constexpr char kFolderUpperAnimationKey[] = "b1";
inline constexpr char kFolderLowerAnimationKey[] = "b2";

class CarStroeTableView : public platform::TableView, public platform::AnimationDelegate {
 public:
  using FolderBlock = std::function<void(platform::View& content, double duration, platform::TimingFunction curve)>;
  using CompletionBlock = std::function<void()>;

  static std::shared_ptr<CarStroeTableView> create(const platform::Rect& frame,
                                                   platform::TableViewStyle style = platform::TableViewStyle::Plain);
  using platform::TableView::TableView;
  std::string className() const override { return "CarStroeTableView"; }

  // Opens the folder under the row, the tapped tile given for its height. The
  // close block is not kept (closeBlock stays as it was).
  void openFolderAtIndexPath(const platform::IndexPath& indexPath, const std::shared_ptr<platform::View>& contentView,
                             const std::shared_ptr<platform::View>& btnView, FolderBlock openBlock,
                             FolderBlock closeBlock, CompletionBlock completionBlock);
  // Whether a folder is open and not closing.
  bool isFolderOpen() const;
  // Slides the pieces back; nothing while a close runs.
  void performClose();
  void tapGestureAction(platform::GestureRecognizer& recognizer);
  void animationDidStop(platform::Animation& animation, bool finished) override;
  // A piece showing the rect (content coordinates) of the picture of the visible area.
  std::shared_ptr<FolderCoverView> buttonForRect(const platform::Rect& rect,
                                                 const std::shared_ptr<const platform::Image>& screen,
                                                 platform::Point position);

  void setPositiontye(int column) { positiontye_ = column; }
  int positiontye() const { return positiontye_; }
  bool closing() const { return closing_; }
  double offsetY() const { return offsetY_; }
  const std::shared_ptr<FolderCoverView>& top() const { return top_; }
  const std::shared_ptr<FolderCoverView>& bottom() const { return bottom_; }
  const std::shared_ptr<platform::View>& subClassContentView() const { return subClassContentView_; }
  const std::shared_ptr<platform::ImageView>& bg_view() const { return bg_view_; }
  const std::shared_ptr<platform::ImageView>& fourthView() const { return fourthView_; }
  std::shared_ptr<platform::ImageView> triangle() const;
  void setCloseBlock(FolderBlock block) { closeBlock_ = std::move(block); }

 private:
  void placeContent(double splitY, double y0, double tileHeight);
  // The visible area's rows and section headers, scrolled to y0.
  std::shared_ptr<platform::Image> photographRows(double y0);

  bool closing_ = false;
  std::shared_ptr<FolderCoverView> top_;
  std::shared_ptr<FolderCoverView> bottom_;
  double offsetY_ = 0;
  std::shared_ptr<platform::View> subClassContentView_;
  FolderBlock openBlock_;
  FolderBlock closeBlock_;
  CompletionBlock completionBlock_;
  int positiontye_ = 0;
  std::shared_ptr<platform::ImageView> bg_view_;
  std::shared_ptr<platform::ImageView> fourthView_;
  platform::Point oldTopPoint_;
  platform::Point oldBottomPoint_;
  platform::Point oldContentOffset_;
  std::vector<std::shared_ptr<FolderCoverView>> closingPieces_;
};

}  // namespace vorn
