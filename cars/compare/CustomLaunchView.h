#pragma once
// The board of choosing by conditions: the tray of chosen tiles on top, five
// group tabs ("价格", "级别", "排量", "结构", "变速箱") with a sliding indicator,
// and a pager with one page of condition tiles per group.
//
// A tap moves a tile into the tray; a hold of more than 0.1 s lifts it (drag
// mode: larger, half clear, the pager locked) so that it can be dropped onto the
// tray, and let go anywhere else it flies back. A tile in the tray leaves a grey
// ghost of its title in its slot until the tray gives it back. The hold is
// watched by a 0.02 s timer on the main loop from the first touch on a tile
// until the first check after the finger lifts; a cancelled touch lets the held
// tile go at once.
//
// The board turns the tray into the condition codes the results are asked
// for: per group, the codes of its tiles in tray order joined by "_".
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cars/compare/LaunchItemView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"

namespace platform {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class CarChoosingView;
class LaunchScrollView;
class UpperScrollView;

inline constexpr const char* kPriceTitles[] = {"5万以下", "5-8万",   "8-12万",  "12-18万", "18-25万",
                                               "25-35万", "35-50万", "50-70万", "70万以上"};
inline constexpr const char* kLevelTitles[] = {"微型车",   "小型车", "紧凑型车",  "中型车", "中大型车",
                                               "豪华车",   "SUV越野车", "MPV商务车", "跑车"};
inline constexpr const char* kDisplacementTitles[] = {"1.0L以下", "1.0-1.4L", "1.4-1.6L",
                                                      "1.6-2.0L", "2.0-2.5L", "2.5L以上"};
inline constexpr const char* kStructureTitles[] = {"两厢", "三厢"};
inline constexpr const char* kSpeedTitles[] = {"手动", "自动"};
inline constexpr const char* kLaunchTabTitles[kLaunchGroupCount] = {"价格", "级别", "排量", "结构", "变速箱"};

inline constexpr int kBoardHeaderBarTag = 400400;
// A ghost's tag: its tile's label index plus this.
inline constexpr int kGhostTagOffset = 33;
inline constexpr double kPagerTop = 107;
inline constexpr double kPageWidth = 320;
inline constexpr double kPageHeight = 379;
// The hold check's period, and how long a hold lasts before drag mode.
inline constexpr double kHoldCheckInterval = 0.02;
inline constexpr double kHoldBeforeDrag = 0.1;
// The drop band, in page coordinates: the tray over the pager's top.
inline constexpr double kDropBandTop = -149.5;
inline constexpr double kDropBandBottom = -42.5;
// A touch that moved more than this both across and down, outside drag mode, chooses nothing.
inline constexpr double kSwipeSlop = 10;
inline constexpr double kTabSlideSeconds = 0.2;
inline constexpr double kTileReturnSeconds = 0.3;
inline constexpr double kTileEnlargeSeconds = 0.3;
inline constexpr double kBoardLayoutSeconds = 0.5;

class CustomLaunchView : public platform::View, public platform::ScrollViewDelegate {
 public:
  explicit CustomLaunchView(const platform::Rect& frame);
  ~CustomLaunchView() override;
  static std::shared_ptr<CustomLaunchView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "CustomLaunchView"; }

  void setMySuperController(std::weak_ptr<CarChoosingView> owner) { mySuperController_ = std::move(owner); }
  std::shared_ptr<CarChoosingView> mySuperController() const { return mySuperController_.lock(); }

  // Whether the tray holds a tile; shows the owner's "查    看" exactly then,
  // and ends a give-back.
  bool checkElementNum();
  // The five code strings from the tray.
  void doConvertElement();
  const std::string& priceStr() const { return _priceStr; }
  const std::string& levelStr() const { return _levelStr; }
  const std::string& disStr() const { return _disStr; }
  const std::string& structure() const { return _structure; }
  const std::string& speedStr() const { return _speedStr; }

