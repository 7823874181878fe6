// The model page's dealer quotes: the dealers of the selected city in the
// order chosen (popularity, distance from the reader, price), led by a tip
// row when the city has none of its own or the prize draw is on, the label
// for a city without dealers of the kind, the header with the kinds, orders
// and the city, and the prompts about the reader's position and city.
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "cars/model/CarInfoViewController.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/LaunchKeys.h"
#include "core/PhoneData.h"
#include "dealers/CarInforCell.h"
#include "dealers/CarPovinceInfoDelCell.h"
#include "dealers/CityChangViewController.h"
#include "dealers/DealerListTexts.h"
#include "dealers/DealerSorting.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

constexpr std::int64_t kNoDealerLabelTag = 201;
constexpr char kNoFourSDealerText[] = "您所在地区暂无4S店";
constexpr char kNoGeneralDealerText[] = "您所在地区暂无综合店";
// The tip's 76 is also the gap between the two content constants (421 - 345), so a change to the
// tip's height has to go into kContentWithTip as well, or the scroll range no longer fits the
// rows.
constexpr double kTipHeight = 76;
constexpr double kRowHeight = 123;
constexpr double kContentWithTip = 421;
constexpr double kContentWithoutTip = 345;
constexpr int kOrderHeat = 1;
constexpr int kOrderPrice = 2;
constexpr int kOrderDistance = 3;
// What a list entry takes over from a dealer of the loader's answer. kRowKeys is the second step,
// from list entry to row record: it leaves out priceByDealer, which the record carries as "price",
// and adds "did", the copy of "id" made while the entry is built.
const char* const kCopiedKeys[] = {"address", "premission", "id",           "latitude", "longitude",
                                   "name",    "priceByDealer", "telephone", "type",     "priceByVendor",
                                   "fullName", "valid",    "ext"};
const char* const kRowKeys[] = {"address", "premission", "id",   "latitude", "longitude", "name",
                                "telephone", "type",    "priceByVendor", "fullName", "valid", "did", "ext"};

// Measured inside headView_. The scroll target below is one point past it, so moving the header
// means moving both.
constexpr double kDealerHeaderY = 194;
constexpr int kDealersScrollTop = 195;
constexpr char kYes[] = "YES";

// Read from the defaults on each call. From 5 on, the tip row shows even for a city that has
// dealers of its own.
long long launches() {
  return platform::intValueOf(platform::UserDefaults::standardUserDefaults().objectForKey(kAppStartNums));
}

std::string defaultsText(const char* key) {
  return platform::plainTextOf(platform::UserDefaults::standardUserDefaults().objectForKey(key));
}

// City ids are text in the defaults and in the picker but an int in cityID_. This is the bridge,
// and it lets two ids be compared as numbers.
int intOf(const std::string& text) { return static_cast<int>(platform::intValueOf(platform::Value(text))); }

// The city the reader was last located in; none when the look-up named none.
std::optional<LocatedCity> locatedCityStored() {
  return PhoneData::locatedCity(defaultsText(kCurrentCityIDKey), defaultsText(kCurrentCityNameKey));
}

}  // namespace

// Needs tableview_ built and the page already held by a shared_ptr, since the prompt that may come
// up at the end takes the page as its delegate through shared_from_this(). The label is a subview
// of the table, so it scrolls with the content.
void CarInfoViewController::buildDealerQuotes() {
  itemInfoArray_ = platform::array();
  noDealerLbl_ = makeLabel({14, byScreenHeight(325.0, 369.0), 294, 35},
                           {.fontSize = 14,
                            .alignment = platform::TextAlignment::Center,
                            .textColor = platform::Color::rgb255(192, 197, 205),
                            .tag = kNoDealerLabelTag});
  noDealerLbl_->setNumberOfLines(2);
  noDealerLbl_->setHidden(true);
  tableview_->addSubview(noDealerLbl_);
  offerLocatedCity();
}

// Needs headView_. The two buttons set here match the starting values of dealerType_ (4S) and
// btnType_ (1, popularity), so header and page agree before the first answer.
void CarInfoViewController::buildDealerHeader() {
  Header_ = CarInfoDealerHeader::initWithFrame({0, kDealerHeaderY, 320, kDealerQuotesHeaderHeight});
  // Cast in two steps: down to this class first, then up to the interface, because the pointer
  // from shared_from_this() is not related to the interface by itself.
  Header_->setDelegate(std::static_pointer_cast<CarInfoDealerHeaderDelegate>(
      std::static_pointer_cast<CarInfoViewController>(shared_from_this())));
  Header_->setBackgroundColor(platform::Color::clear());
  Header_->set4SBtn();
  Header_->HotClick();
  headView_->addSubview(Header_);
}

