/*
 * Shows one car model: a header with picture, summary and buttons on top of a table, under a title
 * bar that can add the model to the comparison. The ids must be stored before the views are built,
 * and the views must exist before a load starts. getCarInforData starts the loads on the detail
 * object, and getCarInforDetailData copies the result into the header or offers a reload. The list
 * in CarCompareManager, not the page, holds the comparison state, so refreshCompare reads it again
 * after a change. Building sets frames and texts, while UIApply adds most colours and the button
 * pictures for the current theme.
 */
#include "cars/model/CarInfoViewController.h"

#include <algorithm>
#include <string>

#include "cars/model/CarInfoDetailViewController.h"
#include "cars/model/CarInfoImageMoreViewController.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSectionOpeners.h"
#include "cars/series/SnapshotFlight.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/PhoneData.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "dealers/CityChangViewController.h"
#include "dealers/SmsPriceViewController.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"
#include "ui/ViewScreenshot.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;
using platform::TextAlignment;

const Rect kPictureFrame{15, 55, 100, 75};
// Lies over the top left corner of the picture, 3 points below its upper edge: x 15 to 53, y 58 to
// 72.
const Rect kCountBadgeFrame{15, 58, 38, 14};
constexpr double kPriceY = 115;
// Where the price figure starts. The room to its right is 320 - 15 - 203 = 102 points, which caps
// the width in showPrice.
constexpr double kVendorLabelX = 203;
// What is left of the row for a price without a unit, up to the page's margin.
constexpr double kPriceRoom = 320 - 15 - kVendorLabelX;
constexpr double kHeaderHeight = 277;

const Color kPressedPlusColor = Color::rgb255(162, 218, 247);
// The two compare colours are functions, not constants, because byTheme has to choose again after
// a theme change.
Color enabledCompareColor() { return byTheme(Color::white(), Color::rgb255(209, 216, 220)); }
Color disabledCompareColor() { return byTheme(Color::rgb255(169, 169, 169), Color::rgb255(144, 173, 190)); }

struct Caption {
  const char* text;
  Rect frame;
};
// The order matters: the index becomes the offset of the label's tag, and each row's y (55, 75,
// 95, 115) is repeated by the value label that buildSummary puts beside it.
const Caption kCaptions[4] = {{"车身结构：", {127, 55, 65, 16}},
                                  {"排量：", {127, 75, 65, 16}},
                                  {"变速箱：", {127, 95, 60, 16}},
                                  {"厂商指导价：", {127, 115, 100, 16}}};

std::shared_ptr<platform::Label> makeValueLabel(const Rect& frame, const char* text, double minimumFontSize = 13) {
  return makeLabel(frame, {.fontSize = 13, .text = text, .minimumFontSize = minimumFontSize});
}

}  // namespace

// Both notification observers are registered under this pointer, so one call drops them. The alert
// may outlive the page, so its delegate is cleared as well.
CarInfoViewController::~CarInfoViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (tsalert_) tsalert_->setDelegate({});
}

// Both ids are set before view() is called, because building the title bar already asks whether
// this car is in the comparison list. The page must be owned by a shared_ptr, since the building
// steps call shared_from_this().
std::shared_ptr<CarInfoViewController> CarInfoViewController::initWithSeriesId(int seriesId, int carId) {
  auto page = std::make_shared<CarInfoViewController>();
  page->SeriesID_ = seriesId;
  page->CarID_ = carId;
  // The opener starts the loads before it pushes the page.
  page->view();
  return page;
}

// ---- Building -----------------------------------------------------------------------

void CarInfoViewController::setUpScreen() {
  // The order of the steps counts: contentView_ must exist before the bar and the table are added
  // to it, and the table before buildHeader hands it the header. The placeholders come after the
  // table so that they lie above it.
  observeComparison();
  phoneData_ = PhoneData::openData();
  TableviewOffset_ = 0;
  contentView_ = platform::View::create(view()->bounds());
  view()->addSubview(contentView_);
  buildTopBar();
  buildTable();
  buildHeader();
  cityID_ = static_cast<int>(platform::intValueOf(platform::Value(CityChangViewController::getCityID())));
  dealerType_ = kFourSDealerType;
  buildPlaceholders();
  buildDealerQuotes();
  buildDealerHeader();
}