  bool isDeleteBtnCilked() const { return isDeleteBtnCilked_; }
  void setIsDeleteBtnCilked(bool on) { isDeleteBtnCilked_ = on; }
  const std::shared_ptr<UpperScrollView>& upperScrollView() const { return upperScrollView_; }

  // A tile given back by the tray flies into its slot and takes its ghost's place.
  void addNewItemViewWithLabelIndex(int labelIndex, const std::string& title, int type);

  // A tab's action (its tag is the group).
  void doSwitchBtn(platform::Control& sender);
  void selectTab(int k);

  void UIApply();

  // The touches of the tiles, passed on by the pages and the pager.
  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

  // For the results list and tests.
  const std::shared_ptr<LaunchScrollView>& bgScrollView() const { return bgScrollView_; }
  const std::shared_ptr<LaunchScrollView>& page(int type) const { return pages_[static_cast<std::size_t>(type)]; }
  const std::vector<std::shared_ptr<LaunchItemView>>& itemViews(int type) const {
    return tiles_[static_cast<std::size_t>(type)];
  }
  const std::shared_ptr<platform::Button>& tab(int type) const { return tabs_[static_cast<std::size_t>(type)]; }
  const std::shared_ptr<platform::Label>& tabLabel(int type) const {
    return tabLabels_[static_cast<std::size_t>(type)];
  }
  const std::shared_ptr<platform::ImageView>& lineImg() const { return lineImg_; }
  const std::shared_ptr<LaunchItemView>& currentSelectedView() const { return currentSelectedView_; }
  bool deleteActiving() const { return deleteActiving_; }
  bool isHoldChecking() const { return touchTimer_ != 0; }
  int selectedTab() const { return selectedTab_; }

  static platform::Point getOriginPointWithIndex(int index);
  static platform::Point getCenterPointWithIndex(int index);

 private:
  void build();
  void initItemViews(int type, const char* const* titles, std::size_t count);
  void initScrollView();
  void resetLayoutValues();
  void layoutItemViews();
  void initSwitchBtns();
  void initUpperScrollView();
  void setScrollViewContentSize();

  bool isBoardTile(const std::shared_ptr<platform::View>& view) const;
  void startTimerThead();
  void checkTouchTime();
  void stopTouchTimer();
  void enterDragMode();
  void releaseHold() { currentSelectedView_.reset(); }
  void flyHome(const std::shared_ptr<LaunchItemView>& tile);
  void scaleAnimationWithView(const std::shared_ptr<platform::View>& view);
  void removeAnimationWithView(const std::shared_ptr<platform::View>& view);
  void removeLaunchItemView(const std::shared_ptr<LaunchItemView>& tile);
  void setOwnerInteraction(bool enabled);

  std::weak_ptr<CarChoosingView> mySuperController_;
  std::shared_ptr<UpperScrollView> upperScrollView_;
  std::shared_ptr<LaunchScrollView> bgScrollView_;
  std::array<std::shared_ptr<LaunchScrollView>, kLaunchGroupCount> pages_;
  std::array<std::vector<std::shared_ptr<LaunchItemView>>, kLaunchGroupCount> tiles_;
  std::array<std::shared_ptr<platform::Button>, kLaunchGroupCount> tabs_;
  std::array<std::shared_ptr<platform::Label>, kLaunchGroupCount> tabLabels_;
  std::shared_ptr<platform::ImageView> headerBar_;
  std::shared_ptr<platform::View> lineView_;
  std::shared_ptr<platform::ImageView> lineImg_;
  int selectedTab_ = 0;

  // The hold.
  std::shared_ptr<LaunchItemView> currentSelectedView_;
  double touchStartTime_ = 0;
  platform::Point touchStartPoint_;
  platform::Point lastTouchPoint_;
  platform::TimerId touchTimer_ = 0;
  bool shouldKeepRunning_ = true;
  bool deleteActiving_ = false;
  bool isDeleteBtnCilked_ = false;

  std::string _priceStr, _levelStr, _disStr, _structure, _speedStr;
};

}  // namespace vorn
