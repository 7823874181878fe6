/*
 * Runs the page of one car series, whose tabs share one table; displayInfoType_ says which tab is
 * shown, and the table methods branch on it. initWithSeriesId builds the views and sends the
 * series request; its answer, kept in carInfoDic_, fills the header and supplies the groups and
 * models for the rows. A tab click resets the common controls, sets displayInfoType_ and starts
 * that tab's load, so a late series answer for another tab can be told apart and dropped. The news
 * tab shows a view of its own instead of the table.
 */
#include "cars/series/CarSeriesViewController.h"

#include <algorithm>
#include <cmath>

#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSectionOpeners.h"
#include "cars/series/CarSeriesCell.h"
#include "cars/series/CarSeriesHeader.h"
#include "cars/series/SnapshotFlight.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/PhoneData.h"
#include "core/ScreenOpeners.h"
#include "core/Theme.h"
#include "core/UsageEvent.h"
#include "dealers/CarSeriesDealerCell.h"
#include "dealers/CityChangViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"
#include "ui/ViewScreenshot.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

// Series answer fields.
constexpr char kBnameKey[] = "bname";
constexpr char kLevelNameKey[] = "level_name";
constexpr char kImageNumKey[] = "imageNum";
constexpr char kImageBigUrlKey[] = "imageBigUrl";
constexpr char kImageColorKey[] = "imageColor";
constexpr char kImageColorUrlKey[] = "imageColorUrl";
constexpr char kSubSeriesIdKey[] = "SubSeriesId";
constexpr char kSubSeriesKey[] = "subSeries";
constexpr char kSubSeriesNameKey[] = "seriesName";
constexpr char kCarsKey[] = "cars";
constexpr char kCarIdKey[] = "id";
constexpr char kCarNameKey[] = "name";
constexpr char kGuidePriceKey[] = "guidePrice";
constexpr char kImgUrlKey[] = "imgUrl";
constexpr char kPseriesIdParameter[] = "pseriesId";
constexpr char kVerParameter[] = "ver";

constexpr double kSectionHeaderHeight = 21;
constexpr double kPressDuration = 0.3;
constexpr double kPageNoticeSeconds = 1.5;
constexpr double kFlightDelay = 0.1;
constexpr platform::Size kPictureSize{320, 160};

double textWidth(const std::string& text, double fontSize, double maxWidth) {
  // A height of 5000 leaves room for wrapped lines, so in practice maxWidth alone bounds the
  // result.
  return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(fontSize), {maxWidth, 5000},
                              platform::LineBreakMode::WordWrap)
      .width;
}

// Reads the field as text first, so a number sent as "69" and one sent as 69 go the same way.
int intOfText(const platform::Value& record, const char* key) {
  return static_cast<int>(platform::intValueOf(platform::Value(platform::plainTextOf(record, key))));
}

// The tab a button tag stands for, and where its underline sits.
int tabForTag(int tag) {
  // A tag that is none of these falls back to the models tab, and tagForTab does the same for an
  // unknown tab.
  switch (tag) {
    case kNewsTabTag: return kNewsTab;
    case kDealersTabTag: return kDealersTab;
    case kDeliveryTabTag: return kDeliveryTab;
    default: return kModelsTab;
  }
}
int tagForTab(int tab) {
  switch (tab) {
    case kNewsTab: return kNewsTabTag;
    case kDealersTab: return kDealersTabTag;
    case kDeliveryTab: return kDeliveryTabTag;
    default: return kModelsTabTag;
  }
}
// Each tab is 80 wide and the underline 56, so it starts 12 in: the third tab gives 12 + 80 x 2 =
// 172. This needs the four tab tags to be consecutive, as build makes them.
double underlineX(int tag) { return 12 + 80.0 * (tag - kModelsTabTag); }

Color chosenTabColor(bool day) { return day ? Color::rgb255(52, 160, 217) : Color::rgb255(61, 132, 170); }

}  // namespace

// The observers are registered with the raw pointer, so they have to be gone before the memory is.
CarSeriesViewController::~CarSeriesViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // A dialog still on screen reports to nobody.
  if (tsalert_) tsalert_->setDelegate({});
}

// The list holds the id first and the title second, and either may be missing. The id must be in
// place before view() is called, because setting up the screen sends the request with it and
// passes it to the news view.
std::shared_ptr<CarSeriesViewController> CarSeriesViewController::initWithSeriesId(
    const std::vector<std::string>& series) {
  auto page = std::make_shared<CarSeriesViewController>();
  if (!series.empty()) page->SeriesID = series[0];
  if (series.size() > 1) page->initialTitle_ = series[1];
  // The whole tree is built now, and the series request leaves with it.
  page->view();
  return page;
}

void CarSeriesViewController::setUpScreen() {
  observe();
  build();
}

void CarSeriesViewController::observe() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kCompareRefreshNotification,
                     platform::weakCallback(this, [](CarSeriesViewController& self, const platform::Notification&) {
                       self.doRefreshCompare();
                     }));
  center.addObserver(this, kGetLocationInfo,
                     platform::weakCallback(this, [](CarSeriesViewController& self, const platform::Notification& n) {
                       self.doGetLocationInfo(n);
                     }));
}

