#pragma once
// The two questions layouts ask of the device, answered in one place each: is
// the screen the tall one, and is the system one whose views start under the
// status bar (majors 7 and 8), which lays bars out 20 points differently.

namespace vorn {

// Whether the screen has the 640 by 1136 mode the tall layouts are made for.
bool isTallScreen();

// The short screen's value, or the tall screen's: `byScreenHeight(370.0, 458.0)`.
template <class T>
T byScreenHeight(T shortScreen, T tallScreen) {
  return isTallScreen() ? tallScreen : shortScreen;
}

// The screen's height in points by its mode (568 tall, else 480), and its width.
double screenHeight();
double screenWidth();

// Whether the system's major version is 7 or 8.
bool isSystemSevenOrEight();
// Whether it is 8 alone.
bool isSystemEight();

}  // namespace vorn
