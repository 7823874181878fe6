// The web view's loading as its delegate and the portal see it: the decision
// before any request, start/finish/fail with the platform's codes, scripts
// answered from the page, links followed as a finger would, history.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClientLayer.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/HtmlCanvas.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"

namespace {

using platform::UrlRequest;
using platform::WebView;
using platform::WebViewError;
using platform::WebViewNavigationType;

struct LoadingRecorder : platform::WebViewDelegate {
  bool allow = true;
  std::vector<std::string> calls;
  std::vector<std::string> askedUrls;
  std::vector<WebViewNavigationType> askedTypes;
  std::vector<int> failures;
  std::vector<int> failedStatuses;

  bool shouldStartLoadWithRequest(WebView&, const UrlRequest& request, WebViewNavigationType type) override {
    calls.push_back("should");
    askedUrls.push_back(request.url);
    askedTypes.push_back(type);
    return allow;
  }
  void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
  void webViewDidFinishLoad(WebView&) override { calls.push_back("finish"); }
  void didFailLoadWithError(WebView&, const WebViewError& error) override {
    calls.push_back("fail");
    failures.push_back(error.code);
    failedStatuses.push_back(error.status);
  }
  bool settled() const { return !calls.empty() && (calls.back() == "finish" || calls.back() == "fail"); }
};

constexpr char kArticle[] =
    "<html><head><title>Winter &amp; fair</title></head>"
    "<BODY class=\"x\"><p>Hello</p><a href=\"/next.html\">Next <b>page</b></a>"
    "<a href='http://localhost:PORT/other.html'>Elsewhere</a></BODY></html>";

// How long the loop waits (real seconds) for an answer in flight before it lets
// virtual time move on: its usual wait, and a short one for tests whose page
// never answers, so that they do not sit out the usual wait for nothing.
constexpr double kUsualGrace = 2.0;
// Real seconds a worker may take over a page of hundreds of kilobytes.
constexpr double kLongLayoutBound = 60;
constexpr double kShortGrace = 0.1;

class WebViewLoadingTest : public vorn::test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    platform::Application::sharedApplication().reset();
    web = WebView::create({0, 51, 320, 446});
    recorder = std::make_shared<LoadingRecorder>();
    web->setDelegate(recorder);
    std::string article = kArticle;
    article.replace(article.find("PORT"), 4, std::to_string(portal().port()));
    serveHtml("/article.html", article);
    serveHtml("/next.html", "<html><head><title>Second</title></head><body>two</body></html>");
  }
  void TearDown() override {
    WebView::client().setReachabilityStatus(platform::net::kReachabilityUnknown);
    web.reset();
    platform::Application::sharedApplication().reset();
    platform::RunLoop::main().setExternalGrace(kUsualGrace);
    VornTest::TearDown();
  }
  void serveHtml(const std::string& path, const std::string& html, int status = 200) {
    portal().addHandler(path, [html, status](const vorn::portal::ReceivedRequest&) {
      vorn::portal::PortalAnswer answer;
      answer.status = status;
      answer.body = html;
      answer.contentType = "text/html; charset=utf-8";
      return answer;
    });
  }
  std::string url(const std::string& path) { return portal().baseUrl() + path; }
  void load(const std::string& path, double timeout = 15) {
    web->loadRequest(UrlRequest::requestWithURL(url(path), platform::UrlRequestCachePolicy::ReloadIgnoringLocalCacheData,
                                                timeout));
  }
  bool settle() {
    bool ok = runUntil([&] { return recorder->settled() && !web->isLoading(); });
    runUntilIdle();
    return ok;
  }

  std::shared_ptr<WebView> web;
  std::shared_ptr<LoadingRecorder> recorder;
};

TEST_F(WebViewLoadingTest, RefusedLoadSendsNothingAndReportsNothingMore) {
  recorder->allow = false;
  load("/article.html");
  runFor(1);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"should"});
  EXPECT_EQ(recorder->askedTypes.front(), WebViewNavigationType::Other);
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(portal().requestCount(), 0u);
  EXPECT_FALSE(web->hasLoadedPage());
}

TEST_F(WebViewLoadingTest, AllowedLoadStartsThenFinishesWithThePage) {
  load("/article.html");
  EXPECT_TRUE(web->isLoading());
  EXPECT_TRUE(recorder->calls == std::vector<std::string>{"should"}) << "start comes on a later turn";
  ASSERT_TRUE(settle());
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should", "start", "finish"}));
  EXPECT_EQ(portal().requestsTo("/article.html").size(), 1u);
  EXPECT_EQ(web->request().url, url("/article.html"));
  EXPECT_NE(web->loadedHTML().find("<p>Hello</p>"), std::string::npos);
  EXPECT_FALSE(web->canGoBack());
}

TEST_F(WebViewLoadingTest, ScriptsAreRecordedAndAnsweredFromTheLoadedPageOnly) {
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "");
  load("/article.html");
  ASSERT_TRUE(settle());
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "Winter & fair");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.innerHTML;"),
            "<p>Hello</p><a href=\"/next.html\">Next <b>page</b></a>"
            "<a href='http://localhost:" + std::to_string(portal().port()) + "/other.html'>Elsewhere</a>");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString(
                "document.documentElement.style.webkitTouchCallout='none';"), "");
  EXPECT_EQ(web->evaluatedScripts().size(), 4u);
}

TEST_F(WebViewLoadingTest, ServerErrorPageIsShownAsAPage) {
  serveHtml("/missing.html", "<html><body>not here</body></html>", 404);
  load("/missing.html");
  ASSERT_TRUE(settle());
  EXPECT_EQ(recorder->calls.back(), "finish");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.innerHTML"), "not here");
}