// Once per run, and only for a city the reader was really located in.
void CarInfoViewController::offerLocatedCity() {
  auto app = AppDelegate::sharedAppDelegate();
  if (!app || app->isTagFlag()) return;
  const auto located = locatedCityStored();
  if (!located || intOf(located->id) == intOf(CityChangViewController::getCityID())) return;
  showPrompt("", platform::replaceAll(kSwitchToLocatedCityFormat, "%@", located->name), kKeepBrowsingTitle,
             {kSwitchNowTitle});
  // Set only once a prompt is really up. A page that returned early above, with no located city or
  // the same one, leaves the offer open for a later page of the same run.
  app->setIsTagFlag(true);
}

// Counts the loader's answer, not itemInfoArray_. The two differ while a distance order waits: the
// list is then null although the dealers are still loaded.
std::size_t CarInfoViewController::dealerCount() const {
  // By reference: the table asks for every row.
  if (!CarInforDetail_) return 0;
  const platform::Value& dealers = CarInforDetail_->CarInfor();
  return platform::isArray(dealers) ? dealers.size() : 0;
}

// Rests on the loaded dealers, so the tip can stand alone in the table while itemInfoArray_ is
// cleared. The row count, the heights and the cells all ask this method, which keeps their idea of
// row 0 the same.
bool CarInfoViewController::tipRowShown() const {
  return dealerCount() > 0 && (dispCityConFlag_ || launches() >= 5);
}

// Three dealers give 3 * 123 + 345 = 714 points, or 3 * 123 + 421 = 790 with the tip.
void CarInfoViewController::setDealerContentSize() {
  const double rows = static_cast<double>(dealerCount()) * kRowHeight;
  tableview_->setContentSize({320, rows + (dispCityConFlag_ || launches() >= 5 ? kContentWithTip : kContentWithoutTip)});
}

// ---- Asking and the loader's answers ------------------------------------------------------------

void CarInfoViewController::getTheCarDealerDataAgain() {
  // The loader reads these by position: model id, city id, kind ("1" for 4S, "2" for general).
  // cityID_ and dealerType_ must therefore be set before the call, as the callers here do.
  platform::Value attributes = platform::array();
  attributes.push_back(platform::format("%d", CarID_));
  attributes.push_back(platform::format("%d", cityID_));
  attributes.push_back(dealerType_ == kFourSDealerType ? "1" : "2");
  // The loader is made on first need and afterwards only given new attributes, so what it already
  // holds stays readable while the new request runs.
  if (!CarInforDetail_) {
    CarInforDetail_ = CarInforViewControllerDetail::initWithAttributes(attributes);
  } else {
    CarInforDetail_->updata(attributes);
  }
  CarInforDetail_->setCarInforViewControllerDetailDeleget(
      std::static_pointer_cast<CarInfoViewController>(shared_from_this()));
  CarInforDetail_->getDealersByCar();
  loadingview_->startAnimating();
}

// The same three attributes, sent through the picker's own request. SelectedCityId() uses it
// because the choice still has to be stored once dealers arrive, which loaddealerDataByPicker()
// does.
void CarInfoViewController::getTheCarDealerDataAgainByPicker() {
  platform::Value attributes = platform::array();
  attributes.push_back(platform::format("%d", CarID_));
  attributes.push_back(platform::format("%d", cityID_));
  attributes.push_back(dealerType_ == kFourSDealerType ? "1" : "2");
  if (!CarInforDetail_) {
    CarInforDetail_ = CarInforViewControllerDetail::initWithAttributes(attributes);
  } else {
    CarInforDetail_->updata(attributes);
  }
  CarInforDetail_->setCarInforViewControllerDetailDeleget(
      std::static_pointer_cast<CarInfoViewController>(shared_from_this()));
  CarInforDetail_->getDealersByCarWithPicker();
  loadingview_->startAnimating();
}

// Nothing is drawn under the reload placeholder: while the summary has failed
// the quotes stay hidden, and they show with it after a reload.
void CarInfoViewController::showQuotes() { tableview_->setHidden(!Refreshview_->isHidden()); }

