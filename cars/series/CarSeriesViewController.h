/*
 * Declares one controller that owns the series page's views and answers as data source and
 * delegate for its table, dialogs, share sheet, city picker and child views. Creation goes through
 * initWithSeriesId, which builds the views and sends the series request. The table callbacks read
 * their rows from the models, dealers or threads held here, with displayInfoType_ naming the open
 * tab. Series, dealer and thread answers each have an arrival method that takes a generation
 * number, and each has its own counter among the fields. Articles are left to a child view, which
 * must be kept on the same series id.
 */
#pragma once
// The series page: a title bar (back, title, share, city), a header with the
// series picture, brand and level badges, the picture count, the colour dots
// and the price-inquiry buttons, four tabs over one table, and the floating
// compare button. The whole tree is built when the page is made, and the
// series request leaves at once; its answer fills the header and the models
// tab, where each model can be added to the comparison. The other tabs list
// the series' articles (a view of its own), its dealers in the selected city
// in three orders, and members' delivery threads; the share button offers
// Weibo, WeChat and copying the series' address.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cars/series/CarSeriesNewsView.h"
#include "cars/series/ForumPostListCell.h"
#include "core/ThemedScreen.h"
#include "dealers/CarPovinceInfoDelCell.h"
#include "dealers/CarSeriesDealerHeaderView.h"
#include "dealers/DealerListTexts.h"
#include "dealers/CityChangViewControllerDelegate.h"
#include "net/ApiAnswer.h"
#include "platform/ui/AlertDialog.h"
#include "ui/ShareActionView.h"
#include "ui/ShareEvents.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "ui/RefreshView.h"