// An error answer with nothing to read is no page: the load fails with the
// answer's status, so the screen offers what it offers for a page that did
// not come (and knows a page that is not there).
TEST_F(WebViewLoadingTest, ServerErrorWithNothingToReadFailsWithItsStatus) {
  const struct {
    const char* body;
    int status;
  } cases[] = {{"", 404}, {"<html><head><title>x</title></head><body>\n <!-- none --> </body></html>", 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    recorder->calls.clear();
    recorder->failures.clear();
    recorder->failedStatuses.clear();
    serveHtml("/empty-error.html", c.body, c.status);
    load("/empty-error.html");
    ASSERT_TRUE(settle());
    EXPECT_EQ(recorder->failures, std::vector<int>{platform::kWebErrorBadServerResponse});
    EXPECT_EQ(recorder->failedStatuses, std::vector<int>{c.status});
    EXPECT_FALSE(web->hasLoadedPage());
  }
}

TEST_F(WebViewLoadingTest, PageThatCannotBeFetchedFailsWithAConnectionCode) {
  vorn::portal::RouteOverride dropped;
  dropped.closeConnection = true;
  portal().overrideRoute("/article.html", dropped);
  load("/article.html");
  ASSERT_TRUE(settle());
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should", "start", "fail"}));
  ASSERT_EQ(recorder->failures.size(), 1u);
  EXPECT_LT(recorder->failures[0], -1001);
  EXPECT_FALSE(web->hasLoadedPage());
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.innerHTML"), "");
}

TEST_F(WebViewLoadingTest, StalledPageTimesOutOnTheVirtualClock) {
  platform::RunLoop::main().setExternalGrace(kShortGrace);
  vorn::portal::RouteOverride stall;
  stall.delaySeconds = 30;
  stall.body = "<html></html>";
  portal().overrideRoute("/article.html", stall);
  load("/article.html", 15);
  ASSERT_TRUE(portal().waitForRequests(1));
  runFor(14);
  EXPECT_TRUE(web->isLoading());
  runFor(2);
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(recorder->failures, std::vector<int>{platform::kWebErrorTimedOut});
}

TEST_F(WebViewLoadingTest, OfflineAndForeignSchemesFailWithoutARequest) {
  struct Case {
    const char* name;
    bool offline;
    std::string address;
    int code;
  };
  const Case cases[] = {
      {"offline", true, url("/article.html"), platform::kWebErrorNotConnected},
      {"ftp scheme", false, "ftp://127.0.0.1/file", platform::kWebErrorUnsupportedURL},
      {"not an address", false, "http://bad host/", platform::kWebErrorUnsupportedURL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->calls.clear();
    recorder->failures.clear();
    WebView::client().setReachabilityStatus(c.offline ? platform::net::kReachabilityNotReachable
                                                      : platform::net::kReachabilityViaWiFi);
    web->loadRequest(UrlRequest::requestWithURL(c.address));
    runFor(0.5);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should", "start", "fail"}));
    EXPECT_EQ(recorder->failures, std::vector<int>{c.code});
  }
  EXPECT_EQ(portal().requestCount(), 0u);
}

TEST_F(WebViewLoadingTest, ANewLoadCancelsTheOneInFlight) {
  vorn::portal::RouteOverride stall;
  stall.delaySeconds = 30;
  portal().overrideRoute("/article.html", stall);
  platform::RunLoop::main().setExternalGrace(kShortGrace);
  load("/article.html");
  runFor(0.1);
  // The page that must arrive gets the usual wait: a short one would let a
  // loaded machine's slow answer look stalled.
  platform::RunLoop::main().setExternalGrace(kUsualGrace);
  load("/next.html");
  ASSERT_TRUE(settle());
  EXPECT_EQ(recorder->failures, std::vector<int>{platform::kWebErrorCancelled});
  EXPECT_EQ(recorder->calls.back(), "finish");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "Second");

  platform::RunLoop::main().setExternalGrace(kShortGrace);
  load("/article.html");
  runFor(0.1);
  web->stopLoading();
  runFor(0.5);
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(recorder->failures.back(), platform::kWebErrorCancelled);
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "Second") << "the shown page stays";
}

// A page is parsed and laid out on a worker; a load that replaces it while the
// worker is still at it wins, and the replaced page is never shown, not even
// for a turn of the loop, when the worker hands it back late.
TEST_F(WebViewLoadingTest, APageReplacedWhileItIsLaidOutNeverReachesTheScreen) {
  std::string old = "<html><head><title>Old</title></head><body>";
  while (old.size() < 400 * 1024) old += "<div><p><b>车友</b> 一楼</p><p>冬季自驾川西，一路雪山草甸。</p></div>";
  old += "</body></html>";
  web->loadHTMLString(old, url("/old.html"));
  runUntilIdle();  // the page's HTML is at hand: a worker lays it out
  ASSERT_FALSE(web->hasLoadedPage());
  ASSERT_GT(platform::RunLoop::main().externalWorkInFlight(), 0);

  web->loadHTMLString("<html><head><title>New</title></head><body><p>new</p></body></html>", url("/new.html"));
  std::vector<std::string> shown;  // the titles of the documents on screen, turn by turn
  // The worker lays out 400 KB under the sanitizers: on a busy machine that
  // takes longer than the usual bound, which only guards against a hang.
  ASSERT_TRUE(runUntil(
      [&] {
        if (auto document = web->documentView()->document()) shown.push_back(document->title());
        return recorder->settled() && platform::RunLoop::main().externalWorkInFlight() == 0;
      },
      kLongLayoutBound));
  runUntilIdle();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Old"), 0);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should", "start", "should", "fail", "start", "finish"}));
  EXPECT_EQ(recorder->failures, std::vector<int>{platform::kWebErrorCancelled});
  ASSERT_TRUE(web->document());
  EXPECT_EQ(web->document()->title(), "New");
  EXPECT_EQ(web->documentView()->document(), web->document());
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "New");
  EXPECT_EQ(web->request().url, url("/new.html"));
}

