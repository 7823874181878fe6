#pragma once
// The member's favourites page. Only its entry stands so far: the community hub
// pushes it from the personal centre's favourites button.
#include "core/ThemedScreen.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

inline constexpr char kFavoritesTitle[] = "收藏夹";

class FavorateViewController : public ThemedScreen {
 public:
  FavorateViewController() = default;
  PLATFORM_CLASS_NAME(FavorateViewController)

 protected:
  // Until the page itself is built: its title and the way back.
  void setUpScreen() override { view()->addSubview(SectionTitleBar::createLeaving(kFavoritesTitle, *this)); }
};

}  // namespace vorn
