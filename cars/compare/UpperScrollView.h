#pragma once
// The tray of the choosing board: the strip across its top that holds the
// chosen condition tiles side by side in the order they were chosen, each with
// a delete mark, three more separators than tiles, and room to scroll sideways
// once they no longer fit. A tap on a tile or on its mark flies the tile out
// and has the board put it back in its slot; the board reads the tiles in
// order to build the condition codes.
//
// The choosing view switches the tray between two looks: choosing (marks
// shown, the give-back taps on) and results (marks hidden, each tile's tap
// leading to the board instead). While the results slide in, nothing is given
// back.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"

namespace platform {
class Button;
class Control;
class GestureRecognizer;
class ImageView;
}  // namespace platform

namespace vorn {

class CustomLaunchView;
class LaunchItemView;

inline constexpr char kTrayDeletePicture[] = "Forum_Mine_Btn_Delete02.png";
inline constexpr char kTrayDeleteNightPicture[] = "Forum_Mine_Btn_Delete02_night.png";
inline constexpr double kTrayHeight = 79;
// One slot of the tray, separator to separator.
inline constexpr double kTraySlotWidth = 139.7;
inline constexpr int kTraySeparatorTag = 288200;
inline constexpr int kTraySpareSeparators = 3;
// How long a given-back tile flies out, a layout slides, and when the tray
// scrolls to its newest tiles.
inline constexpr double kTrayFlyOutSeconds = 0.3;
inline constexpr double kTrayLayoutSeconds = 0.2;
inline constexpr double kTrayScrollDelay = 0.5;

class UpperScrollView : public platform::ScrollView {
 public:
  explicit UpperScrollView(const platform::Rect& frame);
  ~UpperScrollView() override;
  static std::shared_ptr<UpperScrollView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "UpperScrollView"; }

  void setMySuperView(std::weak_ptr<CustomLaunchView> board) { mySuperView_ = std::move(board); }

  // A chosen tile, starting from `movedPoint` (the board's point for a tap or a drop).
  void addNewItemViewWithLabelIndex(int labelIndex, platform::Point movedPoint, const std::string& title, int type);

  const std::vector<std::shared_ptr<LaunchItemView>>& itemViews() const { return itemViews_; }
  const std::vector<std::shared_ptr<platform::Button>>& deleteBtns() const { return deleteBtns_; }
  const std::vector<std::shared_ptr<platform::ImageView>>& itemBounds() const { return itemBounds_; }

  // The results look and back.
  void hideDeleteBtn();
  void showDeleteBtn();
  void addGestures();
  void removeGestures();

  // Giving a tile back: tapped itself, or by its delete mark.
  void deleteViewsWithTapGesture(platform::GestureRecognizer& gesture);
  void checkDeleteWithShowAlertView(platform::Control& mark);
  // A tap on a tile in the results look.
  void hideResultPage(platform::GestureRecognizer& gesture);

  void UIApply();

 private:
  void build();
  void layoutItemViews();
  void setScrollViewContentSize();
  void addItemBound();
  void removeItemBound();
  void reloadContentOffset();
  void giveBack(const std::shared_ptr<LaunchItemView>& tile, const double (&targetX)[5]);
  void removeLaunchItemView(const std::shared_ptr<LaunchItemView>& tile);
  std::shared_ptr<LaunchItemView> tileAt(std::int64_t index) const;

  std::weak_ptr<CustomLaunchView> mySuperView_;
  std::vector<std::shared_ptr<LaunchItemView>> itemViews_;
  std::vector<std::shared_ptr<platform::Button>> deleteBtns_;
  std::vector<std::shared_ptr<platform::ImageView>> itemBounds_;
  // Between addGestures and removeGestures: the results look.
  bool resultsLook_ = false;
};

}  // namespace vorn
