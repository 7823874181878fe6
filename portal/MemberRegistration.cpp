/*
 * Answers the registration path with one handler that either counts a code sent to a number or
 * judges a whole registration, reporting a result per field. The handler, the uid counter and the
 * helper lambdas share one RegistrationState through a shared_ptr, so it lives as long as one of
 * them does. The handler holds the state's mutex from its first check to its answer, which makes
 * judging a name or number and then taking it a single step. Answers that changed the state are
 * marked `kept`; refusals are not.
 */
#include "portal/MemberRegistration.h"

#include "portal/PortalText.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/MemberNameRule.h"
#include "portal/MemberProfiles.h"
#include "portal/ShownNames.h"

namespace vorn::portal {
namespace {

constexpr long kFirstNewMemberUid = 70001;

struct RegistrationState {
  std::mutex mutex;
  std::map<std::string, int> codesSent;  // by number
  std::set<std::string> names;           // members registered here
  std::set<std::string> numbers;         // theirs and the hand-written members'
  long nextUid = kFirstNewMemberUid;
};

// The numbers the hand-written members sign in by.
std::set<std::string> handWrittenNumbers(const PortalRoutes& portal) {
  std::set<std::string> numbers;
  const auto signIns = platform::parseJson(portal.fixture(kMemberSignInsFixture));
  // Sign-ins that do not parse to a dictionary give the empty set, so no hand-written number
  // counts as taken then.
  if (!signIns || !platform::isDictionary(*signIns)) return numbers;
  for (const auto& [uid, signIn] : signIns->items()) {
    const std::string number = platform::plainTextOf(signIn, "telephone");
    if (!number.empty()) numbers.insert(number);
  }
  return numbers;
}

}  // namespace

void MemberRegistration::install(PortalRoutes& portal, std::function<bool(const std::string&)> nameTaken,
                                  MemberJoined joined) {
  auto state = std::make_shared<RegistrationState>();
  state->numbers = handWrittenNumbers(portal);
  // The counter reads and sets the next uid under the same mutex the handler draws it under. How
  // many ids a request draws is told from the request alone: 1 for a "reg", accepted or not.
  portal.countIds("member.uid", {[state]() -> std::optional<long long> {
                                   std::lock_guard<std::mutex> lock(state->mutex);
                                   return state->nextUid;
                                 },
                                 [state](long long next) {
                                   std::lock_guard<std::mutex> lock(state->mutex);
                                   state->nextUid = static_cast<long>(next);
                                 },
                                 // A code sent is kept too, and draws none.
                                 [](const ReceivedRequest& request) {
                                   return request.path == kRegisterFromAppPath && request.param("type") == "reg" ? 1LL : 0LL;
                                 }});

  auto knownNumber = [state](const std::string& number) { return state->numbers.count(number) > 0; };
  // The portal's one name rule, also a rename's; a name is taken while a
  // member goes by it, and free again once they renamed.
  auto judgeName = [state, nameTaken](const std::string& name) {
    // The verdict goes out as its number, and the handler takes 1 for passed, so the rule's
    // passing value has to stay 1.
    return static_cast<int>(judgeMemberName(name, [&](const std::string& candidate) {
      return nameTaken ? nameTaken(candidate) : state->names.count(candidate) > 0;
    }));
  };

  portal.addHandler(kRegisterFromAppPath, [state, knownNumber, judgeName, joined](const ReceivedRequest& request) {
    const std::string type = request.param("type");
    const std::string number = request.param("telephone");
    // Held until the answer is made, so `nameTaken` and `joined` run under it. Neither may come
    // back to this handler or its uid counter on the same thread, since a std::mutex cannot be
    // locked twice.
    std::lock_guard<std::mutex> lock(state->mutex);
    if (type == "verify") {
      if (number.empty()) return jsonAnswer({{kRegistrationNumberResult, 2}});
      if (!isMobileNumber(number)) return jsonAnswer({{kRegistrationNumberResult, 5}});
      if (knownNumber(number)) return jsonAnswer({{kRegistrationNumberResult, 4}});
      // Reached only by a well-formed number nobody holds, so other input leaves no entry. A new
      // number starts at 0; the fifth request finds 4 and leaves 5, and the sixth finds 5 and is
      // refused.
      int& sent = state->codesSent[number];
      if (sent >= kDemoSmsCodesPerNumber) return jsonAnswer({{kRegistrationCodeResult, 5}});
      ++sent;
      // A number's codes are counted: its sixth is refused, also after a restart.
      PortalAnswer codeSent = jsonAnswer({{kRegistrationNumberResult, 1}});
      codeSent.kept = true;
      return codeSent;
    }
    if (type != "reg") return jsonAnswer({{kRegistrationOverallResult, 0}});

    const std::string name = request.param("uname");
    const std::string password = request.param("pwd");
    const std::string code = request.param("pincode");
    const int nameResult = judgeName(name);
    // 2 is an empty password, 3 one outside 6 to 16 bytes, 1 a good one: "abcde" has 5 bytes and
    // gives 3.
    const int passwordResult = password.empty() ? 2 : (password.size() < 6 || password.size() > 16) ? 3 : 1;
    const int numberResult = number.empty() ? 2 : !isMobileNumber(number) ? 5 : knownNumber(number) ? 4 : 1;
    // Looked up with count(), because operator[] would add an entry and the next try would then
    // pass as if a code had been sent.
    const bool codeSent = state->codesSent.count(number) > 0;
    const int codeResult = code.empty() ? 2 : (!codeSent || code != kDemoSmsCode) ? 3 : 1;
    platform::Value answer = {{kRegistrationNameResult, nameResult},
                              {kRegistrationPasswordResult, passwordResult},
                              {kRegistrationNumberResult, numberResult},
                              {kRegistrationCodeResult, codeResult}};
    const bool accepted = nameResult == 1 && passwordResult == 1 && numberResult == 1 && codeResult == 1;
    answer[kRegistrationOverallResult] = accepted ? 1 : 0;
    if (!accepted) return jsonAnswer(answer);

    state->names.insert(name);
    state->numbers.insert(number);
    // Drawn after acceptance, so a refusal uses up no uid: the first member gets 70001 and leaves
    // 70002.
    const std::string uid = std::to_string(state->nextUid++);
    answer["CookieId"] = kMemberCookiePrefix + uid;
    answer["uname"] = name;
    answer["uid"] = uid;
    // Filled in once the member is kept (below), as every answer's faces are.
    answer["icon"] = shownFace(uid);
    answer["bbs_auth"] = "auth-" + uid;
    if (joined) joined(uid, name, password, number);
    PortalAnswer registered = jsonAnswer(answer);
    registered.kept = true;
    return registered;
  });
}

}  // namespace vorn::portal
