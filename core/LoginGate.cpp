#include "core/LoginGate.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/ScreenOpeners.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace vorn {

namespace {
constexpr double kGateWidth = 320;
constexpr double kShortScreenHeight = 480;
constexpr double kTallScreenHeight = 568;
}  // namespace

std::shared_ptr<platform::ViewController> presentLoginGate(platform::ViewController& presenter,
                                                           std::weak_ptr<UserLoginViewControllerDelegate> delegate,
                                                           LoginGateDismissal dismissal) {
  const auto& loginScreen = ScreenOpeners::shared().loginScreen;
  if (!loginScreen) return nullptr;
  auto gate = loginScreen(std::move(delegate));
  if (!gate) return nullptr;
  if (dismissal == LoginGateDismissal::Immediate)
    if (auto screen = std::dynamic_pointer_cast<LoginGateScreen>(gate)) screen->setMyAnimate(1);

  auto container = std::make_shared<ParentViewController>();
  auto& modals = AppDelegate::sharedAppDelegate()->modalContainers();
  auto earlier = modals.loginNavController();
  modals.setLoginNavController(container);
  container->addChildViewController(gate);
  container->view()->addSubview(gate->view());
  container->refreshMarginValue(0);
  const double height = platform::Screen::mainScreen().hasTallMode() ? kTallScreenHeight : kShortScreenHeight;
  gate->view()->setFrame({0, 0, kGateWidth, height});
  presenter.presentViewController(container, true);
  // A presenter off screen (or already presenting) shows nothing; a container
  // kept then would take every routed screen.
  if (!container->presentingViewController()) {
    modals.setLoginNavController(earlier);
    return nullptr;
  }
  return container;
}

}  // namespace vorn
