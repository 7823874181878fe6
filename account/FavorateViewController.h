#pragma once
// The member's favourites page. Only its entry stands so far: the community hub
// pushes it from the personal centre's favourites button.
#include "core/ThemedScreen.h"

namespace vorn {

class FavorateViewController : public ThemedScreen {
 public:
  FavorateViewController() = default;
  PLATFORM_CLASS_NAME(FavorateViewController)
};

}  // namespace vorn
