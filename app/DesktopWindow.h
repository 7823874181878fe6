#pragma once
// The client in a desktop window (SDL2): the screen drawn by the renderer at
// 2 pixels a point where the display has room for it, else at the largest
// scale that fits, the window inside the display's usable area in either
// orientation (WindowGeometry); the window resizes, with the phone screen
// letterboxed in it. The mouse is a finger, the wheel scrolls what is under
// the pointer and never touches it (WheelDrag), typing (with the desktop's input methods) goes into the first responder,
// Escape leaves what is in front as its own back or cancel button does
// (nothing on home), Ctrl+Left and Ctrl+Right turn the device a quarter
// either way (the window shows the screen as the turned phone would,
// see TurnedPicture). The main loop runs on real time, and the
// window rests while nothing changes: it sleeps until input, posted work or
// the next timer, and draws a frame only when the screen would look different.
#include <functional>
#include <string>

#include "app/DesktopFinger.h"
#include "app/WheelDrag.h"

namespace vorn {

// One event of the desktop's mouse and keyboard as the window hands it on,
// the pointer in points of the screen's picture as the window shows it (the
// picture of a turned device is turned with it: see TurnedPicture).
struct DesktopEvent {
  enum class Kind { ButtonDown, Motion, ButtonUp, Wheel, Key };
  enum class Key { Other, Left, Right, Backspace, Return, Escape };
  Kind kind = Kind::Key;
  double x = 0, y = 0;      // the pointer
  bool leftButton = true;   // a button's press or release: the left one
  int clicks = 1;           // a press: its count in a quick series
  double wheelX = 0;        // a wheel's notches: right positive
  double wheelY = 0;        // up positive
  Key key = Key::Other;     // a key pressed
  bool control = false;     // with Ctrl held
};

// What the window does with each event: the mouse is one finger on the
// screen, the wheel scrolls (never taps), typing keys go to the first
// responder, Escape leaves what is in front by its own way out, Ctrl+Left and
// Ctrl+Right turn the device.
class DesktopInput {
 public:
  // `turnDevice` turns the device a quarter, counter-clockwise when asked,
  // and the window with it; without one only the device turns.
  explicit DesktopInput(std::function<void(bool counterClockwise)> turnDevice = {});
  void handle(const DesktopEvent& event);
  // The wheel's scroll ends once the wheel has rested (see WheelDrag).
  bool wheelIsTurning() const { return wheel_.isTurning(); }
  double wheelRestsAt() const { return wheel_.restsAt(); }
  void rest(double now) { wheel_.rest(now); }

 private:
  platform::Point screenPointOf(const DesktopEvent& event) const;
  std::function<void(bool)> turnDevice_;
  DesktopFinger finger_;  // the mouse
  WheelDrag wheel_;
};

struct WindowOptions {
  // The screen's height in points: 568 or 480 (the width is always 320).
  double heightPoints = 568;
  std::string title = "沃恩汽车";
  // Runs once the window is open and the main loop is on real time (launch
  // the application here).
  std::function<void()> onOpen;
};

// Typing from the desktop's input method into the first responder, when it
// takes text: the composition in progress (`cursor` counted in characters of
// `composition`; an empty composition ends it), and committed text, which
// takes the composition's place.
void typeComposition(const std::string& composition, int cursor);
void typeText(const std::string& text);

// Whether a display is there for a window: connects to it (SDL's video
// starts), and the connection stays for the window (DisplayConnection).
bool desktopDisplayAvailable();

// Why the display cannot serve a window ("" while it can): it did not answer
// the connection, the connection ended, or another program destroyed the window.
std::string displayLost();

// Opens the window, on the display's connection made to ask for it if there
// is one, and runs until it is closed: 0 then; 1 (with a message on stderr)
// when no window can be opened (no display, no SDL2 in this build) or the
// display lost it (displayLost()). The connection ends with the window.
int runDesktopWindow(const WindowOptions& options);

}  // namespace vorn
