#include "portal/MemberRegistration.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"

namespace vorn::portal {
namespace {

// The mobile number of the hand-written login fixtures' member.
const char* const kKnownMemberNumbers[] = {"13812345678"};
constexpr long kFirstNewMemberUid = 70001;

struct RegistrationState {
  std::mutex mutex;
  std::map<std::string, int> codesSent;  // by number
  std::set<std::string> names;           // members registered here
  std::set<std::string> numbers;
  long nextUid = kFirstNewMemberUid;
};

bool isMobileNumber(const std::string& number) {
  if (number.size() != 11 || number[0] != '1') return false;
  for (char c : number)
    if (c < '0' || c > '9') return false;
  return true;
}

// The code points of a UTF-8 text; false for broken bytes.
bool decodeUtf8(const std::string& text, std::u32string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return false;
    char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    out.push_back(point);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

bool isIdeograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
bool isAsciiWordCharacter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

void MemberRegistration::install(PortalRoutes& portal, std::function<bool(const std::string&)> nameTaken,
                                  std::function<void(const std::string&, const std::string&, const std::string&)> joined) {
  auto state = std::make_shared<RegistrationState>();
  PortalRoutes* host = &portal;

  auto knownNumber = [state](const std::string& number) {
    for (const char* known : kKnownMemberNumbers)
      if (number == known) return true;
    return state->numbers.count(number) > 0;
  };
  // The portal's name rule: letters, digits, "_" and ideographs; an ideograph
  // counts two, and a name counts 4 to 15.
  auto judgeName = [state, nameTaken](const std::string& name) {
    if (name.empty()) return 2;
    std::u32string points;
    if (!decodeUtf8(name, points)) return 3;
    int width = 0;
    for (char32_t c : points) {
      if (isIdeograph(c))
        width += 2;
      else if (isAsciiWordCharacter(c))
        width += 1;
      else
        return 3;
    }
    if (width > 15) return 4;
    if (width < 4) return 5;
    if (state->names.count(name) > 0 || (nameTaken && nameTaken(name))) return 6;
    return 1;
  };

  portal.addHandler(kRegisterFromAppPath, [state, host, knownNumber, judgeName, joined](const ReceivedRequest& request) {
    const std::string type = request.param("type");
    const std::string number = request.param("telephone");
    std::lock_guard<std::mutex> lock(state->mutex);
    if (type == "verify") {
      if (number.empty()) return jsonAnswer({{"3", 2}});
      if (!isMobileNumber(number)) return jsonAnswer({{"3", 5}});
      if (knownNumber(number)) return jsonAnswer({{"3", 4}});
      int& sent = state->codesSent[number];
      if (sent >= kDemoSmsCodesPerNumber) return jsonAnswer({{"4", 5}});
      ++sent;
      // A number's codes are counted: its sixth is refused, also after a restart.
      PortalAnswer codeSent = jsonAnswer({{"3", 1}});
      codeSent.kept = true;
      return codeSent;
    }
    if (type != "reg") return jsonAnswer({{"5", 0}});

    const std::string name = request.param("uname");
    const std::string password = request.param("pwd");
    const std::string code = request.param("pincode");
    const int nameResult = judgeName(name);
    const int passwordResult = password.empty() ? 2 : (password.size() < 6 || password.size() > 16) ? 3 : 1;
    const int numberResult = number.empty() ? 2 : !isMobileNumber(number) ? 5 : knownNumber(number) ? 4 : 1;
    const bool codeSent = state->codesSent.count(number) > 0;
    const int codeResult = code.empty() ? 2 : (!codeSent || code != kDemoSmsCode) ? 3 : 1;
    platform::Value answer = {{"1", nameResult}, {"2", passwordResult}, {"3", numberResult}, {"4", codeResult}};
    const bool accepted = nameResult == 1 && passwordResult == 1 && numberResult == 1 && codeResult == 1;
    answer["5"] = accepted ? 1 : 0;
    if (!accepted) return jsonAnswer(answer);

    state->names.insert(name);
    state->numbers.insert(number);
    const std::string uid = std::to_string(state->nextUid++);
    answer["CookieId"] = kMemberCookiePrefix + uid;
    answer["uname"] = name;
    answer["uid"] = uid;
    answer["icon"] = host->addressFor(request) + "/pic/100x100/member-" + uid + ".jpg";
    answer["bbs_auth"] = "auth-" + uid;
    if (joined) joined(uid, name, password);
    PortalAnswer registered = jsonAnswer(answer);
    registered.kept = true;
    return registered;
  });
}

}  // namespace vorn::portal
