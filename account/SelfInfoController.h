#pragma once
// The signed-in member's profile editor. Only its entry stands so far: the
// community hub pushes it from the personal centre's edit button.
#include "core/ThemedScreen.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

inline constexpr char kSelfInfoTitle[] = "个人信息";

class SelfInfoController : public ThemedScreen {
 public:
  SelfInfoController() = default;
  PLATFORM_CLASS_NAME(SelfInfoController)

 protected:
  // Until the page itself is built: its title and the way back.
  void setUpScreen() override { view()->addSubview(SectionTitleBar::createLeaving(kSelfInfoTitle, *this)); }
};

}  // namespace vorn
