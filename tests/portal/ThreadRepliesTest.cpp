// Every thread the demo portal serves keeps the replies it accepts, the
// hand-written ones (whose pages come from the route table) as the generated:
// a new member's reply shows on the thread's last page, on a page of its own
// once that one is full, and the thread's page count, the reply counts of the
// lists that show it and the member's replied list all count it. The
// hand-written threads agree with themselves: as many dated floors as the
// replies they count, over as many pages as their summary says.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/MemberRegistration.h"
#include "PortalMember.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

using platform::Value;

// 2026-12-13 20:00 in Shanghai, after every record of the catalogue.
constexpr std::int64_t kRepliesNow = 1797163200;
constexpr char kRepliesNowText[] = "2026-12-13 20:0";  // to the ten minutes: the replies are seconds apart
constexpr char kReplierName[] = "threadfan88";
constexpr char kReplierNumber[] = "13987650001";
constexpr char kInfoPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
constexpr char kPagePath[] = "/bbs/bbs_iphone_5.php";
constexpr char kListPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
constexpr char kGeneratedBoard[] = "15";  // a board of the catalogue's own threads

// The floor numbers a page labels, in order: "楼主" for the first, "N楼" after a
// tag or a space (a reply link's "回复2楼" is none), each with the date its
// floor block shows ("" when none).
struct LabelledFloor {
  int number = 0;
  std::string date;
};

std::vector<LabelledFloor> labelledFloors(const std::string& page) {
  static const std::regex numbered(R"re([> ]([0-9]+)楼)re");
  static const std::regex opening(R"re(</b> 楼主)re");
  static const std::regex dated(R"re(20[0-9]{2}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2})re");
  static const std::string kBlock = "<div class=\"floor\"";
  std::vector<LabelledFloor> floors;
  for (auto at = page.find(kBlock); at != std::string::npos;) {
    const auto next = page.find(kBlock, at + 1);
    const std::string block = page.substr(at, next == std::string::npos ? std::string::npos : next - at);
    at = next;
    LabelledFloor floor;
    std::smatch m;
    if (std::regex_search(block, m, numbered)) floor.number = std::stoi(m[1].str());
    else if (std::regex_search(block, opening)) floor.number = 1;
    else continue;  // a block of links, no floor
    if (std::regex_search(block, m, dated)) floor.date = m[0].str();
    floors.push_back(floor);
  }
  return floors;
}

// The reply count a page states at its head ("回复 41"); -1 when it states none.
long long statedReplies(const std::string& page) {
  static const std::regex headline(R"re(回复 ([0-9]+))re");
  std::smatch m;
  return std::regex_search(page, m, headline) ? std::stoll(m[1].str()) : -1;
}

int lastFloorOf(const std::string& page) {
  const auto floors = labelledFloors(page);
  return floors.empty() ? 0 : floors.back().number;
}

class ThreadRepliesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    portal_.setClock([] { return kRepliesNow; });
    ASSERT_TRUE(portal_.start());
  }

  Value json(const std::string& path, const httplib::Params& params) {
    return platform::parseJson(text(path, params)).value_or(Value());
  }
  std::string text(const std::string& path, const httplib::Params& params) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Get(path, params, {});
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? res->body : std::string();
  }

  std::string registerReplier() { return test::registerPortalMember(portal_.baseUrl(), kReplierName, kReplierNumber); }
  std::string reply(const std::string& tid, const std::string& uid, const std::string& message) {
    return test::replyToPortalThread(portal_.baseUrl(), tid, uid, message);
  }

  int pagesOf(const std::string& tid) {
    return static_cast<int>(platform::intValueOf(json(kInfoPath, {{"tid", tid}, {"type", "0"}}), "page"));
  }
  std::string pageOf(const std::string& tid, int p) {
    return text(kPagePath, {{"tid", tid}, {"p", std::to_string(p)}, {"type", "0"}, {"themeType", "white"}});
  }

  // The reply count of the thread's row in a list (the first key of the three a list may use); -1 without a row.
  static long long rowReplies(const Value& list, const std::string& tid) {
    for (const auto& row : platform::valueFor(list, "posts")) {
      const std::string id = platform::hasKey(row, "tId") ? platform::plainTextOf(row, "tId") : platform::plainTextOf(row, "postId");
      if (id != tid) continue;
      for (const char* key : {"replyNum", "replayNum", "reply"})
        if (platform::hasKey(row, key)) return platform::intValueOf(row, key);
    }
    return -1;
  }

  DemoPortal portal_;
};

