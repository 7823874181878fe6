// Scripts read a web page as a person sees it: its drawn lines, links and
// fields are views of their own to the driver's look-ups and dump (made only
// when a look asks), visible only where the web view shows them, and a tap on
// a link's or a field's node does what a finger on the page does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewPageNodes.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"

namespace {

using platform::TestDriver;
using platform::WebPageNode;
using platform::WebView;

// Keeps every load the web view asks about, in order, so asked[i] and types[i] describe the same
// request. The page loaded in SetUp is the first entry, and a tapped link comes after it.
struct AskedLinks : platform::WebViewDelegate {
  std::vector<std::string> asked;
  std::vector<platform::WebViewNavigationType> types;
  // Nothing here sets it back to false. A test that loads a second page must clear it first, or
  // its wait would end at once on the former load.
  bool finished = false;
  bool shouldStartLoadWithRequest(WebView&, const platform::UrlRequest& request,
                                  platform::WebViewNavigationType type) override {
    // Recorded before the answer is given, so a refused link is still seen by the test.
    asked.push_back(request.url);
    types.push_back(type);
    // A followed link is refused: the page stays, to be read on.
    return type != platform::WebViewNavigationType::LinkClicked;
  }
  void webViewDidFinishLoad(WebView&) override { finished = true; }
};

constexpr char kPageNodesBase[] = "http://portal.test/bbs/thread.html";

std::string pageOfLines() {
  std::string html =
      "<html><body style=\"margin:8px;color:#454545;font-size:15px\">"
      "<p>该帖子不存在或已被删除。</p>"
      "<p>Winter tyres first</p>"
      "<p class=\"tools\"><a href=\"reply.php?floor=2\">回复2楼</a></p>"
      "<p>跳至 <input type=\"number\" name=\"page\" style=\"width:40px;height:24px\"> 页</p>";
  // Sixty filler paragraphs make the page taller than the 440-high web view, so the last line
  // starts out of sight.
  for (int i = 0; i < 60; ++i) html += "<p>填充的段落文字" + std::to_string(i) + "。</p>";
  return html + "<p>页面最后一行</p></body></html>";
}

class WebViewPageNodesTest : public vorn::test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    // The application and keyboard are shared by all tests in the process, so both are reset
    // before this test's window exists.
    platform::Application::sharedApplication().reset();
    platform::Keyboard::shared().reset();
    window_ = platform::Window::create({0, 0, 320, 568});
    window_->makeKeyAndVisible();
    // Leaves a strip of the window above and below: the page shows only between y = 64 and y = 504
    // of 568.
    web_ = WebView::create({0, 64, 320, 440});
    delegate_ = std::make_shared<AskedLinks>();
    // Set before the load starts, so the delegate hears of the page's own request and of its
    // finish.
    web_->setDelegate(delegate_);
    window_->addSubview(web_);
    web_->loadHTMLString(pageOfLines(), kPageNodesBase);
    // A fatal failure here also keeps the test body from running, so the tests can count on a
    // loaded page.
    ASSERT_TRUE(runUntil([&] { return delegate_->finished; }));
    runUntilIdle();
  }
  void TearDown() override {
    web_.reset();
    window_.reset();
    platform::Application::sharedApplication().reset();
    VornTest::TearDown();
  }
  // Null when nothing is found and also when the view found is not a page node. Checks that a text
  // is absent therefore call findByText directly, which would still notice another kind of view
  // holding it.
  std::shared_ptr<WebPageNode> nodeWithText(const std::string& text) {
    return std::dynamic_pointer_cast<WebPageNode>(TestDriver::findByText(text));
  }
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<WebView> web_;
  std::shared_ptr<AskedLinks> delegate_;
};

TEST_F(WebViewPageNodesTest, LookUpsFindThePagesLinesLinksAndFieldsWhereTheyAreDrawn) {
  // Has to come before the first look-up, since that look-up is what fills the document view.
  EXPECT_TRUE(web_->documentView()->subviews().empty()) << "nothing is read before a look asks";
  struct Case {
    const char* text;
    const char* className;
    std::string link;
  } cases[] = {
      {"该帖子不存在或已被删除。", "WebPageText", ""},
      {"Winter tyres first", "WebPageText", ""},
      {"回复2楼", "WebPageLink", "http://portal.test/bbs/reply.php?floor=2"},
      {"跳至", "WebPageText", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto node = nodeWithText(c.text);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->className(), c.className);
    EXPECT_EQ(node->link(), c.link);
    EXPECT_TRUE(TestDriver::isVisible(*node));
    // In window coordinates, inside the web view's frame.
    const auto frame = node->frameInWindow();
    EXPECT_GE(frame.minY(), 64);
    EXPECT_LE(frame.maxY(), 64 + 440);
  }
  // The body's #454545 is 0x45 = 69 in each channel, which the dump below writes as 69,69,69.
  EXPECT_EQ(nodeWithText("该帖子不存在或已被删除。")->textColor(), platform::Color::rgb255(0x45, 0x45, 0x45));
  auto field = std::dynamic_pointer_cast<WebPageNode>(TestDriver::findByClass("WebPageField"));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->fieldName(), "page");
  EXPECT_EQ(field->fieldType(), "number");

  // The dump lists them with their colours, links and fields.
  const std::string dump = TestDriver::dump();
  EXPECT_TRUE(platform::contains(dump, "\"class\":\"WebPageLink\"")) << dump.substr(0, 2000);
  EXPECT_TRUE(platform::contains(dump, "\"link\":\"http://portal.test/bbs/reply.php?floor=2\""));
  EXPECT_TRUE(platform::contains(dump, "\"field\":\"page\""));
  // The pattern stops after the 1 of the alpha, so it matches whether or not decimals follow.
  EXPECT_TRUE(platform::contains(dump, "\"color\":[69,69,69,1"));
}

