#include "cars/series/CarStroe.h"

#include "cars/series/CarStroeDeleget.h"
#include "cars/series/DatabaseQuery.h"
#include "core/AppDelegate.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace vorn {
namespace {

// Fields of the "GetBrands.php" answer.
constexpr char kLettersKey[] = "letters";
constexpr char kLetterKey[] = "letter";
constexpr char kBrandsKey[] = "brands";
constexpr char kIdKey[] = "id";
constexpr char kNameKey[] = "name";
constexpr char kIconKey[] = "icon";
constexpr char kCataloguePriceKey[] = "price";
constexpr char kSubBrandsKey[] = "subBrands";
constexpr char kSubBrandIdKey[] = "subBrandId";
constexpr char kSeriesKey[] = "series";
constexpr char kYearKey[] = "year";
constexpr char kTypeYearKey[] = "typeyear";
// What a brand opens: its sub-brands, or the one series a promoted entry stands for.
constexpr char kBrandOpensKey[] = "subBrands|price";

// The portal may send a field as null or leave it out; either way the record
// built from it lacks the field.
bool isPresent(const platform::Value& entry, std::string_view key) {
  return platform::hasKey(entry, key) && !platform::isNull(platform::valueFor(entry, key));
}

void copyIfPresent(const platform::Value& from, std::string_view fromKey, platform::Value& to, const char* toKey) {
  if (isPresent(from, fromKey)) to[toKey] = platform::valueFor(from, fromKey);
}

// The dictionaries of an array field; anything else in it is passed over.
template <class Visit>
void forEachDictionary(const platform::Value& entry, std::string_view key, Visit visit) {
  const platform::Value& list = platform::valueFor(entry, key);
  if (!platform::isArray(list)) return;
  for (const auto& element : list) {
    if (platform::isDictionary(element)) visit(element);
  }
}

platform::Value seriesRecord(const platform::Value& series) {
  platform::Value record = platform::dictionary();
  copyIfPresent(series, kIdKey, record, kSeriesIDKey);
  copyIfPresent(series, kNameKey, record, kSeriesNameKey);
  // Stored records keep "" for a missing price or picture, never "(null)".
  record[kSeriesPriceKey] = platform::plainTextOf(series, kCataloguePriceKey);
  record[kSeriesIconKey] = platform::plainTextOf(series, kIconKey);
  platform::Value years = platform::array();
  forEachDictionary(series, kYearKey, [&](const platform::Value& year) {
    platform::Value yearRecord = platform::dictionary();
    copyIfPresent(year, kNameKey, yearRecord, kYearNameKey);
    copyIfPresent(year, kTypeYearKey, yearRecord, kYearTypeKey);
    years.push_back(std::move(yearRecord));
  });
  record[kYearListKey] = std::move(years);
  return record;
}

platform::Value subBrandRecord(const platform::Value& subBrand) {
  platform::Value record = platform::dictionary();
  copyIfPresent(subBrand, kSubBrandIdKey, record, kSubBrandIDKey);
  copyIfPresent(subBrand, kSubBrandNameKey, record, kSubBrandNameKey);
  platform::Value seriesList = platform::array();
  forEachDictionary(subBrand, kSeriesKey, [&](const platform::Value& series) { seriesList.push_back(seriesRecord(series)); });
  record[kSeriesListKey] = std::move(seriesList);
  return record;
}

platform::Value brandAttributes(const platform::Value& brand) {
  platform::Value attributes = platform::dictionary();
  copyIfPresent(brand, kIdKey, attributes, kBrandIDKey);
  copyIfPresent(brand, kNameKey, attributes, kBrandNameKey);
  copyIfPresent(brand, kIconKey, attributes, kBrandIconKey);
  copyIfPresent(brand, kCataloguePriceKey, attributes, kBrandPriceKey);
  platform::Value subBrands = platform::array();
  forEachDictionary(brand, kSubBrandsKey, [&](const platform::Value& subBrand) { subBrands.push_back(subBrandRecord(subBrand)); });
  attributes[kSubBrandListKey] = std::move(subBrands);
  return attributes;
}

}  // namespace

