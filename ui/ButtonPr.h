#pragma once
// Button state colours (`UIButton(Pr)`): each call gives a button a plain block
// of one colour as its image (the per-state foreground image, not the
// background) for one control state, so that screens get pressed, normal and
// disabled looks without picture resources. The picture is drawn at the main
// screen's scale, not opaque, every pixel the colour; a later call for the same
// state replaces it. Colour components are fractions (value/255), handed on
// unchanged; the forms without an alpha use 0.1, a faint tint.
#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Button;
class Image;
}  // namespace platform

namespace vorn {

inline constexpr float kButtonTintAlpha = 0.1f;

// A word-button's blue title pressed by day on a light ground: a deep blue.
// The light blue the titles take pressed on the blue bars would all but
// vanish into a light ground (about 1.3 to 1).
platform::Color pressedTitleOnLightGround();

// A picture of `size` points at the main screen's scale filled with one colour.
std::shared_ptr<platform::Image> solidColorPicture(platform::Size size, float red, float green, float blue,
                                                   float alpha);

void setBtnHighlighted(platform::Button& button, platform::Size size, float red, float green, float blue);
void setBtnHighlighted(platform::Button& button, platform::Size size, float red, float green, float blue,
                       float alpha);
// The picture takes the button's frame size at the time of the call; `alpha` comes first.
void setBtnHighlightedWithPercent(platform::Button& button, float alpha, float red, float green, float blue);
void setBtnDisabled(platform::Button& button, platform::Size size, float red, float green, float blue);
void setBtnDisabled(platform::Button& button, platform::Size size, float red, float green, float blue,
                    float alpha);
void setBtnNormal(platform::Button& button, platform::Size size, float red, float green, float blue, float alpha);
// The same as the highlighted form with an alpha; list screens call it by this name.
void SetNewListBtnTouchUpInside(platform::Button& button, platform::Size size, float red, float green, float blue,
                                float alpha);

// The solid blue of a screen's main button ("提    交", "我知道了，继续看车"):
// by day blue with the faint tint when pressed, by night a darker blue pressed
// darker still. Both pictures take the button's frame size.
enum class ButtonTheme { Day, Night };
constexpr ButtonTheme buttonThemeFor(bool day) { return day ? ButtonTheme::Day : ButtonTheme::Night; }
void setBtnThemeBlue(platform::Button& button, ButtonTheme theme);

// The colour of a button's title while a finger holds the button, from the
// colour it rests in. By day it turns `heldByDay` (a main button's blue on
// its faint pressed tint, a word-button's deeper blue on a light ground). By
// night it keeps its colour at rest, which its screen chose to read on the
// night's grounds, as the login button's does: the night's pressed pictures
// and grounds are darker blues and greys, and a darker title sinks into them
// (the night's blue on a main button's pressed blue reads 1.36 to 1, a deeper
// blue on the night's grey panel 1.5).
platform::Color titleColorWhileHeld(ButtonTheme theme, const platform::Color& resting,
                                    const platform::Color& heldByDay);

// The title a screen lays as a label of its own on its main blue button
// ("提    交", "我知道了，继续看车"), at rest or held: white by day, the button's
// blue while held; by night a light grey, kept while held.
platform::Color themeBlueTitleColor(ButtonTheme theme, bool held);

// A word-button's title (a blue word on a bar or a panel: "取消", "确定修改"):
// `resting` at rest and, held, titleColorWhileHeld's colour, the deeper blue
// by day. The light blue such words took held by day, and the darker blue by
// night, read 1.45 and 1.5 to 1 on the light and the dark bars.
void setWordButtonTitleColors(platform::Button& button, ButtonTheme theme, const platform::Color& resting);

}  // namespace vorn
