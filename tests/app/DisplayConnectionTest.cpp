// One connection to the display in a run: asking whether a display is there
// connects, the window opened after it uses that very connection, and the
// connection ends once, with the window or, where no window took it, at the
// process's exit. A display server slow to answer may refuse a connection
// made again right after one ended, and the run would find no display for its
// window. Counted where the loaded SDL starts and ends its video, on SDL's
// display that shows nothing (its video starts and ends as a real display's).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DummyDisplayTest.h"
#include "app/DesktopWindow.h"
#include "platform/foundation/RunLoop.h"

#if VORN_HAVE_SDL2
#include "app/SdlLibrary.h"
#endif

namespace vorn {
namespace {

#if VORN_HAVE_SDL2

using DisplayConnectionTest = DummyDisplayTest;

// The starts and ends of SDL's video since a test began.
struct VideoCounts {
  int starts = SdlLibrary::videoStarts();
  int ends = SdlLibrary::videoEnds();
  int startsSince() const { return SdlLibrary::videoStarts() - starts; }
  int endsSince() const { return SdlLibrary::videoEnds() - ends; }
};

TEST_F(DisplayConnectionTest, TheWindowUsesTheConnectionMadeToAskForADisplayAndEndsItOnce) {
  struct Case {
    const char* start;
    int asks;  // how often the display is asked for before the window opens
  } cases[] = {
      {"vorn --window: asks, then opens the window", 1},
      {"asked twice", 2},
      {"the window alone", 0},
  };
  const SdlLibrary* sdl = SdlLibrary::load(true);
  if (!sdl) GTEST_SKIP() << "SDL2 is not installed";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    const VideoCounts counts;
    for (int i = 0; i < c.asks; ++i) {
      if (!desktopDisplayAvailable()) GTEST_SKIP() << "SDL's dummy display is not here";
    }
    EXPECT_EQ(counts.startsSince(), c.asks > 0 ? 1 : 0);
    EXPECT_EQ(counts.endsSince(), 0);

    int startsWhenOpen = -1;
    bool connectedWhenOpen = false;
    WindowOptions options;
    options.onOpen = [&] {
      startsWhenOpen = counts.startsSince();
      connectedWhenOpen = sdl->WasInit(SDL_INIT_VIDEO) != 0;
      SDL_Event quit{};
      quit.type = SDL_QUIT;  // the person closes the window at once
      sdl->PushEvent(&quit);
    };
    ASSERT_EQ(runDesktopWindow(options), 0);
    EXPECT_EQ(startsWhenOpen, 1);
    EXPECT_TRUE(connectedWhenOpen);
    EXPECT_EQ(counts.startsSince(), 1);
    EXPECT_EQ(counts.endsSince(), 1);
    EXPECT_EQ(sdl->WasInit(SDL_INIT_VIDEO), 0u);
  }
}

// The counts as the process ends, written by an exit handler registered
// before the connection is made (so it runs after the connection has ended).
int gStartsBeforeAsking = 0;
int gEndsBeforeAsking = 0;
void reportConnectionsAtExit() {
  std::fprintf(stderr, "display connections: %d made, %d ended\n", SdlLibrary::videoStarts() - gStartsBeforeAsking,
               SdlLibrary::videoEnds() - gEndsBeforeAsking);
}

TEST_F(DisplayConnectionTest, AConnectionNoWindowTookEndsOnceAtExit) {
  if (!SdlLibrary::load(true)) GTEST_SKIP() << "SDL2 is not installed";
  // A process of its own, which has not connected before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        gStartsBeforeAsking = SdlLibrary::videoStarts();
        gEndsBeforeAsking = SdlLibrary::videoEnds();
        std::atexit(reportConnectionsAtExit);
        if (!desktopDisplayAvailable()) std::fprintf(stderr, "no display\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "display connections: 1 made, 1 ended");
}

#endif  // VORN_HAVE_SDL2

}  // namespace
}  // namespace vorn
