#pragma once
// The comparison page: the parameter tables of the models in the comparison
// list, side by side, at most four at a time. A header strip holds a tile per
// model (and the add tile while fewer than four are listed) and the two
// toggles "全部参数" and "只看不同"; below it a fixed column of parameter names
// and a column of values per model, in one horizontal scroll view that keeps
// the names and the toggles in place. "参数列表" in the top bar drops the jump
// list of the parameter groups. No swipe-back begins while the page is on top
// of its container, and the page sets its container's margin to 0 while shown.
//
// The parameter answer holds one entry per requested id ("mid", "image",
// "config": groups of "typename" and "result" rows of "langname" and "value").
// Counts come from the first entry, and every read of another entry is checked
// against its own arrays: a malformed answer shows "" where a cell is missing.
//
// A tap on a tile or on the add tile opens the slot popover. A slot is cleared,
// or filled with a model of the comparison history or one picked through the
// car section in pick mode and a series' model picker; the comparison list and
// the history follow every change, and a model whose table cannot be loaded
// leaves both as they were. The page turns to landscape with the device while
// it is on top, and always leaves, or opens the car section, upright.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cars/compare/CarCompareAddView.h"
#include "cars/compare/CarCompareCarView.h"
#include "cars/compare/CarComparePopperDelegate.h"
#include "cars/compare/CarConfigListView.h"
#include "cars/compare/CarHistoryItem.h"
#include "cars/compare/CompareSeriesViewControllerDelegate.h"
#include "cars/series/CarItem.h"
#include "core/ThemedScreen.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "ui/VornNetErrorRefreshView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class Label;
class View;
}  // namespace platform

