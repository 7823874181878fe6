#pragma once
// What both dealer lists need to order their dealers: the great-circle
// distance between the reader and a dealer, and the price a dealer's
// "priceByDealer" text stands for.
#include <string>

#include "platform/foundation/Value.h"

namespace vorn {

// The distance in metres between two points given in degrees, on a sphere of
// radius 6378137 m.
float LantitudeLongitudeDist(float lon1, float lat1, float lon2, float lat2);

// The distance in metres from (longitude, latitude) to the record's
// "longitude" and "latitude".
float distanceToDealer(double longitude, double latitude, const platform::Value& dealer);

// The number a model list's "priceByDealer" stands for: the text without its
// unit (its last character) read as a decimal number; 0 when the text is
// missing, empty or holds no number.
double modelDealerPrice(const platform::Value& priceByDealer);

}  // namespace vorn
