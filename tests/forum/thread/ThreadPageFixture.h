#pragma once
// A launched-looking client for the thread page: the application delegate with
// its hooks, a shown key window with the home container, and helpers that open
// a thread and wait until its page is on screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "application/ApplicationHooks.h"
#include "core/ModalContainers.h"
#include "core/ParentViewController.h"
#include "core/UserData.h"
#include "forum/thread/PostContentViewController.h"
#include "net/PortalHosts.h"
#include "net/PortalTest.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ServicesReset.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"

namespace vorn::test {

inline constexpr char kThreadId[] = "2001";
// The member signIn() signs in: 沃恩车友 of the demo portal.
inline constexpr char kThreadMember[] = "10002";

class ThreadPageTest : public PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    platform::Application::sharedApplication().reset();
    platform::services::resetAllServices();
    platform::Keyboard::shared().reset();
    installApplicationHooks();
    window_ = platform::Window::create(platform::Screen::mainScreen().bounds());
    delegate().setWindow(window_);
    container_ = std::make_shared<ParentViewController>();
    home_ = std::make_shared<platform::ViewController>();
    container_->addChildViewController(home_);
    container_->view()->addSubview(home_->view());
    container_->refreshMarginValue(0);
    window_->setRootViewController(container_);
    delegate().setHomePageNavigationController(container_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    container_.reset();
    window_.reset();
    platform::Keyboard::shared().reset();
    platform::services::resetAllServices();
    platform::Application::sharedApplication().reset();
    PortalTest::TearDown();
  }

  // A member the portal knows, with the cookie its sign-in hands out: the
  // portal refuses favourites and votes from anyone else.
  static void signIn() { signInAs(kThreadMember); }
  // The demo login 10001, whom the portal lets moderate thread 2001's board
  // and rate floors: the portal knows the reader by the login's cookie.
  static void signInAsModerator() { signInAs("10001"); }
  static void signInAs(const std::string& uid) {
    platform::Value record = platform::dictionary();
    record["status"] = "1";
    record["uid"] = uid;
    record["CookieId"] = "c0ffee" + uid;
    platform::UserDefaults::standardUserDefaults().setObject(kUserLoginInfo, record);
  }

  std::string threadLink(const std::string& id) {
    return PortalHosts::urlWithId(PortalHost::MobileWeb, kThreadPagePathFormat, id);
  }

  // Answers every thread page with a plain page of its own: for a thread the
  // portal holds no pages of, whose page would say it is gone.
  void servePlainThreadPages() {
    portal::RouteOverride page;
    page.body = "<html><head><title>帖子</title></head><body><p>一楼</p></body></html>";
    page.contentType = "text/html; charset=utf-8";
    portal().overrideRoute("/bbs/bbs_iphone_5.php", page);
  }

  // Pushes a thread page and waits until its first page is shown.
  std::shared_ptr<PostContentViewController> openThread(const std::string& id = kThreadId, int page = 1) {
    auto thread = std::make_shared<PostContentViewController>();
    thread->setPost_Id(id);
    thread->setPost_link(threadLink(id) + "&from=list");
    thread->setCurrent_page(page);
    container_->pushChildViewController(thread);
    runFor(0.5);
    EXPECT_TRUE(waitForPage(thread)) << "the thread page did not show";
    return thread;
  }

  // Waits until the page's web view shows a loaded page and nothing loads.
  bool waitForPage(const std::shared_ptr<PostContentViewController>& thread) {
    const bool shown = runUntil([&] {
      return thread->webView() && thread->webView()->hasLoadedPage() && !thread->webView()->isLoading() &&
             !thread->loadingView()->isAnimating() && !thread->webView()->isHidden();
    });
    runFor(0.1);
    return shown;
  }

  // Takes away whatever modal flow is over the page.
  void closeModal() {
    runFor(0.5);  // the presentation has ended
    delegate().modalContainers().setLoginNavController(nullptr);
    delegate().modalContainers().setReplyPostNavController(nullptr);
    if (container_->presentedViewController()) container_->dismissViewController(false);
    runFor(0.5);
  }

  std::shared_ptr<platform::ViewController> topScreen() const {
    const auto& children = container_->childViewControllers();
    return children.empty() ? nullptr : children.back();
  }

  // The screen shown in the modal container presented over the page (by the
  // container the page lives in), if any.
  template <class T>
  std::shared_ptr<T> presentedScreen(const std::shared_ptr<platform::ViewController>&) const {
    auto presented = std::dynamic_pointer_cast<ParentViewController>(container_->presentedViewController());
    if (!presented || presented->childViewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<T>(presented->childViewControllers().front());
  }

  static bool reported(const std::string& event) {
    for (const auto& e : platform::services::UsageAnalytics::shared().events())
      if (e.event == event) return true;
    return false;
  }

  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<ParentViewController> container_;
  std::shared_ptr<platform::ViewController> home_;
};

}  // namespace vorn::test
