// The series page's dealers tab: the dealer list of the selected city, its
// three orders, the city button and the handling of location answers.
#include <algorithm>
#include <cmath>

#include "cars/series/CarSeriesViewController.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/LaunchKeys.h"
#include "core/PhoneData.h"
#include "dealers/CarSeriesDealerCell.h"
#include "dealers/CityChangViewController.h"
#include "dealers/DealerSorting.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

constexpr char kDealersKey[] = "dealers";
constexpr char kCurrentCityKey[] = "currentCity";
// Two characters but six bytes in UTF-8, so sortByPrice cuts it off by its size in bytes and not
// by a count of characters.
constexpr char kPriceSuffix[] = "万起";
constexpr char kYes[] = "YES";
constexpr char kNo[] = "NO";
// dealerItem copies these keys and no others, so a key that a cell is to read from the reply has
// to be added here. The sort methods add their own price and distance keys afterwards.
const char* const kCopiedDealerKeys[] = {kDealerAddressKey,  kDealerIdKey,       kDealerLatitudeKey,
                                         kDealerLongitudeKey, kDealerNameKey,    kDealerPriceByDealerKey,
                                         kDealerTelephoneKey, kDealerTypeKey,    kDealerFullNameKey,
                                         kDealerPremissionKey, kDealerValidKey,  kDealerExtKey};

std::string defaultsText(const char* key) {
  return platform::plainTextOf(platform::UserDefaults::standardUserDefaults().objectForKey(key));
}

// One value fills each "%@" of the format, so a text that names the city twice needs it passed
// once.
std::string fillTwice(const std::string& format, const std::string& value) {
  return platform::replaceAll(format, "%@", value);
}

// Ranks of the price order: numbers, then texts, then nothing.
int priceRank(const platform::Value& v) {
  if (platform::isNumber(v)) return 0;
  if (platform::isText(v)) return 1;
  return 2;
}

}  // namespace

// ---- Loading -------------------------------------------------------------------------------

const AnswerKind kSeriesDealersAnswer{"a series' dealers", {.at = {kDealersKey}, .fields = {"id"}}};

// Empties the list at once and leaves the filling to dealerAnswerArrived, which also applies the
// order held in dealerHeaderType_. City, dealer type and tab are read at the moment of the call,
// so callers set them first.
void CarSeriesViewController::getDealerInfo() {
  loadview_->startAnimating();
  isLoading_ = true;
  DealerTempInfoArray_ = platform::array();
  tableview_->reloadData();
  refresh_btn_->setHidden(true);
  refreshLal_->setHidden(true);
  lab_TipNoProvinceInfo_->setHidden(true);
  // The type goes out as "1" for 4S dealers; a dealerType_ other than 1 is sent as "2".
  const platform::Value parameters = requestParameters({{"seriesId", SeriesID},
                                                        {"type", dealerType_ == 1 ? "1" : "2"},
                                                        {"cityId", CityChangViewController::getCityID()}});
  // The number travels with the request, so a late answer can be told from the current one. If
  // request 3 is still under way when a tap starts request 4, the answer carrying 3 no longer
  // equals dealerGeneration_ and its dealers are dropped.
  const std::uint64_t generation = ++dealerGeneration_;
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::CarData, kGetDealersPath), parameters,
                        {.loadCache = false, .saveCache = true, .needAlert = true,
                         .answerKind = &kSeriesDealersAnswer}, displayInfoType_,
                        platform::weakCallback(this, [generation](CarSeriesViewController& self,
                                                                  const ApiAnswer& answer, int type,
                                                                  const auto&) {
                          self.dealerAnswerArrived(answer, type, generation);
                        }));
}