// Views are added from back to front: the background first, the table before the spinner, compare
// button and refresh button that lie over it, and the news view last. Positions that depend on the
// screen come in pairs, for heights of 480 and 568, so both numbers have to move together.
void CarSeriesViewController::build() {
  auto root = view();
  const double height = byScreenHeight<double>(480, 568);
  img_bgImageView_ = platform::ImageView::create({0, 0, 320, height});
  img_bgImageView_->setBackgroundColor(Color::rgb255(236, 236, 236));
  root->addSubview(img_bgImageView_);

  TitleBar titleBar = makeTitleBar({}, std::static_pointer_cast<CarSeriesViewController>(shared_from_this()),
                                    &CarSeriesViewController::doBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  root->addSubview(titlebgImage_);

  titleLbl_ = makeLabel({63, 13, 170, 24}, {.fontSize = 20});
  titleLbl_->setTextColor(Color::rgb255(69, 69, 69));
  titlebgImage_->addSubview(titleLbl_);

  auto self = std::static_pointer_cast<CarSeriesViewController>(shared_from_this());
  btn_share_ = makeCustomButton({264, 5, 40, 40});
  btn_share_->addTarget(self, &CarSeriesViewController::doShare, platform::ControlEvent::TouchUpInside);
  titlebgImage_->addSubview(btn_share_);

  btn_city_ = makeCustomButton({235, 10, 70, 30});
  btn_city_->addTarget(self, &CarSeriesViewController::btnCityClick, platform::ControlEvent::TouchUpInside);
  btn_city_->setHidden(true);
  lab_btnCiytTip_ = makeLabel({5, 6, 50, 17}, {.fontSize = 15});
  lab_btnCiytTip_->setTextColor(Color::rgb255(166, 166, 166));
  btn_city_->addSubview(lab_btnCiytTip_);
  img_btnCityTip_ = platform::ImageView::create({54, 12, 12, 7});
  img_btnCityTip_->setBackgroundColor(Color::clear());
  btn_city_->addSubview(img_btnCityTip_);
  titlebgImage_->addSubview(btn_city_);

  PhoneData::openData();
  lab_btnCiytTip_->setText(CityChangViewController::getCityName());

  btn_EnterForum_ = makeCustomButton({247, 0, 60, 51});
  btn_EnterForum_->setTitle("进入论坛", platform::ControlState::Normal);
  btn_EnterForum_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Right);
  btn_EnterForum_->titleLabel()->setFont(platform::Font::systemFont(14));
  btn_EnterForum_->setBackgroundColor(Color::clear());
  btn_EnterForum_->addTarget(self, &CarSeriesViewController::doEnterForum, platform::ControlEvent::TouchUpInside);
  btn_EnterForum_->setHidden(true);
  root->addSubview(btn_EnterForum_);

  img_btnImageBG_ = platform::ImageView::create({0, 51, 320, 39});
  img_btnImageBG_->setBackgroundColor(Color::rgb255(250, 250, 250));
  root->addSubview(img_btnImageBG_);

  const char* tabTexts[] = {"车型信息", "资讯行情", "经销商", "提车作业"};
  for (int k = 0; k < 4; ++k) {
    auto tab = makeCustomButton({80.0 * k, 51, 80, 39});
    tab->setTag(kModelsTabTag + k);
    tab->addTarget(self, &CarSeriesViewController::typeBtnClick, platform::ControlEvent::TouchUpInside);
    tab->addTarget(self, &CarSeriesViewController::typeBtnDown, platform::ControlEvent::TouchDown);
    tab->addTarget(self, &CarSeriesViewController::typeBtnUp,
                   platform::ControlEvent::TouchDragExit | platform::ControlEvent::TouchCancel);
    root->addSubview(tab);
    tabButtons_.push_back(tab);
  }
  // The labels are children of the root, not of the buttons, because tabLabel searches the root's
  // subviews; each has its button's tag plus kTabLabelTagOffset.
  for (int k = 0; k < 4; ++k) {
    auto label = makeLabel({80.0 * k, 63, 80, 17}, {.fontSize = 14, .alignment = platform::TextAlignment::Center});
    label->setTag(kModelsTabTag + kTabLabelTagOffset + k);
    label->setText(tabTexts[k]);
    label->setTextColor(k == 0 ? Color::rgb255(53, 160, 217) : Color::rgb255(148, 148, 148));
    root->addSubview(label);
  }

  img_btnTypeTip_ = platform::ImageView::create({12, 88, 56, 2});
  img_btnTypeTip_->setBackgroundColor(Color::rgb255(52, 160, 217));
  root->addSubview(img_btnTypeTip_);
  img_typeBtnDownLine_ = platform::ImageView::create({0, 90, 320, 1});
  img_typeBtnDownLine_->setBackgroundColor(Color::rgb255(223, 223, 223));
  root->addSubview(img_typeBtnDownLine_);

  addHeadView();

  tableview_ =
      platform::TableView::create({0, 91, 320, byScreenHeight<double>(368, 456)}, platform::TableViewStyle::Plain);
  tableview_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  tableview_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  tableview_->setBackgroundColor(Color::clear());
  tableview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableview_->setRowHeight(kSeriesCellHeight);
  tableview_->setSectionHeaderHeight(kSectionHeaderHeight);
  tableview_->setTableHeaderView(headView_);
  root->addSubview(tableview_);

  loadview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadview_->setFrame({150, byScreenHeight<double>(235, 279), 20, 20});
  loadview_->setHidesWhenStopped(true);
  root->addSubview(loadview_);

  std::weak_ptr<CarSeriesViewController> weak = self;
  // The compare button comes from an opener that may not be set; a plain empty view then takes its
  // place, so that the tab code can hide and show btn_Compare_ without a null check. The click
  // holds the page weakly, as the page owns the button.
  if (const auto& make = CarSectionOpeners::shared().compareButton) {
    btn_Compare_ = make({280, byScreenHeight<double>(414, 502), 40, 40}, [weak] {
      if (auto page = weak.lock()) page->doCompare();
    });
  }
  if (!btn_Compare_) btn_Compare_ = platform::View::create({280, byScreenHeight<double>(414, 502), 40, 40});
  root->addSubview(btn_Compare_);

  // Starts invisible and outside the tree; displayFloating adds it to the page when a model is put
  // in the comparison.
  floating_imageview_ = platform::ImageView::create({0, 0, 280, 37});
  floating_imageview_->setAlpha(0);

  titleLbl_->setText(initialTitle_);

  refresh_btn_ = makeCustomButton({125, byScreenHeight<double>(185, 229), 70, 70});
  refresh_btn_->setImage(platform::Image::imageNamed("Other_Btn_Fresh.png"), platform::ControlState::Normal);
  refresh_btn_->addTarget(self, &CarSeriesViewController::refreshCilked, platform::ControlEvent::TouchUpInside);
  refresh_btn_->setBackgroundColor(Color::clear());
  refresh_btn_->setHidden(true);
  root->addSubview(refresh_btn_);

  refreshLal_ = makeLabel({113, byScreenHeight<double>(253, 297), 100, 15},
                          {.fontSize = 15, .alignment = platform::TextAlignment::Center});
  refreshLal_->setTextColor(Color::rgb255(159, 159, 159));
  refreshLal_->setText(kRefreshViewText);
  refreshLal_->setHidden(true);
  root->addSubview(refreshLal_);

  lab_TipNoProvinceInfo_ = makeLabel({}, {.fontSize = 14, .alignment = platform::TextAlignment::Center});
  lab_TipNoProvinceInfo_->setTextColor(Color::gray());
  lab_TipNoProvinceInfo_->setText("您所在地区暂无4S店");
  lab_TipNoProvinceInfo_->setHidden(true);
  // This tip and the notice for a series not on sale are children of the table and so scroll with
  // its content.
  tableview_->addSubview(lab_TipNoProvinceInfo_);

  promptlbl_ = makeLabel({110, byScreenHeight<double>(310, 354), 100, 15},
                         {.fontSize = 14, .alignment = platform::TextAlignment::Center});
  promptlbl_->setMinimumFontSize(14);
  promptlbl_->setText(kNotOnSalePrompt);
  promptlbl_->setHidden(true);
  tableview_->addSubview(promptlbl_);

  carSeriesNewsView_ = CarSeriesNewsView::initWithFrame({0, 91, 320, byScreenHeight<double>(409, 497)});
  carSeriesNewsView_->setBackgroundColor(Color::clear());
  carSeriesNewsView_->setSeriesID(SeriesID);
  carSeriesNewsView_->setHidden(true);
  carSeriesNewsView_->setDelegate(std::static_pointer_cast<CarSeriesNewsViewDelegate>(self));
  root->addSubview(carSeriesNewsView_);
  // Not added to the page here: doSeriesDealerInfo makes it the table's header when the dealers
  // tab opens.
  carDealerHeaderView_ = CarSeriesDealerHeaderView::initWithFrame({0, 0, 320, kDealerHeaderHeight});
  carDealerHeaderView_->setDelegate(std::static_pointer_cast<CarSeriesDealerHeaderViewDelegate>(self));
  currentCityId_ = CityChangViewController::getCityID();
  noJobTipView();

  // doCarSeriesInfo hides the tips and the refresh button and sets the table header, so it must
  // come after they are made.
  doCarSeriesInfo();

  // The ring behind the chosen colour dot. setCarData places it, so it has to exist before the
  // series answer is handled.
  img_colorBtnBG_ = platform::ImageView::create({});
  img_colorBtnBG_->setBackgroundColor(Color::clear());
  img_colorBtnBG_->setHidden(true);
  headView_->addSubview(img_colorBtnBG_);
}

