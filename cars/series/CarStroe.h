#pragma once
// One brand of the car catalogue, and the loader of the whole catalogue.
//
// As a record: the brand's id, name, logo address, its sub-brands (dictionaries
// of "subBrandID", "subBrandName" and "SeriesList" of series dictionaries) and,
// for a promoted entry (a record without sub-brands standing for one series),
// the series' price text.
//
// As a loader: getBrandData fetches "GetBrands.php" from the car-data host,
// turns the answer into letter groups on a worker and hands them to the
// delegate on the main loop, once per request sent (a request counts as in
// flight until then). When the portal's cache stamp changed since launch
// (TimeStampFlag), the first answer holding series also rebuilds the series
// search table on a thread of its own, from a private copy of the catalogue.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "cars/series/CarLetterGroup.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"

namespace vorn {

class CarStroeDeleget;

inline constexpr char kGetBrandsPath[] = "/interface/vorn/GetBrands.php";
class AnswerKind;
// The kind of its answer: the brand list: letter groups holding at least one brand.
extern const AnswerKind kBrandListAnswer;

// Keys of the brand attributes given to initWithAttributes.
inline constexpr char kBrandIDKey[] = "brandID";
inline constexpr char kBrandNameKey[] = "brandName";
inline constexpr char kBrandIconKey[] = "brandIcon";
inline constexpr char kSubBrandListKey[] = "SubBrandList";
inline constexpr char kBrandPriceKey[] = "brandprice";
// Keys of the sub-brand, series and year records.
inline constexpr char kSubBrandIDKey[] = "subBrandID";
inline constexpr char kSubBrandNameKey[] = "subBrandName";
inline constexpr char kSeriesListKey[] = "SeriesList";
inline constexpr char kSeriesIDKey[] = "seriesID";
inline constexpr char kSeriesNameKey[] = "seriesName";
inline constexpr char kSeriesPriceKey[] = "seriesPrice";
inline constexpr char kSeriesIconKey[] = "seriesIcon";
inline constexpr char kYearListKey[] = "yearList";
inline constexpr char kYearNameKey[] = "yearName";
inline constexpr char kYearTypeKey[] = "yearType";
// The hot-cars entry of the first group.
inline constexpr char kHotCarsBrandName[] = "热门车";

class CarStroe : public std::enable_shared_from_this<CarStroe> {
 public:
  // A record filled from brand attributes (null: every field empty).
  static std::shared_ptr<CarStroe> initWithAttributes(const platform::Value& attributes);

  // Starts a catalogue request; the groups arrive through the delegate. While one
  // is in flight a call only empties the catalogue it will fill.
  void getBrandData(bool loadCache);
  // Rebuilds the series search table from the current catalogue on a thread of
  // its own, working on a copy taken now. The application delegate's
  // dataConversionFlag is raised at once and lowered on the main loop when the
  // rebuild has ended, whatever its outcome.
  void saveDatabase();

  // The letter groups of a "GetBrands.php" answer (a parsed JSON value); none for
  // anything that is not an object with a "letters" array.
  static CarCatalogue brandGroupsFromAnswer(const platform::Value& answer);
  // A copy sharing nothing with `groups`, for work on another thread.
  static CarCatalogue deepCopy(const CarCatalogue& groups);
  // Whether any sub-brand of the catalogue lists a series.
  static bool holdsSeries(const CarCatalogue& groups);

  std::uint32_t carID() const { return carID_; }
  void setCarID(std::uint32_t id) { carID_ = id; }
  const std::string& carStroeName() const { return carStroeName_; }
  void setCarStroeName(std::string name) { carStroeName_ = std::move(name); }
  const std::optional<std::string>& carImageURL() const { return carImageURL_; }
  void setCarImageURL(std::optional<std::string> url) { carImageURL_ = std::move(url); }
  // An array of sub-brand dictionaries (empty when the brand has none).
  const platform::Value& carSubBrandList() const { return carSubBrandList_; }
  void setCarSubBrandList(platform::Value list);
  const std::optional<std::string>& carPriceStr() const { return carPriceStr_; }
  void setCarPriceStr(std::optional<std::string> price) { carPriceStr_ = std::move(price); }
  std::weak_ptr<CarStroeDeleget> carStroeDelegate() const { return carStroeDelegate_; }
  void setCarStroeDelegate(std::weak_ptr<CarStroeDeleget> delegate) { carStroeDelegate_ = std::move(delegate); }
  bool isLoding() const { return isLoding_; }
  void setIsLoding(bool loading) { isLoding_ = loading; }

 private:
  // Copies of records, by the record copied.
  using Copies = std::unordered_map<const CarStroe*, std::shared_ptr<CarStroe>>;
  void answerArrived(const ApiAnswer& answer);
  // The answer's records, read on a worker, reach the main loop, with the
  // copies of them the worker made for a rebuild.
  void recordsArrived(CarCatalogue groups, Copies copies);
  static std::shared_ptr<CarStroe> copyOf(const CarStroe& brand);
  // A copy of `groups` that takes a record's copy from `made` when there is one.
  static CarCatalogue deepCopy(const CarCatalogue& groups, const Copies& made);
  void rebuildSearchTableWhenAsked();

  std::uint32_t carID_ = 0;
  std::string carStroeName_;
  std::optional<std::string> carImageURL_;
  platform::Value carSubBrandList_ = platform::array();
  std::optional<std::string> carPriceStr_;
  std::weak_ptr<CarStroeDeleget> carStroeDelegate_;
  bool isLoding_ = false;
  CarCatalogue BrandInfo;
  // While the records just read are handed over: the worker's copies of them.
  Copies copies_;
};

}  // namespace vorn
