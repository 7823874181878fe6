// A member signs in while the portal listens at one address; the portal is
// started again at another port (the members' world the same) and the client
// with it. The member's own head picture, on the home button and beside their
// own message bubbles, comes from the portal where it listens now; the earlier
// address is never asked for it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account/UserLoginView.h"
#include "account/UserLoginViewController.h"
#include "core/LoginGate.h"
#include "home/HomeFixture.h"
#include "messages/MessageContentCell.h"
#include "messages/MessageContentCellModel.h"
#include "messages/MessageContentController2.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/net/HttpUrl.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "portal/DemoPortal.h"

namespace vorn {
namespace {

// The demo member the login form signs in, and a conversation they are party to.
constexpr char kMoveMemberMobile[] = "13812345678";
constexpr char kMoveMemberPassword[] = "vorn1234";
constexpr char kMoveMemberConversation[] = "5001";

class HeadPictureAfterPortalMoveTest : public test::HomeTest {
 protected:
  // The first run: every role at `earlier`, the member signed in through the
  // login form put up over a plain screen (no screen shows the head yet).
  // The record it leaves is written to the defaults' file.
  void signInThroughTheLoginFormAt(portal::DemoPortal& earlier) {
    PortalHosts::setAllBaseUrls(earlier.baseUrl());
    Vorn5APIClient::resetSharedClient();
    auto firstWindow = platform::Window::create(platform::Screen::mainScreen().bounds());
    firstWindow->makeKeyAndVisible();
    auto firstContainer = std::make_shared<ParentViewController>();
    auto opener = std::make_shared<platform::ViewController>();
    delegate().setWindow(firstWindow);
    delegate().setHomePageNavigationController(firstContainer);
    firstContainer->addChildViewController(opener);
    firstContainer->view()->addSubview(opener->view());
    firstWindow->setRootViewController(firstContainer);
    settle();

    auto gate = presentLoginGate(*opener, {});
    ASSERT_TRUE(gate);
    runFor(0.6);
    auto login = std::dynamic_pointer_cast<UserLoginViewController>(gate->childViewControllers().front());
    ASSERT_TRUE(login);
    const auto& form = login->userLoginView();
    platform::TestDriver::tap(form->userNameTextField());
    ASSERT_TRUE(platform::TestDriver::typeText(kMoveMemberMobile));
    platform::TestDriver::tap(form->passwordTextField());
    ASSERT_TRUE(platform::TestDriver::typeText(kMoveMemberPassword));
    platform::TestDriver::tap(form->btn_userLogin());
    ASSERT_TRUE(runUntil([&] { return UserData::userDataInit().checkLogin(); }));
    settle();
    runFor(2);
    ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
    if (firstContainer->presentedViewController()) firstContainer->dismissViewController(false);
    settle();
  }

  // The next run of the client on the same home, every role at the test's
  // portal: the defaults read again from their file, a new application
  // delegate and API client.
  void startClientAgainAtThePortal() {
    PortalHosts::setAllBaseUrls(portal().baseUrl());
    auto& stored = platform::UserDefaults::standardUserDefaults();
    stored.reset();
    stored.load();
    Vorn5APIClient::resetSharedClient();
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
  }

  static bool loaded(const std::shared_ptr<const platform::Image>& picture, const char* placeholder) {
    return picture && picture->name() != placeholder && picture->size().width > 0;
  }
};

TEST_F(HeadPictureAfterPortalMoveTest, TheOwnHeadPictureComesFromThePortalWhereItListensNow) {
  portal::DemoPortal earlier;
  ASSERT_TRUE(earlier.start());
  ASSERT_NE(earlier.baseUrl(), portal().baseUrl());
  signInThroughTheLoginFormAt(earlier);
  if (HasFatalFailure()) return;
  const auto head = platform::net::HttpUrl::parse(UserData::userDataInit().getUserHeadIcon().value_or(""));
  ASSERT_TRUE(head) << "the portal names the member's head picture at sign-in";
  const std::string headPath = head->path;
  EXPECT_EQ(earlier.requestsTo(headPath).size(), 0u);

  // The portal listens elsewhere now; the earlier one still answers, so that
  // a request sent there would be seen.
  startClientAgainAtThePortal();
  EXPECT_EQ(UserData::userDataInit().getUserHeadIcon(), portal().baseUrl() + headPath);
  open();
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(headPath).empty(); }))
      << "the home button asks the portal where it listens now";
  ASSERT_TRUE(runUntil([&] { return loaded(home->img_HeaderIcon()->image(), kDefaultHeadPicture); }))
      << "the home button shows the silhouette";

  auto page = std::make_shared<MessageContentController2>();
  page->setMsgId(kMoveMemberConversation);
  page->setUsername("江南小周");
  container->pushChildViewController(page);
  settle();
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  int own = 0;
  for (const auto& path : page->tableView()->indexPathsForVisibleRows()) {
    auto cell = std::dynamic_pointer_cast<MessageContentCell>(page->tableView()->cellForRowAtIndexPath(path));
    ASSERT_TRUE(cell && cell->model());
    if (cell->model()->type == kReceivedMessageType) continue;
    ++own;
    EXPECT_EQ(cell->model()->headIcon, portal().baseUrl() + headPath);
    EXPECT_TRUE(runUntil([&] { return loaded(cell->headImageView()->image(), kBubbleHeadPlaceholder); }))
        << "an own bubble shows the grey face";
  }
  EXPECT_GT(own, 0) << "the demo conversation shows messages of one's own";
  EXPECT_EQ(earlier.requestsTo(headPath).size(), 0u) << "the earlier address is never asked for the head picture";
}

}  // namespace
}  // namespace vorn