TEST_F(WebViewPageNodesTest, ALineScrolledOutOfTheWebViewOrCoveredIsNotVisible) {
  EXPECT_FALSE(TestDriver::findByText("页面最后一行")) << "below the web view's visible part";
  auto top = nodeWithText("该帖子不存在或已被删除。");
  ASSERT_TRUE(top);
  // The node in top is held across the scroll, so the next checks ask both whether that same node
  // is still visible and whether a new look-up finds its text.
  web_->scrollView()->setContentOffset({0, web_->scrollView()->maximumContentOffset().y});
  EXPECT_TRUE(nodeWithText("页面最后一行"));
  EXPECT_FALSE(TestDriver::isVisible(*top)) << "scrolled out above";
  EXPECT_FALSE(TestDriver::findByText("该帖子不存在或已被删除。"));

  web_->scrollView()->setContentOffset({0, 0});
  // Shows that the link is found again at the top, so the miss further down can only come from the
  // cover.
  ASSERT_TRUE(nodeWithText("回复2楼"));
  // As large as the window and added after the web view, so it lies in front of the whole page.
  auto cover = platform::View::create({0, 0, 320, 568});
  cover->setBackgroundColor(platform::Color::white());
  window_->addSubview(cover);
  EXPECT_FALSE(TestDriver::findByText("回复2楼")) << "under an opaque view in front";
}

TEST_F(WebViewPageNodesTest, ATapOnALinksNodeFollowsItAndOnAFieldsNodeGivesItTheKeyboard) {
  auto link = nodeWithText("回复2楼");
  ASSERT_TRUE(link);
  TestDriver::tap(link);
  // The loop is not run between the tap and this check: the delegate must have been asked by the
  // time tap returns.
  ASSERT_EQ(delegate_->asked.size(), 2u) << "the page's own load, then the link";
  EXPECT_EQ(delegate_->asked.back(), "http://portal.test/bbs/reply.php?floor=2");
  EXPECT_EQ(delegate_->types.back(), platform::WebViewNavigationType::LinkClicked);

  auto field = TestDriver::findByClass("WebPageField");
  ASSERT_TRUE(field);
  // The field is still there to tap because the delegate refused the link and the page stayed.
  TestDriver::tap(field);
  runFor(0.3);
  ASSERT_TRUE(web_->focusedField());
  EXPECT_EQ(web_->focusedField()->name, "page");
  ASSERT_TRUE(TestDriver::typeText("3"));
  // The node was fetched before the typing, so it has to read the field's present value and not
  // one copied when it was made.
  EXPECT_EQ(field->automationText(), "3") << "the field's node reads what was typed into it";
}

TEST_F(WebViewPageNodesTest, NodesGoWithTheDocumentTheyWereReadFrom) {
  ASSERT_TRUE(nodeWithText("回复2楼"));
  const auto read = web_->documentView()->subviews().size();
  // The sixty filler lines and the others count even though most are scrolled out of view: nodes
  // are made for the whole document, and visibility is decided apart from that.
  EXPECT_GT(read, 60u);
  (void)TestDriver::visibleViews();
  EXPECT_EQ(web_->documentView()->subviews().size(), read) << "read once for a document";

  delegate_->finished = false;
  web_->loadHTMLString("<html><body><p>另一页</p></body></html>", kPageNodesBase);
  ASSERT_TRUE(runUntil([&] { return delegate_->finished; }));
  runUntilIdle();
  // Checked before any look-up, which would fill the view again with the new page's nodes.
  EXPECT_TRUE(web_->documentView()->subviews().empty()) << "the former page's nodes went with it";
  EXPECT_FALSE(TestDriver::findByText("回复2楼"));
  EXPECT_TRUE(nodeWithText("另一页"));
}

}  // namespace
