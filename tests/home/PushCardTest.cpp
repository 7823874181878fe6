// The card of a received push over the window: the preview it asks for and
// shows, the retry after a failed preview, and where "点击查看" takes the item.
#include <gtest/gtest.h>

#include "forum/thread/PostContentViewController.h"
#include "home/HomeFixture.h"
#include "home/PushView.h"
#include "news/NewsContentViewController.h"
#include "news/PictureSetBuilder.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "ui/PyxoPhoto.h"
#include "ui/PyxoPhotoBrowser.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

using platform::TestDriver;

// The tests put a PushView on the window above an open home screen and let it ask the portal for
// its preview. They then follow a tap on the card to the container that receives the item.
class PushCardTest : public test::HomeTest {
 protected:
  // Runs after the base set-up, so a test starts from the demo portal's own answers. The loops
  // below depend on this as well: they call SetUp again, and an answer set for one case must not
  // reach the next.
  void SetUp() override {
    HomeTest::SetUp();
    portal().clearOverrides();
  }
  // The type and id are the push payload's. Settling gives the preview request time to be
  // answered, so callers find the card either filled or offering its retry.
  std::shared_ptr<PushView> showCard(int type, const std::string& id) {
    auto card = PushView::initWithFrame(platform::Screen::mainScreen().bounds(), type, id);
    window->addSubview(card);
    settle();
    return card;
  }
  // A modal flow's container, open over the home container.
  std::shared_ptr<ParentViewController> openModal(void (ModalContainers::*store)(const ModalContainers::Container&)) {
    // The member pointer chooses the slot of the modal containers to fill. The container gets a
    // plain child first, so that it has a screen for an item to open over.
    auto modal = std::make_shared<ParentViewController>();
    modal->addChildViewController(std::make_shared<platform::ViewController>());
    (delegate().modalContainers().*store)(modal);
    return modal;
  }
  // Gives null for an empty container, where back() would be undefined.
  static std::shared_ptr<platform::ViewController> topOf(const std::shared_ptr<ParentViewController>& container) {
    const auto& children = container->childViewControllers();
    return children.empty() ? nullptr : children.back();
  }
};

// The card's top moves by 44, half of the 88 points between the two screens: 56 becomes 100. The
// close button starts 12 above the card's top, 44 and 88, and reaches 20 points past its right
// edge at 290.
TEST_F(PushCardTest, ThePreviewFillsTheCardOnEachScreen) {
  for (double height : {480.0, 568.0}) {
    SCOPED_TRACE(height);
    open(height);
    auto card = showCard(2, "2001");
    const auto previews = portal().requestsTo(kNewsPushPath);
    // A single request in both passes also shows that the rebuilt fixture starts with an empty
    // request log.
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].params.find("news_type")->second, "2");
    EXPECT_EQ(previews[0].params.find("news_id")->second, "2001");
    const bool tall = height == 568;
    EXPECT_EQ(card->pushBgView()->frame(), (platform::Rect{30, tall ? 100.0 : 56.0, 260, 376}));
    ASSERT_TRUE(card->closeButton());
    EXPECT_EQ(card->closeButton()->frame(), (platform::Rect{270, tall ? 88.0 : 44.0, 40, 40}));
    EXPECT_FALSE(card->loadingView()->isAnimating());
    ASSERT_TRUE(card->titleLabel());
    EXPECT_EQ(card->titleLabel()->text(), "冬季自驾川西，沃恩轿跑四千公里用车心得") << "the thread's own title";
    ASSERT_TRUE(card->summaryLabel());
    ASSERT_TRUE(card->viewButton());
    // The retry button is created on a failure, so after a good preview it is null and not merely
    // hidden.
    EXPECT_FALSE(card->refresh_btn());
    // The card takes every touch, also beside it.
    EXPECT_EQ(TestDriver::viewAt({10, 10})->className(), "View");
    EXPECT_NE(TestDriver::viewAt({10, 10}), home->settingsBtn());
    TearDown();
    SetUp();
  }
}

