// A signed-out member comments on a picture of a news set: the login gate comes
// up, the member signs in with the mobile number, and the comment goes out in
// the new member's name.
#include "account/UserLoginViewController.h"
#include "core/UserData.h"
#include "platform/ui/Button.h"
#include "platform/ui/TestDriver.h"
#include "ui/PhotoBrowserFixture.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

class SignedOutPictureCommentTest : public PhotoBrowserTest {};

TEST_F(SignedOutPictureCommentTest, CommentGoesOutOnceTheMemberHasSignedInAtTheGate) {
  addPicture(320, 240, "login-a");
  platform::Value record = platform::Value::object();
  record[kPicsPicURL] = pictureUrl(320, 240, "login-a");
  record[kPicsPicId] = "9101";
  record[kPicsPicCommentLink] = portal().baseUrl() + "/cms/interface/5.0/show_pic_comment.php?picid=9101";
  newsRecords_.push_back(record);
  open(kNewsPictureSet, 0);

  browser_->commentBar()->setCommentStr("登录后再发");
  TestDriver::tap(browser_->commentBar()->editButton());
  runFor(0.5);
  TestDriver::tap(browser_->commentBar()->sendButton());
  runFor(1.0);  // the send waits 0.25 s, then the gate slides in
  auto container = app_->modalContainers().loginNavController();
  ASSERT_TRUE(container);
  auto gate = std::dynamic_pointer_cast<UserLoginViewController>(container->childViewControllers().front());
  ASSERT_TRUE(gate);
  auto form = gate->userLoginView();
  ASSERT_TRUE(TestDriver::isVisible(*form->btn_userLogin()));

  TestDriver::tap(form->userNameTextField());
  TestDriver::typeText("13812345678");
  TestDriver::tap(form->passwordTextField());
  TestDriver::typeText("vorn1234");
  TestDriver::tap(form->btn_userLogin());
  runFor(1.0);
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo("/interface/6.0/add_comment.php").empty(); }));
  const auto comment = portal().requestsTo("/interface/6.0/add_comment.php").front();
  EXPECT_EQ(comment.param("content"), "登录后再发");
  EXPECT_EQ(comment.param("uid"), "10001");
  EXPECT_EQ(comment.param("uname"), "车友小王");
  runFor(0.6);
  EXPECT_FALSE(app_->modalContainers().loginNavController());
  EXPECT_FALSE(container_->presentedViewController());
}

}  // namespace
}  // namespace vorn::test

