// Turning a thread's pages (buttons, picker, typed page number, pulls past
// either end), the two tabs, full-screen reading and the pull indicators'
// states at every scroll position.
#include <gtest/gtest.h>

#include "ThreadPageFixture.h"
#include "core/LaunchKeys.h"
#include "forum/thread/PostContentRefreshView.h"
#include "forum/thread/PostPageSelectView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/KeyboardKeys.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/WebView.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

constexpr char kPagePath[] = "/bbs/bbs_iphone_5.php";
// Thread 2001 has three pages; any id the portal does not know has one.
constexpr char kOnePageThread[] = "121000";  // the first club's newest thread, without replies

class PostContentPagingTest : public ThreadPageTest {
 protected:
  void TearDown() override {
    platform::Device::currentDevice().setSystemVersion("8.4");
    platform::Screen::mainScreen().reset();
    ThreadPageTest::TearDown();
  }

  static void setFullScreen(const char* value) {
    if (value)
      platform::UserDefaults::standardUserDefaults().setObject(kFullScreenKey, platform::Value(value));
    else
      platform::UserDefaults::standardUserDefaults().removeObject(kFullScreenKey);
  }

  std::vector<std::string> pagesAsked() {
    std::vector<std::string> pages;
    for (const auto& r : portal().requestsTo(kPagePath)) pages.push_back(r.param("p"));
    return pages;
  }

  static std::string notice(const PostContentViewController& thread) {
    return thread.HUD() ? thread.HUD()->labelText() : std::string();
  }

  // Lets a notice go so the next one may show.
  void letNoticeGo() { runFor(kNoticeSeconds + 0.5); }

  // Every page of the thread a long one: many floors of text.
  void serveLongPages() {
    std::string html = "<html><body>";
    for (int floor = 1; floor <= 120; ++floor)
      html += "<p>" + std::to_string(floor) + "楼：川西的路况比想象中好，沿途加油站也不少。</p>";
    html += "</body></html>";
    portal::RouteOverride page;
    page.body = html;
    page.contentType = "text/html; charset=utf-8";
    portal().overrideRoute(kPagePath, page);
  }

  // A finger on the page's field of that type: the page scrolled to it, then
  // a tap on its middle. False when the page has no such field.
  bool tapPageField(const PostContentViewController& thread, const std::string& type) {
    const auto& document = thread.webView()->document();
    if (!document) return false;
    for (const auto& field : document->textFields()) {
      if (field.type != type) continue;
      thread.webView()->scrollView()->scrollRectToVisible(field.frame, false);
      runFor(0.1);
      TestDriver::tapAt(thread.webView()->documentView()->convertPointToView(field.frame.center(), nullptr));
      runFor(0.5);  // the keyboard rises
      return true;
    }
    return false;
  }

  // A finger on the key of the drawn keyboard showing `label`.
  static bool tapDrawnKey(const std::string& label) {
    const platform::Rect keys = platform::Keyboard::shared().keysView()->frameInWindow();
    for (const auto& cap : platform::keyboardKeyCaps(keys, platform::Keyboard::shared().layout()))
      if (cap.label == label) {
        TestDriver::tapAt(cap.frame.center());
        return true;
      }
    return false;
  }

  // The page-number bar right on top of the keyboard, or resting below the page.
  static bool barRidesOnKeyboard(const PostContentViewController& thread) {
    const double keyboardTop = platform::Keyboard::shared().frame().y();
    return platform::Keyboard::shared().isVisible() && thread.inputTextField()->isFirstResponder() &&
           thread.pageSelectionImgView()->frameInWindow().maxY() == keyboardTop;
  }
  static bool barRestsBelowPage(PostContentViewController& thread) {
    return thread.pageSelectionImgView()->frame().y() == thread.view()->frame().height() &&
           thread.hideKeyBoardButton()->isHidden();
  }

  static bool barsInFullScreenLayout(const PostContentViewController& thread) {
    return thread.titlebgImage()->frame().height() == 25 && thread.shareButton()->alpha() == 0 &&
           thread.webView()->frame().y() == 25;
  }
  static bool barsInNormalLayout(const PostContentViewController& thread) {
    return thread.titlebgImage()->frame().height() == 51 && thread.shareButton()->alpha() == 1 &&
           thread.webView()->frame().y() == 51 && thread.backButton()->frame() == platform::Rect{0, 0, 50, 50};
  }
};

