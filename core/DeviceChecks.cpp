/*
 * Answers layout questions afresh from the main screen or current device on each call; the height
 * follows the tall mode, whereas the width is read from the bounds.
 */
#include "core/DeviceChecks.h"

#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

namespace vorn {

bool isTallScreen() { return platform::Screen::mainScreen().hasTallMode(); }

double screenHeight() { return isTallScreen() ? 568 : 480; }

double screenWidth() { return platform::Screen::mainScreen().bounds().width(); }

bool isSystemSevenOrEight() { return platform::Device::currentDevice().systemVersionStartsWithAnyOf("78"); }

bool isSystemEight() { return platform::Device::currentDevice().systemVersionStartsWithAnyOf("8"); }

}  // namespace vorn
