// The reply screen for a comment under an article, opened as the replies to
// the reader open it: the placeholder naming the answered member, the face
// keyboard switch, following the keyboard, what a reply sends (face texts as
// their codes, the answered comment's values), the checks before it goes out,
// one reply at a time, and what an accepted or refused answer does.
#include <memory>
#include <string>

#include "news/HomeContainer.h"
#include "application/VornAppDelegate.h"
#include "core/ModalFlow.h"
#include "core/Theme.h"
#include "core/ParentViewController.h"
#include "core/UserData.h"
#include "net/Vorn5APIClient.h"
#include "news/ReplyNewsController.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "support/SignedInMember.h"
#include "support/VornTest.h"
#include "ui/CommentText.h"
#include "ui/PostEmojiKeyBoard.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

class ReplyNewsTest : public HomeContainerTest {
 protected:
  void SetUp() override {
    HomeContainerTest::SetUp();
    platform::StatusBarNotice::shared().reset();
  }
  void TearDown() override {
    screen_.reset();
    platform::StatusBarNotice::shared().reset();
    HomeContainerTest::TearDown();
  }

  void signIn() {
    // A member the demo portal knows: it keeps comments from members only.
    storeSignedInMember("10002", "沃恩车友", "abc", "auth-10002");
  }
  // Opens the screen for a row of the replies to the reader, as that list does.
  void open(const std::string& name = "Li") {
    screen_ = std::make_shared<ReplyNewsController>();
    screen_->set_id("1001");
    screen_->setUName(name);
    screen_->setUId("3");
    screen_->setReplyContent("ok");
    screen_->setPublishContent("我的评论");
    screen_->setCmid("7");
    screen_->setQuote_id("9");
    screen_->setWebLink(portal().baseUrl() + "/news/1001.html");
    ASSERT_TRUE(presentModalFlow(*root_, screen_, &ModalContainers::setPostNewPostNavController));
    runFor(0.6);
  }
  std::size_t sent() { return portal().requestsTo(kAddCommentNewPath).size(); }
  // Puts the text in and sends it; waits for the answer when one goes out.
  void send(const std::string& text) {
    screen_->contentTextView()->setText(text);
    const std::size_t before = sent();
    screen_->sendButtonClicked();
    if (screen_->isSending()) {
      ASSERT_TRUE(awaitWithoutTime([&] { return sent() > before && !screen_->isSending(); }));
    }
  }
  std::string notice() { return screen_->HUD() ? screen_->HUD()->labelText() : std::string(); }

  std::shared_ptr<ReplyNewsController> screen_;
};

TEST_F(ReplyNewsTest, OpensOnTheKeyboardWithTheAnsweredMembersName) {
  struct Case {
    std::string name;
    std::string placeholder;
  } cases[] = {{"abc", "回复abc:"}, {"", "回复楼主："}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.name);
    EXPECT_EQ(screen_->content_holder_label()->text(), c.placeholder);
    auto text = screen_->contentTextView();
    ASSERT_TRUE(text->isFirstResponder());
    EXPECT_EQ(platform::Keyboard::shared().accessoryView(), screen_->inputToolBar());
    const double keyboard = platform::Keyboard::shared().frame().size.height;
    EXPECT_EQ(text->frame(), platform::Rect(6, 51, 308, 480 - 51 - keyboard - 40));
    EXPECT_FALSE(screen_->btn_send()->isEnabled());
    EXPECT_FALSE(text->isReturnKeyEnabled());
    TestDriver::typeText("好");
    EXPECT_TRUE(screen_->btn_send()->isEnabled());
    EXPECT_TRUE(screen_->content_holder_label()->isHidden());
    TestDriver::backspace();
    EXPECT_FALSE(screen_->btn_send()->isEnabled());
    EXPECT_FALSE(screen_->content_holder_label()->isHidden());

    TestDriver::tap(screen_->hidenKeyBoardButton());
    runFor(0.5);
    EXPECT_FALSE(text->isFirstResponder());
    EXPECT_EQ(text->frame().size.height, 480 - 51 - 20);
    TestDriver::tap(screen_->btn_cancel());
    runFor(0.6);
    EXPECT_FALSE(app_->modalContainers().postNewPostNavController());
    EXPECT_FALSE(root_->presentedViewController());
  }
}

// The reply opens on the keyboard of the theme: dark under the night screen.
TEST_F(ReplyNewsTest, OpensOnTheThemesKeyboard) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    if (night) platform::UserDefaults::standardUserDefaults().setObject(kThemeMode, kThemeModeBlack);
    open();
    EXPECT_EQ(platform::Keyboard::shared().appearance(),
              night ? platform::KeyboardAppearance::Dark : platform::KeyboardAppearance::Default);
    TestDriver::tap(screen_->btn_cancel());
    runFor(0.6);
  }
}

TEST_F(ReplyNewsTest, FaceKeyTakesTheKeyboardsPlaceAndGivesItBack) {
  open();
  auto text = screen_->contentTextView();
  TestDriver::tap(screen_->faceButton());
  runFor(0.5);
  EXPECT_TRUE(screen_->faceButton()->isSelected());
  EXPECT_EQ(text->inputView(), screen_->emojiKeyBoard());
  EXPECT_EQ(platform::Keyboard::shared().inputView(), screen_->emojiKeyBoard());
  TestDriver::tap(screen_->faceButton());
  runFor(0.5);
  EXPECT_FALSE(screen_->faceButton()->isSelected());
  EXPECT_EQ(text->inputView(), nullptr);
  EXPECT_EQ(platform::Keyboard::shared().inputView(), nullptr);
  EXPECT_TRUE(text->isFirstResponder());
}

