#pragma once
// The message screens on a shown key window: a fresh application delegate,
// the home container at the window's root holding a plain opener screen, the
// demo portal behind every host role, and the notices (HUD texts) and dialog
// messages of the test recorded. Helpers open the composer the way its
// openers do and drive the loop without the half-second settle of the
// screen fixtures, so durations can be checked on either side.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ModalContainers.h"
#include "core/ModalFlow.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "messages/MessageContentCell.h"
#include "messages/MessageContentController2.h"
#include "messages/MessageContentToolBar.h"
#include "messages/MessageViewController.h"
#include "messages/PostNewMsgViewController.h"
#include "net/PortalTest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ServicesReset.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "portal/MemberRegistration.h"
#include "portal/PrivateMessages.h"
#include "support/PortalClient.h"

namespace vorn::test {

class MessageScreenTest : public PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    platform::Application::sharedApplication().reset();
    platform::services::resetAllServices();
    platform::Keyboard::shared().reset();
    platform::setSystemNoticeListener([this](const platform::SystemNotice& notice) {
      if (notice.kind == platform::kNoticeKindHud) notices_.push_back(notice.title);
      else if (notice.kind == platform::kNoticeKindDialog) dialogs_.push_back(notice.message);
    });
  }
  void TearDown() override {
    if (container && container->presentedViewController()) container->dismissViewController(false);
    opener.reset();
    container.reset();
    window.reset();
    platform::Keyboard::shared().reset();
    platform::Application::sharedApplication().reset();
    platform::Screen::mainScreen().reset();
    platform::Device::currentDevice().reset();
    PortalTest::TearDown();
  }

  void open(double height = 568) {
    platform::Screen::mainScreen().setHeight(height);
    window = platform::Window::create(platform::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    delegate().setWindow(window);
    container = std::make_shared<ParentViewController>();
    opener = std::make_shared<platform::ViewController>();
    delegate().setHomePageNavigationController(container);
    container->addChildViewController(opener);
    container->view()->addSubview(opener->view());
    container->refreshMarginValue(0);
    window->setRootViewController(container);
    settle();
  }
  // Another run of the client on the same home, window and container: the
  // defaults read again from their file, a new application delegate and API
  // client.
  void startClientAgain() {
    auto& stored = platform::UserDefaults::standardUserDefaults();
    stored.reset();
    stored.load();
    Vorn5APIClient::resetSharedClient();
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
    delegate().setWindow(window);
    delegate().setHomePageNavigationController(container);
  }
  // The inbox laid on the opener as the message centre lays it, its first
  // list answered.
  std::shared_ptr<MessageViewController> openInbox() {
    auto inbox = std::make_shared<MessageViewController>();
    inbox->view()->setFrame({0, 39, 320, 458});
    opener->view()->addSubview(inbox->view());
    inbox->refreshTriggered();
    runFor(0.6);
    EXPECT_TRUE(runUntil([&] { return !inbox->isRefreshing(); }));
    return inbox;
  }
  static void signIn(const std::string& uid = "10001") {
    platform::Value record{{"status", "1"}, {"uid", uid}, {"uname", "沃恩车友"}, {"CookieId", "c1"}};
    platform::UserDefaults::standardUserDefaults().setObject(kUserLoginInfo, record);
  }
  // A conversation as the inbox opens it, once its first page has come.
  std::shared_ptr<MessageContentController2> openConversation(const std::string& msgid = "5001") {
    auto page = std::make_shared<MessageContentController2>();
    page->setMsgId(msgid);
    page->setUsername("江南小周");
    container->pushChildViewController(page);
    settle();
    runFor(0.5);
    EXPECT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
    return page;
  }
  // A finger on the conversation's bar, the keys, and "发送"; the answer may
  // still be on its way.
  void typeAndSend(MessageContentController2& page, const std::string& words) {
    platform::TestDriver::tap(page.bottomView()->editButton());
    runFor(0.3);
    ASSERT_TRUE(platform::TestDriver::typeText(words));
    platform::TestDriver::tap(page.bottomView()->sendButton());
    runFor(kMessageBarSendDelay + 0.05);
  }
  // The same, then the answer (or the client giving up on it).
  void sendAndAwaitAnswer(MessageContentController2& page, const std::string& words) {
    typeAndSend(page, words);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(runUntil([&] { return page.refreshButton()->isEnabled(); }));
    runFor(0.5);
  }
  // The foot row's bubble, brought into view.
  static std::shared_ptr<MessageContentCell> footCell(MessageContentController2& page) {
    const int foot = static_cast<int>(page.datasource().size()) - 1;
    page.tableView()->scrollToRowAtIndexPath({0, foot}, platform::TableViewScrollPosition::Bottom, false);
    page.view()->layoutIfNeeded();
    return std::dynamic_pointer_cast<MessageContentCell>(page.tableView()->cellForRowAtIndexPath({0, foot}));
  }
  // "是否重发？" on the foot row's bubble answered 确定.
  void confirmResendAtFoot(MessageContentController2& page) {
    auto cell = footCell(page);
    ASSERT_TRUE(cell);
    platform::TestDriver::tap(cell->resendButton());
    ASSERT_TRUE(dialog());
    dialog()->tapButtonAtIndex(1);
  }
  // The same, and its answer (or failure) come.
  void resendFootAndAwaitAnswer(MessageContentController2& page) {
    // (A connection the portal dropped may be tried twice by the transfer.)
    const std::size_t attempts = portal().requestsTo(kSendMsgPath).size();
    confirmResendAtFoot(page);
    if (HasFatalFailure()) return;
    settle();
    ASSERT_TRUE(runUntil(
        [&] { return portal().requestsTo(kSendMsgPath).size() > attempts && page.refreshButton()->isEnabled(); }));
  }
  static void setNight() {
    platform::UserDefaults::standardUserDefaults().setObject(kThemeMode, platform::Value(kThemeModeBlack));
  }
  // The composer as its openers present it, slid in (the clock moves half a second).
  std::shared_ptr<PostNewMsgViewController> openComposer(const std::string& recipient = "") {
    auto composer = std::make_shared<PostNewMsgViewController>();
    if (!recipient.empty()) composer->setTheContactStr(recipient);
    auto flow = presentModalFlow(*opener, composer, &ModalContainers::setPostNewMsgNavController);
    EXPECT_TRUE(flow);
    settle();
    runFor(0.5);
    return composer;
  }
  // A member renames through the portal's own route, as the rename screen asks it.
  void renameMember(const std::string& uid, const std::string& name) {
    auto client = test::portalClient(portal().baseUrl());
    auto renamed = client.Post("/app/5/update_user_info.php", httplib::Params{{"uid", uid}, {"uName", name}});
    ASSERT_TRUE(renamed && renamed->body.find("修改成功") != std::string::npos) << (renamed ? renamed->body : "");
  }
  // A newcomer signs up under `name` with the phone `telephone`; their uid ("" when refused).
  std::string newcomerNamed(const std::string& name, const std::string& telephone) {
    auto client = test::portalClient(portal().baseUrl());
    client.Get(portal::kRegisterFromAppPath, httplib::Params{{"type", "verify"}, {"telephone", telephone}}, {});
    auto joined = client.Get(portal::kRegisterFromAppPath,
                             httplib::Params{{"type", "reg"}, {"uname", name}, {"pwd", "secret12"},
                                             {"telephone", telephone}, {"pincode", portal::kDemoSmsCode}},
                             {});
    if (!joined) return {};
    return platform::plainTextOf(platform::parseJson(joined->body).value_or(platform::Value()), "uid");
  }
  // The first page of a member's inbox as the portal answers it.
  std::string inboxOf(const std::string& uid) {
    auto client = test::portalClient(portal().baseUrl());
    auto res = client.Get(portal::kMsgListPath, httplib::Params{{"uid", uid}, {"page", "1"}}, {});
    return res ? res->body : std::string();
  }
  bool composerUp() const { return delegate().modalContainers().postNewMsgNavController() != nullptr; }
  // Runs what is due now and lets answers in flight arrive, without moving the clock far.
  void settle() { platform::RunLoop::main().settle(10); }
  std::shared_ptr<platform::AlertDialog> dialog() const {
    return std::dynamic_pointer_cast<platform::AlertDialog>(platform::TestDriver::findByClass("AlertDialog"));
  }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<ParentViewController> container;
  std::shared_ptr<platform::ViewController> opener;
  std::vector<std::string> dialogs_;
};

}  // namespace vorn::test
