#pragma once
// SDL2, loaded when a window is asked for and not before: headless runs (tests,
// scripts, the tour) never map it, nor the display and sound libraries it
// brings. The functions the window uses are looked up once, by name; its Init
// and Quit count the starts and ends of SDL's video as they pass.
#include <SDL.h>

// Defined in SDL_syswm.h, which brings the display system's own headers: only
// the file that reads it includes that.
struct SDL_SysWMinfo;

namespace vorn {

struct SdlLibrary {
  decltype(&SDL_Init) Init;
  decltype(&SDL_Quit) Quit;
  decltype(&SDL_WasInit) WasInit;
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_GetError) GetError;
  decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
  decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
  decltype(&SDL_GetDisplayBounds) GetDisplayBounds;
  decltype(&SDL_CreateWindow) CreateWindow;
  decltype(&SDL_DestroyWindow) DestroyWindow;
  decltype(&SDL_SetWindowMinimumSize) SetWindowMinimumSize;
  decltype(&SDL_SetWindowSize) SetWindowSize;
  decltype(&SDL_GetWindowSize) GetWindowSize;
  decltype(&SDL_SetWindowPosition) SetWindowPosition;
  decltype(&SDL_GetWindowPosition) GetWindowPosition;
  decltype(&SDL_GetWindowDisplayIndex) GetWindowDisplayIndex;
  decltype(&SDL_GetWindowSurface) GetWindowSurface;
  decltype(&SDL_UpdateWindowSurface) UpdateWindowSurface;
  decltype(&SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects;
  decltype(&SDL_RegisterEvents) RegisterEvents;
  decltype(&SDL_PushEvent) PushEvent;
  decltype(&SDL_WaitEventTimeout) WaitEventTimeout;
  decltype(&SDL_PollEvent) PollEvent;
  decltype(&SDL_GetMouseState) GetMouseState;
  decltype(&SDL_StartTextInput) StartTextInput;
  decltype(&SDL_StopTextInput) StopTextInput;
  SDL_bool(SDLCALL* GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*);
  decltype(&SDL_EventState) EventState;

  // The library, loaded on the first call; null (with the reason on stderr
  // unless `quiet`) when it or one of its functions cannot be had.
  static const SdlLibrary* load(bool quiet = false);

  // How often this process has started SDL's video (Init with SDL_INIT_VIDEO
  // while it was not running: a new connection to the display, tried) and
  // ended it (Quit while it ran), through the loaded library.
  static int videoStarts();
  static int videoEnds();
};

}  // namespace vorn
