#pragma once
// What a member's message centre counts on the demo portal: each of its
// boxes (private messages, system notices, replies received) is kept per
// member, and says how many of its items that member has not read yet. The
// demo member of the hand-written fixtures starts with full boxes; every
// other member starts with empty ones, until someone writes to them.
#include <functional>
#include <string>

namespace vorn::portal {

// The member whose boxes the demo fixtures fill: "车友小王", the demo login.
inline constexpr char kDemoMailboxMember[] = "10001";

struct MemberMailbox {
  // How many of the member's items are unread (0 for a member it does not know).
  std::function<long long(const std::string& uid)> unread;
  // Marks every item of the member's box read; null when the box is read
  // item by item (a conversation when it is opened).
  std::function<void(const std::string& uid)> markRead;
};

}  // namespace vorn::portal
