#pragma once
// The window the news screens are tested in: 320 points wide, shown, its root
// the home container (the delegate's home navigation) holding an empty first
// screen, as the launch leaves it.
#include <memory>
#include <tuple>

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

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

}  // namespace vorn::test