// Lays out the header for the time before the answer, 279 high with its 32-high bar at the bottom;
// setCarData later moves the buttons and the bar to suit the number of colours. Both sets of
// buttons are made here, two short ones for a series on sale and a wide one for a series that is
// not, and applySaleMode chooses between them.
void CarSeriesViewController::addHeadView() {
  auto self = std::static_pointer_cast<CarSeriesViewController>(shared_from_this());
  headView_ = platform::View::create({0, 90, 320, 279});
  view()->addSubview(headView_);

  // Stacked from the back: a white ground, the picture, then a black veil of 30% over it. The
  // night theme shows the ground and the veil, the day theme hides both.
  img_carPicUpBGView_ = platform::ImageView::create({0, 21, 320, 160});
  img_carPicUpBGView_->setBackgroundColor(Color::white());
  headView_->addSubview(img_carPicUpBGView_);
  img_carImage_ = platform::ImageView::create({55, 21, 210, 160});
  img_carImage_->setBackgroundColor(Color::clear());
  headView_->addSubview(img_carImage_);
  img_carPicBGView_ = platform::ImageView::create({0, 21, 320, 160});
  img_carPicBGView_->setBackgroundColor(Color::rgba(0, 0, 0, 0.3));
  headView_->addSubview(img_carPicBGView_);
  img_carDefaultImage_ = platform::ImageView::create({64, 65, 82, 30});
  img_carDefaultImage_->setBackgroundColor(Color::clear());
  img_carImage_->addSubview(img_carDefaultImage_);
  imgLoadView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  imgLoadView_->setFrame({95, 70, 20, 20});
  imgLoadView_->setHidesWhenStopped(true);
  img_carImage_->addSubview(imgLoadView_);

  img_brandNameBG_ = platform::ImageView::create({0, 21, 100, 30});
  headView_->addSubview(img_brandNameBG_);
  lab_brandName_ = makeLabel({15, 29, 200, 15}, {.fontSize = 14});
  lab_brandName_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  headView_->addSubview(lab_brandName_);
  img_carTypeBG_ = platform::ImageView::create({0, 52, 50, 30});
  headView_->addSubview(img_carTypeBG_);
  lab_carType_ = makeLabel({15, 60, 200, 15}, {.fontSize = 14});
  lab_carType_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  headView_->addSubview(lab_carType_);

  img_picNumsBG_ = platform::ImageView::create({240, 21, 80, 23});
  headView_->addSubview(img_picNumsBG_);
  img_picFlag_ = platform::ImageView::create({5, 6, 12, 10});
  img_picNumsBG_->addSubview(img_picFlag_);
  lab_picNums_ = makeLabel({25, 4, 320, 15}, {.fontSize = 12});
  img_picNumsBG_->addSubview(lab_picNums_);

  // Lies over the picture and the badges added before it, so a touch on one of those opens the
  // gallery too.
  picture_btn_ = makeCustomButton({0, 21, 320, 160});
  setBtnHighlighted(*picture_btn_, kPictureSize, 0, 0, 0);
  picture_btn_->addTarget(self, &CarSeriesViewController::doEnterCarImage, platform::ControlEvent::TouchUpInside);
  headView_->addSubview(picture_btn_);

  btn_smsShortBtn_ = makeCustomButton({15, 235, 140, 37});
  btn_smsShortBtn_->addTarget(self, &CarSeriesViewController::doSmSClick, platform::ControlEvent::TouchUpInside);
  headView_->addSubview(btn_smsShortBtn_);
  btn_detailShortBtn_ = makeCustomButton({165, 235, 140, 37});
  btn_detailShortBtn_->addTarget(self, &CarSeriesViewController::doCarDetail, platform::ControlEvent::TouchUpInside);
  headView_->addSubview(btn_detailShortBtn_);
  btn_smsBtn_ = makeCustomButton({23, 227, 273, 36});
  btn_smsBtn_->addTarget(self, &CarSeriesViewController::doSmSClick, platform::ControlEvent::TouchUpInside);
  btn_smsBtn_->addTarget(self, &CarSeriesViewController::doSmSDown, platform::ControlEvent::TouchDown);
  btn_smsBtn_->addTarget(self, &CarSeriesViewController::doSmSUp,
                         platform::ControlEvent::TouchDragExit | platform::ControlEvent::TouchCancel);
  btn_smsBtn_->setHidden(true);
  headView_->addSubview(btn_smsBtn_);
  lab_smsBtnTip_ = makeLabel({0, 10, 273, 15}, {.fontSize = 15, .alignment = platform::TextAlignment::Center});
  lab_smsBtnTip_->setText(kNotifyOnSaleText);
  lab_smsBtnTip_->setTag(100);
  lab_smsBtnTip_->setHidden(true);
  btn_smsBtn_->addSubview(lab_smsBtnTip_);

  img_allCarTypeBG_ = platform::ImageView::create({0, 279 - 32, 320, 32});
  headView_->addSubview(img_allCarTypeBG_);
  lab_quanBuCheXing_ =
      makeLabel({130, 279 - 23, 100, 15}, {.fontSize = 14, .alignment = platform::TextAlignment::Center});
  lab_quanBuCheXing_->setText("全部车型");
  headView_->addSubview(lab_quanBuCheXing_);

  imgLoadView_->startAnimating();
}


// ---- The series request and its answer ------------------------------------------

// The series page reads the brand, level and colours beside the groups, the
// comparison the groups alone: a series has them, if empty.
const AnswerKind kSeriesInfoAnswer{"a series", {.at = {kSubSeriesKey}, .fields = {kCarsKey}}};

void CarSeriesViewController::getSeriesData() {
  // The table stays hidden until an answer has filled it, and its header is set again because
  // another tab may have replaced it.
  tableview_->setHidden(true);
  tableview_->setTableHeaderView(headView_);
  loadview_->startAnimating();
  const platform::Value parameters = requestParameters(
      {{kPseriesIdParameter, SeriesID}, {kVerParameter, platform::Bundle::mainBundle().shortVersion()}});
  // Each load carries its own number; the answer of a superseded one is dropped.
  const std::uint64_t generation = ++seriesGeneration_;
  // displayInfoType_ goes with the request and comes back as type; together with the load number
  // it tells whether the answer still belongs to what is shown. The tab alone is not enough:
  // leaving the models tab and coming back starts a second load with the same type.
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::CarData, kGetSeriesInfoPath), parameters,
                        {.loadCache = false, .saveCache = true, .needAlert = true,
                         .answerKind = &kSeriesInfoAnswer}, displayInfoType_,
                        platform::weakCallback(this, [generation](CarSeriesViewController& self,
                                                                  const ApiAnswer& answer, int type,
                                                                  const auto&) {
                          self.seriesAnswerArrived(answer, type, generation);
                        }));
}

void CarSeriesViewController::seriesAnswerArrived(const ApiAnswer& answer, int type, std::uint64_t generation) {
  loadview_->stopAnimating();
  if (type != displayInfoType_ || generation != seriesGeneration_) {
    isLoading_ = false;
    return;
  }
  if (answer.is_null()) {
    isLoading_ = false;
    // The data is dropped before the reload, so that no rows of an earlier answer stay behind the
    // refresh button.
    carInfoDic_ = nullptr;
    tableview_->reloadData();
    showReload();
    return;
  }
  const auto parsed = parsedAnswer(answer);
  carInfoDic_ = nullptr;
  // Bytes that are not JSON are a failed load like any other.
  if (!parsed || !platform::isDictionary(*parsed)) {
    isLoading_ = false;
    tableview_->reloadData();
    showReload();
    return;
  }
  carInfoDic_ = parsed;
  // The colour list is rebuilt for each answer. Entries that are not dictionaries, or whose
  // picture address is present but null, are skipped; one without the address field is kept and
  // still gets a dot.
  carColorArray_ = platform::array();
  const platform::Value& colors = platform::valueFor(carInfoDic(), kImageColorKey);
  if (platform::isArray(colors)) {
    for (const auto& color : colors) {
      if (!platform::isDictionary(color)) continue;
      if (platform::hasKey(color, kImageColorUrlKey) && platform::isNull(platform::valueFor(color, kImageColorUrlKey)))
        continue;
      carColorArray_.push_back(color);
    }
  }
  // The order matters. setCarData fixes the header's height, and the reload gives the table its
  // rows; the computed height is then set over the content size the reload left. applySaleMode
  // comes last because the notice for a series not on sale is placed under the laid-out rows and
  // may lengthen the content.
  setCarData();
  const double height = getTableViewHeight();
  tableview_->reloadData();
  tableview_->setHidden(false);
  tableview_->setContentSize({320, height});
  applySaleMode();
}

// The notice stands in the room the content leaves under the model rows: at
// its own place while the rows end above it, else just under the last row,
// never across a row's name and price.
void CarSeriesViewController::placeNotOnSalePrompt() {
  // Starts from the header's height, so a series without groups still gets the notice below the
  // header. With groups, the bottom of the last section is where the rows end.
  double rowsBottom = headView_ ? headView_->frame().height() : 0;
  if (const int last = tableview_->numberOfSections() - 1; last >= 0)
    rowsBottom = std::max(rowsBottom, tableview_->rectForSection(last).maxY());
  // On the shorter screen, rows that end at 600 push the notice from 310 down to 600 plus the gap.
  const double y = std::max(byScreenHeight<double>(310, 354), rowsBottom + kNotOnSalePromptGap);
  promptlbl_->setFrame({110, y, 100, 15});
  // The content has to reach past the 15-high notice and a gap below it, or the notice could not
  // be scrolled fully into view; content that is already taller keeps its height.
  tableview_->setContentSize({320, std::max(tableview_->contentSize().height, y + 15 + kNotOnSalePromptGap)});
}

void CarSeriesViewController::showReload() {
  refresh_btn_->setHidden(false);
  refreshLal_->setHidden(false);
}

