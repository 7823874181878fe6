#pragma once
// The page of one car dealer: under a title bar with the dealer's short name,
// an information block (full name, kind, address and telephone, each line
// measured to its text, a "已认证" badge after a certified telephone), a call
// button and a price-inquiry button, and below them the dealer's promotions,
// ten at a time from the dealer host, each opening in the in-app web page. The
// name, address and telephone lines offer a "复制" menu that copies the whole
// line. The map button flips the content over to the dealer map and back;
// while the map shows, the edge swipe is off and the back button flips back.
//
// Openers make it with make_shared, set the record and the ids, then push it:
//   page->setCarId(0); page->setPassedInfo(record); page->setDealerTitle(name);
//   page->setCarName(...); page->setSeriesName(...); page->setSeriesId(...); page->setDealerId(...);
// Without a record (not a dictionary) the page keeps its title bar, a disabled
// map button and a turning spinner.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ThemedScreen.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

namespace platform {
class ActivityIndicatorView;
class AlertDialog;
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
class View;
}  // namespace platform

namespace vorn {

class CarDealerMapView;

// The block's line prefixes, the badge and the copy menu.
inline constexpr char kDealerFullNamePrefix[] = "名称：";
inline constexpr char kDealerTypePrefix[] = "类别：";
inline constexpr char kDealerAddressPrefix[] = "地址：";
inline constexpr char kDealerTelephonePrefix[] = "电话：";
inline constexpr char kDealerVerifiedBadge[] = "已认证";
inline constexpr char kDealerCopyTitle[] = "复制";
// Usage events.
inline constexpr char kDealerMapEvent[] = "jingxiaoshangditu";
inline constexpr char kDealerCallEvent[] = "jingxiaoshangdadianhua";
inline constexpr char kDealerAskPriceEvent[] = "jingxiaoshangwencuxiaojia";
// The map button's pictures on each side.
inline constexpr char kDealerMapButtonPicture[] = "Models_Jing_Btn_Map";
inline constexpr char kDealerInfoButtonPicture[] = "Models_Jing_Btn_Info";
inline constexpr double kDealerFlipSeconds = 0.5;
inline constexpr int kDealerMapButtonTag = 601101;
// The promotions: request, header, "more" row and texts.
inline constexpr char kDealerPromotionsPath[] = "/auto/index.php";
inline constexpr char kDealerPromotionsRoute[] = "HangQingApi/GetHangqingListToPhone";
inline constexpr int kDealerPromotionsPage = 10;
inline constexpr char kDealerPromotionsTitle[] = "促销·活动";
inline constexpr char kDealerMorePromotions[] = "上拉或点击加载更多...";
inline constexpr char kDealerNoMorePromotions[] = "没有更多信息了";
inline constexpr char kDealerNoPromotions[] = "暂无促销活动";
inline constexpr char kDealerPromotionCellIdentifier[] = "dealerInfoTableCellIdentifier";
inline constexpr char kDealerMoreCellIdentifier[] = "dealerInfoTableMoreCellIdentifier";
inline constexpr double kDealerPromotionRowHeight = 60;
inline constexpr double kDealerPromotionHeaderHeight = 30;
inline constexpr int kDealerPromotionButtonTag = 200;
inline constexpr int kDealerMoreButtonTag = 201;
inline constexpr int kDealerPromotionTitleTag = 101;
inline constexpr int kDealerPromotionDateTag = 102;
inline constexpr int kDealerMoreLabelTag = 103;

class CarDealerViewController : public ThemedScreen,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
 public:
  CarDealerViewController() = default;
  PLATFORM_CLASS_NAME(CarDealerViewController)

  // What the opener sets before the push.
  void setCarId(int id) { carId_ = id; }
  void setPassedInfo(const platform::Value& info) { passedInfo_ = info; }
  // The members of a dealer's answer the page reads, the record an opener
  // passes (a dictionary; empty when the answer is none): the rest of a
  // large answer is never copied.
  static platform::Value dealerRecordOf(const ParsedAnswer& answer);
  void setDealerTitle(const std::string& title) { dealerTitle_ = title; }
  void setCarName(const std::string& name) { carName_ = name; }
  void setSeriesName(const std::string& name) { seriesName_ = name; }
  void setSeriesId(int id) { seriesId_ = id; }
  void setDealerId(int id) { dealerId_ = id; }
  int carId() const { return carId_; }
  const platform::Value& passedInfo() const { return passedInfo_; }
  const std::string& dealerTitle() const { return dealerTitle_; }
  const std::string& carName() const { return carName_; }
  const std::string& seriesName() const { return seriesName_; }
  int seriesId() const { return seriesId_; }
  int dealerId() const { return dealerId_; }

  // Builds the information block, the table and the map from the record, and
  // asks for the first promotions. Does nothing without a record.
  void getDealerInfo(const platform::Value& record);

  // The title bar's buttons and the block's two buttons.
  void doBack();
  void entryMapView();
  void doCall();
  void entrySMS();
  // The copy menu of a line, opened by a long press on it, and its actions.
  void showCopyFullName(platform::GestureRecognizer& sender);
  void showCopyAddress(platform::GestureRecognizer& sender);
  void showCopyPhoneNum(platform::GestureRecognizer& sender);
  void performCopyFullName();
  void performCopyAddress();
  void performCopyPhoneNum();
  bool canBecomeFirstResponder() const override { return true; }

