/*
 * Screens a price inquiry field by field and stops at the first one that fails, with the same
 * answer for every failure. The records come from the caller's PriceInquiryFacts. The city set is
 * read separately and is not consulted by the screening itself, so a knowsCity fact has to bring
 * it in.
 */
#include "portal/PriceInquiries.h"

#include <functional>
#include <set>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "portal/MemberCheck.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

// The uid the client sends while nobody is signed in.
constexpr char kGuestInquiryUid[] = "0";

// What the client reads as a refused inquiry.
PortalAnswer inquiryRefusal() {
  PortalAnswer answer;
  answer.body = "[]";
  return answer;
}

bool hasRecord(const std::function<bool(const std::string&)>& fact, const std::string& id) {
  // "0", empty text and "12a" stop at the number test. An unset fact is tested before the call
  // because calling an empty std::function throws.
  return wholeNumber(id) > 0 && fact && fact(id);
}

}  // namespace

const std::set<std::string>& clientCityIds() {
  // Filled on the first call and kept for the life of the process, so a failed read leaves it
  // empty without a retry.
  static const std::set<std::string> ids = [] {
    std::set<std::string> read;
    const auto provinces = platform::readPlistFile(platform::resourcePath(kClientCityCatalogue));
    if (!provinces) return read;
    for (const auto& province : *provinces)
      for (const auto& city : platform::valueFor(province, "list")) {
        const std::string id = platform::plainTextOf(city, "id");
        if (!id.empty()) read.insert(id);
      }
    return read;
  }();
  return ids;
}

std::optional<PortalAnswer> refusedPriceInquiry(const ReceivedRequest& request, const PriceInquiryFacts& facts) {
  if (request.path != kPriceInquiryPath) return std::nullopt;
  if (isBlankText(request.param("name"))) return inquiryRefusal();
  if (!isMobileNumber(request.param("phoneNum"))) return inquiryRefusal();
  if (!hasRecord(facts.knowsCity, request.param("cityId"))) return inquiryRefusal();
  // A model, or "0" and the whole series.
  const std::string car = request.param("carId");
  // Text that is no number gives -1, not 0, so it is checked as a model and refused there.
  const bool wholeSeries = wholeNumber(car) == 0;
  if (wholeSeries ? !hasRecord(facts.knowsSeries, request.param("serid")) : !hasRecord(facts.knowsModel, car))
    return inquiryRefusal();
  const bool guest = request.param("uid") == kGuestInquiryUid;
  if (!guest && speakingMember(request, facts.knowsMember).refusal) return inquiryRefusal();
  // Leaving the dealer out is allowed, but one that is named must be known.
  if (request.hasParam("dealerId") && !(facts.knowsDealer && facts.knowsDealer(request.param("dealerId"))))
    return inquiryRefusal();
  return std::nullopt;
}

}  // namespace vorn::portal