// Takes a dealer answer in three stages: a failed load puts the tabs back and stops, a usable one
// refreshes the tip flag and the header, and then loaddealerData() builds the list in the current
// order.
void CarInfoViewController::getCarInforDetailList() {
  loadingview_->stopAnimating();
  noDealerLbl_->setHidden(true);
  if (CarInforDetail_->ListNONetFlage()) {
    // The tabs fall back to the other kind.
    if (nowDearlerType_ == kGeneralDealerType) dealerType_ = kFourSDealerType;
    // With nowDearlerType_ still 3 neither test matches and the kind stays. After a tap on the
    // general tab, a failed load returns dealerType_ to 4S, and changHeaderBtn() moves the header
    // back with it.
    if (nowDearlerType_ == kFourSDealerType) dealerType_ = kGeneralDealerType;
    // Dealers still held by the loader keep their rows. Only with none left is the list set to
    // null, which numberOfRowsInSection() counts as zero.
    if (dealerCount() == 0) itemInfoArray_ = platform::Value();
    changHeaderBtn();
    Header_->setCity();
    tableview_->reloadData();
    return;
  }
  if (!CarInforDetail_->CarInfor().is_null()) {
    showQuotes();
    // A current city of "0" is the loader's sign that the dealers are not the selected city's own,
    // and this turns the tip row on.
    dispCityConFlag_ = CarInforDetail_->currentCity() == "0";
    changHeaderBtn();
    Header_->setCity();
  }
  // Runs for a null answer as well as an empty one, since dealerCount() is 0 for both. The text
  // follows the kind that was asked for.
  if (dealerCount() == 0) {
    noDealerLbl_->setText(dealerType_ == kGeneralDealerType ? kNoGeneralDealerText : kNoFourSDealerText);
    noDealerLbl_->setHidden(false);
  }
  // In the distance order this only asks for the position. The rows come later from
  // distanceSorting(), which sets the content size again.
  loaddealerData();
  setDealerContentSize();
}

// Unlike the plain answer, this leaves the header alone, because SelectedCityId() has already put
// the new city name on it. A failed load returns before loaddealerDataByPicker(), so the city is
// not stored as the chosen one.
void CarInfoViewController::getCarInforDetailListByPicker() {
  loadingview_->stopAnimating();
  noDealerLbl_->setHidden(true);
  if (CarInforDetail_->ListNONetFlage()) {
    if (nowDearlerType_ == kGeneralDealerType) dealerType_ = kFourSDealerType;
    if (nowDearlerType_ == kFourSDealerType) dealerType_ = kGeneralDealerType;
    if (dealerCount() == 0) itemInfoArray_ = platform::Value();
    tableview_->reloadData();
    return;
  }
  if (!CarInforDetail_->CarInfor().is_null()) {
    showQuotes();
    dispCityConFlag_ = CarInforDetail_->currentCity() == "0";
  }
  if (dealerCount() == 0) {
    noDealerLbl_->setText(dealerType_ == kGeneralDealerType ? kNoGeneralDealerText : kNoFourSDealerText);
    noDealerLbl_->setHidden(false);
  }
  loaddealerDataByPicker();
}

void CarInfoViewController::loaddealerData() {
  loadingview_->stopAnimating();
  // isFirstPositioning_ has to be false before the position is asked for. doGetLocationInfo()
  // takes true to mean that this page is not waiting, and would drop the report without sorting.
  if (btnType_ == kOrderDistance) {
    // The list is built when the position arrives.
    isFirstPositioning_ = false;
    phoneData_->askLocationInfo();
    return;
  }
  // Comes before the sort: sortByPrice() orders what is in itemInfoArray_ by the "price" that
  // addPrice() puts there.
  addPrice();
  if (btnType_ == kOrderPrice) {
    sortByPrice();
  } else {
    tableview_->reloadData();
  }
}

void CarInfoViewController::loaddealerDataByPicker() {
  loadingview_->stopAnimating();
  scrollUpToDealers(kDealersScrollTop);
  if (btnType_ == kOrderDistance) return;
  // The picked city becomes the stored one here, after its dealers have arrived. From then on
  // viewDidAppear() finds the header and the stored name equal and does not reload.
  CityChangViewController::setCityId(platform::format("%d", cityID_), city_Name_);
  addPrice();
  if (btnType_ == kOrderPrice) {
    sortByPrice();
  } else {
    tableview_->reloadData();
    setDealerContentSize();
  }
}

