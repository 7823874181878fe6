#pragma once
// The dealers' price inquiry ("setSmsApi" on the dealer host) on the demo
// portal. The route table answers what it accepts (["1"], or ["2"] for the
// number it refuses), and an inquiry it accepts is kept for its dealer
// (DemoContent::accepted), its key with it; what the client's inquiry form and its one-tap card
// would never send is refused here first, with the answer the client reads as
// a refusal (an empty array), and keeps nothing: an inquiry needs a name that
// is not blank, a mobile number (portal/PortalText.h), a city the portal knows
// (its demo cities, and every city of the client's own city catalogue, which
// the client offers to inquire from),
// a model it has ("carId") or, for a whole series ("carId" "0"), a series it
// has ("serid"), the member it speaks for ("uid" "0" for a reader who is not
// signed in; else a member by the portal's one rule, portal/MemberCheck.h)
// and, when it names one, a dealer the portal has.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "portal/PortalRequest.h"

namespace vorn::portal {

inline constexpr char kPriceInquiryPath[] = "/index.php/interface/smsinterface/setSmsApi";
// The client's city catalogue among its resources: provinces, each with the
// "list" of its cities by "id" and "name".
inline constexpr char kClientCityCatalogue[] = "ChinaCity.plist";

// The ids of every city the client's city catalogue offers (read once; none
// when it cannot be read).
const std::set<std::string>& clientCityIds();

// What the portal has; an unset fact knows nothing.
struct PriceInquiryFacts {
  std::function<bool(const std::string& uid)> knowsMember;
  std::function<bool(const std::string& dealerId)> knowsDealer;
  std::function<bool(const std::string& cityId)> knowsCity;
  std::function<bool(const std::string& seriesId)> knowsSeries;
  std::function<bool(const std::string& carId)> knowsModel;
};

// The refusal of an inquiry the client would never send; nullopt for one it
// would (and for any other path).
std::optional<PortalAnswer> refusedPriceInquiry(const ReceivedRequest& request, const PriceInquiryFacts& facts);

}  // namespace vorn::portal
