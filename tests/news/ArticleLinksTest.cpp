// Links inside an article: how their query is read, which the web view loads
// and which the page acts on (screens pushed with what they were given), where
// the article's gallery starts, dialling, the dealer page and the black
// backdrop under the gallery.
#include <memory>
#include <string>

#include "news/HomeContainer.h"
#include "application/VornAppDelegate.h"
#include "cars/series/CarSeriesViewController.h"
#include "core/CarSectionState.h"
#include "core/LinkQuery.h"
#include "core/ParentViewController.h"
#include "dealers/CarDealerViewController.h"
#include "dealers/DealerDialing.h"
#include "dealers/SmsPriceViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "net/Vorn5APIClient.h"
#include "news/NewsContentViewController.h"
#include "news/PictureSetBuilder.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"
#include "ui/PyxoPhoto.h"
#include "ui/PyxoPhotoBrowser.h"
#include "ui/WebViewController.h"

namespace vorn::test {
namespace {

using platform::TestDriver;
using platform::Value;

// Fixture for one article page on the home container. Tests hand the page a link through decide()
// instead of tapping in the web view, then read the outcome from the container's top child, the
// portal's request log, the opened addresses and the analytics events.
class ArticleLinksTest : public HomeContainerTest {
 protected:
  void SetUp() override {
    HomeContainerTest::SetUp();
    // The device object is shared by the whole process and the dialling test changes its model, so
    // the model is set here and put back in TearDown.
    platform::Device::currentDevice().setModel("iPhone");
  }
  void TearDown() override {
    // The fixture lets go of its page before the base class takes down the container the page was
    // pushed on.
    page_.reset();
    platform::Device::currentDevice().setModel("iPhone");
    HomeContainerTest::TearDown();
  }

  void open(const std::string& id) {
    // Counted before the push, because a test may open several articles: the wait below needs one
    // request more than before, not just any request in the log.
    const std::size_t infos = portal().requestsTo(kNewsInfoPath).size();
    page_ = std::make_shared<NewsContentViewController>();
    page_->setNewsId(id);
    page_->setNewsType("0");
    home_->pushChildViewController(page_);
    runFor(0.6);
    ASSERT_TRUE(runUntil([&] { return !page_->webView()->isLoading(); }));
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kNewsInfoPath).size() > infos; }));
    // The portal logs a request before the page has dealt with the answer, so a little more time
    // is given for the article's information to arrive.
    runFor(0.3);
  }
  // The page's answer for a link, as the web view asks it.
  bool decide(const std::string& address) {
    // True means the web view goes on to load the address, false that the page has taken the link
    // itself. Any screen is pushed as a result of this call, so callers must let time run before
    // looking at top(). Dealer and picture set links ask the portal first and need runUntil rather
    // than a fixed wait.
    return page_->shouldStartLoadWithRequest(*page_->webView(), platform::UrlRequest::requestWithURL(address),
                                             platform::WebViewNavigationType::LinkClicked);
  }
  std::shared_ptr<platform::ViewController> top() { return home_->childViewControllers().back(); }
  // Back to the article after a command pushed a screen.
  void backToArticle() {
    // Lets a running push finish before anything is popped. The loop pops nothing when the article
    // is already on top, and it ends only if page_ is still on the container's stack.
    runFor(0.6);
    while (top() != page_) {
      home_->popChildViewController();
      runFor(0.6);
    }
  }
  bool eventSent(const std::string& id) {
    // Searches the whole log, so a true answer tells that the event was sent at some point, not
    // how often or by which link.
    for (const auto& e : platform::services::UsageAnalytics::shared().events())
      if (e.event == id) return true;
    return false;
  }
  std::string link(const std::string& pathAndQuery) { return portal().baseUrl() + pathAndQuery; }

  std::shared_ptr<NewsContentViewController> page_;
};