// Only ever moves the content back: from an offset of 300 the table returns to 195, while at 150
// it stays where the reader left it.
void CarInfoViewController::scrollUpToDealers(int beyond) {
  if (TableviewOffset_ > beyond) tableview_->setContentOffset({0, static_cast<double>(kDealersScrollTop)});
}

// ---- Orders ---------------------------------------------------------------------------------------

void CarInfoViewController::changHeaderBtn() {
  // Carries dealerType_ and btnType_ over to the header, so both must be final before the call. An
  // order that is neither 3 nor 1 is shown as price.
  if (dealerType_ == kFourSDealerType) {
    Header_->set4SBtn();
  } else {
    Header_->setAllBtn();
  }
  if (btnType_ == kOrderDistance) {
    Header_->DistanceClick();
  } else if (btnType_ == kOrderHeat) {
    Header_->HotClick();
  } else {
    Header_->PriceClick();
  }
}

// Puts an order into effect and ends by bringing the header in line. Orders 0 and 1 rebuild the
// list at once from the loaded dealers; 2 and 4 leave it to a later position report.
void CarInfoViewController::CarInforHeader(int index) {
  switch (index) {
    case 0:
      btnType_ = kOrderHeat;
      addPrice();
      tableview_->reloadData();
      setDealerContentSize();
      break;
    case 1:
      btnType_ = kOrderPrice;
      addPrice();
      sortByPrice();
      break;
    case 2:
      // The old rows belong to another order, so they are dropped here. doGetLocationInfo() fills
      // the list again through distanceSorting() right after this step.
      itemInfoArray_ = platform::Value();
      btnType_ = kOrderDistance;
      break;
    case 4:
      // Moves the page to the located city and loads its dealers. With the order already at
      // distance, the answer goes through loaddealerData(), which asks for the position again and
      // sorts once it arrives.
      btnType_ = kOrderDistance;
      city_Name_ = defaultsText(kCurrentCityNameKey);
      cityID_ = intOf(defaultsText(kCurrentCityIDKey));
      Header_->setCity();
      getTheCarDealerDataAgain();
      break;
    default: break;
  }
  changHeaderBtn();
}

void CarInfoViewController::doHotBtn() {
  btnType_ = rembbtnType_ = kOrderHeat;
  // Ends the wait for a position, so dealerRowRecord() fills the rows in full again.
  clickDisBtnFlag_ = false;
  CarInforHeader(0);
}

void CarInfoViewController::doPriceBtn() {
  btnType_ = rembbtnType_ = kOrderPrice;
  clickDisBtnFlag_ = false;
  CarInforHeader(1);
}

// rembbtnType_ is left alone on purpose of the fallback: until a distance list really exists, it
// still names the order to return to if the position fails or the reader declines.
void CarInfoViewController::doDistanceBtn() {
  btnType_ = kOrderDistance;
  clickDisBtnFlag_ = true;
  loadingview_->startAnimating();
  phoneData_->askLocationInfo();
}

void CarInfoViewController::distanceSorting() {
  // No position means no distances, so the list is cleared. The waiting flag and the remembered
  // order stay as they were.
  if (locationArray_.empty()) {
    itemInfoArray_ = platform::Value();
    return;
  }
  clickDisBtnFlag_ = false;
  const double longitude = platform::doubleValueOf(platform::Value(locationArray_[0]));
  // A position record with a longitude only is measured from latitude 0.
  const double latitude = locationArray_.size() > 1 ? platform::doubleValueOf(platform::Value(locationArray_[1])) : 0;
  // Measure first and sort the distances, then build the entries in that
  // order: the list is made once, and equal distances keep the answer's order.
  itemInfoArray_ = platform::array();
  // Each pair holds the metres and the dealer's index in the answer, and only the metres are
  // compared. Distances of 900, 300 and 900 for dealers 0, 1 and 2 give the order 1, 0, 2.
  if (dealerCount() > 0) {
    const platform::Value& dealers = CarInforDetail_->CarInfor();
    std::vector<std::pair<float, std::size_t>> order;
    order.reserve(dealers.size());
    for (std::size_t i = 0; i < dealers.size(); ++i)
      order.emplace_back(distanceToDealer(longitude, latitude, dealers[i]), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [metres, index] : order) {
      const platform::Value& dealer = dealers[index];
      platform::Value entry = platform::dictionary();
      // The three extra places are for did, distance and Intdistance. A key the dealer lacks is
      // left out of the entry, not added as null.
      if (dealer.is_object()) {
        // Each key looked up once, and made in place.
        entry.get_ref<platform::Value::object_t&>().reserve(std::size(kCopiedKeys) + 3);
        for (const char* key : kCopiedKeys) {
          const auto found = dealer.find(key);
          if (found != dealer.end()) entry.emplace(std::string(key), platform::Value(*found));
        }
      }
      entry["did"] = platform::valueFor(dealer, "id");
      // Kilometres as text for the row, with the raw metres kept beside it as a number: 1234
      // metres become "1.23" here and "1.23 km" in the row record.
      entry["distance"] = platform::format("%0.2f", static_cast<double>(metres) / 1000);
      entry["Intdistance"] = static_cast<double>(metres);
      itemInfoArray_.push_back(std::move(entry));
    }
  }
  // Only now does distance count as the last order that worked.
  rembbtnType_ = kOrderDistance;
  tableview_->reloadData();
  setDealerContentSize();
}