void CarSeriesViewController::dealerAnswerArrived(const ApiAnswer& answer, int type, std::uint64_t generation) {
  loadview_->stopAnimating();
  // An answer for another tab, or for a request that a newer one has replaced, must not overwrite
  // the dealers, so it leaves before the data is touched.
  if (type != displayInfoType_ || generation != dealerGeneration_) {
    isLoading_ = false;
    return;
  }
  const auto parsed = answer.is_null() ? nullptr : parsedAnswer(answer);
  // No answer, or one that is not an object, leaves the list empty with the reload button.
  if (!parsed || !platform::isDictionary(*parsed)) {
    DealerInfo_ = nullptr;
    DealerTempInfoArray_ = platform::array();
    DealerInfoForDistance_ = nullptr;
    // Called after both replies are cleared, so the "no dealers" text ends up hidden: a failed
    // load must not look like a city without dealers.
    setTipNoProvinceInfo();
    tableview_->reloadData();
    showReload();
    isLoading_ = false;
    return;
  }
  DealerInfo_ = parsed;
  // Both pointers share one reply, but the distance order has its own so that doGetLocationInfo
  // can drop it when the position fails while price and heat still sort from DealerInfo_.
  DealerInfoForDistance_ = parsed;
  // Provisional rows straight from the reply. The price and heat orders rebuild them through
  // dealerItem just below; under the distance order they stay until the location answer leads to
  // sortbyDistance.
  DealerTempInfoArray_ = dealersOf(parsedOrNull(DealerInfo_));
  // A current city of "0" turns on the city tip, which dealerTipRowShown then places above the
  // dealers.
  dispCityConFlag_ = platform::textOf(parsedOrNull(DealerInfo_), kCurrentCityKey) == "0";
  switch (dealerHeaderType_) {
    case kDealerOrderPrice: sortByPrice(); break;
    case kDealerOrderHeat: sortByHot(); break;
    case kDealerOrderDistance:
      // Must be cleared before asking, because doGetLocationInfo ignores answers while this flag
      // is set. The sorting itself waits for that answer.
      backgroundFlag_ = false;
      PhoneData::openData()->askLocationInfo();
      break;
    default: break;
  }
  tableview_->setHidden(false);
  isLoading_ = false;
}

// Returns a reference into the reply, so the caller has to keep the reply alive while using it. A
// missing or non-array list gives an empty array, which lets the sort methods loop without a check
// of their own.
const platform::Value& CarSeriesViewController::dealersOf(const platform::Value& reply) const {
  // Static because the function returns a reference; a local array would be gone by the time the
  // caller read it.
  static const platform::Value none = platform::array();
  const platform::Value& dealers = platform::valueFor(reply, kDealersKey);
  return platform::isArray(dealers) ? dealers : none;
}

platform::Value CarSeriesViewController::dealerItem(const platform::Value& dealer) const {
  platform::Value item = platform::dictionary();
  for (const char* key : kCopiedDealerKeys) {
    // A key the portal left out stays out of the item instead of becoming null.
    if (platform::hasKey(dealer, key)) item[key] = platform::valueFor(dealer, key);
  }
  item[kDealerCarNameKey] = SeriesName;
  return item;
}

// ---- Orders --------------------------------------------------------------------------------

void CarSeriesViewController::sortByHot() {
  // With a reply in hand the reload button and its label go away. Without one they stay as they
  // are and the list comes out empty. The price and distance orders follow the same rule.
  if (!parsedOrNull(DealerInfo_).is_null()) {
    refresh_btn_->setHidden(true);
    refreshLal_->setHidden(true);
  }
  DealerTempInfoArray_ = platform::array();
  // The portal sends its dealers hottest first.
  for (const auto& dealer : dealersOf(parsedOrNull(DealerInfo_))) DealerTempInfoArray_.push_back(dealerItem(dealer));
  setTipNoProvinceInfo();
  tableview_->reloadData();
}

