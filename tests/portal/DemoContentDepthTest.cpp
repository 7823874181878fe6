// The demo portal's lists have depth and agree with the records they open:
// every news channel and every board pages through sixty records and more, a
// card's numbers are its record's, a club's threads are about its car, and
// what a member sends (a comment, a thread, a reply, a follow) shows where a
// reader looks for it afterwards.
#include <httplib.h>

#include <regex>
#include <set>
#include <string>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "support/VornTest.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

// Checks the demo portal over HTTP by asking for its lists and then for the records they name, and
// comparing the two. In the fixture, body() fetches one target, answerOf() parses that as JSON and
// send() posts a form, while the paging helpers repeat answerOf() until a list ends or a fixed
// bound is reached. catalogue() is a second way in: it builds the demo content straight from the
// portal's fixtures folder, so a test can pick ids and check names without a request. Tests that
// send something read the result back through the portal afterwards, so the order of their
// requests matters.
class DemoContentDepthTest : public VornTest {
 protected:
  // A failed request is recorded without stopping the test, and the caller gets an empty string.
  // Searches in it then find nothing, so the paging loops built on this still come to an end.
  std::string body(const std::string& target) {
    auto c = portalClient(portal().port());
    // Targets go out exactly as the tests spell them, so anything needing percent-encoding must be
    // encoded by the caller.
    c.set_url_encode(false);
    auto res = c.Get(target.c_str());
    if (!res || res->status != 200) {
      ADD_FAILURE() << target << " did not answer 200";
      return {};
    }
    return res->body;
  }
  // Text that is not JSON, including the empty body of a failed request, becomes a default Value.
  Value answerOf(const std::string& target) { return platform::parseJson(body(target)).value_or(Value()); }
  // The form is sent as given, so its non-ASCII values must already be percent-encoded. Unlike
  // body(), a failed request or another status records no failure here; the caller has to check
  // the answer.
  Value send(const std::string& path, const std::string& form) {
    auto c = portalClient(portal().port());
    auto res = c.Post(path.c_str(), form, "application/x-www-form-urlencoded");
    return res ? platform::parseJson(res->body).value_or(Value()) : Value();
  }
  const portal::DemoCatalogue& catalogue() {
    // Built on first use and then kept, so the references and pointers tests take from the
    // catalogue stay good for the rest of the test.
    if (!content_) content_ = std::make_unique<portal::DemoContent>(portal().fixturesDir());
    return content_->catalogue();
  }
  // The ids a news channel lists, page after page until its last.
  std::vector<std::string> channelIds(const std::string& query) {
    std::vector<std::string> ids;
    // Here offset counts rows, not pages. The bound stops the walk after 50 pages even if the
    // portal never reports a last one.
    for (int offset = 0; offset < 500; offset += 10) {
      const Value page = answerOf("/cms/interface/5.0/getNewsList.php?" + query + "&limit=10&offset=" +
                                  std::to_string(offset));
      for (const auto& row : platform::valueFor(page, "news"))
        if (!platform::plainTextOf(row, "newsId").empty()) ids.push_back(platform::plainTextOf(row, "newsId"));
      // Checked after the rows are taken, so the last page's own ids are included. Anything but
      // "0" ends the walk, a missing answer too.
      if (platform::plainTextOf(page, "newsLast") != "0") break;
    }
    return ids;
  }
  std::vector<Value> boardRows(const std::string& fid) {
    std::vector<Value> rows;
    for (int offset = 0; offset < 400; offset += 20) {
      const Value page = answerOf("/bbs/iphone5/bbsGetPostsByForumId.php?forumId=" + fid +
                                  "&type=1&limit=20&offset=" + std::to_string(offset));
      const Value& posts = platform::valueFor(page, "posts");
      for (const auto& row : posts) rows.push_back(row);
      // The end of a board is told by a short page. With exactly 60 threads, offsets 0, 20 and 40
      // are full and a fourth, empty page ends the loop.
      if (platform::countOf(posts) < 20) break;
    }
    return rows;
  }
  static int count(const std::string& text, const std::string& needle) {
    int n = 0;
    // Each search resumes after the whole needle, so overlapping matches count once. The needle
    // must not be empty, or the position would never advance.
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
    return n;
  }
  std::unique_ptr<portal::DemoContent> content_;
};

