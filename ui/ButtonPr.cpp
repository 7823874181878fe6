/*
 * Gives buttons one-colour pictures for their control states and picks the matching title colours.
 * The setters pass through `fill`, which has `solidColorPicture` make or find the picture and then
 * hands it to the button for one state. Pictures are shared through a static map of weak pointers,
 * so the map itself keeps none alive. The title functions hold no state and work from the theme
 * they are given, so a change of theme needs the calls made again.
 */
#include "ui/ButtonPr.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace vorn {
namespace {

std::uint8_t channel(float fraction) {
  const float clamped = std::fmin(1.0f, std::fmax(0.0f, fraction));
  return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

void fill(platform::Button& button, unsigned state, platform::Size size, float red, float green, float blue,
          float alpha) {
  button.setImage(solidColorPicture(size, red, green, blue, alpha), state);
}

}  // namespace

platform::Color pressedTitleOnLightGround() { return platform::Color::rgb255(24, 102, 145); }

std::shared_ptr<platform::Image> solidColorPicture(platform::Size size, float red, float green, float blue,
                                                   float alpha) {
  const double scale = platform::Screen::mainScreen().scale();
  // Rounding up to whole pixels keeps a fractional size covered: 100.5 points at scale 3 is 301.5,
  // so 302 pixels. A negative size counts as zero.
  const int width = static_cast<int>(std::ceil(std::fmax(0.0, size.width) * scale));
  const int height = static_cast<int>(std::ceil(std::fmax(0.0, size.height) * scale));
  const std::array<std::uint8_t, 4> pixel = {channel(red), channel(green), channel(blue), channel(alpha)};
  // Rows of like buttons ask for the same block many times: they share one
  // picture while any of them shows it.
  using Key = std::tuple<int, int, double, std::array<std::uint8_t, 4>>;
  static std::map<Key, std::weak_ptr<platform::Image>> shared;
  // The key holds the rounded pixels and bytes, not the arguments, so widths of 10.1 and 10.2
  // points at scale 2 both become 21 pixels and can share a picture.
  const Key key{width, height, scale, pixel};
  // For a new key `shared[key]` adds an empty weak pointer, whose `lock` gives null just as an
  // expired one does; both fall through to making the picture.
  if (auto picture = shared[key].lock()) return picture;
  // Filled by the renderer as one colour; no pixels are made for it.
  auto picture = platform::Image::solid(width, height, scale,
                                        platform::Color::rgb255(pixel[0], pixel[1], pixel[2], pixel[3] / 255.0));
  // Sweeping on each miss stops the map from growing with dead entries. It also drops the entry
  // just looked up, which the next line puts back.
  std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
  shared[key] = picture;
  return picture;
}

void setBtnHighlighted(platform::Button& button, platform::Size size, float red, float green, float blue) {
  fill(button, platform::ControlState::Highlighted, size, red, green, blue, kButtonTintAlpha);
}

void setBtnHighlighted(platform::Button& button, platform::Size size, float red, float green, float blue,
                       float alpha) {
  fill(button, platform::ControlState::Highlighted, size, red, green, blue, alpha);
}

void setBtnHighlightedWithPercent(platform::Button& button, float alpha, float red, float green, float blue) {
  const platform::Rect frame = button.frame();
  fill(button, platform::ControlState::Highlighted, frame.size, red, green, blue, alpha);
}

void setBtnDisabled(platform::Button& button, platform::Size size, float red, float green, float blue) {
  fill(button, platform::ControlState::Disabled, size, red, green, blue, kButtonTintAlpha);
}

void setBtnDisabled(platform::Button& button, platform::Size size, float red, float green, float blue,
                    float alpha) {
  fill(button, platform::ControlState::Disabled, size, red, green, blue, alpha);
}

void setBtnNormal(platform::Button& button, platform::Size size, float red, float green, float blue, float alpha) {
  fill(button, platform::ControlState::Normal, size, red, green, blue, alpha);
}

// Sets only the pressed look; no touch action is attached here.
void SetNewListBtnTouchUpInside(platform::Button& button, platform::Size size, float red, float green, float blue,
                                float alpha) {
  setBtnHighlighted(button, size, red, green, blue, alpha);
}

// The frame is read once for both pictures, so the button needs its size before this call, and
// another call after a resize.
void setBtnThemeBlue(platform::Button& button, ButtonTheme theme) {
  const platform::Size size = button.frame().size;
  if (theme == ButtonTheme::Day) {
    // The `f` suffix matters: 53 / 255 in integers would be 0 and the block black.
    setBtnNormal(button, size, 53 / 255.f, 160 / 255.f, 217 / 255.f, 1);
    setBtnHighlighted(button, size, 53 / 255.f, 160 / 255.f, 217 / 255.f);
  } else {
    setBtnNormal(button, size, 61 / 255.f, 132 / 255.f, 170 / 255.f, 1);
    setBtnHighlighted(button, size, 36 / 255.f, 110 / 255.f, 149 / 255.f, 1);
  }
}

platform::Color titleColorWhileHeld(ButtonTheme theme, const platform::Color& resting,
                                    const platform::Color& heldByDay) {
  return theme == ButtonTheme::Day ? heldByDay : resting;
}

platform::Color themeBlueTitleColor(ButtonTheme theme, bool held) {
  const platform::Color resting =
      theme == ButtonTheme::Day ? platform::Color::white() : platform::Color::rgb255(209, 216, 220);
  // By day a held title becomes 53, 160, 217, the blue of the button's normal picture; by night
  // `held` changes nothing and 209, 216, 220 comes back.
  return held ? titleColorWhileHeld(theme, resting, platform::Color::rgb255(53, 160, 217)) : resting;
}

void setWordButtonTitleColors(platform::Button& button, ButtonTheme theme, const platform::Color& resting) {
  button.setTitleColor(resting, platform::ControlState::Normal);
  button.setTitleColor(titleColorWhileHeld(theme, resting, pressedTitleOnLightGround()),
                       platform::ControlState::Highlighted);
}

}  // namespace vorn
