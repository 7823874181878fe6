// The model page's dealer quotes: the dealers of the selected city in the
// order chosen, led by a tip row when the city has none of its own or the
// prize draw is on, and the label for a city without dealers of the kind.
#include <algorithm>
#include <vector>

#include "cars/model/CarInfoViewController.h"
#include "core/DeviceChecks.h"
#include "core/LaunchKeys.h"
#include "dealers/CarInforCell.h"
#include "dealers/CarPovinceInfoDelCell.h"
#include "dealers/DealerSorting.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

constexpr std::int64_t kNoDealerLabelTag = 201;
constexpr char kNoFourSDealerText[] = "您所在地区暂无4S店";
constexpr char kNoGeneralDealerText[] = "您所在地区暂无综合店";
constexpr double kTipHeight = 76;
constexpr double kRowHeight = 123;
constexpr double kContentWithTip = 421;
constexpr double kContentWithoutTip = 345;
constexpr int kOrderHeat = 1;
constexpr int kOrderPrice = 2;
constexpr int kOrderDistance = 3;
const char* const kCopiedKeys[] = {"address", "premission", "id",           "latitude", "longitude",
                                   "name",    "priceByDealer", "telephone", "type",     "priceByVendor",
                                   "fullName", "valid",    "ext"};
const char* const kRowKeys[] = {"address", "premission", "id",   "latitude", "longitude", "name",
                                "telephone", "type",    "priceByVendor", "fullName", "valid", "did", "ext"};

long long launches() {
  return platform::intValueOf(platform::UserDefaults::standardUserDefaults().objectForKey(kAppStartNums));
}

}  // namespace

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
}

std::size_t CarInfoViewController::dealerCount() const {
  const platform::Value& dealers = CarInforDetail_ ? CarInforDetail_->CarInfor() : platform::Value();
  return platform::isArray(dealers) ? dealers.size() : 0;
}

bool CarInfoViewController::tipRowShown() const {
  return dealerCount() > 0 && (dispCityConFlag_ || launches() >= 5);
}

void CarInfoViewController::setDealerContentSize() {
  const double rows = static_cast<double>(dealerCount()) * kRowHeight;
  tableview_->setContentSize({320, rows + (dispCityConFlag_ || launches() >= 5 ? kContentWithTip : kContentWithoutTip)});
}

// ---- The loader's answers -----------------------------------------------------------------------

void CarInfoViewController::getCarInforDetailList() {
  loadingview_->stopAnimating();
  noDealerLbl_->setHidden(true);
  if (CarInforDetail_->ListNONetFlage()) {
    if (dealerCount() == 0) itemInfoArray_ = platform::array();
    tableview_->reloadData();
    return;
  }
  if (!CarInforDetail_->CarInfor().is_null()) {
    tableview_->setHidden(false);
    dispCityConFlag_ = CarInforDetail_->currentCity() == "0";
  }
  if (dealerCount() == 0) {
    noDealerLbl_->setText(dealerType_ == kFourSDealerType ? kNoFourSDealerText : kNoGeneralDealerText);
    noDealerLbl_->setHidden(false);
  }
  loaddealerData();
  setDealerContentSize();
}

void CarInfoViewController::getCarInforDetailListByPicker() { getCarInforDetailList(); }

void CarInfoViewController::loaddealerData() {
  loadingview_->stopAnimating();
  if (btnType_ == kOrderDistance) return;
  addPrice();
  if (btnType_ == kOrderPrice) {
    sortByPrice();
  } else {
    tableview_->reloadData();
  }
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
    entry["price"] = modelDealerPrice(platform::valueFor(dealer, "priceByDealer"));
    itemInfoArray_.push_back(entry);
  }
}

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

platform::Value CarInfoViewController::dealerRowRecord(const platform::Value& entry) const {
  platform::Value record = platform::dictionary();
  for (const char* key : kRowKeys) {
    if (platform::hasKey(entry, key)) record[key] = platform::valueFor(entry, key);
  }
  record["price"] = platform::plainTextOf(entry, "priceByDealer");
  if (CarInforDetail_) {
    if (!CarInforDetail_->carInforName().empty()) record["carName"] = CarInforDetail_->carInforName();
    if (!CarInforDetail_->seriesName().empty()) record["seriesName"] = CarInforDetail_->seriesName();
  }
  record["seriesID"] = SeriesID_;
  record["CarId"] = platform::format("%d", CarID_);
  const std::string distance = platform::plainTextOf(entry, "distance");
  record["distance"] = btnType_ == kOrderDistance && !distance.empty() ? distance + " km" : std::string("0");
  record["btnClickType"] = btnType_ == kOrderHeat ? "0" : btnType_ == kOrderPrice ? "1" : "2";
  record["hiddenAll"] = "0";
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
  const bool tip = tipRowShown();
  if (tip && indexPath.row == 0) {
    const platform::Value item = dispCityConFlag_ ? platform::Value{{kCityFlagKey, kCityFlagKey}}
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
  const std::size_t index = static_cast<std::size_t>(std::max(0, indexPath.row - (tip ? 1 : 0)));
  if (!platform::isArray(itemInfoArray_) || index >= itemInfoArray_.size())
    return platform::TableViewCell::create(platform::TableViewCellStyle::Default, "");
  const platform::Value record = dealerRowRecord(itemInfoArray_[index]);
  auto cell = std::dynamic_pointer_cast<CarInforCell>(tableView.dequeueReusableCellWithIdentifier(kCarInforCellIdentifier));
  if (cell) {
    cell->updateWithItem(record);
  } else {
    cell = CarInforCell::initWithItem(record, kCarInforCellIdentifier);
    cell->setMySuperViewController(std::static_pointer_cast<platform::ViewController>(self));
    cell->setCarID(CarID_);
  }
  cell->setBackgroundColor(platform::Color::clear());
  return cell;
}

void CarInfoViewController::CarPovinceInfoDelCell(vorn::CarPovinceInfoDelCell&) {
  dispCityConFlag_ = false;
  tableview_->reloadData();
  tableview_->setContentSize({320, static_cast<double>(dealerCount()) * kRowHeight + kContentWithoutTip});
}

}  // namespace vorn
