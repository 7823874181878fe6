#pragma once
// The series page: a title bar (back, title, share, city), a header with the
// series picture, brand and level badges, the picture count, the colour dots
// and the price-inquiry buttons, four tabs over one table, and the floating
// compare button. The whole tree is built when the page is made, and the
// series request leaves at once; its answer fills the header and the models
// tab, where each model can be added to the comparison.
#include <memory>
#include <string>
#include <vector>

#include "core/ThemedScreen.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "ui/RefreshView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class CarSeriesCell;

inline constexpr char kGetSeriesInfoPath[] = "/interface/vorn/GetSeriesInfoByPSeriesNew.php";
inline constexpr char kSearchReloadDataNotification[] = "searchReloadData";
inline constexpr char kNotOnSalePrice[] = "未上市";
inline constexpr char kNotOnSalePrompt[] = "此车暂未上市";
inline constexpr char kNotifyOnSaleText[] = "上市通知我";
inline constexpr char kNoPicturesText[] = "暂无该车图片";
inline constexpr char kPictureCountFormat[] = "%@张";
// Tabs: button tags 201..204, label tags 211..214.
inline constexpr int kModelsTabTag = 201;
inline constexpr int kNewsTabTag = 202;
inline constexpr int kDealersTabTag = 203;
inline constexpr int kDeliveryTabTag = 204;
inline constexpr int kTabLabelTagOffset = 10;
// Colour dots: pictures 301 + i, buttons 201 + i, both in the header.
inline constexpr int kColorDotTag = 301;
inline constexpr int kColorButtonTag = 201;
inline constexpr int kDotsPerRow = 8;
// displayInfoType values.
inline constexpr int kModelsTab = 1;
inline constexpr int kDealersTab = 2;
inline constexpr int kNewsTab = 3;
inline constexpr int kDeliveryTab = 4;
// Usage events.
inline constexpr char kNewsTabEvent[] = "chexizixun";
inline constexpr char kDealersTabEvent[] = "chexijingxiaoshang";
inline constexpr char kDeliveryTabEvent[] = "chexitichezuoye";
inline constexpr char kColorEvent[] = "chexiyansekantu";
inline constexpr char kAskPriceEvent[] = "chexiwencuxiaojia";

class CarSeriesViewController : public ThemedScreen,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::ProgressHudDelegate {
 public:
  CarSeriesViewController() = default;
  ~CarSeriesViewController() override;
  PLATFORM_CLASS_NAME(CarSeriesViewController)

  // `series`: item 0 the series id, item 1 the series name (missing items read "").
  // Builds the page and sends the series request.
  static std::shared_ptr<CarSeriesViewController> initWithSeriesId(const std::vector<std::string>& series);

  const std::string& seriesID() const { return SeriesID; }
  void setSeriesID(const std::string& id) { SeriesID = id; }
  const std::string& seriesName() const { return SeriesName; }
  void setSeriesName(const std::string& name) { SeriesName = name; }
  const std::string& imgURL() const { return ImgURL; }
  void setImgURL(const std::string& url) { ImgURL = url; }

  // The series request and the filling of the header from its answer.
  void getSeriesData();
  void setCarData();
  void refreshCilked();
  void doBack();
  void viewWillAppear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override { return platform::OrientationMask::Portrait; }

  // Theme.
  void whiteTheme();
  void blackTheme();

  // Tabs.
  void typeBtnClick(platform::Control& sender);
  void typeBtnDown(platform::Control& sender);
  void typeBtnUp();
  void doCarSeriesInfo();
  void doSeriesDealerInfo();
  void doSeriesNewsInfo();
  double getTableViewHeight() const;
  int getOffset(int row, int section) const;
  void doCarDetail();

  // Header.
  void doEnterCarImage();
  void doClickCarColorBtn(platform::Control& sender);
  void doSmSClick();
  void doSmSDown();
  void doSmSUp();

  // Comparison.
  void displayFloating(int offset);
  void startAnimationCycle(const platform::Rect& from, const platform::Rect& through, const platform::Rect& to,
                           double speed = 2.0, bool autoDisappearing = true);
  void doCompare();
  void doRefreshCompare();

  // Table.
  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  double heightForHeaderInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

  void hudWasHidden(platform::ProgressHud& hud) override;

