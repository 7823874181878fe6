#pragma once
// The same write twice is one write. A client that gave up waiting (its
// time-out ran out while the portal was slow or away, and the portal kept the
// request when it came back) tells its member the write failed, and the
// member sends it again: the comment, the message or the floor reply would
// then arrive twice. So a member's write identical to the last write they had
// kept by the same service (the same path, the same parameters and parts)
// within kRepeatWindowSeconds of the portal's clock is a repeat: it is
// answered as that write was, and keeps nothing.
//
// Only the member's last kept write of a service counts: a write in between
// (taking back a follow, deleting a favourite, a message to someone else)
// makes the same write again a new one. A read that only marked what it showed
// as read (PortalAnswer::readMark) is no write, and what a request speaking
// for no member writes (a guest's comment) is never a repeat.
//
// Every request the portal's world answers passes through here, those a
// restart replays from the members' store too, each at the time it was
// answered: a repeat is never kept, so the replayed journal makes the same
// world and the same memory of the last writes.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "portal/PortalRequest.h"

namespace vorn::portal {

// How long after a kept write the same write is its repeat: longer than the
// client waits for an answer and the member takes to send it again.
inline constexpr std::int64_t kRepeatWindowSeconds = 10 * 60;

class RepeatedWrites {
 public:
  // The answer to `request` at `at` (the portal's clock): the earlier answer
  // when it repeats the member's last kept write of its path, else what
  // `answer` gives, remembered when it kept a write. `address` is the
  // portal's own address as this request's client reached it: an earlier
  // answer names the portal as its own client reached it.
  std::optional<PortalAnswer> answer(const ReceivedRequest& request, std::int64_t at, const std::string& address,
                                     const std::function<std::optional<PortalAnswer>()>& answer);
  // Forgets every write: the world is made afresh.
  void clear();

 private:
  struct Kept {
    std::string request;  // the parameters and parts, as compared
    std::int64_t at = 0;
    PortalAnswer answer;
  };
  std::map<std::pair<std::string, std::string>, Kept> last_;  // by member and path
};

}  // namespace vorn::portal
