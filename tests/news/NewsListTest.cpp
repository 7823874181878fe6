// The news screen as a reader uses it from the home screen's news band: the
// channels and their requests, stored first pages and the refresh they arm,
// dropped answers of superseded loads, get-more paging, the market channel with
// its city, the cards' layout and counts, read marks and picture sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/PhoneData.h"
#include "home/HomeFixture.h"
#include "news/NewsListItem.h"
#include "news/NewsListMarketView.h"
#include "news/NewsListView.h"
#include "news/NewsViewController.h"
#include "news/PictureSetBuilder.h"
#include "news/NewsContentViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Label.h"
#include "support/JsonBodyProbe.h"
#include "ui/PyxoPhoto.h"
#include "ui/PyxoPhotoBrowser.h"

namespace vorn {
namespace {

using platform::TestDriver;

// The channels share this one path, so a test picks a request out by its parameters or by how many
// had gone out before, not by its address.
constexpr char kListPath[] = "/cms/interface/5.0/getNewsList.php";

// A page of `count` article records; `last` is the raw JSON of "newsLast".
std::string pageOf(int count, const std::string& last = "\"0\"", const std::string& title = "文章") {
  // `last` goes into the body unquoted, so a caller can send the text "1", the number 1 or null
  // and test each as a different JSON value. Ids start at 500 and titles end in the record's
  // index. The picture height is the text "90", which gives a card with a picture.
  std::string body = "{\"news\": [";
  for (int i = 0; i < count; ++i) {
    if (i) body += ",";
    body += "{\"newsId\": \"" + std::to_string(500 + i) + "\", \"newsLink\": \"http://127.0.0.1:9/a?id=" +
            std::to_string(i) + "\", \"newsTitle\": \"" + title + std::to_string(i) +
            "\", \"createDate\": \"1796868000\", \"comment\": \"3\", \"img_h_small\": \"90\"}";
  }
  return body + "], \"newsLast\": " + last + "}";
}

// A page of ten records grown to a megabyte by a member the screen does not
// read (the portal's own lists of that size would also make a megabyte of cards).
std::string megabytePage() {
  std::string filler;
  // Whole records are added until the filler reaches 1,048,576 bytes, so the finished body is a
  // little over a megabyte.
  for (int i = 0; filler.size() < (1u << 20); ++i) {
    if (i) filler += ",";
    filler += R"({"id":")" + std::to_string(i) + R"(","summary":"提车一年，表显里程两万公里，冬季冷启动顺畅。"})";
  }
  std::string body = pageOf(10);
  // Inserting one character before the end puts the new member inside the closing brace of the
  // page, after "newsLast". The body stays valid JSON and its ten news records are untouched.
  body.insert(body.size() - 1, R"(, "more": [)" + filler + "]");
  return body;
}

// Several tests run a table of cases by calling TearDown and SetUp themselves after each one, so
// whatever is added to this fixture must stand being set up repeatedly within a single test.
class NewsListTest : public test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // A case that replaced the list answer must not pass that answer on to the next one, which
    // starts from the portal's own pages.
    portal().clearOverrides();
  }
  // Opens the news section from its band.
  std::shared_ptr<NewsViewController> openNews() {
    // Tag 100 is the news band on the home screen. The check below is an EXPECT because
    // googletest's ASSERT macros cannot be used in a function that returns a value.
    tap(home->mainScrollView()->viewWithTag(100));
    auto news = std::dynamic_pointer_cast<NewsViewController>(top());
    EXPECT_TRUE(news);
    return news;
  }
  void tapChannel(int channel) { tap(TestDriver::findByTag(kChannelTabTagBase + channel)); }
  // Offsets come back in the order the requests reached the portal. A request without one gives an
  // empty text instead of being skipped, so positions still match the requests.
  std::vector<std::string> sentOffsets() {
    std::vector<std::string> offsets;
    for (const auto& r : portal().requestsTo(kListPath)) {
      auto it = r.params.find("offset");
      offsets.push_back(it == r.params.end() ? "" : it->second);
    }
    return offsets;
  }
  // Titles follow the order of the cell array. Channel cards and market rows are different types,
  // so both casts are tried on each cell and the helper works for either kind of list.
  static std::vector<std::string> titles(const NewsViewController& news) {
    std::vector<std::string> out;
    for (const auto& cell : news.cellArray()) {
      if (auto card = std::dynamic_pointer_cast<NewsListView>(cell)) out.push_back(card->titlelabel()->text());
      if (auto row = std::dynamic_pointer_cast<NewsListMarketView>(cell)) out.push_back(row->titlelabel()->text());
    }
    return out;
  }
};

