#include "portal/CarAnswers.h"

#include <algorithm>
#include <cstdio>

#include "portal/DemoCatalogue.h"
#include "portal/JsonAnswer.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

using platform::Value;

// The groups of competing series a price inquiry's answer suggests.
constexpr const char* kComparedSeriesGroups[] = {"sameBrand", "sameLevel", "sameStyle"};

// A dealer's kind in words: 1 a 4S dealer, 2 a general one.
const char* dealerKind(int type) { return type == 1 ? "4S店" : "综合经销商"; }

// A dealer's latitude or longitude as its records write it.
std::string coordinateText(double degrees) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", degrees);
  return text;
}

}  // namespace

CarAnswers::CarAnswers(const DemoCatalogue& catalogue, std::string fixturesDir)
    : catalogue(catalogue), fixturesDir(std::move(fixturesDir)) {}

std::optional<PortalAnswer> CarAnswers::seriesInfo(const ReceivedRequest& request) {
  const DemoSeries* series = catalogue.series(request.param("pseriesId"));
  if (!series) return std::nullopt;
  Value record = platform::dictionary();
  record["bname"] = series->brandName;
  record["level_name"] = series->level;
  record["price"] = series->onSale ? series->priceText : "未上市";
  record["imageNum"] = catalogue.pictureCount(*series);
  record["imageBigUrl"] = std::string(kPortalPlaceholder) + "/pic/420x320/series-" + series->id + ".jpg";
  Value colours = platform::array();
  auto palette = catalogue.colours(*series);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    Value colour = platform::dictionary();
    colour["imageColorUrl"] =
        std::string(kPortalPlaceholder) + "/pic/420x320/s" + series->id + "-c" + std::to_string(i) + ".jpg";
    colour["red"] = palette[i].red;
    colour["green"] = palette[i].green;
    colour["blue"] = palette[i].blue;
    colours.push_back(colour);
  }
  record["imageColor"] = colours;
  record["SubSeriesId"] = wholeNumber(series->id) * 10 + 1;
  if (const DemoBoard* club = catalogue.clubOf(*series)) record["clubid"] = wholeNumber(club->id);
  Value groups = platform::array();
  for (const auto& model : catalogue.models(*series)) {
    if (groups.empty() || platform::plainTextOf(groups.back(), "seriesName") != model.group) {
      Value group = platform::dictionary();
      group["seriesName"] = model.group;
      group["carNum"] = 0;
      group["cars"] = platform::array();
      groups.push_back(group);
    }
    Value car = platform::dictionary();
    car["id"] = wholeNumber(model.id);
    car["name"] = model.name;
    car["guidePrice"] = model.priceText;
    car["imgUrl"] = std::string(kPortalPlaceholder) + "/pic/240x180/s" + series->id + "-" + model.id + ".jpg";
    car["engine"] = model.engine;
    car["transmission"] = model.transmission;
    Value& group = groups.back();
    group["cars"].push_back(car);
    group["carNum"] = static_cast<int>(group["cars"].size());
  }
  record["subSeriesNum"] = static_cast<int>(groups.size());
  record["subSeries"] = groups;
  return jsonAnswer(record);
}


Value CarAnswers::dealerRow(const DemoDealer& dealer, const DemoSeries& series) const {
  Value row = platform::dictionary();
  row["address"] = dealer.address;
  row["id"] = dealer.id;
  row["latitude"] = coordinateText(dealer.latitude);
  row["longitude"] = coordinateText(dealer.longitude);
  row["name"] = dealer.name;
  // A dealer quotes a series on sale from its cheapest model; one not on sale
  // it quotes as the series itself says ("未上市"), never at 0.
  const double quote = series.onSale ? catalogue.dealerPrice(dealer, series) : 0;
  if (quote > 0) {
    row["priceByDealer"] = priceText(quote) + "万起";
  } else if (!series.onSale) {
    row["priceByDealer"] = series.priceText;
  }
  row["telephone"] = dealer.telephone;
  // The dealer's kind as the dealer page names it ("类别：…"); the list is filtered by the number.
  row["type"] = dealerKind(dealer.type);
  row["fullName"] = dealer.fullName;
  row["premission"] = "1";
  row["valid"] = "1";
  row["ext"] = "0";
  return row;
}

std::string CarAnswers::dealersOfTheCity(const ReceivedRequest& request, std::string answerBody) const {
  const DemoCity* city = catalogue.city(request.param("cityId"));
  if (!city) return answerBody;
  auto list = platform::parseJson(answerBody);
  if (!list || !platform::isDictionary(*list) || platform::plainTextOf(*list, "currentCity") != "0") return answerBody;
  for (const auto& dealer : platform::valueFor(*list, "dealers")) {
    if (platform::plainTextOf(dealer, "address").find(city->name) == std::string::npos) continue;
    (*list)["currentCity"] = "1";
    return platform::toJson(*list);
  }
  return answerBody;
}

