// The real desktop window on SDL's display that shows nothing (its size and
// place kept as any display would), turned with Ctrl+Left and Ctrl+Right as a
// person turns it: it opens where the geometry puts it, stays inside the
// display turned either way, and back upright has the size it opened with.
// A resize by the person sets the scale a turn keeps where it fits.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DummyDisplayTest.h"
#include "app/DesktopWindow.h"
#include "app/WindowGeometry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Device.h"

#if VORN_HAVE_SDL2
#include "app/SdlLibrary.h"
#endif

namespace vorn {
namespace {

#if VORN_HAVE_SDL2

// What the test does to the window, one step after another, and the window's
// place and size once the window has dealt with each.
struct TurnStep {
  const char* what;
  SDL_Keycode key;              // pressed with Ctrl
  int resizeWidth = 0, resizeHeight = 0;  // the person resizes the window first
};

class DesktopWindowTurnTest : public DummyDisplayTest {
 protected:
  void TearDown() override {
    platform::Device::currentDevice().setOrientation(platform::DeviceOrientation::Portrait);
    DummyDisplayTest::TearDown();
  }
};

// SDL's functions the window itself has no use for.
struct TurnProbeSdl {
  decltype(&SDL_AddEventWatch) AddEventWatch = nullptr;
  decltype(&SDL_DelEventWatch) DelEventWatch = nullptr;
  decltype(&SDL_GetWindowFromID) GetWindowFromID = nullptr;
  decltype(&SDL_SetWindowSize) SetWindowSize = nullptr;
};

// Presses each step's keys once the window has dealt with the one before: a
// turn ends in a change of the window's size, which SDL announces as it
// happens; what is noted runs on the main loop after the window has handled
// all its events.
class TurnProbe {
 public:
  TurnProbe(const SdlLibrary& sdl, const TurnProbeSdl& more, std::vector<TurnStep> steps)
      : sdl_(sdl), more_(more), steps_(std::move(steps)) {}

  void start() {
    for (Uint32 id = 1; id < 64 && !window_; ++id) window_ = more_.GetWindowFromID(id);
    if (!window_) return close();
    SDL_Rect area{};
    if (sdl_.GetDisplayUsableBounds(sdl_.GetWindowDisplayIndex(window_), &area) == 0)
      usable_ = {area.x, area.y, area.w, area.h};
    note();
    more_.AddEventWatch(&TurnProbe::watch, this);
    watching_ = true;
    // Should a turn never end, the window closes anyway.
    guard_ = platform::RunLoop::main().schedule(60, [this] { close(); });
    next();
  }

  const std::vector<PixelRect>& frames() const { return frames_; }
  const PixelRect& usable() const { return usable_; }

 private:
  static int SDLCALL watch(void* self, SDL_Event* event) {
    auto* probe = static_cast<TurnProbe*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
        probe->awaiting_.exchange(false))
      platform::RunLoop::main().post([probe] {
        probe->note();
        probe->next();
      });
    return 1;
  }

  void note() {
    PixelRect frame;
    sdl_.GetWindowPosition(window_, &frame.x, &frame.y);
    sdl_.GetWindowSize(window_, &frame.width, &frame.height);
    frames_.push_back(frame);
  }

  void next() {
    if (at_ >= steps_.size()) return close();
    const TurnStep& step = steps_[at_++];
    if (step.resizeWidth > 0) more_.SetWindowSize(window_, step.resizeWidth, step.resizeHeight);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = step.key;
    key.key.keysym.mod = KMOD_LCTRL;
    awaiting_ = true;
    sdl_.PushEvent(&key);
  }

  void close() {
    if (watching_) more_.DelEventWatch(&TurnProbe::watch, this);
    watching_ = false;
    platform::RunLoop::main().cancel(guard_);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    sdl_.PushEvent(&quit);
  }

  const SdlLibrary& sdl_;
  TurnProbeSdl more_;
  std::vector<TurnStep> steps_;
  std::size_t at_ = 0;
  SDL_Window* window_ = nullptr;
  PixelRect usable_;
  std::vector<PixelRect> frames_;
  std::atomic<bool> awaiting_{false};
  bool watching_ = false;
  platform::TimerId guard_{};
};

std::string turnFrameText(const PixelRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) + "," +
         std::to_string(r.y);
}