  // The promotions.
  void getMoreSaleInfo();
  void entrySaleContent(platform::Control& sender);

  // Table data source and delegate.
  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  double heightForHeaderInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

  void viewWillAppear(bool animated) override;

  // What the page shows, for tests.
  bool mapViewShown() const { return mapViewShown_; }
  const std::optional<std::string>& finalPhoneNumStr() const { return finalPhoneNumStr_; }
  // The promotions shown, page by page as they came, and one of them (a null
  // value past the last).
  std::size_t promotionCount() const;
  const platform::Value& promotionAt(std::size_t index) const;
  bool isLoading() const { return isLoading_; }
  const std::shared_ptr<platform::Button>& btn_back() const { return btn_back_; }
  const std::shared_ptr<platform::Label>& lab_title() const { return lab_title_; }
  const std::shared_ptr<platform::Button>& mapBtn() const { return mapBtn_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<platform::View>& animationView() const { return animationView_; }
  const std::shared_ptr<platform::TableView>& dealerInfoTableView() const { return dealerInfoTableView_; }
  const std::shared_ptr<CarDealerMapView>& mapView() const { return mapView_; }
  const std::shared_ptr<platform::View>& dealerInfoTableHeaderView() const { return dealerInfoTableHeaderView_; }
  const std::shared_ptr<platform::Label>& fullNameLbl() const { return fullNameLbl_; }
  const std::shared_ptr<platform::Label>& typeLbl() const { return typeLbl_; }
  const std::shared_ptr<platform::Label>& addressLbl() const { return addressLbl_; }
  const std::shared_ptr<platform::Label>& phoneNumberLbl() const { return phoneNumberLbl_; }
  const std::shared_ptr<platform::ImageView>& verifiedBadge() const { return verifiedBadge_; }
  const std::shared_ptr<platform::Button>& callBtn() const { return callBtn_; }
  const std::shared_ptr<platform::Button>& askPriceBtn() const { return askPriceBtn_; }
  const std::shared_ptr<platform::Label>& moreLbl() const { return moreLbl_; }
  const std::shared_ptr<platform::Label>& noSalesInfoLbl() const { return noSalesInfoLbl_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  struct InfoLine {
    std::shared_ptr<platform::Label> label;
    std::shared_ptr<platform::ImageView> separator;
    std::shared_ptr<platform::Button> copyButton;
  };

  void buildTitleBar();
  void buildLoadingView();
  bool hasRecord(const platform::Value& record) const { return platform::isDictionary(record); }
  void buildInfoBlock();
  InfoLine buildInfoLine(const std::string& text, double& y,
                         void (CarDealerViewController::*showCopy)(platform::GestureRecognizer&));
  void buildVerifiedBadge();
  void buildBlockButtons(double y);
  void buildContentViews();
  void buildIfStillMissing();
  void flipToMap();
  void flipToInformation();
  void flip(unsigned transition, bool toMap);
  void setSwipeMargin(int margin);
  void showCopyMenu(platform::GestureRecognizer& sender, const std::shared_ptr<platform::Label>& line,
                    void (CarDealerViewController::*perform)());
  static void copyLine(const std::shared_ptr<platform::Label>& line);

  void requestPromotions(std::size_t offset, bool followUp);
  void firstPromotionsArrived(const ApiAnswer& answer);
  void morePromotionsArrived(const ApiAnswer& answer);
  void showNoPromotions();
  std::shared_ptr<platform::Button> makeRowButton(int tag) const;
  std::shared_ptr<platform::TableViewCell> promotionCell(platform::TableView& tableView, std::size_t index);
  std::shared_ptr<platform::TableViewCell> moreCell(platform::TableView& tableView);
  void updateMoreRow(platform::Button& button);

  // What the opener set.
  int carId_ = 0;
  platform::Value passedInfo_;
  std::string dealerTitle_;
  std::string carName_;
  std::string seriesName_;
  int seriesId_ = 0;
  int dealerId_ = 0;

  // The record as the content was built from it, and what the page keeps.
  platform::Value dealerInfo_;
  bool mapViewShown_ = false;
  std::optional<std::string> finalPhoneNumStr_;
  // The promotion pages' answers, shared with them: each a list.
  std::vector<ParsedAnswer> promotionPages_;
  bool isLoading_ = false;
  std::shared_ptr<platform::AlertDialog> dialAlert_;

  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> lab_title_;
  std::shared_ptr<platform::Button> mapBtn_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::View> animationView_;
  std::shared_ptr<platform::TableView> dealerInfoTableView_;
  std::shared_ptr<CarDealerMapView> mapView_;
  std::shared_ptr<platform::View> dealerInfoTableHeaderView_;
  std::shared_ptr<platform::Label> fullNameLbl_;
  std::shared_ptr<platform::Label> typeLbl_;
  std::shared_ptr<platform::Label> addressLbl_;
  std::shared_ptr<platform::Label> phoneNumberLbl_;
  std::vector<std::shared_ptr<platform::ImageView>> separators_;
  std::shared_ptr<platform::ImageView> verifiedBadge_;
  std::shared_ptr<platform::Button> callBtn_;
  std::shared_ptr<platform::Button> askPriceBtn_;
  std::shared_ptr<platform::Label> moreLbl_;
  std::shared_ptr<platform::ActivityIndicatorView> moreInfoLoadingView_;
  std::shared_ptr<platform::Label> noSalesInfoLbl_;
};

}  // namespace vorn
