#pragma once
// Where the main loop's real clock starts. A run on real time (the desktop
// window) may be set to start at another moment than now, and then runs on at
// real speed from there: the night theme can be seen by day.
namespace platform {

// From now on the real clock reads `epochSeconds` at this moment.
void startRealClockAt(double epochSeconds);

}  // namespace platform
