#pragma once
// The clock the main loop times its tasks by (RunLoop::setTaskTiming): the
// loop thread's CPU clock, so that a task's figure leaves out the time its
// thread waited or was preempted. A test sets a clock of its own, moved by
// what its tasks do, to see what the meter counts without reading real time.
namespace platform {

// Seconds from any origin; nullptr puts the CPU clock back. Loop thread only.
void setTaskClock(double (*clock)());

}  // namespace platform
