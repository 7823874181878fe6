/*
 * Turns the command line into a ParsedOptions with one of three outcomes: help, an error text, or
 * a complete set of options. Values gather in a local ShellOptions that is handed over only after
 * the whole line has passed, so a caller never sees half-read options. Rules that tie two options
 * together wait until the loop is over, which leaves the order of the words free. logFolder later
 * works from the finished options.
 */
#include "app/ShellOptions.h"

#include <string_view>

#include "app/DesktopServices.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Text.h"

namespace vorn::shell {

namespace {
// The names accepted after "--portal-". The usage text repeats them by hand, so a new role has to
// be added in both places.
constexpr const char* kRoles[] = {"cardata", "mobileweb", "forum", "member", "comment", "newcar", "dealer",
                               "weiboapi", "recommend"};

constexpr char kCurrentFolder[] = ".";

// The match is exact and case-sensitive. A bare "--portal-" yields an empty name, which matches
// nothing and is refused as unknown.
bool knownRole(std::string_view name) {
  for (const char* r : kRoles)
    if (name == r) return true;
  return false;
}
}  // namespace

// One string literal, so the pointer stays valid for the whole run and the caller frees nothing.
// The defaults it quotes are typed in, not taken from ShellOptions, and must be kept in step by
// hand.
const char* usage() {
  return "usage: vorn [--home DIR] [--portal URL | --portal-ROLE URL ...]\n"
         "            [--device 480|568] [--os 8.4] [--model iPhone]\n"
         "            [--now 2026-12-10T21:30:00+08:00] [--out DIR] [--location LAT,LNG]\n"
         "            (--script FILE | --tour DIR [--night] [--stop-tasks]\n"
         "             | --window [--open-url URL])\n"
         "--out DIR: where the logs (requests, notices, analytics, opened addresses,\n"
         "  missing pictures) and screenshots go; default for --script and --tour: the\n"
         "  current folder. The window writes these logs only when --out is given.\n"
         "--night: the tour visits every screen in the night theme.\n"
         "--stop-tasks: the tour prints each stop's longest main-loop task, and when\n"
         "  the stop began and ended on the monotonic clock (to cut a profile at stops).\n"
         "--open-url URL (with --window): the application is launched from this\n"
         "  incoming address, as when a link opens it.\n"
         "--location: where the device is. The window answers as a phone with default\n"
         "  settings: location allowed, with a fix there (default 31.2304,121.4737,\n"
         "  the demo portal's city), the photo library holding demo pictures, no\n"
         "  camera, speech recognition unavailable.\n"
         "roles: cardata mobileweb forum member comment newcar dealer weiboapi recommend\n"
         "script targets: \"TEXT\" #TAG .CLASS (the front-most visible view) or @X,Y\n"
         "  (a point); visible is what a person sees: not hidden or transparent, in a\n"
         "  shown window, inside its clipping views, not covered by an opaque view or\n"
         "  by a screen pushed over it; a touch goes to the centre of the visible part,\n"
         "  drag @X,Y presses at the point.\n"
         "  KEY (defaults, defaults-set) is a bare word or \"quoted\"; dump marks\n"
         "  \"visible\".\n"
         "  location LAT LNG also lifts an earlier 'location denied' or 'location off'.\n"
         "  turn landscape-left|landscape-right|portrait|upside-down turns the device;\n"
         "  @X,Y then counts in the turned interface.\n"
         "window: opens at 2 pixels a point, or at the largest scale the display has\n"
         "  room for; it resizes, with the screen letterboxed.\n"
         "  The mouse is a finger.\n"
         "  One notch of the wheel scrolls what is under the pointer, the way the\n"
         "  window shows it (turned with the device); it never taps.\n"
         "  Escape closes the overlay in front as its own way out does (a tap beside\n"
         "  it, its toggle, its 取消), and only it. A panel or folder a click opened\n"
         "  in place closes the same way (its tab, its row), before the screen.\n"
         "  With no overlay or panel up,\n"
         "  Escape leaves the screen in front as its back or cancel button does: a\n"
         "  pushed screen pops, a presented flow is dismissed, a dialog or sheet is\n"
         "  cancelled; also where that button is out of sight, as on a full-screen\n"
         "  picture with its bars hidden. A picture's open comment list closes first.\n"
         "  On home, with nothing to leave, Escape does nothing.\n"
         "  Ctrl+Left and Ctrl+Right turn the device a quarter either way; the window\n"
         "  turns with it and stays on the display.\n";
}

// Reading starts after argv[0]. An option given twice keeps its last value, except the mode
// options, of which only one may appear.
ParsedOptions parseOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  ShellOptions o;
  // Kept apart from o.mode, which already starts as Window and so cannot tell whether a mode was
  // asked for.
  bool modeGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Help ends the reading at once: a wrong option before it is still reported, but nothing after
    // it is looked at.
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
      return parsed;
    }
    // Advances the loop's own index, so the word taken is not read again as an option. It is taken
    // whatever it looks like: "--out --night" sets the folder to "--night" and leaves the night
    // theme off.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    // False means parsed.error is already written and the caller only has to return. Repeating the
    // same mode, as in "--window --window", is refused too.
    auto setMode = [&](RunMode m, bool takesValue) {
      if (modeGiven) {
        parsed.error = "choose one of --script, --tour, --window";
        return false;
      }
      modeGiven = true;
      o.mode = m;
      if (takesValue) {
        auto v = value();
        if (!v) {
          parsed.error = arg + " needs a value";
          return false;
        }
        o.target = *v;
      }
      return true;
    };
    if (arg == "--script") {
      if (!setMode(RunMode::Script, true)) return parsed;
    } else if (arg == "--tour") {
      if (!setMode(RunMode::Tour, true)) return parsed;
    } else if (arg == "--night") {
      o.night = true;
    } else if (arg == "--stop-tasks") {
      o.stopTasks = true;
    } else if (arg == "--window") {
      if (!setMode(RunMode::Window, false)) return parsed;
    } else if (arg == "--home" || arg == "--portal" || arg == "--device" || arg == "--os" ||
               arg == "--model" || arg == "--now" || arg == "--out" || arg == "--location" || arg == "--open-url" ||
               platform::hasPrefix(arg, "--portal-")) {
      // Fetches the value once for the whole group. Each name in the condition above needs its own
      // branch below, because the last else takes whatever is left for a "--portal-ROLE" and cuts
      // nine characters off it; on a shorter name substr would throw.
      auto v = value();
      if (!v) {
        parsed.error = arg + " needs a value";
        return parsed;
      }
      if (arg == "--home") o.home = *v;
      else if (arg == "--portal") o.portal = *v;
      else if (arg == "--os") o.os = *v;
      else if (arg == "--model") o.model = *v;
      else if (arg == "--out") o.out = *v;
      else if (arg == "--open-url") o.openUrl = *v;
      else if (arg == "--location") {
        // Parsed only to reject a bad place here; the text itself is what gets stored.
        if (!parsePlace(*v)) {
          parsed.error = "--location: LAT,LNG in degrees: " + *v;
          return parsed;
        }
        o.location = *v;
      }
      else if (arg == "--now") {
        if (!platform::parseIso8601(*v)) {
          parsed.error = "--now: not a date and time: " + *v;
          return parsed;
        }
        o.now = *v;
      } else if (arg == "--device") {
        // Comparing the text first means stoi below only ever sees these two numbers and cannot
        // throw.
        if (*v != "480" && *v != "568") {
          parsed.error = "--device: 480 or 568";
          return parsed;
        }
        o.device = std::stoi(*v);
      } else {
        // Nine is the length of "--portal-", so "--portal-forum" leaves "forum".
        std::string role = arg.substr(9);
        if (!knownRole(role)) {
          parsed.error = "unknown host role: " + role;
          return parsed;
        }
        o.roles[role] = *v;
      }
    } else {
      parsed.error = "unknown option: " + arg;
      return parsed;
    }
  }
  // Checked after the loop so that "--stop-tasks --tour DIR" works as well as the reverse. With no
  // mode given the mode is still Window, so --stop-tasks alone is refused, while --open-url alone
  // passes the next check.
  if (o.stopTasks && o.mode != RunMode::Tour) {
    parsed.error = "--stop-tasks goes with --tour";
    return parsed;
  }
  if (!o.openUrl.empty() && o.mode != RunMode::Window) {
    parsed.error = "--open-url goes with --window (a script opens addresses with open-url)";
    return parsed;
  }
  parsed.options = o;
  return parsed;
}

std::string logFolder(const ShellOptions& options) {
  if (!options.out.empty()) return options.out;
  return options.mode == RunMode::Window ? std::string() : std::string(kCurrentFolder);
}

}  // namespace vorn::shell
