#pragma once
// The window's connection to the display: SDL's video, started once in a run.
// Asking whether there is a display connects, and the window opened after it
// uses that very connection: a display server slow to answer (a virtual one on
// busy cores) may still be closing a connection just ended when the next one
// knocks, and refuse it, so a run never ends its connection only to make
// another. The connection ends with the window, or at the process's exit where
// no window took it.
#include "app/SdlLibrary.h"

namespace vorn {

class DisplayConnection {
 public:
  // The process's one connection.
  static DisplayConnection& shared();
  ~DisplayConnection();

  // Connects unless connected already. The loaded SDL with its video
  // running, or null (the reason on stderr unless `quiet`) where there is no
  // display to connect to.
  const SdlLibrary* connect(bool quiet);
  // Ends the connection (the window has closed); nothing when not connected.
  void end();

 private:
  DisplayConnection() = default;

  const SdlLibrary* sdl_ = nullptr;
};

}  // namespace vorn
