/*
 * Matches a request against the one remembered for its member and path, then replays the stored
 * answer or runs the callback. A newly kept write replaces the remembered one. Its answer is
 * stored with the portal's address turned into a placeholder, which a replay fills with its own
 * client's address.
 */
#include "portal/RepeatedWrites.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Text.h"
#include "portal/MemberCheck.h"

namespace vorn::portal {
namespace {

// What two requests of one member and path must share to be the same write:
// every parameter (in name order) and every part's bytes, each length-prefixed
// so no two different requests read alike.
std::string writtenContent(const ReceivedRequest& request) {
  std::string text;
  auto add = [&text](const std::string& field) {
    // Fields "ab" and "c" become "2:ab1:c", while "a" and "bc" become "1:a2:bc".
    text += std::to_string(field.size());
    text += ':';
    text += field;
  };
  for (const auto& [name, value] : request.params) {
    add(name);
    add(value);
  }
  for (const auto& part : request.parts) {
    add(part.name);
    add(part.filename);
    add(part.contentType);
    add(part.data);
  }
  return text;
}

}  // namespace

std::optional<PortalAnswer> RepeatedWrites::answer(const ReceivedRequest& request, std::int64_t at,
                                                   const std::string& address,
                                                   const std::function<std::optional<PortalAnswer>()>& answer) {
  const std::string member = requestingMember(request);
  if (member.empty()) return answer();
  const auto key = std::make_pair(member, request.path);
  std::string content = writtenContent(request);
  // The same request 600 seconds on still matches; one 601 seconds on, or dated before the kept
  // write, does not.
  if (const auto last = last_.find(key);
      last != last_.end() && last->second.request == content && at >= last->second.at &&
      at - last->second.at <= kRepeatWindowSeconds) {
    PortalAnswer repeated = last->second.answer;
    repeated.body = platform::replaceAll(repeated.body, kPortalPlaceholder, address);
    // The entry keeps its first time, so repeats never extend the window.
    repeated.kept = false;
    return repeated;
  }
  auto answered = answer();
  // An answer that kept nothing leaves the earlier entry in place.
  if (answered && answered->kept && !answered->readMark) {
    PortalAnswer kept = *answered;
    if (!address.empty()) kept.body = platform::replaceAll(kept.body, address, kPortalPlaceholder);
    last_[key] = {std::move(content), at, std::move(kept)};
  }
  return answered;
}

void RepeatedWrites::clear() { last_.clear(); }

}  // namespace vorn::portal
