#include "core/ModalFlow.h"

#include <utility>

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace vorn {

std::shared_ptr<ParentViewController> presentModalFlow(platform::ViewController& presenter,
                                                       const std::shared_ptr<platform::ViewController>& first,
                                                       ModalSlotSetter slot) {
  auto app = AppDelegate::sharedAppDelegate();
  if (!app || !first) return nullptr;
  auto container = std::make_shared<ParentViewController>();
  container->addChildViewController(first);
  container->view()->addSubview(first->view());
  container->refreshMarginValue(0);
  first->view()->setFrame({0, 0, 320, platform::Screen::mainScreen().hasTallMode() ? 568.0 : 480.0});
  presenter.presentViewController(container, true);
  // A presenter off screen (or already presenting) shows nothing; a container
  // kept then would take every routed screen.
  if (!container->presentingViewController()) return nullptr;
  (app->modalContainers().*slot)(container);
  return container;
}

void leaveScreen(platform::ViewController& screen) {
  auto container = ParentViewController::containerOf(screen);
  if (!container) return;
  const auto& children = container->childViewControllers();
  if (children.size() > 1) {
    if (children.back().get() == &screen) container->popChildViewController();
    return;
  }
  if (!container->presentingViewController()) return;
  container->dismissViewController(true);
  auto app = AppDelegate::sharedAppDelegate();
  if (!app) return;
  auto& modals = app->modalContainers();
  for (auto [slot, setter] : {std::pair{&ModalContainers::loginNavController, &ModalContainers::setLoginNavController},
                              {&ModalContainers::postNewPostNavController, &ModalContainers::setPostNewPostNavController},
                              {&ModalContainers::postNewMsgNavController, &ModalContainers::setPostNewMsgNavController},
                              {&ModalContainers::forumListNavController, &ModalContainers::setForumListNavController},
                              {&ModalContainers::settingsNavController, &ModalContainers::setSettingsNavController},
                              {&ModalContainers::replyPostNavController, &ModalContainers::setReplyPostNavController}})
    if ((modals.*slot)() == container) (modals.*setter)(nullptr);
}

}  // namespace vorn