// A page of floors about `bytes` long: long enough that a worker is still at
// it for some turns of the loop.
std::string pageOfFloors(const std::string& title, std::size_t bytes) {
  std::string html = "<html><head><title>" + title + "</title></head><body>";
  while (html.size() < bytes) html += "<div><p><b>车友</b> 一楼</p><p>冬季自驾川西，一路雪山草甸。</p></div>";
  return html + "</body></html>";
}

// The widths the documents on screen were laid out at, turn by turn of the
// loop, until nothing is in flight.
std::vector<double> shownWidthsUntilIdle(WebView& web, const std::function<bool(const std::function<bool()>&)>& run) {
  std::vector<double> shown;
  run([&] {
    if (auto document = web.documentView()->document()) {
      if (shown.empty() || shown.back() != document->layoutWidth()) shown.push_back(document->layoutWidth());
    }
    return platform::RunLoop::main().externalWorkInFlight() == 0;
  });
  return shown;
}

// A change of the web view's size lays the shown page out again on a worker:
// the page stays as it was laid out meanwhile, and a size asked for and left
// again before its layout came back never reaches the screen; nor does a size
// the page was being prepared for when the size changed again.
TEST_F(WebViewLoadingTest, ANewSizeIsLaidOutOnAWorkerAndASupersededOneNeverReachesTheScreen) {
  auto run = [&](const std::function<bool()>& done) { return runUntil(done); };
  web->loadHTMLString(pageOfFloors("Floors", 30 * 1024), url("/floors.html"));
  ASSERT_TRUE(settle());
  const auto laidOut = web->document();
  ASSERT_TRUE(laidOut);
  ASSERT_DOUBLE_EQ(laidOut->layoutWidth(), 320);
  const double tallAt320 = web->scrollView()->contentSize().height;

  // Two sizes within one turn: the main loop lays nothing out, the first size
  // is superseded before its layout can come back.
  web->setFrame({0, 51, 200, 446});
  web->layoutIfNeeded();
  EXPECT_EQ(web->documentView()->document(), laidOut);
  EXPECT_DOUBLE_EQ(laidOut->layoutWidth(), 320);
  EXPECT_DOUBLE_EQ(web->scrollView()->contentSize().height, tallAt320);
  EXPECT_GT(platform::RunLoop::main().externalWorkInFlight(), 0);
  web->setFrame({0, 51, 180, 446});
  web->layoutIfNeeded();
  EXPECT_EQ(shownWidthsUntilIdle(*web, run), (std::vector<double>{320, 180}));
  ASSERT_EQ(web->documentView()->document(), web->document());
  EXPECT_DOUBLE_EQ(web->document()->layoutWidth(), 180);
  EXPECT_DOUBLE_EQ(web->scrollView()->contentSize().width, 180);
  EXPECT_GT(web->scrollView()->contentSize().height, tallAt320);
  EXPECT_DOUBLE_EQ(web->documentView()->frame().height(), web->scrollView()->contentSize().height);
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "Floors");

  // Away and back within one turn: the page shown stays, nothing replaces it.
  web->setFrame({0, 51, 300, 446});
  web->layoutIfNeeded();
  web->setFrame({0, 51, 180, 446});
  web->layoutIfNeeded();
  const auto kept = web->document();
  EXPECT_EQ(shownWidthsUntilIdle(*web, run), std::vector<double>{180});
  EXPECT_EQ(web->document(), kept);

  // A height of its own is a layout of its own (the page's viewport).
  web->setFrame({0, 25, 180, 523});
  web->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(web->document()->viewportHeight(), 446);
  ASSERT_TRUE(runUntil([&] { return platform::RunLoop::main().externalWorkInFlight() == 0; }));
  EXPECT_DOUBLE_EQ(web->document()->viewportHeight(), 523);

  // The size changes while the next page is prepared: it is shown laid out
  // at the new size only, and so reported finished.
  struct Widths : LoadingRecorder {
    std::vector<double> atFinish;
    void webViewDidFinishLoad(WebView& view) override {
      LoadingRecorder::webViewDidFinishLoad(view);
      atFinish.push_back(view.document()->layoutWidth());
    }
  };
  auto widths = std::make_shared<Widths>();
  web->setDelegate(widths);
  recorder = widths;
  web->loadHTMLString(pageOfFloors("Next", 400 * 1024), url("/next-floors.html"));
  runUntilIdle();  // the page's HTML is at hand: a worker prepares it at 180 wide
  ASSERT_GT(platform::RunLoop::main().externalWorkInFlight(), 0);
  ASSERT_EQ(web->document()->title(), "Floors");
  web->setFrame({0, 25, 150, 523});
  web->layoutIfNeeded();
  std::vector<std::string> titles;  // of the documents on screen, turn by turn
  ASSERT_TRUE(runUntil([&] {
    auto document = web->documentView()->document();
    if (document && (titles.empty() || titles.back() != document->title())) titles.push_back(document->title());
    if (document && document->title() == "Next") {
      EXPECT_DOUBLE_EQ(document->layoutWidth(), 150);
    }
    return recorder->settled() && platform::RunLoop::main().externalWorkInFlight() == 0;
  }, kLongLayoutBound));
  EXPECT_EQ(titles.back(), "Next");
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Next"), 1) << "the former page never comes back";
  EXPECT_EQ(widths->atFinish, std::vector<double>{150});
  EXPECT_DOUBLE_EQ(web->scrollView()->contentSize().width, 150);
}

