/*
 * Splits a span of seconds into clock parts and prints them, rounding first because the split
 * itself cuts fractions off.
 */
#include "forum/compose/TimeIntervalText.h"

#include <cmath>
#include <cstdio>

namespace vorn {

TimeIntervalComponents componetsWithTimeInterval(double seconds) {
  // Negative input counts as zero.
  const long whole = static_cast<long>(std::floor(seconds > 0 ? seconds : 0));
  TimeIntervalComponents parts;
  parts.day = whole / 86400;
  // Each part comes from the larger unit's remainder: 3725 gives hour 1, minute 125 / 60 = 2,
  // second 5.
  parts.hour = whole % 86400 / 3600;
  parts.minute = whole % 3600 / 60;
  parts.second = whole % 60;
  return parts;
}

// Rounded before it is split, so that 59.5 s reads "1:00", never "0:60".
std::string timeDescriptionOfTimeInterval(double seconds) {
  const double whole = static_cast<double>(std::lround(seconds));
  const TimeIntervalComponents parts = componetsWithTimeInterval(whole);
  const long rest = std::lround(whole - 3600.0 * parts.hour - 60.0 * parts.minute);
  char text[64];
  if (parts.hour >= 1)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", parts.hour, parts.minute, rest);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", parts.minute, rest);
  return text;
}

}  // namespace vorn
