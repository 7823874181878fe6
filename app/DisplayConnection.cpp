#if VORN_HAVE_SDL2
#include "app/DisplayConnection.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vorn {

DisplayConnection& DisplayConnection::shared() {
  static DisplayConnection connection;
  return connection;
}

DisplayConnection::~DisplayConnection() { end(); }

const SdlLibrary* DisplayConnection::connect(bool quiet) {
  if (sdl_) return sdl_;
  const SdlLibrary* sdl = SdlLibrary::load(quiet);
  if (!sdl) return nullptr;
  // Read as the video starts, for the window it is for.
  sdl->SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // The picture is drawn by our renderer already and put into the window's
  // own pixels (the display's shared memory): SDL is kept from standing a
  // renderer between them, so no OpenGL driver is ever loaded for it.
  sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (sdl->Init(SDL_INIT_VIDEO) != 0) {
    if (!quiet) std::fprintf(stderr, "vorn: no display for a window (%s)\n", sdl->GetError());
    return nullptr;
  }
  // SDL falls back to drivers that show nothing (no display); those count
  // only when asked for by name in SDL_VIDEODRIVER.
  const char* current = sdl->GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "dummy" || driver == "offscreen") && !(asked && driver == asked)) {
    if (!quiet) std::fprintf(stderr, "vorn: no display for a window\n");
    sdl->Quit();
    return nullptr;
  }
  sdl_ = sdl;
  return sdl_;
}

void DisplayConnection::end() {
  if (!sdl_) return;
  sdl_->Quit();
  sdl_ = nullptr;
}

}  // namespace vorn

#endif  // VORN_HAVE_SDL2