// The card passes through three states: a first failure that creates the retry, a second that
// keeps it, and an answer that hides it and adds the view button. The close button is there from
// the first failure, so a card without a preview can still be dismissed.
TEST_F(PushCardTest, AFailedPreviewOffersARetryThatFillsTheCardWhenItAnswers) {
  drop(kNewsPushPath);
  open();
  auto card = showCard(1, "1001");
  ASSERT_TRUE(card->refresh_btn());
  EXPECT_FALSE(card->refresh_btn()->isHidden());
  EXPECT_EQ(card->refreshLal()->text(), kPushRetryText);
  EXPECT_TRUE(card->closeButton());
  EXPECT_FALSE(card->viewButton());
  EXPECT_EQ(notices_, std::vector<std::string>{kNetworkNoticeText});

  // The network notice takes the touches while it shows.
  runFor(1.6);
  // Still failing: the retry stays.
  tap(card->refresh_btn());
  EXPECT_FALSE(card->refresh_btn()->isHidden());
  EXPECT_FALSE(card->viewButton());

  // Lifts the dropped route, so that the next tap gets the demo portal's preview. The second
  // notice needs its 1.6 seconds as well before the button can be reached.
  portal().clearOverrides();
  runFor(1.6);
  tap(card->refresh_btn());
  EXPECT_TRUE(card->refresh_btn()->isHidden());
  EXPECT_TRUE(card->refreshLal()->isHidden());
  ASSERT_TRUE(card->viewButton());
  // The retry asks for the same item again; the id is kept from the card's creation.
  EXPECT_EQ(portal().requestsTo(kNewsPushPath).back().params.find("news_id")->second, "1001");
}

// Two choices are tested together: the preview's news_type picks the screen, and the open modal
// flows pick the container. Login and settings receive the item, a reply is passed over, and with
// settings and a reply both open, settings get it.
TEST_F(PushCardTest, ViewingTheItemGoesByThePreviewsTypeOntoTheContainerInFront) {
  enum class Modal { None, Login, Reply, ReplyAndSettings };
  struct Case {
    std::string name;
    int payloadType;
    std::string preview;  // "" for the demo portal's own preview of the payload's type
    Modal modal;
    std::string screen;   // "" when nothing opens
    bool onModal;
  };
  // In the first row the payload says type 1 and the preview type 2, so a thread opens, with id
  // 2001 at page 3. An unknown type or a preview that is an array still gives a view button, but
  // tapping it opens nothing.
  const Case cases[] = {
      {"preview's type wins", 1, R"({"news_type": "2", "news_id": "2001", "news_page": "3"})", Modal::None,
       "PostContentViewController", false},
      {"login open", 1, "", Modal::Login, "NewsContentViewController", true},
      {"reply skipped", 1, "", Modal::Reply, "NewsContentViewController", false},
      {"settings before reply", 2, "", Modal::ReplyAndSettings, "PostContentViewController", true},
      {"event page", 4, "", Modal::None, "WebViewController", false},
      {"unknown type", 9, R"({"news_type": "9", "news_id": "1"})", Modal::None, "", false},
      {"not an object", 1, R"(["news_type", "1"])", Modal::None, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.preview.empty()) answer(kNewsPushPath, c.preview);
    open();
    // Set only for a flow that should receive the item. The reply container is opened without
    // being kept, since nothing is expected on it.
    std::shared_ptr<ParentViewController> modal;
    if (c.modal == Modal::Login) modal = openModal(&ModalContainers::setLoginNavController);
    if (c.modal == Modal::Reply || c.modal == Modal::ReplyAndSettings)
      openModal(&ModalContainers::setReplyPostNavController);
    if (c.modal == Modal::ReplyAndSettings) modal = openModal(&ModalContainers::setSettingsNavController);
    // Moves the cover panel before the card appears. With the panel left shut, the later check of
    // ADState would pass without the card having done anything.
    home->doClickDisplyAD();
    runFor(0.4);
    auto card = showCard(c.payloadType, "1001");
    ASSERT_TRUE(card->viewButton());
    tap(card->viewButton());

    EXPECT_FALSE(card->superview());
    // The cover panel shuts whatever the item.
    EXPECT_EQ(home->ADState(), 1);
    // The log is searched and not read from its end, because opening the item may record events of
    // its own.
    const auto ids = events();
    EXPECT_NE(std::find(ids.begin(), ids.end(), kPushViewEvent), ids.end());
    auto shown = topOf(c.onModal ? modal : container);
    // When nothing should open, the home screen must still be on top, so an empty name stands for
    // its class.
    EXPECT_EQ(c.screen.empty() ? std::string("RootViewController") : c.screen, shown->className());
    // At most one of the three casts succeeds in a case, so just the checks for the screen that
    // opened are run.
    if (auto article = std::dynamic_pointer_cast<NewsContentViewController>(shown)) {
      // The entry type tells where the article was opened: 0 on a modal flow, 1 on the home
      // container.
      EXPECT_EQ(article->entryType(), c.onModal ? 0 : 1);
      EXPECT_EQ(article->newsId(), "1001");
      EXPECT_EQ(article->newsURL().find('?'), std::string::npos);
      EXPECT_EQ(article->newsType(), "0");
    }
    if (auto thread = std::dynamic_pointer_cast<PostContentViewController>(shown)) {
      EXPECT_EQ(thread->post_Id(), "2001");
      // An empty preview field means the demo portal's preview, which leads to page 1; the
      // overriding preview names page 3.
      EXPECT_EQ(thread->current_page(), c.preview.empty() ? 1 : 3);
    }
    if (auto page = std::dynamic_pointer_cast<WebViewController>(shown)) {
      EXPECT_EQ(page->titleName(), "");
      EXPECT_NE(page->URL().find("/event/spring-drive.html"), std::string::npos);
      EXPECT_EQ(platform::plainTextOf(page->eventShareInfo(), "event_title"), "春季试驾会报名开始");
    }
    TearDown();
    SetUp();
  }
}