// The table also fixes what is dropped: a piece without an equals sign ("c"), and a pair whose
// value has a broken escape (%zz) or decodes to invalid UTF-8 (%C3%28). An empty value is kept, a
// plus sign stays a plus, and of repeated names the last wins, so "a=1&a=2;a=3" gives 3.
TEST(LinkQueryTest, PairsSplitAtRunsOfSeparatorsAndTheFirstEquals) {
  struct Case {
    const char* query;
    Value expected;
  } cases[] = {
      {"a=1;b=2&&c", {{"a", "1"}, {"b", "2"}}},
      {"k=a=b", {{"k", "a=b"}}},
      {"name=%E5%AE%9D", {{"name", "宝"}}},
      {"q=a+b", {{"q", "a+b"}}},
      {"a=1&a=2;a=3", {{"a", "3"}}},
      {"bad=%zz&good=1", {{"good", "1"}}},
      {"bad=%C3%28&x=", {{"x", ""}}},
      {"", Value::object()},
      {";;&", Value::object()},
  };
  for (const auto& c : cases) EXPECT_EQ(dictionaryFromQuery(c.query), c.expected) << c.query;
  // The query ends at the fragment: "#top" must not become part of the value of x.
  EXPECT_EQ(queryOfAddress("http://h/p?type=series&x=1#top"), "type=series&x=1");
  EXPECT_EQ(queryOfAddress("http://h/p"), "");
}