namespace platform {
// Forward declarations are enough for these because the header uses them only by reference or
// inside smart pointers. TableView, ProgressHud and AlertDialog need their full headers, since the
// class derives from the delegate interfaces that come with them.
struct Notification;
class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class CarSeriesCell;

// The request paths here begin with a slash and carry no host, so the host has to be joined on
// when a request is made.
inline constexpr char kGetSeriesInfoPath[] = "/interface/vorn/GetSeriesInfoByPSeriesNew.php";
// AnswerKind can stay incomplete because the kinds below are only declared extern. Code that
// defines one, or looks inside it, needs the full type.
class AnswerKind;
// The kind of its answer: a series: its models' groups, "subSeries", a list.
extern const AnswerKind kSeriesInfoAnswer;
// The series answer's price (kNotOnSalePrice before the series is on sale).
inline constexpr char kSeriesInfoPriceKey[] = "price";
inline constexpr char kSearchReloadDataNotification[] = "searchReloadData";
inline constexpr char kNotOnSalePrice[] = "未上市";
inline constexpr char kNotOnSalePrompt[] = "此车暂未上市";
// The not-on-sale notice keeps this much room from the last model row.
inline constexpr double kNotOnSalePromptGap = 10;
inline constexpr char kNotifyOnSaleText[] = "上市通知我";
inline constexpr char kNoPicturesText[] = "暂无该车图片";
// The placeholder takes an object, not a C integer, so a count has to be turned into a string or
// value first: 12 pictures then read "12张".
inline constexpr char kPictureCountFormat[] = "%@张";
// Tabs: button tags 201..204, label tags 211..214.
inline constexpr int kModelsTabTag = 201;
inline constexpr int kNewsTabTag = 202;
inline constexpr int kDealersTabTag = 203;
inline constexpr int kDeliveryTabTag = 204;
// Added to a tab button's tag it gives the tag of that tab's label: 201 + 10 = 211 for the models,
// 204 + 10 = 214 for the delivery threads. Moving the button tags moves the labels with them.
inline constexpr int kTabLabelTagOffset = 10;
// Colour dots: pictures 301 + i, buttons 201 + i, both in the header.
inline constexpr int kColorDotTag = 301;
// The first four colour buttons get 201 to 204, the same numbers as the tab buttons, so a tag
// identifies a view only together with its parent. The two colour ranges are 100 apart: button 100
// would be 201 + 100 = 301, the tag of picture 0, so the scheme holds for up to 100 colours.
inline constexpr int kColorButtonTag = 201;
// With eight to a row, indexes 0 to 7 share the first row and index 8 begins the second, so nine
// colours already need two rows.
inline constexpr int kDotsPerRow = 8;
// displayInfoType values.
inline constexpr int kModelsTab = 1;
// These values do not follow the tab tags: the dealers tab has tag 203 but value 2, and the news
// tab has tag 202 but value 3. Subtracting 200 from a tag would therefore swap the two, so they
// need an explicit mapping.
inline constexpr int kDealersTab = 2;
inline constexpr int kNewsTab = 3;
inline constexpr int kDeliveryTab = 4;
// Usage events.
inline constexpr char kNewsTabEvent[] = "chexizixun";
inline constexpr char kDealersTabEvent[] = "chexijingxiaoshang";
inline constexpr char kDeliveryTabEvent[] = "chexitichezuoye";
inline constexpr char kColorEvent[] = "chexiyansekantu";
inline constexpr char kSeriesAskPriceEvent[] = "chexiwencuxiaojia";
// Dealers.
inline constexpr char kGetDealersPath[] = "/interface/vorn/GetDealersBySeriesId.php";
// The kind of its answer: a series' dealers: "dealers", a list.
extern const AnswerKind kSeriesDealersAnswer;
inline constexpr char kNo4SDealerText[] = "您所在地区暂无4S店";
inline constexpr char kNoGeneralDealerText[] = "您所在地区暂无综合店";
inline constexpr int kLocatedCityPromptTag = 100;
// Dialogs report to the same delegate methods of this page, so the tag given to showAlert is what
// lets an answer be matched to its question. A new dialog whose answer matters needs a number of
// its own.
inline constexpr int kOtherCityDistanceTag = 101;
// Delivery threads.
inline constexpr char kGetWorkOfNewCarPath[] = "/interface/vorn/GetWorkOfNewCar.php";
// The kind of its answer: a page of a series' threads: "posts", a list.
extern const AnswerKind kSeriesThreadsAnswer;
inline constexpr char kNoDeliveryThreadsText[] = "论坛暂时没有此车的提车作业去论坛看看其他内容吧。";
inline constexpr char kEnterForumText[] = "进入论坛";
inline constexpr char kForumTitleFormat[] = "%@论坛";

class CarSeriesViewController : public ThemedScreen,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::ProgressHudDelegate,
                                public platform::AlertDialogDelegate,
                                public ShareActionViewDelegate,
                                public CarSeriesDealerHeaderViewDelegate,
                                public CityChangViewControllerDelegate,
                                public CarPovinceInfoDelCellDelegate,
                                public CarSeriesNewsViewDelegate,
                                public ForumPostListCellDelegate {
 public:
  // Sets only the fields' starting values: empty ids, null views, empty lists and the models tab.
  // A page made this way alone has sent no request; use initWithSeriesId to get a working one.
  CarSeriesViewController() = default;
  ~CarSeriesViewController() override;
  PLATFORM_CLASS_NAME(CarSeriesViewController)

  // `series`: item 0 the series id, item 1 the series name (missing items read "").
  // Builds the page and sends the series request.
  static std::shared_ptr<CarSeriesViewController> initWithSeriesId(const std::vector<std::string>& series);

  const std::string& seriesID() const { return SeriesID; }
  // Keeps the news view on the same series as the page. The test is needed because the id can be
  // set before that view exists, in which case the view has to be given the id when it is created.
  // Nothing is requested again here and the stored series answer stays, so a change of series also
  // needs getSeriesData.
  void setSeriesID(const std::string& id) {
    SeriesID = id;
    if (carSeriesNewsView_) carSeriesNewsView_->setSeriesID(id);
  }
  const std::string& seriesName() const { return SeriesName; }
  // Stores the text only; a title label that is already on screen keeps what it shows.
  void setSeriesName(const std::string& name) { SeriesName = name; }
  const std::string& imgURL() const { return ImgURL; }
  // Stores the address only and starts no loading, so the picture on screen is unchanged by this
  // call.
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
  // Takes the row first and the section second, the reverse of modelAt. Both are ints, so swapped
  // arguments compile without a warning.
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
  // The three rectangles are the start, the way point and the end, in that order; they share a
  // type, so the compiler cannot catch a mix-up. Callers that give no more get speed 2.0 and an
  // animation that disappears by itself.
  void startAnimationCycle(const platform::Rect& from, const platform::Rect& through, const platform::Rect& to,
                           double speed = 2.0, bool autoDisappearing = true);
  void doCompare();
  void doRefreshCompare();

  // Table.
  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  // One table serves several lists, so the count has to come from the list of the tab in
  // displayInfoType_ and must agree with what cellForRowAtIndexPath and heightForRowAtIndexPath
  // expect. After a change of tab or list the table must be reloaded, or it will ask for rows by
  // the old count.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  double heightForHeaderInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

  void hudWasHidden(platform::ProgressHud& hud) override;

  // Sharing.
  void doShare();
  void didDismissWithIconItemIndex(ShareActionView& sheet, int index) override;
  // Declaring this overload would hide the method of the same name inherited from
  // AlertDialogDelegate. The using-declaration after it brings the dialog's overload back into
  // scope, so both can be called on this class.
  void didDismissWithButtonIndex(ShareActionView& sheet, int index) override;
  using platform::AlertDialogDelegate::didDismissWithButtonIndex;
  // The series' address on the new-car host, and the texts of each share.
  std::string seriesLink() const;
  std::string weiboText() const;

  // Dealers.
  void getDealerInfo();
  void sortByHot();
  void sortByPrice();
  void sortbyDistance();
  // Works on the caller's array through a non-const reference and returns nothing, so the result
  // replaces the order that was there. Pass a list that may be changed, not one still needed in
  // the server's order.
  void changeArray(platform::Value& array, const std::string& key, bool ascending);
  // Longitude comes before latitude, the opposite of the usual spoken order, and both are doubles,
  // so swapped arguments go unnoticed by the compiler.
  static float getDistance(double longitude, double latitude, const platform::Value& dealer);
  // Each point is longitude, then latitude. Doubles passed in are narrowed to float: near
  // longitude 116 neighbouring floats are about 0.0000076 degrees apart, which is under a metre on
  // the ground and fine enough for ordering dealers.
  static float LantitudeLongitudeDist(float lon1, float lat1, float lon2, float lat2);
  void setTipNoProvinceInfo();
  void Allor4S(CarSeriesDealerHeaderView& header, bool fourS) override;
  void SortType(CarSeriesDealerHeaderView& header, int type) override;
  void btnCityClick();
  void changeCity();
  // The province values are optional, so "no province given" can be told from an empty string;
  // test them before reading. The city id and name are always supplied.
  void SelectedCityId(const std::string& cityId, const std::string& cityName,
                      const std::optional<std::string>& provinceId,
                      const std::optional<std::string>& provinceName) override;
  // The chosen city reaches the page through SelectedCityId, so the end of the picker itself has
  // nothing to change here.
  void finishCityPicker() override {}
  void doGetLocationInfo(const platform::Notification& notification);
  void willDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  // The method has the same name as the cell class and hides it inside this class. The parameter
  // type therefore needs the vorn:: qualifier, as does any later use of that type in this scope.
  void CarPovinceInfoDelCell(vorn::CarPovinceInfoDelCell& cell) override;

  // News.
  void ClickNewsType(int type) override;

  // Delivery threads.
  void GetCarJobList();
  // Continues the list that GetCarJobList begins. Both kinds of page can go out through
  // sendJobPage, whose firstPage flag tells them apart, and each has an arrival method of its own.
  void getCarJobMore();
  void noJobTipView();
  void doEnterForum();
  // The board the series answer names ("clubid"); "" while it names none (a
  // series whose car has no board in the forum, or no answer yet), when the
  // page offers no 进入论坛.
  std::string seriesBoardId() const;
  void doEnterForumDown();
  void doEnterForumUp();
  void clickCell(ForumPostListCell& cell, int index) override;

  // What tests and scripts look at.
  // The tab strip's buttons, left to right.
  const std::vector<std::shared_ptr<platform::Button>>& tabButtons() const { return tabButtons_; }
  int displayInfoType() const { return displayInfoType_; }
  // Goes through parsedOrNull, so a caller gets a value to read even before the series answer has
  // come. Do not keep the reference across a new series request, since the stored answer may be
  // replaced under it.
  const platform::Value& carInfoDic() const { return parsedOrNull(carInfoDic_); }
  const platform::Value& carColorArray() const { return carColorArray_; }
  // The view accessors return the page's own pointers, which are null until the view in question
  // has been made. The reference follows the field, so copy the pointer if the view must outlive a
  // later reassignment.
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
  const std::shared_ptr<platform::Button>& btn_share() const { return btn_share_; }
  const std::shared_ptr<platform::Button>& btn_city() const { return btn_city_; }
  const std::shared_ptr<platform::Label>& lab_btnCiytTip() const { return lab_btnCiytTip_; }
  const std::shared_ptr<platform::Button>& btn_EnterForum() const { return btn_EnterForum_; }
  const std::shared_ptr<CarSeriesNewsView>& carSeriesNewsView() const { return carSeriesNewsView_; }
  const std::shared_ptr<CarSeriesDealerHeaderView>& carDealerHeaderView() const { return carDealerHeaderView_; }
  const std::shared_ptr<platform::Label>& lab_TipNoProvinceInfo() const { return lab_TipNoProvinceInfo_; }
  // Named differently from its field because noJobTipView is already taken by the void method
  // declared above, and two methods cannot differ in return type alone.
  const std::shared_ptr<platform::View>& noJobTip() const { return noJobTipView_; }
  const std::shared_ptr<platform::Button>& enterForumButton() const { return enterForumButton_; }
  const platform::Value& DealerTempInfoArray() const { return DealerTempInfoArray_; }
  int dealerType() const { return dealerType_; }
  int dealerHeaderType() const { return dealerHeaderType_; }
  bool dispCityConFlag() const { return dispCityConFlag_; }
  const platform::Value& jobArray() const { return jobArray_; }
  int jobPostNums() const { return jobPostNums_; }
  int offset() const { return Offset; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void build();
  void addHeadView();
  void observe();
  // The generation is the number a request was sent with, to be compared with seriesGeneration_.
  // If a second request raises the counter from 1 to 2, a late answer carrying 1 is recognisable
  // as outdated and must not fill the page.
  void seriesAnswerArrived(const ApiAnswer& answer, int type, std::uint64_t generation);
  void showReload();
  void removeColorDots();
  void loadHeaderPicture(const std::string& address, bool showLogoOnFailure);
  void placeNotOnSalePrompt();
  void applySaleMode();
  void colorTabLabels(const platform::Color& others);
  void showTabControls(int tag);
  void hideTabTips();
  // By default a notice gives way to one already showing; pass true only where the new text has to
  // appear regardless.
  void showNotice(const std::string& text, bool evenOverAnother = false);
  void dealerAnswerArrived(const ApiAnswer& answer, int type, std::uint64_t generation);
  platform::Value dealerItem(const platform::Value& dealer) const;
  // Returns a reference that may point into the reply, so the reply must stay alive while the list
  // is used. Passing a temporary would leave the result dangling.
  const platform::Value& dealersOf(const platform::Value& reply) const;
  void showAlert(const std::string& title, const std::string& message, const std::string& cancel,
                 const std::vector<std::string>& others, int tag);
  void showLocationRefusedAlert();
  void restoreEarlierOrder();
  void switchToLocatedCity();
  void reloadNewsFirstPage();
  // The extra tip row changes the row count, so the count, height, cell and selection code must
  // all ask this same question. If one of them decides for itself, row numbers and dealers drift
  // apart.
  bool dealerTipRowShown() const;
  std::shared_ptr<platform::TableViewCell> dealerCell(platform::TableView& tableView, int row);
  // Like dealerCell it takes a row and no section, because dealers and threads are flat lists;
  // only the models are grouped and need both numbers.
  std::shared_ptr<platform::TableViewCell> threadCell(platform::TableView& tableView, int row);
  // The caller passes the generation in, so that the arrival method can tell whether the list has
  // been started afresh since the page was asked for.
  void sendJobPage(std::uint64_t generation, bool firstPage);
  void jobFirstPageArrived(const ApiAnswer& answer, int type, std::uint64_t generation);
  void jobNextPageArrived(const ApiAnswer& answer, int type, std::uint64_t generation);
  void paintNoJobTip();
  // Hands the bytes to a callback instead of returning them, so the picture may arrive after this
  // call has ended. The callback must therefore own what it captures and not refer to the caller's
  // local variables.
  void withSharePicture(const char* key, std::function<void(const platform::Value& bytes)> use);
  void shareToWeibo();
  void shareToWeChat(int scene);
  // Section first, then row, matching the order of the groups and the models within them. The
  // model is returned by value, so it stays usable after the series answer is replaced.
  platform::Value modelAt(int section, int row) const;
  // Returns a reference, not a copy, so take it afresh after each series answer instead of holding
  // on to it.
  const platform::Value& subSeries() const;
  std::shared_ptr<platform::View> tabLabel(int tag);
  // Looks among the header's subviews because the colour buttons reuse the tab buttons' numbers; a
  // search of the whole page for 201 could find the wrong one.
  std::shared_ptr<platform::View> headerSubviewWithTag(int tag) const;

  std::string SeriesID;
  std::string SeriesName;
  std::string ImgURL;
  std::string initialTitle_;
  ParsedAnswer carInfoDic_;  // the series answer, shared with it
  // Starts as an empty array and not as null, so code that counts or walks the colours finds zero
  // of them before an answer has come.
  platform::Value carColorArray_ = platform::array();
  int displayInfoType_ = kModelsTab;
  bool isLoading_ = false;
  bool clickCellFlag_ = false;
  // Series, dealers and threads have separate counters, so asking again for one of them, for
  // example the dealers of another city, does not make a pending answer for the others look
  // outdated.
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
  std::vector<std::shared_ptr<platform::Button>> tabButtons_;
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
  // Typed as plain views so that pictures and buttons can share one list. It gives removeColorDots
  // the exact views to take out, without searching by tags that other controls also use.
  std::vector<std::shared_ptr<platform::View>> colorDots_;
  std::shared_ptr<platform::ProgressHud> HUD_;

  // Dealers.
  int dealerType_ = 1;
  int dealerHeaderType_ = kDealerOrderHeat;
  // Starts equal to dealerHeaderType_, so the two agree until an order is picked. Keep it in mind
  // when changing the order, as restoreEarlierOrder depends on an earlier choice still being
  // known.
  int dealerHeaderTypeTemp_ = kDealerOrderHeat;
  ParsedAnswer DealerInfo_;  // the answer, shared with it
  // Held apart from DealerInfo_, so that the answer used for the distance order does not overwrite
  // the one behind the other orders.
  ParsedAnswer DealerInfoForDistance_;  // the answer, shared with it
  // A list of its own, since changeArray reorders what it is given and the two answers above are
  // shared with others. It starts as an empty array, so the dealers tab has zero dealers before
  // the first answer.
  platform::Value DealerTempInfoArray_ = platform::array();
  std::vector<std::string> locationArray_;
  bool dispCityConFlag_ = false;
  bool backgroundFlag_ = true;
  bool alterShowFlag_ = true;
  std::string currentCityId_;
  std::uint64_t dealerGeneration_ = 0;
  std::shared_ptr<CarSeriesDealerHeaderView> carDealerHeaderView_;
  std::shared_ptr<platform::AlertDialog> tsalert_;

  // News.
  std::shared_ptr<CarSeriesNewsView> carSeriesNewsView_;

  // Delivery threads.
  platform::Value jobArray_ = platform::array();
  int jobPostNums_ = 0;
  std::uint64_t jobGeneration_ = 0;
  std::shared_ptr<platform::View> noJobTipView_;
  std::shared_ptr<platform::Button> enterForumButton_;
  std::shared_ptr<platform::Label> lab_EnterForum_;
  // Weak because the view tree is what keeps the indicator alive. Lock it and test the result
  // before each use: once the indicator has left the tree and been released, the pointer yields
  // null.
  std::weak_ptr<platform::ActivityIndicatorView> loadingIndiView_;
};

}  // namespace vorn