// ---- The header ---------------------------------------------------------------------------------

void CarInfoViewController::Allor4S(CarInfoDealerHeader&, bool fourS) {
  scrollUpToDealers(kDealersScrollTop);
  loadingview_->startAnimating();
  // nowDearlerType_ keeps the tapped kind so that a failed load knows which tab to leave again.
  dealerType_ = nowDearlerType_ = fourS ? kFourSDealerType : kGeneralDealerType;
  getTheCarDealerDataAgain();
}

void CarInfoViewController::SortType(CarInfoDealerHeader&, int type) {
  // Marks the page as waiting before the position is asked for. The table is not scrolled yet;
  // that happens when the report arrives and the list is sorted.
  if (type == kDealerOrderDistance) {
    isFirstPositioning_ = false;
    doDistanceBtn();
    return;
  }
  scrollUpToDealers(kDealersScrollTop);
  if (type == kDealerOrderHeat) {
    btnType_ = rembbtnType_ = kOrderHeat;
    doHotBtn();
  } else if (type == kDealerOrderPrice) {
    btnType_ = rembbtnType_ = kOrderPrice;
    doPriceBtn();
  }
}

void CarInfoViewController::CityID(CarInfoDealerHeader&, const std::string&) {
  // In the distance order the dealers are those of the located city, so the picker stays closed. A
  // notice says so and the arrow is put back to its closed look.
  if (btnType_ == kOrderDistance) {
    showReplacingNotice(kNoCityChangeUnderDistance);
    Header_->triangleImg()->setImage(platform::Image::imageNamed(kCityArrowDownPicture));
    return;
  }
  CityChangViewController::openCityPicker(
      *this, std::static_pointer_cast<CityChangViewControllerDelegate>(
                 std::static_pointer_cast<CarInfoViewController>(shared_from_this())));
}

void CarInfoViewController::SelectedCityId(const std::string& cityId, const std::string& cityName,
                                           const std::optional<std::string>&, const std::optional<std::string>&) {
  // Must precede the request below, which reads cityID_. The test for a new choice compares the
  // name on the header, not the id.
  cityID_ = intOf(cityId);
  // The city shown chosen again asks for nothing.
  if (Header_->cityButton()->titleForState(platform::ControlState::Normal) != cityName) {
    loadingview_->startAnimating();
    noDealerLbl_->setHidden(true);
    Header_->showCityName(cityName);
    getTheCarDealerDataAgainByPicker();
  }
  Header_->triangleImg()->setImage(platform::Image::imageNamed(kCityArrowDownPicture));
  // Stored together with cityID_ by loaddealerDataByPicker() when the answer comes.
  city_Name_ = cityName;
}

void CarInfoViewController::finishCityPicker() {
  Header_->triangleImg()->setImage(platform::Image::imageNamed(kCityArrowDownPicture));
}

// Compares the stored city with the name on the header, so it also notices a city chosen on
// another screen. The popularity order needs no position, so the new city's list can be built as
// soon as its dealers arrive.
void CarInfoViewController::viewDidAppear(bool animated) {
  ThemedScreen::viewDidAppear(animated);
  // Nothing stored yet: the header shows the default city, and nothing changed.
  if (!platform::UserDefaults::standardUserDefaults().stringForKey(kChosenCityNameKey)) return;
  if (Header_->cityButton()->titleForState(platform::ControlState::Normal) == CityChangViewController::getCityName())
    return;
  cityID_ = intOf(CityChangViewController::getCityID());
  btnType_ = rembbtnType_ = kOrderHeat;
  getTheCarDealerDataAgain();
  Header_->setCity();
  changHeaderBtn();
}