TEST_F(DemoContentDepthTest, EveryChannelPagesThroughSixtyArticlesAndMore) {
  const char* const channels[] = {"type=0", "type=1", "type=3", "type=4", "type=2&cityId=475",
                                  "type=2&cityId=542", "type=2&cityId=661", "type=2&cityId=701"};
  for (const char* channel : channels) {
    SCOPED_TRACE(channel);
    const auto ids = channelIds(channel);
    EXPECT_GE(ids.size(), 60u);
    // A set drops repeats, so equal sizes mean no id came back on two pages or twice on one.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "no article twice";
  }
  // A page past the last is empty and says so.
  const Value past = answerOf("/cms/interface/5.0/getNewsList.php?type=4&limit=10&offset=900");
  EXPECT_EQ(platform::countOf(platform::valueFor(past, "news")), 0u);
  EXPECT_EQ(platform::plainTextOf(past, "newsLast"), "1");
}

// A channel's pages are full until its last, the hand-written first pages
// filled with generated articles that no later page shows again; the client
// offers more only after a full page.
TEST_F(DemoContentDepthTest, EveryChannelAnswersFullPagesUntilItsLast) {
  struct Case {
    const char* channel;
    std::size_t handWritten;  // rows of its hand-written pages
  } cases[] = {{"type=0", 15},           {"type=1", 9},           {"type=3", 4},           {"type=4", 4},
               {"type=2&cityId=475", 4}, {"type=2&cityId=542", 10}, {"type=2&cityId=661", 0}, {"type=2&cityId=701", 0}};
  // Each channel is expected to hold this many generated rows on top of its hand-written ones. For
  // "type=0" that is 15 + 70 = 85 rows: eight full pages and a last one of 5. For
  // "type=2&cityId=661" it is 0 + 70, seven full pages, and the seventh must already call itself
  // the last.
  constexpr std::size_t kGenerated = 70;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    std::vector<std::size_t> pages;
    std::vector<std::string> ids;
    bool last = false;
    for (int offset = 0; offset < 500 && !last; offset += 10) {
      const Value page = answerOf(std::string("/cms/interface/5.0/getNewsList.php?") + c.channel +
                                  "&limit=10&offset=" + std::to_string(offset));
      // Counts every row, while ids below takes only rows that carry a newsId. The row total and
      // the check for repeats therefore rest on different numbers.
      pages.push_back(platform::countOf(platform::valueFor(page, "news")));
      for (const auto& row : platform::valueFor(page, "news"))
        if (!platform::plainTextOf(row, "newsId").empty()) ids.push_back(platform::plainTextOf(row, "newsId"));
      // Only an explicit "1" ends this walk. If none comes before the bound, the assertion after
      // the loop fails.
      last = platform::plainTextOf(page, "newsLast") == "1";
    }
    ASSERT_TRUE(last);
    std::size_t rows = 0;
    for (std::size_t k = 0; k < pages.size(); ++k) {
      rows += pages[k];
      // The last page may be short, so it is left out of the ten-row rule.
      if (k + 1 < pages.size()) {
        EXPECT_EQ(pages[k], 10u) << "page " << k + 1 << " of " << pages.size();
      }
    }
    // Fails if the portal announces the end only on an extra empty page, which a total that is a
    // multiple of ten, such as 70 or 80, would bring out.
    EXPECT_GT(pages.back(), 0u);
    EXPECT_EQ(rows, c.handWritten + kGenerated);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "no article twice";
  }
}

