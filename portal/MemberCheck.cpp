/*
 * Works out which member a request speaks for from its uid parameter and login cookie.
 * namedMembers combines the two and notes a conflict; speakingMember adds the check that the
 * member is known, and the other lookups narrow these results. A refusal travels as a pointer to a
 * shared text constant and is compared by address, so a copy of the text would not be recognised.
 */
#include "portal/MemberCheck.h"

#include "portal/JsonAnswer.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

// The uid a request names and the member its cookie names; `agree` false
// when they name two members.
struct NamedMembers {
  std::string uid;
  bool agree = true;
};

NamedMembers namedMembers(const ReceivedRequest& request) {
  std::string uid = request.param("uid");
  if (uid == kSignedOutMemberUid) uid.clear();
  const std::string signedIn = cookieMember(request);
  // Compared as text: uid 10001 with a cookie for 10002 gives an empty uid and `agree` false,
  // while either one alone names the member.
  if (!uid.empty() && !signedIn.empty() && uid != signedIn) return {{}, false};
  return {uid.empty() ? signedIn : uid, true};
}

}  // namespace

bool isPortalMember(const PortalRoutes& portal, const std::string& uid) { return portal.knowsMember(uid); }

std::string cookieMember(const ReceivedRequest& request) {
  const std::string cookies = request.header("Cookie");
  const std::string name = std::string(kMemberCookieName) + "=";
  // Matches inside a longer cookie name are skipped, but the first real one decides: without the
  // prefix it names nobody, and later ones are not read.
  for (auto at = cookies.find(name); at != std::string::npos; at = cookies.find(name, at + 1)) {
    // A cookie's name starts the header or follows "; ".
    if (at != 0 && cookies[at - 1] != ' ' && cookies[at - 1] != ';') continue;
    const auto start = at + name.size();
    // With no ';' left the length is huge, and substr stops at the end of the header.
    const std::string value = cookies.substr(start, cookies.find(';', start) - start);
    if (value.rfind(kMemberCookiePrefix, 0) != 0) return {};
    // What follows the prefix is a uid, or the cookie names nobody.
    const std::string uid = value.substr(sizeof kMemberCookiePrefix - 1);
    return wholeNumber(uid) >= 0 ? uid : std::string();
  }
  return {};
}

SpeakingMember speakingMember(const ReceivedRequest& request, const MemberKnown& known) {
  const NamedMembers named = namedMembers(request);
  if (!named.agree) return {{}, kMemberMismatchText};
  // A null `known` refuses everybody.
  if (named.uid.empty() || !known || !known(named.uid)) return {{}, kMemberSignedOutText};
  return {named.uid, nullptr};
}

SpeakingMember speakingMember(const PortalRoutes& portal, const ReceivedRequest& request) {
  return speakingMember(request, [&portal](const std::string& uid) { return isPortalMember(portal, uid); });
}

std::string requestingMember(const ReceivedRequest& request) { return namedMembers(request).uid; }

std::string signedInMember(const ReceivedRequest& request) {
  // With a cookie present the result is its uid, or "" on a conflict.
  return cookieMember(request).empty() ? std::string() : requestingMember(request);
}

std::optional<PortalAnswer> refusedUnlessMember(const PortalRoutes& portal, const ReceivedRequest& request,
                                                const platform::Value& status, const char* text) {
  const SpeakingMember member = speakingMember(portal, request);
  if (!member.refusal) return std::nullopt;
  const char* words = member.refusal == kMemberMismatchText ? member.refusal : text;
  return jsonAnswer(platform::Value{{"status", status}, {"msg", words}});
}

}  // namespace vorn::portal