// The series' forum is the directory's club of its car; a series whose car has
// none names no board, so its 进入论坛 opens nothing rather than a board
// nobody has.
std::string CarAnswers::seriesAsListed(const ReceivedRequest& request, std::string answerBody) const {
  auto record = platform::parseJson(answerBody);
  if (!record || !platform::isDictionary(*record)) return answerBody;
  const DemoSeries* series = catalogue.series(request.param("pseriesId"));
  const DemoBoard* club = series ? catalogue.clubOf(*series) : nullptr;
  if (club) (*record)["clubid"] = wholeNumber(club->id);
  else record->erase("clubid");
  return platform::toJson(*record);
}

// The hand-written suggestions name series and their discounts; what a series
// costs is the catalogue's at the time of asking, so a suggestion never quotes
// another price than the series' page, and one not on sale offers no discount.
std::string CarAnswers::comparedSeriesAsListed(std::string answerBody) const {
  auto list = platform::parseJson(answerBody);
  if (!list || !platform::isDictionary(*list)) return answerBody;
  for (const char* group : kComparedSeriesGroups) {
    if (!platform::isArray(platform::valueFor(*list, group))) continue;
    for (auto& suggestion : (*list)[group]) {
      if (!platform::isDictionary(suggestion)) continue;
      const DemoSeries* series = catalogue.series(platform::plainTextOf(suggestion, "id"));
      if (!series) continue;
      suggestion["name"] = series->name;
      suggestion["price"] = series->priceText;
      if (!series->onSale) suggestion["discountPrice"] = "0";
    }
  }
  return platform::toJson(*list);
}

std::optional<PortalAnswer> CarAnswers::seriesDealers(const ReceivedRequest& request) {
  const DemoSeries* series = catalogue.series(request.param("seriesId"));
  if (!series) return std::nullopt;
  int type = request.param("type") == "2" ? 2 : 1;
  std::string cityId = request.param("cityId");
  bool inCity = catalogue.city(cityId) != nullptr;
  // A city the demo has no dealers in lists the first demo city's, saying so.
  auto dealers = catalogue.dealers(*series, inCity ? cityId : catalogue.cities().front().id, type);
  Value rows = platform::array();
  for (const auto& dealer : dealers) rows.push_back(dealerRow(dealer, *series));
  Value list = platform::dictionary();
  list["currentCity"] = inCity && !dealers.empty() ? "1" : "0";
  list["dealers"] = rows;
  return jsonAnswer(list);
}

// The dealers of a model's brand in the city asked for, each quoting the model
// within its series' range; a city without demo dealers gets the first demo
// city's, saying so.
std::optional<PortalAnswer> CarAnswers::modelDealers(const ReceivedRequest& request) {
  auto found = catalogue.model(request.param("carId"));
  if (!found) return std::nullopt;
  const DemoModel& model = found->first;
  const DemoSeries& series = *found->second;
  const int type = request.param("type") == "2" ? 2 : 1;
  const std::string cityId = request.param("cityId");
  const bool inCity = catalogue.city(cityId) != nullptr;
  Value rows = platform::array();
  for (const auto& dealer : catalogue.dealers(series, inCity ? cityId : catalogue.cities().front().id, type)) {
    Value row = dealerRow(dealer, series);
    const double quote = catalogue.dealerPrice(dealer, model, series);
    row["priceByDealer"] = quote > 0 ? priceText(quote) + "万" : model.priceText;
    row["priceByVendor"] = model.priceText;
    rows.push_back(row);
  }
  Value list = platform::dictionary();
  list["dealers"] = rows;
  list["dealerNum"] = std::to_string(platform::countOf(rows));
  list["currentCity"] = inCity && !rows.empty() ? "1" : "0";
  return jsonAnswer(list);
}

// A model's summary: its series' name before its own, its picture, the
// series' picture count and a body that follows from the series' level.
std::optional<PortalAnswer> CarAnswers::modelInfo(const ReceivedRequest& request) {
  auto found = catalogue.model(request.param("carId"));
  if (!found) return std::nullopt;
  const DemoModel& model = found->first;
  const DemoSeries& series = *found->second;
  Value record = platform::dictionary();
  record["name"] = series.name + " " + model.name;
  record["image"] = std::string(kPortalPlaceholder) + "/pic/240x180/s" + series.id + "-" + model.id + ".jpg";
  record["imageNum"] = std::to_string(catalogue.pictureCount(series));
  record["structure"] = series.body == "两厢" || series.body == "三厢" ? series.body + "车" : series.body;
  record["engine"] = model.engine;
  record["transmission"] = model.transmission;
  record["priceByVendor"] = model.priceText;
  record["SeriesId"] = wholeNumber(series.id);
  record["SeriesName"] = series.name;
  return jsonAnswer(record);
}