TEST_F(PostContentPagingTest, ButtonsRefuseStepsPastEitherEndWithTheirNotice) {
  struct Case {
    const char* name;
    const char* thread;
    int page;
    bool forward;
    const char* notice;
  } cases[] = {
      {"one page, next", kOnePageThread, 1, true, kOnlyOnePageNotice},
      {"one page, previous", kOnePageThread, 1, false, kOnlyOnePageNotice},
      {"first of three, previous", kThreadId, 1, false, kFirstPageReachedNotice},
      {"last of three, next", kThreadId, 3, true, kLastPageReachedNotice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto thread = openThread(c.thread, c.page);
    const auto asked = pagesAsked().size();
    TestDriver::tap(c.forward ? thread->pageNextButton() : thread->pageBackButton());
    EXPECT_EQ(notice(*thread), c.notice);
    EXPECT_EQ(thread->current_page(), c.page);
    EXPECT_EQ(pagesAsked().size(), asked);
    letNoticeGo();
    thread->doBack();
    runFor(0.5);
  }
}

TEST_F(PostContentPagingTest, ButtonsStepOnePageBehindTheSpinnerAndTheSecondNoticeWaits) {
  auto thread = openThread();
  // Pressed without turning the run loop, so the page is still out.
  TestDriver::press(thread->pageNextButton());
  EXPECT_EQ(thread->current_page(), 2);
  EXPECT_EQ(thread->SaveCurrentPage(), 1);
  EXPECT_EQ(thread->pageTitle()->text(), "2/3");
  EXPECT_TRUE(thread->webView()->isHidden());
  EXPECT_TRUE(thread->loadingView()->isAnimating());
  ASSERT_TRUE(waitForPage(thread));
  TestDriver::tap(thread->pageBackButton());
  ASSERT_TRUE(waitForPage(thread));
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "1"}));

  // One notice at a time: a second refusal while the first shows is dropped.
  TestDriver::tap(thread->pageBackButton());
  ASSERT_EQ(notice(*thread), kFirstPageReachedNotice);
  thread->PageNext();  // allowed: a step is no notice
  ASSERT_TRUE(waitForPage(thread));
  thread->PageNext();
  ASSERT_TRUE(waitForPage(thread));
  thread->PageNext();
  EXPECT_EQ(notice(*thread), kFirstPageReachedNotice);
}

TEST_F(PostContentPagingTest, ThePickerLoadsOnlyAnotherPageWithoutTheSlide) {
  auto thread = openThread();
  TestDriver::tap(thread->pagePicker());
  runFor(0.5);
  auto picker = std::dynamic_pointer_cast<PostPageSelectView>(TestDriver::findByClass("PostPageSelectView"));
  ASSERT_TRUE(picker);
  EXPECT_EQ(thread->numberOfRowsInComponent(*picker, 0), 3);
  EXPECT_EQ(picker->currentPage(), 1);

  thread->dismissWithSelectPage(*picker, 1);
  EXPECT_EQ(pagesAsked().size(), 1u);
  thread->dismissWithSelectPage(*picker, 3);
  EXPECT_EQ(thread->pageTitle()->text(), "3/3");
  EXPECT_EQ(thread->pageSelectionPageShowLbl()->text(), "当前页：3/3");
  EXPECT_TRUE(thread->webView()->isHidden());
  ASSERT_TRUE(waitForPage(thread));
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(thread->webView()->layer().animationForKey("animation"), nullptr);
}