void expectOnTheDisplay(const PixelRect& frame, const PixelRect& usable) {
  EXPECT_GE(frame.x - WindowFrameRoom::kLeft, usable.x);
  EXPECT_GE(frame.y - WindowFrameRoom::kTop, usable.y);
  EXPECT_LE(frame.x + frame.width + WindowFrameRoom::kRight, usable.x + usable.width);
  EXPECT_LE(frame.y + frame.height + WindowFrameRoom::kBottom, usable.y + usable.height);
}

TEST_F(DesktopWindowTurnTest, TurnedEitherWayTheWindowStaysOnTheDisplayAndBackUprightHasItsOpeningSize) {
  if (!desktopDisplayAvailable()) GTEST_SKIP() << "SDL's dummy display is not here";
  const SdlLibrary* sdl = SdlLibrary::load(true);
  ASSERT_TRUE(sdl);
  std::string why;
  void* library = platform::openFirstLibrary({"libSDL2-2.0.so.0", "libSDL2-2.0.so", "libSDL2.so"}, why);
  ASSERT_TRUE(library) << why;
  TurnProbeSdl more;
  ASSERT_TRUE(platform::findEntryPoint(library, more.AddEventWatch, "SDL_AddEventWatch"));
  ASSERT_TRUE(platform::findEntryPoint(library, more.DelEventWatch, "SDL_DelEventWatch"));
  ASSERT_TRUE(platform::findEntryPoint(library, more.GetWindowFromID, "SDL_GetWindowFromID"));
  ASSERT_TRUE(platform::findEntryPoint(library, more.SetWindowSize, "SDL_SetWindowSize"));

  TurnProbe probe(*sdl, more,
                  {
                      {"on its left side", SDLK_LEFT},
                      {"upright again", SDLK_RIGHT},
                      {"on its right side", SDLK_RIGHT},
                      {"upright again", SDLK_LEFT},
                      {"resized by the person, then on its left side", SDLK_LEFT, 600, 900},
                      {"upright again", SDLK_RIGHT},
                  });
  WindowOptions options;
  options.onOpen = [&probe] { probe.start(); };
  ASSERT_EQ(runDesktopWindow(options), 0);

  const auto& frames = probe.frames();
  ASSERT_EQ(frames.size(), 7u);
  const PixelRect usable = probe.usable();
  ASSERT_GT(usable.width, 0);
  const platform::Size upright{320, 568}, turned{568, 320};
  const WindowGeometry opening = windowGeometryFor(usable, upright, kPreferredWindowScale);
  EXPECT_EQ(turnFrameText(frames[0]), turnFrameText(opening.frame));
  const auto turnedAt = [&](double scale) { return platform::render::picturePixels(turned, scale); };
  const auto largestTurned = turnedAt(windowGeometryFor(usable, turned, kPreferredWindowScale).scale);
  const char* names[] = {"opened", "left", "back", "right", "back", "resized, left", "back"};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(names[i]);
    expectOnTheDisplay(frames[i], usable);
    if (i % 2 == 0) {
      EXPECT_EQ(frames[i].width, opening.frame.width);
      EXPECT_EQ(frames[i].height, opening.frame.height);
      // Turned about its centre and back, also where it stood.
      if (i < 5) {
        EXPECT_EQ(turnFrameText(frames[i]), turnFrameText(opening.frame));
      }
    } else if (i < 5) {
      EXPECT_EQ(frames[i].width, largestTurned.width);
      EXPECT_EQ(frames[i].height, largestTurned.height);
    }
  }
  // The person's 600 x 900 is 1.58 pixels a point; turned, the display has room for it.
  ASSERT_LE(1.58, windowGeometryFor(usable, turned, kPreferredWindowScale).scale);
  EXPECT_EQ(frames[5].width, turnedAt(1.58).width);
  EXPECT_EQ(frames[5].height, turnedAt(1.58).height);
  EXPECT_EQ(platform::Device::currentDevice().orientation(), platform::DeviceOrientation::Portrait);
}

#endif  // VORN_HAVE_SDL2

}  // namespace
}  // namespace vorn
