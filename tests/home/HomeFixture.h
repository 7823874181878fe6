#pragma once
// The home screen as the launch leaves it: a fresh application delegate, a
// shown key window, the home container as its root with a real home screen as
// its root child, every host role at the test's demo portal, and the notices,
// dialogs and usage events of the test recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ParentViewController.h"
#include "core/SysMsgNumHelper.h"
#include "core/UserData.h"
#include "home/HomePageCellView.h"
#include "home/RootViewController.h"
#include "net/PortalTest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ServicesReset.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"

namespace vorn::test {

class HomeTest : public PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    platform::Application::sharedApplication().reset();
    platform::services::resetAllServices();
    VornAppDelegate::shared();
    platform::setSystemNoticeListener([this](const platform::SystemNotice& notice) {
      if (notice.kind == platform::kNoticeKindHud) notices_.push_back(notice.title);
      else dialogs_.push_back(notice.message);
    });
  }
  void TearDown() override {
    if (container && container->presentedViewController()) container->dismissViewController(false);
    home.reset();
    container.reset();
    window.reset();
    platform::Application::sharedApplication().reset();
    platform::Screen::mainScreen().reset();
    PortalTest::TearDown();
  }

  // Builds the home screen on a screen of `height` points and lets its first
  // requests be answered.
  void open(double height = 568) {
    platform::Screen::mainScreen().setHeight(height);
    window = platform::Window::create(platform::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    delegate().setWindow(window);
    home = std::make_shared<RootViewController>();
    container = std::make_shared<ParentViewController>();
    delegate().setViewController(home);
    delegate().setHomePageNavigationController(container);
    container->addChildViewController(home);
    container->view()->addSubview(home->view());
    container->refreshMarginValue(0);
    home->view()->setFrame({0, 0, 320, height});
    window->setRootViewController(container);
    settle();
  }
  // The portal answers the path with `body`, or drops the connection.
  void answer(const std::string& path, const std::string& body) {
    portal::RouteOverride o;
    o.body = body;
    portal().overrideRoute(path, o);
  }
  void drop(const std::string& path) {
    portal::RouteOverride o;
    o.closeConnection = true;
    portal().overrideRoute(path, o);
  }
  static void signIn(const std::string& uid = "10086", const std::string& icon = "") {
    platform::Value record{{"status", "1"}, {"uid", uid}, {"uname", "沃恩车友"}, {"CookieId", "c1"}};
    if (!icon.empty()) record["icon"] = icon;
    platform::UserDefaults::standardUserDefaults().setObject(kUserLoginInfo, record);
  }
  void settle() {
    platform::RunLoop::main().settle(10);
    runFor(0.6);
  }
  // A finger on a view, then the slides it starts.
  void tap(const std::shared_ptr<platform::View>& view) {
    ASSERT_TRUE(view);
    platform::TestDriver::tap(view);
    settle();
  }
  std::shared_ptr<platform::ViewController> top() const {
    const auto& children = container->childViewControllers();
    return children.empty() ? nullptr : children.back();
  }
  std::vector<std::string> events() const {
    std::vector<std::string> ids;
    for (const auto& e : platform::services::UsageAnalytics::shared().events()) ids.push_back(e.event);
    return ids;
  }
  HomePageCellView& band(int type) { return *std::static_pointer_cast<HomePageCellView>(home->mainScrollView()->viewWithTag(100 + type)); }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<RootViewController> home;
  std::shared_ptr<ParentViewController> container;
  std::vector<std::string> dialogs_;
};

}  // namespace vorn::test
