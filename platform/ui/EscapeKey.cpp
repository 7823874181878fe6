#include "platform/ui/EscapeKey.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/ViewVisibility.h"

namespace platform {
namespace {

// The controls named so far, held weakly: a button goes with its screen.
std::vector<std::weak_ptr<Control>>& escapeControls() {
  static std::vector<std::weak_ptr<Control>> controls;
  return controls;
}

bool isEscapeControl(const View* view) {
  for (const auto& weak : escapeControls())
    if (auto control = weak.lock(); control && control.get() == view) return true;
  return false;
}

// Whether a finger at the control's touch point lands on it (or on a view of
// its own, such as its title or picture).
bool reachable(const Control& control) {
  for (auto hit = TestDriver::viewAt(TestDriver::touchPointOf(control)); hit; hit = hit->superview())
    if (hit.get() == &control) return true;
  return false;
}

}  // namespace

void EscapeKey::pressesControl(const std::shared_ptr<Control>& control) {
  if (!control) return;
  auto& controls = escapeControls();
  std::erase_if(controls, [](const std::weak_ptr<Control>& weak) { return weak.expired(); });
  if (!isEscapeControl(control.get())) controls.push_back(control);
}

std::shared_ptr<Control> EscapeKey::frontControl() {
  if (escapeControls().empty()) return nullptr;
  const ViewVisibility seen = ViewVisibility::ofScreen();
  for (const auto& view : seen.frontToBack()) {
    if (!isEscapeControl(view.get())) continue;
    auto control = std::static_pointer_cast<Control>(view);
    if (control->isEnabled() && control->isUserInteractionEnabled() && reachable(*control)) return control;
  }
  return nullptr;
}

}  // namespace platform
