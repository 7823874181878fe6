#pragma once
// A test of the desktop window on SDL's "dummy" display, whatever the machine
// has: the driver asked for is put back afterwards, and so is the main loop's
// virtual clock the window's run took over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/foundation/RunLoop.h"

namespace vorn {

class DummyDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) savedDriver_ = driver, hadDriver_ = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    wasVirtual_ = platform::RunLoop::main().isVirtual();
  }
  void TearDown() override {
    if (hadDriver_) setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    auto& loop = platform::RunLoop::main();
    if (wasVirtual_ && !loop.isVirtual()) loop.useVirtualClock(loop.now());
  }

 private:
  std::string savedDriver_;
  bool hadDriver_ = false;
  bool wasVirtual_ = false;
};

}  // namespace vorn
