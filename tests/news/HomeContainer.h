#pragma once
// The window the news screens are tested in: 320 points wide, shown, its root
// the home container (the delegate's home navigation) holding an empty first
// screen, as the launch leaves it.
#include <memory>
#include <tuple>

#include "application/VornAppDelegate.h"
#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "net/Vorn5APIClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"

namespace vorn::test {

inline std::tuple<std::shared_ptr<platform::Window>, std::shared_ptr<ParentViewController>,
                  std::shared_ptr<platform::ViewController>>
showHomeContainer(AppDelegate& app, double height) {
  auto window = platform::Window::create({0, 0, 320, height});
  app.setWindow(window);
  auto home = std::make_shared<ParentViewController>();
  window->setRootViewController(home);
  window->makeKeyAndVisible();
  app.setHomePageNavigationController(home);
  auto root = std::make_shared<platform::ViewController>();
  home->addChildViewController(root);
  home->view()->addSubview(root->view());
  return {window, home, root};
}

// A fresh application delegate on a 480-point screen with its home container
// shown. A fixture resets its own services after SetUp and drops its screens
// before TearDown.
class HomeContainerTest : public VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    platform::Application::sharedApplication().reset();
    platform::Screen::mainScreen().setHeight(480);
    Vorn5APIClient::resetSharedClient();
    app_ = std::make_shared<VornAppDelegate>();
    AppDelegate::setSharedAppDelegate(app_);
    showHome();
  }
  // Shows the home container again, as tall as the screen now is.
  void showHome() {
    std::tie(window_, home_, root_) = showHomeContainer(*app_, platform::Screen::mainScreen().bounds().height());
  }
  void TearDown() override {
    root_.reset();
    home_.reset();
    window_.reset();
    platform::Keyboard::shared().reset();
    platform::Application::sharedApplication().reset();
    AppDelegate::setSharedAppDelegate(nullptr);
    platform::Screen::mainScreen().reset();
    VornTest::TearDown();
  }

  std::shared_ptr<VornAppDelegate> app_;
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<ParentViewController> home_;
  std::shared_ptr<platform::ViewController> root_;
};

}  // namespace vorn::test