TEST_F(WebViewLoadingTest, FollowingALinkAsksFirstThenLoadsAndKeepsHistory) {
  load("/article.html");
  ASSERT_TRUE(settle());
  portal().clearLog();

  recorder->allow = false;
  EXPECT_TRUE(web->followLink("Next page"));
  runFor(0.5);
  EXPECT_EQ(recorder->askedUrls.back(), url("/next.html"));
  EXPECT_EQ(recorder->askedTypes.back(), WebViewNavigationType::LinkClicked);
  EXPECT_EQ(portal().requestCount(), 0u) << "a vetoed link sends nothing";

  recorder->allow = true;
  EXPECT_TRUE(web->followLink("Next"));  // contained in the link text
  ASSERT_TRUE(settle());
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "Second");
  EXPECT_TRUE(web->canGoBack());
  EXPECT_FALSE(web->canGoForward());
  EXPECT_FALSE(web->followLink("no such link"));

  web->goBack();
  ASSERT_TRUE(settle());
  EXPECT_EQ(recorder->askedTypes.back(), WebViewNavigationType::BackForward);
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "Winter & fair");
  EXPECT_TRUE(web->canGoForward());
  web->reload();
  ASSERT_TRUE(settle());
  EXPECT_EQ(recorder->askedTypes.back(), WebViewNavigationType::Reload);
  EXPECT_TRUE(web->canGoForward()) << "a reload keeps the history";
}

