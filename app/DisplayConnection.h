#pragma once
// The window's connection to the display: SDL's video, started once in a run.
// Asking whether there is a display connects, and the window opened after it
// uses that very connection: a display server slow to answer (a virtual one on
// busy cores) may still be closing a connection just ended when the next one
// knocks, and refuse it, so a run never ends its connection only to make
// another. The connection ends with the window, or at the process's exit where
// no window took it.
//
// Whatever the display does, the run ends cleanly: a display that accepts the
// connection and never answers is given up after kDisplayAnswerSeconds (or at
// SIGINT or SIGTERM meanwhile); a connection the display server ends, or a
// window another program destroys, is noticed (lost()) and the window's loop
// ends; nothing is then asked of the dead connection, not even to close it.
#include <string>

#include "app/SdlLibrary.h"

namespace vorn {

// Real seconds a display has to answer the connection.
inline constexpr double kDisplayAnswerSeconds = 8;

class DisplayConnection {
 public:
  // The process's one connection.
  static DisplayConnection& shared();
  ~DisplayConnection();

  // Connects unless connected already. The loaded SDL with its video
  // running, or null (the reason on stderr unless `quiet`; a display that
  // did not answer is told even then) where there is no display to connect to.
  const SdlLibrary* connect(bool quiet);
  // Ends the connection (the window has closed); nothing when not connected,
  // nor when the connection is lost.
  void end();

  // Why the window cannot go on, for a person ("" while the display serves
  // it): the display did not answer, the connection ended, or another program
  // destroyed the window. Told on stderr by whoever ends the run for it.
  std::string lost() const;
  // The window whose destruction by another program ends the run; `event` is
  // what the window's loop received, looked at for that destruction.
  void watch(SDL_Window* window);
  void look(const SDL_Event& event);

 private:
  DisplayConnection() = default;

  const SdlLibrary* sdl_ = nullptr;
};

}  // namespace vorn