// The callbacks go through weakCallback, so a registration does not keep the page alive.
// refreshCompare follows changes of the comparison list made on other screens too.
void CarInfoViewController::observeComparison() {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kCompareRefreshNotification,
      platform::weakCallback(this, [](CarInfoViewController& self, const auto&) { self.refreshCompare(); }));
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kGetLocationInfo,
      platform::weakCallback(this, [](CarInfoViewController& self, const platform::Notification& notification) {
        self.doGetLocationInfo(notification);
      }));
}

void CarInfoViewController::buildTopBar() {
  auto self = std::static_pointer_cast<CarInfoViewController>(shared_from_this());
  TitleBar bar = makeTitleBar({}, self, &CarInfoViewController::doBack);
  titlebgImage_ = bar.bar;
  btn_back_ = bar.backButton;
  contentView_->addSubview(titlebgImage_);
  lab_title_ = makeLabel({63, 15, 170, 20}, {.fontSize = 20, .text = kModelPageTitle});
  titlebgImage_->addSubview(lab_title_);

  compare_Btn_ = makeCustomButton({272, 0, 50, 50}, {.title = kCompareButtonTitle, .titleFontSize = 15}, self,
                                  &CarInfoViewController::compare_Click);
  compare_Btn_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  compare_Btn_->setTitleColor(kPressedPlusColor, platform::ControlState::Highlighted);
  // The plus sign is a label of its own and does not follow the button's highlighted state, so
  // touch events recolour it by hand. A finger that slides off or a cancelled touch restores the
  // colours through doLoginUp; a completed tap is painted by compare_Click.
  compare_Btn_->addTarget(self, &CarInfoViewController::doLoginDown, platform::ControlEvent::TouchDown);
  compare_Btn_->addTarget(self, &CarInfoViewController::doLoginUp,
                          platform::ControlEvent::TouchDragExit | platform::ControlEvent::TouchCancel);
  titlebgImage_->addSubview(compare_Btn_);
  // Ends at x 271, just left of the button that starts at 272, so the plus and the title read as
  // one control.
  comperLal_ = makeLabel({256, -2, 15, 50}, {.fontSize = 22, .alignment = TextAlignment::Center, .text = "+"});
  titlebgImage_->addSubview(comperLal_);
  compare_Btn_->setEnabled(!isInCompareList());
}

void CarInfoViewController::buildTable() {
  auto self = std::static_pointer_cast<CarInfoViewController>(shared_from_this());
  // Starts right under the 50 point title bar. The two heights end the table at y 460 or y 548,
  // depending on the screen.
  tableview_ = platform::TableView::create({0, 50, 320, byScreenHeight(410.0, 498.0)}, platform::TableViewStyle::Plain);
  tableview_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableview_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  tableview_->setAllowsSelection(false);
  tableview_->setBackgroundColor(Color::clear());
  tableview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableview_->setHidden(true);
  contentView_->addSubview(tableview_);
}

void CarInfoViewController::buildHeader() {
  headView_ = platform::View::create({0, 0, 320, kHeaderHeight});
  headView_->setBackgroundColor(Color::clear());
  lab_carName_ = makeLabel({15, 8, 270, 40}, {.fontSize = 15, .text = kFetchingText});
  lab_carName_->setNumberOfLines(2);
  lab_carName_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  headView_->addSubview(lab_carName_);
  buildPicture();
  buildSummary();
  buildButtons();
  // Handed over last, when the header has its full height and all its subviews. As the table's
  // header view it scrolls with the rows, which is why the picture can leave the screen.
  tableview_->setTableHeaderView(headView_);
}