// ---- The reader's position and the prompts ------------------------------------------------------

void CarInfoViewController::doGetLocationInfo(const platform::Notification& notification) {
  // Reports reach this page whether or not it asked. isFirstPositioning_ being false means it did,
  // and only then does a report lead to a prompt, a distance list or a fallback; a failed look-up
  // shows its notice either way.
  loadingview_->stopAnimating();
  // The pointer form of any_cast gives null for a payload of another type instead of throwing, so
  // an empty or foreign payload is handled as a missing position.
  const auto* record = std::any_cast<platform::Value>(&notification.object);
  if (!record || !platform::isDictionary(*record)) {
    showNotice(kNoPositionText);
    if (btnType_ == kOrderDistance) itemInfoArray_ = platform::Value();
    tableview_->reloadData();
    return;
  }
  if (platform::plainTextOf(*record, kLocationEnable) != kYes) {
    // Location services are off.
    if (!isFirstPositioning_) {
      isFirstPositioning_ = true;
      if (isAlertFlage_) showLocationPrompt();
    }
    return;
  }
  // A refusal that also reports a network failure gets only the notice. Without the network mark,
  // the permission prompt is shown, once per question.
  if (platform::plainTextOf(*record, kLocationNotAllow) == kYes) {
    if (platform::plainTextOf(*record, kLocationNotNet) == kYes) {
      showNotice(kNoPositionText);
      itemInfoArray_ = platform::Value();
      tableview_->reloadData();
    } else if (!isFirstPositioning_) {
      if (isAlertFlage_) showLocationPrompt();
      isFirstPositioning_ = true;
    }
    return;
  }
  const auto located = locatedCityStored();
  // The look-up failed, or named no city for a position this page asked for.
  if (platform::plainTextOf(*record, kLocationNotNet) == kYes || (!located && !isFirstPositioning_)) {
    showNotice(kNoPositionText);
    itemInfoArray_ = platform::Value();
    tableview_->reloadData();
  }
  if (isFirstPositioning_) return;
  const std::string locatedName = defaultsText(kCurrentCityNameKey);
  // Distances are shown only when the reader is in the city whose dealers are listed. In another
  // city the page offers to switch first.
  if (located && locatedName == CityChangViewController::getCityName()) {
    // Has to run before distanceSorting(), because it clears the list and sets the order. The
    // position is stored before the sort too, since that reads locationArray_.
    CarInforHeader(2);
    isFirstPositioning_ = true;
    locationArray_ = {platform::plainTextOf(*record, kLocationLongitude),
                      platform::plainTextOf(*record, kLocationLatitude)};
    if (!CarInforDetail_->CarInfor().is_null()) {
      scrollUpToDealers(kDealersScrollTop);
      distanceSorting();
    } else {
      itemInfoArray_ = platform::Value();
    }
    return;
  }
  isFirstPositioning_ = true;
  if (!located) {
    // No city to offer: back to the order before.
    fallBackToRememberedOrder();
    return;
  }
  // The page's order is still distance here, so accepting the prompt takes
  // willDismissWithButtonIndex() to CarInforHeader(4), and declining it to the remembered order.
  if (isAlertFlage_) showCityPrompt(located->name);
}

void CarInfoViewController::showPrompt(const std::string& title, const std::string& message, const std::string& cancel,
                                       const std::vector<std::string>& others) {
  // A prompt still up loses its delegate before it is replaced. Otherwise its closing would reach
  // willDismissWithButtonIndex() and set isAlertFlage_ while the new prompt is showing.
  if (tsalert_) tsalert_->setDelegate({});
  tsalert_ = platform::AlertDialog::initWithTitle(
      title, message,
      std::static_pointer_cast<platform::AlertDialogDelegate>(
          std::static_pointer_cast<CarInfoViewController>(shared_from_this())),
      cancel, others);
  isAlertFlage_ = false;
  tsalert_->show();
}