TEST_F(NewsListTest, AStoredLatestPageShowsAtOnceArmsTheRefreshAndTheRefreshReplacesIt) {
  open();
  auto news = openNews();
  ASSERT_EQ(news->cellArray().size(), 10u);  // the network's first page, now stored
  news->doBack();
  settle();

  // The answer stops after its first byte, so the refresh stays under way while the stored page is
  // examined. It has two records against the ten stored ones, which makes a replaced list easy to
  // tell from one that was added to.
  portal::RouteOverride held;
  held.body = pageOf(2, "\"1\"", "刷新");
  held.holdAfterBytes = 1;
  portal().overrideRoute(kListPath, held);
  const std::size_t sentBefore = portal().requestsTo(kListPath).size();
  tap(home->mainScrollView()->viewWithTag(100));
  news = std::dynamic_pointer_cast<NewsViewController>(top());
  ASSERT_TRUE(news);
  EXPECT_EQ(news->cellArray().size(), 10u);  // the stored page, before the network answered
  // Pulled one point past the trigger: the refresh runs and holds the list at its header.
  EXPECT_LE(news->contentScrollView()->contentOffset().y, -100);
  ASSERT_EQ(portal().requestsTo(kListPath).size(), sentBefore + 1);  // only the refresh went out

  releaseHeldAnswers();
  settle();
  // Exactly two titles remain: had the refresh appended its records, twelve would be listed.
  EXPECT_EQ(titles(*news), (std::vector<std::string>{"刷新0", "刷新1"}));
}

TEST_F(NewsListTest, AChannelLeftBeforeItsAnswerCameLeavesOnlyTheNewChannelsRecords) {
  open();
  auto news = openNews();
  // The slow channel's records carry a title of their own, so a single one of them in the final
  // list shows that the superseded load was let through.
  portal::RouteOverride held;
  held.body = pageOf(3, "\"1\"", "迟到");
  held.holdAfterBytes = 1;
  portal().overrideRoute(kListPath, held);
  const std::size_t before = portal().requestsTo(kListPath).size();
  platform::TestDriver::tap(TestDriver::findByTag(kChannelTabTagBase + kChannelNewCars));
  // The request must have reached the portal before the override is cleared. Otherwise it could be
  // given the portal's own answer and there would be no late one to drop.
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kListPath).size() == before + 1; }));
  // Clearing affects requests still to come: the next channel gets a normal page, while the answer
  // already held stays held until it is released below.
  portal().clearOverride(kListPath);
  // Not tapChannel: its settle would wait out its whole limit on the held answer.
  platform::TestDriver::tap(TestDriver::findByTag(kChannelTabTagBase + kChannelGuides));
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kListPath).size() == before + 2; }));
  platform::RunLoop::main().settle(2);  // the new channel's answer; the held one stays out
  // The late answer arrives after the new channel has its records, which is the order in which it
  // could overwrite them.
  releaseHeldAnswers();
  settle();
  const auto shown = titles(*news);
  // An empty list would pass the loop below without checking anything.
  ASSERT_FALSE(shown.empty());
  for (const auto& title : shown) EXPECT_EQ(title.find("迟到"), std::string::npos) << title;
  EXPECT_EQ(news->clickType(), kChannelGuides);
}

