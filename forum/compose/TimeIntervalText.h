#pragma once
// A video's length as the picker's tiles show it: "1:05", or "1:02:05" from an
// hour on.
#include <string>

namespace vorn {

// The calendar's hour, minute and second parts of a span of seconds (whole
// days left out).
struct TimeIntervalComponents {
  long day = 0;
  long hour = 0;
  long minute = 0;
  long second = 0;
};
TimeIntervalComponents componetsWithTimeInterval(double seconds);

// "%ld:%02ld" of minutes and seconds, or "%ld:%02ld:%02ld" with hours; the
// span rounded to the nearest whole second, halves away from zero.
std::string timeDescriptionOfTimeInterval(double seconds);

}  // namespace vorn