// Face texts, typed by hand or picked, go out as their codes with the answered
// comment's values; an accepted reply closes the screen and says so.
TEST_F(ReplyNewsTest, AcceptedReplyCarriesTheAnsweredCommentAndCloses) {
  signIn();
  open();
  screen_->contentTextView()->setText("  真[开心]  \n\n\n好  ");
  TestDriver::pressReturn();
  ASSERT_TRUE(awaitWithoutTime([&] { return sent() == 1 && !screen_->isSending(); }));
  const auto request = portal().requestsTo(kAddCommentNewPath).front();
  EXPECT_EQ(request.param("newsid"), "1001");
  EXPECT_EQ(request.param("uid"), "10002");
  EXPECT_EQ(request.param("username"), "沃恩车友");
  EXPECT_EQ(request.param("content"), "真:) \n好");
  EXPECT_EQ(request.param("type"), "2");
  EXPECT_EQ(request.param("surl"), portal().baseUrl() + "/news/1001.html");
  EXPECT_EQ(request.param("action"), "recomm");
  EXPECT_EQ(request.param("cmid"), "7");
  EXPECT_EQ(request.param("parent_id"), "9");
  EXPECT_EQ(request.param("parent_uid"), "3");
  EXPECT_EQ(request.param("parent_uname"), "Li");
  EXPECT_EQ(request.param("orgi_comment"), "ok");
  EXPECT_EQ(request.param("bbs_auth"), "auth-10002");
  EXPECT_EQ(request.params.size(), 14u);
  EXPECT_EQ(platform::StatusBarNotice::shared().message(), "评论成功");
  EXPECT_FALSE(app_->modalContainers().postNewPostNavController());
  runFor(0.6);
  EXPECT_FALSE(root_->presentedViewController());
  runFor(2.0);
  EXPECT_FALSE(platform::StatusBarNotice::shared().isShowing());
}

TEST_F(ReplyNewsTest, RefusedReplyKeepsTheTextAndShowsThePortalsWords) {
  signIn();
  open();
  portal().overrideRoute(kAddCommentNewPath,
                         {.body = R"({"status":"0","msg":"回复太快了"})", .holdAfterBytes = 1});
  screen_->contentTextView()->setText("再说一遍");
  screen_->sendButtonClicked();
  ASSERT_TRUE(awaitWithoutTime([&] { return sent() == 1; }));
  // While the reply is out nothing can be sent, cancelled or typed.
  EXPECT_FALSE(screen_->btn_send()->isEnabled());
  EXPECT_FALSE(screen_->btn_cancel()->isEnabled());
  EXPECT_FALSE(screen_->contentTextView()->isEditable());
  screen_->sendButtonClicked();
  releaseHeldAnswers();
  ASSERT_TRUE(runUntil([&] { return !screen_->isSending(); }));
  EXPECT_EQ(sent(), 1u);
  EXPECT_EQ(platform::StatusBarNotice::shared().message(), "评论失败");
  EXPECT_EQ(notice(), "回复太快了");
  EXPECT_EQ(screen_->HUD()->superview(), screen_->view());
  EXPECT_TRUE(screen_->btn_send()->isEnabled());
  EXPECT_TRUE(screen_->btn_cancel()->isEnabled());
  EXPECT_TRUE(screen_->contentTextView()->isEditable());
  EXPECT_EQ(screen_->contentTextView()->text(), "再说一遍");
  EXPECT_TRUE(app_->modalContainers().postNewPostNavController());
}

// The limit counts the text after the face codes took the face texts' place,
// blanks around it included; blank text and the signed-out reader send nothing.
TEST_F(ReplyNewsTest, ChecksRunOnTheConvertedText) {
  struct Case {
    std::string text;
    std::string notice;  // "" when the reply goes out
  } cases[] = {
      {" \n \n ", kEmptyCommentNotice},
      {std::string(1998, 'a') + "[开心]", ""},  // 2002 typed, 2000 sent
      {std::string(1999, 'a') + "[开心]", kLongCommentNotice},
      {"  " + std::string(1999, 'a'), kLongCommentNotice},
  };
  open();
  send("没登录");
  EXPECT_EQ(sent(), 0u);
  EXPECT_EQ(notice(), "");
  signIn();
  std::size_t expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 4));
    send(c.text);
    if (c.notice.empty()) {
      ++expected;
      EXPECT_EQ(platform::utf16Length(portal().requestsTo(kAddCommentNewPath).back().param("content")), 2000u);
      // The reply was accepted and closed the screen: open another.
      runFor(3);
      open();
      continue;
    }
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(notice(), c.notice);
    ASSERT_TRUE(screen_->HUD());
    EXPECT_NE(screen_->HUD()->superview(), screen_->view());
    // A second refusal while the notice is up shows nothing more.
    send(" ");
    EXPECT_EQ(notice(), c.notice);
    runFor(2);
    EXPECT_EQ(notice(), "");
  }
  EXPECT_EQ(sent(), expected);
}

}  // namespace
}  // namespace vorn::test