TEST_F(DemoContentDepthTest, AClubPagesThroughSixtyThreadsAboutItsCar) {
  struct Case {
    const char* fid;
    const char* car;
  };
  for (const Case& c : {Case{"15", "宝马3系"}, Case{"24", "雅阁"}}) {
    SCOPED_TRACE(c.fid);
    const auto rows = boardRows(c.fid);
    EXPECT_GE(rows.size(), 60u);
    std::set<std::string> ids;
    for (const auto& row : rows) ids.insert(platform::plainTextOf(row, "postId"));
    // The portal's list must not repeat a thread across its pages; the loop below then checks the
    // cars from the catalogue's own list of the board.
    EXPECT_EQ(ids.size(), rows.size());
    const portal::DemoBoard* board = catalogue().board(c.fid);
    ASSERT_TRUE(board);
    for (const auto& id : board->threads) {
      auto thread = catalogue().thread(id);
      ASSERT_TRUE(thread);
      // May find nothing when the thread has no seriesId, so the pointer is used only after the
      // skip and the assertion below.
      const portal::DemoSeries* series = catalogue().series(thread->seriesId);
      if (thread->seriesId.empty()) continue;  // a thread a hand-written list names
      ASSERT_TRUE(series) << id;
      EXPECT_EQ(series->name, c.car) << id << " " << thread->title;
    }
  }
}

TEST_F(DemoContentDepthTest, NoTitleNamesItsBrandTwice) {
  std::vector<std::string> doubled;
  // Collects the doubled forms to look for: a brand "宝马" with a series "宝马3系" would give "宝马宝马3系".
  // Only series whose name starts with the brand count, since for the others brand plus name is a
  // proper title. An empty brand is a prefix of every name and is left out.
  for (const auto& series : catalogue().allSeries())
    if (series.name.rfind(series.brandName, 0) == 0 && !series.brandName.empty())
      doubled.push_back(series.brandName + series.name);
  // With nothing collected, the checks below would pass without comparing anything.
  ASSERT_FALSE(doubled.empty());
  auto check = [&](const std::string& title) {
    for (const auto& bad : doubled) EXPECT_EQ(title.find(bad), std::string::npos) << title;
  };
  for (const auto& article : catalogue().articles()) check(article.title);
  for (const auto& series : catalogue().allSeries())
    for (const auto& article : catalogue().seriesArticles(series.id, -1)) check(article.title);
  for (const auto& board : catalogue().boards())
    for (const auto& id : board.threads) check(catalogue().thread(id)->title);
}

// A hand-written article's button, list and comment page say one number, and
// a comment sent with the article's "cmsid" is listed first and counted.
TEST_F(DemoContentDepthTest, ACommentSentOnAnArticleIsListedAndCounted) {
  struct Case {
    const char* newsid;  // as the article opens
    const char* sentAs;  // as comments are sent
  };
  // The first article is opened as 1001 but takes its comments as 88001, so a comment sent under
  // one id must show under the other. The other two use one id for both.
  for (const Case& c : {Case{"1001", "88001"}, Case{"1024577", "1024577"}, Case{"3100001", "3100001"}}) {
    SCOPED_TRACE(c.newsid);
    auto countOf = [&] {
      return platform::intValueOf(
          platform::valueFor(answerOf(std::string("/cms/interface/5.0/getNewsInfo.php?newsid=") + c.newsid), "info"),
          "commentCount");
    };
    // Counts comments by their markup, following pages for as long as one offers a "下一页" link. A
    // failed request gives an empty page, which has no such link and ends the walk.
    auto listed = [&] {
      int n = 0;
      for (int p = 1; p < 400; ++p) {
        const std::string page = body(std::string("/cms/interface/5.0/show_comment_reply.php?newsid=") + c.newsid +
                                      "&p=" + std::to_string(p));
        n += count(page, "class=\"c\"");
        if (page.find("下一页") == std::string::npos) break;
      }
      return n;
    };
    // Read before sending, because the articles start with different numbers of comments and only
    // the rise by one is compared.
    const long long before = countOf();
    EXPECT_EQ(listed(), before);
    // The encoded username and content are 沃恩车友 and 冬天好开, the text searched for below.
    const Value answer = send("/cms/interface/5.0/add_comment_new.php",
                              std::string("newsid=") + c.sentAs +
                                  "&uid=10002&username=%E6%B2%83%E6%81%A9%E8%BD%A6%E5%8F%8B&content=%E5%86%AC%E5%A4%A9%E5%A5%BD%E5%BC%80");
    ASSERT_EQ(platform::plainTextOf(answer, "status"), "1");
    EXPECT_EQ(countOf(), before + 1);
    EXPECT_EQ(listed(), before + 1);
    const std::string first = body(std::string("/cms/interface/5.0/show_comment_reply.php?newsid=") + c.newsid);
    const auto mine = first.find("沃恩车友</span>：冬天好开");
    ASSERT_NE(mine, std::string::npos);
    // The new comment must stand before the second comment's markup, that is, inside the first. If
    // the page holds just one comment, the search gives npos, the largest position, and the check
    // still holds.
    EXPECT_LT(mine, first.find("class=\"c\"", first.find("class=\"c\"") + 1)) << "the newest first";
  }
  // The hand-written page's own comments stay on its first page.
  EXPECT_NE(body("/cms/interface/5.0/show_comment_reply.php?newsid=1001").find("回复Li"), std::string::npos);
}

