#pragma once
// The car section's root screen, titled "车型": the brand list, or, behind the
// switch bar's "条件选车", the choose-by-conditions board with the comparison
// button; a search button opens the series search overlay over the screen.
//
// How it was entered (the application delegate's currentEntryBrandType) rules
// its look and its back button: browsing (0) shows the switch bar and the
// search button and goes back through the home screen's collapse; picking a
// series for the comparison page (1) or for a home shortcut (2) shows the
// brand list right under the title bar, and back ends that way of entering and
// pops the screen. The same value tells the brand list and the series rows
// what a chosen series does.
//
// While it is the top screen of its container it keeps the swipe margin by its
// mode: off while the brand list is hidden, normal otherwise. It paints itself
// once, in the theme of the moment it is built, and does not follow changes.
// An opener may give it a backblock, run once the screen has left its
// container (a screen pushed over it does not end it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cars/series/CarChoosingViewDelegate.h"
#include "core/ContainedScreen.h"
#include "core/SearchOverlayOwner.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class CarSearchView;
class CarStroeView;

inline constexpr char kCarSectionTitle[] = "车型";
inline constexpr char kBrandModeText[] = "品牌选车";
inline constexpr char kConditionModeText[] = "条件选车";
inline constexpr char kRechooseText[] = "重新筛选";
inline constexpr char kCarSearchEvent[] = "chexingsouche";
// How the section was entered (currentEntryBrandType).
inline constexpr int kCarEntryBrowse = 0;
inline constexpr int kCarEntryPickForComparison = 1;
inline constexpr int kCarEntryAddShortCut = 2;
// Tags of the title bar and the switch bar.
inline constexpr int kCarTitleBarTag = 38;
inline constexpr int kSwitchSeparatorTag = 39800;
inline constexpr int kSwitchBottomLineTag = 39803;
inline constexpr int kBrandModeLabelTag = 5555;
inline constexpr int kConditionModeLabelTag = 6666;
inline constexpr int kBrandModeButtonTag = 514;
inline constexpr int kConditionModeButtonTag = 914;
inline constexpr double kChoosingSlideSeconds = 0.4;

class CarViewController : public platform::ViewController,
                          public ContainedScreen,
                          public CarChoosingViewDelegate,
                          public SearchOverlayOwner {
 public:
  CarViewController() = default;
  PLATFORM_CLASS_NAME(CarViewController)

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  // Portrait and both landscapes, and never turning by itself.
  unsigned supportedInterfaceOrientations() const override { return 26; }
  bool shouldAutorotate() const override { return false; }
  // Leaving by an edge swipe ends the way the section was entered.
  void leftBySwipeBack() override;

  void UIApply();
  // The switch bar's buttons, told apart by their tags.
  void CarBtn_Cilked(platform::Control& sender);
  void seachBtn_Cilked();
  void callSearchView() override;
  void doBack();
  void doCompare();
  void doReChoosing();
  void MoveChoosingView() override;

  const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::ImageView>& titlebgImage() const { return titlebgImage_; }
  const std::shared_ptr<CarStroeView>& carStroeView() const { return carStroeView_; }
  const std::shared_ptr<CarSearchView>& searchView() const { return searchView_; }
  const std::shared_ptr<CarChoosingBoard>& carChoosingView() const { return carChoosingView_; }
  const std::shared_ptr<platform::Button>& btn_Rechoose() const { return btn_Rechoose_; }
  const std::shared_ptr<platform::View>& btn_computer() const { return btn_computer_; }
  const std::shared_ptr<platform::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<platform::View>& switchView() const { return switchView_; }
  bool isBack() const { return isBack_; }
  void setIsBack(bool back) { isBack_ = back; }
  const std::shared_ptr<platform::Button>& btn_back() const { return btn_back_; }
  const std::shared_ptr<platform::Button>& searchBtn() const { return searchBtn_; }
  const std::shared_ptr<platform::View>& screenView() const { return screenView_; }
  void setBackblock(std::function<void()> block) { backblock_ = std::move(block); }
  bool hasBackblock() const { return static_cast<bool>(backblock_); }

  // The series of the catalogue the brand list shows, in its order (empty
  // until it has arrived), and choosing one of them as its row would.
  struct Series {
    std::string seriesId;
    std::string seriesName;
  };
  const std::vector<Series>& series() const;
  void chooseSeries(std::size_t index);

 private:
  void buildTitleBar(bool browsing);
  void buildSwitchBar();
  void showBrandList(bool show);
  bool isOnTopOfContainer() const;
  std::shared_ptr<platform::Button> makeTitleButton(const platform::Rect& frame);

  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<CarStroeView> carStroeView_;
  std::shared_ptr<CarSearchView> searchView_;
  std::shared_ptr<CarChoosingBoard> carChoosingView_;
  std::shared_ptr<platform::Button> btn_Rechoose_;
  std::shared_ptr<platform::View> btn_computer_;
  std::shared_ptr<platform::Label> titleLab_;
  std::shared_ptr<platform::View> switchView_;
  bool isBack_ = false;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Button> searchBtn_;
  std::shared_ptr<platform::View> screenView_;
  std::function<void()> backblock_;
  mutable std::vector<Series> series_;
};

}  // namespace vorn
