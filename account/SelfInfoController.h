#pragma once
// The signed-in member's profile editor. Only its entry stands so far: the
// community hub pushes it from the personal centre's edit button.
#include "core/ThemedScreen.h"

namespace vorn {

class SelfInfoController : public ThemedScreen {
 public:
  SelfInfoController() = default;
  PLATFORM_CLASS_NAME(SelfInfoController)
};

}  // namespace vorn
