#pragma once
// The views the screens build again and again, made in one place: a label on a
// clear background, a custom button that takes touches alone, the title bar
// with its back button, and an image view showing the picture of the current
// theme. Each maker takes its options by name:
//
//   lab_title_ = makeLabel({63, 15, 170, 20}, {.fontSize = 20, .text = kNewsScreenTitle});
//   btn_city_ = makeCustomButton({235, 10, 70, 30}, {.tag = kCityButtonTag});
//   titleBar_ = makeTitleBar({.title = kSignUpTitle}, self, &SignUpScreen::doBack);
//   slogan_ = makeThemedImageView({0, 400, 320, 40}, {.day = kDayFooter, .night = kNightFooter});
//
// A maker paints in the theme current when it is called; a screen repaints
// what follows the theme in its receivedThemeChangeNotify (paintTitleBar,
// showThemedPicture).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorn {

// ---- Label ----------------------------------------------------------------------

enum class FontWeight { Regular, Bold };

struct LabelStyle {
  double fontSize = 17;
  FontWeight weight = FontWeight::Regular;
  platform::TextAlignment alignment = platform::TextAlignment::Left;
  std::string text{};
  // Unset keeps the label's own (black).
  std::optional<platform::Color> textColor{};
  // The size the text may shrink to; 0 lets it shrink as the label likes.
  double minimumFontSize = 0;
  std::int64_t tag = 0;
};

// A label in the system font on a clear background.
std::shared_ptr<platform::Label> makeLabel(const platform::Rect& frame, const LabelStyle& style = {});

// ---- Custom button --------------------------------------------------------------

struct ButtonStyle {
  // The normal state's title and picture (by name); empty and null leave them unset.
  std::string title{};
  const char* picture = nullptr;
  // 0 keeps the custom button's own title size.
  double titleFontSize = 0;
  std::int64_t tag = 0;
};

// A custom button that takes touches alone (exclusive touch), so that two
// fingers never press two buttons at once. One showing the back arrow
// (kBackButtonPicture) is its screen's way back, which Escape presses.
std::shared_ptr<platform::Button> makeCustomButton(const platform::Rect& frame, const ButtonStyle& style = {});

// The same, sending `action` to `target` on a touch up inside. The target is
// held weakly.
template <class T>
std::shared_ptr<platform::Button> makeCustomButton(const platform::Rect& frame, const ButtonStyle& style,
                                                   const std::shared_ptr<T>& target, void (T::*action)()) {
  auto button = makeCustomButton(frame, style);
  button->addTarget(target, action, platform::ControlEvent::TouchUpInside);
  return button;
}
template <class T>
std::shared_ptr<platform::Button> makeCustomButton(const platform::Rect& frame, const ButtonStyle& style,
                                                   const std::shared_ptr<T>& target,
                                                   void (T::*action)(platform::Control&)) {
  auto button = makeCustomButton(frame, style);
  button->addTarget(target, action, platform::ControlEvent::TouchUpInside);
  return button;
}

// ---- Title bar ------------------------------------------------------------------

inline constexpr double kTitleBarHeight = 51;
inline constexpr char kBackButtonPicture[] = "News_Details_Btn_Back.png";

// The title bar's colour in the current theme.
platform::Color titleBarColor();

struct TitleBarStyle {
  // Empty makes no title label.
  std::string title{};
  double titleWidth = 200;
  std::int64_t tag = 0;
  // The title's own frame and size where a screen places it otherwise (the
  // settings and about screens: the bar's full height, 19 points).
  std::optional<platform::Rect> titleFrame{};
  double titleFontSize = 20;
  // Centred across the bar where a screen's title stands in its middle.
  platform::TextAlignment titleAlignment = platform::TextAlignment::Left;
  // The button's picture (a close cross instead of the back arrow).
  const char* backPicture = kBackButtonPicture;
};

// The bar across the top of a screen (320 by 51, taking touches), painted in
// the title bar colour, with the back arrow's 50 by 50 button at its left and
// the title in 20 points after it. Its button, arrow or cross, is the screen's
// way back, which Escape presses.
struct TitleBar {
  std::shared_ptr<platform::ImageView> bar;
  std::shared_ptr<platform::Button> backButton;
  std::shared_ptr<platform::Label> title;
};

TitleBar makeTitleBar(const TitleBarStyle& style = {});

// The same, the back button sending `back` to `screen`.
template <class T>
TitleBar makeTitleBar(const TitleBarStyle& style, const std::shared_ptr<T>& screen, void (T::*back)()) {
  TitleBar titleBar = makeTitleBar(style);
  titleBar.backButton->addTarget(screen, back, platform::ControlEvent::TouchUpInside);
  return titleBar;
}

// Repaints a title bar (or any bar of its colour) in the current theme.
void paintTitleBar(platform::View& bar);
// Repaints the bar, its title (white by day, 209,216,220 at night) and its
// button (half opaque at night), for screens whose bar follows the theme whole.
void paintTitleBarParts(const TitleBar& titleBar);

// ---- Image view by theme ---------------------------------------------------------

// A picture with a day and a night version, by name.
struct ThemedPicture {
  const char* day = "";
  const char* night = "";
  // The name for the current theme.
  const char* current() const;
};

// An image view showing the picture of the current theme.
std::shared_ptr<platform::ImageView> makeThemedImageView(const platform::Rect& frame, const ThemedPicture& picture);

// Shows the picture of the current theme (for a repaint).
void showThemedPicture(platform::ImageView& view, const ThemedPicture& picture);

}  // namespace vorn