std::shared_ptr<CarStroe> CarStroe::initWithAttributes(const platform::Value& attributes) {
  auto record = std::make_shared<CarStroe>();
  if (!platform::isDictionary(attributes)) return record;
  record->carID_ = static_cast<std::uint32_t>(platform::intValueOf(attributes, kBrandIDKey));
  record->carStroeName_ = platform::plainTextOf(attributes, kBrandNameKey);
  const platform::Value& icon = platform::valueFor(attributes, kBrandIconKey);
  if (platform::isText(icon)) record->carImageURL_ = icon.get<std::string>();
  record->setCarSubBrandList(platform::valueFor(attributes, kSubBrandListKey));
  if (isPresent(attributes, kBrandPriceKey)) record->carPriceStr_ = platform::plainTextOf(attributes, kBrandPriceKey);
  return record;
}

void CarStroe::setCarSubBrandList(platform::Value list) {
  carSubBrandList_ = platform::isArray(list) ? std::move(list) : platform::array();
}

// Without a brand the catalogue is blank: 车型 would show nothing and ask for
// nothing. A brand opens its folder of sub-brands, or, without them, stands
// for one series (a promoted entry, with its price) opened by its id: a brand
// with neither opens a series page the portal does not have.
const AnswerKind kBrandListAnswer{"the brand list", [](const platform::Value& json) {
  const platform::Value& letters = platform::valueFor(json, kLettersKey);
  if (!platform::isDictionary(json) || !platform::isArray(letters)) return false;
  for (const auto& letter : letters)
    if (holdsRecordsMember(letter, kBrandsKey)) return true;
  return false;
}, {.at = {kLettersKey, kBrandsKey}, .fields = {kIdKey, kNameKey, kBrandOpensKey}}};

void CarStroe::getBrandData(bool loadCache) {
  BrandInfo = CarCatalogue();
  // The answer of the request in flight fills the list just emptied.
  if (isLoding_) return;
  isLoding_ = true;
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::CarData, kGetBrandsPath), platform::Value(),
                        {.loadCache = loadCache, .saveCache = true, .needAlert = true, .answerKind = &kBrandListAnswer},
                        platform::weakCallback(this, [](CarStroe& self, const ApiAnswer& answer, const auto&) {
                          self.answerArrived(answer);
                        }));
}

void CarStroe::answerArrived(const ApiAnswer& answer) {
  // A stored answer counts like a fresh one; the error is not looked at. A
  // catalogue of thousands of series takes longer than a frame to read, so a
  // worker reads it into records; the request counts as in flight until the
  // records are handed over. When the search table waits for a rebuild, the
  // worker also copies the records for it, which would take a frame too.
  auto app = AppDelegate::sharedAppDelegate();
  const bool copyForRebuild = app && app->carSection().TimeStampFlag();
  auto work = std::make_shared<platform::BackgroundWork>();
  std::weak_ptr<CarStroe> weak = weak_from_this();
  platform::dispatchBackground([body = answer, work, weak, copyForRebuild]() mutable {
    auto groups = std::make_shared<CarCatalogue>();
    auto copies = std::make_shared<Copies>();
    if (auto parsed = parsedAnswer(body)) *groups = brandGroupsFromAnswer(*parsed);
    body = ApiAnswer();
    if (copyForRebuild && holdsSeries(*groups)) {
      for (const auto& group : *groups)
        for (const auto& brand : group->BrandList) copies->emplace(brand.get(), copyOf(*brand));
    }
    platform::dispatchMain([weak, groups, copies] {
      if (auto self = weak.lock()) self->recordsArrived(std::move(*groups), std::move(*copies));
    });
    work.reset();
  });
}

void CarStroe::recordsArrived(CarCatalogue groups, Copies copies) {
  isLoding_ = false;
  BrandInfo = std::move(groups);
  // Hold ourselves: the delegate may let its loader go while it takes the groups.
  auto protector = shared_from_this();
  if (auto delegate = carStroeDelegate_.lock()) delegate->getBrandArray(BrandInfo);
  // The copies stand for the records as they are until the end of this task.
  copies_ = std::move(copies);
  rebuildSearchTableWhenAsked();
  copies_.clear();
}

