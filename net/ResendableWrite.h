#pragma once
// The write a screen keeps for its member to send again. A comment, reply or
// message whose try got no answer stays where the member wrote it (the bar,
// the composer), and pressing send on it unchanged is that same write once
// more: it goes under the key of its first try, so a portal that kept the
// first try (the client gave up on it) answers with that try's answer and
// keeps nothing twice. Once a try is answered (taken or refused), or the
// words or their target differ, sending is a new act under a new key.
#include <optional>
#include <string>
#include <utility>

#include "net/WriteKey.h"

namespace vorn {

class ResendableWrite {
 public:
  // The key to send `what` (the words and whatever they go to, as one text)
  // under now: the held try's when `what` is the write held, else a fresh one,
  // held from now on.
  WriteKey keyFor(const std::string& what) {
    if (!held_ || held_->first != what) held_.emplace(what, WriteKey::fresh());
    return held_->second;
  }
  // The portal answered the try: nothing is left to send again.
  void answered() { held_.reset(); }

 private:
  std::optional<std::pair<std::string, WriteKey>> held_;
};

}  // namespace vorn