TEST_F(WebViewLoadingTest, CookieOfThePortalHostStaysWithThatHost) {
  portal().addHandler("/login.html", [](const vorn::portal::ReceivedRequest&) {
    vorn::portal::PortalAnswer answer;
    answer.body = "<html><body><a href=\"/next.html\">same host</a></body></html>";
    answer.contentType = "text/html";
    answer.headers.emplace("Set-Cookie", "sid=secret; Path=/");
    return answer;
  });
  load("/login.html");
  ASSERT_TRUE(settle());
  ASSERT_TRUE(web->followLink("same host"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(portal().requestsTo("/next.html").back().header("Cookie"), "sid=secret");

  // The same server under another host name is another host.
  load("/article.html");
  ASSERT_TRUE(settle());
  ASSERT_TRUE(web->followLink("Elsewhere"));
  ASSERT_TRUE(settle());
  ASSERT_EQ(portal().requestsTo("/other.html").size(), 1u);
  EXPECT_EQ(portal().requestsTo("/other.html").back().header("Cookie"), "");
  WebView::client().cookieStore()->removeAll();
}

TEST_F(WebViewLoadingTest, HtmlStringLoadsWithoutNetworkAndLinksResolveAgainstItsBase) {
  web->loadHTMLString("<title>Local</title><a href=\"next.html\">go</a>", url("/dir/"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should", "start", "finish"}));
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "Local");
  EXPECT_EQ(portal().requestCount(), 0u);
  recorder->allow = false;
  ASSERT_TRUE(web->followLink("go"));
  EXPECT_EQ(recorder->askedUrls.back(), url("/dir/next.html"));
}

// The page's anchor scripts scroll it: a call of the page's own function that
// sets location.hash, or the assignment itself, brings the anchor's section to
// the top (the last as far as the page reaches); anything else leaves it.
TEST_F(WebViewLoadingTest, AnAnchorScriptScrollsThePageToTheAnchor) {
  std::string html =
      "<html><head><script>function toanchor(n) { location.hash = \"#\" + n; }</script></head><body>";
  for (int i = 1; i <= 5; ++i) {
    html += "<h2 id=\"s" + std::to_string(i) + "\"><a name=\"" + std::to_string(i) + "\"></a>第" + std::to_string(i) +
            "节</h2>";
    for (int p = 0; p < 6; ++p) html += "<p>出发前一周，先给爱车做一次全面体检，机油、冷却液与刹车油都要检查。</p>";
  }
  html += "</body></html>";
  web->loadHTMLString(html, url("/anchors.html"));
  ASSERT_TRUE(settle());
  const auto& scroll = *web->scrollView();
  ASSERT_GT(scroll.maximumContentOffset().y, 600) << "a page several screens long";
  auto sectionTop = [&](int i) {
    auto frame = web->document()->anchorFrame("s" + std::to_string(i));
    return frame ? frame->y() : -1.0;
  };
  struct Case {
    const char* script;
    double expected;  // -1: the page stays where it is
  } cases[] = {
      {"toanchor(3)", sectionTop(3)},
      {"toanchor(2);", sectionTop(2)},
      {"window.location.hash = '#4'", sectionTop(4)},
      {"toanchor(5)", scroll.maximumContentOffset().y},
      {"toanchor(9)", -1},
      {"location.hash = '#s1'", sectionTop(1)},
      {"scrollTo(0, 0)", -1},
  };
  ASSERT_GT(sectionTop(3), sectionTop(2));
  ASSERT_GT(sectionTop(5), scroll.maximumContentOffset().y);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const double before = scroll.contentOffset().y;
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString(c.script), "");
    EXPECT_DOUBLE_EQ(scroll.contentOffset().y, c.expected < 0 ? before : c.expected);
  }
}

TEST_F(WebViewLoadingTest, FrontMostVisibleWebViewIsTheLinkTarget) {
  auto window = platform::Window::create({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto back = WebView::create({0, 0, 320, 200});
  window->addSubview(back);
  window->addSubview(web);
  EXPECT_EQ(WebView::frontMostWebView(), web);
  web->setHidden(true);
  EXPECT_EQ(WebView::frontMostWebView(), back);
  back->removeFromSuperview();
  EXPECT_EQ(WebView::frontMostWebView(), nullptr);
}

TEST_F(WebViewLoadingTest, ThePageIsLaidOutAtTheViewsWidthAndScrollsThroughItsHeight) {
  std::string longPage = "<html><body>";
  for (int i = 0; i < 40; ++i) longPage += "<p>沃恩汽车的新车型在本周发布，试驾活动同时开始报名。</p>";
  serveHtml("/long.html", longPage + "</body></html>");
  load("/long.html");
  ASSERT_TRUE(settle());
  ASSERT_TRUE(web->document());
  auto scroll = web->scrollView();
  platform::Size content = scroll->contentSize();
  EXPECT_DOUBLE_EQ(content.width, 320);
  EXPECT_DOUBLE_EQ(content.height, web->document()->contentSize().height);
  EXPECT_GT(content.height, 446);  // taller than the view: it scrolls
  EXPECT_DOUBLE_EQ(web->documentView()->frame().height(), content.height);
  scroll->setContentOffset({0, 500});

  // A narrower view lays the page out again (on a worker), longer.
  web->setFrame({0, 51, 200, 446});
  web->layoutIfNeeded();
  ASSERT_TRUE(runUntil([&] { return platform::RunLoop::main().externalWorkInFlight() == 0; }));
  EXPECT_DOUBLE_EQ(scroll->contentSize().width, 200);
  EXPECT_GT(scroll->contentSize().height, content.height);
  EXPECT_DOUBLE_EQ(scroll->frame().width(), 200);

  // The next page starts at its top, sized by its own layout.
  load("/article.html");
  ASSERT_TRUE(settle());
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
  EXPECT_LT(scroll->contentSize().height, content.height);
}

TEST_F(WebViewLoadingTest, PicturesArriveAfterTheFinishLayThePageOutAgainAndGoWithoutCookies) {
  portal().addHandler("/login.html", [](const vorn::portal::ReceivedRequest&) {
    vorn::portal::PortalAnswer answer;
    answer.body = "<html><body>signed in</body></html>";
    answer.contentType = "text/html";
    answer.headers.emplace("Set-Cookie", "sid=secret; Path=/");
    return answer;
  });
  load("/login.html");
  ASSERT_TRUE(settle());
  serveHtml("/pictures.html",
            "<html><body><p>前</p><img src=\"/pic/300x400/late.jpg\">"
            "<img src=\"/broken.jpg\" width=\"120\" height=\"90\"><p>后</p></body></html>");
  struct Heights : LoadingRecorder {
    std::vector<double> atFinish;
    void webViewDidFinishLoad(WebView& view) override {
      LoadingRecorder::webViewDidFinishLoad(view);
      atFinish.push_back(view.scrollView()->contentSize().height);
    }
  };
  auto heights = std::make_shared<Heights>();
  web->setDelegate(heights);
  recorder = heights;
  load("/pictures.html");
  ASSERT_TRUE(settle());
  ASSERT_EQ(heights->atFinish.size(), 1u);
  // At the finish only the sized box takes room; the late picture lays the page out again.
  EXPECT_LT(heights->atFinish[0], 400);
  EXPECT_GE(heights->atFinish[0], 90);
  ASSERT_TRUE(runUntil([&] { return web->scrollView()->contentSize().height >= 400 + 90; }));

  struct Pictures : platform::HtmlCanvas {
    std::vector<platform::Rect> drawn;
    void fillRect(const platform::Rect&, const platform::Color&, double) override {}
    void strokeLine(platform::Point, platform::Point, double, const platform::Color&, platform::HtmlBorderStyle) override {}
    void drawText(const std::string&, const platform::HtmlFont&, const platform::Color&, platform::Point) override {}
    void drawImage(const platform::Image&, const platform::Rect& rect) override { drawn.push_back(rect); }
    void drawListMarker(platform::HtmlListMarker, const platform::Rect&, const platform::Color&) override {}
    void pushClip(const platform::Rect&) override {}
    void popClip() override {}
  } canvas;
  web->document()->draw(canvas, {0, 0, 320, 2000});
  ASSERT_EQ(canvas.drawn.size(), 1u);  // the broken one leaves an empty box
  EXPECT_DOUBLE_EQ(canvas.drawn[0].width(), 300);
  ASSERT_EQ(portal().requestsTo("/pic/300x400/late.jpg").size(), 1u);
  EXPECT_EQ(portal().requestsTo("/pic/300x400/late.jpg").back().header("Cookie"), "");
  EXPECT_EQ(portal().requestsTo("/pictures.html").back().header("Cookie"), "sid=secret");
  WebView::client().cookieStore()->removeAll();
}

// A page whose last link lies far below the fold: a finger taps each link where
// it is drawn (the driver scrolls it into view first), and the delegate hears
// the address resolved as a browser would.
TEST_F(WebViewLoadingTest, TappedLinksAskWithTheirResolvedAddressAndRefusedOnesLoadNothing) {
  auto window = platform::Window::create({0, 0, 320, 568});
  window->makeKeyAndVisible();
  window->addSubview(web);
  std::string page = "<html><body><p><a href=\"next.html?from=a\">相对地址</a></p>"
                     "<p><a href=\"http://other.test/x.html\">外站地址</a></p>";
  for (int i = 0; i < 60; ++i) page += "<p>填充的段落文字。</p>";
  page += "<p><a href=\"vorn://series?id=12\">车系链接</a></p></body></html>";
  serveHtml("/dir/links.html", page);
  serveHtml("/dir/next.html", "<html><head><title>Second</title></head><body>two</body></html>");
  load("/dir/links.html");
  ASSERT_TRUE(settle());
  ASSERT_GT(web->scrollView()->contentSize().height, 446 * 2);

  struct Case {
    const char* text;
    std::string address;
  } cases[] = {
      {"相对地址", url("/dir/next.html?from=a")},
      {"外站地址", "http://other.test/x.html"},
      {"车系链接", "vorn://series?id=12"},
  };
  recorder->allow = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t asked = recorder->askedUrls.size();
    ASSERT_TRUE(web->followLink(c.text));
    ASSERT_EQ(recorder->askedUrls.size(), asked + 1);
    EXPECT_EQ(recorder->askedUrls.back(), c.address);
    EXPECT_EQ(recorder->askedTypes.back(), WebViewNavigationType::LinkClicked);
  }
  EXPECT_GT(web->scrollView()->contentOffset().y, 446) << "the last link was scrolled into view";
  runFor(1);
  EXPECT_FALSE(web->isLoading());
  EXPECT_TRUE(portal().requestsTo("/dir/next.html").empty()) << "refused links load nothing";

  // A real finger on the first link, and on plain text beside it.
  web->scrollView()->setContentOffset({0, 0});
  auto first = web->document()->links().front().frame;
  std::size_t asked = recorder->askedUrls.size();
  platform::TestDriver::tapAt(web->documentView()->convertPointToView({first.maxX() + 40, first.midY()}, nullptr));
  EXPECT_EQ(recorder->askedUrls.size(), asked) << "a tap beside a link follows nothing";
  recorder->allow = true;
  platform::TestDriver::tapAt(web->documentView()->convertPointToView({first.midX(), first.midY()}, nullptr));
  ASSERT_EQ(recorder->askedUrls.size(), asked + 1);
  EXPECT_EQ(recorder->askedUrls.back(), url("/dir/next.html?from=a"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(portal().requestsTo("/dir/next.html").size(), 1u);
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "Second");
}

// Linked sheets come before the finish, with the cookies of their own host:
// an imported sheet too, a failed one left out, another scheme never fetched;
// a stalled sheet holds the page until its time-out, and a stop cancels it.
TEST_F(WebViewLoadingTest, LinkedStyleSheetsApplyBeforeTheFinishAndAFailedOneIsLeftOut) {
  portal().addHandler("/login.html", [](const vorn::portal::ReceivedRequest&) {
    vorn::portal::PortalAnswer answer;
    answer.body = "<html><body>signed in</body></html>";
    answer.contentType = "text/html";
    answer.headers.emplace("Set-Cookie", "sid=secret; Path=/");
    return answer;
  });
  load("/login.html");
  ASSERT_TRUE(settle());
  auto serveCss = [&](const std::string& path, const std::string& css, int status = 200) {
    portal().addHandler(path, [css, status](const vorn::portal::ReceivedRequest&) {
      vorn::portal::PortalAnswer answer;
      answer.status = status;
      answer.body = css;
      answer.contentType = "text/css";
      return answer;
    });
  };
  serveCss("/css/site.css", "@import url(\"parts/tall.css\"); .a { height: 100px }");
  serveCss("/css/parts/tall.css", ".b { height: 200px }");
  serveCss("/css/missing.css", ".c { height: 5000px }", 404);
  // Body margins 8 + 8, then the three boxes the sheets size.
  serveHtml("/styled.html",
            "<html><head><link rel=\"stylesheet\" href=\"/css/site.css\">"
            "<link rel=\"stylesheet\" href=\"/css/missing.css\">"
            "<link rel=\"stylesheet\" href=\"ftp://127.0.0.1/x.css\">"
            "<style>.d { height: 50px }</style></head>"
            "<body><div class=\"a\"></div><div class=\"b\"></div><div class=\"c\"></div><div class=\"d\"></div>"
            "</body></html>");
  struct Heights : LoadingRecorder {
    std::vector<double> atFinish;
    void webViewDidFinishLoad(WebView& view) override {
      LoadingRecorder::webViewDidFinishLoad(view);
      atFinish.push_back(view.scrollView()->contentSize().height);
    }
  };
  auto heights = std::make_shared<Heights>();
  web->setDelegate(heights);
  recorder = heights;
  load("/styled.html");
  ASSERT_TRUE(settle());
  EXPECT_EQ(heights->calls, (std::vector<std::string>{"should", "start", "finish"}));
  ASSERT_EQ(heights->atFinish.size(), 1u);
  EXPECT_DOUBLE_EQ(heights->atFinish[0], 16 + 100 + 200 + 50);
  for (const char* sheet : {"/css/site.css", "/css/parts/tall.css", "/css/missing.css"}) {
    SCOPED_TRACE(sheet);
    ASSERT_EQ(portal().requestsTo(sheet).size(), 1u);
    EXPECT_EQ(portal().requestsTo(sheet).back().header("Cookie"), "sid=secret");
  }
  WebView::client().cookieStore()->removeAll();

  // A sheet that never answers: the page waits for the load's time-out, then
  // finishes without it.
  vorn::portal::RouteOverride stall;
  stall.delaySeconds = 30;
  stall.body = ".a { height: 1px }";
  portal().overrideRoute("/css/site.css", stall);
  heights->calls.clear();
  heights->atFinish.clear();
  // The page and its two sheets asked for, then only the stalled one is awaited.
  auto sheetsAsked = [&, before = portal().requestCount()] { return portal().requestCount() >= before + 3; };
  load("/styled.html", 10);
  ASSERT_TRUE(awaitWithoutTime(sheetsAsked));
  platform::RunLoop::main().setExternalGrace(kShortGrace);
  runFor(9);
  EXPECT_TRUE(web->isLoading());
  EXPECT_EQ(heights->calls, (std::vector<std::string>{"should", "start"}));
  runFor(2);
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(heights->calls, (std::vector<std::string>{"should", "start", "finish"}));
  ASSERT_EQ(heights->atFinish.size(), 1u);
  EXPECT_DOUBLE_EQ(heights->atFinish[0], 16 + 50);

  // Stopped while a sheet is awaited: cancelled, and nothing more.
  heights->calls.clear();
  heights->failures.clear();
  platform::RunLoop::main().setExternalGrace(kUsualGrace);
  auto askedAgain = [&, before = portal().requestCount()] { return portal().requestCount() >= before + 3; };
  load("/styled.html", 10);
  ASSERT_TRUE(awaitWithoutTime(askedAgain));
  platform::RunLoop::main().setExternalGrace(kShortGrace);
  runFor(1);
  EXPECT_TRUE(web->isLoading());
  web->stopLoading();
  runFor(15);
  EXPECT_EQ(heights->calls, (std::vector<std::string>{"should", "start", "fail"}));
  EXPECT_EQ(heights->failures, std::vector<int>{platform::kWebErrorCancelled});
}

}  // namespace


// A finger on a field of the page brings up the keyboard its type asks for
// and takes the typing; a tap beside the fields, a return or another page
// lets the keyboard go. Hidden inputs and buttons take no typing.
TEST_F(WebViewLoadingTest, AFieldOfThePageTakesTheKeyboardItsTypeAsksFor) {
  platform::Keyboard::shared().reset();
  auto window = platform::Window::create({0, 0, 320, 568});
  window->makeKeyAndVisible();
  window->addSubview(web);
  const std::string style = "<style>input, textarea { display: block; width: 120px; height: 24px; margin: 8px; }</style>";
  serveHtml("/dir/form.html", "<html><head>" + style +
                                  "</head><body><p>表单</p><input type=\"number\" name=\"page\">"
                                  "<input name=\"who\"><input type=\"TEL\" name=\"phone\"><textarea name=\"say\"></textarea>"
                                  "<input type=\"hidden\" name=\"h\"><input type=\"submit\" value=\"go\"></body></html>");
  load("/dir/form.html");
  ASSERT_TRUE(settle());
  const auto fields = web->document()->textFields();
  ASSERT_EQ(fields.size(), 4u) << "hidden and submit inputs take no text";
  auto tapField = [&](const platform::HtmlDocument::TextField& field) {
    platform::TestDriver::tapAt(
        web->documentView()->convertPointToView({field.frame.midX(), field.frame.midY()}, nullptr));
    runFor(0.3);
  };
  struct Case {
    const char* name;
    platform::KeyboardType keyboard;
  } cases[] = {{"page", platform::KeyboardType::NumberPad},
               {"who", platform::KeyboardType::Default},
               {"phone", platform::KeyboardType::PhonePad},
               {"say", platform::KeyboardType::Default}};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_EQ(fields[i].name, cases[i].name);
    tapField(fields[i]);
    ASSERT_TRUE(web->focusedField());
    EXPECT_EQ(web->focusedField()->name, cases[i].name);
    EXPECT_TRUE(web->isFirstResponder());
    EXPECT_TRUE(platform::Keyboard::shared().isVisible());
    EXPECT_EQ(platform::Keyboard::shared().type(), cases[i].keyboard);
  }
  tapField(fields[0]);
  ASSERT_TRUE(platform::TestDriver::typeText("12"));
  ASSERT_TRUE(platform::TestDriver::backspace());
  EXPECT_EQ(web->focusedFieldText(), "1");

  const auto text = fields[0].frame;
  platform::TestDriver::tapAt(web->documentView()->convertPointToView({text.maxX() + 60, text.midY()}, nullptr));
  runFor(0.3);
  EXPECT_FALSE(web->isFirstResponder()) << "a tap beside the fields lets the keyboard go";
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());

  tapField(fields[1]);
  ASSERT_TRUE(platform::TestDriver::pressReturn());
  EXPECT_FALSE(platform::Keyboard::shared().isVisible()) << "the page runs no script: return only closes";

  tapField(fields[1]);
  load("/next.html");
  ASSERT_TRUE(settle());
  EXPECT_FALSE(web->focusedField());
  EXPECT_FALSE(platform::Keyboard::shared().isVisible()) << "the field left with its page";
  platform::Keyboard::shared().reset();
}