TEST_F(PushCardTest, APictureSetOpensWithItsCaptionsAndAnEmptyOneOpensNothing) {
  struct Case {
    std::string id;
    std::vector<std::string> captions;  // empty: nothing opens
  };
  const Case cases[] = {{"9001", {"展馆入口", "", "新能源展区"}}, {"9002", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The raw string is split around the id, so for 9001 the body reads {"news_type": "3",
    // "news_id": "9001"}.
    answer(kNewsPushPath, R"({"news_type": "3", "news_id": ")" + c.id + R"("})");
    open();
    auto card = showCard(3, c.id);
    tap(card->viewButton());
    settle();
    EXPECT_FALSE(card->superview());
    auto browser = std::dynamic_pointer_cast<PyxoPhotoBrowser>(top());
    // The cast is null when the home screen stayed on top, as it must for 9002, whose caption list
    // is empty.
    EXPECT_EQ(static_cast<bool>(browser), !c.captions.empty());
    if (browser) {
      std::vector<std::string> captions;
      for (const auto& photo : PushView::photos()->photos()) captions.push_back(photo->caption().value_or("<none>"));
      EXPECT_EQ(captions, c.captions);
    }
    TearDown();
    SetUp();
  }
}

// Both events are looked up: the close event has to be there and the view event must not, so
// closing cannot be counted as viewing.
TEST_F(PushCardTest, TheCloseButtonTakesTheCardAwayAndOpensNothing) {
  open();
  auto card = showCard(1, "1001");
  tap(card->closeButton());
  EXPECT_FALSE(card->superview());
  EXPECT_EQ(top(), home);
  const auto ids = events();
  EXPECT_NE(std::find(ids.begin(), ids.end(), kPushCloseEvent), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), kPushViewEvent), ids.end());
}

}  // namespace
}  // namespace vorn
