// The home screen's focus-picture carousel as a reader uses it: the pictures
// from the stored answer and then fresh ones, paging past either end, and the
// pages' taps.
#include <gtest/gtest.h>

#include "forum/thread/PostContentViewController.h"
#include "home/HomeFixture.h"
#include "news/NewsContentViewController.h"
#include "news/NewsHotImageView.h"
#include "platform/ui/Image.h"
#include "ui/PyxoPhotoBrowser.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

using platform::TestDriver;

// `count` records, picture i at `pictures` + "f<i>.jpg".
std::string recordsOf(int count, const std::string& pictures = "http://127.0.0.1:9/") {
  // Record i carries id 900 + i and title 焦点i, so a check can tell from either which picture a
  // page holds. For example, the last of five has id 904.
  std::string body = "{\"focusImgs\": [";
  for (int i = 0; i < count; ++i) {
    if (i) body += ",";
    body += "{\"imgURL\": \"" + pictures + "f" + std::to_string(i) + ".jpg\", \"type\": \"news\", \"id\": \"" +
            std::to_string(900 + i) + "\", \"newsLink\": \"http://127.0.0.1:9/a?id=" + std::to_string(i) +
            "\", \"title\": \"焦点" + std::to_string(i) + "\", \"pageNum\": \"2\"}";
  }
  return body + "]}";
}

// Pages lie in a row with a copy at each end. With five pictures, tag 301 is a copy of the last,
// 302 to 306 are the pictures themselves, and 307 is a copy of the first. A page is 330 points
// wide, so the first picture rests at offset 330. The helpers read position, dots and title from
// the live views after a swipe has come to rest.
class FocusCarouselTest : public test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // With no route overridden, the portal answers with its own carousel, which the last test
    // relies on. Tests that need other records install them after this.
    portal().clearOverrides();
  }
  void load(int count) {
    // The answer is in place before home opens, so no early request can bring in the portal's own
    // pictures.
    answer(kFocusPicturesPath, recordsOf(count));
    open();
    home->getHotImageData();
    settle();
  }
  // Returns the tag of the visible dot that bears the current-page picture, or 0 when there is
  // none, a value no check here expects.
  int currentDot() {
    int current = 0;
    for (int i = 0; i < kFocusPictureLimit; ++i) {
      auto dot = std::static_pointer_cast<platform::ImageView>(home->mainScrollView()->viewWithTag(kFocusPageDotTagBase + i));
      if (!dot->isHidden() && dot->image() && dot->image()->name() == platform::Image::imageNamed(kCurrentDotPicture)->name()) current = kFocusPageDotTagBase + i;
    }
    return current;
  }
  int shownDots() {
    int shown = 0;
    for (int i = 0; i < kFocusPictureLimit; ++i)
      shown += !home->mainScrollView()->viewWithTag(kFocusPageDotTagBase + i)->isHidden();
    return shown;
  }
  double offset() { return home->headerScrollView()->contentOffset().x; }
  // A negative dx moves on to the next picture. The extra second lets the paging finish and any
  // jump from a copy to its real page take place before offset() is read.
  void swipe(double dx, double seconds = 0.2) {
    TestDriver::drag(home->headerScrollView(), dx, 0, seconds);
    settle();
    runFor(1);
  }
};

TEST_F(FocusCarouselTest, AStoredAnswerFillsAtOnceThenTheFreshOneLandsOnTheFirstPicture) {
  load(5);
  ASSERT_EQ(portal().requestsTo(kFocusPicturesPath).size(), 1u);
  EXPECT_EQ(home->lab_hotImageTitle()->text(), "焦点0");
  EXPECT_EQ(platform::textOf(home->focusPage(301)->actionInfo(), "id"), "904");  // copy of the last
  EXPECT_EQ(platform::textOf(home->focusPage(307)->actionInfo(), "id"), "900");  // copy of the first
  EXPECT_EQ(platform::textOf(home->focusPage(304)->actionInfo(), "tag"), "304");

  // Leaving the first picture matters: only from 660 can the later return to 330 be seen as the
  // work of the fresh answer.
  swipe(-330);
  EXPECT_EQ(offset(), 660);
  answer(kFocusPicturesPath, recordsOf(4));
  home->getHotImageData();  // the stored five come first, with no request
  // settle() would run the clock for 0.6 s, past the refresh delay, so only the work already due
  // is run here.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(portal().requestsTo(kFocusPicturesPath).size(), 1u);
  EXPECT_EQ(home->focusCount(), 5);
  runFor(0.3);
  EXPECT_EQ(portal().requestsTo(kFocusPicturesPath).size(), 1u);  // the refresh waits half a second
  // The 0.3 s already run plus at least 0.6 s here passes the half second, so the second request
  // goes out and brings the four records.
  settle();
  runFor(1);
  EXPECT_EQ(portal().requestsTo(kFocusPicturesPath).size(), 2u);
  EXPECT_EQ(home->focusCount(), 4);
  EXPECT_EQ(offset(), 330);
  EXPECT_EQ(shownDots(), 4);
}

