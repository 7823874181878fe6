#pragma once
// The keys of a dealer record (a DealerItem): the dictionary of one dealer as
// the dealer lists build it from the portal's dealer items and as the dealer
// page receives it. Values arrive as texts or as numbers; readers take the
// integer value or the "%@" text, so either form is accepted.

namespace vorn {

inline constexpr char kDealerAddressKey[] = "address";
inline constexpr char kDealerIdKey[] = "id";
inline constexpr char kDealerLatitudeKey[] = "latitude";
inline constexpr char kDealerLongitudeKey[] = "longitude";
inline constexpr char kDealerNameKey[] = "name";
inline constexpr char kDealerPriceByDealerKey[] = "priceByDealer";
inline constexpr char kDealerTelephoneKey[] = "telephone";
inline constexpr char kDealerTypeKey[] = "type";
inline constexpr char kDealerFullNameKey[] = "fullName";
inline constexpr char kDealerPremissionKey[] = "premission";
// Certified when it reads 1.
inline constexpr char kDealerValidKey[] = "valid";
// The dialling rule of "telephone": "0", "1" or "2" (see dealers/DealerDialing.h).
inline constexpr char kDealerExtKey[] = "ext";
inline constexpr char kDealerCarNameKey[] = "carName";
inline constexpr char kDealerDistanceKey[] = "distance";
inline constexpr char kDealerIntDistanceKey[] = "Intdistance";
inline constexpr char kDealerPriceKey[] = "price";
inline constexpr char kDealerSeriesIdKey[] = "seriesID";
inline constexpr char kDealerSeriesNameKey[] = "seriesName";

}  // namespace vorn