TEST_F(ArticleLinksTest, DecidesWhatLoadsAndWhatOpens) {
  open("1001");
  // The page's own address has to load, or the article itself would never appear in the web view.
  const std::string own = page_->pageAddress();
  struct Case {
    std::string address;
    bool loads;
    std::string pushed;  // class of the screen on top afterwards; "" for none
  };
  // The cases share one page and run in order. Addresses that are not plain http load untouched
  // even when their query names a known type, while the first store link is recognised although
  // its type stands in the path and not in a query.
  const Case cases[] = {
      {own, true, ""},
      {link("/news/plain.html?x=1"), true, ""},
      {"https://secure.example/app?type=series&seriesId=3001&seriesName=A", true, ""},
      {"mailto:dealer@example.com?type=phone&tel=1", true, ""},
      {link("/store/type=appSTORE/vorn"), false, ""},
      {link("/app?type=androidSTORE"), false, ""},
      {link("/pic/592x394/mid-1.jpg?type=pictureURL"), true, ""},
      {link("/app?type=unknown"), true, ""},
      {link("/cms/interface/5.0/iPhone_news.php?type=newsURL&id=1003&page=0"), false, "NewsContentViewController"},
      {link("/bbs/bbs_iphone_5.php?type=bbsURL&tid=2003&page=0"), false, "PostContentViewController"},
      {link("/app/askprice.php?type=askPrice&seriesId=3001&seriesName=%E6%B2%83%E6%81%A9"), false,
       "SmsPriceViewController"},
      {link("/app/series.php?type=series&seriesId=3001&seriesName=%E6%B2%83%E6%81%A9"), false,
       "CarSeriesViewController"},
      {link("/event/winter-fair.html?type=activeURL&from=article"), false, "WebViewController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(decide(c.address), c.loads);
    runFor(0.6);
    // A screen's class is compared only when something lies over the article; an empty name stands
    // for the article still being on top.
    EXPECT_EQ(top() == page_ ? std::string() : top()->className(), c.pushed);
    backToArticle();
  }
  const auto& opened = platform::Application::sharedApplication().openedURLs();
  // The two store links account for both entries, so no other case may hand its address to the
  // system. ASSERT is needed because the next line reads the first entry.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].url, link("/store/type=appSTORE/vorn"));
  // The one picture link in the table loads and pushes no gallery, yet the pictures event is
  // expected in the log.
  EXPECT_TRUE(eventSent(kEventArticlePictures));
}

TEST_F(ArticleLinksTest, OpenedScreensGetWhatTheLinkCarries) {
  open("1001");
  // An article link of page 0 reads page 1; a thread link keeps page 0.
  ASSERT_FALSE(decide(link("/cms/interface/5.0/iPhone_news.php?type=newsURL&id=1003&page=0")));
  runFor(0.6);
  auto article = std::dynamic_pointer_cast<NewsContentViewController>(top());
  ASSERT_TRUE(article);
  EXPECT_EQ(article->newsId(), "1003");
  EXPECT_EQ(article->m_currentPage(), 1);
  // The article gets the address without its query; id and page travel as separate values.
  EXPECT_EQ(article->newsURL(), link("/cms/interface/5.0/iPhone_news.php"));
  EXPECT_EQ(article->newsType(), "0");
  backToArticle();

  ASSERT_FALSE(decide(link("/bbs/bbs_iphone_5.php?type=bbsURL&tid=2003&page=0")));
  runFor(0.6);
  auto thread = std::dynamic_pointer_cast<PostContentViewController>(top());
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->post_Id(), "2003");
  // The thread's address is rebuilt rather than copied: type and page are gone and tid stays in
  // the query.
  EXPECT_EQ(thread->post_link(), link("/bbs/bbs_iphone_5.php?tid=2003"));
  EXPECT_EQ(thread->current_page(), 0);
  backToArticle();

  // A price inquiry keeps the series for a later series link without one.
  ASSERT_FALSE(decide(link("/app?type=askPrice&seriesId=3001&seriesName=%E6%B2%83%E6%81%A9")));
  runFor(0.6);
  auto form = std::dynamic_pointer_cast<SmsPriceViewController>(top());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->seriesID(), "3001");
  EXPECT_EQ(form->seriesNam(), "沃恩");
  // The link carries a single name, which fills both the series and the car. No particular car is
  // meant, hence the id "0".
  EXPECT_EQ(form->carName(), "沃恩");
  EXPECT_EQ(form->carID(), "0");
  backToArticle();
  ASSERT_FALSE(decide(link("/app?type=series")));
  runFor(0.6);
  auto series = std::dynamic_pointer_cast<CarSeriesViewController>(top());
  ASSERT_TRUE(series);
  EXPECT_EQ(series->seriesID(), "3001");
  EXPECT_EQ(series->seriesName(), "沃恩");
  // This lives in the app's shared car section state, not on the pushed screen.
  EXPECT_EQ(app_->carSection().currentEntryCarSeriesType(), 1);
  EXPECT_TRUE(eventSent(kEventArticleSeries));
  backToArticle();

  ASSERT_FALSE(decide(link("/event/spring-drive.html?type=adURL&title=%E6%98%A5&position=2")));
  runFor(0.6);
  auto advert = std::dynamic_pointer_cast<WebViewController>(top());
  ASSERT_TRUE(advert);
  // An advert opens without its query. The title goes into the share information, decoded, and
  // position=2 becomes the ending of the event name checked below.
  EXPECT_EQ(advert->URL(), link("/event/spring-drive.html"));
  EXPECT_EQ(advert->entryTpye(), 1);
  EXPECT_EQ(platform::textOf(advert->eventShareInfo(), "event_title"), "春");
  EXPECT_EQ(platform::textOf(advert->eventShareInfo(), "event_link"), link("/event/spring-drive.html"));
  EXPECT_TRUE(eventSent("tuiguanglianjie2"));
  backToArticle();

  // Unlike the advert, an event page keeps the full address with its query, and it gets a fixed
  // title and entry type 0 instead of 1.
  const std::string event = link("/event/winter-fair.html?type=activeURL&from=article");
  ASSERT_FALSE(decide(event));
  runFor(0.6);
  auto eventPage = std::dynamic_pointer_cast<WebViewController>(top());
  ASSERT_TRUE(eventPage);
  EXPECT_EQ(eventPage->titleName(), kArticleEventPageTitle);
  EXPECT_EQ(eventPage->URL(), event);
  EXPECT_EQ(eventPage->entryTpye(), 0);
}

