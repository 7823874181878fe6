/*
 * Takes members' sign-ups for activities and writes them into the pages that link to them. A
 * posted sign-up passes checks on the member, the thread, its sign-up link and the head count
 * before it is stored in memory under the thread's tid. When a page is shown, the same link search
 * finds where each thread's summary belongs. The mutex guards the stored sign-ups, which both
 * paths use.
 */
#include "portal/ActivitySignUps.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

constexpr char kSignUpLinkMark[] = "activity.php?";
constexpr char kParagraphEnd[] = "</p>";

struct SignUpLink {
  std::string tid;
  std::size_t paragraphEnd = 0;  // just past the "</p>" of the paragraph that holds it
};

// The sign-up links of a page, in order ("action=signup" with a "tid"); a
// link outside a paragraph shows nothing.
std::vector<SignUpLink> signUpLinksIn(const std::string& page) {
  std::vector<SignUpLink> links;
  for (auto at = page.find(kSignUpLinkMark); at != std::string::npos; at = page.find(kSignUpLinkMark, at + 1)) {
    // sizeof counts the closing zero of the literal, hence the minus one.
    const auto queryStart = at + sizeof kSignUpLinkMark - 1;
    const auto queryEnd = page.find_first_of("\"'>", queryStart);
    // With no quote or ">" in the rest of the page, no later link could end either, so the search
    // stops.
    if (queryEnd == std::string::npos) break;
    // Markup writes "&" as "&amp;", so "action=signup&amp;tid=42" must be turned back before it is
    // split. If a name is repeated, its last value counts.
    const std::string query = platform::replaceAll(page.substr(queryStart, queryEnd - queryStart), "&amp;", "&");
    SignUpLink link;
    bool signUp = false;
    for (const auto& pair : platform::split(query, "&")) {
      const auto equals = pair.find('=');
      if (equals == std::string::npos) continue;
      const std::string name = pair.substr(0, equals), value = pair.substr(equals + 1);
      if (name == "tid") link.tid = value;
      if (name == "action") signUp = value == "signup";
    }
    const auto close = page.find(kParagraphEnd, queryEnd);
    if (!signUp || wholeNumber(link.tid) < 0 || close == std::string::npos) continue;
    link.paragraphEnd = close + sizeof kParagraphEnd - 1;
    links.push_back(std::move(link));
  }
  return links;
}

PortalAnswer signUpAnswer(int status, const char* msg) {
  PortalAnswer answer = jsonAnswer(platform::Value{{"status", status}, {"msg", msg}});
  // Only an accepted sign-up is marked as kept; refusals carry status 0.
  answer.kept = status == 1;
  return answer;
}

}  // namespace

ActivitySignUps::ActivitySignUps(FirstPage firstPage, Membership knowsMember, MemberName memberName)
    : firstPage_(std::move(firstPage)), knowsMember_(std::move(knowsMember)), memberName_(std::move(memberName)) {}

std::optional<PortalAnswer> ActivitySignUps::answer(const ReceivedRequest& request) {
  // An empty result means the request is for another path. On this path there is an answer in
  // every case.
  if (request.path != kSignUpPath) return std::nullopt;
  const SpeakingMember member = speakingMember(request, knowsMember_);
  if (member.refusal) return signUpAnswer(0, member.refusal == kMemberMismatchText ? member.refusal : kSignUpSignInText);
  const std::string& uid = member.uid;
  const std::string tid = request.param("tid");
  // A tid that is zero or not a number is refused without looking up a page. The lookup runs
  // before the lock is taken.
  const auto page = wholeNumber(tid) > 0 ? firstPage_(tid) : std::nullopt;
  if (!page) return signUpAnswer(0, kSignUpNoThreadText);
  const auto links = signUpLinksIn(*page);
  // The thread's first page must carry a sign-up link to that same thread; a link to another one
  // does not count. Tids are compared as text.
  if (std::none_of(links.begin(), links.end(), [&](const SignUpLink& link) { return link.tid == tid; }))
    return signUpAnswer(0, kSignUpNoActivityText);
  // The form sends no count only if it was never touched: one person.
  const long long people = request.hasParam("peopleNumber") ? wholeNumber(request.param("peopleNumber"), 2) : 1;
  if (people < 1 || people > kSignUpMostPeople) return signUpAnswer(0, kSignUpBadCountText);
  // Held from the duplicate check through the insertion, so two requests from one member at the
  // same moment cannot both be stored.
  std::lock_guard<std::mutex> lock(mutex_);
  auto& signUps = byThread_[tid];
  if (std::any_of(signUps.begin(), signUps.end(), [&](const SignUp& s) { return s.uid == uid; }))
    return signUpAnswer(0, kSignedUpAlreadyText);
  signUps.push_back({uid, static_cast<int>(people)});
  return signUpAnswer(1, kSignUpAcceptedText);
}

std::string ActivitySignUps::shown(std::string page) const {
  auto links = signUpLinksIn(page);
  if (links.empty()) return page;
  std::map<std::string, std::vector<SignUp>> signUps;
  {
    // The lists are copied under the lock, so names are looked up and text is built without
    // holding it.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& link : links)
      if (auto found = byThread_.find(link.tid); found != byThread_.end()) signUps[link.tid] = found->second;
  }
  if (signUps.empty()) return page;
  // One line a paragraph and thread, however many of its links the paragraph holds.
  links.erase(std::unique(links.begin(), links.end(),
                          [](const SignUpLink& a, const SignUpLink& b) {
                            return a.tid == b.tid && a.paragraphEnd == b.paragraphEnd;
                          }),
              links.end());
  // From the last link back, so that the places found stay where they were.
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    const auto found = signUps.find(link->tid);
    if (found == signUps.end()) continue;
    int people = 0;
    std::vector<std::string> names;
    for (const auto& signUp : found->second) {
      people += signUp.people;
      // Names go into markup, so they are escaped first.
      names.push_back(escapeHtml(memberName_(signUp.uid)) + "（" + std::to_string(signUp.people) + "人）");
    }
    // Sign-ups for 2 people and 1 person give 2 members and 3 people in all.
    const std::string line = "\n<p class=\"signups\">已报名 " + std::to_string(found->second.size()) + " 位车友，共 " +
                             std::to_string(people) + " 人：" + platform::join(names, "、") + "</p>";
    // Goes just past the "</p>", as a paragraph of its own. For two threads linked in one
    // paragraph the later line goes in first and the earlier one is put before it, which keeps the
    // page's order.
    page.insert(link->paragraphEnd, line);
  }
  return page;
}

}  // namespace vorn::portal
