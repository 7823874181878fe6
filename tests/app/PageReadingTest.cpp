// The reading check reads every kind of page the demo portal serves, by day
// and by night: a thread the catalogue generated and a hand-written one, an
// article, its comments and the site's pages, each screenful of each. Every
// text a page draws is one of its nodes to the check, and must stand out of
// what is behind it as the tour asks of every text on a screen. The article's
// advert badge rests at the left edge, over the page's last lines there, as
// it does every other launch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InProcessWindowSession.h"
#include "app/DrawnLabelCheck.h"
#include "application/AllTourStops.h"
#include "core/Theme.h"
#include "core/TourStop.h"
#include "news/VornAdCarView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WebView.h"

namespace vorn::test {
namespace {

// A thread of a board the catalogue generated: its page is made by the portal.
constexpr char kGeneratedThreadId[] = "4100001";
// Screenfuls of a page read, at most.
constexpr int kMostScreensRead = 12;

struct PageToRead {
  const char* what;
  const char* stop;           // the tour's stop that shows it, else
  const char* threadId;       // a thread opened by its address
};

const PageToRead kPagesRead[] = {
    {"generated thread", nullptr, kGeneratedThreadId},
    {"hand-written thread", "post-content", nullptr},
    {"article", "news-article", nullptr},
    {"comments", "news-comments", nullptr},
    {"event page", "web-page", nullptr},
    {"article page", "web-article", nullptr},
    {"thread page", "web-thread", nullptr},
};

class PageReadingTest : public InProcessWindowSession, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    VornAdCarView::setRandomSource([](unsigned) { return 0u; });  // even: the left edge
    InProcessWindowSession::SetUp();
  }
  void TearDown() override {
    InProcessWindowSession::TearDown();
    VornAdCarView::setRandomSource(nullptr);
  }
  std::string beforeLaunch() const override {
    return GetParam() ? std::string("defaults-set ") + kThemeMode + " \"" + kThemeModeBlack + "\"\n" : std::string();
  }
  // Opens the page; false when its screen did not come.
  bool open(const PageToRead& page, TourStop& stop) {
    if (page.stop) {
      auto named = tourStopNamed(page.stop);
      if (!named) return false;
      stop = *named;
    } else {
      stop = {page.what, "PostContentViewController",
              std::string("open-url \"") + tour::productAddress(std::string("action=postdetail&postId=") +
                                                                page.threadId + "&page=1") + "\"\n",
              {}, tour::kOwnBackButton, {}};
    }
    if (stop.open) stop.open();
    return run(stop.fullOpenScript() + "wait 0.6\nsettle\nwait 1\nsettle\nexpect-screen " + stop.screen + "\n") ==
           shell::kScriptDone;
  }
  void leave(const TourStop& stop) {
    run(stop.leaveScript + "wait 1\nsettle\n");
    for (int press = 0; press < 4 && !atHome(); ++press) escape();
  }
};

TEST_P(PageReadingTest, EveryTextOfEveryKindOfPageStandsOutOfWhatIsBehindIt) {
  for (const PageToRead& page : kPagesRead) {
    SCOPED_TRACE(page.what);
    TourStop stop;
    ASSERT_TRUE(open(page, stop)) << errors();
    // The web view a person sees (a thread's screen keeps its other pages'
    // beside it, out of sight).
    std::shared_ptr<platform::WebView> web;
    for (const auto& view : platform::TestDriver::visibleViews())
      if ((web = std::dynamic_pointer_cast<platform::WebView>(view))) break;
    ASSERT_TRUE(web && web->hasLoadedPage());
    ASSERT_TRUE(platform::TestDriver::findByClass("WebPageText")) << "the page is read";
    auto scroll = web->scrollView();
    const double step = scroll->bounds().height() * 0.8;
    for (int screen = 0; screen < kMostScreensRead; ++screen) {
      const double y = std::min(screen * step, scroll->maximumContentOffset().y);
      scroll->setContentOffset({0, y});
      for (const auto& faint : shell::readScreen().textsBelowTheirContrast)
        ADD_FAILURE() << page.what << " at " << y << ": " << faint;
      if (y >= scroll->maximumContentOffset().y) break;
    }
    scroll->setContentOffset({0, 0});
    leave(stop);
    ASSERT_TRUE(atHome());
  }
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, PageReadingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Night") : std::string("Day"); });

}  // namespace
}  // namespace vorn::test