TEST_F(ThreadRepliesTest, ANewMembersRepliesShowOnTheLastPageAndInEveryCountUntilTheyOpenAPage) {
  const std::string uid = registerReplier();
  ASSERT_FALSE(uid.empty());
  const Value board = json(kListPath, {{"forumId", kGeneratedBoard}, {"type", "1"}, {"offset", "0"}});
  const std::string generated = platform::plainTextOf(platform::valueAt(platform::valueFor(board, "posts"), 0), "postId");
  ASSERT_FALSE(generated.empty());
  const httplib::Params hot = {{"type", "0"}, {"offset", "0"}, {"limit", "20"}};
  const httplib::Params featured = {{"type", "7"}, {"offset", "0"}, {"limit", "20"}};
  const httplib::Params boardList = {{"forumId", kGeneratedBoard}, {"type", "1"}, {"offset", "0"}};
  const struct {
    const char* what;
    std::string tid;
    std::vector<httplib::Params> lists;  // the lists whose rows count its replies
  } cases[] = {
      {"the hand-written thread of the hub's lists", "2001", {hot, featured}},
      {"the hand-written sign-up thread", "2002", {}},
      {"the hand-written thread of another page look", "2003", {}},
      {"a generated thread of a board", generated, {boardList}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.tid);
    const int pages = pagesOf(c.tid);
    ASSERT_GE(pages, 1);
    const int floors = lastFloorOf(pageOf(c.tid, pages));
    ASSERT_GE(floors, 1);
    std::vector<long long> listed;
    for (const auto& list : c.lists) listed.push_back(rowReplies(json(kListPath, list), c.tid));
    for (long long count : listed) EXPECT_EQ(count, floors - 1) << "a list counts the replies its pages show";
    const bool headed = statedReplies(pageOf(c.tid, 1)) >= 0;

    // Reply after reply, until one opens a page.
    int sent = 0;
    while (sent < 12 && pagesOf(c.tid) == pages) {
      ++sent;
      const std::string message = "第" + std::to_string(sent) + "条回复：" + c.tid;
      ASSERT_EQ(reply(c.tid, uid, message), "1");
      const int now = pagesOf(c.tid);
      const std::string last = pageOf(c.tid, now);
      const auto shown = labelledFloors(last);
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.back().number, floors + sent) << "the reply is the last floor";
      EXPECT_EQ(shown.back().date.rfind(kRepliesNowText, 0), 0u) << shown.back().date;
      EXPECT_NE(last.find(message), std::string::npos);
      EXPECT_NE(last.find(std::string("<b>") + kReplierName + "</b>"), std::string::npos);
      for (std::size_t i = 0; i < c.lists.size(); ++i)
        EXPECT_EQ(rowReplies(json(kListPath, c.lists[i]), c.tid), listed[i] + sent);
      if (headed) {
        EXPECT_EQ(statedReplies(pageOf(c.tid, 1)), floors - 1 + sent) << "the first page's head counts it";
      }
      const Value replied = json("/app/5/getMyPostList.php", {{"uid", uid}, {"type", "reply"}, {"offset", "0"},
                                                              {"limit", "20"}, {"ismyPosts", "myself"}});
      ASSERT_GE(platform::countOf(replied), 1u);
      EXPECT_EQ(platform::plainTextOf(platform::valueAt(replied, 0), "postId"), c.tid) << "the thread heads the list";
      EXPECT_EQ(platform::intValueOf(platform::valueAt(replied, 0), "reply"), floors - 1 + sent);
    }
    // The new page holds the latest reply alone; the page before is full and leads to it.
    ASSERT_EQ(pagesOf(c.tid), pages + 1) << "after " << sent << " replies";
    const auto opened = labelledFloors(pageOf(c.tid, pages + 1));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().number, floors + sent);
    const std::string before = pageOf(c.tid, pages);
    EXPECT_EQ(lastFloorOf(before), floors + sent - 1);
    EXPECT_NE(before.find("tid=" + c.tid + "&amp;p=" + std::to_string(pages + 1)), std::string::npos);
    EXPECT_EQ(labelledFloors(before).size(), 10u) << "a page holds ten floors before the next opens";
  }
}

// What a hand-written thread says of itself: its summary's page count, the
// reply counts its lists and its first page state, and the floors its pages
// hold, numbered one after another and each dated.
TEST_F(ThreadRepliesTest, EveryHandWrittenThreadHoldsOneDatedFloorForEachReplyItCounts) {
  const struct {
    const char* tid;
    int replies;
    int pages;
  } threads[] = {
      {"2001", 20, 3},
      {"2002", 22, 3},
      {"2003", 41, 5},
  };
  std::map<std::string, std::vector<long long>> stated;  // thread -> the counts the hub's lists give
  for (const char* type : {"0", "7"}) {
    const Value list = json(kListPath, {{"type", type}, {"offset", "0"}, {"limit", "20"}});
    for (const auto& t : threads) {
      const long long count = rowReplies(list, t.tid);
      if (count >= 0) stated[t.tid].push_back(count);
    }
  }
  for (const auto& t : threads) {
    SCOPED_TRACE(t.tid);
    EXPECT_EQ(pagesOf(t.tid), t.pages);
    std::vector<long long> counts = stated[t.tid];
    if (const long long headed = statedReplies(pageOf(t.tid, 1)); headed >= 0) counts.push_back(headed);
    for (long long count : counts) EXPECT_EQ(count, t.replies);

    std::vector<LabelledFloor> floors;
    for (int p = 1; p <= t.pages; ++p) {
      const auto shown = labelledFloors(pageOf(t.tid, p));
      EXPECT_FALSE(shown.empty()) << "page " << p;
      floors.insert(floors.end(), shown.begin(), shown.end());
    }
    ASSERT_EQ(floors.size(), static_cast<std::size_t>(t.replies + 1));
    for (std::size_t i = 0; i < floors.size(); ++i) {
      EXPECT_EQ(floors[i].number, static_cast<int>(i + 1));
      EXPECT_FALSE(floors[i].date.empty()) << "floor " << i + 1 << " is undated";
      if (i > 0) {
        EXPECT_LE(floors[i - 1].date, floors[i].date) << "floor " << i + 1;
      }
    }
  }
  EXPECT_EQ(stated["2001"], (std::vector<long long>{20, 20}));
  EXPECT_EQ(statedReplies(pageOf("2003", 1)), 41);
}

}  // namespace
}  // namespace vorn::portal
