#pragma once
// One run of the client from the command line: its home folder, clock, portal
// (the demo portal, started as a program of its own, unless addresses were
// given), screen and device, and the automation outputs.
#include <memory>
#include <string>

#include "app/AutomationLog.h"
#include "app/ShellOptions.h"
#include "platform/foundation/Value.h"

namespace vorn::shell {

class PortalProcess;

class Session {
 public:
  explicit Session(ShellOptions options);
  ~Session();

  // Prepares everything before launch; false (with the reason) when it cannot.
  // The demo portal it starts lives as long as the calling thread at most.
  bool prepare(std::string* error);
  // application:didFinishLaunchingWithOptions: with `launchOptions`.
  bool launch(const platform::Value& launchOptions = platform::Value());
  bool isLaunched() const { return launched_; }
  // The screen was drawn (a screenshot). The first time after launch, a
  // launch report asked for by the environment is written: the process's CPU
  // so far and the longest main-loop task.
  void screenDrawn();

  const ShellOptions& options() const { return options_; }
  AutomationLog& log() { return *log_; }
  // Where the logs and screenshots go (logFolder); "" for a window without --out.
  const std::string& outDir() const { return outDir_; }
  // The file the demo portal writes each request it receives into, one line
  // of JSON each (DemoPortal::writeRequestLog); "" when addresses were given.
  std::string portalRequestLog() const;
  // Where the demo portal the session started listens ("http://127.0.0.1:PORT";
  // "" when addresses were given): for a client outside the HTTP layer, which
  // does not know the name the client reaches it by (PortalHosts::reachBundledPortalAt).
  std::string portalListeningUrl() const;
  const std::string& home() const { return home_; }

 private:
  ShellOptions options_;
  std::string home_;
  bool temporaryHome_ = false;
  std::string outDir_;
  std::unique_ptr<PortalProcess> portal_;
  std::unique_ptr<AutomationLog> log_;
  bool launched_ = false;
  double launchCpuSeconds_ = 0;  // thread CPU of Application::launch()
  bool reported_ = false;        // the launch report is written
};

}  // namespace vorn::shell
