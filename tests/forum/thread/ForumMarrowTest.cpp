// The digest screen: the category list, the two groups of ticks, the checks
// before sending and what the marking request carries.
#include <gtest/gtest.h>

#include "ThreadPageFixture.h"
#include "core/AppDelegate.h"
#include "core/ForumFlowState.h"
#include "forum/thread/ForumMarrowViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"

namespace vorn::test {
namespace {

// An answer that never comes: the connection drops.
inline portal::RouteOverride dropped() {
  // The connection closes without a status line or a body, so the app gets no answer it could
  // read, which is a different case from a portal that answers with an error.
  portal::RouteOverride answer;
  answer.closeConnection = true;
  return answer;
}

using platform::TestDriver;

// Drives the digest screen the way a member reaches it, through the digest link on a thread page.
// Tests fill the form by tapping visible texts, send it with submit() and read what the portal
// received. The opening search and the markings go to the same path, so request counts include
// that search.
class ForumMarrowTest : public ThreadPageTest {
 protected:
  // Follows the link, then waits for the search the screen sends on opening. The cast gives null
  // when another screen is on top, so callers assert the result first. Without searchAnswer the
  // portal's usual answer is used.
  std::shared_ptr<ForumMarrowViewController> openDigest(const char* searchAnswer = nullptr) {
    if (searchAnswer) portal().overrideRoute(kDigestApiPath, {.body = searchAnswer});
    thread_ = openThread();
    thread_->shouldStartLoadWithRequest(
        *thread_->webView(),
        platform::UrlRequest::requestWithURL(portal().baseUrl() + "/bbs/iphone5/digest.php?add_digest=1&tid=2001"),
        platform::WebViewNavigationType::LinkClicked);
    runFor(0.5);
    auto screen = std::dynamic_pointer_cast<ForumMarrowViewController>(topScreen());
    EXPECT_TRUE(runUntil([&] { return portal().requestsTo(kDigestApiPath).size() == 1; }));
    runFor(0.2);
    // The override serves the opening search alone; left in place it would also answer the
    // markings sent later.
    if (searchAnswer) portal().clearOverride(kDigestApiPath);
    return screen;
  }
  // The assertion here ends this helper, not the calling test, which runs on after a missing text.
  void tapText(const std::string& text) {
    auto view = TestDriver::find("\"" + text + "\"");
    ASSERT_TRUE(view) << text;
    TestDriver::tap(view);
  }
  // The pauses let each list come up before the next text is looked for, first the family, then a
  // category within it.
  void chooseCategory(const std::string& family, const std::string& category) {
    tapText(kDigestChooseTypeText);
    runFor(0.6);
    tapText(family);
    runFor(0.4);
    tapText(category);
    runFor(0.6);
  }
  // Submits; gives the notice shown, or "" when a request went out instead.
  std::string submit() {
    // Both counts are taken before the tap, so only growth matters and an older notice is not
    // mistaken for a new one.
    const std::size_t requests = portal().requestsTo(kDigestApiPath).size();
    const std::size_t notices = notices_.size();
    tapText(kDigestSubmitText);
    runFor(0.1);
    std::string shown = notices_.size() > notices ? notices_.back() : "";
    // A request outweighs a notice: a refusal from the portal may already be on screen, yet the
    // form was sent, so the result is "". The extra 0.3 seconds catch a request that arrives late.
    if (portal().requestsTo(kDigestApiPath).size() > requests || runUntil([&] {
          return portal().requestsTo(kDigestApiPath).size() > requests;
        }, 0.3))
      shown = "";
    runFor(2.0);  // the notice goes
    return shown;
  }
  // Gives the newest request of either kind. If no marking went out, this is the opening search,
  // so call it only after a submit that sent something.
  portal::ReceivedRequest lastMarking() { return portal().requestsTo(kDigestApiPath).back(); }