void CarSeriesViewController::applySaleMode() {
  // A series not on sale is recognised by a fixed text in its price field; another text there
  // counts as on sale.
  const bool notOnSale = platform::plainTextOf(carInfoDic(), kSeriesInfoPriceKey) == kNotOnSalePrice;
  if (notOnSale) placeNotOnSalePrompt();
  promptlbl_->setHidden(!notOnSale);
  btn_smsBtn_->setHidden(!notOnSale);
  lab_smsBtnTip_->setHidden(!notOnSale);
  btn_smsShortBtn_->setHidden(notOnSale);
  btn_detailShortBtn_->setHidden(notOnSale);
  const platform::Size wide = btn_smsBtn_->frame().size;
  // The four cases are day or night and on sale or not; each paints just the buttons that it
  // shows.
  if (isDayTheme()) {
    if (notOnSale) {
      setBtnNormal(*btn_smsBtn_, wide, 53 / 255.f, 160 / 255.f, 217 / 255.f, 1);
      setBtnHighlighted(*btn_smsBtn_, wide, 53 / 255.f, 160 / 255.f, 217 / 255.f);
    } else {
      btn_smsShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_Ask01.png"), platform::ControlState::Normal);
      btn_smsShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_Ask02.png"),
                                 platform::ControlState::Highlighted);
      btn_detailShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_More01.png"),
                                    platform::ControlState::Normal);
      btn_detailShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_More02.png"),
                                    platform::ControlState::Highlighted);
    }
  } else if (notOnSale) {
    setBtnNormal(*btn_smsBtn_, wide, 61 / 255.f, 132 / 255.f, 170 / 255.f, 1);
    setBtnHighlighted(*btn_smsBtn_, wide, 36 / 255.f, 110 / 255.f, 149 / 255.f, 1);
  } else {
    btn_smsShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_Ask01_night.png"),
                               platform::ControlState::Normal);
    btn_smsShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_Ask02_night.png"),
                               platform::ControlState::Highlighted);
    btn_detailShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_More01_night.png"),
                                  platform::ControlState::Normal);
    btn_detailShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_More02_night.png"),
                                  platform::ControlState::Highlighted);
  }
}

// colorDots_ holds the dots and their buttons alike, so one pass takes both out of the header. The
// list has to be cleared as well, since setCarData appends to it.
void CarSeriesViewController::removeColorDots() {
  for (const auto& dot : colorDots_) dot->removeFromSuperview();
  colorDots_.clear();
}

void CarSeriesViewController::setCarData() {
  lab_brandName_->setText(platform::plainTextOf(carInfoDic(), kBnameKey));
  Rect brand = img_brandNameBG_->frame();
  // The badge starts at the left edge and its text 15 in, so the text width plus 28 leaves 13 at
  // the right: a text 42 wide gives a badge of 70. The text is measured up to 200, the width of
  // the label.
  brand.size.width = textWidth(lab_brandName_->text(), 14, 200) + 28;
  img_brandNameBG_->setFrame(brand);

  lab_carType_->setText(platform::plainTextOf(carInfoDic(), kLevelNameKey));
  Rect level = img_carTypeBG_->frame();
  level.size.width = textWidth(lab_carType_->text(), 14, 200) + 28;
  img_carTypeBG_->setFrame(level);

  const std::string count = platform::plainTextOf(carInfoDic(), kImageNumKey);
  const long long pictures = platform::intValueOf(platform::Value(count));
  // The count badge shows from five pictures on; four or fewer hide it.
  const bool showCount = pictures > 4;
  lab_picNums_->setHidden(!showCount);
  img_picNumsBG_->setHidden(!showCount);
  if (showCount) {
    lab_picNums_->setText(count + "张");
    const double w = textWidth(lab_picNums_->text(), 14, 145);
    Rect badge = img_picNumsBG_->frame();
    // Keeps the badge against the right edge: a text 30 wide gives x = 265 and width 55, which
    // ends at 320. The 25 is the room for the small picture in front of the label.
    img_picNumsBG_->setFrame({320 - w - 25, badge.y(), w + 25, badge.height()});
  }

  // Each fill replaces the dots of the one before.
  removeColorDots();
  const int colors = static_cast<int>(carColorArray_.size());
  // Rounds up: one colour more than fills a row opens a further one, and no colours give 0 rows.
  const int rows = (colors + kDotsPerRow - 1) / kDotsPerRow;
  auto self = std::static_pointer_cast<CarSeriesViewController>(shared_from_this());
  for (int i = 0; i < colors; ++i) {
    const platform::Value& color = carColorArray_[static_cast<std::size_t>(i)];
    // Dots stand 36 apart across and 31 down: the second dot is at x 59, and the second row starts
    // at y 222.
    const Rect frame{23.0 + 36 * (i % kDotsPerRow), 191.0 + 31 * (i / kDotsPerRow), 21, 21};
    auto dot = platform::ImageView::create(frame);
    dot->setTag(kColorDotTag + i);
    dot->setImage(platform::Image::imageNamed(isDayTheme() ? "Models_Car_Btn_Color.png" : "Models_Car_Btn_Color_black.png"));
    dot->setBackgroundColor(Color::rgb255(intOfText(color, "red"), intOfText(color, "green"), intOfText(color, "blue")));
    headView_->addSubview(dot);
    // Each dot is a picture with a button of the same frame on top. The index i in the button's
    // tag leads from a tap back to the colour.
    auto button = makeCustomButton(frame);
    button->setTag(kColorButtonTag + i);
    button->addTarget(self, &CarSeriesViewController::doClickCarColorBtn, platform::ControlEvent::TouchUpInside);
    headView_->addSubview(button);
    // The picture goes in before the button, so colorDots_.front() is the lowest of these views,
    // the one the ring is put under.
    colorDots_.push_back(dot);
    colorDots_.push_back(button);
  }

  // With one row of dots the buttons start at 227, the bar at 279 and the header ends at 311; each
  // further row moves all of them down by 31.
  const double buttonsY = 196.0 + 31 * rows;
  btn_smsShortBtn_->setFrame({15, buttonsY, 140, 37});
  btn_detailShortBtn_->setFrame({165, buttonsY, 140, 37});
  btn_smsBtn_->setFrame({23, buttonsY, 273, 36});
  img_allCarTypeBG_->setFrame({0, buttonsY + 52, 320, 32});
  lab_quanBuCheXing_->setFrame({130, buttonsY + 52 + 9, 100, 15});
  // The header ends below the 全部车型 bar, so that the first section header
  // of the table starts under it instead of covering it.
  headView_->setFrame({0, 90, 320, img_allCarTypeBG_->frame().maxY()});
  // The table is given the header again so that it takes up the changed height.
  tableview_->setTableHeaderView(headView_);
  tableview_->setFrame({0, 91, 320, byScreenHeight<double>(368, 456)});

  std::string address;
  // With colours, the picture is that of the first one and the ring marks its dot; otherwise the
  // series' own picture is used.
  if (colors > 0) {
    address = platform::plainTextOf(carColorArray_[0], kImageColorUrlKey);
    if (auto first = headerSubviewWithTag(kColorButtonTag)) {
      const platform::Point origin = first->frame().origin;
      // The ring is 30 wide and the dot 21, so 4.5 on each side centres it: a dot at x 23 gives a
      // ring at 18.5.
      img_colorBtnBG_->setFrame({origin.x - 4.5, origin.y - 4.5, 30, 30});
      img_colorBtnBG_->setHidden(false);
      // The ring lies under the dots.
      headView_->insertSubviewBelow(img_colorBtnBG_, colorDots_.front());
    }
  } else {
    address = platform::plainTextOf(carInfoDic(), kImageBigUrlKey);
  }
  loadHeaderPicture(address, false);
}

// Both outcomes hold the page weakly, because it may be closed before the picture arrives.
// showLogoOnFailure says whether a failure shows the logo: a tap on a colour asks for that, while
// the first fill after an answer leaves the logo as it is.
void CarSeriesViewController::loadHeaderPicture(const std::string& address, bool showLogoOnFailure) {
  imgLoadView_->startAnimating();
  std::weak_ptr<CarSeriesViewController> weak = std::static_pointer_cast<CarSeriesViewController>(shared_from_this());
  setImageWithURLRequest(
      img_carImage_, pictureRequestWithURL(address), nullptr, true, 0, std::nullopt,
      [weak](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
             std::shared_ptr<const platform::Image> image) {
        auto page = weak.lock();
        if (!page) return;
        page->imgLoadView_->stopAnimating();
        // A success without a picture stops the spinner and changes nothing else.
        if (!image) return;
        page->img_carImage_->setAlpha(1.0);
        page->img_carImage_->setImage(std::move(image));
        page->img_carDefaultImage_->setHidden(true);
      },
      [weak, showLogoOnFailure](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
                                const platform::net::HttpError&) {
        auto page = weak.lock();
        if (!page) return;
        page->imgLoadView_->stopAnimating();
        if (showLogoOnFailure) page->img_carDefaultImage_->setHidden(false);
      });
}