TEST_F(PostContentPagingTest, ThePageNumberBarTakesOnlyAnotherPageOfTheThread) {
  auto thread = openThread(kThreadId, 2);
  struct Case {
    const char* typed;
    const char* notice;  // nullptr: the page loads
    const char* page;
  } cases[] = {
      {"", kWrongPageNumberNotice, nullptr},
      {"0", kWrongPageNumberNotice, nullptr},
      {"abc", kWrongPageNumberNotice, nullptr},
      {"4", kWrongPageNumberNotice, nullptr},  // one past the last page
      {"2", "您当前正在第2页", nullptr},
      {"3", nullptr, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    thread->inputTextField()->becomeFirstResponder();
    runFor(0.5);  // the bar rides up on the keyboard
    thread->inputTextField()->setText(c.typed);
    const auto asked = pagesAsked().size();
    // Pressed without turning the run loop: the bar is checked before the
    // page's answer can rewrite it.
    TestDriver::press(thread->pageConfirmButton());
    if (c.notice) {
      ASSERT_EQ(notice(*thread), c.notice);
      // Centred above the bottom bar, and the keyboard stays for another try.
      EXPECT_EQ(thread->HUD()->frame(), (platform::Rect{0, 0, 320, 409}));
      EXPECT_TRUE(thread->inputTextField()->isFirstResponder());
      EXPECT_EQ(pagesAsked().size(), asked);
      letNoticeGo();
    } else {
      EXPECT_FALSE(thread->inputTextField()->isFirstResponder());
      EXPECT_EQ(thread->pageSelectionPageShowLbl()->text(), "当前页：3/3");
      ASSERT_TRUE(waitForPage(thread));
      EXPECT_EQ(pagesAsked().back(), c.page);
    }
  }
  // "取消" only lets the keyboard go.
  thread->inputTextField()->becomeFirstResponder();
  TestDriver::tap(TestDriver::findByText("取消"));
  EXPECT_FALSE(thread->inputTextField()->isFirstResponder());
  EXPECT_TRUE(thread->hideKeyBoardButton()->isHidden());
}

// The page's own box at its foot ("跳至 [ ] 页") as a finger uses it: a tap
// gives the bar's field the number pad, with the bar on top of it; digits typed
// on the keyboard and on the drawn pad show in the bar, and 确定 goes to that
// page; 取消 and Escape close the bar with the keyboard.
TEST_F(PostContentPagingTest, ThePageBoxTakesTypedDigitsAndGoesToThatPage) {
  auto thread = openThread();
  struct Closing {
    const char* name;
    void (*close)();
  } closings[] = {
      {"取消", [] { TestDriver::tap(TestDriver::findByText(platform::kCancelButtonTitle)); }},
      {"Escape",
       [] {
         const auto out = platform::EscapeKey::frontWayOut();
         ASSERT_TRUE(out) << "no way out of the bar";
         if (out.control) TestDriver::tapAt(out.tapAt);
         else out.leave();
       }},
  };
  for (const Closing& c : closings) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(tapPageField(*thread, kPageBoxFieldType));
    EXPECT_TRUE(thread->inputTextField()->isFirstResponder());
    EXPECT_EQ(platform::Keyboard::shared().type(), platform::KeyboardType::NumberPad);
    EXPECT_TRUE(barRidesOnKeyboard(*thread));
    EXPECT_FALSE(thread->hideKeyBoardButton()->isHidden());  // a tap on the page above closes it too
    TestDriver::backspace(3);  // what an earlier try left
    TestDriver::typeText("2");
    EXPECT_EQ(thread->inputTextField()->text(), "2");
    c.close();
    runFor(0.5);
    EXPECT_FALSE(platform::Keyboard::shared().isVisible());
    EXPECT_TRUE(barRestsBelowPage(*thread));
    EXPECT_EQ(pagesAsked().size(), 1u);
  }

  ASSERT_TRUE(tapPageField(*thread, kPageBoxFieldType));
  TestDriver::backspace(3);
  TestDriver::typeText("1");
  ASSERT_TRUE(tapDrawnKey("2"));
  EXPECT_EQ(thread->inputTextField()->text(), "12");
  ASSERT_TRUE(tapDrawnKey("delete"));
  ASSERT_TRUE(tapDrawnKey("3"));
  EXPECT_EQ(thread->inputTextField()->text(), "13");
  TestDriver::tap(TestDriver::findByText("确定"));
  EXPECT_EQ(notice(*thread), kWrongPageNumberNotice);
  EXPECT_TRUE(barRidesOnKeyboard(*thread));  // the keyboard stays for another try
  letNoticeGo();
  TestDriver::backspace(2);
  ASSERT_TRUE(tapDrawnKey("3"));
  TestDriver::tap(TestDriver::findByText("确定"));
  EXPECT_EQ(thread->pageTitle()->text(), "3/3");
  ASSERT_TRUE(waitForPage(thread));
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "3"}));
  EXPECT_NE(thread->webView()->loadedHTML().find("第3页的回复"), std::string::npos);
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());
  EXPECT_TRUE(barRestsBelowPage(*thread));
}

