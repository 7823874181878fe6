#pragma once
// The client as a process of its own (the `vorn` binary), for benches that
// measure it as a person starts it: started with its arguments and extra
// environment, and a first run's script that leaves a returning user's home
// folder behind (city chosen, new-features guide and theme prompts seen).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/LaunchKeys.h"
#include "core/PhoneData.h"
#include "core/StartupPrompts.h"
#include "platform/foundation/Text.h"

extern char** environ;

namespace vorn::bench {

// The launch picture's whole time (the advert's wait, the fade, the slides),
// after which home is on screen.
inline constexpr char kLaunchPictureSeconds[] = "8";

// A first run's script: what a returning user has answered already, then a
// launch to home.
inline std::string returningUserScript() {
  const std::string version = vorn::AppDelegate::getCurrentVersion();
  return std::string("defaults-set ") + vorn::kCityChosenFlag + " \"1\"\n" + "defaults-set " + vorn::kChosenCityIDKey +
         " \"475\"\ndefaults-set " + vorn::kChosenCityNameKey + " \"北京\"\n" + "defaults-set " +
         platform::replaceAll(vorn::kFeatureKeyFormat, "%@", version) + " \"" + vorn::kFeatureDone + "\"\n" +
         "defaults-set " + vorn::kThemeVersionKey + " \"" + version + "\"\n" + "defaults-set " +
         vorn::kThemeBlackHasAlertKey + " true\n" + "defaults-set " + vorn::kThemeNormalHasAlertKey + " true\n" +
         "launch\nwait " + kLaunchPictureSeconds + "\nsettle\n";
}

// Starts `args` (the program first) with this process's environment plus
// `extraEnvironment` ("NAME=VALUE"); the process id, or -1.
inline pid_t startProcess(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment = {}) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// Runs `args` to its end; whether it exited with status 0.
inline bool runProcess(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment = {}) {
  const pid_t pid = startProcess(std::move(args), extraEnvironment);
  if (pid <= 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vorn::bench