namespace {

// What the web view asked of the renderer's text preparation, call by call.
struct TextPreparation {
  const platform::HtmlDocument* document;
  std::string title;
  double laidOutWidth;
  platform::Rect shown;
  double scale;
  std::thread::id thread;
};
std::mutex textPreparationsLock;
std::vector<TextPreparation> textPreparations;

void recordTextPreparation(const platform::HtmlDocument& document, const platform::Rect& shown, double scale) {
  std::lock_guard lock(textPreparationsLock);
  textPreparations.push_back(
      {&document, document.title(), document.layoutWidth(), shown, scale, std::this_thread::get_id()});
}

}  // namespace

// A new page's text is prepared once, on the worker, laid out, for the part
// the web view opens on at the screen's scale, and it is that document which
// is shown; a page laid out again at a new size is not prepared again.
TEST_F(WebViewLoadingTest, ANewPagesOpeningScreenIsPreparedOnTheWorkerBeforeItIsShown) {
  struct Preparing {
    WebView::PageTextPreparer former = WebView::pageTextPreparer();
    Preparing() {
      textPreparations.clear();
      WebView::setPageTextPreparer(recordTextPreparation);
      platform::Screen::mainScreen().setScale(3);
    }
    ~Preparing() {
      WebView::setPageTextPreparer(former);
      platform::Screen::mainScreen().reset();
    }
  } preparing;
  load("/article.html");
  ASSERT_TRUE(settle());
  {
    std::lock_guard lock(textPreparationsLock);
    ASSERT_EQ(textPreparations.size(), 1u);
    const TextPreparation& prepared = textPreparations.front();
    EXPECT_EQ(prepared.document, web->document().get());
    EXPECT_EQ(prepared.title, "Winter & fair");
    EXPECT_DOUBLE_EQ(prepared.laidOutWidth, 320);
    EXPECT_EQ(prepared.shown, platform::Rect(0, 0, 320, 446));
    EXPECT_DOUBLE_EQ(prepared.scale, 3);
    EXPECT_NE(prepared.thread, std::this_thread::get_id());
  }
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should", "start", "finish"}));

  web->setFrame({0, 51, 200, 446});
  web->layoutIfNeeded();
  ASSERT_TRUE(runUntil([&] { return platform::RunLoop::main().externalWorkInFlight() == 0; }));
  ASSERT_DOUBLE_EQ(web->document()->layoutWidth(), 200);
  std::lock_guard lock(textPreparationsLock);
  EXPECT_EQ(textPreparations.size(), 1u) << "a page laid out again is not prepared again";
}

