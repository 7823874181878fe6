#pragma once
// The parameters page of one model: every parameter and item of equipment as a
// long table, one section a group, under a title bar. A panel pulled down from
// under the bar holds a button a group and scrolls the table to the group
// tapped; while the reader scrolls, the button of the group at the top edge is
// lit. Opened from a series page whose first sub-series holds two models or
// more, the bar shows the model's name with an arrow instead of the title, and
// a tap on it drops down the model switcher; a pick reloads the page for that
// model. A load that brings nothing offers a reload button.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cars/model/CarInfoDetail.h"
#include "core/ThemedScreen.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

namespace platform {
struct Notification;
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class CarInfoDetailHeader;
class InfoDetailCarSeriesListView;

inline constexpr char kParametersTitle[] = "详细参数";
inline constexpr char kSafetyGroupTitle[] = "安全配置";
inline constexpr char kLegendText[] = "●标配  ○选配  -无";
inline constexpr char kSwitcherArrowPicture[] = "Models_Parameter_Down";
inline constexpr char kSwitcherBoxPicture[] = "Models_Parameter_Kuang";
inline constexpr int kTitleBarTag = 100;
inline constexpr double kParametersSectionHeaderHeight = 18;
inline constexpr double kPanelMoveDuration = 0.5;
inline constexpr double kSwitcherMoveDuration = 0.3;
// How long an empty table keeps the spinner before the reload button shows.
inline constexpr double kEmptyTableDelay = 1.2;

class CarInfoDetailViewController : public ThemedScreen,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public CarInfoDetailDelegate {
 public:
  CarInfoDetailViewController() = default;
  ~CarInfoDetailViewController() override;
  PLATFORM_CLASS_NAME(CarInfoDetailViewController)

  // Set by the opener before the page is pushed.
  void setCarID(int id) { CarID_ = id; }
  void setSeriesID(int id) { SeriesID_ = id; }
  void setCarName(const std::string& name) { CarName_ = name; }
  void setSeriesArray(const platform::Value& series) { seriesArray_ = series; }
  int carID() const { return CarID_; }
  int seriesID() const { return SeriesID_; }
  const std::string& carName() const { return CarName_; }
  const platform::Value& seriesArray() const { return seriesArray_; }

  // Whether scrolling moves the panel's lit button.
  bool switchEnabled() const { return switchEnabled_; }
  void setSwitchEnabled(bool enabled) { switchEnabled_ = enabled; }

  // The loader's results.
  void getCarInfoDetail(const CarInfoDetailGroups& groups, const platform::Value& country) override;
  void getCarInfoDetailFailure() override;

  // The model switcher: its title tap and its pick or cancel.
  void doSelectCarType();
  void getDetailData(const platform::Notification& notification);
  // The pull-down panel.
  void switchBtnClicked();
  void showTopView();
  void hideTopView();
  // The reload placeholder.
  void refreshCilked();
  void machineBallAction();
  void doBack();

  void whiteTheme();
  void blackTheme();

  // Table.
  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  double heightForHeaderInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;

  // What the page shows.
  bool switcherOn() const { return switcherOn_; }
  const std::vector<std::string>& DetailInfoTitle() const { return DetailInfoTitle_; }
  int devideIndex() const { return devideIndex_; }
  bool topViewShow() const { return topViewShow_; }
  const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<CarInfoDetailHeader>& carInfoDeatailHeader() const { return carInfoDeatailHeader_; }
  const std::shared_ptr<platform::Button>& switchBtn() const { return switchBtn_; }
  const std::shared_ptr<InfoDetailCarSeriesListView>& carSeriesListView() const { return carSeriesListView_; }
  const std::shared_ptr<platform::Label>& titleLbl() const { return titleLbl_; }
  const std::shared_ptr<platform::Label>& lbl_titleBtnTip() const { return lbl_titleBtnTip_; }
  const std::shared_ptr<platform::Button>& titleBtn() const { return titleBtn_; }
  const std::shared_ptr<platform::ImageView>& img_SelectCarTypeTip() const { return img_SelectCarTypeTip_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<platform::Button>& refresh_btn() const { return refresh_btn_; }
  const std::shared_ptr<platform::Label>& refreshLal() const { return refreshLal_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void observeSwitcher();
  void startFirstLoad();
  void buildBackground();
  void buildTable();
  void buildTitleBar();
  void buildPlaceholder();
  void buildSwitcher();
  void decideSwitcher();
  void showTable();
  void showPanel();
  void movePanel(bool open);
  void closeSwitcher();
  void startLoading();
  void cancelEmptyTableTimer();
  void showPlaceholder(bool shown);
  const CarInfoDetailGroup* groupAt(int section) const;

  int CarID_ = 0;
  int SeriesID_ = 0;
  std::string CarName_;
  platform::Value seriesArray_;

  std::shared_ptr<CarInfoDetail> carInfoDetail_;
  CarInfoDetailGroups DetailInfo_;
  std::vector<std::string> DetailInfoTitle_;
  int devideIndex_ = 0;
  bool topViewShow_ = false;
  bool animating_ = false;
  bool switchEnabled_ = true;
  bool SelectCarTypeFlag_ = false;
  bool switcherOn_ = false;
  std::optional<platform::TimerId> emptyTableTimer_;

  std::shared_ptr<platform::View> subView1_;
  std::shared_ptr<platform::ImageView> bg_img_;
  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<platform::ImageView> img_title_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> titleLbl_;
  std::shared_ptr<platform::Label> lbl_titleBtnTip_;
  std::shared_ptr<platform::Button> titleBtn_;
  std::shared_ptr<platform::ImageView> img_SelectCarTypeTip_;
  std::shared_ptr<platform::ImageView> img_selCarSeries_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::Button> refresh_btn_;
  std::shared_ptr<platform::Label> refreshLal_;
  std::shared_ptr<platform::ImageView> topImg_;
  std::shared_ptr<CarInfoDetailHeader> carInfoDeatailHeader_;
  std::shared_ptr<platform::Button> switchBtn_;
  std::shared_ptr<InfoDetailCarSeriesListView> carSeriesListView_;
};

}  // namespace vorn
