#pragma once
// Putting up a modal flow the way the forum screens do it: a fresh container
// kept in the application delegate's slot for that flow while it is up, the
// first screen as its root child filling the screen, swipe-back off, presented
// from `presenter`, animated. The flow clears its slot when it closes.
#include <memory>

#include "core/ModalContainers.h"

namespace platform {
class ViewController;
}

namespace vorn {

class ParentViewController;

using ModalSlotSetter = void (ModalContainers::*)(const std::shared_ptr<ParentViewController>&);

// The container, or null when the presenter could not present it (then the
// slot keeps what it held).
std::shared_ptr<ParentViewController> presentModalFlow(platform::ViewController& presenter,
                                                       const std::shared_ptr<platform::ViewController>& first,
                                                       ModalSlotSetter slot);

// The plain way back from a screen: popped off its container when another
// screen lies under it; otherwise, as the first screen of a presented modal
// flow, the flow's container dismissed (animated) and its slot emptied.
void leaveScreen(platform::ViewController& screen);

}  // namespace vorn
