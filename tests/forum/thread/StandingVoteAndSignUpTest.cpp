// A vote or an activity sign-up the portal already holds (the member's
// earlier try was kept though its answer never came, or another of their
// devices sent it) is refused in words that say so: "您已经投过票了",
// "您已经报过名了". The page then shows what stands, as after a success: the
// thread page reloads and counts the vote or the sign-up, and the sign-up form
// closes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ThreadPageFixture.h"
#include "core/ForumFlowState.h"
#include "forum/thread/ActivityToSignUpViewController.h"
#include "net/Vorn5APIClient.h"
#include "net/WriteKey.h"
#include "platform/ui/Button.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WebView.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

constexpr char kStandingPagePath[] = "/bbs/bbs_iphone_5.php";

struct StandingCase {
  const char* name;
  const char* thread;
  // What the member's earlier act left in the portal's world: a write to
  // `path` with these parameters, under a key of its own.
  const char* path;
  std::vector<std::pair<std::string, std::string>> earlier;
  // The member's press on the thread page, with the screens it opens.
  std::function<void(PostContentViewController&)> press;
  const char* refusal;
  // What the reloaded page shows of the act that stands.
  const char* shown;
};

class StandingVoteAndSignUpTest : public ThreadPageTest {
 protected:
  // The earlier act, sent as a write of its own and answered.
  void actedEarlier(const StandingCase& c) {
    platform::Value parameters = platform::dictionary();
    for (const auto& [name, value] : c.earlier) parameters[name] = value;
    bool answered = false;
    Vorn5APIClient::write(PortalHosts::url(PortalHost::Forum, c.path), parameters, {.key = WriteKey::fresh()},
                          [&answered](const ApiAnswer& answer, const std::optional<ApiError>&) {
                            answered = true;
                            EXPECT_EQ(platform::plainTextOf(dictionaryOrEmpty(parsedAnswer(answer)), "status"), "1");
                          });
    ASSERT_TRUE(runUntil([&] { return answered; }));
  }
};

TEST_F(StandingVoteAndSignUpTest, AVoteOrSignUpThatStandsAlreadyShowsOnTheReloadedPage) {
  const StandingCase cases[] = {
      {"the vote pressed again", "2001", "/bbs/iphone5/poll_api.php", {{"tid", "2001"}, {"option", "1"}},
       [](PostContentViewController& thread) { ASSERT_TRUE(thread.webView()->followLink("投川西线")); },
       kThreadVotedAlreadyText, "投川西线</a>（1票）"},
      {"the sign-up sent with another phone", "2002", kSignUpPath,
       {{"peopleNumber", "1"}, {"tid", "2002"}, {"fid", "88"}, {"contact", "13912345678"}, {"message", ""}},
       [this](PostContentViewController& thread) {
         ASSERT_TRUE(thread.webView()->followLink("我要报名"));
         runFor(0.6);
         auto form = std::dynamic_pointer_cast<ActivityToSignUpViewController>(topScreen());
         ASSERT_TRUE(form && form->phoneNumberTextFild());
         form->phoneNumberTextFild()->setText("13987654321");
         TestDriver::tap(form->submitButton());
       },
       kSignUpAlreadyText, "已报名 1 位车友，共 1 人"},
  };
  signIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto thread = openThread(c.thread);
    ASSERT_EQ(thread->webView()->loadedHTML().find(c.shown), std::string::npos);
    actedEarlier(c);
    if (HasFatalFailure()) return;
    notices_.clear();
    const auto pages = portal().requestsTo(kStandingPagePath).size();
    c.press(*thread);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(runUntil([&] { return !notices_.empty(); }));
    EXPECT_EQ(notices_.back(), c.refusal);
    // Back on the thread, which loads again and shows what stands.
    ASSERT_TRUE(runUntil([&] { return topScreen() == thread; })) << "the form stays open";
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kStandingPagePath).size() > pages; }))
        << "the page does not load again";
    ASSERT_TRUE(waitForPage(thread));
    EXPECT_NE(thread->webView()->loadedHTML().find(c.shown), std::string::npos) << thread->webView()->loadedHTML();
    container_->popChildViewController();
    runFor(1);
  }
}

}  // namespace
}  // namespace vorn::test