// The bar rides only on its own field's keyboard: another field of the page
// raises a keyboard of its own, without the bar.
TEST_F(PostContentPagingTest, TheBarRidesOnlyOnItsOwnFieldsKeyboard) {
  portal::RouteOverride page;
  page.body = "<html><body><p>一楼</p><p>搜索 <input type=\"text\" name=\"q\" style=\"width:120px;height:24px\"></p></body></html>";
  page.contentType = "text/html; charset=utf-8";
  portal().overrideRoute(kPagePath, page);
  auto thread = openThread();
  ASSERT_TRUE(tapPageField(*thread, "text"));
  EXPECT_TRUE(platform::Keyboard::shared().isVisible());
  EXPECT_TRUE(thread->webView()->isFirstResponder());
  EXPECT_FALSE(thread->inputTextField()->isFirstResponder());
  EXPECT_TRUE(barRestsBelowPage(*thread));
}

TEST_F(PostContentPagingTest, TheAuthorTabRestartsAtPageOneAndTheTabOnShowOnlyRecolours) {
  auto thread = openThread(kThreadId, 2);
  TestDriver::tap(TestDriver::findByText(kAuthorOnlyTabText));
  EXPECT_EQ(thread->myPostTpye(), 1);
  EXPECT_EQ(thread->moveLineImg()->frame().x(), 175);
  EXPECT_EQ(thread->authorOnlyLabel()->textColor(), platform::Color::white());
  EXPECT_EQ(thread->allPostsLabel()->textColor(), platform::Color::rgb255(189, 232, 255));
  ASSERT_TRUE(waitForPage(thread));
  const auto info = portal().requestsTo(kPostsPageNumPath);
  ASSERT_EQ(info.size(), 2u);
  EXPECT_EQ(info[1].param("type"), "1");
  const auto pages = portal().requestsTo(kPagePath);
  EXPECT_EQ(pages.back().param("p"), "1");
  EXPECT_EQ(pages.back().param("type"), "1");
  EXPECT_EQ(thread->pageTitle()->text(), "1/1");

  // Tapping the tab on show again asks for nothing.
  TestDriver::tap(TestDriver::findByText(kAuthorOnlyTabText));
  runFor(0.5);
  EXPECT_EQ(portal().requestsTo(kPostsPageNumPath).size(), 2u);

  TestDriver::tap(TestDriver::findByText(kAllPostsTabText));
  EXPECT_EQ(thread->moveLineImg()->frame().x(), 78.5);
  ASSERT_TRUE(waitForPage(thread));
  EXPECT_EQ(portal().requestsTo(kPostsPageNumPath).back().param("type"), "0");
  EXPECT_EQ(thread->pageTitle()->text(), "1/3");
}

