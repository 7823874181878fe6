#pragma once
// The day/night theme as every screen asks for it. The stored "ThemeMode"
// decides; switching it (AppDelegate::switchThemeMode) posts
// "ThemeChangeNotify", on which each screen repaints. This header is light on
// purpose: a screen that only asks for the theme includes it, not the
// application delegate.
namespace vorn {

inline constexpr char kThemeMode[] = "ThemeMode";
inline constexpr char kThemeModeNormal[] = "ThemeModeNormal";
inline constexpr char kThemeModeBlack[] = "ThemeModeBlack";
inline constexpr char kThemeChangeNotify[] = "ThemeChangeNotify";

// "ThemeModeBlack" when the stored "ThemeMode" says so, else "ThemeModeNormal".
const char* currentThemeMode();

// Whether the day theme is on (anything but a stored "ThemeModeBlack").
bool isDayTheme();

// The day value in the day theme, the night value in the night theme:
// `byTheme(kCloseDayPicture, kCloseNightPicture)`, `byTheme(1.0, 0.5)`.
template <class T>
T byTheme(T day, T night) {
  return isDayTheme() ? day : night;
}

}  // namespace vorn