TEST_F(NewsListTest, GetMoreAsksForTheNextOffsetsAndAFailedOneCanBeRepeated) {
  // Ten records with "newsLast" at "0" make a full page with more to come, so the get-more button
  // stays after each load.
  portal::RouteOverride full;
  full.body = pageOf(10);
  portal().overrideRoute(kListPath, full);
  open();
  auto news = openNews();
  ASSERT_FALSE(news->getMoreBtn()->isHidden());
  auto tapGetMore = [&] {
    auto list = news->contentScrollView();
    // Content height less frame height is the offset at which the end of the list meets the bottom
    // of the frame. That brings the button, which lies below the cards, into view for the tap.
    list->setContentOffset({0, list->contentSize().height - list->frame().height()});
    tap(news->getMoreBtn());
  };
  // Opening asked for offset 0. These three taps ask for 10, 20 and 30, which makes forty records.
  for (int i = 0; i < 3; ++i) tapGetMore();
  portal::RouteOverride dropped;
  dropped.closeConnection = true;
  portal().overrideRoute(kListPath, dropped);
  tapGetMore();
  EXPECT_EQ(news->getMoreBtn()->titleForState(platform::ControlState::Normal), kGetMoreTitle);
  EXPECT_FALSE(news->getMoreBtn()->isHidden());
  const auto failed = sentOffsets();
  // Just the first five offsets are compared, so any further send after the dropped connection
  // does not matter here. The minimum keeps the range inside the vector if fewer went out.
  EXPECT_EQ(std::vector<std::string>(failed.begin(), failed.begin() + std::min<std::size_t>(failed.size(), 5)),
            (std::vector<std::string>{"0", "10", "20", "30", "40"}));
  // The failure's notice covers the screen until it goes; then the same page is asked again.
  runFor(kNoticeSeconds);
  // The connection is still being dropped, so this attempt fails as well. What counts is that it
  // asks for 40 again and does not move on to 50, and that the forty records already shown stay.
  tapGetMore();
  const auto repeated = sentOffsets();
  EXPECT_GT(repeated.size(), failed.size());
  EXPECT_EQ(repeated.back(), "40");
  EXPECT_EQ(news->cellArray().size(), 40u);
  for (const auto& r : portal().requestsTo(kListPath)) {
    EXPECT_EQ(r.params.find("ver")->second, platform::Bundle::mainBundle().shortVersion());
    // The city belongs to the market channel's requests; these come from the channel the section
    // opens on and must not carry one.
    EXPECT_EQ(r.params.count("cityId"), 0u);
  }
}