void CarSeriesViewController::sortByPrice() {
  if (!parsedOrNull(DealerInfo_).is_null()) {
    refresh_btn_->setHidden(true);
    refreshLal_->setHidden(true);
  }
  DealerTempInfoArray_ = platform::array();
  for (const auto& dealer : dealersOf(parsedOrNull(DealerInfo_))) {
    platform::Value item = dealerItem(dealer);
    const platform::Value& price = platform::valueFor(dealer, kDealerPriceByDealerKey);
    // A price that is not a text becomes an empty string here, which fails the suffix test and
    // falls through to the branch that keeps the value as it came.
    const std::string text = platform::isText(price) ? price.get<std::string>() : std::string();
    if (platform::utf16Length(text) >= 2 && platform::hasSuffix(text, kPriceSuffix)) {
      const std::string number = text.substr(0, text.size() - std::string(kPriceSuffix).size());
      // "12.80万起" is cut to "12.80" and stored as a number, so that 9.98 sorts before 12.80; as
      // texts "12.80" would come first. The step through float rounds 12.80 to about 12.8000002,
      // and two prices that round to the same float count as equal.
      item[kDealerPriceKey] = static_cast<double>(static_cast<float>(platform::doubleValueOf(platform::Value(number))));
    } else if (!price.is_null()) {
      // A price in another form is kept unchanged: a number sorts among the numbers, a text
      // without the suffix after them. With a null price the key stays unset and the dealer goes
      // last.
      item[kDealerPriceKey] = price;
    }
    DealerTempInfoArray_.push_back(item);
  }
  // changeArray also updates the empty-list text and reloads the table, so nothing is left to do
  // here.
  changeArray(DealerTempInfoArray_, kDealerPriceKey, true);
}

void CarSeriesViewController::sortbyDistance() {
  if (!parsedOrNull(DealerInfoForDistance_).is_null()) {
    refresh_btn_->setHidden(true);
    refreshLal_->setHidden(true);
  }
  // Longitude comes first and latitude second, the order in which doGetLocationInfo stores them. A
  // missing entry counts as 0.
  const double longitude = locationArray_.size() > 0 ? platform::doubleValueOf(platform::Value(locationArray_[0])) : 0;
  const double latitude = locationArray_.size() > 1 ? platform::doubleValueOf(platform::Value(locationArray_[1])) : 0;
  DealerTempInfoArray_ = platform::array();
  for (const auto& dealer : dealersOf(parsedOrNull(DealerInfoForDistance_))) {
    const float metres = getDistance(longitude, latitude, dealer);
    platform::Value item = dealerItem(dealer);
    // The distance is stored twice. 1234.5 metres gives the text "1.23" in kilometres and the
    // number 1234.5; the number is the sort key, since as texts "10.00" would come before "9.50".
    item[kDealerDistanceKey] = platform::format("%0.2f", static_cast<double>(metres) / 1000);
    item[kDealerIntDistanceKey] = static_cast<double>(metres);
    DealerTempInfoArray_.push_back(item);
  }
  changeArray(DealerTempInfoArray_, kDealerIntDistanceKey, true);
}

// Numbers by value, then texts as texts, then items without the key; equal
// keys keep the portal's order.
void CarSeriesViewController::changeArray(platform::Value& array, const std::string& key, bool ascending) {
  // A value that is not an array is left untouched, though the empty-list text and the table are
  // still refreshed below.
  if (platform::isArray(array)) {
    std::vector<platform::Value> items(array.begin(), array.end());
    std::stable_sort(items.begin(), items.end(), [&key, ascending](const platform::Value& a, const platform::Value& b) {
      const platform::Value& x = platform::valueFor(a, key);
      const platform::Value& y = platform::valueFor(b, key);
      const int rx = priceRank(x), ry = priceRank(y);
      // The rank is compared before the direction is looked at, so descending order turns round
      // the numbers and the texts within their groups while items without the key stay last.
      if (rx != ry) return rx < ry;
      if (rx == 0) {
        const double dx = x.get<double>(), dy = y.get<double>();
        return ascending ? dx < dy : dx > dy;
      }
      if (rx == 1) {
        // Texts compare byte by byte, so "10" comes before "9".
        const auto& tx = x.get_ref<const std::string&>();
        const auto& ty = y.get_ref<const std::string&>();
        return ascending ? tx < ty : tx > ty;
      }
      // Two items without the key count as equal. A comparison has to answer false for equal
      // items, or the sort's behaviour is undefined.
      return false;
    });
    array = platform::array();
    for (auto& item : items) array.push_back(std::move(item));
  }
  setTipNoProvinceInfo();
  tableview_->reloadData();
}

float CarSeriesViewController::getDistance(double longitude, double latitude, const platform::Value& dealer) {
  return distanceToDealer(longitude, latitude, dealer);
}