// A page that gives its fields no sizes (a phone number's field and a button
// in a form, as the portal's pages write them): the field is drawn at a
// browser's default size and takes a finger and the phone pad; what is typed
// is drawn in it and kept when the keyboard goes; the button, and a return in
// the field, submit the form with it.
TEST_F(WebViewLoadingTest, AFieldWithoutSizesTakesTheTypingItsFormThenSends) {
  platform::Keyboard::shared().reset();
  auto window = platform::Window::create({0, 0, 320, 568});
  window->makeKeyAndVisible();
  window->addSubview(web);
  std::vector<std::string> sent;
  portal().addHandler("/sent.html", [&sent](const vorn::portal::ReceivedRequest& request) {
    sent.push_back(request.method + " " + request.param("mobile") + " " + request.param("go"));
    vorn::portal::PortalAnswer answer;
    answer.body = "<html><body>已发送</body></html>";
    answer.contentType = "text/html; charset=utf-8";
    return answer;
  });
  serveHtml("/forgot.html",
            "<html><body><form action=\"/sent.html\"><p>手机号：<input type=\"tel\" name=\"mobile\"></p>"
            "<p><button name=\"go\" value=\"1\">获取验证码</button></p></form></body></html>");
  for (const bool byReturn : {false, true}) {
    SCOPED_TRACE(byReturn ? "by return" : "by the button");
    load("/forgot.html");
    ASSERT_TRUE(settle());
    const auto controls = web->document()->controls();
    ASSERT_EQ(controls.size(), 2u);
    const auto& field = controls[0];
    EXPECT_GE(field.frame.width(), 150);
    EXPECT_GE(field.frame.height(), 18);
    platform::TestDriver::tapAt(web->documentView()->convertPointToView(field.frame.center(), nullptr));
    runFor(0.3);
    ASSERT_TRUE(web->isFirstResponder());
    EXPECT_TRUE(platform::Keyboard::shared().isVisible());
    EXPECT_EQ(platform::Keyboard::shared().type(), platform::KeyboardType::PhonePad);
    ASSERT_TRUE(platform::TestDriver::typeText("13800138000"));
    struct Texts : platform::HtmlCanvas {
      std::vector<std::string> drawn;
      void fillRect(const platform::Rect&, const platform::Color&, double) override {}
      void strokeLine(platform::Point, platform::Point, double, const platform::Color&, platform::HtmlBorderStyle) override {}
      void drawText(const std::string& text, const platform::HtmlFont&, const platform::Color&, platform::Point) override {
        drawn.push_back(text);
      }
      void drawImage(const platform::Image&, const platform::Rect&) override {}
      void drawListMarker(platform::HtmlListMarker, const platform::Rect&, const platform::Color&) override {}
      void pushClip(const platform::Rect&) override {}
      void popClip() override {}
    } texts;
    web->document()->draw(texts, field.frame);
    EXPECT_NE(std::find(texts.drawn.begin(), texts.drawn.end(), "13800138000"), texts.drawn.end())
        << "what is typed is drawn in the field";
    if (byReturn) {
      ASSERT_TRUE(platform::TestDriver::pressReturn());
    } else {
      const auto button = controls[1];
      EXPECT_GT(button.frame.width(), 40);
      platform::TestDriver::tapAt(web->documentView()->convertPointToView(button.frame.center(), nullptr));
    }
    ASSERT_TRUE(settle());
    EXPECT_FALSE(platform::Keyboard::shared().isVisible());
    EXPECT_EQ(recorder->askedTypes.back(), WebViewNavigationType::FormSubmitted);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), byReturn ? "GET 13800138000 " : "GET 13800138000 1");
    EXPECT_EQ(web->page().bodyInner.find("已发送") != std::string::npos, true);
  }
  platform::Keyboard::shared().reset();
}
