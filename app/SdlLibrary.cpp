/*
 * Opens the SDL2 runtime and fills one table with its functions by name, giving callers that table
 * or null. The outcome is kept in a function-local static, so opening and lookup happen once per
 * process. In a complete table, Init and Quit lead to wrappers that update two atomic counters and
 * then call SDL's own functions through saved pointers.
 */
#if VORN_HAVE_SDL2
#include "app/SdlLibrary.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/foundation/SharedLibrary.h"

namespace vorn {
namespace {

struct Loaded {
  SdlLibrary sdl{};
  bool ok = false;
  std::string error;
};

// SDL's own Init, Quit and WasInit, behind the table's counting Init and Quit.
decltype(&SDL_Init) sdlInitItself = nullptr;
decltype(&SDL_Quit) sdlQuitItself = nullptr;
decltype(&SDL_WasInit) sdlWasInitItself = nullptr;
std::atomic<int> videoStartCount{0};
std::atomic<int> videoEndCount{0};

int SDLCALL initCountingVideoStarts(Uint32 flags) {
  // Counted before the real call, so a start that then fails counts too. Two Inits with the video
  // flag and one Quit give one start and one end, if the first Init succeeds.
  if ((flags & SDL_INIT_VIDEO) && !sdlWasInitItself(SDL_INIT_VIDEO)) ++videoStartCount;
  return sdlInitItself(flags);
}

void SDLCALL quitCountingVideoEnds() {
  // Asked before quitting, because afterwards SDL reports video as not running.
  if (sdlWasInitItself(SDL_INIT_VIDEO)) ++videoEndCount;
  sdlQuitItself();
}

template <typename F>
bool find(void* handle, F& slot, const char* name, std::string& error) {
  const bool found = platform::findEntryPoint(handle, slot, name);
  // Keeps the first missing name; later misses leave the message alone.
  if (!found && error.empty()) error = std::string("SDL2 has no ") + name;
  return found;
}

Loaded loadSdl() {
  Loaded loaded;
  // The runtime's names, as the distribution installs it (no development files needed).
  std::string why;
  void* handle = platform::openFirstLibrary({"libSDL2-2.0.so.0", "libSDL2-2.0.so", "libSDL2.so"}, why);
  if (!handle) {
    loaded.error = "cannot load SDL2 (" + why + ")";
    return loaded;
  }
  SdlLibrary& s = loaded.sdl;
  std::string& e = loaded.error;
  bool ok = true;
// The lookup stands left of && so that it still runs after an earlier miss.
#define VORN_SDL(name) ok = find(handle, s.name, "SDL_" #name, e) && ok
  VORN_SDL(Init);
  VORN_SDL(Quit);
  VORN_SDL(WasInit);
  VORN_SDL(SetHint);
  VORN_SDL(GetError);
  VORN_SDL(GetCurrentVideoDriver);
  VORN_SDL(GetDisplayUsableBounds);
  VORN_SDL(GetDisplayBounds);
  VORN_SDL(CreateWindow);
  VORN_SDL(DestroyWindow);
  VORN_SDL(SetWindowMinimumSize);
  VORN_SDL(SetWindowSize);
  VORN_SDL(GetWindowSize);
  VORN_SDL(SetWindowPosition);
  VORN_SDL(GetWindowPosition);
  VORN_SDL(GetWindowDisplayIndex);
  VORN_SDL(GetWindowSurface);
  VORN_SDL(UpdateWindowSurface);
  VORN_SDL(UpdateWindowSurfaceRects);
  VORN_SDL(RegisterEvents);
  VORN_SDL(PushEvent);
  VORN_SDL(WaitEventTimeout);
  VORN_SDL(PollEvent);
  VORN_SDL(GetMouseState);
  VORN_SDL(StartTextInput);
  VORN_SDL(StopTextInput);
  VORN_SDL(GetWindowWMInfo);
  VORN_SDL(EventState);
#undef VORN_SDL
  if (ok) {
    // SDL's own pointers must be saved before the slots are overwritten, or the wrappers would
    // call themselves without end.
    sdlInitItself = s.Init;
    sdlQuitItself = s.Quit;
    sdlWasInitItself = s.WasInit;
    s.Init = &initCountingVideoStarts;
    s.Quit = &quitCountingVideoEnds;
  }
  // Kept loaded for the rest of the process (SDL's threads may outlive a window).
  loaded.ok = ok;
  return loaded;
}

}  // namespace

const SdlLibrary* SdlLibrary::load(bool quiet) {
  // A failure is remembered as well: later calls return null without trying again, though each
  // call that is not quiet prints the reason.
  static const Loaded loaded = loadSdl();
  if (!loaded.ok) {
    if (!quiet) std::fprintf(stderr, "vorn: %s\n", loaded.error.c_str());
    return nullptr;
  }
  return &loaded.sdl;
}

int SdlLibrary::videoStarts() { return videoStartCount.load(); }
int SdlLibrary::videoEnds() { return videoEndCount.load(); }

}  // namespace vorn

#endif  // VORN_HAVE_SDL2
