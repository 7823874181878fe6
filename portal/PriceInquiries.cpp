#include "portal/PriceInquiries.h"

#include "portal/MemberCheck.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

// The uid the client sends while nobody is signed in.
constexpr char kGuestInquiryUid[] = "0";
constexpr std::size_t kMobileDigits = 11;

// What the client reads as a refused inquiry.
PortalAnswer inquiryRefusal() {
  PortalAnswer answer;
  answer.body = "[]";
  return answer;
}

bool isId(const std::string& text) { return wholeNumber(text) > 0; }

}  // namespace

std::optional<PortalAnswer> refusedPriceInquiry(const ReceivedRequest& request, const PriceInquiryFacts& facts) {
  if (request.path != kPriceInquiryPath) return std::nullopt;
  const std::string phone = request.param("phoneNum");
  if (isBlankText(request.param("name"))) return inquiryRefusal();
  if (phone.size() != kMobileDigits || wholeNumber(phone) < 0) return inquiryRefusal();
  if (!isId(request.param("cityId"))) return inquiryRefusal();
  const std::string car = request.param("carId");
  if (wholeNumber(car) < 0 || (wholeNumber(car) == 0 && !isId(request.param("serid")))) return inquiryRefusal();
  const bool guest = request.param("uid") == kGuestInquiryUid;
  if (!guest && speakingMember(request, facts.knowsMember).refusal) return inquiryRefusal();
  if (request.hasParam("dealerId") && !(facts.knowsDealer && facts.knowsDealer(request.param("dealerId"))))
    return inquiryRefusal();
  return std::nullopt;
}

}  // namespace vorn::portal