// The order of adding is the stacking order: background, button, logo, car picture, badge, count.
// The button lies below the picture views, so these must let touches through for doCarImage to
// run.
void CarInfoViewController::buildPicture() {
  auto self = std::static_pointer_cast<CarInfoViewController>(shared_from_this());
  img_ImageBgView_ = platform::ImageView::create(kPictureFrame);
  headView_->addSubview(img_ImageBgView_);
  btn_imageBtn_ = makeCustomButton(kPictureFrame, {}, self, &CarInfoViewController::doCarImage);
  setBtnHighlighted(*btn_imageBtn_, kPictureFrame.size, 0, 0, 0);
  headView_->addSubview(btn_imageBtn_);
  // Centres the 47 by 17 logo in the picture frame: x is 15 + (100 - 47) / 2 = 41.5 and y is 55 +
  // (75 - 17) / 2 = 84. The car picture is added later and covers it.
  img_defaultview_ = platform::ImageView::create(
      {kPictureFrame.origin.x + (kPictureFrame.width() - 47) / 2, kPictureFrame.origin.y + (kPictureFrame.height() - 17) / 2,
       47, 17});
  img_defaultview_->setImage(platform::Image::imageNamed(kSmallLogoPicture));
  img_defaultview_->setBackgroundColor(Color::clear());
  headView_->addSubview(img_defaultview_);
  img_carImageView_ = platform::ImageView::create(kPictureFrame);
  img_carImageView_->setBackgroundColor(Color::clear());
  headView_->addSubview(img_carImageView_);
  CarPicNumsImg_ = platform::ImageView::create(kCountBadgeFrame);
  headView_->addSubview(CarPicNumsImg_);
  lab_carPicNums_ = makeLabel(kCountBadgeFrame, {.fontSize = 11, .alignment = TextAlignment::Center,
                                                 .text = kWaitingText, .minimumFontSize = 11});
  headView_->addSubview(lab_carPicNums_);
}

void CarInfoViewController::buildSummary() {
  for (int i = 0; i < 4; ++i) {
    // The labels are kept in captions_ because UIApply recolours them with the theme.
    captions_[i] = makeLabel(kCaptions[i].frame, {.fontSize = 13, .text = kCaptions[i].text,
                                                  .tag = kSummaryCaptionTagBase + i});
    headView_->addSubview(captions_[i]);
  }
  // The values start with waiting texts, which stay until getCarInforDetailData replaces them; a
  // failed load leaves them as they are.
  structureLbl_ = makeValueLabel({188, 55, 120, 16}, kWaitingText);
  engineLbl_ = makeValueLabel({162, 75, 100, 16}, kWaitingText);
  speedLbl_ = makeValueLabel({176, 95, 150, 16}, kFetchingText);
  vendorLbl_ = makeValueLabel({kVendorLabelX, kPriceY, 60, 16}, kFetchingText);
  // The unit has no text yet, and its x is provisional: showPrice moves it to the end of the
  // measured figure.
  wanzi_ = makeLabel({263, kPriceY, 20, 16}, {.fontSize = 13});
  for (const auto& label : {structureLbl_, engineLbl_, speedLbl_, vendorLbl_, wanzi_}) headView_->addSubview(label);
}

void CarInfoViewController::buildButtons() {
  auto self = std::static_pointer_cast<CarInfoViewController>(shared_from_this());
  // The two buttons share the row with margins of 15 and a gap of 10: x 15 to 155 and 165 to 305.
  // They stay without pictures until UIApply sets them.
  btn_smsBtn_ = makeCustomButton({15, 146, 140, 33}, {}, self, &CarInfoViewController::Sms_Click);
  headView_->addSubview(btn_smsBtn_);
  btn_detail_ = makeCustomButton({165, 146, 140, 33}, {}, self, &CarInfoViewController::doCarDetail);
  headView_->addSubview(btn_detail_);
}

void CarInfoViewController::buildPlaceholders() {
  auto self = std::static_pointer_cast<CarInfoViewController>(shared_from_this());
  Refreshview_ = RefreshView::initWithFrame({110, 190, 100, 100});
  Refreshview_->setBackgroundColor(Color::clear());
  Refreshview_->setHidden(true);
  Refreshview_->setDelegate(std::weak_ptr<RefreshViewDelegate>(self));
  contentView_->addSubview(Refreshview_);

  // The opener may be unset and may also return nothing, so both are checked and the page then has
  // no floating button. It is added to view() instead of contentView_, above everything inside the
  // latter.
  if (const auto& make = CarSectionOpeners::shared().compareButton) {
    btn_computer_ = make({280, byScreenHeight(414.0, 502.0), 40, 40},
                         platform::weakCallback(this, [](CarInfoViewController& page) { page.doCompare(); }));
    if (btn_computer_) view()->addSubview(btn_computer_);
  }

  loadingview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
  loadingview_->setFrame({150, byScreenHeight(220.0, 264.0), 20, 20});
  loadingview_->setHidesWhenStopped(true);
  contentView_->addSubview(loadingview_);
}