float CarSeriesViewController::LantitudeLongitudeDist(float lon1, float lat1, float lon2, float lat2) {
  // The vorn:: prefix is needed: inside the class the bare name finds this method, which would
  // call itself without end.
  return vorn::LantitudeLongitudeDist(lon1, lat1, lon2, lat2);
}

// Works in two steps: an empty list shows the text, then a missing reply hides it again. A reply
// with no dealers therefore shows it and a failed load does not. A filled list does not hide a
// text already on show; getDealerInfo does that when a load starts.
void CarSeriesViewController::setTipNoProvinceInfo() {
  if (DealerTempInfoArray_.empty()) {
    const bool tall = isTallScreen();
    lab_TipNoProvinceInfo_->setFrame({0, tall ? 234.0 : 190.0, 320, 15});
    lab_TipNoProvinceInfo_->setText(dealerType_ == 1 ? kNo4SDealerText : kNoGeneralDealerText);
    lab_TipNoProvinceInfo_->setHidden(false);
  }
  // The distance reply counts too, because doGetLocationInfo clears it alone when no position
  // came.
  if (parsedOrNull(DealerInfo_).is_null() || parsedOrNull(DealerInfoForDistance_).is_null())
    lab_TipNoProvinceInfo_->setHidden(true);
}

// ---- The header's choices --------------------------------------------------------------------

void CarSeriesViewController::Allor4S(CarSeriesDealerHeaderView&, bool fourS) {
  tableview_->setContentOffset({0, 0});
  dealerType_ = fourS ? 1 : 2;
  // The dealer type is a parameter of the request, so the other kind has to be fetched and cannot
  // be filtered from the present list. The chosen order survives and is applied when the answer
  // arrives.
  getDealerInfo();
}

void CarSeriesViewController::SortType(CarSeriesDealerHeaderView&, int type) {
  switch (type) {
    case kDealerOrderPrice:
      tableview_->setContentOffset({0, 0});
      // dealerHeaderTypeTemp_ remembers the last order that needs no position, as the one to
      // return to.
      dealerHeaderType_ = dealerHeaderTypeTemp_ = kDealerOrderPrice;
      sortByPrice();
      break;
    case kDealerOrderHeat:
      tableview_->setContentOffset({0, 0});
      dealerHeaderType_ = dealerHeaderTypeTemp_ = kDealerOrderHeat;
      sortByHot();
      break;
    case kDealerOrderDistance:
      backgroundFlag_ = false;
      // dealerHeaderTypeTemp_ is left alone on purpose of the fallback: after price and then
      // distance it still says price, and restoreEarlierOrder goes back there if the position is
      // refused. The list keeps its rows until doGetLocationInfo gets the answer.
      dealerHeaderType_ = kDealerOrderDistance;
      PhoneData::openData()->askLocationInfo();
      break;
    default: break;
  }
}

// ---- The city ------------------------------------------------------------------------------

void CarSeriesViewController::btnCityClick() {
  // Distances are worked out only while the chosen city is the located one, so the city stays
  // fixed under this order.
  if (dealerHeaderType_ == kDealerOrderDistance) {
    showNotice(kNoCityChangeUnderDistance, true);
    return;
  }
  CityChangViewController::openCityPicker(
      *this, std::static_pointer_cast<CityChangViewControllerDelegate>(
                 std::static_pointer_cast<CarSeriesViewController>(shared_from_this())));
}

void CarSeriesViewController::SelectedCityId(const std::string& cityId, const std::string& cityName,
                                             const std::optional<std::string>&, const std::optional<std::string>&) {
  refresh_btn_->setHidden(true);
  refreshLal_->setHidden(true);
  // An empty choice is never stored.
  if (cityName == lab_btnCiytTip_->text() || cityId.empty() || cityName.empty()) return;
  lab_btnCiytTip_->setText(cityName);
  currentCityId_ = cityId;
  // Stored before anything is loaded, because getDealerInfo takes its city from
  // CityChangViewController and not from currentCityId_.
  CityChangViewController::setCityId(cityId, cityName);
  if (displayInfoType_ == kDealersTab) {
    // The old city's reply and rows go before the reload, so the table does not go on showing its
    // dealers under the new city's name.
    DealerInfo_ = nullptr;
    DealerTempInfoArray_ = platform::array();
    Offset = 0;
    tableview_->reloadData();
    doSeriesDealerInfo();
  } else if (displayInfoType_ == kNewsTab) {
    reloadNewsFirstPage();
  }
}

