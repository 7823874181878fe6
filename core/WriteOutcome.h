#pragma once
// What a write's answer says about the world, read one way for every screen
// that changes something on the portal. A write the client gave up on may
// have been kept all the same; pressed again, the portal can answer that the
// world already holds what was asked ("该帖子已收藏", "您已经投过票了"). Such
// a refusal is the state the member asked for, and the screen shows it as
// done. Where no answer came the outcome is not known: the screen says the
// network was unsteady and keeps the write to press again, never that it
// failed.
#include <initializer_list>
#include <string>
#include <string_view>

#include "net/ApiAnswer.h"

namespace vorn {

enum class WriteOutcome {
  Done,       // "status" 1
  AlreadySo,  // refused, in words that say the world already holds it
  Refused,    // any other answer
  Unknown,    // no answer came
};

// `alreadySo`: the sentences (or their telling words) by which this
// write's portal says its result holds already.
WriteOutcome writeOutcomeOf(const ApiAnswer& answer, std::initializer_list<std::string_view> alreadySo);

// Whether after that answer the world holds what was asked.
inline bool worldHoldsIt(WriteOutcome outcome) {
  return outcome == WriteOutcome::Done || outcome == WriteOutcome::AlreadySo;
}

// What a screen tells of a write that did not go through: `refusedText` for
// an answer that refused it, the network notice ("网络不稳定，请稍后再试")
// where no answer came, for then the portal may have kept it.
std::string notDoneNotice(const ApiAnswer& answer, const std::string& refusedText);

}  // namespace vorn