// Has a single button, so closing it cannot mean a switch of city and ends in
// fallBackToRememberedOrder().
void CarInfoViewController::showLocationPrompt() {
  showPrompt(kLocationFailedTitle,
             platform::replaceAll(kLocationPermissionFormat, "%@", platform::Bundle::mainBundle().displayName()),
             kOkTitle, {});
}

void CarInfoViewController::showCityPrompt(const std::string& located) {
  showPrompt("", platform::replaceAll(kDistanceInOtherCityFormat, "%@", located), kDealerCancelTitle, {kSwitchTitle});
}

void CarInfoViewController::showReplacingNotice(const std::string& text) {
  // The old notice is cut off from the page before it is removed, so that it cannot report back
  // about a HUD_ that by then is the new one.
  if (HUD_) {
    HUD_->setDelegate({});
    HUD_->removeFromSuperview();
    HUD_.reset();
  }
  showNotice(text);
}

void CarInfoViewController::willDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // Lets go of the dialog only if it is the current one.
  if (tsalert_.get() == &dialog) tsalert_.reset();
  isAlertFlage_ = true;
  // The located city is read again from the defaults at closing time, not taken from the prompt's
  // text. The tests below run in order, so nothing is stored unless button 1 was chosen and a city
  // is known.
  const auto located = locatedCityStored();
  if (buttonIndex == 1 && located && CityChangViewController::setCityId(located->id, located->name)) {
    scrollUpToDealers(kDealersScrollTop);
    cityID_ = intOf(located->id);
    // Shared by the offer at opening and the distance prompt, and the order tells them apart.
    // Distance goes through operation 4, which also moves the header to the located city; other
    // orders just load the new dealers.
    if (btnType_ == kOrderDistance) {
      CarInforHeader(4);
    } else {
      getTheCarDealerDataAgain();
    }
    return;
  }
  fallBackToRememberedOrder();
}

// Always leaves the page in popularity or price. A remembered distance order turns into
// popularity, because it would need the very position that could not be used.
void CarInfoViewController::fallBackToRememberedOrder() {
  clickDisBtnFlag_ = false;
  if (rembbtnType_ == kOrderHeat) {
    btnType_ = kOrderHeat;
    addPrice();
    changHeaderBtn();
  } else if (rembbtnType_ == kOrderPrice) {
    CarInforHeader(1);
  } else {
    btnType_ = rembbtnType_ = kOrderHeat;
    addPrice();
    changHeaderBtn();
  }
  tableview_->reloadData();
  setDealerContentSize();
}

// ---- The list --------------------------------------------------------------------------------

void CarInfoViewController::addPrice() {
  itemInfoArray_ = platform::array();
  if (dealerCount() == 0) return;
  for (const auto& dealer : CarInforDetail_->CarInfor()) {
    platform::Value entry = platform::dictionary();
    for (const char* key : kCopiedKeys) {
      if (platform::hasKey(dealer, key)) entry[key] = platform::valueFor(dealer, key);
    }
    entry["did"] = platform::valueFor(dealer, "id");
    // The sorting key. The row shows priceByDealer itself, so distance entries, which have no
    // "price", still show one.
    entry["price"] = modelDealerPrice(platform::valueFor(dealer, "priceByDealer"));
    itemInfoArray_.push_back(entry);
  }
}

// Expects the list addPrice() has just built. It sorts a copy, lowest price first, and moves the
// entries back; dealers with equal prices keep the answer's order.
void CarInfoViewController::sortByPrice() {
  std::vector<platform::Value> entries(itemInfoArray_.begin(), itemInfoArray_.end());
  std::stable_sort(entries.begin(), entries.end(), [](const platform::Value& a, const platform::Value& b) {
    return platform::doubleValueOf(a, "price") < platform::doubleValueOf(b, "price");
  });
  itemInfoArray_ = platform::array();
  for (auto& entry : entries) itemInfoArray_.push_back(std::move(entry));
  tableview_->reloadData();
  setDealerContentSize();
}