void CarSeriesViewController::reloadNewsFirstPage() {
  // Offset is shared between tabs: sendJobPage sends the same field as the start of a page of
  // threads.
  Offset = 0;
  tableview_->reloadData();
  carSeriesNewsView_->getNewsBySeriesId();
}

// Offers a switch to the located city when it differs from the chosen one. The flag on the app
// delegate keeps the question from coming back while it is set.
void CarSeriesViewController::changeCity() {
  const std::string locatedName = defaultsText(kCurrentCityNameKey);
  const std::string locatedId = defaultsText(kCurrentCityIDKey);
  auto app = AppDelegate::sharedAppDelegate();
  if (!app || app->isTagFlag()) return;
  // Without a located city there is nothing to offer.
  if (locatedName.empty() || platform::intValueOf(platform::Value(locatedId)) == 0) return;
  // Ids are compared as numbers, and equal ones leave nothing to ask. The flag below stays unset
  // on these early returns, so a later call can still make the offer.
  if (platform::intValueOf(platform::Value(locatedId)) ==
      platform::intValueOf(platform::Value(CityChangViewController::getCityID())))
    return;
  showAlert("", fillTwice(kSwitchToLocatedCityFormat, locatedName), kKeepBrowsingTitle, {kSwitchNowTitle},
            kLocatedCityPromptTag);
  app->setIsTagFlag(true);
}

void CarSeriesViewController::switchToLocatedCity() {
  const auto located = PhoneData::locatedCity(defaultsText(kCurrentCityIDKey), defaultsText(kCurrentCityNameKey));
  // Label and list change only after the city has been accepted by setCityId; otherwise the page
  // stays with the city it had.
  if (!located || !CityChangViewController::setCityId(located->id, located->name)) return;
  lab_btnCiytTip_->setText(located->name);
  if (displayInfoType_ == kNewsTab) {
    reloadNewsFirstPage();
  } else {
    DealerTempInfoArray_ = platform::array();
    tableview_->reloadData();
    getDealerInfo();
  }
}

// ---- Location answers and alerts -----------------------------------------------------------

void CarSeriesViewController::showAlert(const std::string& title, const std::string& message,
                                        const std::string& cancel, const std::vector<std::string>& others, int tag) {
  // An older alert loses its delegate first, so its dismissal cannot reach
  // willDismissWithButtonIndex and be taken for an answer to the new one.
  if (tsalert_) tsalert_->setDelegate({});
  tsalert_ = platform::AlertDialog::initWithTitle(
      title, message,
      std::static_pointer_cast<platform::AlertDialogDelegate>(
          std::static_pointer_cast<CarSeriesViewController>(shared_from_this())),
      cancel, others);
  // The tag is how willDismissWithButtonIndex tells which question was answered.
  tsalert_->setTag(tag);
  tsalert_->show();
}

void CarSeriesViewController::showLocationRefusedAlert() {
  showAlert(kLocationFailedTitle,
            platform::replaceAll(kLocationPermissionFormat, "%@", platform::Bundle::mainBundle().displayName()),
            kOkTitle, {}, 0);
}

// Leaves the distance order for the last price or heat order, sorting the list again and moving
// the header's mark with it, so that header and rows agree.
void CarSeriesViewController::restoreEarlierOrder() {
  dealerHeaderType_ = dealerHeaderTypeTemp_;
  if (dealerHeaderType_ == kDealerOrderPrice) {
    sortByPrice();
    carDealerHeaderView_->PriceClick();
  }
  if (dealerHeaderType_ == kDealerOrderHeat) {
    sortByHot();
    carDealerHeaderView_->HotClick();
  }
}

