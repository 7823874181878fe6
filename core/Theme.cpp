#include "core/Theme.h"

#include <string>

#include "platform/foundation/UserDefaults.h"

namespace vorn {

namespace {

bool nightIsStored() {
  const auto mode = platform::UserDefaults::standardUserDefaults().stringForKey(kThemeMode);
  return mode && *mode == kThemeModeBlack;
}

}  // namespace

const char* currentThemeMode() { return nightIsStored() ? kThemeModeBlack : kThemeModeNormal; }

bool isDayTheme() { return !nightIsStored(); }

}  // namespace vorn