TEST_F(ArticleLinksTest, SeriesLinkOpensNothingWithoutBothIdAndName) {
  open("1001");
  // False although nothing opens: the web view must not load the link either. The id 3001 is
  // remembered even so, and the last step of this test relies on it.
  EXPECT_FALSE(decide(link("/app?type=series&seriesId=3001")));
  runFor(0.6);
  EXPECT_EQ(top(), page_);
  // A dealer link without an id asks nothing either.
  EXPECT_FALSE(decide(link("/app?type=dealer&seriesName=%E6%B2%83")));
  runFor(0.6);
  EXPECT_TRUE(portal().requestsTo(kDealerInfoPath).empty());
  // The name a dealer link left completes the series.
  EXPECT_FALSE(decide(link("/app?type=series")));
  runFor(0.6);
  ASSERT_TRUE(std::dynamic_pointer_cast<CarSeriesViewController>(top()));
}

TEST_F(ArticleLinksTest, GalleryStartsAtThePictureOrItsFirst) {
  open("1001");  // two pictures: front and cabin, held as a ring
  const std::string front = link("/pic/592x394/article-1001-front.jpg");
  const std::string cabin = link("/pic/296x166/article-1001-cabin.jpg");
  EXPECT_EQ(page_->galleryStartIndex(front), 1u);
  EXPECT_EQ(page_->galleryStartIndex(cabin), 2u);
  // The pictures sit at 1 and 2 of the ring, so an unknown address gives 3, the place after the
  // cabin picture where the ring comes round to the front again.
  EXPECT_EQ(page_->galleryStartIndex(link("/pic/1x1/elsewhere.jpg")), 3u);

  ASSERT_FALSE(decide(cabin + "?type=pictureURL"));
  runFor(0.6);
  auto browser = std::dynamic_pointer_cast<PyxoPhotoBrowser>(top());
  ASSERT_TRUE(browser);
  // Same index as for the bare address above, so the query must be left out when the link is
  // matched with the pictures.
  EXPECT_EQ(browser->currentPageIndex(), 2u);
  EXPECT_TRUE(browser->isNewsSet());
  EXPECT_EQ(browser->newsPicArray(), page_->pics());
  // The page lies under a black backdrop while its gallery is up, and uncovers
  // when the gallery goes.
  ASSERT_TRUE(page_->bigBGView());
  EXPECT_EQ(page_->bigBGView()->superview().get(), page_->view().get());
  EXPECT_FALSE(page_->bigBGView()->isHidden());
  home_->popChildViewController();
  runFor(0.6);
  EXPECT_TRUE(page_->bigBGView()->isHidden());
}

TEST_F(ArticleLinksTest, ArticlePicturesStayTheirsAfterAPictureSet) {
  open("1001");
  ASSERT_FALSE(decide(link("/cms/interface/3.0/hotpic.php?type=hotpicURL&id=9001&position=3")));
  // The set's pictures come from the portal, so the push follows its answer and not the decision.
  ASSERT_TRUE(runUntil([&] { return top() != page_; }));
  runFor(0.6);
  auto set = std::dynamic_pointer_cast<PyxoPhotoBrowser>(top());
  ASSERT_TRUE(set);
  EXPECT_FALSE(set->isNewsSet());
  // The link's position=3 only names the event; the set still starts at its first picture.
  EXPECT_EQ(set->currentPageIndex(), 0u);
  EXPECT_TRUE(eventSent("tuiguanglianjie3"));
  const auto setFirst = std::dynamic_pointer_cast<PyxoPhoto>(set->photoAtIndex(0));
  ASSERT_TRUE(setFirst);
  backToArticle();

  const std::string front = link("/pic/592x394/article-1001-front.jpg");
  ASSERT_FALSE(decide(front + "?type=pictureURL"));
  runFor(0.6);
  auto gallery = std::dynamic_pointer_cast<PyxoPhotoBrowser>(top());
  ASSERT_TRUE(gallery);
  const auto shown = std::dynamic_pointer_cast<PyxoPhoto>(gallery->photoAtIndex(gallery->currentPageIndex()));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->photoURL().value_or(""), front);
  // Guards the check above: if the set began with the same picture, finding the front picture in
  // the gallery would prove nothing.
  EXPECT_NE(setFirst->photoURL().value_or(""), front);
}