void CarSeriesViewController::doGetLocationInfo(const platform::Notification& notification) {
  // Answers that nobody on this page asked for, or that come while a model page is open, are not ours.
  if (clickCellFlag_ || backgroundFlag_) return;
  // One answer is taken for one question. The flag stays set until SortType, dealerAnswerArrived
  // or the switch of city clears it.
  backgroundFlag_ = true;
  // The pointer form of any_cast gives null for an object of another type instead of throwing, so
  // one test covers both bad cases.
  const auto* record = std::any_cast<platform::Value>(&notification.object);
  if (!record || !platform::isDictionary(*record)) {
    showNotice(kNoPositionText, true);
    // Without this reply sortbyDistance builds an empty list and leaves the reload button on show.
    // DealerInfo_ is kept, so the price and heat orders still have their dealers.
    DealerInfoForDistance_ = nullptr;
    showReload();
    sortbyDistance();
    return;
  }
  const bool enabled = platform::plainTextOf(*record, kLocationEnable) == kYes;
  if (platform::plainTextOf(*record, kLocationNotAllow) == kYes) {
    // Location that is enabled but reports no network yet is not treated as a refusal by the user,
    // so no alert is shown; the order still falls back.
    const bool stillLocating = enabled && platform::plainTextOf(*record, kLocationNotNet) == kYes;
    if (!stillLocating && alterShowFlag_) showLocationRefusedAlert();
    restoreEarlierOrder();
    // Holds back further location alerts until a dismissal sets the flag again in
    // willDismissWithButtonIndex.
    alterShowFlag_ = false;
    return;
  }
  // A look-up that named no city ("0", "" or none) is as good as a failed one:
  // nothing to compare with, nothing to offer.
  if (!PhoneData::locatedCity(defaultsText(kCurrentCityIDKey), defaultsText(kCurrentCityNameKey))) {
    showNotice(kNoPositionText, true);
    restoreEarlierOrder();
    return;
  }
  const std::string located = defaultsText(kCurrentCityNameKey);
  // The cities are matched by name here, whereas changeCity matches them by id.
  if (located == CityChangViewController::getCityName()) {
    if (platform::plainTextOf(*record, kLocationEnable) == kNo) {
      if (alterShowFlag_) showLocationRefusedAlert();
      restoreEarlierOrder();
      alterShowFlag_ = false;
      return;
    }
    // Stored before sorting, since sortbyDistance reads the position from this array.
    locationArray_ = {platform::plainTextOf(*record, kLocationLongitude),
                      platform::plainTextOf(*record, kLocationLatitude)};
    dealerHeaderType_ = kDealerOrderDistance;
    if (!parsedOrNull(DealerInfoForDistance_).is_null()) {
      tableview_->setContentOffset({0, 0});
      sortbyDistance();
    } else {
      // No reply to sort yet. The load ends in dealerAnswerArrived, which under the distance order
      // asks for the position again, and that answer then finds a reply and sorts it.
      getDealerInfo();
    }
    return;
  }
  // The position lies in another city than the chosen one, so the distance order waits for the
  // user's choice; willDismissWithButtonIndex carries it on or takes it back.
  if (alterShowFlag_) {
    showAlert("", fillTwice(kDistanceInOtherCityFormat, located), kDealerCancelTitle, {kSwitchTitle},
              kOtherCityDistanceTag);
  }
  alterShowFlag_ = false;
}

void CarSeriesViewController::willDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // Set on every dismissal, whatever the alert or button, so the next location problem can show an
  // alert again.
  alterShowFlag_ = true;
  if (dialog.tag() == kLocatedCityPromptTag) {
    if (buttonIndex == 1) switchToLocatedCity();
  } else if (dialog.tag() == kOtherCityDistanceTag) {
    if (buttonIndex == 1) {
      tableview_->setContentOffset({0, 0});
      // dealerHeaderType_ is still the distance order, so the reload for the new city leads on to
      // a new position request and then to the sorting by distance.
      switchToLocatedCity();
      backgroundFlag_ = false;
    } else {
      // Declining puts back the earlier order in the field and in the header; the city stays.
      dealerHeaderType_ = dealerHeaderTypeTemp_;
      if (dealerHeaderType_ == kDealerOrderPrice) carDealerHeaderView_->PriceClick();
      if (dealerHeaderType_ == kDealerOrderHeat) carDealerHeaderView_->HotClick();
    }
  }
}

