/*
 * Gives a dealer record the two numbers a list can order it by. For the distance, each longitude
 * and latitude becomes a pair of angles, then a point in space, and the straight chord between two
 * such points yields the arc along the surface. The price is read from display text. Nothing is
 * kept between calls.
 */
#include "dealers/DealerSorting.h"

#include <algorithm>
#include <cmath>

#include "dealers/DealerItem.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"

namespace vorn {
namespace {

constexpr double kEarthRadius = 6378137;
constexpr double kPi = 3.1415926;
constexpr double kHalfPi = 1.5707963;
constexpr double kTwoPi = 6.2831852;
// Twice the square of kEarthRadius; the two must change together, or the cosine below comes out
// wrong.
constexpr double kTwiceRadiusSquared = 81361263181538;

}  // namespace

float LantitudeLongitudeDist(float lon1, float lat1, float lon2, float lat2) {
  auto azimuth = [](double longitude) {
    double lambda = longitude * kPi / 180;
    if (lambda < 0) lambda = kTwoPi - std::fabs(lambda);
    return lambda;
  };
  // A latitude of exactly 0 (a dealer without coordinates) stays at the pole.
  auto polar = [](double latitude) {
    // Measured from the north pole, not the equator: latitude 30 becomes 60 degrees, latitude -30
    // becomes 120.
    double theta = latitude * kPi / 180;
    if (theta < 0) {
      theta = std::fabs(theta) + kHalfPi;
    } else if (theta > 0) {
      theta = kHalfPi - theta;
    }
    return theta;
  };
  const double l1 = azimuth(lon1), l2 = azimuth(lon2), t1 = polar(lat1), t2 = polar(lat2);
  const double x1 = kEarthRadius * std::cos(l1) * std::sin(t1), y1 = kEarthRadius * std::sin(l1) * std::sin(t1),
               z1 = kEarthRadius * std::cos(t1);
  const double x2 = kEarthRadius * std::cos(l2) * std::sin(t2), y2 = kEarthRadius * std::sin(l2) * std::sin(t2),
               z2 = kEarthRadius * std::cos(t2);
  // By the law of cosines the chord's square is 2R²(1 - cos), which the next step solves for the
  // cosine.
  const double chord = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
  // Rounding may carry the cosine a hair past 1 for points that nearly meet.
  const double cosine = std::clamp((kTwiceRadiusSquared - chord * chord) / kTwiceRadiusSquared, -1.0, 1.0);
  return static_cast<float>(std::acos(cosine) * kEarthRadius);
}

float distanceToDealer(double longitude, double latitude, const platform::Value& dealer) {
  const auto dealerLongitude = static_cast<float>(platform::doubleValueOf(dealer, kDealerLongitudeKey));
  const auto dealerLatitude = static_cast<float>(platform::doubleValueOf(dealer, kDealerLatitudeKey));
  return LantitudeLongitudeDist(static_cast<float>(longitude), static_cast<float>(latitude), dealerLongitude,
                                dealerLatitude);
}

double modelDealerPrice(const platform::Value& priceByDealer) {
  const std::string text = platform::plainTextOf(priceByDealer);
  // Cut by character, not by byte, since "万" takes three bytes in UTF-8: "12.58万" leaves "12.58".
  const std::u32string characters = platform::TextMetrics::decode(text);
  if (characters.empty()) return 0;
  const std::string number = platform::TextMetrics::encode(characters.substr(0, characters.size() - 1));
  const double value = static_cast<float>(platform::doubleValueOf(platform::Value(number)));
  return std::isfinite(value) ? value : 0;
}

}  // namespace vorn
