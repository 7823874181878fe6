#pragma once
// The outside services as a phone with default settings answers them, for the
// desktop window where nobody is there to answer for them: location allowed,
// with a fix at a given place (the demo portal's city unless the command line
// names another); the photo library holding a few demo pictures; the camera
// and speech recognition reporting that they are unavailable.
#include <optional>
#include <string>

namespace vorn::shell {

struct Place {
  double latitude = 0;
  double longitude = 0;
};

// Where the demo portal's city (上海) is.
inline constexpr Place kDemoPortalCity{31.2304, 121.4737};
// The demo pictures put into an empty photo library.
inline constexpr int kDemoPictureCount = 6;

// "LAT,LNG" as a place; nullopt when it is not two numbers in range.
std::optional<Place> parsePlace(const std::string& text);

// Sets the services up that way (call before the launch).
void useDesktopServices(const Place& place);

}  // namespace vorn::shell