TEST_F(NewsListTest, OnlyTheText1InNewsLastStopsPagingByDragging) {
  struct Case {
    const char* last;
    bool dragAsks;
  };
  // The number 1 looks like the end mark but does not count as one: dragging still asks for more,
  // as it does after "0" and null.
  const Case cases[] = {{"\"1\"", false}, {"1", true}, {"\"0\"", true}, {"null", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    portal::RouteOverride page;
    page.body = pageOf(10, c.last);
    portal().overrideRoute(kListPath, page);
    open();
    auto news = openNews();
    const std::size_t before = portal().requestsTo(kListPath).size();
    auto list = news->contentScrollView();
    // The list is placed 300 points short of its content's end, then the end of a drag is reported
    // straight to the controller, so the result does not depend on a simulated gesture.
    list->setContentOffset({0, list->contentSize().height - 300});
    news->scrollViewDidEndDragging(*list, false);
    settle();
    EXPECT_EQ(portal().requestsTo(kListPath).size() > before, c.dragAsks);
    TearDown();
    // After the last case this leaves a fresh fixture behind, which googletest's own closing
    // TearDown then takes down.
    SetUp();
  }
}

TEST_F(NewsListTest, MarketRowsStackByCityAndAnEmptyCityShowsTheNotice) {
  struct Case {
    const char* cityId;
    const char* cityName;
    int shortPage;  // rows of a short page the portal answers instead of its own (0: its own)
    std::size_t rows;
    bool button;
    platform::Rect buttonFrame;
    double contentHeight;
    bool notice;
  };
  // Ten rows of 60 points end at 600. The button starts 15 points above that, at 585, and the
  // content ends at 690, 15 short of the button's lower edge at 705. Four rows end at 240 with 10
  // points below them, so 250, and no button.
  const Case cases[] = {
      {nullptr, nullptr, 0, 10, true, {0, 585, 320, 120}, 690, false},
      {"542", "上海", 0, 10, true, {0, 585, 320, 120}, 690, false},
      {"475", "北京", 4, 4, false, {}, 250, false},
      {"476", "天津", 0, 0, false, {}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cityId ? c.cityId : "unset");
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // With no city chosen the defaults are left alone, and the request is expected to fall back to
    // city 475.
    if (c.cityId) {
      defaults.setString("selectCityID", c.cityId);
      defaults.setString("selectCityName", c.cityName);
    }
    if (c.shortPage > 0) portal().overrideRoute(kListPath, portal::RouteOverride{200, pageOf(c.shortPage)});
    // This is the state the flag has once the city question has been put or found needless, as the
    // city question test below shows.
    delegate().setIsTagFlag(true);
    open();
    auto news = openNews();
    tapChannel(kChannelMarket);
    // The section's opening channel also sent a request to this path, so the last one is taken as
    // the market's.
    const auto sent = portal().requestsTo(kListPath).back();
    EXPECT_EQ(sent.params.find("cityId")->second, c.cityId ? c.cityId : "475");
    EXPECT_EQ(sent.params.find("type")->second, "2");
    EXPECT_EQ(news->cellArray().size(), c.rows);
    for (std::size_t i = 0; i < news->cellArray().size(); ++i)
      EXPECT_EQ(news->cellArray()[i]->frame(), (platform::Rect{0, 60.0 * static_cast<double>(i), 320, 60}));
    EXPECT_EQ(!news->getMoreBtn()->isHidden(), c.button);
    if (c.button) {
      EXPECT_EQ(news->getMoreBtn()->frame(), c.buttonFrame);
      EXPECT_EQ(news->contentScrollView()->contentSize().height, c.contentHeight);
      // The city's next page follows under it, with no notice for a get-more.
      news->getMore();
      settle();
      EXPECT_TRUE(news->marketTipLal()->isHidden());
      // The next page is added under the first, twenty rows in total, and its offset is the number
      // of rows shown before it.
      EXPECT_EQ(news->cellArray().size(), c.rows + 10);
      EXPECT_EQ(portal().requestsTo(kListPath).back().params.find("offset")->second, "10");
    } else if (!c.notice) {
      EXPECT_EQ(news->contentScrollView()->contentSize().height, c.contentHeight);
    }
    EXPECT_EQ(!news->marketTipLal()->isHidden(), c.notice);
    if (c.notice) {
      EXPECT_EQ(news->marketTipLal()->text(), kNoMarketText);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(NewsListTest, ReenteringTheMarketAfterAShortPageShowsItsRowsAgain) {
  delegate().setIsTagFlag(true);
  // Four records are fewer than a full page, and the override answers both channels. The count
  // after coming back must again be four: neither an empty list nor the rows stacked twice.
  portal().overrideRoute(kListPath, portal::RouteOverride{200, pageOf(4)});
  open();
  auto news = openNews();
  tapChannel(kChannelMarket);
  ASSERT_EQ(news->cellArray().size(), 4u);
  tapChannel(kChannelLatest);
  tapChannel(kChannelMarket);
  EXPECT_EQ(news->cellArray().size(), 4u);
  EXPECT_FALSE(news->btn_city()->isHidden());
}

TEST_F(NewsListTest, TheCityQuestionComesOnlyForALocatedCityThatDiffers) {
  struct Case {
    const char* locatedId;
    const char* locatedName;
    bool asked;
    bool flagAfter;
  };
  // The chosen city is 475 in each case. The flag is set when the question was asked or the
  // located city is the chosen one. It stays clear when no usable city is known, so that a later
  // entry can still ask.
  const Case cases[] = {
      {"542", "上海", true, true},
      {"", "", false, false},  // nothing located yet: nothing to offer, asked on a later entry
      {"0", "上海", false, false},  // a look-up that named no city offers none
      {"475", "北京", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locatedName);
    // Questions recorded for an earlier case would otherwise be counted in this one.
    dialogs_.clear();
    open();
    auto phone = PhoneData::openData();
    // Located and chosen city must both be in place before the market channel is entered, since
    // they are compared there.
    phone->setCityID(c.locatedId);
    phone->setCityName(c.locatedName);
    platform::UserDefaults::standardUserDefaults().setString("selectCityID", "475");
    platform::UserDefaults::standardUserDefaults().setString("selectCityName", "北京");
    auto news = openNews();
    tapChannel(kChannelMarket);
    const bool asked = std::count(dialogs_.begin(), dialogs_.end(),
                                  std::string("您当前所在城市是上海，是否切换到上海？")) == 1;
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(delegate().isTagFlag(), c.flagAfter);
    if (c.asked) {
      // Accepting has to change four things together: the city in the request, the label on the
      // city button, the stored choice and the rows shown.
      tap(TestDriver::findByText(kCityPromptSwitch));
      EXPECT_EQ(portal().requestsTo(kListPath).back().params.find("cityId")->second, "542");
      EXPECT_EQ(news->lab_btnCiytTip()->text(), "上海");
      EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("selectCityID").value_or(""), "542");
      EXPECT_EQ(news->cellArray().size(), 10u);
    }
    PhoneData::closeData();
    TearDown();
    SetUp();
  }
}

TEST_F(NewsListTest, CardsFillTheShorterColumnAndDropFractionsAtEveryCard) {
  struct Case {
    int left, right;
    double height;
    double x, y;
    int leftAfter, rightAfter;
  };
  // Each card starts 10 points below its column's end, and the column grows by card height plus
  // 10, cut to a whole number. In the last case the right column is shorter, 49 against 50, so y
  // is 59 and 49 + 90.2 becomes 139. Cutting at each card matters: two cards of 100.7 advance a
  // column by 220, while cutting once at the end would give 221.
  const Case cases[] = {
      {0, 0, 120, 8, 10, 130, 0},         // ties go left
      {130, 0, 100, 162, 10, 130, 110},   // the shorter column
      {110, 110, 100.7, 8, 120, 220, 110},  // 100.7 + 10 advances 110
      {50, 49, 80.2, 162, 59, 50, 139},
  };
  for (const auto& c : cases) {
    const auto place = NewsViewController::placeCard(c.left, c.right, c.height);
    EXPECT_EQ(place.x, c.x);
    EXPECT_EQ(place.y, c.y);
    EXPECT_EQ(place.leftHeight, c.leftAfter);
    EXPECT_EQ(place.rightHeight, c.rightAfter);
  }
  open();
  auto news = openNews();
  ASSERT_GE(news->cellArray().size(), 2u);
  // Both columns start empty: the tie puts the first card on the left, and the second finds the
  // right column shorter, so the two share the top line.
  EXPECT_EQ(news->cellArray()[0]->frame().origin, (platform::Point{8, 10}));
  EXPECT_EQ(news->cellArray()[1]->frame().origin, (platform::Point{162, 10}));
  // A full page: the button at the taller column, the content 110 below it.
  const double T = std::max(news->leftHeight(), news->rightHeight());
  EXPECT_EQ(news->getMoreBtn()->frame(), (platform::Rect{0, T, 320, 120}));
  // The button is 120 high, so the content ends 10 points above its lower edge.
  EXPECT_EQ(news->contentScrollView()->contentSize().height, T + 110);
}

TEST_F(NewsListTest, CountsAreAbbreviatedFromOneHundredThousand) {
  // From 100000 on, the count is divided by ten thousand and cut, not rounded, to one decimal:
  // 1234567 is 123.4567 and shows as 123.4, where rounding would give 123.5.
  const std::pair<long long, const char*> cases[] = {
      {0, "0"}, {99999, "99999"}, {100000, "10.0W+"}, {123456, "12.3W+"}, {1234567, "123.4W+"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(newsCountText(count), text) << count;
  open();
  auto news = openNews();
  // This channel's page in the portal has records on both sides of the limit, so the cards are
  // shown to use the same rule as the function.
  tapChannel(kChannelNewCars);
  std::vector<std::string> counts;
  for (const auto& cell : news->cellArray())
    if (auto card = std::dynamic_pointer_cast<NewsListView>(cell)) counts.push_back(card->ReplyNumberLal()->text());
  EXPECT_NE(std::find(counts.begin(), counts.end(), "10.0W+"), counts.end());
  EXPECT_NE(std::find(counts.begin(), counts.end(), "99999"), counts.end());
}

TEST_F(NewsListTest, CardShapeFollowsThePictureHeightAndThePromotion) {
  struct Case {
    platform::Value record;
    bool noImg;
    bool datesShown;
    bool promoted;
  };
  const platform::Value base{{"newsId", "1"}, {"newsTitle", "标题"}, {"createDate", "1796868000"}, {"comment", "5"}};
  // Each record is a copy of the base with members added or replaced, so the cases differ in
  // nothing but what they name.
  auto with = [&](platform::Value extra) {
    platform::Value r = base;
    for (auto& [k, v] : extra.items()) r[k] = v;
    return r;
  };
  // The picture height has to be text. "90" gives a picture, "0" gives none but keeps the date,
  // and the number 90 is treated like a missing height: no picture and no date.
  const Case cases[] = {
      {with({{"img_h_small", "90"}}), false, true, false},
      {with({{"img_h_small", "0"}}), true, true, false},
      {with({{"img_h_small", 90}}), true, false, false},
      {base, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::toJson(c.record));
    auto card = NewsListView::init();
    card->setActionInfo(c.record);
    card->show();
    EXPECT_EQ(card->noImg(), c.noImg);
    EXPECT_EQ(card->imageview()->frame().height(), c.noImg ? 95 : 90);
    EXPECT_EQ(!card->datelabel()->text().empty(), c.datesShown);
    // For an ordinary card the height it reports to its column is its frame height. A promoted
    // card differs, as the figures below show.
    EXPECT_EQ(card->Height(), card->frame().height());
  }
  // The same record promoted: 30 points shorter, its column 34 points less.
  auto plain = NewsListView::init();
  plain->setActionInfo(with({{"img_h_small", "90"}}));
  plain->show();
  platform::Value promotedRecord = with({{"img_h_small", "90"}, {"id", "5"}, {"newsType", "2"}});
  // A promotion is known by "id" and "newsType", so the article id taken over from the base record
  // has to go.
  promotedRecord.erase("newsId");
  auto promoted = NewsListView::init();
  promoted->setActionInfo(promotedRecord);
  promoted->show();
  EXPECT_EQ(promoted->frame().height(), plain->frame().height() - 30);
  // The frame is 30 points shorter but the reported height 34 less, so a promoted card takes up 4
  // points less of its column than its frame is high.
  EXPECT_EQ(promoted->Height(), plain->Height() - 34);
  EXPECT_TRUE(promoted->datelabel()->isHidden());
  // The mark is the picture's single subview. The size is asserted first because the next line
  // indexes it and casts it to a label without a check.
  ASSERT_EQ(promoted->imageview()->subviews().size(), 1u);
  EXPECT_EQ(std::static_pointer_cast<platform::Label>(promoted->imageview()->subviews()[0])->text(), kPromotedMarkText);
}

TEST_F(NewsListTest, AnOpenedPromotionMarksItsIdButNotTheArticleOfTheSameNumber) {
  open();
  auto news = openNews();
  tapChannel(kChannelNewCars);
  std::shared_ptr<NewsListView> event;
  for (const auto& cell : news->cellArray())
    if (auto card = std::dynamic_pointer_cast<NewsListView>(cell))
      if (platform::textOf(card->actionInfo(), "id") == "77") event = card;
  ASSERT_TRUE(event);
  tap(event->clickbutton());
  EXPECT_EQ(top()->className(), "WebViewController");
  EXPECT_NE(std::find(events().begin(), events().end(), std::string(kPromotedEvent)), events().end());

  // A new card is built for each record after the tap, so its title colour comes from the stored
  // read marks and not from the card that was tapped. Grey 169 means read and 69 unread.
  auto titleColour = [](const platform::Value& record) {
    auto card = NewsListView::init();
    card->setActionInfo(record);
    card->show();
    return card->titlelabel()->textColor();
  };
  const platform::Value promotion{{"id", "77"}, {"newsType", "1"}, {"newsTitle", "活动"}};
  // The article has the same number, 77, but under "newsId". It must stay unread, so marks for
  // promotions and for articles cannot share one set of numbers.
  const platform::Value article{{"newsId", "77"}, {"newsTitle", "文章"}};
  const platform::Value other{{"id", "78"}, {"newsType", "1"}, {"newsTitle", "活动"}};
  EXPECT_EQ(titleColour(promotion), platform::Color::rgb255(169, 169, 169));
  EXPECT_EQ(titleColour(article), platform::Color::rgb255(69, 69, 69));
  EXPECT_EQ(titleColour(other), platform::Color::rgb255(69, 69, 69));
}

// An article card opened from the list (whose records carry the list's own
// type ids) shows the article page with its comment-count button and bottom
// bar, as one opened by address does.
TEST_F(NewsListTest, AnArticleOpenedFromACardHasItsCommentButtonAndBottomBar) {
  open();
  auto news = openNews();
  settle();
  std::shared_ptr<NewsListView> card;
  // Promotions have no "newsId", so the first card that has one is an ordinary article.
  for (const auto& cell : news->cellArray())
    if (auto c = std::dynamic_pointer_cast<NewsListView>(cell); c && !card && platform::hasKey(c->actionInfo(), "newsId"))
      card = c;
  ASSERT_TRUE(card);
  // With a type id of "0" the card would not be an example of the list's own type ids, and the
  // comparison with the page's type would prove little.
  ASSERT_NE(platform::textOf(card->actionInfo(), "typeid"), "0");
  tap(card->clickbutton());
  runFor(0.6);
  auto page = std::dynamic_pointer_cast<NewsContentViewController>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->newsType(), platform::textOf(card->actionInfo(), "typeid"));
  // The button is not enabled as soon as the page is up, so the test waits for that before looking
  // at its title and visibility.
  ASSERT_TRUE(runUntil([&] { return page->commentButton()->isEnabled(); }));
  runFor(0.3);
  EXPECT_TRUE(TestDriver::isVisible(*page->commentButton()));
  EXPECT_FALSE(page->commentButton()->titleForState(platform::ControlState::Normal).empty()) << "the comment count";
  EXPECT_TRUE(TestDriver::isVisible(*page->bottomView()));
  EXPECT_TRUE(TestDriver::findByText("写评论"));
  EXPECT_EQ(page->shareButton()->frame().origin.x, 217);
  // The article must end where the bottom bar begins; half a point is allowed for rounding.
  EXPECT_LE(page->webView()->frame().maxY(), page->bottomView()->frame().minY() + 0.5);
}

TEST_F(NewsListTest, ATapWhileNoSectionIsOpenOnlyOpensTheNewsSection) {
  open();
  auto card = NewsListView::init();
  card->setActionInfo(platform::Value{{"newsId", "1"}, {"newsLink", "http://x/a?b"}, {"newsTitle", "t"}});
  card->show();
  // The card was made by hand while the home screen was showing. The tap leads to the section and
  // not to the article: two controllers, the home screen and the news list, with no page on top.
  card->imgClick();
  settle();
  EXPECT_EQ(top()->className(), "NewsViewController");
  EXPECT_EQ(container->childViewControllers().size(), 2u);
}

TEST_F(NewsListTest, EachOpenerChecksThePictureSetAnswerItsOwnWay) {
  using O = PictureSetOpener;
  struct Case {
    O opener;
    const char* answer;
    int pictures;  // -1: nothing opens
  };
  // An empty result opens a gallery without pictures, while no result opens nothing. The same
  // answer can go either way: without "picInfo" the focus picture and the article open an empty
  // gallery, and the list card opens nothing. In the last case the entry 7 is no record and is
  // skipped, leaving two of three.
  const Case cases[] = {
      {O::ListItem, R"({"picInfo": []})", 0},
      {O::PushCard, R"({"picInfo": []})", -1},
      {O::ListItem, R"({"picInfo": "x"})", -1},
      {O::FocusPicture, R"({"picInfo": {}})", -1},
      {O::FocusPicture, "not json", 0},
      {O::FocusPicture, R"({"other": 1})", 0},
      {O::ListItem, R"({"other": 1})", -1},
      {O::Article, R"({"other": 1})", 0},
      {O::Article, R"({})", -1},
      {O::CoverPanel, R"({"picInfo": [{"picLink": "http://p/1.jpg"}, 7, {"picLink": "http://p/2.jpg"}]})", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const auto photos = pictureSetPhotos(c.opener, ApiAnswer::fromValue(platform::dataValue(std::string_view(c.answer))));
    // A missing list becomes -1 so that it cannot be mistaken for an empty one, which counts as 0.
    EXPECT_EQ(photos ? static_cast<int>(photos->size()) : -1, c.pictures);
  }
  const ApiAnswer captioned = ApiAnswer::fromValue(platform::dataValue(
      std::string_view(R"({"picInfo": [{"picLink": "a", "picDesc": "前脸"}, {"picLink": "b", "picDesc": null}]})")));
  for (O opener : {O::ListItem, O::FocusPicture, O::LaunchAdvert, O::PushCard, O::CoverPanel, O::Article}) {
    const auto photos = pictureSetPhotos(opener, captioned);
    ASSERT_TRUE(photos);
    ASSERT_EQ(photos->size(), 2u);
    // The push card is the one opener that takes over the description. The "?" would appear for a
    // caption that was not set, so the others must set an empty one, and a null description must
    // become empty too.
    EXPECT_EQ((*photos)[0]->caption().value_or("?"), opener == O::PushCard ? "前脸" : "");
    EXPECT_EQ((*photos)[1]->caption().value_or("?"), "");
  }
}

TEST_F(NewsListTest, APromotedPictureSetOpensAtItsFirstPictureAndAsksAgainEachTime) {
  open();
  auto news = openNews();
  tapChannel(kChannelNewCars);
  std::shared_ptr<NewsListView> set;
  for (const auto& cell : news->cellArray())
    if (auto card = std::dynamic_pointer_cast<NewsListView>(cell))
      if (platform::textOf(card->actionInfo(), "id") == "9001") set = card;
  ASSERT_TRUE(set);
  set->imgClick();
  settle();
  auto browser = std::dynamic_pointer_cast<PyxoPhotoBrowser>(top());
  ASSERT_TRUE(browser);
  EXPECT_EQ(set->photos()->photos().size(), 3u);
  EXPECT_EQ(browser->currentPageIndex(), 0u);
  // The test lets go of its own reference first, so that it does not keep the gallery alive after
  // it is popped.
  browser.reset();
  container->popChildViewControllerWithAnimated(false);
  settle();
  set->imgClick();
  settle();
  // Two taps, two requests: the pictures fetched for the first gallery are not reused for the
  // second.
  EXPECT_EQ(portal().requestsTo(kPictureSetListPath).size(), 2u);

  // An empty set opens an empty gallery from a list card.
  auto empty = NewsListView::init();
  empty->setActionInfo(platform::Value{{"id", "9002"}, {"newsType", "4"}, {"newsTitle", "空"}});
  empty->show();
  // The second gallery is still on top. Left there, it would satisfy the check below even if the
  // empty set opened nothing.
  container->popChildViewControllerWithAnimated(false);
  settle();
  empty->imgClick();
  settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<PyxoPhotoBrowser>(top()));
  EXPECT_TRUE(empty->photos()->photos().empty());
}

TEST_F(NewsListTest, AMegabyteListIsReadOffTheMainThreadAndTheScreenShowsTheTreeTheWorkerMade) {
  portal::RouteOverride large;
  large.body = megabytePage();
  large.contentType = "text/html; charset=utf-8";  // as the portal's services answer
  portal().overrideRoute(kListPath, large);
  open();
  // The worker's tree is told apart from the bytes: a screen that parsed the
  // bytes again would show the portal's title instead.
  auto probe = std::make_shared<test::JsonBodyProbe>();
  // The probe changes the first record's title in the parsed tree and nothing in the bytes. The
  // checks let other answers through when they hold no such list of records.
  probe->markTrees([](platform::Value& tree) {
    platform::Value& records = tree["news"];
    if (records.is_array() && !records.empty() && records[0].is_object()) records[0]["newsTitle"] = "后台读出";
  });
  // The operation kind has to be set before the section is opened, since opening it sends the list
  // request.
  Vorn5APIClient::sharedClient().setDefaultOperationKind(test::probedJsonBodyKind(probe));

  auto news = openNews();
  settle();
  const auto shown = titles(*news);
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown[0], "后台读出");
  // The second title still comes from the body, so the screen shows the parsed page itself with
  // its one changed record.
  EXPECT_EQ(shown[1], "文章1");
  bool readTheList = false;
  for (const auto& reading : probe->readings()) {
    // Other answers may pass through the probe as well; the exact body size picks out the list.
    if (reading.bodyBytes != large.body.size()) continue;
    readTheList = true;
    EXPECT_FALSE(reading.onMainThread);
  }
  // If no reading had matched the size, the thread check in the loop would never have run.
  EXPECT_TRUE(readTheList);
}

}  // namespace
}  // namespace vorn