// Looks at the header's direct children and returns the first match, or null when none has the
// tag, for example a dot's tag in a series without colours.
std::shared_ptr<platform::View> CarSeriesViewController::headerSubviewWithTag(int tag) const {
  for (const auto& subview : headView_->subviews()) {
    if (subview->tag() == tag) return subview;
  }
  return nullptr;
}

void CarSeriesViewController::refreshCilked() {
  refresh_btn_->setHidden(true);
  refreshLal_->setHidden(true);
  // The tabs share this refresh button, so the load to repeat is chosen by the tab now shown.
  switch (displayInfoType_) {
    case kNewsTab: carSeriesNewsView_->getNewsBySeriesId(); break;
    case kDealersTab: getDealerInfo(); break;
    case kModelsTab: getSeriesData(); break;
    default: GetCarJobList(); break;
  }
}

void CarSeriesViewController::viewWillAppear(bool animated) {
  platform::ViewController::attemptRotationToDeviceOrientation();
  clickCellFlag_ = false;
  // The city label doubles as the memory of the city last shown: a difference from the chosen name
  // means it was changed elsewhere. The dealers and news tabs load again; on the others just the
  // label changes.
  const std::string city = CityChangViewController::getCityName();
  if (lab_btnCiytTip_->text() != city) {
    // Another screen chose another city: the list of that city comes in.
    lab_btnCiytTip_->setText(city);
    if (displayInfoType_ == kDealersTab) getDealerInfo();
    if (displayInfoType_ == kNewsTab) carSeriesNewsView_->getNewsBySeriesId();
  }
  ThemedScreen::viewWillAppear(animated);
}

void CarSeriesViewController::doBack() {
  platform::NotificationCenter::defaultCenter().post(kSearchReloadDataNotification);
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// ---- Theme -------------------------------------------------------------------------

void CarSeriesViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  // Until build has run there is nothing to paint, and titlebgImage_ is tested on behalf of all
  // the views made there.
  if (!titlebgImage_) return;
  if (isDayTheme()) {
    whiteTheme();
  } else {
    blackTheme();
  }
}

void CarSeriesViewController::whiteTheme() {
  img_bgImageView_->setBackgroundColor(Color::rgb255(236, 236, 236));
  titleLbl_->setTextColor(Color::rgb255(250, 250, 250));
  lab_quanBuCheXing_->setTextColor(Color::black());
  lab_btnCiytTip_->setTextColor(Color::rgb255(250, 250, 250));
  img_btnImageBG_->setBackgroundColor(Color::rgb255(250, 250, 250));
  img_btnTypeTip_->setBackgroundColor(Color::rgb255(53, 160, 217));
  img_typeBtnDownLine_->setBackgroundColor(Color::rgb255(223, 223, 223));
  refreshLal_->setTextColor(Color::rgb255(159, 159, 159));
  refresh_btn_->setAlpha(1);
  lab_TipNoProvinceInfo_->setTextColor(Color::rgb255(192, 197, 205));
  promptlbl_->setTextColor(Color::gray());
  lab_smsBtnTip_->setTextColor(Color::white());
  btn_back_->setAlpha(1);
  titlebgImage_->setBackgroundColor(Color::rgb255(53, 160, 217));
  setBtnNormal(*btn_city_, btn_city_->frame().size, 47 / 255.f, 140 / 255.f, 189 / 255.f, 1);
  setBtnHighlighted(*btn_city_, btn_city_->frame().size, 47 / 255.f, 140 / 255.f, 189 / 255.f, 0.5);
  img_btnCityTip_->setImage(platform::Image::imageNamed("News_Btn_Down_black.png"));
  img_btnCityTip_->setAlpha(1);
  btn_share_->setImage(platform::Image::imageNamed("News_Details_Btn_Share.png"), platform::ControlState::Normal);
  btn_share_->setAlpha(1);
  // Greys all four tab labels, so the chosen one has to be coloured after it.
  colorTabLabels(Color::rgb255(148, 148, 148));
  if (auto chosen = std::dynamic_pointer_cast<platform::Label>(tabLabel(tagForTab(displayInfoType_) + kTabLabelTagOffset)))
    chosen->setTextColor(Color::rgb255(53, 160, 217));
  headView_->setBackgroundColor(Color::white());
  img_carDefaultImage_->setImage(platform::Image::imageNamed("Logo_Big.png"));
  for (const auto& badge : {img_brandNameBG_, img_carTypeBG_, img_picNumsBG_}) badge->setBackgroundColor(Color::rgb255(241, 241, 241));
  img_colorBtnBG_->setBackgroundColor(Color::rgb255(236, 236, 236));
  img_picFlag_->setImage(platform::Image::imageNamed("Models_Car_Picture.png"));
  for (const auto& label : {lab_brandName_, lab_carType_, lab_picNums_}) label->setTextColor(Color::rgb255(169, 169, 169));
  loadview_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::Gray);
  btn_smsShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_Ask01.png"), platform::ControlState::Normal);
  btn_smsShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_Ask02.png"), platform::ControlState::Highlighted);
  btn_detailShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_More01.png"), platform::ControlState::Normal);
  btn_detailShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_More02.png"),
                                platform::ControlState::Highlighted);
  btn_EnterForum_->setTitleColor(Color::white(), platform::ControlState::Normal);
  btn_EnterForum_->setTitleColor(Color::rgb255(162, 218, 247), platform::ControlState::Highlighted);
  // By day the header itself is white and needs neither ground nor veil. The line under the tabs
  // is the reverse: it shows by day and is hidden at night.
  img_carPicUpBGView_->setHidden(true);
  img_carPicBGView_->setHidden(true);
  img_typeBtnDownLine_->setHidden(false);
  carDealerHeaderView_->whiteTheme();
  paintNoJobTip();
}

// The counterpart of whiteTheme: a view painted in one needs its line in the other, or it keeps
// the look of the theme before. Some views are dimmed instead of given another picture, with alpha
// 0.5 for the back button, the share button and the city arrow and 0.6 for the refresh button.
void CarSeriesViewController::blackTheme() {
  img_bgImageView_->setBackgroundColor(Color::rgb255(36, 37, 41));
  titleLbl_->setTextColor(Color::rgb255(209, 216, 220));
  // The 全部车型 bar's caption reads in the night's text colour over the dark header.
  lab_quanBuCheXing_->setTextColor(Color::rgb255(209, 216, 220));
  lab_btnCiytTip_->setTextColor(Color::rgb255(209, 216, 220));
  img_btnImageBG_->setBackgroundColor(Color::rgb255(49, 50, 55));
  img_btnTypeTip_->setBackgroundColor(Color::rgb255(61, 132, 170));
  img_typeBtnDownLine_->setBackgroundColor(Color::rgb255(74, 75, 83));
  refreshLal_->setTextColor(Color::rgb255(110, 119, 130));
  refresh_btn_->setAlpha(0.6);
  lab_TipNoProvinceInfo_->setTextColor(Color::rgb255(110, 119, 130));
  promptlbl_->setTextColor(Color::rgb255(110, 119, 130));
  lab_smsBtnTip_->setTextColor(Color::rgb255(209, 216, 220));
  btn_back_->setAlpha(0.5);
  titlebgImage_->setBackgroundColor(Color::rgb255(61, 132, 170));
  setBtnNormal(*btn_city_, btn_city_->frame().size, 63 / 255.f, 114 / 255.f, 142 / 255.f, 1);
  setBtnHighlighted(*btn_city_, btn_city_->frame().size, 50 / 255.f, 96 / 255.f, 121 / 255.f, 1);
  img_btnCityTip_->setImage(platform::Image::imageNamed("News_Btn_Down_black.png"));
  img_btnCityTip_->setAlpha(0.5);
  btn_share_->setImage(platform::Image::imageNamed("News_Details_Btn_Share.png"), platform::ControlState::Normal);
  btn_share_->setAlpha(0.5);
  colorTabLabels(Color::rgb255(165, 175, 187));
  if (auto chosen = std::dynamic_pointer_cast<platform::Label>(tabLabel(tagForTab(displayInfoType_) + kTabLabelTagOffset)))
    chosen->setTextColor(Color::rgb255(61, 132, 170));
  headView_->setBackgroundColor(Color::rgb255(36, 37, 41));
  img_carDefaultImage_->setImage(platform::Image::imageNamed("Logo_Big.png"));
  for (const auto& badge : {img_brandNameBG_, img_carTypeBG_, img_picNumsBG_}) badge->setBackgroundColor(Color::rgb255(49, 50, 55));
  img_colorBtnBG_->setBackgroundColor(Color::rgb255(55, 57, 62));
  img_picFlag_->setImage(platform::Image::imageNamed("Models_Car_Picture_black.png"));
  for (const auto& label : {lab_brandName_, lab_carType_, lab_picNums_}) label->setTextColor(Color::rgb255(165, 175, 187));
  loadview_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
  btn_smsShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_Ask01_night.png"), platform::ControlState::Normal);
  btn_smsShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_Ask02_night.png"),
                             platform::ControlState::Highlighted);
  btn_detailShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_More01_night.png"),
                                platform::ControlState::Normal);
  btn_detailShortBtn_->setImage(platform::Image::imageNamed("Models_Info_Btn_More02_night.png"),
                                platform::ControlState::Highlighted);
  btn_EnterForum_->setTitleColor(Color::rgb255(209, 216, 220), platform::ControlState::Normal);
  btn_EnterForum_->setTitleColor(Color::rgb255(49, 50, 55), platform::ControlState::Highlighted);
  img_carPicUpBGView_->setHidden(false);
  img_carPicBGView_->setHidden(false);
  img_typeBtnDownLine_->setHidden(true);
  carDealerHeaderView_->blackTheme();
  paintNoJobTip();
}