// ---- Loading ------------------------------------------------------------------------------

void CarInfoViewController::getCarInforData() {
  // Hidden for the length of the load, so that a reload does not show the rows of the previous
  // answer.
  tableview_->setHidden(true);
  // The detail object takes its attributes by position: car id, city id, dealer type, all as text.
  // The type is "1" for kFourSDealerType and "2" for anything else.
  platform::Value attributes = platform::array();
  attributes.push_back(std::to_string(CarID_));
  attributes.push_back(std::to_string(cityID_));
  attributes.push_back(dealerType_ == kFourSDealerType ? "1" : "2");
  // The first load creates the detail object; later loads give the same object new attributes, so
  // a change of city or dealer type needs no new one.
  if (!CarInforDetail_) {
    CarInforDetail_ = CarInforViewControllerDetail::initWithAttributes(attributes);
  } else {
    CarInforDetail_->updata(attributes);
  }
  // Set before the requests start, so that an answer finds the page as its receiver.
  CarInforDetail_->setCarInforViewControllerDetailDeleget(
      std::static_pointer_cast<CarInfoViewController>(shared_from_this()));
  CarInforDetail_->getData();
  CarInforDetail_->getDealersByCar();
  loadingview_->startAnimating();
}

// Needs a detail object, so it must not run before getCarInforData. After a network failure it
// swaps the table for the reload view and returns before it touches any label.
void CarInfoViewController::getCarInforDetailData() {
  const CarInforViewControllerDetail& detail = *CarInforDetail_;
  if (detail.NONetFlag()) {
    Refreshview_->setHidden(false);
    tableview_->setHidden(true);
    return;
  }
  // The badge appears from five pictures on: "4" hides it, "5" shows it. This limit concerns the
  // badge alone; doCarImage opens the gallery from one picture on.
  const bool fewPictures = platform::intValueOf(platform::Value(detail.imageNum())) <= 4;
  lab_carPicNums_->setHidden(fewPictures);
  CarPicNumsImg_->setHidden(fewPictures);
  img_carImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  lab_carPicNums_->setText(detail.imageNum());
  engineLbl_->setText(detail.engineName());
  speedLbl_->setText(detail.speedName());
  showPrice(detail.vendorPrice());
  lab_carName_->setText(detail.carInforName());
  structureLbl_->setText(detail.structure().empty() ? std::string(kNoInformationText) : detail.structure());
  // Without an address the picture is left alone, so on a first load the logo stays visible.
  if (detail.imageURL()) loadPicture(*detail.imageURL());
}

// The number before "万" in the value colour, "万" right after it; a price
// without "万" ("面议") is shown as the portal gives it, without a unit.
void CarInfoViewController::showPrice(const std::string& price) {
  // For "12.58万" the figure is "12.58" and the unit goes into its own label; anything after the
  // unit is dropped. Without the unit, find gives npos and the whole text becomes the figure.
  const auto unit = price.find(kTenThousandUnit);
  const std::string figure = unit == std::string::npos ? price : price.substr(0, unit);
  // Measured with the label's own font, so that the unit can follow without a gap. A figure 35
  // points wide fills x 203 to 238 and the unit starts at 238; one of 130 points is cut to 102 and
  // ends at 305.
  const double width = platform::TextMetrics::sizeOfText(figure, vendorLbl_->font()).width;
  vendorLbl_->setText(figure);
  vendorLbl_->setFrame({kVendorLabelX, kPriceY, std::min(width, kPriceRoom), 16});
  wanzi_->setFrame({vendorLbl_->frame().maxX(), kPriceY, 20, 16});
  wanzi_->setText(unit == std::string::npos ? "" : kTenThousandUnit);
}