  // What tests and scripts look at.
  int displayInfoType() const { return displayInfoType_; }
  const platform::Value& carInfoDic() const { return carInfoDic_; }
  const platform::Value& carColorArray() const { return carColorArray_; }
  const std::shared_ptr<platform::View>& headView() const { return headView_; }
  const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<platform::Label>& titleLbl() const { return titleLbl_; }
  const std::shared_ptr<platform::Button>& refresh_btn() const { return refresh_btn_; }
  const std::shared_ptr<platform::Label>& refreshLal() const { return refreshLal_; }
  const std::shared_ptr<platform::Label>& promptlbl() const { return promptlbl_; }
  const std::shared_ptr<platform::Button>& btn_smsBtn() const { return btn_smsBtn_; }
  const std::shared_ptr<platform::Button>& btn_smsShortBtn() const { return btn_smsShortBtn_; }
  const std::shared_ptr<platform::Button>& btn_detailShortBtn() const { return btn_detailShortBtn_; }
  const std::shared_ptr<platform::Label>& lab_picNums() const { return lab_picNums_; }
  const std::shared_ptr<platform::ImageView>& img_picNumsBG() const { return img_picNumsBG_; }
  const std::shared_ptr<platform::ImageView>& img_colorBtnBG() const { return img_colorBtnBG_; }
  const std::shared_ptr<platform::ImageView>& img_carImage() const { return img_carImage_; }
  const std::shared_ptr<platform::ImageView>& img_btnTypeTip() const { return img_btnTypeTip_; }
  const std::shared_ptr<platform::ImageView>& floating_imageview() const { return floating_imageview_; }
  const std::shared_ptr<platform::View>& btn_Compare() const { return btn_Compare_; }
  const std::shared_ptr<platform::Label>& lab_brandName() const { return lab_brandName_; }
  const std::shared_ptr<platform::ImageView>& img_brandNameBG() const { return img_brandNameBG_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void build();
  void addHeadView();
  void observe();
  void seriesAnswerArrived(const platform::Value& answer, int type, std::uint64_t generation);
  void showReload();
  void removeColorDots();
  void loadHeaderPicture(const std::string& address, bool showLogoOnFailure);
  void applySaleMode();
  void colorTabLabels(const platform::Color& others);
  void showTabControls(int tag);
  void hideTabTips();
  void showNotice(const std::string& text);
  platform::Value modelAt(int section, int row) const;
  const platform::Value& subSeries() const;
  std::shared_ptr<platform::View> tabLabel(int tag);
  std::shared_ptr<platform::View> headerSubviewWithTag(int tag) const;
  static bool isDay();

  std::string SeriesID;
  std::string SeriesName;
  std::string ImgURL;
  std::string initialTitle_;
  platform::Value carInfoDic_;
  platform::Value carColorArray_ = platform::array();
  int displayInfoType_ = kModelsTab;
  bool isLoading_ = false;
  bool clickCellFlag_ = false;
  std::uint64_t seriesGeneration_ = 0;
  int Offset = 0;

  std::shared_ptr<platform::ImageView> img_bgImageView_;
  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> titleLbl_;
  std::shared_ptr<platform::Button> btn_share_;
  std::shared_ptr<platform::Button> btn_city_;
  std::shared_ptr<platform::Label> lab_btnCiytTip_;
  std::shared_ptr<platform::ImageView> img_btnCityTip_;
  std::shared_ptr<platform::Button> btn_EnterForum_;
  std::shared_ptr<platform::ImageView> img_btnImageBG_;
  std::shared_ptr<platform::ImageView> img_btnTypeTip_;
  std::shared_ptr<platform::ImageView> img_typeBtnDownLine_;
  std::shared_ptr<platform::View> headView_;
  std::shared_ptr<platform::ImageView> img_carPicUpBGView_;
  std::shared_ptr<platform::ImageView> img_carImage_;
  std::shared_ptr<platform::ImageView> img_carPicBGView_;
  std::shared_ptr<platform::ImageView> img_carDefaultImage_;
  std::shared_ptr<platform::ActivityIndicatorView> imgLoadView_;
  std::shared_ptr<platform::ImageView> img_brandNameBG_;
  std::shared_ptr<platform::Label> lab_brandName_;
  std::shared_ptr<platform::ImageView> img_carTypeBG_;
  std::shared_ptr<platform::Label> lab_carType_;
  std::shared_ptr<platform::ImageView> img_picNumsBG_;
  std::shared_ptr<platform::ImageView> img_picFlag_;
  std::shared_ptr<platform::Label> lab_picNums_;
  std::shared_ptr<platform::Button> picture_btn_;
  std::shared_ptr<platform::Button> btn_smsShortBtn_;
  std::shared_ptr<platform::Button> btn_detailShortBtn_;
  std::shared_ptr<platform::Button> btn_smsBtn_;
  std::shared_ptr<platform::Label> lab_smsBtnTip_;
  std::shared_ptr<platform::ImageView> img_colorBtnBG_;
  std::shared_ptr<platform::ImageView> img_allCarTypeBG_;
  std::shared_ptr<platform::Label> lab_quanBuCheXing_;
  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<platform::ActivityIndicatorView> loadview_;
  std::shared_ptr<platform::View> btn_Compare_;
  std::shared_ptr<platform::ImageView> floating_imageview_;
  std::shared_ptr<platform::Button> refresh_btn_;
  std::shared_ptr<platform::Label> refreshLal_;
  std::shared_ptr<platform::Label> lab_TipNoProvinceInfo_;
  std::shared_ptr<platform::Label> promptlbl_;
  std::vector<std::shared_ptr<platform::View>> colorDots_;
  std::shared_ptr<platform::ProgressHud> HUD_;
};

}  // namespace vorn
