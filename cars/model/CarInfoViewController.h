#pragma once
// One car model's page ("车型信息"): its picture with the picture count, its
// full name, body, engine, gearbox and guide price, an ask-price button and a
// parameters button, with the model's dealers below. The "对比" button in the
// bar adds the model to the comparison list (the picture flies into the
// compare button at the bottom right, unless the picture is scrolled away);
// the compare button opens the comparison page, the picture the model's
// gallery. A summary that cannot be loaded offers a reload placeholder.
// Notices are one at a time, for a second and a half.
#include <memory>
#include <string>
#include <vector>

#include "cars/model/CarInforViewControllerDetail.h"
#include "cars/series/CarItem.h"
#include "core/ThemedScreen.h"
#include "dealers/CarInfoDealerHeader.h"
#include "dealers/CarPovinceInfoDelCell.h"
#include "dealers/CityChangViewControllerDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "ui/RefreshView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform

namespace vorn {

class PhoneData;

inline constexpr char kModelPageTitle[] = "车型信息";
inline constexpr char kCompareButtonTitle[] = "对比";
inline constexpr char kAddedToCompareText[] = "已加入对比";
inline constexpr char kNoModelPicturesText[] = "暂无该车图片";
inline constexpr char kNoInformationText[] = "暂无信息";
inline constexpr char kWaitingText[] = "稍候";
inline constexpr char kFetchingText[] = "获取中...";
inline constexpr char kTenThousandUnit[] = "万";
inline constexpr char kModelAskPriceEvent[] = "chexingwencuxiaojia";
inline constexpr char kAskPricePicture[] = "Models_Info_Btn_Ask01.png";
inline constexpr char kAskPricePressedPicture[] = "Models_Info_Btn_Ask02.png";
inline constexpr char kAskPriceNightPicture[] = "Models_Info_Btn_Ask01_night.png";
inline constexpr char kAskPricePressedNightPicture[] = "Models_Info_Btn_Ask02_night.png";
inline constexpr char kMorePicture[] = "Models_Info_Btn_More01.png";
inline constexpr char kMorePressedPicture[] = "Models_Info_Btn_More02.png";
inline constexpr char kMoreNightPicture[] = "Models_Info_Btn_More01_night.png";
inline constexpr char kMorePressedNightPicture[] = "Models_Info_Btn_More02_night.png";
inline constexpr int kSummaryCaptionTagBase = 3330000;
inline constexpr double kModelNoticeSeconds = 1.5;
// Scrolled further than this, the picture is out of sight: the car is added
// without its flight.
inline constexpr int kPictureScrolledAwayOffset = 99;
inline constexpr double kFlightRiseDuration = 0.4;
inline constexpr double kFlightFallDuration = 0.2;

class CarInfoViewController : public ThemedScreen,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::ProgressHudDelegate,
                              public RefreshViewDelegate,
                              public CarInforViewControllerDetailDeleget,
                              public CarPovinceInfoDelCellDelegate,
                              public CarInfoDealerHeaderDelegate,
                              public CityChangViewControllerDelegate,
                              public platform::AlertDialogDelegate {
 public:
  CarInfoViewController() = default;
  ~CarInfoViewController() override;
  PLATFORM_CLASS_NAME(CarInfoViewController)

  // Builds the page for the model.
  static std::shared_ptr<CarInfoViewController> initWithSeriesId(int seriesId, int carId);
  // The opener's picture address and title, kept (the page shows the summary's).
  void setImgURL(const std::string& url) { ImgURL_ = url; }
  void setCarName(const std::string& name) { carName_ = name; }
  // Starts loading the summary and the dealers.
  void getCarInforData();

  int SeriesID() const { return SeriesID_; }
  int CarID() const { return CarID_; }
  const std::string& ImgURL() const { return ImgURL_; }
  const std::string& carName() const { return carName_; }
  const std::shared_ptr<CarInforViewControllerDetail>& CarInforDetail() const { return CarInforDetail_; }

  // The loader's answers.
  void getCarInforDetailData() override;
  void getCarInforDetailList() override;
  void getCarInforDetailListByPicker() override;
  std::optional<int> getCurrentSortType() override { return btnType_; }

  void RefreshCurrentView() override;
  void refreshCompare();
  void UIApply();

  // The "对比" button: a tap, and its pressed look.
  void compare_Click();
  void doLoginDown();
  void doLoginUp();
  void doCompare();
  void doCarImage();
  void doCarDetail();
  void Sms_Click();
  void doBack();

  // The view drawn into a picture (the flying picture).
  static std::shared_ptr<platform::Image> viewToImage(const platform::View& view);

  // Table.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;

  // The dealer quotes: the list in the order shown (1 popularity, 2 price,
  // 3 distance), the tip row's closing.
  void addPrice();
  void sortByPrice();
  void distanceSorting();
  void CarPovinceInfoDelCell(vorn::CarPovinceInfoDelCell& cell) override;
  const platform::Value& itemInfoArray() const { return itemInfoArray_; }
  bool dispCityConFlag() const { return dispCityConFlag_; }
  const std::shared_ptr<platform::Label>& noDealerLbl() const { return noDealerLbl_; }
  const std::shared_ptr<CarInfoDealerHeader>& Header() const { return Header_; }
  int btnType() const { return btnType_; }
  int dealerType() const { return dealerType_; }
  int cityID() const { return cityID_; }
  bool clickDisBtnFlag() const { return clickDisBtnFlag_; }
  const std::shared_ptr<platform::AlertDialog>& tsalert() const { return tsalert_; }

  // Ask for the dealers again for the page's city and kind (after a city choice: ByPicker).
  void getTheCarDealerDataAgain();
  void getTheCarDealerDataAgainByPicker();
  // Makes the header show the page's kind and order.
  void changHeaderBtn();
  // The order operation: 0 popularity, 1 price, 2 distance awaiting its list,
  // 4 distance in the located city.
  void CarInforHeader(int index);
  void doHotBtn();
  void doPriceBtn();
  void doDistanceBtn();

  // The header's taps.
  void Allor4S(CarInfoDealerHeader& header, bool fourS) override;
  void SortType(CarInfoDealerHeader& header, int type) override;
  void CityID(CarInfoDealerHeader& header, const std::string& cityId) override;
  // The city picker.
  void SelectedCityId(const std::string& cityId, const std::string& cityName,
                      const std::optional<std::string>& provinceId,
                      const std::optional<std::string>& provinceName) override;
  void finishCityPicker() override;
  // The location service's reports ("GetLocationInfo").
  void doGetLocationInfo(const platform::Notification& notification);
  // The page's prompts closing.
  void willDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  // A city chosen elsewhere meanwhile reloads the dealers in the popularity order.
  void viewDidAppear(bool animated) override;

  void hudWasHidden(platform::ProgressHud& hud) override;

  // What the page shows.
  int TableviewOffset() const { return TableviewOffset_; }
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }
  const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<platform::View>& headView() const { return headView_; }
  const std::shared_ptr<platform::Label>& lab_title() const { return lab_title_; }
  const std::shared_ptr<platform::Button>& compare_Btn() const { return compare_Btn_; }
  const std::shared_ptr<platform::Label>& comperLal() const { return comperLal_; }
  const std::shared_ptr<platform::Label>& lab_carName() const { return lab_carName_; }
  const std::shared_ptr<platform::Button>& btn_imageBtn() const { return btn_imageBtn_; }
  const std::shared_ptr<platform::ImageView>& img_defaultview() const { return img_defaultview_; }
  const std::shared_ptr<platform::ImageView>& img_carImageView() const { return img_carImageView_; }
  const std::shared_ptr<platform::ImageView>& CarPicNumsImg() const { return CarPicNumsImg_; }
  const std::shared_ptr<platform::Label>& lab_carPicNums() const { return lab_carPicNums_; }
  const std::shared_ptr<platform::Label>& structureLbl() const { return structureLbl_; }
  const std::shared_ptr<platform::Label>& engineLbl() const { return engineLbl_; }
  const std::shared_ptr<platform::Label>& speedLbl() const { return speedLbl_; }
  const std::shared_ptr<platform::Label>& vendorLbl() const { return vendorLbl_; }
  const std::shared_ptr<platform::Label>& wanzi() const { return wanzi_; }
  const std::shared_ptr<platform::Button>& btn_smsBtn() const { return btn_smsBtn_; }
  const std::shared_ptr<platform::Button>& btn_detail() const { return btn_detail_; }
  const std::shared_ptr<RefreshView>& Refreshview() const { return Refreshview_; }
  const std::shared_ptr<platform::View>& btn_computer() const { return btn_computer_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingview() const { return loadingview_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void observeComparison();
  void buildTopBar();
  void buildTable();
  void buildHeader();
  void buildPicture();
  void buildSummary();
  void buildButtons();
  void buildPlaceholders();
  CarItem thisCar() const;
  bool isInCompareList() const;
  void paintCompare(bool inList);
  void showPrice(const std::string& price);
  void loadPicture(const std::string& url);
  void flyIntoCompareButton(const CarItem& car);
  void pushScreen(const std::shared_ptr<platform::ViewController>& screen, bool byEntryRoad);
  void showNotice(const std::string& text);
  void buildDealerQuotes();
  void showQuotes();
  void loaddealerData();
  void loaddealerDataByPicker();
  bool tipRowShown() const;
  std::size_t dealerCount() const;
  void setDealerContentSize();
  platform::Value dealerRowRecord(const platform::Value& entry) const;
  void buildDealerHeader();
  void offerLocatedCity();
  void showLocationPrompt();
  void showCityPrompt(const std::string& located);
  void showPrompt(const std::string& title, const std::string& message, const std::string& cancel,
                  const std::vector<std::string>& others);
  void showReplacingNotice(const std::string& text);
  void scrollUpToDealers(int beyond);
  void fallBackToRememberedOrder();

  int SeriesID_ = 0;
  int CarID_ = 0;
  std::string ImgURL_;
  std::string carName_;
  std::shared_ptr<CarInforViewControllerDetail> CarInforDetail_;
  int TableviewOffset_ = 0;
  std::shared_ptr<platform::ProgressHud> HUD_;
  // The dealer state the loads are asked with: the selected city, 4S dealers
  // or general ones, and the order (1 popularity).
  int cityID_ = 0;
  std::string city_Name_;
  int dealerType_ = kFourSDealerType;
  // The kind last chosen on the header (3: none yet).
  int nowDearlerType_ = 3;
  int btnType_ = 1;
  // The order a distance order falls back to.
  int rembbtnType_ = 1;
  platform::Value itemInfoArray_;
  // The reader's last position: longitude, latitude.
  std::vector<std::string> locationArray_;
  bool dispCityConFlag_ = false;
  // The distance order was chosen and its position is awaited: rows are blank.
  bool clickDisBtnFlag_ = false;
  // False while the page waits for a position it asked for.
  bool isFirstPositioning_ = true;
  // True while none of the page's prompts is up.
  bool isAlertFlage_ = true;
  std::shared_ptr<platform::AlertDialog> tsalert_;
  std::shared_ptr<PhoneData> phoneData_;
  std::shared_ptr<CarInfoDealerHeader> Header_;
  std::shared_ptr<platform::Label> noDealerLbl_;

  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> lab_title_;
  std::shared_ptr<platform::Button> compare_Btn_;
  std::shared_ptr<platform::Label> comperLal_;
  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<platform::View> headView_;
  std::shared_ptr<platform::Label> lab_carName_;
  std::shared_ptr<platform::ImageView> img_ImageBgView_;
  std::shared_ptr<platform::Button> btn_imageBtn_;
  std::shared_ptr<platform::ImageView> img_defaultview_;
  std::shared_ptr<platform::ImageView> img_carImageView_;
  std::shared_ptr<platform::ImageView> CarPicNumsImg_;
  std::shared_ptr<platform::Label> lab_carPicNums_;
  std::shared_ptr<platform::Label> captions_[4];
  std::shared_ptr<platform::Label> structureLbl_;
  std::shared_ptr<platform::Label> engineLbl_;
  std::shared_ptr<platform::Label> speedLbl_;
  std::shared_ptr<platform::Label> vendorLbl_;
  std::shared_ptr<platform::Label> wanzi_;
  std::shared_ptr<platform::Button> btn_smsBtn_;
  std::shared_ptr<platform::Button> btn_detail_;
  std::shared_ptr<RefreshView> Refreshview_;
  std::shared_ptr<platform::View> btn_computer_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingview_;
};

}  // namespace vorn
