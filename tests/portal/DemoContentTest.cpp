// The demo portal's generated content: one catalogue, the same on every run,
// whose lists open the records they name, whose series' models cost what the
// series says, whose thread pages are as many as the thread says, and which
// keeps what readers send. The hand-written route table still answers first.
#include <httplib.h>

#include <cstdio>
#include <regex>
#include <set>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "support/VornTest.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;
using portal::DemoCatalogue;
using portal::DemoContent;

// Compares two views of the demo content: what the running portal answers over HTTP, and a
// catalogue built in the test process from the same fixtures folder. The tests take ids, names and
// counts from the catalogue or from a list answer, request the records these lead to, and compare
// the fields. The request helpers open a new client for each call, so no connection is shared
// between requests. The portal's content changes when a test posts to it, while the local
// catalogue is a separate object, so the posting test measures counts through the portal before
// and after.
class DemoContentTest : public VornTest {
 protected:
  // The client's own URL encoding is off, so a target must arrive already percent-encoded. The
  // result is empty when no answer came, and callers test it before they read a status or a body.
  httplib::Result get(const std::string& target) {
    auto c = portalClient(portal().port());
    c.set_url_encode(false);
    return c.Get(target.c_str());
  }
  // ADD_FAILURE does not end the test, so a failed request gives the caller an empty string and
  // the test runs on. Tests that expect another status, such as the 404 cases, call get() instead.
  std::string text(const std::string& target) {
    auto res = get(target);
    if (!res || res->status != 200) {
      ADD_FAILURE() << target << " did not answer 200";
      return {};
    }
    return res->body;
  }
  // Goes through text(), so it demands a 200 as well as JSON. After a parse failure the caller
  // gets a default Value, and the comparisons that follow may fail too: the first failure reported
  // is the one to read.
  Value json(const std::string& target) {
    auto parsed = platform::parseJson(text(target));
    EXPECT_TRUE(parsed) << target << " is not JSON";
    return parsed.value_or(Value());
  }
  // Gives an empty string when no answer came and records no failure; the tests here check a post
  // by what later reads show. The form is sent as it stands, so its values must already be
  // percent-encoded.
  std::string post(const std::string& path, const std::string& form) {
    auto c = portalClient(portal().port());
    auto res = c.Post(path.c_str(), form, "application/x-www-form-urlencoded");
    return res ? res->body : std::string();
  }
  // Builds the content on the first call and keeps it for the rest of the test, so pointers and
  // references taken from the catalogue are not cut off by a rebuild.
  const DemoCatalogue& catalogue() {
    if (!content_) content_ = std::make_unique<DemoContent>(portal().fixturesDir());
    return content_->catalogue();
  }

  // Null until catalogue() has been called once; a test that uses it directly must call
  // catalogue() first.
  std::unique_ptr<DemoContent> content_;
};

