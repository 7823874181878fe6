#pragma once
// The client in a desktop window (SDL2): the screen drawn by the renderer at
// 2 pixels a point where the display has room for it, else at the largest
// scale that fits, the window inside the display's usable area in either
// orientation (WindowGeometry); the window resizes, with the phone screen
// letterboxed in it. The mouse is a finger, the wheel a drag on what is under the pointer,
// typing (with the desktop's input methods) goes into the first responder,
// Escape leaves what is in front as its own back or cancel button does
// (nothing on home), Ctrl+Left and Ctrl+Right turn the device a quarter
// either way (the window shows the screen as the turned phone would,
// see TurnedPicture). The main loop runs on real time, and the
// window rests while nothing changes: it sleeps until input, posted work or
// the next timer, and draws a frame only when the screen would look different.
#include <functional>
#include <string>

namespace vorn {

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