// Makes the record a row is drawn from: the entry's own keys plus what only the page knows, such
// as the model, the series and the current order.
platform::Value CarInfoViewController::dealerRowRecord(const platform::Value& entry) const {
  platform::Value record = platform::dictionary();
  for (const char* key : kRowKeys) {
    if (platform::hasKey(entry, key)) record[key] = platform::valueFor(entry, key);
  }
  record["price"] = platform::plainTextOf(entry, "priceByDealer");
  if (CarInforDetail_) {
    // Set only when known, so a record made before the names are loaded has no such key.
    if (!CarInforDetail_->carInforName().empty()) record["carName"] = CarInforDetail_->carInforName();
    if (!CarInforDetail_->seriesName().empty()) record["seriesName"] = CarInforDetail_->seriesName();
  }
  record["seriesID"] = SeriesID_;
  record["CarId"] = platform::format("%d", CarID_);
  const std::string distance = platform::plainTextOf(entry, "distance");
  // Gives the kilometres only in the distance order and when the entry has them; otherwise "0".
  record["distance"] = btnType_ == kOrderDistance && !distance.empty() ? distance + " km" : std::string("0");
  // The cell counts orders from zero: page orders 1, 2 and 3 become "0", "1" and "2".
  record["btnClickType"] = btnType_ == kOrderHeat ? "0" : btnType_ == kOrderPrice ? "1" : "2";
  record["hiddenAll"] = clickDisBtnFlag_ ? "1" : "0";
  if (clickDisBtnFlag_) {
    // The position is awaited: the row keeps only what dials.
    for (const char* key : {"address", "name", "price", "type", "distance"}) record[key] = "";
    record["btnClickType"] = "2";
  }
  return record;
}

// ---- Table -------------------------------------------------------------------------------------

int CarInfoViewController::numberOfRowsInSection(platform::TableView&, int) {
  const int n = platform::isArray(itemInfoArray_) ? static_cast<int>(itemInfoArray_.size()) : 0;
  return n + (tipRowShown() ? 1 : 0);
}

double CarInfoViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  return indexPath.row == 0 && tipRowShown() ? kTipHeight : kRowHeight;
}

std::shared_ptr<platform::TableViewCell> CarInfoViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  auto self = std::static_pointer_cast<CarInfoViewController>(shared_from_this());
  // Asked once, so that the test for row 0 and the index shift below cannot disagree within one
  // cell.
  const bool tip = tipRowShown();
  if (tip && indexPath.row == 0) {
    // The tip about the city comes first. The other item is used when only the launch count has
    // turned the row on.
    const platform::Value item = dispCityConFlag_ ? CarPovinceInfoDelCell::cityTipItem(itemInfoArray_)
                                                  : platform::Value{{kNumFlagKey, kNumFlagKey}};
    auto cell = std::dynamic_pointer_cast<vorn::CarPovinceInfoDelCell>(
        tableView.dequeueReusableCellWithIdentifier(kCarPovinceInfoDelCellIdentifier));
    if (cell) {
      cell->updateWithItem(item);
    } else {
      cell = vorn::CarPovinceInfoDelCell::initWithItem(item, kCarPovinceInfoDelCellIdentifier);
    }
    cell->setDelegate(std::static_pointer_cast<CarPovinceInfoDelCellDelegate>(self));
    return cell;
  }
  // Under a tip, table row 3 is entry 2.
  const std::size_t index = static_cast<std::size_t>(std::max(0, indexPath.row - (tip ? 1 : 0)));
  // The list can be cleared between two reloads, so a row that no longer has an entry gets a plain
  // empty cell instead of a read past the end.
  if (!platform::isArray(itemInfoArray_) || index >= itemInfoArray_.size())
    return platform::TableViewCell::create(platform::TableViewCellStyle::Default, "");
  const platform::Value record = dealerRowRecord(itemInfoArray_[index]);
  auto cell = std::dynamic_pointer_cast<CarInforCell>(tableView.dequeueReusableCellWithIdentifier(kCarInforCellIdentifier));
  if (cell) {
    cell->updateWithItem(record);
  } else {
    cell = CarInforCell::initWithItem(record, kCarInforCellIdentifier);
    // The page and the model id are the same for every row, so they are given once at creation,
    // and a reused cell gets only its new record.
    cell->setMySuperViewController(std::static_pointer_cast<platform::ViewController>(self));
    cell->setCarID(CarID_);
  }
  cell->setBackgroundColor(platform::Color::clear());
  return cell;
}

void CarInfoViewController::CarPovinceInfoDelCell(vorn::CarPovinceInfoDelCell&) {
  // Holds until the next usable dealer answer, which sets the flag again from its current city.
  dispCityConFlag_ = false;
  tableview_->reloadData();
  tableview_->setContentSize({320, static_cast<double>(dealerCount()) * kRowHeight + kContentWithoutTip});
}

}  // namespace vorn