// The answer may come after the page is gone, hence weakCallback. A null image changes nothing,
// and the logo is hidden only once there is a picture to replace it.
void CarInfoViewController::loadPicture(const std::string& url) {
  setImageWithURLRequest(img_carImageView_, pictureRequestWithURL(url), nullptr, true, 0, std::nullopt,
                         platform::weakCallback(this, [](CarInfoViewController& self, const auto*, const auto*,
                                                         std::shared_ptr<const platform::Image> image) {
                           if (!image) return;
                           self.img_carImageView_->setImage(std::move(image));
                           self.img_defaultview_->setHidden(true);
                         }));
}


// The reload view is hidden first; getCarInforDetailData shows it again if this attempt fails too.
void CarInfoViewController::RefreshCurrentView() {
  Refreshview_->setHidden(true);
  getCarInforData();
}

// ---- The buttons ----------------------------------------------------------------------------

void CarInfoViewController::Sms_Click() {
  platform::services::UsageAnalytics::shared().event(kModelAskPriceEvent);
  auto inquiry = std::make_shared<SmsPriceViewController>();
  inquiry->setIsTitleReplacement(0);
  // The inquiry can be opened before the first load: the series and the name are then empty, while
  // the car id comes from the page itself.
  inquiry->setSeriesID(CarInforDetail_ ? CarInforDetail_->seriesId() : std::string());
  inquiry->setSeriesNam(CarInforDetail_ ? CarInforDetail_->seriesName() : std::string());
  inquiry->setCarName(CarInforDetail_ ? CarInforDetail_->carInforName() : std::string());
  inquiry->setCarID(std::to_string(CarID_));
  pushScreen(inquiry, false);
}

void CarInfoViewController::doCarDetail() {
  auto parameters = std::make_shared<CarInfoDetailViewController>();
  parameters->setCarID(CarID_);
  parameters->setSeriesID(SeriesID_);
  parameters->setCarName({});
  pushScreen(parameters, true);
}

void CarInfoViewController::doCarImage() {
  // Without a detail object the count is 0, so a tap before the first load gives the same notice
  // as a model without pictures.
  const long long pictures =
      CarInforDetail_ ? platform::intValueOf(platform::Value(CarInforDetail_->imageNum())) : 0;
  if (pictures <= 0) {
    showNotice(kNoModelPicturesText);
    return;
  }
  // The gallery does not keep the ids passed here. It asks for SubSeriesID, which must be the
  // model id when the type is not 0, so both setters have to run before getImageData.
  auto gallery = CarInfoImageMoreViewController::initWithSeriesId(0, CarID_);
  gallery->setSubSeriesID(CarID_);
  gallery->setSeriesOrCarType(1);
  gallery->getImageData();
  pushScreen(gallery, true);
}

void CarInfoViewController::doCompare() {
  // Does nothing if no opener is registered or if it returns no page.
  const auto& open = CarSectionOpeners::shared().comparePage;
  if (auto page = open ? open() : nullptr) pushScreen(page, false);
}

// `byEntryRoad`: the page's own container after an article led into the car
// pages, else the home container.
void CarInfoViewController::pushScreen(const std::shared_ptr<platform::ViewController>& screen, bool byEntryRoad) {
  // With byEntryRoad false the page's own container is used. With true, an entry type other than 0
  // also picks the own container, and 0 picks the home container. With true but no delegate there
  // is no container, and the screen is dropped silently.
  auto delegate = AppDelegate::sharedAppDelegate();
  std::shared_ptr<ParentViewController> container =
      !byEntryRoad || (delegate && delegate->carSection().currentEntryCarSeriesType() != 0)
          ? ParentViewController::containerOf(*this)
          : (delegate ? delegate->homePageNavigationController() : nullptr);
  if (container && screen) container->pushChildViewController(screen);
}

void CarInfoViewController::doBack() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// ---- Comparison ------------------------------------------------------------------------------

CarItem CarInfoViewController::thisCar() const {
  // Carries the two ids alone, which is what the list lookup is given; compare_Click adds name and
  // picture address for a car that is to be stored.
  CarItem car;
  car._id = std::to_string(CarID_);
  car.seriesId = std::to_string(SeriesID_);
  return car;
}

