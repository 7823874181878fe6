/*
 * Fetches one model's summary and its dealers from the car data host and keeps the replies as
 * texts and raw entries for a page to read. The ids stored by setAttributes become the request
 * parameters. Each accepted answer first fills or clears the fields and sets its no-net flag, and
 * the delegate is called last, so it reads a finished state. Plain and picker dealer loads share
 * one counter, one list and one flag, and differ in when the old list gives way to the new.
 */
#include "cars/model/CarInforViewControllerDetail.h"

#include "cars/model/CarInfoDetail.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/ui/View.h"

namespace vorn {
namespace {

constexpr char kCityIdParameter[] = "cityId";
constexpr char kInfoTypeParameter[] = "type";

// Keys of the summary.
constexpr char kNameKey[] = "name";
constexpr char kImageKey[] = "image";
constexpr char kImageNumKey[] = "imageNum";
constexpr char kStructureKey[] = "structure";
constexpr char kEngineKey[] = "engine";
constexpr char kTransmissionKey[] = "transmission";
constexpr char kPriceByVendorKey[] = "priceByVendor";
// The two series keys begin with a capital in the reply, unlike the other summary keys, so their
// case must stay.
constexpr char kSeriesIdKey[] = "SeriesId";
constexpr char kSeriesNameKey[] = "SeriesName";
// Keys of the dealer list.
constexpr char kDealersKey[] = "dealers";
constexpr char kDealerNumKey[] = "dealerNum";
constexpr char kCurrentCityKey[] = "currentCity";

int intAt(const platform::Value& attributes, std::size_t index) {
  return static_cast<int>(platform::intValueOf(platform::valueAt(attributes, index)));
}

}  // namespace

// Only stores the ids. Nothing is sent until getData or one of the dealer methods is called, which
// leaves the caller time to set the delegate.
std::shared_ptr<CarInforViewControllerDetail> CarInforViewControllerDetail::initWithAttributes(
    const platform::Value& attributes) {
  auto loader = std::make_shared<CarInforViewControllerDetail>();
  loader->setAttributes(attributes);
  return loader;
}

void CarInforViewControllerDetail::updata(const platform::Value& attributes) { setAttributes(attributes); }

// Reads by position: model id, city id, dealer type. Texts and dealers already loaded stay as they
// are until the next answer, but NONetFlag_ is true again until a summary for the new ids arrives.
void CarInforViewControllerDetail::setAttributes(const platform::Value& attributes) {
  CarID_ = intAt(attributes, 0);
  CityID_ = intAt(attributes, 1);
  type_ = intAt(attributes, 2);
  NONetFlag_ = true;
}

// ---- The summary ------------------------------------------------------------------------

const AnswerKind kCarSummaryAnswer{"a model's summary", [](const platform::Value& json) {
  // Passes only for a dictionary with a text under "name"; a list, or a dictionary without a name,
  // does not count as a summary.
  return platform::isDictionary(json) && platform::isText(platform::valueFor(json, kNameKey));
}, {.fields = {kNameKey}, .single = true}};

void CarInforViewControllerDetail::getData() {
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::CarData, kGetCarInfoByIdNewPath),
      requestParameters({{kCarIdParameter, std::to_string(CarID_)}, {kCityIdParameter, std::to_string(CityID_)}}),
      {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kCarSummaryAnswer},
      platform::weakCallback(this, [](CarInforViewControllerDetail& self, const ApiAnswer& answer, const auto&) {
        self.summaryArrived(answer);
      }));
}

// Only the bytes count: a stored answer handed over after a failure is taken as fresh.
void CarInforViewControllerDetail::summaryArrived(const ApiAnswer& answer) {
  if (!answer.is_null()) {
    // Kept in a named local because reply is a reference that may point into it and is read down
    // to the last field.
    const auto parsed = parsedAnswer(answer);
    const platform::Value& reply = parsedOrNull(parsed);
    carInforName_ = platform::plainTextOf(reply, kNameKey);
    const std::string image = platform::plainTextOf(reply, kImageKey);
    // An empty text becomes nullopt, so imageURL has a single form for "no picture".
    imageURL_ = image.empty() ? std::nullopt : std::optional<std::string>(image);
    imageNum_ = platform::plainTextOf(reply, kImageNumKey);
    structure_ = platform::plainTextOf(reply, kStructureKey);
    engineName_ = platform::plainTextOf(reply, kEngineKey);
    speedName_ = platform::plainTextOf(reply, kTransmissionKey);
    vendorPrice_ = platform::plainTextOf(reply, kPriceByVendorKey);
    seriesId_ = platform::plainTextOf(reply, kSeriesIdKey);
    seriesName_ = platform::plainTextOf(reply, kSeriesNameKey);
    NONetFlag_ = false;
  } else {
    // Everything is emptied so that a failure after updata cannot leave the previous model's texts
    // on the page.
    engineName_.clear();
    speedName_.clear();
    vendorPrice_.clear();
    imageNum_.clear();
    carInforName_.clear();
    structure_.clear();
    seriesName_.clear();
    seriesId_.clear();
    imageURL_.reset();
    NONetFlag_ = true;
  }
  // Reached on success and on failure alike; a delegate that no longer exists is skipped.
  if (auto delegate = carInforViewControllerDetailDeleget()) delegate->getCarInforDetailData();
}