namespace vorn {

class CarConfigButton;

inline constexpr char kGetCarParameterListPath[] = "/interface/vorn/GetCarParameterListById.php";
class AnswerKind;
// The kind of its answer: the compared models' parameters: "parameters", a list.
extern const AnswerKind kCarParametersAnswer;
inline constexpr char kCompareCarIdParameter[] = "carId";
inline constexpr char kCarIdSeparator[] = "_";
// Each model's parameter groups in the answer, and a group's title.
inline constexpr char kParameterGroupsKey[] = "config";
inline constexpr char kParameterGroupTitleKey[] = "typename";
inline constexpr char kShowAllTitle[] = "全部参数";
inline constexpr char kHideSameTitle[] = "只看不同";
inline constexpr char kConfigListTitle[] = "参数列表";
inline constexpr char kNoDifferenceText[] = "没有不同参数";
inline constexpr int kNoDifferenceTag = 142;
inline constexpr char kParameterLegend[] = "●标配 ○选配 -无 ▲待查";
inline constexpr char kLandscapeNoticeText[] = "支持横屏对比";
inline constexpr char kLandscapeNoticePicture[] = "hengping.png";
inline constexpr double kLandscapeNoticeSeconds = 1.5;
inline constexpr char kConfigListEvent[] = "chexingduibicanshupeizhi";
inline constexpr char kCompareBackEvent[] = "chexingduibifanhui";
inline constexpr char kLandscapeBackTitle[] = "返回";
inline constexpr char kClearSlotEvent[] = "chexingduibiqingkong";
inline constexpr char kChooseModelEvent[] = "chexingduibixuanzechexing";
inline constexpr char kReplaceModelEvent[] = "chexingduibihuanliangche";
// How long the page takes to lay itself out upright before it leaves.
inline constexpr double kUprightLayoutSeconds = 0.25;
// Geometry of the portrait page.
inline constexpr double kCompareTopBarHeight = 50;
inline constexpr double kCompareNamesWidth = 76;
inline constexpr double kCompareHeaderHeight = 154;
inline constexpr double kCompareHeaderShrunk = 93;
inline constexpr double kCompareTableHeaderHeight = 61;
inline constexpr double kCompareRowHeight = 37;
inline constexpr double kCompareSectionHeaderHeight = 21;
inline constexpr std::size_t kCompareShownModels = 4;

class CarCompareViewController : public ThemedScreen,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public platform::ProgressHudDelegate,
                                 public CarCompareCarViewDelegate,
                                 public CarCompareAddViewDelegate,
                                 public CarConfigListViewDelegate,
                                 public VornNetErrorRefreshViewDelegate,
                                 public CarComparePopperDelegate,
                                 public CompareSeriesViewControllerDelegate {
 public:
  CarCompareViewController() = default;
  ~CarCompareViewController() override;
  PLATFORM_CLASS_NAME(CarCompareViewController)
  bool allowsSwipeBack() const override { return false; }

  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Loading.
  void firstLoadData();
  // An answer of the models' tables as a worker leaves it for the tables.
  struct LoadedAnswer {
    platform::Value parameters;  // its models: an array, or null when it gives none
    platform::Value trimmed;     // the models without the rows they share, when asked for
  };
  using CompliteBlock = std::function<void(LoadedAnswer& loaded)>;
  using FailureBlock = std::function<void()>;
  // Asks for the models' tables; the answer is stored and a stored one answers
  // the same id list again without a request. The answer is read, copied and
  // (with `trim`) trimmed on a worker: a comparison of thousands of rows takes
  // tens of milliseconds for that, which no frame can wait for.
  // An answer that is no dictionary calls neither block, unless `malformed` is
  // given: then it is called.
  void loadData(const std::vector<std::string>& carIds, CompliteBlock complite, FailureBlock failure,
                FailureBlock malformed = {}, bool trim = false);

  // Table logic; every count comes from the first entry.
  static int sectionCountForDataSource(const platform::Value& dataSource);
  static int rowCountForDataSource(const platform::Value& dataSource, int section);
  // The differences-only tables: rows whose values are equal across at least
  // two models are dropped, then the groups left empty. The source is unchanged.
  static platform::Value dataSourceByTrimSame(const platform::Value& dataSource);
  void reloadAllData();
  // The index of the shown model with that id, -1 when none.
  int getSelectedCarIndexById(const std::string& carId) const;

  // Controls.
  void showOptionButtonClicked(platform::Control& sender);
  void configListButtonClicked(platform::Control& sender);
  void leftMoveButtonClicked();
  void rightMoveButtonClicked();
  // Leaving, from the top bar's back button or the landscape "返回".
  void doBack();
  void doBack_l();

  // The slot popover, over a tile (replace or clear) or the add tile (add).
  void showMenu(CarCompareCarView& tile);
  void didselectClearButton(CarComparePopper& popper, platform::Button* button) override;
  void didselectReplaceButton(CarComparePopper& popper, platform::Button* button) override;
  void didselectChooseButton(CarComparePopper& popper, platform::Button* button) override;
  void didselectIndexPath(CarComparePopper& popper, int row) override;
  // A model picked in a series' model picker.
  void compareSeriesViewControllerDidSelectCar(const platform::Value& car) override;

  // Orientation: the page itself answers upright only; its container turns
  // while turning is allowed and tells the page, which lays itself out.
  bool shouldAutorotate() const override { return false; }
  unsigned supportedInterfaceOrientations() const override { return platform::OrientationMask::Portrait; }
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation) const override { return false; }
  void willRotateToInterfaceOrientation(platform::InterfaceOrientation o, double duration) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation from) override;

  // Table data source and delegate (both tables).
  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kCompareRowHeight; }
  double heightForHeaderInSection(platform::TableView&, int) override { return kCompareSectionHeaderHeight; }
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;

  // Delegate answers.
  void carComparCarViewTouched(CarCompareCarView& view) override;
  void carCompareAddViewClicked(CarCompareAddView& view) override;
  void carConfigListViewConfigButtonDidClicked(platform::Button& button) override;
  void carConfigListViewDidDismissed() override;
  void refreshButtonClicked(VornNetErrorRefreshView& view, platform::Button& button) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

  // What tests and the tour look at.
  const platform::Value& dataSource_all() const { return dataSource_all_; }
  const platform::Value& dataSource_dif() const { return dataSource_dif_; }
  const platform::Value& currentDataSource() const { return showALl ? dataSource_all_ : dataSource_dif_; }
  bool isShowingAll() const { return showALl; }
  const std::shared_ptr<platform::ScrollView>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<platform::TableView>& leftTableView() const { return leftTableView_; }
  const std::shared_ptr<platform::View>& titleView() const { return titleView_; }
  const std::shared_ptr<platform::Button>& btn_back() const { return btn_back_; }
  const std::shared_ptr<CarConfigButton>& btn_configList() const { return btn_configList_; }
  const std::shared_ptr<platform::Button>& btn_show_all() const { return btn_show_all_; }
  const std::shared_ptr<platform::Button>& btn_hiden_same() const { return btn_hiden_same_; }
  const std::shared_ptr<platform::Button>& btn_left_move() const { return btn_left_move_; }
  const std::shared_ptr<platform::Button>& btn_right_move() const { return btn_right_move_; }
  const std::shared_ptr<CarConfigListView>& configListView() const { return configListView_; }
  const std::shared_ptr<VornNetErrorRefreshView>& errorRefreshView() const { return errorRefreshView_; }
  const std::shared_ptr<platform::ProgressHud>& hud() const { return HUD_; }
  const std::shared_ptr<platform::Label>& noDifferenceLabel() const { return noDifferenceLabel_; }
  const std::shared_ptr<platform::Button>& btn_back_l() const { return btn_back_l_; }
  const std::shared_ptr<platform::ImageView>& topBar() const { return img_background_; }
  // The tile the popover was opened from last; null for the add tile.
  const std::shared_ptr<CarCompareCarView>& selectCarView() const { return _selectCarView; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void buildTopBar();
  void buildContent();
  void buildHeaderStrip();
  void buildOverlayControls();
  void showLandscapeNotice();
  void theme();
  void applyToggleLook(platform::Button& toggle, bool night);

  void firstLoadArrived(LoadedAnswer& loaded);
  void firstLoadFailed();
  void reloadHeader();
  void handleMoveButtonHidenOrDisply();
  void followVerticalScroll(platform::TableView& table);
  std::size_t sectionUnderHeaderStrip() const;
  bool isCoveredInContainer() const;
  // Whether the cars' values of a row differ, in the full view.
  bool rowDiffers(int section, int row) const;
  const platform::Value& tableSource() const;
  double portraitHeight() const;
  void setNoDifferenceLabel(bool shown);
  void keepOffsetsWithinContent();

  // Slots.
  void openPopover(const std::shared_ptr<CarCompareCarView>& tile, const platform::Rect& tileFrame, unsigned style);
  CarHistoryItem slotHistoryItem() const;
  CarItem slotCarItem() const;
  using EntryBlock = std::function<void(const platform::Value& entry)>;
  // Loads one model's table; `done` gets its entry, `failed` runs for no
  // answer, an answer that is no dictionary, or one without that model.
  void loadOneModel(const std::string& carId, EntryBlock done, FailureBlock failed);
  void replaceColumn(int index, const platform::Value& entry);
  void appendColumn(const platform::Value& entry);
  // Orientation.
  void layoutForOrientation(platform::InterfaceOrientation o);
  void layOutHeaderAcross(bool across);
  void layUpright();
  // Runs `then` once the interface is upright, forcing it when it is not.
  void whenUpright(std::function<void()> then);

  platform::Value dataSource_all_ = platform::array();
  platform::Value dataSource_dif_ = platform::array();
  platform::Value leftDataSource_ = platform::array();
  bool showALl = true;
  bool firstLoad = true;
  std::weak_ptr<platform::ScrollView> dragingView_;

  std::shared_ptr<platform::ImageView> img_background_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<CarConfigButton> btn_configList_;
  std::shared_ptr<platform::ScrollView> contentView_;
  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<platform::TableView> leftTableView_;
  std::shared_ptr<platform::View> titleView_;
  std::shared_ptr<platform::View> leftTitleView_;
  std::shared_ptr<platform::Button> btn_show_all_;
  std::shared_ptr<platform::Button> btn_hiden_same_;
  std::shared_ptr<platform::Button> btn_left_move_;
  std::shared_ptr<platform::Button> btn_right_move_;
  std::shared_ptr<platform::Button> btn_back_l_;
  std::shared_ptr<platform::Label> noDifferenceLabel_;
  std::shared_ptr<platform::ActivityIndicatorView> activityView_;
  std::shared_ptr<VornNetErrorRefreshView> errorRefreshView_;
  std::shared_ptr<CarConfigListView> configListView_;
  std::shared_ptr<platform::ProgressHud> HUD_;
  std::shared_ptr<CarCompareCarView> _selectCarView;
  // The interface is being forced upright before the page leaves or opens the
  // car section.
  bool turningUpright_ = false;
};

}  // namespace vorn
