#pragma once
// The car database's generated answers: a series' record and its galleries,
// a model's summary and gallery, the dealers of a series or a model in a city
// with their quotes, a dealer's record; and the hand-written dealer lists and
// price-inquiry suggestions made to agree with the catalogue. They keep
// nothing: every answer follows from the catalogue and the fixtures alone.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "portal/PortalRequest.h"

namespace vorn::portal {

class DemoCatalogue;
struct DemoDealer;
struct DemoSeries;

inline constexpr char kCompareListPath[] = "/interface/vorn/GetCompareList.php";
inline constexpr char kSeriesInfoPath[] = "/interface/vorn/GetSeriesInfoByPSeriesNew.php";

// How many of a gallery's `total` pictures its "type" (1 to 6) holds: the six
// together hold the total, and the first holds one at least when there are any.
int picturesOfGalleryType(int total, int type);

class CarAnswers {
 public:
  CarAnswers(const DemoCatalogue& catalogue, std::string fixturesDir);

  std::optional<PortalAnswer> seriesInfo(const ReceivedRequest& request);
  std::optional<PortalAnswer> seriesDealers(const ReceivedRequest& request);
  std::optional<PortalAnswer> dealerInfo(const ReceivedRequest& request);
  std::optional<PortalAnswer> modelInfo(const ReceivedRequest& request);
  std::optional<PortalAnswer> modelDealers(const ReceivedRequest& request);
  std::optional<PortalAnswer> modelPictures(const ReceivedRequest& request);
  std::optional<PortalAnswer> seriesPictures(const ReceivedRequest& request);

  // A hand-written dealer list that says the city asked for has no dealers
  // ("currentCity" "0") while it lists dealers there says it has.
  std::string dealersOfTheCity(const ReceivedRequest& request, std::string answerBody) const;
  // A hand-written series record naming the series' forum as the generated
  // ones do.
  std::string seriesAsListed(const ReceivedRequest& request, std::string answerBody) const;
  // The competing series a price inquiry suggests, each with the name and
  // price its own page gives.
  std::string comparedSeriesAsListed(std::string answerBody) const;

 private:
  platform::Value dealerRow(const DemoDealer& dealer, const DemoSeries& series) const;

  const DemoCatalogue& catalogue;
  const std::string fixturesDir;
};

}  // namespace vorn::portal