// Content 1000 points high; the web view 358 points high on the short screen.
TEST_F(PostContentPagingTest, IndicatorsArmAtTheirDistances) {
  platform::Screen::mainScreen().setHeight(480);
  struct Case {
    const char* name;
    const char* system;
    int page;
    double y;
    bool upper;  // which indicator is looked at
    int label;
    bool hidden;
  } cases[] = {
      {"pulled down 49.9 points", "8.4", 2, -49.9, true, kThreadPullPrevious, false},
      {"pulled down 50 points", "8.4", 2, -50, true, kThreadPullReleasePrevious, false},
      {"scrolled into the text, upper", "8.4", 2, 1, true, kThreadPullPrevious, true},
      {"page 1 pulled down", "8.4", 1, -80, true, kThreadPullFirstPage, false},
      {"last page, end not yet shown", "8.4", 3, 641.9, false, kThreadPullMoreReplies, true},
      {"last page, end shown", "8.4", 3, 642, false, kThreadPullMoreReplies, false},
      {"last page, 49.9 past the end", "8.4", 3, 691.9, false, kThreadPullMoreReplies, false},
      {"last page, 50 past the end", "8.4", 3, 692, false, kThreadPullReleaseMoreReplies, false},
      {"before the last, system 8", "8.4", 2, 705.4, false, kThreadPullNext, false},
      {"before the last, system 8, armed", "8.4", 2, 705.5, false, kThreadPullReleaseNext, false},
      {"before the last, system 6", "6.1", 2, 731.4, false, kThreadPullNext, false},
      {"before the last, system 6, armed", "6.1", 2, 731.5, false, kThreadPullReleaseNext, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Device::currentDevice().setSystemVersion(c.system);
    auto thread = openThread(kThreadId, c.page);
    auto scroll = thread->webView()->scrollView();
    ASSERT_EQ(thread->webView()->bounds().height(), 358);
    scroll->setContentSize({320, 1000});
    scroll->setContentOffset({0, c.y});
    const auto& indicator = c.upper ? thread->topRefreshView() : thread->bottomRefreshView();
    EXPECT_EQ(indicator->lblType(), c.label);
    EXPECT_EQ(indicator->isHidden(), c.hidden);
    if (!c.upper) {
      EXPECT_EQ(indicator->frame().y(), 1000);
    }
    thread->doBack();
    runFor(0.5);
  }
}

// Pages turned with the next button rest with their own texts: no armed
// "松开进入下一页" is left from the page before, and the last page offers more
// replies, not a next page.
TEST_F(PostContentPagingTest, PagesTurnedByTheButtonRestWithTheirOwnPullTexts) {
  auto thread = openThread();
  struct Step {
    const char* title;
    int label;
    const char* text;
  } steps[] = {
      {"2/3", kThreadPullNext, "上拉进入下一页"},
      {"3/3", kThreadPullMoreReplies, "上拉加载更多回复"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.title);
    TestDriver::tap(thread->pageNextButton());
    ASSERT_TRUE(waitForPage(thread));
    runFor(1.0);
    EXPECT_EQ(thread->pageTitle()->text(), step.title);
    EXPECT_FALSE(thread->webView()->scrollView()->isDragging());
    EXPECT_EQ(thread->bottomRefreshView()->lblType(), step.label);
    EXPECT_EQ(thread->bottomRefreshView()->imgType(), kPullPictureDown);
    EXPECT_EQ(thread->bottomRefreshView()->refreshLbl()->text(), step.text);
    EXPECT_EQ(thread->topRefreshView()->lblType(), kThreadPullPrevious);
  }
}

// A jump by the picker from the short last page back to the long first one:
// the indicator below the page rests under the new page's end, out of sight,
// not where the last page ended, over the first page's text, until a scroll
// moves it.
TEST_F(PostContentPagingTest, AJumpByThePickerLeavesNoIndicatorOverThePage) {
  auto thread = openThread();
  auto scroll = thread->webView()->scrollView();
  auto jumpTo = [&](int page) {
    TestDriver::tap(thread->pagePicker());
    runFor(0.5);
    auto picker = std::dynamic_pointer_cast<PostPageSelectView>(TestDriver::findByClass("PostPageSelectView"));
    ASSERT_TRUE(picker);
    picker->pickerView()->selectRow(page - 1, 0, false);
    TestDriver::tap(picker->okButton());
    ASSERT_TRUE(waitForPage(thread));
    runFor(1.0);
    ASSERT_EQ(thread->pageTitle()->text(), std::to_string(page) + "/3");
  };
  jumpTo(3);
  // The last page holds one floor: its end, and the indicator under it, show.
  ASSERT_LT(scroll->contentSize().height, thread->webView()->bounds().height());
  EXPECT_TRUE(TestDriver::isVisible(*thread->bottomRefreshView()->refreshLbl()));
  // The reader moves the short page a little; it comes to rest again.
  scroll->setContentOffset({0, 10});
  scroll->setContentOffset({0, 0});
  runFor(0.5);

  jumpTo(1);
  const auto below = thread->bottomRefreshView();
  ASSERT_GT(scroll->contentSize().height, thread->webView()->bounds().height());
  EXPECT_EQ(below->lblType(), kThreadPullNext);
  EXPECT_EQ(below->frame().y(), scroll->contentSize().height) << "under the page's end";
  EXPECT_FALSE(TestDriver::isVisible(*below->refreshLbl()));
  EXPECT_EQ(TestDriver::findByText("上拉进入下一页"), nullptr) << "drawn over the page";
}

TEST_F(PostContentPagingTest, AOnePageThreadShowsNothingBelowAndTheFirstPageAbove) {
  auto thread = openThread(kOnePageThread);
  auto scroll = thread->webView()->scrollView();
  scroll->setContentOffset({0, -60});
  EXPECT_EQ(thread->topRefreshView()->lblType(), kThreadPullFirstPage);
  EXPECT_EQ(thread->topRefreshView()->imgType(), kPullPictureNone);
  EXPECT_EQ(thread->topRefreshView()->refreshLbl()->text(), "当前是第一页");
  EXPECT_EQ(thread->bottomRefreshView()->lblType(), kThreadPullNone);
  EXPECT_EQ(thread->bottomRefreshView()->refreshLbl()->text(), "");
  thread->scrollViewDidEndDragging(*scroll, false);
  runFor(0.5);
  EXPECT_EQ(pagesAsked().size(), 1u);
}

TEST_F(PostContentPagingTest, ReleasingPastTheEndTurnsThePageWithTheSlideAndRestsAfterIt) {
  // From the full page 2 to page 3, which holds one floor.
  auto thread = openThread(kThreadId, 2);
  auto scroll = thread->webView()->scrollView();
  thread->scrollViewWillBeginDragging(*scroll);
  // Not pulled far enough (labels 4 above, 6 below): a release does nothing.
  const double content = scroll->contentSize().height;
  scroll->setContentOffset({0, content - thread->webView()->bounds().height()});
  ASSERT_EQ(thread->bottomRefreshView()->lblType(), kThreadPullNext);
  thread->scrollViewDidEndDragging(*scroll, false);
  EXPECT_EQ(thread->current_page(), 2);
  scroll->setContentOffset({0, scroll->contentSize().height});
  ASSERT_EQ(thread->bottomRefreshView()->lblType(), kThreadPullReleaseNext);
  thread->scrollViewDidEndDragging(*scroll, false);
  EXPECT_EQ(thread->bottomRefreshView()->imgType(), kPullPictureLoading);
  EXPECT_EQ(thread->bottomRefreshView()->refreshLbl()->text(), "正在加载");
  EXPECT_EQ(scroll->contentInset().bottom, 50);
  EXPECT_EQ(thread->current_page(), 3);
  // The old page stays in view while the next one loads.
  EXPECT_FALSE(thread->webView()->isHidden());
  ASSERT_TRUE(runUntil([&] { return thread->webView()->layer().animationForKey("animation") != nullptr; }));
  EXPECT_EQ(thread->webView()->layer().animationForKey("animation")->subtype, platform::kTransitionFromTop);
  EXPECT_EQ(scroll->contentInset().bottom, 0);
  runFor(0.75);
  EXPECT_EQ(thread->bottomRefreshView()->imgType(), kPullPictureDown);
  // Page 3 is the last: below it a pull asks for more replies.
  EXPECT_EQ(thread->bottomRefreshView()->lblType(), kThreadPullMoreReplies);
  EXPECT_EQ(thread->topRefreshView()->lblType(), kThreadPullPrevious);

  // Back by a pull from the top, the slide from the bottom. Page 3 is shorter
  // than the web view, so its end is pulled up at the same time: only the step
  // back is taken.
  ASSERT_TRUE(waitForPage(thread));
  ASSERT_LT(scroll->contentSize().height, thread->webView()->bounds().height());
  scroll->setContentOffset({0, -50});
  thread->scrollViewDidEndDragging(*scroll, false);
  EXPECT_EQ(scroll->contentInset().top, 50);
  EXPECT_EQ(thread->current_page(), 2);
  ASSERT_TRUE(runUntil([&] { return thread->webView()->layer().animationForKey("animation") != nullptr; }));
  EXPECT_EQ(thread->webView()->layer().animationForKey("animation")->subtype, platform::kTransitionFromBottom);
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"2", "3", "2"}));
}