// The article's comment page by night is dark, as the article and thread pages are.
TEST_F(DemoContentDepthTest, TheCommentPageAnswersItsNightLook) {
  for (const char* id : {"1001", "1003", "3100001"}) {
    SCOPED_TRACE(id);
    const std::string base = std::string("/cms/interface/5.0/show_comment_reply.php?newsid=") + id + "&type=ios";
    const std::string night = body(base + "&themeType=black");
    // The same page by day must lack the dark colour, which shows that themeType decides it and
    // that it is not in every page.
    const std::string day = body(base + "&themeType=white");
    EXPECT_NE(night.find("background-color:#1d1e22"), std::string::npos);
    EXPECT_EQ(day.find("background-color:#1d1e22"), std::string::npos);
  }
}

// Board 12's first pages are hand-written; board 15's generated.
TEST_F(DemoContentDepthTest, APostedThreadHeadsItsBoardAndOpens) {
  // Declared as a string, not a const char*, so that the targets below can be joined with +.
  for (const std::string fid : {"15", "12"}) {
    SCOPED_TRACE(fid);
    // The encoded subject is 新车作业 and the message 第一天; both are looked for in the list, the
    // thread's info and its page.
    const Value posted = send("/bbs/iphone5/post_api.php",
                              "fid=" + fid +
                                  "&uid=10001&subject=%E6%96%B0%E8%BD%A6%E4%BD%9C%E4%B8%9A&message=%E7%AC%AC%E4%B8%80"
                                  "%E5%A4%A9&type=2&image_name=&ver=1");
    const std::string tid = platform::plainTextOf(posted, "postid");
    // Stops here without an id, since every later target is built from it and a search for a bare
    // "tid=" would prove nothing.
    ASSERT_FALSE(tid.empty());
    const Value first = answerOf("/bbs/iphone5/bbsGetPostsByForumId.php?forumId=" + fid + "&type=1&limit=20&offset=0");
    const Value& top = platform::valueAt(platform::valueFor(first, "posts"), 0);
    EXPECT_EQ(platform::plainTextOf(top, "postId"), tid);
    EXPECT_EQ(platform::plainTextOf(top, "title"), "新车作业");
    EXPECT_NE(platform::plainTextOf(top, "postLink").find("tid=" + tid), std::string::npos);
    // The title is read by three routes, the board's list, this info answer and the page itself,
    // and all must agree.
    const Value info = answerOf("/bbs/iphone5/bbsGetPostsPageNum.php?tid=" + tid + "&uid=10001");
    EXPECT_EQ(platform::plainTextOf(info, "viewTitle"), "新车作业");
    const std::string page = body("/bbs/bbs_iphone_5.php?tid=" + tid);
    EXPECT_NE(page.find("<title>新车作业</title>"), std::string::npos);
    EXPECT_NE(page.find("第一天"), std::string::npos);
    EXPECT_NE(page.find("车友小王"), std::string::npos) << "the member who posted it";
  }
}

