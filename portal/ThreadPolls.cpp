#include "portal/ThreadPolls.h"

#include <vector>

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

constexpr char kPollLinkMark[] = "poll_api.php?";
constexpr char kLinkEnd[] = "</a>";

struct PollLink {
  std::string tid, option;
  std::size_t end = 0;  // just past the link's "</a>"
};

// The poll links of a page, in order; a link without a "tid" or an "option"
// (the pages' ready-made refusals) is none.
std::vector<PollLink> pollLinksIn(const std::string& page) {
  std::vector<PollLink> links;
  for (auto at = page.find(kPollLinkMark); at != std::string::npos; at = page.find(kPollLinkMark, at + 1)) {
    const auto queryStart = at + sizeof kPollLinkMark - 1;
    const auto queryEnd = page.find_first_of("\"'>", queryStart);
    if (queryEnd == std::string::npos) break;
    std::string query = platform::replaceAll(page.substr(queryStart, queryEnd - queryStart), "&amp;", "&");
    PollLink link;
    for (const auto& pair : platform::split(query, "&")) {
      const auto equals = pair.find('=');
      if (equals == std::string::npos) continue;
      const std::string name = pair.substr(0, equals), value = pair.substr(equals + 1);
      if (name == "tid") link.tid = value;
      if (name == "option") link.option = value;
    }
    const auto close = page.find(kLinkEnd, queryEnd);
    if (wholeNumber(link.tid) < 0 || wholeNumber(link.option) < 0 || close == std::string::npos) continue;
    link.end = close + sizeof kLinkEnd - 1;
    links.push_back(std::move(link));
  }
  return links;
}

PortalAnswer voteAnswer(int status, const char* msg) {
  PortalAnswer answer = jsonAnswer(platform::Value{{"status", status}, {"msg", msg}});
  answer.kept = status == 1;
  return answer;
}

}  // namespace

ThreadPolls::ThreadPolls(FirstPage firstPage, Membership knowsMember)
    : firstPage_(std::move(firstPage)), knowsMember_(std::move(knowsMember)) {}

std::optional<PortalAnswer> ThreadPolls::answer(const ReceivedRequest& request) {
  if (request.path != kThreadPollPath) return std::nullopt;
  const SpeakingMember member = speakingMember(request, knowsMember_);
  if (member.refusal) return voteAnswer(0, member.refusal == kMemberMismatchText ? member.refusal : kVoteSignInText);
  const std::string& uid = member.uid;
  const std::string tid = request.param("tid");
  const std::string option = request.param("option");
  const auto page = wholeNumber(tid) >= 0 ? firstPage_(tid) : std::nullopt;
  bool hasPoll = false, offered = false;
  for (const auto& link : pollLinksIn(page.value_or(""))) {
    if (link.tid != tid) continue;
    hasPoll = true;
    offered = offered || link.option == option;
  }
  if (!hasPoll) return voteAnswer(0, kNoPollText);
  if (!offered) return voteAnswer(0, kNoSuchOptionText);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!voters_.insert({tid, uid}).second) return voteAnswer(0, kVotedAlreadyText);
  ++votes_[{tid, option}];
  return voteAnswer(1, kVoteAcceptedText);
}

std::string ThreadPolls::counted(std::string page) const {
  const auto links = pollLinksIn(page);
  if (links.empty()) return page;
  std::lock_guard<std::mutex> lock(mutex_);
  // From the last link back, so that the places found stay where they were.
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    const auto found = votes_.find({link->tid, link->option});
    if (found == votes_.end() || found->second <= 0) continue;
    page.insert(link->end, "（" + std::to_string(found->second) + "票）");
  }
  return page;
}

}  // namespace vorn::portal