TEST_F(PostContentPagingTest, AFailedPullReturnsToTheSavedPageWithRestingIndicators) {
  auto thread = openThread(kThreadId, 2);
  auto scroll = thread->webView()->scrollView();
  portal::RouteOverride drop;
  drop.closeConnection = true;
  portal().overrideRoute(kPagePath, drop);
  scroll->setContentOffset({0, scroll->contentSize().height});
  thread->scrollViewDidEndDragging(*scroll, false);
  EXPECT_EQ(thread->current_page(), 3);
  EXPECT_EQ(thread->pageTitle()->text(), "3/3");
  ASSERT_TRUE(runUntil([&] { return thread->current_page() == 2; }, 20));
  EXPECT_EQ(thread->pageTitle()->text(), "2/3");
  EXPECT_EQ(scroll->contentInset().bottom, 0);
  EXPECT_EQ(thread->bottomRefreshView()->imgType(), kPullPictureDown);
  EXPECT_EQ(thread->bottomRefreshView()->lblType(), kThreadPullNext);
  EXPECT_FALSE(thread->topRefreshView()->isHidden());
  EXPECT_EQ(thread->topRefreshView()->lblType(), kThreadPullPrevious);
  EXPECT_FALSE(thread->webView()->isHidden());
}

TEST_F(PostContentPagingTest, APageThatFailedIsAskedAgainWhenTheReaderAsksNotAtEveryDrag) {
  // The page information answers (three pages), the page itself does not:
  // an error with nothing to read, which a reload may mend.
  portal::RouteOverride missing;
  missing.status = 503;
  missing.body = "<html><body></body></html>";
  missing.contentType = "text/html; charset=utf-8";
  portal().overrideRoute(kPagePath, missing);
  auto thread = std::make_shared<PostContentViewController>();
  thread->setPost_Id(kThreadId);
  thread->setPost_link(threadLink(kThreadId));
  thread->setCurrent_page(1);
  container_->pushChildViewController(thread);
  ASSERT_TRUE(runUntil([&] { return !thread->refreshPlaceholder()->isHidden(); }));
  auto scroll = thread->webView()->scrollView();
  // Drags and wheel notches, down past the end and up past the top, as over
  // the empty view of a failed page.
  for (int notch = 0; notch < 12; ++notch) {
    thread->scrollViewWillBeginDragging(*scroll);
    scroll->setContentOffset({0, notch % 2 == 0 ? scroll->contentSize().height + 80 : -80});
    thread->scrollViewDidEndDragging(*scroll, false);
    runFor(0.3);
  }
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"}));
  EXPECT_EQ(portal().requestsTo(kPostsPageNumPath).size(), 1u);
  EXPECT_EQ(thread->current_page(), 1);
  EXPECT_FALSE(thread->refreshPlaceholder()->isHidden());
  // The reader's own ask (点击重新加载) asks again, and the page shows.
  portal().clearOverride(kPagePath);
  thread->RefreshCurrentView();
  ASSERT_TRUE(waitForPage(thread));
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(portal().requestsTo(kPostsPageNumPath).size(), 2u);
}

