// The demo portal's article and thread pages as the web view shows them, laid
// out by the HTML engine at 320 points wide with their style sheets and
// pictures, by day and by night, against checked-in pictures of the whole page
// (VORN_UPDATE_GOLDEN=1 draws them again).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "GoldenImage.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "support/VornTest.h"

namespace platform::render::testing {
namespace {

struct PageCase {
  const char* golden;
  const char* path;
  const char* sheet;  // the page's linked style sheet
  // Texts of links the page draws, and a part of the address each leads to.
  const char* link;
  const char* linkAddress;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.golden; }

const PageCase kPages[] = {
    {"web-article-day", "/cms/interface/5.0/iPhone_news.php?type=ios&id=1001&typeid=0&themeType=white", "/cms/css/article-white.css", "询底价",
     "/app/askprice.php?type=askPrice&seriesId=3001&seriesName=%E6%B2%83%E6%81%A9%E8%BD%BF%E8%B7%91"},
    {"web-article-night", "/cms/interface/5.0/iPhone_news.php?type=ios&id=1001&typeid=0&themeType=black", "/cms/css/article-black.css",
     "沃恩轿跑冬季试驾：雪地里的操控表现",
     "/cms/interface/5.0/iPhone_news.php?type=ios&id=1002"},
    {"web-thread-day", "/bbs/bbs_iphone_5.php?tid=2003&p=1&type=0&deviceType=iphone&themeType=white", "/bbs/css/thread-white.css",
     "下一页",
     "/bbs/bbs_iphone_5.php?tid=2003&p=2"},
    {"web-thread-night", "/bbs/bbs_iphone_5.php?tid=2003&p=1&type=0&deviceType=iphone&themeType=black", "/bbs/css/thread-black.css",
     "评分",
     "/bbs/iphone5/rate_api.php?tid=2003&pid=90001"},
};

class WebPageGoldenTest : public vorn::test::VornTest, public ::testing::WithParamInterface<PageCase> {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    Application::sharedApplication().reset();
    Screen::mainScreen().reset();
  }
  void TearDown() override {
    web.reset();
    Application::sharedApplication().reset();
    VornTest::TearDown();
  }
  // Every picture the page asks for has arrived.
  bool picturesArrived() const {
    const auto& page = web->document();
    if (!page) return false;
    const auto& wanted = page->wantedImages();
    return !wanted.empty() &&
           std::all_of(wanted.begin(), wanted.end(), [&](const std::string& a) { return page->hasImage(a); });
  }
  std::shared_ptr<WebView> web;
};

TEST_P(WebPageGoldenTest, PageMatchesItsGoldenPicture) {
  const PageCase& c = GetParam();
  web = WebView::create({0, 0, 320, 568});
  web->loadRequest(UrlRequest::requestWithURL(portal().baseUrl() + c.path));
  ASSERT_TRUE(runUntil([&] { return web->hasLoadedPage() && !web->isLoading() && picturesArrived(); }));
  runUntilIdle();
  // Its own sheet gave the page its look, and its links lead where they say.
  EXPECT_EQ(portal().requestsTo(c.sheet).size(), 1u);
  auto links = web->document()->links();
  auto link = std::find_if(links.begin(), links.end(), [&](const auto& l) { return l.text == c.link; });
  ASSERT_NE(link, links.end());
  EXPECT_EQ(link->address, portal().baseUrl() + c.linkAddress);
  EXPECT_GT(link->frame.width(), 0);

  // The whole page at once, one pixel a point.
  double height = web->scrollView()->contentSize().height;
  ASSERT_GT(height, 568);
  web->setFrame({0, 0, 320, height});
  web->layoutIfNeeded();
  // Laid out again for that height on a worker.
  ASSERT_TRUE(runUntil([&] { return web->document()->viewportHeight() == height; }));
  RenderOptions options;
  options.scale = 1;
  EXPECT_TRUE(matchesGolden(renderView(*web, options), c.golden));
}

INSTANTIATE_TEST_SUITE_P(Pages, WebPageGoldenTest, ::testing::ValuesIn(kPages), [](const auto& info) {
  std::string name = info.param.golden;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

}  // namespace
}  // namespace platform::render::testing