TEST_F(ArticleLinksTest, DealerLinkOpensTheDealerPageFromItsRecord) {
  open("1001");
  ASSERT_FALSE(decide(link("/app/dealer.php?type=dealer&dealerId=501&seriesId=3001&seriesName=%E6%B2%83")));
  ASSERT_TRUE(runUntil([&] { return top() != page_; }));
  runFor(0.6);
  auto dealer = std::dynamic_pointer_cast<CarDealerViewController>(top());
  ASSERT_TRUE(dealer);
  // The title is not in the link, so it must come from the portal's record. The ids arrive as text
  // and are numbers on the screen, while passedInfo keeps the series id as text.
  EXPECT_EQ(dealer->dealerTitle(), "北京沃恩汽车4S店");
  EXPECT_EQ(dealer->dealerId(), 501);
  EXPECT_EQ(dealer->seriesId(), 3001);
  EXPECT_EQ(dealer->seriesName(), "沃");
  EXPECT_EQ(dealer->carName(), "沃");
  EXPECT_EQ(dealer->carId(), 0);
  EXPECT_EQ(platform::textOf(dealer->passedInfo(), "seriesID"), "3001");
  EXPECT_EQ(portal().requestsTo(kDealerInfoPath).front().param("dealerId"), "501");
  EXPECT_TRUE(eventSent(kEventArticleDealer));
}

// With ext=0 the number is dialled as written. With ext=1 the single hyphen becomes a comma, and
// with ext=2 the second one does, so 010-64321888-8001 gives 010-64321888,8001. If there is no
// second hyphen, or ext is 9, nothing is dialled and no text is expected. A letter, a line break
// or a missing number brings the notice instead.
TEST_F(ArticleLinksTest, PhoneLinksDialOnlyDiallableNumbersOnAPhone) {
  struct Case {
    std::string model;
    std::string query;  // after "type=phone"
    std::string dialled;  // "" when nothing is dialled
    std::string shown;    // a text on screen afterwards, "" for none
  };
  const Case cases[] = {
      {"iPhone", "&tel=010-64321888&ext=0", "tel://010-64321888", ""},
      {"iPhone", "&tel=010-64321888&ext=1", "tel://010,64321888", ""},
      {"iPhone", "&tel=010-64321888-8001&ext=2", "tel://010-64321888,8001", ""},
      {"iPhone", "&tel=010-64321888&ext=2", "", ""},
      {"iPhone", "&tel=010-64321888&ext=9", "", ""},
      {"iPhone", "&tel=010-6432x888&ext=0", "", kNoPhoneNumberNotice},
      {"iPhone", "&tel=010%0A6432&ext=0", "", kNoPhoneNumberNotice},
      {"iPhone", "&ext=0", "", kNoPhoneNumberNotice},
      {"iPod touch", "&tel=010-64321888&ext=0", "", "您使用的设备不能拨打电话，请用电话拨打010-64321888"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model + c.query);
    platform::Device::currentDevice().setModel(c.model);
    open("1001");  // a fresh page: no number left from the case before
    const auto& opened = platform::Application::sharedApplication().openedURLs();
    // The list above is a reference to the live log, so its size has to be copied before the link
    // is decided.
    const std::size_t before = opened.size();
    EXPECT_FALSE(decide(link("/app/phone.php?type=phone" + c.query)));
    if (c.dialled.empty()) {
      EXPECT_EQ(opened.size(), before);
    } else {
      ASSERT_EQ(opened.size(), before + 1);
      EXPECT_EQ(opened.back().url, c.dialled);
    }
    if (!c.shown.empty()) {
      EXPECT_TRUE(TestDriver::findByText(c.shown)) << TestDriver::dump();
    }
    // The lookup finds nothing in cases without the alert, and the cast then gives null. Where the
    // alert is up, it is closed so that it does not lie over the next case.
    if (auto button = std::dynamic_pointer_cast<platform::Button>(TestDriver::findByText(kCannotDialButton)))
      TestDriver::tap(button);
    // Leaves a notice time to go, since neighbouring cases expect the same text and must not find
    // the one shown before.
    runFor(2);
    home_->popChildViewController();
    runFor(0.6);
  }
}

}  // namespace
}  // namespace vorn::test