TEST_F(DemoContentDepthTest, AReplyLandsOnItsThreadsLastPage) {
  const portal::DemoBoard* board = catalogue().board("15");
  ASSERT_TRUE(board);
  // Any thread of the board would do for the reply; the id comes from the catalogue, so it has to
  // be one the portal serves too.
  const std::string tid = board->threads.back();
  const Value answer = send("/bbs/iphone5/reply_api.php",
                            "fid=15&tid=" + tid + "&uid=10001&postmessage=%E5%90%8C%E6%84%9F&type=2&image_name=&ver=1");
  EXPECT_EQ(platform::plainTextOf(answer, "status"), "1");
  // Asked after the reply is sent, because a reply can open a new page and an earlier count would
  // then point to the page before it.
  const long long pages =
      platform::intValueOf(answerOf("/bbs/iphone5/bbsGetPostsPageNum.php?tid=" + tid + "&uid=10001"), "page");
  ASSERT_GE(pages, 1);
  const std::string last = body("/bbs/bbs_iphone_5.php?tid=" + tid + "&p=" + std::to_string(pages));
  const auto at = last.find("同感");
  ASSERT_NE(at, std::string::npos);
  // Searching from the reply's text onwards, no further floor may begin.
  EXPECT_EQ(last.find("class=\"floor\"", at), std::string::npos) << "the last floor";
  // A thread that is not there takes no reply.
  EXPECT_EQ(platform::plainTextOf(send("/bbs/iphone5/reply_api.php", "tid=999999&uid=10001&postmessage=x"), "status"),
            "0");
}

// A system notice names the thread it opens.
TEST_F(DemoContentDepthTest, ANoticeNamesTheThreadItOpens) {
  int notices = 0;
  // Three pages of ten leave room for 30 notices, enough for the 23 expected below.
  for (int offset : {0, 10, 20}) {
    const Value page = answerOf("/app/5/getNoticeList.php?uid=10001&offset=" + std::to_string(offset) + "&limit=10");
    for (const auto& notice : platform::valueFor(page, "noticeList")) {
      ++notices;
      const std::string tid = platform::plainTextOf(notice, "postId");
      const Value info = answerOf("/bbs/iphone5/bbsGetPostsPageNum.php?tid=" + tid + "&uid=10001");
      EXPECT_EQ(platform::plainTextOf(notice, "postName"), platform::plainTextOf(info, "viewTitle")) << tid;
    }
  }
  // Also keeps the test from passing on empty lists, where the loop would compare nothing.
  EXPECT_EQ(notices, 23);
}

// A member's follow and fan counts are the lengths of the member's lists.
TEST_F(DemoContentDepthTest, FollowAndFanCountsAgreeWithTheLists) {
  // In these lists offset is a page number starting at 1, not a row as in the news and board
  // lists. A page under 20 rows is the last: 45 fans would be read as 20, 20 and 5. The walk stops
  // after 19 pages, so it can count at most 380 rows.
  auto listLength = [&](const std::string& path, const char* key, const std::string& uid) {
    std::size_t n = 0;
    for (int page = 1; page < 20; ++page) {
      const Value answer = answerOf(path + "?uid=" + uid + "&offset=" + std::to_string(page) + "&limit=20&myuid=10001");
      const std::size_t size = platform::countOf(platform::valueFor(answer, key));
      n += size;
      if (size < 20) break;
    }
    return n;
  };
  for (const std::string uid : {"10001", "10002", "20002", "20003", "60001", "60007"}) {
    SCOPED_TRACE(uid);
    const Value profile = answerOf("/app/5/get_user_info.php?uid=" + uid + "&myuid=10001");
    EXPECT_EQ(static_cast<std::size_t>(platform::intValueOf(profile, "fansNum")),
              listLength("/app/5/getFansList.php", "fansList", uid));
    EXPECT_EQ(static_cast<std::size_t>(platform::intValueOf(profile, "followNum")),
              listLength("/app/5/getFollowList.php", "followList", uid));
  }
  // A follow shows in the followed member's fans.
  send("/app/5/setFollow.php", "uid=10003&followUid=60007&action=1");
  // Only the first twenty fans are read, so the new follower must be among them; the position
  // within the page is left open.
  const Value fans = answerOf("/app/5/getFansList.php?uid=60007&offset=1&limit=20&myuid=10003");
  bool found = false;
  for (const auto& row : platform::valueFor(fans, "fansList")) found |= platform::plainTextOf(row, "fansId") == "10003";
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vorn::test