// Counts matches that do not overlap, because the search resumes behind the whole needle: "aa"
// occurs twice in "aaaa", not three times. The needle must not be empty, or the search would stay
// at position 0 and never end.
int occurrences(const std::string& text, const std::string& needle) {
  int count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

// Takes the first title element and gives an empty string both for an empty title and for a page
// without one. HTML entities stay as they are written, so a title that needs escaping would differ
// from its JSON form.
std::string titleOfPage(const std::string& html) {
  std::smatch m;
  return std::regex_search(html, m, std::regex("<title>([^<]*)</title>")) ? m[1].str() : std::string();
}

// The second portal is started without naming a folder, so the comparison rests on its default
// being the folder the first one uses.
TEST_F(DemoContentTest, TwoCataloguesOfTheSameFixturesServeTheSameBytes) {
  // JSON lists and records, an HTML page and two pictures, so that equality is asked of text and
  // of image bytes alike.
  const std::vector<std::string> requests = {
      "/cms/interface/5.0/getNewsList.php?type=2&offset=0&cityId=661",
      "/cms/interface/5.0/getNewsInfo.php?newsid=3100001",
      "/cms/interface/5.0/iPhone_news.php?type=ios&id=3100001&themeType=black",
      "/bbs/iphone5/bbsGetPostsByForumId.php?forumId=15&type=1&offset=0",
      "/interface/vorn/GetSeriesInfoByPSeriesNew.php?pseriesId=1021",
      "/interface/vorn/GetDealersBySeriesId.php?seriesId=1021&type=1&cityId=542",
      "/interface/vorn/GetWorkOfNewCar.php?pseriesId=1021&limit=20&offset=0",
      "/pic/280x186/series-1021.jpg",
      "/pic/100x100/brand-33.png",
  };
  portal::DemoPortal second;
  ASSERT_TRUE(second.start());
  for (const auto& target : requests) {
    auto c = portalClient(second.port());
    // The same setting as in get(), so that both portals receive identical targets.
    c.set_url_encode(false);
    auto other = c.Get(target.c_str());
    ASSERT_TRUE(other) << target;
    std::string mine = text(target);
    // The portal's own address differs between the two; nothing else may.
    std::string theirs = std::regex_replace(other->body, std::regex(second.baseUrl()), portal().baseUrl());
    EXPECT_EQ(mine, theirs) << target;
    // Two empty bodies are equal as well, so equality alone could pass without any content.
    EXPECT_FALSE(mine.empty()) << target;
  }
  // And a catalogue built anew is the same catalogue.
  DemoCatalogue again(portal().fixturesDir());
  ASSERT_EQ(again.allSeries().size(), catalogue().allSeries().size());
  ASSERT_EQ(again.hotThreads(), catalogue().hotThreads());
  // Articles are matched by id, so this compares titles and not the order of the channel. The
  // pointer is dereferenced at once: an id the other catalogue lacks would crash here rather than
  // fail.
  for (const auto* article : again.channel(0)) EXPECT_EQ(article->title, catalogue().article(article->id)->title);
}

// Follows each list row to the article's metadata, to its page and, for generated articles,
// through its comment pages. The title must be the same in all three answers that carry it, and
// the count must match what the comment pages really list.
TEST_F(DemoContentTest, EveryNewsRowOpensAnArticleOfItsTitleWithAsManyCommentsAsItSays) {
  std::vector<std::string> lists;
  for (int type = 0; type < portal::kNewsChannelCount; ++type) {
    // Offsets 0, 10 and 20 for each channel. A list without rows adds nothing and fails nothing
    // here; the totals after the loop guard against that.
    for (int offset = 0; offset < 30; offset += 10) {
      lists.push_back("/cms/interface/5.0/getNewsList.php?type=" + std::to_string(type) + "&offset=" + std::to_string(offset));
    }
  }
  // Type 2 is asked again for each city, so that rows which a city's list alone may hold are
  // opened too.
  for (const auto& city : catalogue().cities()) {
    lists.push_back("/cms/interface/5.0/getNewsList.php?type=2&offset=0&cityId=" + city.id);
  }
  int rows = 0, generated = 0;
  for (const auto& list : lists) {
    const Value answer = json(list);
    for (const auto& row : platform::valueFor(answer, "news")) {
      std::string id = platform::plainTextOf(row, "newsId");
      if (id.empty()) continue;  // promoted records and picture sets open elsewhere
      ++rows;
      // Kept in a variable because info may refer into it and is read several times below.
      const Value metadata = json("/cms/interface/5.0/getNewsInfo.php?newsid=" + id);
      const Value& info = platform::valueFor(metadata, "info");
      EXPECT_EQ(platform::plainTextOf(info, "title"), platform::plainTextOf(row, "newsTitle")) << list << " " << id;
      std::string page = text("/cms/interface/5.0/iPhone_news.php?type=ios&id=" + id);
      EXPECT_EQ(titleOfPage(page), platform::plainTextOf(row, "newsTitle")) << id;
      // The card's count is the article's, for hand-written lists too.
      EXPECT_EQ(platform::plainTextOf(row, "comment"), platform::plainTextOf(info, "commentCount")) << id;
      // An id the catalogue does not know gives null, and an article marked as listed is passed
      // over, so the page-by-page count below runs for the remaining ones.
      if (auto article = catalogue().article(id); article && !article->listed) {
        ++generated;
        EXPECT_EQ(platform::plainTextOf(row, "comment"), platform::plainTextOf(info, "commentCount")) << id;
        // Twenty a page; the last page has no next.
        int listed = 0;
        // Reads nine pages at most, so a next link that never went away could not loop for ever.
        // With 45 comments the pages give 20, 20 and 5, and the loop ends on page 3.
        for (int p = 1; p < 10; ++p) {
          std::string comments = text("/cms/interface/5.0/show_comment_reply.php?newsid=" + id + "&p=" + std::to_string(p));
          // The closing quote belongs to the needle: without it, longer class names that begin
          // with c would be counted as comments.
          listed += occurrences(comments, "class=\"c\"");
          if (comments.find("下一页") == std::string::npos) break;
        }
        EXPECT_EQ(std::to_string(listed), platform::plainTextOf(info, "commentCount")) << id;
      }
    }
  }
  // Without these totals the loops would pass on empty lists. A row counts each time it is met, so
  // an article that stands in two lists adds two.
  EXPECT_GE(rows, 60);
  EXPECT_GT(generated, 0);
  // Each series on sale has news of its own in the four channels of its news tab.
  for (const char* seriesId : {"1021", "1875"}) {
    for (const char* type : {"1", "2", "3", "4"}) {
      const Value list = json(std::string("/cms/interface/5.0/GetNewsListBySeriesId.php?serId=") + seriesId +
                              "&type=" + type + "&offset=0");
      // Ends the test on an empty list, since the loop below would then have nothing to check and
      // would pass.
      ASSERT_GT(platform::countOf(platform::valueFor(list, "news")), 0u) << seriesId << " " << type;
      for (const auto& row : platform::valueFor(list, "news")) {
        const Value metadata = json("/cms/interface/5.0/getNewsInfo.php?newsid=" + platform::plainTextOf(row, "newsId"));
        EXPECT_EQ(platform::plainTextOf(platform::valueFor(metadata, "info"), "title"), platform::plainTextOf(row, "newsTitle"));
        // The series is dereferenced without a check, so both ids in the loop above must exist in
        // the catalogue.
        EXPECT_NE(platform::plainTextOf(row, "newsTitle").find(catalogue().series(seriesId)->name), std::string::npos);
      }
    }
  }
}

// Reads each generated board to its end, opens every thread it lists and reads all pages of that
// thread. The row, the page-count answer and the pages themselves must agree on title, number of
// pages and number of floors.
TEST_F(DemoContentTest, EveryBoardRowOpensItsThreadAndThePagesAreAsManyAsTheThreadSays) {
  int threads = 0, longThreads = 0, votes = 0, signUps = 0;
  std::set<std::string> authors;
  for (const auto& board : catalogue().boards()) {
    if (board.id == "12" || board.id == "203" || board.id == "204") continue;  // hand-written lists
    // The loop has no limit of its own: it ends at the first list without posts, so an offset past
    // the end must answer with an empty list. A board of 45 threads is read at 0, 20 and 40 and
    // ends at 60.
    for (int offset = 0;; offset += 20) {
      Value list = json("/bbs/iphone5/bbsGetPostsByForumId.php?forumId=" + board.id + "&type=1&offset=" + std::to_string(offset));
      const Value& posts = platform::valueFor(list, "posts");
      // threadNum is the total of the board, not of this answer. It stands before the break, so
      // the empty answer past the end must give the total too.
      EXPECT_EQ(platform::intValueOf(list, "threadNum"), static_cast<long long>(board.threads.size()));
      if (platform::countOf(posts) == 0) break;
      for (const auto& row : posts) {
        std::string tid = platform::plainTextOf(row, "postId");
        ++threads;
        Value info = json("/bbs/iphone5/bbsGetPostsPageNum.php?tid=" + tid + "&type=0");
        EXPECT_EQ(platform::plainTextOf(info, "viewTitle"), platform::plainTextOf(row, "title")) << tid;
        long long pages = platform::intValueOf(info, "page");
        // Fatal, because pages bounds the loop below, and with 0 no page would be opened at all.
        ASSERT_GE(pages, 1);
        if (pages >= 3) ++longThreads;
        int floors = 0;
        for (long long p = 1; p <= pages; ++p) {
          std::string page = text("/bbs/bbs_iphone_5.php?tid=" + tid + "&p=" + std::to_string(p) + "&themeType=white");
          int onPage = occurrences(page, "class=\"floor\" id=");
          EXPECT_GT(onPage, 0) << tid << " page " << p;
          floors += onPage;
          // The next link must stand on every page but the last: with three pages, on 1 and 2 and
          // not on 3.
          EXPECT_EQ(page.find("下一页") != std::string::npos, p < pages) << tid << " page " << p;
          // These two count pages, not threads: a poll shown on two pages of one thread adds two.
          // The test asks only that some exist.
          if (page.find("poll_api.php") != std::string::npos) ++votes;
          if (page.find("action=signup") != std::string::npos) ++signUps;
          // Static, so the expression is compiled once and not again for each page. It picks up
          // the text of every bold element that holds no further tag.
          static const std::regex author("<b>([^<]*)</b>");
          for (auto it = std::sregex_iterator(page.begin(), page.end(), author); it != std::sregex_iterator(); ++it) {
            authors.insert((*it)[1].str());
          }
        }
        // The opening post is a floor as well: a thread with 41 replies must show 42 floors, added
        // up over its pages.
        EXPECT_EQ(floors, platform::intValueOf(row, "replyNum") + 1) << tid;
      }
    }
  }
  EXPECT_GE(threads, 40);
  EXPECT_GT(longThreads, 0);
  EXPECT_GT(votes, 0);
  EXPECT_GT(signUps, 0);
  // The set keeps each name once, so this asks for five different names, however many posts there
  // are.
  EXPECT_GE(authors.size(), 5u);
}

// Asks the content object without HTTP, because the route table would answer first for the series
// it lists. Each record is compared with the catalogue's entry, and each priced model with the
// range in the record.
TEST_F(DemoContentTest, EverySeriesNamesItsBrandAndItsModelsCostWithinItsPriceRange) {
  int checked = 0;
  // This call creates content_, which the loop body then uses directly.
  for (const auto& series : catalogue().allSeries()) {
    // The generated record, also of series whose record the route table has by hand.
    portal::ReceivedRequest request;
    request.path = "/interface/vorn/GetSeriesInfoByPSeriesNew.php";
    request.params.emplace("pseriesId", series.id);
    auto answer = content_->answer(request);
    ASSERT_TRUE(answer) << series.id;
    Value record = platform::parseJson(answer->body).value_or(Value());
    EXPECT_EQ(platform::plainTextOf(record, "bname"), series.brandName) << series.id;
    EXPECT_FALSE(platform::plainTextOf(record, "level_name").empty()) << series.id;
    double low = 0, high = 0;
    std::string price = platform::plainTextOf(record, "price");
    // A series not on sale carries this text in place of a range. It is left out of the model and
    // colour checks and of the total at the end.
    if (!series.onSale) {
      EXPECT_EQ(price, "未上市");
      continue;
    }
    // Both numbers must be read: "16.98-22.98" gives 2, while a single price gives 1 and ends the
    // test. Text behind the second number is ignored, so a unit may follow.
    ASSERT_EQ(std::sscanf(price.c_str(), "%lf-%lf", &low, &high), 2) << series.id << " " << price;
    int models = 0;
    for (const auto& group : platform::valueFor(record, "subSeries")) {
      EXPECT_EQ(platform::intValueOf(group, "carNum"), static_cast<long long>(platform::countOf(platform::valueFor(group, "cars"))));
      for (const auto& car : platform::valueFor(group, "cars")) {
        ++models;
        double guide = platform::doubleValueOf(car, "guidePrice");
        if (guide == 0) continue;  // a hand-written "面议" or "暂无报价"
        // The small margin absorbs rounding, so a model priced exactly at either end of the range
        // passes.
        EXPECT_GE(guide, low - 1e-9) << series.id;
        EXPECT_LE(guide, high + 1e-9) << series.id;
      }
    }
    // A hand-written record may offer no model (series 3128).
    if (!series.handWritten || !series.models.empty()) {
      EXPECT_GT(models, 0) << series.id;
    }
    EXPECT_GE(platform::countOf(platform::valueFor(record, "imageColor")), 1u);
    ++checked;
  }
  // Counts the series that went through all the checks above, so a catalogue that lost its series,
  // or had none on sale, fails instead of passing on an empty loop.
  EXPECT_GT(checked, 100);
}

// For each city and both types of dealer, checks a dealer against the city's name and position,
// against the series' price range, and against the record its id opens.
TEST_F(DemoContentTest, DealersLieInTheCityAskedForAndOpenTheirOwnRecord) {
  const auto* series = catalogue().series("1021");
  ASSERT_TRUE(series);
  for (const auto& city : catalogue().cities()) {
    for (const char* type : {"1", "2"}) {
      // Requested before Beijing is passed over, so that its answer must still be a 200 that
      // parses.
      Value list = json("/interface/vorn/GetDealersBySeriesId.php?seriesId=1021&type=" + std::string(type) + "&cityId=" + city.id);
      if (city.id == "475") continue;  // Beijing's lists are hand-written
      EXPECT_EQ(platform::plainTextOf(list, "currentCity"), "1");
      ASSERT_GT(platform::countOf(platform::valueFor(list, "dealers")), 0u) << city.name;
      for (const auto& dealer : platform::valueFor(list, "dealers")) {
        EXPECT_EQ(platform::plainTextOf(dealer, "type"), std::string(type) == "1" ? "4S店" : "综合经销商");
        // Searching backwards from position 0 can match only at the start, so the result 0 means
        // that the address begins with the city's name.
        EXPECT_EQ(platform::plainTextOf(dealer, "address").rfind(city.name, 0), 0u) << platform::plainTextOf(dealer, "address");
        // 0.2 degrees of latitude is about 22 km, so the dealer must lie in or near the city.
        EXPECT_NEAR(platform::doubleValueOf(dealer, "latitude"), city.latitude, 0.2);
        EXPECT_NEAR(platform::doubleValueOf(dealer, "longitude"), city.longitude, 0.2);
        EXPECT_GE(platform::doubleValueOf(dealer, "priceByDealer"), series->lowPrice);
        EXPECT_LE(platform::doubleValueOf(dealer, "priceByDealer"), series->highPrice);
        Value record = json("/interface/vorn/GetDealerInfo.php?dealerId=" + platform::plainTextOf(dealer, "id"));
        EXPECT_EQ(platform::plainTextOf(record, "name"), platform::plainTextOf(dealer, "name"));
      }
    }
  }
  // A city without demo dealers says so, and lists dealers of another city.
  Value elsewhere = json("/interface/vorn/GetDealersBySeriesId.php?seriesId=1021&type=1&cityId=739");
  EXPECT_EQ(platform::plainTextOf(elsewhere, "currentCity"), "0");
}

// Each delivery row must carry the series' name in its title and open a thread of the same title.
TEST_F(DemoContentTest, DeliveryThreadsAreTheSeriesOwnAndOpen) {
  for (const char* seriesId : {"1021", "1875"}) {
    const auto* series = catalogue().series(seriesId);
    ASSERT_TRUE(series);
    Value first = json(std::string("/interface/vorn/GetWorkOfNewCar.php?pseriesId=") + seriesId + "&limit=20&offset=0");
    long long total = platform::intValueOf(first, "threadNum");
    ASSERT_GT(total, 0);
    long long seen = 0;
    // The total is taken once, from the first answer. With 45 threads the list is read at 0, 20
    // and 40, and the rows seen must add up to 45; a page too short or too long changes the sum.
    for (int offset = 0; offset < total; offset += 20) {
      Value list = json(std::string("/interface/vorn/GetWorkOfNewCar.php?pseriesId=") + seriesId + "&limit=20&offset=" + std::to_string(offset));
      for (const auto& row : platform::valueFor(list, "posts")) {
        ++seen;
        EXPECT_NE(platform::plainTextOf(row, "title").find(series->name), std::string::npos);
        Value info = json("/bbs/iphone5/bbsGetPostsPageNum.php?tid=" + platform::plainTextOf(row, "postId"));
        EXPECT_EQ(platform::plainTextOf(info, "viewTitle"), platform::plainTextOf(row, "title"));
      }
    }
    EXPECT_EQ(seen, total);
  }
}

TEST_F(DemoContentTest, MembersSignInAndTheirProfilesAndThreadListsAgree) {
  const auto& member = catalogue().members().front();
  // get() does not encode, so the name is encoded here. The password is joined as it is and must
  // hold nothing that needs encoding. The detail namespace is internal to httplib, so an update of
  // the library may move this function.
  Value login = json("/bbs/iphone5/login_api.php?uname=" + httplib::detail::encode_query_param(member.name) +
                     "&password=" + member.password);
  EXPECT_EQ(platform::plainTextOf(login, "status"), "1");
  EXPECT_EQ(platform::plainTextOf(login, "uid"), member.uid);
  // A wrong password is refused in the answer's status field, not by the HTTP status: json() still
  // demands a 200.
  Value refused = json("/bbs/iphone5/login_api.php?uname=" + httplib::detail::encode_query_param(member.name) + "&password=x");
  EXPECT_EQ(platform::plainTextOf(refused, "status"), "0");

  Value profile = json("/app/5/get_user_info.php?uid=" + member.uid + "&myuid=0");
  EXPECT_EQ(platform::plainTextOf(profile, "username"), member.name);
  // Its fans: the catalogue's and those the hand-written lists give it, as its fans list holds them.
  const Value fans = json("/app/5/getFansList.php?uid=" + member.uid + "&offset=1&myuid=0");
  EXPECT_GE(platform::intValueOf(profile, "fansNum"), static_cast<long long>(member.fans.size()));
  // Exact equality, which holds as long as this one answer carries all the fans.
  EXPECT_EQ(platform::intValueOf(profile, "fansNum"), static_cast<long long>(platform::countOf(platform::valueFor(fans, "fansList"))));
  Value threads = json("/app/5/getMyPostList.php?uid=" + member.uid + "&type=post&offset=0");
  // The answer is itself the array of rows. One page holds at most 20: a member with 7 threads
  // gives 7 rows, one with 35 gives 20. The type is spelled out because size() and the literal 20
  // differ in type.
  ASSERT_EQ(platform::countOf(threads), std::min<std::size_t>(member.threads.size(), 20));
  for (const auto& row : threads) {
    Value info = json("/bbs/iphone5/bbsGetPostsPageNum.php?tid=" + platform::plainTextOf(row, "postId"));
    EXPECT_EQ(platform::plainTextOf(info, "viewTitle"), platform::plainTextOf(row, "postTitle"));
    EXPECT_EQ(platform::plainTextOf(info, "author"), member.name);
  }
  // Every member someone follows counts that one among its fans.
  for (const auto& m : catalogue().members()) {
    for (const auto& uid : m.follows) {
      const auto* followed = catalogue().member(uid);
      // Fatal, because the next line reads the member's fans through this pointer.
      ASSERT_TRUE(followed);
      EXPECT_NE(std::find(followed->fans.begin(), followed->fans.end(), m.uid), followed->fans.end());
    }
  }
}

// The personal centre of a member signed in from the route table shows the
// profile the portal gives for the login's "uid": the same name, and the
// registration date and counts the centre fills in.
TEST_F(DemoContentTest, EveryLoginMembersProfileNamesThatMemberWithTheCentresValues) {
  // A mobile number with its login type, a name percent-encoded as UTF-8, and a plain name. The
  // strings go into the target unchanged.
  const std::string logins[] = {"uname=13812345678&password=vorn1234&login_type=mobile",
                                "uname=%E6%B2%83%E6%81%A9%E8%BD%A6%E5%8F%8B&password=vorn1234",
                                "uname=vornfan&password=vorn1234"};
  for (const auto& query : logins) {
    SCOPED_TRACE(query);
    Value login = json("/bbs/iphone5/login_api.php?" + query);
    ASSERT_EQ(platform::plainTextOf(login, "status"), "1");
    const std::string uid = platform::plainTextOf(login, "uid");
    Value profile = json("/app/5/get_user_info.php?uid=" + uid + "&myuid=" + uid);
    EXPECT_EQ(platform::plainTextOf(profile, "uid"), uid);
    // Compared with the name the login answered, not with the name typed, since a member can sign
    // in with a mobile number.
    EXPECT_EQ(platform::plainTextOf(profile, "username"), platform::plainTextOf(login, "uname"));
    for (const char* key : {"regDate", "followNum", "fansNum", "levelTitle", "gender", "markLevel"})
      EXPECT_FALSE(platform::plainTextOf(profile, key).empty()) << key;
  }
}

// An article that counts no comment opens a comment page that lists none.
TEST_F(DemoContentTest, AHandWrittenArticleWithoutCommentsListsNone) {
  for (const std::string id : {"1001", "1002", "1003", "1004"}) {
    SCOPED_TRACE(id);
    // Copied into a Value, because the parsed answer is a temporary that ends with this statement.
    Value info = platform::valueFor(json("/cms/interface/5.0/getNewsInfo.php?newsid=" + id), "info");
    const std::string page = text("/cms/interface/5.0/show_comment_reply.php?newsid=" + id);
    if (platform::intValueOf(info, "commentCount") == 0) EXPECT_EQ(occurrences(page, "type=reply"), 0);
    else EXPECT_GT(occurrences(page, "type=reply"), 0);
  }
}

// Reads a value, posts a change and reads the value again, for comments, follows and favourites in
// turn. The posts come from uid 10002, and the later reads that depend on the reader name the same
// uid.
TEST_F(DemoContentTest, WhatReadersSendShowsWhereTheyLookAfterwards) {
  const std::string article = "3100001";
  // Taken as it stands, so the check below asks for a rise of one and not for a fixed number.
  long long before = platform::intValueOf(platform::valueFor(json("/cms/interface/5.0/getNewsInfo.php?newsid=" + article), "info"), "commentCount");
  post("/cms/interface/5.0/add_comment_new.php", "newsid=" + article + "&uid=10002&username=%E6%B2%83%E6%81%A9%E8%BD%A6%E5%8F%8B&content=%E5%A5%BD%E6%96%87%E7%AB%A0");
  long long after = platform::intValueOf(platform::valueFor(json("/cms/interface/5.0/getNewsInfo.php?newsid=" + article), "info"), "commentCount");
  EXPECT_EQ(after, before + 1);
  std::string comments = text("/cms/interface/5.0/show_comment_reply.php?newsid=" + article);
  // Matches name and text together with the markup between them, so the comment must stand under
  // its own sender's name.
  EXPECT_NE(comments.find("沃恩车友</span>：好文章"), std::string::npos);
  // A refused comment is not kept.
  post("/cms/interface/5.0/add_comment_new.php", "newsid=" + article + "&uid=10002&content=%E4%B8%8D%E8%AF%A5%E8%AF%B4%E7%9A%84%E8%AF%9D");
  EXPECT_EQ(platform::intValueOf(platform::valueFor(json("/cms/interface/5.0/getNewsInfo.php?newsid=" + article), "info"), "commentCount"), after);

  // Needs a second member in the catalogue, and one whom 10002 does not follow yet, or the count
  // would not rise by one.
  const auto& member = catalogue().members()[1];
  long long fans = platform::intValueOf(json("/app/5/get_user_info.php?uid=" + member.uid + "&myuid=10002"), "fansNum");
  post("/app/5/setFollow.php", "uid=10002&followUid=" + member.uid + "&action=1");
  Value followed = json("/app/5/get_user_info.php?uid=" + member.uid + "&myuid=10002");
  EXPECT_EQ(platform::intValueOf(followed, "fansNum"), fans + 1);
  // followStatus is the view of the reader in myuid: 2 while 10002 follows the member, 1 once the
  // follow is taken back.
  EXPECT_EQ(platform::plainTextOf(followed, "followStatus"), "2");
  post("/app/5/setFollow.php", "uid=10002&followUid=" + member.uid + "&action=0");
  EXPECT_EQ(platform::plainTextOf(json("/app/5/get_user_info.php?uid=" + member.uid + "&myuid=10002"), "followStatus"), "1");

  // back() needs at least one hot thread in the catalogue.
  const std::string thread = catalogue().hotThreads().back();
  // The form names the kind of id in one field and gives the id in another. The delete below must
  // take the flag from 1 back to 0.
  post("/bbs/iphone5/favorites_api.php", "action=add&uid=10002&ftid_name=tid&ftid_value=" + thread);
  EXPECT_EQ(platform::intValueOf(json("/bbs/iphone5/bbsGetPostsPageNum.php?tid=" + thread + "&uid=10002"), "favorites"), 1);
  post("/bbs/iphone5/favorites_api.php", "action=delete&uid=10002&ftid_name=tid&ftid_value=" + thread);
  EXPECT_EQ(platform::intValueOf(json("/bbs/iphone5/bbsGetPostsPageNum.php?tid=" + thread + "&uid=10002"), "favorites"), 0);
}

TEST_F(DemoContentTest, TheHandWrittenTableAnswersFirstAndItsDefaultsAnswerWhatNothingKnows) {
  struct Case {
    const char* target;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      // An entry that names its id wins over the catalogue.
      {"/cms/interface/5.0/getNewsInfo.php?newsid=1001", "title", "沃恩轿跑2027款上市 售价16.98万起"},
      // An article nothing knows gets the table's default: it is not there.
      {"/cms/interface/5.0/getNewsInfo.php?newsid=424242", "msg", "文章不存在"},
      {"/interface/vorn/GetSeriesInfoByPSeriesNew.php?pseriesId=1742", "level_name", "紧凑型车"},
  };
  for (const auto& tc : cases) {
    Value answer = json(tc.target);
    // Some answers wrap their record in "info" and others hold the fields at the top, so the key
    // is looked up in whichever is there.
    const Value& holder = platform::hasKey(answer, "info") ? platform::valueFor(answer, "info") : answer;
    EXPECT_EQ(platform::plainTextOf(holder, tc.key), tc.expected) << tc.target;
  }
  // A series nobody has is no generic series of the table's: it is not there.
  auto noSeries = get("/interface/vorn/GetSeriesInfoByPSeriesNew.php?pseriesId=99999");
  ASSERT_TRUE(noSeries);
  EXPECT_EQ(noSeries->status, 404);
  // A thread nobody wrote is no page of another's: the portal says it is gone.
  auto gone = get("/bbs/bbs_iphone_5.php?tid=987654321");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 404);
  EXPECT_NE(gone->body.find("该帖子不存在或已被删除"), std::string::npos);
}

}  // namespace
}  // namespace vorn::test