TEST_F(PostContentPagingTest, ReleasingOnTheLastPageLoadsItAgainForNewReplies) {
  auto thread = openThread(kThreadId, 3);
  auto scroll = thread->webView()->scrollView();
  const double end = std::max(0.0, scroll->contentSize().height - thread->webView()->bounds().height());
  scroll->setContentOffset({0, end + 50});
  ASSERT_EQ(thread->bottomRefreshView()->lblType(), kThreadPullReleaseMoreReplies);
  thread->scrollViewDidEndDragging(*scroll, false);
  // The page's own spinner shows; the indicator keeps its text.
  EXPECT_TRUE(thread->loadingView()->isAnimating());
  EXPECT_EQ(thread->bottomRefreshView()->lblType(), kThreadPullReleaseMoreReplies);
  EXPECT_EQ(scroll->contentInset().bottom, 0);
  ASSERT_TRUE(waitForPage(thread));
  EXPECT_EQ(portal().requestsTo(kPostsPageNumPath).size(), 2u);
  EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"3", "3"}));
}

TEST_F(PostContentPagingTest, FullScreenReadingHidesTheBarsOnlyWhileTheReaderScrollsDown) {
  setFullScreen(kFullScreenOn);
  serveLongPages();
  auto thread = openThread();
  auto scroll = thread->webView()->scrollView();
  const double content = scroll->contentSize().height;
  ASSERT_GT(content, 2000);
  // Down from the top: the bars go within 0.1 s.
  scroll->setContentOffset({0, 100});
  EXPECT_TRUE(barsInFullScreenLayout(*thread));
  EXPECT_TRUE(thread->isScrolling());
  // Events during the animation are ignored, the indicators' too.
  const double lowerY = thread->bottomRefreshView()->frame().y();
  thread->bottomRefreshView()->setFrame({0, 5, 320, 50});
  scroll->setContentOffset({0, 50});
  EXPECT_TRUE(barsInFullScreenLayout(*thread));
  EXPECT_EQ(thread->bottomRefreshView()->frame().y(), 5);
  EXPECT_EQ(lowerY, content);
  runFor(kBarsSeconds + 0.01);
  EXPECT_FALSE(thread->isScrolling());

  struct Step {
    const char* name;
    double y;
    bool fullScreen;
  } steps[] = {
      {"further down", 400, true},
      {"back up", 300, false},
      {"down again", 350, true},
      {"the top", 0, false},
      {"down", 600, true},
      {"into the last screenful", content - 523 + 1, false},  // tall screen
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    scroll->setContentOffset({0, s.y});
    EXPECT_EQ(barsInFullScreenLayout(*thread), s.fullScreen);
    EXPECT_EQ(barsInNormalLayout(*thread), !s.fullScreen);
    runFor(kBarsSeconds + 0.01);
  }

  // A tap on the page brings the bars back.
  scroll->setContentOffset({0, 1000});
  runFor(kBarsSeconds + 0.01);
  scroll->setContentOffset({0, 1100});
  runFor(kBarsSeconds + 0.01);
  ASSERT_TRUE(barsInFullScreenLayout(*thread));
  thread->gestureRecognizerHandle(*thread->webView()->gestureRecognizers().front());
  EXPECT_TRUE(barsInNormalLayout(*thread));
  EXPECT_TRUE(thread->isOtherScrolling());
  runFor(kBarsSeconds + 0.01);
  EXPECT_FALSE(thread->isOtherScrolling());
}