// ---- The dealers ------------------------------------------------------------------------

void CarInforViewControllerDetail::getDealersByCar() {
  // An empty array, not null: null is what clearDealers leaves after a failure. The dealer count
  // and city text stay until the answer.
  CarInfor_ = platform::array();
  sendDealerRequest(false);
}

void CarInforViewControllerDetail::getDealersByCarWithPicker() { sendDealerRequest(true); }

const AnswerKind kCarDealersAnswer{"a model's dealers", {.at = {kDealersKey}, .fields = {"id"}}};

void CarInforViewControllerDetail::sendDealerRequest(bool byPicker) {
  // Each load carries its own number; the answer of a superseded one is dropped.
  const std::uint64_t generation = ++dealerGeneration_;
  // The ids are turned into text here, so a later updata does not change a request already sent.
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::CarData, kGetDealersByCarIdPath),
      requestParameters({{kCarIdParameter, std::to_string(CarID_)},
                         {kCityIdParameter, std::to_string(CityID_)},
                         {kInfoTypeParameter, std::to_string(type_)}}),
      {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kCarDealersAnswer},
      platform::weakCallback(
          this, [generation, byPicker](CarInforViewControllerDetail& self, const ApiAnswer& answer, const auto&) {
            byPicker ? self.pickerDealersArrived(answer, generation) : self.dealersArrived(answer, generation);
          }));
}

void CarInforViewControllerDetail::dealersArrived(const ApiAnswer& answer, std::uint64_t generation) {
  // If load 1 is followed by load 2 before its answer comes, the counter is 2, and answer 1
  // returns here without touching a field or calling the delegate. Load 2 reports for both.
  if (generation != dealerGeneration_) return;
  if (!answer.is_null()) {
    takeDealers(parsedOrNull(parsedAnswer(answer)));
    ListNONetFlage_ = false;
  } else {
    clearDealers();
  }
  if (auto delegate = carInforViewControllerDetailDeleget()) delegate->getCarInforDetailList();
}

void CarInforViewControllerDetail::pickerDealersArrived(const ApiAnswer& answer, std::uint64_t generation) {
  if (generation != dealerGeneration_) return;
  // Locked once for the whole method, so the delegate asked for its sort order is the one told at
  // the end.
  auto delegate = carInforViewControllerDetailDeleget();
  if (!answer.is_null()) {
    // Sorted by distance, the page keeps the list it measured; it builds the
    // new one once the position comes.
    const std::optional<int> sort = delegate ? delegate->getCurrentSortType() : std::nullopt;
    // Orders 1 and 2 take the new list. Order 3, or no order at all, keeps the old entries, count
    // and city text, yet the flag below still reports success.
    if (sort && *sort != kSortByDistance) takeDealers(parsedOrNull(parsedAnswer(answer)));
    ListNONetFlage_ = false;
  } else {
    clearDealers();
  }
  if (delegate) delegate->getCarInforDetailListByPicker();
}

void CarInforViewControllerDetail::takeDealers(const platform::Value& reply) {
  CarInfor_ = platform::valueFor(reply, kDealersKey);
  dealerNum_ = platform::plainTextOf(reply, kDealerNumKey);
  // Passed through int, so the city is held as the decimal text of a whole number, while the
  // dealer count is kept as the reply's own text.
  currentCity_ = std::to_string(static_cast<int>(platform::intValueOf(platform::valueFor(reply, kCurrentCityKey))));
}

// Sets the flag together with the fields; the success paths of both dealer answers reset it.
void CarInforViewControllerDetail::clearDealers() {
  CarInfor_ = nullptr;
  dealerNum_.clear();
  currentCity_.clear();
  ListNONetFlage_ = true;
}

}  // namespace vorn