bool CarInfoViewController::isInCompareList() const {
  return CarCompareManager::defaultManager().isContainCar(thisCar());
}

// The button is disabled and greyed before any check, so a second tap cannot start another flight
// while the first is under way. refreshCompare later sets the button from the list again.
void CarInfoViewController::compare_Click() {
  CarItem car = thisCar();
  car.name = lab_carName_->text();
  compare_Btn_->setEnabled(false);
  paintCompare(true);
  auto& store = CarCompareManager::defaultManager();
  // Asked before the limit, so a car that is already in a full list gets the "added" notice and
  // not the message that the list is full.
  if (store.isContainCar(car)) {
    showNotice(kAddedToCompareText);
    return;
  }
  if (store.allCarItems().size() >= kCompareLimit) {
    if (auto delegate = AppDelegate::sharedAppDelegate()) delegate->responseCompareFull();
    return;
  }
  if (CarInforDetail_ && CarInforDetail_->imageURL()) car.imgUrl = *CarInforDetail_->imageURL();
  // Once the header picture has scrolled away there is nothing to fly from, so the car is stored
  // at once. Otherwise it is stored when the flight ends.
  if (TableviewOffset_ > kPictureScrolledAwayOffset) {
    // The notice is skipped while another is up; the car is added all the same.
    showNotice(kAddedToCompareText);
    store.addCompareCar(car);
    return;
  }
  flyIntoCompareButton(car);
}

// The picture rises a little, then drops into the compare button, as a model
// row's does from the series page; the car is added when it lands, also when
// the page has been left meanwhile.
void CarInfoViewController::flyIntoCompareButton(const CarItem& car) {
  // A snapshot flies, not the picture view itself, so the header stays unchanged during the
  // animation. It is added to view() because the path runs outside the header.
  auto flying = platform::ImageView::create(img_carImageView_->bounds());
  flying->setImage(viewToImage(*img_carImageView_));
  const platform::Size size = img_carImageView_->bounds().size;
  // Builds a frame around the centre (62, y). With a 100 by 75 picture and no scrolling, the start
  // is centred at y 120, so its frame is {12, 82.5, 100, 75}. Scrolled by 40, the centre rises
  // from 80 to 70 instead of from 120 to 90.
  const auto centredAt = [size](double y) { return Rect{62 - size.width / 2, y - size.height / 2, size.width, size.height}; };
  view()->addSubview(flying);
  // The end frame has no size, so the picture shrinks to a point at x 300, the middle of the
  // floating button (280 + 20). The last step captures a copy of the car and not the page, so it
  // still works when the page no longer exists.
  startAnimationCycle(flying, centredAt(120.0 - TableviewOffset_), centredAt(90.0 - TableviewOffset_ / 2),
                      {300, byScreenHeight(440.0, 528.0), 0, 0}, kFlightRiseDuration / 0.1, true,
                      [car] { CarCompareManager::defaultManager().addCompareCar(car); },
                      kFlightFallDuration / 0.1);
}

std::shared_ptr<platform::Image> CarInfoViewController::viewToImage(const platform::View& view) {
  return screenshot(view);
}

// Takes the state from the list each time, so it may be called at any moment after the title bar
// is built, however often.
void CarInfoViewController::refreshCompare() {
  const bool inList = isInCompareList();
  compare_Btn_->setEnabled(!inList);
  paintCompare(inList);
}

void CarInfoViewController::paintCompare(bool inList) {
  const Color colour = inList ? disabledCompareColor() : enabledCompareColor();
  comperLal_->setTextColor(colour);
  // Changes the normal state alone; the highlighted title colour from buildTopBar stays.
  compare_Btn_->setTitleColor(colour, platform::ControlState::Normal);
}

// Touch feedback of the compare button: the plus takes the pressed colour.
void CarInfoViewController::doLoginDown() {
  comperLal_->setTextColor(kPressedPlusColor);
  compare_Btn_->setTitleColor(disabledCompareColor(), platform::ControlState::Normal);
}