  std::shared_ptr<PostContentViewController> thread_;
};

TEST_F(ForumMarrowTest, ChecksComeInOrderAndDefaultsSendNoRecommendationAndNoReward) {
  auto screen = openDigest(R"({"status": 1, "userid": "0"})");
  ASSERT_TRUE(screen);
  EXPECT_EQ(portal().requestsTo(kDigestApiPath)[0].param("action"), "search");
  EXPECT_TRUE(screen->rewardSection()->isHidden());
  // With no category chosen the form stops at the first check, before the ticks matter.
  EXPECT_EQ(submit(), kDigestNoTypeText);

  chooseCategory("时尚生活", "家居数码");
  EXPECT_FALSE(screen->isListOpen());
  EXPECT_EQ(screen->categoryLabel()->text(), "家居数码");
  EXPECT_EQ(submit(), "");
  const auto marking = lastMarking();
  EXPECT_EQ(marking.param("tid"), "2001");
  EXPECT_EQ(marking.param("action"), "digest");
  EXPECT_EQ(marking.param("level"), "302");
  // These come from the untouched ticks: no recommendation and no reward, with the score left out
  // altogether, not sent as 0.
  EXPECT_EQ(marking.param("recommend"), "0");
  EXPECT_EQ(marking.param("remuser"), "0");
  EXPECT_FALSE(marking.hasParam("score"));
}

TEST_F(ForumMarrowTest, TicksDecideRecommendationAndRewardAndUntickingFailsTheirCheck) {
  auto screen = openDigest();  // the demo thread has a recommender
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->rewardSection()->isHidden());
  // Refused markings keep the screen open for the next choice.
  portal().overrideRoute(kDigestApiPath, {.body = R"({"status": 0, "msg": "今日推荐已满"})"});
  chooseCategory("爱车一族", "改装分享");
  // The steps build on one another, since ticks stay as the former step left them. Choosing 3
  // coins and then 不推荐 sends recommend 0 but still score 3. Reordering the rows changes the
  // expected values.
  struct Step {
    const char* name;
    const char* tap;
    std::string notice;  // "" : sent
    const char* recommend;
    const char* remuser;
    const char* score;  // nullptr: not sent
  } steps[] = {
      {"unticking 不推荐 leaves no answer", "不推荐", kDigestNoRecommendText, nullptr, nullptr, nullptr},
      {"推荐", "推荐", "", "1", "0", nullptr},
      {"2沃恩币", "2沃恩币", "", "1", "1", "2"},
      {"unticking it leaves no reward answer", "2沃恩币", kDigestNoRewardText, nullptr, nullptr, nullptr},
      {"3沃恩币", "3沃恩币", "", "1", "1", "3"},
      {"不推荐 unticks 推荐", "不推荐", "", "0", "1", "3"},
      {"不奖励 unticks the coins", "不奖励", "", "0", "0", nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    tapText(s.tap);
    EXPECT_EQ(submit(), s.notice);
    // Nothing was sent in this step, so lastMarking() would give the previous request, and the
    // expected values are null.
    if (!s.notice.empty()) continue;
    const auto marking = lastMarking();
    EXPECT_EQ(marking.param("level"), "102");
    EXPECT_EQ(marking.param("recommend"), s.recommend);
    EXPECT_EQ(marking.param("remuser"), s.remuser);
    EXPECT_EQ(marking.hasParam("score"), s.score != nullptr);
    if (s.score) {
      EXPECT_EQ(marking.param("score"), s.score);
    }
  }
}

TEST_F(ForumMarrowTest, AMarkingGoesOnceAndSuccessReturnsToAThreadReloadingPageOne) {
  signInAsModerator();
  auto screen = openDigest();
  ASSERT_TRUE(screen);
  chooseCategory("走南闯北", "自驾游记");
  // Starts from the dropped answer but keeps the connection open: a 500 with a short body that
  // stops after one byte until releaseHeldAnswers().
  portal::RouteOverride held = dropped();
  held.closeConnection = false;
  held.status = 500;
  held.body = "--";
  held.holdAfterBytes = 1;
  portal().overrideRoute(kDigestApiPath, held);
  tapText(kDigestSubmitText);
  // Two requests are the opening search and this marking. The second tap must wait for it, or it
  // would not fall while the first is out.
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kDigestApiPath).size() == 2; }));
  tapText(kDigestSubmitText);  // ignored while the first runs
  runFor(0.5);
  releaseHeldAnswers();
  // A server error is no answer to the marking: the portal may have kept it.
  ASSERT_TRUE(runUntil([&] { return !notices_.empty() && notices_.back() == kNetworkNoticeText; }));
  EXPECT_EQ(portal().requestsTo(kDigestApiPath).size(), 2u);
  EXPECT_EQ(topScreen(), screen);
  portal().clearOverride(kDigestApiPath);
  runFor(2.0);

  // Page 2 makes the reset visible: the reload below must ask for p=1.
  thread_->setCurrent_page(2);
  tapText(kDigestSubmitText);
  ASSERT_TRUE(runUntil([&] { return notices_.back() == "操作成功"; }));
  EXPECT_EQ(lastMarking().param("level"), "201");
  const std::size_t pages = portal().requestsTo("/bbs/bbs_iphone_5.php").size();
  // The screen is still there after 0.8 seconds and gone after 1.6, so the return is delayed to
  // leave the success notice readable.
  runFor(0.8);
  EXPECT_EQ(topScreen(), screen);
  runFor(0.8);
  EXPECT_EQ(topScreen(), thread_);
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo("/bbs/bbs_iphone_5.php").size() > pages; }));
  EXPECT_EQ(portal().requestsTo("/bbs/bbs_iphone_5.php").back().param("p"), "1");
  // The reload has used up the refresh flag, so coming back to the thread again does not load it
  // once more.
  EXPECT_FALSE(delegate().forumFlow().shouRefreshPost());
}

}  // namespace
}  // namespace vorn::test