void CarStroe::rebuildSearchTableWhenAsked() {
  auto app = AppDelegate::sharedAppDelegate();
  if (!app || !app->carSection().TimeStampFlag()) return;
  // An answer without series would leave the search with nothing; the rebuild
  // waits for one that has them.
  if (!holdsSeries(BrandInfo)) return;
  app->carSection().setTimeStampFlag(false);
  saveDatabase();
}

void CarStroe::saveDatabase() {
  auto app = AppDelegate::sharedAppDelegate();
  if (!app) return;
  // Raised here, before any file is touched, so the search turns to the
  // prebuilt copy at once.
  app->carSection().setDataConversionFlag(true);
  platform::NotificationCenter::defaultCenter().post(kSeriesSearchTableChangedNotification);
  // The main thread goes on changing these records (the brand list's own
  // entries, taken into this copy since the delegate has already had them).
  auto catalogue = std::make_shared<const CarCatalogue>(deepCopy(BrandInfo, copies_));
  const std::string path = DatabaseQuery::workingCopyPath();
  auto work = std::make_shared<platform::BackgroundWork>();
  std::weak_ptr<AppDelegate> weakApp = app;
  platform::dispatchBackground([catalogue = std::move(catalogue), path, work = std::move(work), weakApp]() mutable {
    DatabaseQuery::rebuild(*catalogue, path);
    catalogue.reset();
    platform::dispatchMain([weakApp] {
      auto owner = weakApp.lock();
      if (!owner) return;
      owner->carSection().setDataConversionFlag(false);
      platform::NotificationCenter::defaultCenter().post(kSeriesSearchTableChangedNotification);
    });
    work.reset();
  });
}

CarCatalogue CarStroe::brandGroupsFromAnswer(const platform::Value& answer) {
  CarCatalogue groups;
  forEachDictionary(answer, kLettersKey, [&](const platform::Value& letter) {
    auto group = std::make_shared<CarLetterGroup>();
    group->Letter = platform::plainTextOf(letter, kLetterKey);
    forEachDictionary(letter, kBrandsKey, [&](const platform::Value& brand) {
      group->BrandList.push_back(initWithAttributes(brandAttributes(brand)));
    });
    groups.push_back(std::move(group));
  });
  return groups;
}

std::shared_ptr<CarStroe> CarStroe::copyOf(const CarStroe& brand) {
  auto copy = std::make_shared<CarStroe>();
  copy->carID_ = brand.carID_;
  copy->carStroeName_ = brand.carStroeName_;
  copy->carImageURL_ = brand.carImageURL_;
  copy->carSubBrandList_ = brand.carSubBrandList_;
  copy->carPriceStr_ = brand.carPriceStr_;
  return copy;
}

CarCatalogue CarStroe::deepCopy(const CarCatalogue& groups) { return deepCopy(groups, {}); }

CarCatalogue CarStroe::deepCopy(const CarCatalogue& groups, const Copies& made) {
  CarCatalogue copy;
  copy.reserve(groups.size());
  for (const auto& group : groups) {
    if (!group) continue;
    auto groupCopy = std::make_shared<CarLetterGroup>();
    groupCopy->Letter = group->Letter;
    for (const auto& brand : group->BrandList) {
      if (!brand) continue;
      auto ready = made.find(brand.get());
      groupCopy->BrandList.push_back(ready != made.end() ? ready->second : copyOf(*brand));
    }
    copy.push_back(std::move(groupCopy));
  }
  return copy;
}

bool CarStroe::holdsSeries(const CarCatalogue& groups) {
  for (const auto& group : groups) {
    if (!group) continue;
    for (const auto& brand : group->BrandList) {
      if (!brand) continue;
      for (const auto& subBrand : brand->carSubBrandList_) {
        if (platform::countOf(platform::valueFor(subBrand, kSeriesListKey)) > 0) return true;
      }
    }
  }
  return false;
}

}  // namespace vorn