TEST_F(PostContentPagingTest, WithFullScreenReadingOffTheBarsNeverHide) {
  for (const char* setting : {kFullScreenShots, static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(setting ? setting : "no value");
    setFullScreen(setting);
    serveLongPages();
    auto thread = openThread();
    auto scroll = thread->webView()->scrollView();
    for (double y : {100.0, 400.0, 1200.0}) {
      scroll->setContentOffset({0, y});
      EXPECT_TRUE(barsInNormalLayout(*thread));
      EXPECT_FALSE(thread->isScrolling());
      runFor(kBarsSeconds + 0.01);
    }
    thread->doBack();
    runFor(0.5);
  }
}

TEST_F(PostContentPagingTest, TheNightThemeRepaintsThePageButNotItsIndicators) {
  auto thread = openThread();
  platform::UserDefaults::standardUserDefaults().setObject(kThemeMode, platform::Value(kThemeModeBlack));
  platform::NotificationCenter::defaultCenter().post(kThemeChangeNotify);
  EXPECT_EQ(thread->titlebgImage()->backgroundColor(), platform::Color::rgb255(61, 132, 170));
  EXPECT_EQ(thread->bottomBGImg()->backgroundColor(), platform::Color::rgb255(49, 50, 55));
  EXPECT_EQ(thread->pageTitle()->textColor(), platform::Color::rgb255(110, 119, 130));
  EXPECT_EQ(thread->allPostsLabel()->textColor(), platform::Color::rgb255(209, 216, 220));
  EXPECT_EQ(thread->authorOnlyLabel()->textColor(), platform::Color::rgb255(137, 198, 230));
  EXPECT_EQ(thread->shareButton()->alpha(), 0.5);
  EXPECT_EQ(thread->replyButton()->alpha(), 0.6);
  EXPECT_FALSE(thread->webView()->isOpaque());
  EXPECT_EQ(thread->inputTextField()->keyboardAppearance(), platform::KeyboardAppearance::Dark);
  // The indicators keep the colours they were built with.
  EXPECT_EQ(thread->topRefreshView()->refreshLbl()->textColor(), platform::Color::rgb255(148, 148, 148));
}

}  // namespace
}  // namespace vorn::test
