#pragma once
// The command line of `vorn`.
#include <map>
#include <optional>
#include <string>

namespace vorn::shell {

enum class RunMode { Script, Tour, Window };

struct ShellOptions {
  std::string home;                            // "" = a fresh temporary folder
  std::string portal;                          // one address for every host role
  std::map<std::string, std::string> roles;    // role name -> address
  int device = 568;                            // screen height in points
  std::string os = "8.4";
  std::string model = "iPhone";
  std::optional<std::string> now;              // ISO 8601 with offset
  std::string out;                             // --out; "" = not given (see logFolder)
  std::string location;                        // "LAT,LNG": the device's position ("" = none; the window: the demo city)
  RunMode mode = RunMode::Window;
  std::string target;                          // the script file or the tour folder
  bool night = false;                          // the tour: every screen by night
  bool stopTasks = false;                      // the tour: each stop's longest main-loop task
  std::string openUrl;                         // the window: the address the application is launched from
};

struct ParsedOptions {
  std::optional<ShellOptions> options;
  std::string error;  // set when the command line is wrong
  bool help = false;
};

ParsedOptions parseOptions(int argc, const char* const* argv);
// The folder the run's logs (requests, notices, analytics, opened addresses,
// missing pictures) and screenshots go into: --out when given, else the
// current folder for a script or the tour, whose callers read them there. A
// window without --out writes none: a person's sessions would pile them up
// wherever it was started from. "" then, and the logs are kept in memory.
std::string logFolder(const ShellOptions& options);
const char* usage();

}  // namespace vorn::shell