// ---- Tabs ----------------------------------------------------------------------------

std::shared_ptr<platform::View> CarSeriesViewController::tabLabel(int tag) {
  // The type check keeps a view of another kind that happens to have the same tag from being taken
  // for the label. Children of children are not searched.
  for (const auto& subview : view()->subviews()) {
    if (subview->tag() == tag && dynamic_cast<platform::Label*>(subview.get())) return subview;
  }
  return nullptr;
}

void CarSeriesViewController::colorTabLabels(const Color& others) {
  // Runs from the models tab's label to the delivery tab's, which needs consecutive tags with
  // those two at the ends.
  for (int tag = kModelsTabTag + kTabLabelTagOffset; tag <= kDeliveryTabTag + kTabLabelTagOffset; ++tag) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(tabLabel(tag))) label->setTextColor(others);
  }
}

// Feedback while the finger is down: the label takes the chosen colour and the underline slides to
// the pressed tab in 0.3 seconds. displayInfoType_ stays as it is, so typeBtnUp can go back to the
// tab still shown.
void CarSeriesViewController::typeBtnDown(platform::Control& sender) {
  const bool day = isDayTheme();
  colorTabLabels(day ? Color::rgb255(148, 148, 148) : Color::rgb255(209, 216, 220));
  const int tag = sender.tag();
  auto label = std::dynamic_pointer_cast<platform::Label>(tabLabel(tag + kTabLabelTagOffset));
  auto underline = img_btnTypeTip_;
  // The animation captures the label and underline themselves, not the page, so it does not depend
  // on the page outliving it.
  platform::View::animate(kPressDuration, [label, underline, tag, day] {
    if (label) label->setTextColor(chosenTabColor(day));
    underline->setFrame({underlineX(tag), 88, 56, 2});
  });
}

// Undoes typeBtnDown when the touch leaves the button or is cancelled: the same animation, with
// the tag taken from the tab shown instead of the button pressed.
void CarSeriesViewController::typeBtnUp() {
  const bool day = isDayTheme();
  colorTabLabels(day ? Color::rgb255(148, 148, 148) : Color::rgb255(209, 216, 220));
  const int tag = tagForTab(displayInfoType_);
  auto label = std::dynamic_pointer_cast<platform::Label>(tabLabel(tag + kTabLabelTagOffset));
  auto underline = img_btnTypeTip_;
  platform::View::animate(kPressDuration, [label, underline, tag, day] {
    if (label) label->setTextColor(chosenTabColor(day));
    underline->setFrame({underlineX(tag), 88, 56, 2});
  });
}

// Works in two stages. First the controls that belong to single tabs are hidden and
// showTabControls brings back those of the tapped tab; this also happens on a tap on the current
// tab. Then, if the tab has changed, the table is reset and the new tab's load starts.
void CarSeriesViewController::typeBtnClick(platform::Control& sender) {
  const int tag = sender.tag();
  carSeriesNewsView_->setHidden(true);
  tableview_->setHidden(false);
  btn_share_->setHidden(true);
  Rect title = titleLbl_->frame();
  // The title starts at 63, so 170 ends it at 233, just before the city button at 235. The models
  // tab has the share button at 264 instead, and showTabControls widens the title to 200 there.
  title.size.width = 170;
  titleLbl_->setFrame(title);
  btn_city_->setHidden(true);
  btn_Compare_->setHidden(true);
  btn_EnterForum_->setHidden(true);
  const bool day = isDayTheme();
  colorTabLabels(day ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187));
  if (auto label = std::dynamic_pointer_cast<platform::Label>(tabLabel(tag + kTabLabelTagOffset)))
    label->setTextColor(chosenTabColor(day));
  img_btnTypeTip_->setFrame({underlineX(tag), 88, 56, 2});
  showTabControls(tag);

  const int tab = tabForTag(tag);
  // Returns before the table is scrolled or a load is started, so a second tap on the current tab
  // keeps its list.
  if (displayInfoType_ == tab) return;
  // The tabs share one table: each opens at the top of its list, not where the
  // tab before it left the table.
  tableview_->setContentOffset({0, 0});
  tableview_->setContentSize({0, 0});
  switch (tab) {
    case kModelsTab:
      displayInfoType_ = kModelsTab;
      doCarSeriesInfo();
      break;
    case kNewsTab:
      Offset = 0;
      displayInfoType_ = kNewsTab;
      doSeriesNewsInfo();
      break;
    case kDealersTab:
      displayInfoType_ = kDealersTab;
      changeCity();
      doSeriesDealerInfo();
      break;
    default:
      Offset = 0;
      displayInfoType_ = kDeliveryTab;
      GetCarJobList();
      break;
  }
  // Clears tips left by the tab before, once the new load has been started; an answer that comes
  // later can show them again.
  hideTabTips();
}

// Relies on the caller having hidden these controls first, so each case brings in just what its
// tab needs. The news case also hides the table again, which typeBtnClick has just shown.
void CarSeriesViewController::showTabControls(int tag) {
  switch (tag) {
    case kModelsTabTag: {
      btn_share_->setHidden(false);
      Rect title = titleLbl_->frame();
      title.size.width = 200;
      titleLbl_->setFrame(title);
      btn_Compare_->setHidden(false);
      break;
    }
    case kNewsTabTag:
      reportUsageEvent(kNewsTabEvent);
      carSeriesNewsView_->setHidden(false);
      tableview_->setHidden(true);
      break;
    case kDealersTabTag:
      reportUsageEvent(kDealersTabEvent);
      btn_city_->setHidden(false);
      break;
    default:
      reportUsageEvent(kDeliveryTabEvent);
      // Without a board id there is no forum to enter, so the button stays hidden.
      btn_EnterForum_->setHidden(seriesBoardId().empty());
      break;
  }
}

void CarSeriesViewController::hideTabTips() {
  lab_TipNoProvinceInfo_->setHidden(true);
  noJobTipView_->setHidden(true);
  refresh_btn_->setHidden(true);
  refreshLal_->setHidden(true);
}

// build calls this for the first load as well as typeBtnClick for a change of tab, so it sets
// displayInfoType_ itself, before getSeriesData sends that value with the request.
void CarSeriesViewController::doCarSeriesInfo() {
  tableview_->setContentOffset({0, 0});
  tableview_->setHidden(true);
  tableview_->setTableHeaderView(headView_);
  displayInfoType_ = kModelsTab;
  for (const auto& tip : {lab_TipNoProvinceInfo_, refreshLal_, promptlbl_}) tip->setHidden(true);
  refresh_btn_->setHidden(true);
  getSeriesData();
}