void CarSeriesViewController::CarPovinceInfoDelCell(vorn::CarPovinceInfoDelCell&) {
  // Closes the city tip. With more than four launches the row remains, since dealerTipRowShown
  // then holds without this flag, and dealerCell gives it the other content.
  dispCityConFlag_ = false;
  setTipNoProvinceInfo();
  tableview_->reloadData();
}

// ---- Rows ------------------------------------------------------------------------------------

bool CarSeriesViewController::dealerTipRowShown() const {
  const long long launches = platform::intValueOf(platform::UserDefaults::standardUserDefaults().objectForKey(kAppStartNums));
  // The tip needs dealers both in the list and in the reply. Without the city flag it starts with
  // the fifth launch: a count of 4 hides it, 5 shows it.
  return !DealerTempInfoArray_.empty() && !dealersOf(parsedOrNull(DealerInfo_)).empty() &&
         (dispCityConFlag_ || launches > 4);
}

std::shared_ptr<platform::TableViewCell> CarSeriesViewController::dealerCell(platform::TableView& tableView, int row) {
  auto self = std::static_pointer_cast<CarSeriesViewController>(shared_from_this());
  const bool tip = dealerTipRowShown();
  if (tip && row == 0) {
    // The city tip takes precedence when both reasons for the row hold.
    const platform::Value item = dispCityConFlag_ ? CarPovinceInfoDelCell::cityTipItem(DealerTempInfoArray_)
                                                  : platform::Value{{kNumFlagKey, kNumFlagKey}};
    auto cell = std::dynamic_pointer_cast<vorn::CarPovinceInfoDelCell>(
        tableView.dequeueReusableCellWithIdentifier(kCarPovinceInfoDelCellIdentifier));
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type; either way a new one is made.
    if (cell) {
      cell->updateWithItem(item);
    } else {
      cell = vorn::CarPovinceInfoDelCell::initWithItem(item, kCarPovinceInfoDelCellIdentifier);
    }
    cell->setDelegate(std::static_pointer_cast<CarPovinceInfoDelCellDelegate>(self));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    return cell;
  }
  // The tip row pushes the dealers down by one: row 3 is dealer 2 with the tip and dealer 3
  // without it. The max keeps a negative row from turning into a huge unsigned index.
  const std::size_t index = static_cast<std::size_t>(std::max(0, row - (tip ? 1 : 0)));
  // A row beyond the list gets a blank cell rather than a read past the end.
  if (index >= DealerTempInfoArray_.size())
    return platform::TableViewCell::create(platform::TableViewCellStyle::Default, "");
  // A reference, so the series id and name are written into the list's own item. An entry that is
  // not an object is replaced by an empty one, because keys are set on it next.
  platform::Value& item = DealerTempInfoArray_[index];
  if (!platform::isDictionary(item)) item = platform::dictionary();
  item[kDealerSeriesIdKey] = SeriesID;
  item[kDealerSeriesNameKey] = SeriesName;
  auto cell = std::dynamic_pointer_cast<CarSeriesDealerCell>(
      tableView.dequeueReusableCellWithIdentifier(kCarSeriesDealerCellIdentifier));
  if (cell) {
    cell->updateWithItem(item);
  } else {
    cell = CarSeriesDealerCell::initWithItem(item, kCarSeriesDealerCellIdentifier);
  }
  cell->setMySuperViewController(std::static_pointer_cast<platform::ViewController>(self));
  cell->setCarSeriesID(static_cast<int>(platform::intValueOf(platform::Value(SeriesID))));
  return cell;
}

// ---- News ----------------------------------------------------------------------------------

void CarSeriesViewController::ClickNewsType(int type) {
  // The city button belongs to the market news alone, so it is hidden first and brought back for
  // that type, together with the offer of the located city.
  btn_city_->setHidden(true);
  if (type == kNewsMarket) {
    btn_city_->setHidden(false);
    changeCity();
  }
}

}  // namespace vorn
