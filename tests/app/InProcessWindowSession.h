#pragma once
// A client session in the test's process as the desktop window runs one:
// launched to home by script lines, with the window's services (the pictures
// of the photo library, Weibo, WeChat and the store answered on stand-in pages,
// no telephone) and the window's input: a click goes through the window's
// finger, Escape through the window's key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "VornRunFixture.h"
#include "app/DesktopFinger.h"
#include "app/DesktopServices.h"
#include "app/DesktopWindow.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "app/ShellOptions.h"
#include "core/PhoneData.h"
#include "platform/services/ServicesReset.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace vorn::test {

class InProcessWindowSession : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = folderOfThisTest("vorn-window");
    std::filesystem::remove_all(folder_);
    shell::ShellOptions options;
    options.home = (folder_ / "home").string();
    options.out = (folder_ / "out").string();
    options.now = kRunAfternoon;
    options.mode = shell::RunMode::Script;
    session_ = std::make_unique<shell::Session>(options);
    std::string error;
    ASSERT_TRUE(session_->prepare(&error)) << error;
    shell::useDesktopServices(shell::kDemoPortalCity);
    runner_ = std::make_unique<shell::ScriptRunner>(*session_, out_, err_);
    ASSERT_EQ(run(returningVisitor() + beforeLaunch() + kLaunchToHome), shell::kScriptDone) << err_.str();
  }
  static bool atHome() {
    auto screen = shell::frontScreen();
    return screen && screen->className() == "RootViewController";
  }
  // Script lines run before the launch (stored defaults).
  virtual std::string beforeLaunch() const { return {}; }
  void TearDown() override {
    // Home again for the next session of the process, the way a person goes
    // back, once the last notice has gone.
    if (runner_ && !atHome()) run("wait 2\nsettle\n");
    for (int press = 0; press < 6 && runner_ && !atHome(); ++press) {
      if (!DesktopFinger().tapEscapeControl()) break;
      settle();
    }
    EXPECT_TRUE(!runner_ || atHome()) << "left on " << (shell::frontScreen() ? shell::frontScreen()->className() : "");
    runner_.reset();
    session_.reset();
    // The window's services go with it: a later session of this process
    // starts as a fresh one would, with no located city of this one.
    platform::services::resetAllServices();
    PhoneData::closeData();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  int run(const std::string& script) { return runner_->run(shell::parseScript(script)); }
  std::string errors() const { return err_.str(); }
  // Lets what a click or a key began (a presentation, an animation) end.
  void settle() { ASSERT_EQ(run("wait 0.8\nsettle\n"), shell::kScriptDone) << errors(); }

  // A click of the mouse on the centre of the visible part of `view`, as the
  // window hands it to the client: its finger down, what that began, its finger up.
  void click(const platform::View& view) { clickAt(platform::TestDriver::touchPointOf(view)); }
  // The same at a point of the screen.
  void clickAt(platform::Point at) {
    DesktopFinger finger;
    finger.press(at, 1);
    platform::RunLoop::main().runUntilIdle();
    finger.lift(at);
    settle();
  }
  // The same on the front-most visible match of a script target; false when none shows.
  bool click(const std::string& target) {
    auto view = platform::TestDriver::find(target);
    if (!view || !platform::TestDriver::isVisible(*view)) return false;
    click(*view);
    return true;
  }
  // The Escape key as the window presses it; whether it found a way out.
  bool escape() {
    const bool pressed = DesktopFinger().tapEscapeControl();
    settle();
    return pressed;
  }

  // The window's own handling of the desktop's events (DesktopInput), fed as
  // the window feeds it: points are those of the picture as the window shows it.
  void send(const DesktopEvent& event) { input_.handle(event); }
  void sendKey(DesktopEvent::Key key, bool control = false) {
    DesktopEvent event;
    event.key = key;
    event.control = control;
    send(event);
  }
  void sendPointer(DesktopEvent::Kind kind, platform::Point shown) {
    DesktopEvent event;
    event.kind = kind;
    event.x = shown.x;
    event.y = shown.y;
    send(event);
  }
  // A click of the left button: its press, what that began, its release.
  void sendClick(platform::Point shown) {
    sendPointer(DesktopEvent::Kind::ButtonDown, shown);
    platform::RunLoop::main().runUntilIdle();
    sendPointer(DesktopEvent::Kind::ButtonUp, shown);
  }
  // Notches of the wheel (up positive), the pointer at `shown`; the wheel then rests.
  void sendWheel(platform::Point shown, double notchesY, double notchesX = 0) {
    DesktopEvent event;
    event.kind = DesktopEvent::Kind::Wheel;
    event.x = shown.x;
    event.y = shown.y;
    event.wheelX = notchesX;
    event.wheelY = notchesY;
    send(event);
  }
  void restWheel() {
    auto& loop = platform::RunLoop::main();
    loop.runFor(WheelDrag::kRelease);
    input_.rest(loop.now());
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<shell::Session> session_;
  std::ostringstream out_, err_;
  std::unique_ptr<shell::ScriptRunner> runner_;
  DesktopInput input_;
};

}  // namespace vorn::test