void CarSeriesViewController::doSeriesDealerInfo() {
  tableview_->setContentOffset({0, 0});
  tableview_->setHidden(true);
  displayInfoType_ = kDealersTab;
  // The table has one header slot: the dealers' header takes the place of headView_ here, and
  // doCarSeriesInfo puts headView_ back.
  tableview_->setTableHeaderView(carDealerHeaderView_);
  for (const auto& tip : {lab_TipNoProvinceInfo_, refreshLal_, promptlbl_}) tip->setHidden(true);
  refresh_btn_->setHidden(true);
  getDealerInfo();
}

void CarSeriesViewController::doSeriesNewsInfo() {
  tableview_->setContentOffset({0, 0});
  tableview_->setHidden(true);
  Offset = 0;
  displayInfoType_ = kNewsTab;
  tableview_->setTableHeaderView(nullptr);
  for (const auto& tip : {lab_TipNoProvinceInfo_, refreshLal_, promptlbl_}) tip->setHidden(true);
  refresh_btn_->setHidden(true);
  // The table is not seen on this tab. The reload makes it let go of the rows of the tab before,
  // as numberOfRowsInSection returns 0 here.
  tableview_->reloadData();
  carSeriesNewsView_->getNewsBySeriesId();
}

const platform::Value& CarSeriesViewController::subSeries() const {
  return platform::valueFor(carInfoDic(), kSubSeriesKey);
}

// Computes the content height without asking the table: 338 covers the 311-high header with one
// row of dots and 27 below, each group adds 21, each model 58 and each further row of dots 31. Two
// groups with five models in all and one row of dots give 338 + 42 + 290 = 670. Without colours
// the last term is -31, as the header is then a row shorter.
double CarSeriesViewController::getTableViewHeight() const {
  double height = 338;
  const platform::Value& groups = subSeries();
  if (platform::hasKey(carInfoDic(), kSubSeriesKey)) {
    height += 21.0 * static_cast<double>(platform::countOf(groups));
    if (platform::isArray(groups)) {
      for (const auto& group : groups) height += 58.0 * static_cast<double>(platform::countOf(platform::valueFor(group, kCarsKey)));
    }
  }
  const int colors = static_cast<int>(carColorArray_.size());
  const int rows = (colors + kDotsPerRow - 1) / kDotsPerRow;
  return height + 31.0 * (rows - 1);
}

// Gives the row's place relative to the scrolled list, without the table header, which
// displayFloating adds. For row 1 of the second group, after a first group of 3 models, it is 58 x
// 3 + 20 = 194, then 194 + 58 + 4 = 256; with the list scrolled by 400 it becomes -144. Sections
// past the end of the groups add nothing.
int CarSeriesViewController::getOffset(int row, int section) const {
  double t = 0;
  const platform::Value& groups = subSeries();
  for (int i = 0; i < section && platform::isArray(groups) && static_cast<std::size_t>(i) < groups.size(); ++i) {
    const auto models = platform::countOf(platform::valueFor(groups[static_cast<std::size_t>(i)], kCarsKey));
    t = std::trunc(t + 58.0 * static_cast<double>(models) + 20);
  }
  return static_cast<int>(std::trunc(t + 58.0 * row + 4 - tableview_->bounds().y()));
}

// Opens the parameters page for the first model of the first group and hands over all the groups.
// Nothing happens when there is no such model or no such page is set.
void CarSeriesViewController::doCarDetail() {
  const platform::Value& groups = subSeries();
  if (!platform::isArray(groups) || groups.empty()) return;
  const platform::Value& cars = platform::valueFor(groups[0], kCarsKey);
  if (!platform::isArray(cars) || cars.empty()) return;
  const platform::Value& model = cars[0];
  const auto& open = CarSectionOpeners::shared().parametersPage;
  if (!open) return;
  auto page = open(static_cast<int>(platform::intValueOf(platform::Value(platform::plainTextOf(model, kCarIdKey)))),
                   static_cast<int>(platform::intValueOf(platform::Value(SeriesID))),
                   platform::plainTextOf(model, kCarNameKey), groups);
  if (!page) return;
  // With an entry type other than 0 the new page goes on the stack that holds this one, otherwise
  // on the home page's.
  auto app = AppDelegate::sharedAppDelegate();
  std::shared_ptr<ParentViewController> container =
      app->carSection().currentEntryCarSeriesType() != 0 ? ParentViewController::containerOf(*this)
                                                         : app->homePageNavigationController();
  if (container) container->pushChildViewController(page);
}

// ---- Table -----------------------------------------------------------------------------

int CarSeriesViewController::numberOfSectionsInTableView(platform::TableView&) {
  // The other tabs are flat lists and have a single section; on the models tab each group is a
  // section.
  if (displayInfoType_ != kModelsTab) return 1;
  return static_cast<int>(platform::countOf(subSeries()));
}

int CarSeriesViewController::numberOfRowsInSection(platform::TableView&, int section) {
  // The dealers' tip, when shown, takes row 0 and adds one to the count. The delivery list below
  // has one row more than its entries, but none at all when it is empty.
  if (displayInfoType_ == kDealersTab) return static_cast<int>(DealerTempInfoArray_.size()) + (dealerTipRowShown() ? 1 : 0);
  if (displayInfoType_ == kDeliveryTab) return jobArray_.empty() ? 0 : static_cast<int>(jobArray_.size()) + 1;
  if (displayInfoType_ != kModelsTab) return 0;
  const platform::Value& groups = subSeries();
  if (!platform::isArray(groups) || section < 0 || static_cast<std::size_t>(section) >= groups.size()) return 0;
  return static_cast<int>(platform::countOf(platform::valueFor(groups[static_cast<std::size_t>(section)], kCarsKey)));
}

// Gives a model with a second set of keys beside the answer's own: id, name and price are repeated
// under the names the rest of the page uses, and the id and name of the series are added. An entry
// that is not a dictionary is first replaced by an empty one, so that the keys can be set.
platform::Value CarSeriesViewController::modelAt(int section, int row) const {
  const platform::Value& group = platform::valueAt(subSeries(), static_cast<std::size_t>(section));
  platform::Value model = platform::valueAt(platform::valueFor(group, kCarsKey), static_cast<std::size_t>(row));
  if (!platform::isDictionary(model)) model = platform::dictionary();
  model[kModelCarIdKey] = platform::valueFor(model, kCarIdKey);
  model[kModelSeriesIdKey] = SeriesID;
  model[kModelSeriesNameKey] = SeriesName;
  model[kModelCarNameKey] = platform::valueFor(model, kCarNameKey);
  model[kModelCarPriceKey] = platform::valueFor(model, kGuidePriceKey);
  return model;
}

std::shared_ptr<platform::TableViewCell> CarSeriesViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  if (displayInfoType_ == kDealersTab) return dealerCell(tableView, indexPath.row);
  if (displayInfoType_ == kDeliveryTab) return threadCell(tableView, indexPath.row);
  auto cell = std::dynamic_pointer_cast<CarSeriesCell>(tableView.dequeueReusableCellWithIdentifier(kSeriesCellIdentifier));
  if (!cell) cell = CarSeriesCell::initWithStyle(platform::TableViewCellStyle::Default, kSeriesCellIdentifier);
  const platform::Value model = modelAt(indexPath.section, indexPath.row);
  cell->setModel(model);
  const std::string groupName =
      platform::plainTextOf(platform::valueAt(subSeries(), static_cast<std::size_t>(indexPath.section)), kSubSeriesNameKey);
  std::weak_ptr<CarSeriesViewController> weak = std::static_pointer_cast<CarSeriesViewController>(shared_from_this());
  const int row = indexPath.row, section = indexPath.section;
  // The block is kept by the cell, which the table and so the page own, hence the weak pointer to
  // the page. Model, group name and position are captured by value, and the block is set on each
  // fill, because a reused cell stands for another row.
  cell->setAddBlock([weak, model, groupName, row, section](CarSeriesCell& added, platform::Button& button) {
    auto page = weak.lock();
    if (!page) return;
    auto& store = CarCompareManager::defaultManager();
    // True from kCompareLimit items on. The count is read at the tap, since the comparison can
    // change while the row is on screen. When it is full, the model is not added and the button is
    // left enabled, so the user can try again after taking another model out.
    if (store.allCarItems().size() > kCompareLimit - 1) {
      AppDelegate::sharedAppDelegate()->responseCompareFull();
      button.setEnabled(true);
      return;
    }
    CarItem car;
    car._id = platform::plainTextOf(model, kModelCarIdKey);
    car.seriesId = page->SeriesID;
    car.imgUrl = platform::plainTextOf(model, kImgUrlKey);
    car.name = groupName + " " + platform::plainTextOf(model, kCarNameKey);
    store.addCompareCar(car);
    page->floating_imageview_->setImage(screenshot(*added.contentView()));
    // The offset is worked out now and not after the 0.1 second delay, so the flight starts where
    // the row was when tapped, even if the list scrolls on. The page is looked up again
    // afterwards, as it may have closed meanwhile.
    const int offset = page->getOffset(row, section);
    platform::dispatchAfter(kFlightDelay, [weak, offset] {
      if (auto later = weak.lock()) later->displayFloating(offset);
    });
  });
  return cell;
}

double CarSeriesViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  switch (displayInfoType_) {
    case kModelsTab: return kSeriesCellHeight;
    // Row 0 is the tip under the same test that adds a row in numberOfRowsInSection, so the two
    // have to change together.
    case kDealersTab: return indexPath.row == 0 && dealerTipRowShown() ? kTipRowHeight : kDealerRowHeight;
    case kNewsTab: return 60;
    default: return 80;
  }
}

double CarSeriesViewController::heightForHeaderInSection(platform::TableView&, int) {
  return displayInfoType_ == kModelsTab ? kSectionHeaderHeight : 0;
}

std::shared_ptr<platform::View> CarSeriesViewController::viewForHeaderInSection(platform::TableView&, int section) {
  if (displayInfoType_ != kModelsTab) return nullptr;
  const std::string name =
      platform::plainTextOf(platform::valueAt(subSeries(), static_cast<std::size_t>(section)), kSubSeriesNameKey);
  return CarSeriesHeader::initWithName(name, static_cast<int>(kSectionHeaderHeight));
}

void CarSeriesViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                      const platform::IndexPath& indexPath) {
  // Equal counts mean that all posts are loaded; until then a tap on a row asks for more.
  if (displayInfoType_ == kDeliveryTab && static_cast<int>(jobArray_.size()) != jobPostNums_) getCarJobMore();
  if (displayInfoType_ != kModelsTab) return;
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto& open = CarSectionOpeners::shared().modelPage;
  if (!open) return;
  const platform::Value model = modelAt(indexPath.section, indexPath.row);
  const std::string groupName =
      platform::plainTextOf(platform::valueAt(subSeries(), static_cast<std::size_t>(indexPath.section)), kSubSeriesNameKey);
  auto page = open(static_cast<int>(platform::intValueOf(platform::Value(SeriesID))),
                   static_cast<int>(platform::intValueOf(platform::valueFor(model, kCarIdKey))),
                   platform::plainTextOf(model, kImgUrlKey), groupName + " " + platform::plainTextOf(model, kCarNameKey));
  if (auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController(); home && page) {
    home->pushChildViewController(page);
    // Set only when a page was really pushed; viewWillAppear clears it on the way back.
    clickCellFlag_ = true;
  }
}

// ---- Header actions ----------------------------------------------------------------------

void CarSeriesViewController::showNotice(const std::string& text, bool evenOverAnother) {
  // A notice already up wins unless the caller says otherwise. When it is replaced, its delegate
  // is cleared first, so that the old notice no longer reports to hudWasHidden.
  if (HUD_ && !evenOverAnother) return;
  if (HUD_) {
    HUD_->setDelegate({});
    HUD_->removeFromSuperview();
  }
  HUD_ = platform::ProgressHud::showTextNotice(view(), text, kPageNoticeSeconds,
                                               std::static_pointer_cast<CarSeriesViewController>(shared_from_this()));
}

void CarSeriesViewController::hudWasHidden(platform::ProgressHud& hud) {
  // Only the notice now held may clear HUD_; a report from another one must not take the current
  // notice down.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

void CarSeriesViewController::doEnterCarImage() {
  const long long pictures = platform::intValueOf(platform::Value(platform::plainTextOf(carInfoDic(), kImageNumKey)));
  // A count of zero or less shows a short notice instead of opening an empty gallery.
  if (pictures <= 0) {
    showNotice(kNoPicturesText);
    return;
  }
  const int subSeriesId =
      static_cast<int>(platform::intValueOf(platform::Value(platform::plainTextOf(carInfoDic(), kSubSeriesIdKey))));
  const auto& open = CarSectionOpeners::shared().seriesGallery;
  auto gallery = open ? open(subSeriesId) : nullptr;
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (gallery && home) home->pushChildViewController(gallery);
}

void CarSeriesViewController::doClickCarColorBtn(platform::Control& sender) {
  // The button's tag gives the index: kColorButtonTag + 2 is the third colour.
  const int index = sender.tag() - kColorButtonTag;
  // A tap on a dot of an earlier answer with more colours finds no colour now.
  if (index < 0 || static_cast<std::size_t>(index) >= carColorArray_.size()) return;
  if (auto button = headerSubviewWithTag(sender.tag())) {
    const platform::Point origin = button->frame().origin;
    img_colorBtnBG_->setFrame({origin.x - 4.5, origin.y - 4.5, 30, 30});
    img_colorBtnBG_->setHidden(false);
  }
  reportUsageEvent(kColorEvent);
  // The logo shows while the new picture loads and is hidden when it arrives; passing true below
  // keeps it in view if the load fails.
  img_carDefaultImage_->setHidden(false);
  loadHeaderPicture(platform::plainTextOf(carColorArray_[static_cast<std::size_t>(index)], kImageColorUrlKey), true);
}

void CarSeriesViewController::doSmSClick() {
  reportUsageEvent(kSeriesAskPriceEvent);
  // Undoes the touch-down colour of the caption, since a release inside the button does not go
  // through doSmSUp.
  lab_smsBtnTip_->setTextColor(Color::white());
  const auto& open = ScreenOpeners::shared().priceInquiry;
  if (!open) return;
  PriceInquiryRequest request{SeriesID, SeriesName};
  // 1 only while the wide button and its caption both show, that is for a series not on sale; the
  // short button sends 0.
  request.isTitleReplacement = lab_smsBtnTip_->isHidden() || btn_smsBtn_->isHidden() ? 0 : 1;
  auto inquiry = open(request);
  if (auto container = ParentViewController::containerOf(*this); container && inquiry)
    container->pushChildViewController(inquiry);
}

void CarSeriesViewController::doSmSDown() {
  if (isDayTheme()) lab_smsBtnTip_->setTextColor(Color::rgb255(53, 160, 217));
}

void CarSeriesViewController::doSmSUp() {
  if (isDayTheme()) lab_smsBtnTip_->setTextColor(Color::white());
}

// ---- Comparison -----------------------------------------------------------------------------

void CarSeriesViewController::displayFloating(int offset) {
  // Turns the row's offset into page positions by adding the header's height and a fixed distance.
  // For offset -144 and a header of 311 the flight starts at y 277. The picture grows from 280 x
  // 35 to the full width of 320, then shrinks to nothing at x 300, the middle of the compare
  // button.
  const double headerHeight = headView_ ? headView_->frame().height() : 0;
  const Rect from{10, offset + headerHeight + 110, 280, 35};
  const Rect through{0, offset + headerHeight + 90, 320, 50};
  const Rect to{300, byScreenHeight<double>(440, 528), 0, 0};
  view()->addSubview(floating_imageview_);
  startAnimationCycle(from, through, to);
}

void CarSeriesViewController::startAnimationCycle(const Rect& from, const Rect& through, const Rect& to, double speed,
                                                  bool autoDisappearing) {
  // Without the vorn:: prefix the name would find this method instead of the free function that
  // runs the flight.
  vorn::startAnimationCycle(floating_imageview_, from, through, to, speed, autoDisappearing,
                            platform::weakCallback(this, [](CarSeriesViewController& page) { page.doRefreshCompare(); }));
}

void CarSeriesViewController::doCompare() {
  const auto& open = CarSectionOpeners::shared().comparePage;
  auto page = open ? open() : nullptr;
  auto container = ParentViewController::containerOf(*this);
  if (page && container) container->pushChildViewController(page);
}

void CarSeriesViewController::doRefreshCompare() {
  // Reached from the notification and from the flight's callback. The reload asks for the rows
  // again, and the computed height is set after it, in the same order as when a series answer
  // arrives.
  tableview_->reloadData();
  tableview_->setContentSize({320, getTableViewHeight()});
}

}  // namespace vorn