TEST_F(FocusCarouselTest, PagingPastEitherEndWrapsByTheNumberOfPictures) {
  struct Case { int count; };
  for (const Case c : {Case{5}, Case{3}, Case{1}}) {
    SCOPED_TRACE(c.count);
    load(c.count);
    EXPECT_EQ(shownDots(), c.count);
    EXPECT_EQ(home->headerScrollView()->contentSize().width, kFocusPageWidth * (c.count + 2));
    // With three pictures the drag goes from 330 to 0, and the carousel then jumps by 3 × 330 to
    // 990, the third picture's own page. The swipe back reaches 1320 and jumps to 330. With one
    // picture both jumps end on the same page.
    swipe(200);  // from the first picture to the copy of the last
    EXPECT_EQ(offset(), kFocusPageWidth * c.count);
    EXPECT_EQ(currentDot(), kFocusPageDotTagBase - 1 + c.count);
    EXPECT_EQ(home->lab_hotImageTitle()->text(), "焦点" + std::to_string(c.count - 1));
    swipe(-200);  // from the last picture to the copy of the first
    EXPECT_EQ(offset(), kFocusPageWidth);
    EXPECT_EQ(currentDot(), kFocusPageDotTagBase);
    EXPECT_EQ(home->lab_hotImageTitle()->text(), "焦点0");
    TearDown();
    SetUp();
  }
}

TEST_F(FocusCarouselTest, AShortDragThatSpringsBackStaysOnItsPicture) {
  load(5);
  swipe(-330);
  // Thirty points is far less than half a page and two seconds is too slow for a flick, so paging
  // returns to 660 and the dot must stay on the second picture.
  swipe(30, 2);  // slowly, a short way: springs back
  EXPECT_EQ(offset(), 660);
  EXPECT_EQ(currentDot(), kFocusPageDotTagBase + 1);
}

TEST_F(FocusCarouselTest, APagesPictureIsFetchedAndDecodedOnlyWhenThePageIsAboutToShow) {
  // The pictures are addressed at the test's portal here, so each fetch can be counted.
  answer(kFocusPicturesPath, recordsOf(5, url("/pic/640x320/")));
  open();
  home->getHotImageData();
  settle();
  // This counts by picture number while shows() goes by page tag. Picture n has its own page at
  // 302 + n, and a picture with a copy can be fetched while one of its two pages is still empty.
  auto fetched = [this](int picture) {
    return portal().requestsTo("/pic/640x320/f" + std::to_string(picture) + ".jpg").size();
  };
  auto shows = [this](int tag) { return home->focusPage(tag)->imageview()->image() != nullptr; };
  EXPECT_EQ(fetched(0), 1u);
  EXPECT_TRUE(shows(302)) << "the page on screen";
  for (int picture = 1; picture < 5; ++picture) EXPECT_EQ(fetched(picture), 0u) << picture;
  for (int tag : {301, 303, 304, 305, 306, 307}) EXPECT_FALSE(shows(tag)) << tag;

  swipe(-330);  // a drag on the first picture readies both pages beside it
  EXPECT_EQ(fetched(1), 1u);
  EXPECT_EQ(fetched(4), 1u) << "the copy of the last, to the left";
  EXPECT_TRUE(shows(301));
  EXPECT_TRUE(shows(303));
  EXPECT_EQ(fetched(2), 0u);
  EXPECT_FALSE(shows(304));
  EXPECT_FALSE(shows(306)) << "the last picture's own page waits although its copy is shown";

  // The drag begins on page 303, whose neighbours are 302 and 304, so picture 2 is fetched
  // although the carousel moves away from it.
  swipe(330);  // back to the first: the drag began beside the third picture's page
  EXPECT_EQ(fetched(2), 1u);
  swipe(330);  // onto the copy of the last: the carousel then stands on the last picture's own page
  EXPECT_EQ(offset(), kFocusPageWidth * 5);
  EXPECT_TRUE(shows(306));
  EXPECT_EQ(fetched(4), 1u) << "its picture read from the stored file";
  // Page 305 now lies beside the one on screen, but no drag has begun there yet, so picture 3 is
  // still not asked for.
  EXPECT_EQ(fetched(3), 0u);
  EXPECT_FALSE(shows(305));
}

