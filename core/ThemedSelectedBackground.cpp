#include "core/ThemedSelectedBackground.h"

#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"

namespace vorn {

ThemedSelectedBackground::ThemedSelectedBackground(const platform::Rect& frame, const platform::Color& day,
                                                   const platform::Color& night)
    : View(frame), day_(day), night_(night) {
  usingTheme();
  // Main-thread only; the observation goes with the view.
  platform::NotificationCenter::defaultCenter().addObserver(
      static_cast<const void*>(this), kThemeChangeNotify, [this](const platform::Notification&) { usingTheme(); });
}

ThemedSelectedBackground::~ThemedSelectedBackground() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

void ThemedSelectedBackground::usingTheme() { setBackgroundColor(byTheme(day_, night_)); }

}  // namespace vorn