// Can paint the enabled colours without asking the list, because a disabled button, that of a car
// already listed, does not send touch events.
void CarInfoViewController::doLoginUp() {
  comperLal_->setTextColor(enabledCompareColor());
  compare_Btn_->setTitleColor(enabledCompareColor(), platform::ControlState::Normal);
}

// ---- Notices ----------------------------------------------------------------------------------

void CarInfoViewController::showNotice(const std::string& text) {
  // One notice at a time: a text that arrives while another is up is dropped, not queued. The page
  // passes itself along so that hudWasHidden can release the notice.
  if (HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(view(), text, kModelNoticeSeconds,
                                               std::static_pointer_cast<CarInfoViewController>(shared_from_this()));
}

void CarInfoViewController::hudWasHidden(platform::ProgressHud& hud) {
  // Acts on the notice held by the page and ignores others. Without the reset, showNotice would
  // return early from then on.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

// ---- Table -------------------------------------------------------------------------------------

void CarInfoViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // Kept in whole points, 12.7 becoming 12. compare_Click compares it with the limit for a flight,
  // and the flight's start and peak are shifted by it.
  TableviewOffset_ = static_cast<int>(scrollView.contentOffset().y);
}

// ---- Theme ---------------------------------------------------------------------------------------

void CarInfoViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  UIApply();
}

// Uses the built views without checking them, so it must run after setUpScreen; Header_ alone may
// still be missing.
void CarInfoViewController::UIApply() {
  const bool day = isDayTheme();
  contentView_->setBackgroundColor(byTheme(Color::rgb255(236, 236, 236), Color::rgb255(36, 37, 41)));
  paintTitleBar(*titlebgImage_);
  btn_back_->setAlpha(day ? 1.0 : 0.5);
  lab_title_->setTextColor(enabledCompareColor());
  // The compare button cannot simply take the new theme's enabled colour: a car in the list must
  // stay greyed, so the list is asked again.
  refreshCompare();
  lab_carName_->setTextColor(byTheme(Color::rgb255(69, 69, 69), Color::rgb255(165, 175, 187)));
  img_ImageBgView_->setBackgroundColor(byTheme(Color::rgb255(250, 250, 250), Color::rgb255(49, 50, 55)));
  CarPicNumsImg_->setBackgroundColor(byTheme(Color::rgb255(224, 224, 224), Color::rgb255(60, 61, 67)));
  lab_carPicNums_->setTextColor(byTheme(Color::rgb255(148, 148, 148), Color::rgb255(165, 175, 187)));
  for (const auto& caption : captions_)
    caption->setTextColor(byTheme(Color::rgb255(69, 69, 69), Color::rgb255(110, 119, 130)));
  for (const auto& value : {structureLbl_, engineLbl_, speedLbl_, vendorLbl_})
    value->setTextColor(byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170)));
  // By day the unit has the caption colour and stands apart from the blue figure; at night both
  // share one colour.
  wanzi_->setTextColor(byTheme(Color::rgb255(69, 69, 69), Color::rgb255(61, 132, 170)));
  // Both states need a picture for the theme, or a press would show the one of the other theme.
  btn_smsBtn_->setImage(platform::Image::imageNamed(byTheme(kAskPricePicture, kAskPriceNightPicture)),
                        platform::ControlState::Normal);
  btn_smsBtn_->setImage(platform::Image::imageNamed(byTheme(kAskPricePressedPicture, kAskPricePressedNightPicture)),
                        platform::ControlState::Highlighted);
  btn_detail_->setImage(platform::Image::imageNamed(byTheme(kMorePicture, kMoreNightPicture)),
                        platform::ControlState::Normal);
  btn_detail_->setImage(platform::Image::imageNamed(byTheme(kMorePressedPicture, kMorePressedNightPicture)),
                        platform::ControlState::Highlighted);
  loadingview_->setActivityIndicatorViewStyle(day ? platform::ActivityIndicatorViewStyle::Gray
                                                  : platform::ActivityIndicatorViewStyle::White);
  // The dealer header keeps its choice across a theme change.
  if (Header_) Header_->paint();
}

}  // namespace vorn