TEST_F(FocusCarouselTest, TapsOpenTheTargetAndOnlyRealPagesReport) {
  open();
  struct Case {
    const char* record;
    int tag;
    const char* event;  // "" for none
    std::string screen;
  };
  // The event number is the tag less 301, so page 302 reports 1 and page 306 reports 5. The copies
  // at 301 and 307 report nothing, though a copy still opens its target. The video record reports
  // its tap but opens no screen.
  const Case cases[] = {
      {R"({"type": "news", "id": "900", "newsLink": "http://x/a?id=1", "pageNum": "2"})", 302, "jiaodiantu1", "NewsContentViewController"},
      {R"({"type": "news", "id": "900", "newsLink": "http://x/a?id=1"})", 307, "", "NewsContentViewController"},
      {R"({"type": "bbs", "id": "007", "newsLink": "http://x/t", "pageNum": "3"})", 306, "jiaodiantu5", "PostContentViewController"},
      {R"({"type": "ad", "webLink": "http://x/e", "imgURL": "http://x/p.jpg", "title": "冬季"})", 304, "jiaodiantu3", "WebViewController"},
      {R"({"type": "video", "id": "1"})", 303, "jiaodiantu2", ""},
      {R"({"id": "1"})", 301, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // Earlier events are cleared so that the first one recorded belongs to this tap. The opened
    // screen may add its own after it, which is why only the front is compared.
    platform::services::UsageAnalytics::shared().reset();
    const auto before = container->childViewControllers().size();
    auto page = home->focusPage(c.tag);
    auto record = platform::parseJson(c.record).value();
    // Records loaded by home carry their page's tag, so a record made by hand needs it added as
    // well.
    record["tag"] = std::to_string(c.tag);
    page->setActionInfo(record);
    page->imgClick();
    settle();
    const auto sent = events();
    if (std::string(c.event).empty()) EXPECT_TRUE(sent.empty() || sent.front().rfind("jiaodiantu", 0) != 0);
    else EXPECT_TRUE(!sent.empty() && sent.front() == c.event);
    if (c.screen.empty()) {
      EXPECT_EQ(container->childViewControllers().size(), before);
      continue;
    }
    ASSERT_EQ(top()->className(), c.screen);
    if (auto article = std::dynamic_pointer_cast<NewsContentViewController>(top())) {
      EXPECT_EQ(article->newsURL(), "http://x/a");
      EXPECT_EQ(article->newsId(), "900");
      EXPECT_EQ(article->newsType(), "0");
      EXPECT_EQ(article->entryType(), 1);
    }
    if (auto thread = std::dynamic_pointer_cast<PostContentViewController>(top())) {
      // The id reaches the thread as a number would print, so "007" becomes "7".
      EXPECT_EQ(thread->post_Id(), "7");
      EXPECT_EQ(thread->current_page(), 3);
    }
    if (auto web = std::dynamic_pointer_cast<WebViewController>(top())) {
      EXPECT_FALSE(platform::hasKey(web->eventShareInfo(), "event_bigimg"));
      EXPECT_EQ(platform::textOf(web->eventShareInfo(), "event_title"), "冬季");
    }
    // Going back to home gives the next case the same starting stack to count from.
    container->popChildViewController();
    settle();
  }
}

// The demo portal's carousel holds an article, a thread, a picture set, an
// advert and an article, in that order; each picture opens its own.
TEST_F(FocusCarouselTest, EachOfThePortalsPicturesOpensWhatItShows) {
  open();
  home->getHotImageData();
  settle();
  const std::string screens[] = {"NewsContentViewController", "PostContentViewController", "PyxoPhotoBrowser",
                                 "WebViewController", "NewsContentViewController"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(screens[i]);
    // This also checks the swipe that ended the previous round. If it had missed, the tap below
    // would land on the wrong page.
    ASSERT_EQ(currentDot(), kFocusPageDotTagBase + i);
    auto page = home->focusPage(kFocusPageTagBase + 1 + i);
    // The tap is a real touch on the page's button, so the page must be on screen, unlike the
    // direct imgClick() call in the test above.
    TestDriver::tap(page->clickbutton());
    settle();
    runFor(0.5);
    ASSERT_EQ(top()->className(), screens[i]);
    if (auto browser = std::dynamic_pointer_cast<PyxoPhotoBrowser>(top())) {
      EXPECT_EQ(browser->numberOfPhotos(), 4u);
      EXPECT_EQ(page->photos()->photos().size(), 4u);
    }
    container->popChildViewController();
    settle();
    runFor(0.5);
    swipe(-330);
  }
}

}  // namespace
}  // namespace vorn