namespace {

// How a gallery's pictures share out over its "type"s: of 38, seven in the
// first (three rows, the last with one), none in the sixth.
constexpr int kPicturesByType[] = {7, 12, 9, 6, 4, 0};
constexpr int kGalleryTypes = 6;
constexpr int kSharedPictures = 38;

}  // namespace

// In proportion to the shares above, the pictures the rounding leaves going to
// the types it cut most (the earlier type on a tie); the first type, which a
// gallery opens on, then takes one from the largest when it would be empty.
int picturesOfGalleryType(int total, int type) {
  if (type < 1 || type > kGalleryTypes || total <= 0) return 0;
  int counts[kGalleryTypes];
  int left = total;
  for (int t = 0; t < kGalleryTypes; ++t) {
    counts[t] = total * kPicturesByType[t] / kSharedPictures;
    left -= counts[t];
  }
  for (; left > 0; --left) {
    int most = -1;
    for (int t = 0; t < kGalleryTypes; ++t) {
      if (kPicturesByType[t] == 0) continue;
      const int cut = total * kPicturesByType[t] - counts[t] * kSharedPictures;
      if (most < 0 || cut > total * kPicturesByType[most] - counts[most] * kSharedPictures) most = t;
    }
    ++counts[most];
  }
  if (counts[0] == 0) {
    --*std::max_element(counts, counts + kGalleryTypes);
    counts[0] = 1;
  }
  return counts[type - 1];
}

namespace {

// The pictures of one gallery "type" of `total`; every third has a null caption.
Value galleryAnswer(const std::string& seedPrefix, int type, int total = kSharedPictures) {
  Value images = platform::array();
  const int count = picturesOfGalleryType(total, type);
  for (int i = 0; i < count; ++i) {
    const std::string seed = seedPrefix + "-c" + std::to_string(type * 10 + i);
    Value image = platform::dictionary();
    image["imageSmall"] = std::string(kPortalPlaceholder) + "/pic/176x132/" + seed + ".jpg";
    image["imageBig"] = std::string(kPortalPlaceholder) + "/pic/640x480/" + seed + ".jpg";
    if (i % 3 == 2) image["imageDesc"] = nullptr;
    else image["imageDesc"] = "图" + std::to_string(i + 1);
    images.push_back(image);
  }
  Value answer = platform::dictionary();
  answer["images"] = images;
  return answer;
}

}  // namespace

// A model gallery: the model's series' car in its colours ("type" 1 to 6).
std::optional<PortalAnswer> CarAnswers::modelPictures(const ReceivedRequest& request) {
  const std::string carId = request.param("carId");
  if (wholeNumber(carId) <= 0) return std::nullopt;
  auto found = catalogue.model(carId);
  const std::string seed = found ? "s" + found->second->id : "gallery-" + carId;
  // A model's gallery shows as many pictures as its page counts: a
  // hand-written summary's own count, else its series'.
  int total = found ? catalogue.pictureCount(*found->second) : kSharedPictures;
  if (wholeNumber(carId) > 0) {
    if (auto summary = readJsonFile(fixturesDir + "/cars/model-info-" + carId + ".json")) {
      total = static_cast<int>(platform::intValueOf(*summary, "imageNum"));
    }
  }
  return jsonAnswer(galleryAnswer(seed, static_cast<int>(wholeNumber(request.param("type"))), total));
}

// A series gallery, asked by the series record's "SubSeriesId" (the series id
// and a trailing 1).
std::optional<PortalAnswer> CarAnswers::seriesPictures(const ReceivedRequest& request) {
  const long long subSeriesId = wholeNumber(request.param("seriesId"));
  if (subSeriesId <= 0) return std::nullopt;
  const DemoSeries* series = catalogue.series(std::to_string(subSeriesId / 10));
  const std::string seed = series ? "s" + series->id : "gallery-" + std::to_string(subSeriesId);
  const int total = series ? catalogue.pictureCount(*series) : kSharedPictures;
  return jsonAnswer(galleryAnswer(seed, static_cast<int>(wholeNumber(request.param("type"))), total));
}

std::optional<PortalAnswer> CarAnswers::dealerInfo(const ReceivedRequest& request) {
  auto dealer = catalogue.dealer(request.param("dealerId"));
  if (!dealer) return std::nullopt;
  Value record = platform::dictionary();
  record["status"] = "1";
  record["id"] = dealer->id;
  record["name"] = dealer->name;
  record["address"] = dealer->address;
  record["fullName"] = dealer->fullName;
  record["type"] = dealerKind(dealer->type);
  record["telephone"] = dealer->telephone;
  record["ext"] = dealer->ext;
  record["valid"] = dealer->valid;
  record["latitude"] = coordinateText(dealer->latitude);
  record["longitude"] = coordinateText(dealer->longitude);
  return jsonAnswer(record);
}

}  // namespace vorn::portal
