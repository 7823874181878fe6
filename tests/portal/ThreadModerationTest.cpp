// What moderators do on the demo portal, over HTTP as the client sends it (the
// reader named by the login's cookie): a deletion by the thread's starter or
// a moderator of its board takes the thread out of every list and leaves its
// page and summary as a thread's that is not there; a moderator's 精华 mark
// shows wherever the thread is listed; a rating shows on its floor and moves
// the author's coins; a rename after the free one takes its coins. What
// anyone else asks is refused, and changes nothing anywhere.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/MemberCheck.h"
#include "portal/ThreadModeration.h"
#include "PortalMember.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

using platform::Value;

// 2026-12-13 20:00 in Shanghai.
constexpr std::int64_t kModerationNow = 1797163200;
constexpr char kModeratedPagePath[] = "/bbs/bbs_iphone_5.php";
constexpr char kModeratedInfoPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
constexpr char kModeratedListPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
constexpr char kModeratedProfilePath[] = "/app/5/get_user_info.php";
constexpr char kModeratedRenamePath[] = "/app/5/update_user_info.php";
// A thread id nothing has: what a thread that is not there answers.
constexpr char kNobodysThread[] = "987654321";
// The demo login who moderates thread 2001's board (12) and rates; 2001's
// starter, 川西老王; a rater who moderates no board; a member who may not rate.
constexpr char kBoardModerator[] = "10001";
constexpr char kStarterOf2001[] = "3005";
constexpr char kPlainRater[] = "20002";
constexpr char kNoRater[] = "10003";

// gtest builds a new fixture object for each TEST_F, so each test starts its own portal_ and
// clock. Within one test the writes add up, which is why the order of cases and steps matters in
// several tests below.
class ThreadModerationTest : public ::testing::Test {
 protected:
  // The clock is handed over before start() and reads now_ at each call, so a test can move the
  // portal's time by changing now_. If the portal does not start, the ASSERT ends SetUp and gtest
  // skips the test body.
  void SetUp() override {
    portal_.setClock([this] { return now_.load(); });
    ASSERT_TRUE(portal_.start());
  }

  // A request as the client sends it for the member `uid` ("": signed out).
  httplib::Result send(const std::string& uid, const std::string& path, const httplib::Params& params) {
    // Each request uses a client of its own, and the acting member travels in the Cookie header.
    // An empty uid adds no header at all, which is not the same as a cookie that names nobody; the
    // refusal test sends both kinds.
    auto client = test::portalClient(portal_.baseUrl());
    httplib::Headers headers;
    if (!uid.empty()) headers.emplace("Cookie", std::string(kMemberCookieName) + "=" + kMemberCookiePrefix + uid);
    return client.Post(path, headers, params);
  }
  // A refusal is expected to come as a 200 whose JSON carries its own "status", so another HTTP
  // status fails the test here. With no response, or a body that does not parse, the result is an
  // empty Value, and the caller's comparison goes on to fail instead of crashing.
  Value sendJson(const std::string& uid, const std::string& path, const httplib::Params& params) {
    auto res = send(uid, path, params);
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? platform::parseJson(res->body).value_or(Value()) : Value();
  }
  // Reads go by GET without a cookie, and a member is named by a uid parameter where one is
  // needed. Since this insists on 200, it cannot fetch the page of a deleted thread; page() does
  // that and lets 404 through.
  std::string body(const std::string& path, const httplib::Params& params) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Get(path, params, {});
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? res->body : std::string();
  }
  Value json(const std::string& path, const httplib::Params& params) {
    return platform::parseJson(body(path, params)).value_or(Value());
  }

  Value deleteThread(const std::string& uid, const std::string& tid) {
    return sendJson(uid, kDeleteThreadPath, {{"tid", tid}, {"reason", "违规内容"}});
  }
  // The level decides what happens to the mark: "0" takes it away, while "101", "102" and "201",
  // the others the tests use, give it. The effect is then read from the lists as postType, "0" for
  // a marked thread and "3" for a plain one.
  Value mark(const std::string& uid, const std::string& tid, const std::string& level) {
    return sendJson(uid, kDigestPath,
                    {{"tid", tid}, {"action", "digest"}, {"level", level}, {"recommend", "0"}, {"remuser", "0"}});
  }
  // This posts to the same address as rate(); the action tells them apart. "viewrate" asks which
  // scores the member may give on that floor and spends nothing, while "rate" gives one.
  Value choices(const std::string& uid, const std::string& tid, const std::string& pid) {
    return sendJson(uid, kRatePath, {{"tid", tid}, {"pid", pid}, {"rate_limit_time", ""}, {"action", "viewrate"}});
  }
  // The score is sent as the signed text the choices offer, such as "+2" or "-1". One that is not
  // among the choices of the moment is refused.
  Value rate(const std::string& uid, const std::string& tid, const std::string& pid, const std::string& score,
             const std::string& reason = "我很赞同") {
    return sendJson(uid, kRatePath,
                    {{"score1", score}, {"reason", reason}, {"tid", tid}, {"pid", pid}, {"action", "rate"},
                     {"rate_limit_time", ""}, {"fircnt", ""}});
  }
  // The member to rename is named by the uid parameter, so the request goes out signed out. An
  // unknown uid is therefore tested through this parameter and not through the cookie.
  Value rename(const std::string& uid, const std::string& name) {
    return sendJson("", kModeratedRenamePath, {{"uid", uid}, {"uName", name}});
  }
  Value profile(const std::string& uid) { return json(kModeratedProfilePath, {{"uid", uid}}); }
  // The balance is read afresh from the profile at each call, so a test must keep the value from
  // before a write to see the change.
  long long coins(const std::string& uid) { return platform::intValueOf(profile(uid), "credits"); }
  // A thread's page, its status first: one that is not there answers 404.
  std::string page(const std::string& tid, int p = 1) {
    auto client = test::portalClient(portal_.baseUrl());
    const httplib::Params params{{"tid", tid}, {"p", std::to_string(p)}};
    auto res = client.Get(kModeratedPagePath, params, httplib::Headers{});
    EXPECT_TRUE(res && (res->status == 200 || res->status == 404)) << kModeratedPagePath;
    // Status and body are joined into one string so that a single comparison covers both: "404 "
    // and the page must match what the absent thread answers. Without a response the result is
    // empty, and the check above has already failed.
    return res ? std::to_string(res->status) + " " + res->body : std::string();
  }
  // This is the summary of a thread that should exist: the bare body, ready to parse, with a
  // status other than 200 failing the test. summary() asks for the same thing but keeps the status
  // in the text and judges nothing.
  std::string info(const std::string& tid) { return body(kModeratedInfoPath, {{"tid", tid}, {"uid", kBoardModerator}}); }
  // A thread's summary, its status first.
  std::string summary(const std::string& tid) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Get(kModeratedInfoPath, httplib::Params{{"tid", tid}, {"uid", kBoardModerator}}, httplib::Headers{});
    return res ? std::to_string(res->status) + " " + res->body : std::string();
  }

  // Every list that may hold a thread, by address, each with the rows it
  // holds now (thread id -> its badge, "postType").
  using Listings = std::map<std::string, std::map<std::string, std::string>>;
  void listRows(Listings& out, const std::string& address, const Value& rows) {
    // Taking the reference creates the address even when there are no rows, and later pages of the
    // same list add to the same entry. A thread that shows up on two pages is kept once, with the
    // badge read last.
    auto& listed = out[address];
    for (const auto& row : rows) {
      // The lists do not agree on the key of the thread id: the hub's rows are read by tId, others
      // by postId. The second is tried when the first yields nothing.
      std::string tid = platform::plainTextOf(row, "tId");
      if (tid.empty()) tid = platform::plainTextOf(row, "postId");
      listed[tid] = platform::plainTextOf(row, "postType");
    }
  }
  // Names the lists to fetch besides the hub's, which listings() reads regardless. An empty vector
  // skips that kind of list, so a case asks for no more than its thread can appear in.
  struct Watched {
    std::vector<std::string> boards, members, favourites, series;
  };
  // Takes a snapshot of the hub lists and the watched ones. Tests call it before and after a write
  // and compare the two maps, so the addresses made here ("board 12", "favourites of 10002") must
  // match the ones the cases spell out.
  Listings listings(const Watched& watched) {
    Listings out;
    for (const char* type : {"0", "7"})
      for (const char* offset : {"0", "20"})
        listRows(out, std::string("hub ") + type,
                 platform::valueFor(json(kModeratedListPath, {{"type", type}, {"offset", offset}}), "posts"));
    for (const auto& fid : watched.boards)
      for (int offset = 0; offset < 200; offset += 20) {
        const Value list =
            json(kModeratedListPath, {{"forumId", fid}, {"type", "1"}, {"offset", std::to_string(offset)}});
        listRows(out, "board " + fid, platform::valueFor(list, "posts"));
        // Fewer than 20 rows means the last page. A board whose count is a multiple of 20 costs
        // one more request, which brings no rows. The loop stops after ten pages, so a thread past
        // the first 200 would not be seen.
        if (platform::countOf(platform::valueFor(list, "posts")) < 20) break;
      }
    for (const auto& uid : watched.members)
      listRows(out, "threads of " + uid, json("/app/5/getMyPostList.php", {{"uid", uid}, {"type", "post"}, {"offset", "0"}}));
    for (const auto& uid : watched.favourites) {
      const Value answer = json("/bbs/iphone5/favorites_api.php",
                                {{"uid", uid}, {"action", "view_threads"}, {"offset", "0"}, {"limit", "100"}});
      // The favourites answer carries its list as JSON text inside "msg", so it is parsed a second
      // time before its posts can be read.
      const Value inner = platform::parseJson(platform::plainTextOf(answer, "msg")).value_or(Value());
      listRows(out, "favourites of " + uid, platform::valueFor(inner, "posts"));
    }
    for (const auto& series : watched.series)
      listRows(out, "deliveries of " + series,
               platform::valueFor(json("/interface/vorn/GetWorkOfNewCar.php",
                                       {{"pseriesId", series}, {"offset", "0"}, {"limit", "50"}}),
                                  "posts"));
    return out;
  }
  // Turns a snapshot round: from the rows of each address to the addresses that hold one thread.
  // An empty set means that none of the lists fetched shows it.
  static std::set<std::string> holding(const Listings& lists, const std::string& tid) {
    std::set<std::string> addresses;
    for (const auto& [address, rows] : lists)
      if (rows.count(tid)) addresses.insert(address);
    return addresses;
  }

  // A plain thread of the board's own (generated, without a badge).
  std::string boardsOwnThread(const std::string& fid) {
    for (int offset = 0; offset < 200; offset += 20) {
      const Value list = json(kModeratedListPath, {{"forumId", fid}, {"type", "1"}, {"offset", std::to_string(offset)}});
      for (const auto& row : platform::valueFor(list, "posts")) {
        const std::string tid = platform::plainTextOf(row, "postId");
        // A generated thread is told by its id, seven characters starting with 4, and postType "3"
        // means that it has no badge yet. The first match in list order is taken, so a thread that
        // has been marked is passed over on a later call.
        if (tid.size() == 7 && tid[0] == '4' && platform::plainTextOf(row, "postType") == "3") return tid;
      }
    }
    return "";
  }
  // The floors of a generated page: floor id -> the uid of its author.
  std::map<std::string, std::string> floorsOf(const std::string& html) {
    // The match starts at a floor's anchor and runs on, across line breaks, to the nearest message
    // link, whose uid is the author's. Each floor must carry that link: one without it would be
    // paired with the author of the floor after it. The link is matched as it stands in the HTML,
    // with "&amp;".
    static const std::regex floor(R"re(<div class="floor" id="anchor(\d+)">[\s\S]*?type=sendMsg&amp;uid=(\d+))re");
    std::map<std::string, std::string> floors;
    for (std::sregex_iterator it(html.begin(), html.end(), floor), end; it != end; ++it) floors[(*it)[1]] = (*it)[2];
    return floors;
  }
  // The block of the floor `pid` on a page (from its anchor, or its rating
  // link on pages that anchor no floor, to the next floor).
  static std::string floorBlock(const std::string& html, const std::string& pid) {
    // The closing quote is part of what is searched for, so that floor 501 is not found in the id
    // 5010.
    auto at = html.find("id=\"anchor" + pid + "\"");
    if (at == std::string::npos) at = html.find("pid=" + pid + "\"");
    if (at == std::string::npos) return "";
    // The hit lies inside the block, so the search goes back to the tag that opens the floor. The
    // next floor is looked for from one character further on, or this same tag would be found
    // again. The last floor of a page has no next one and runs to the end of the page.
    at = html.rfind("<div class=\"floor\"", at);
    const auto next = html.find("<div class=\"floor\"", at + 1);
    return html.substr(at, next == std::string::npos ? std::string::npos : next - at);
  }
  // Lists give an author's name but no uid, so the uid is taken from the answer to a login under
  // that name.
  std::string uidOfMember(const std::string& name) {
    return platform::plainTextOf(json("/bbs/iphone5/login_api.php", {{"uname", name}, {"password", "vorn1234"}}), "uid");
  }

  // Declared before portal_ because members are destroyed in reverse order: the portal, whose
  // clock reads this value, is gone before it. It is atomic so that the clock may be read from
  // another thread while a test moves the time.
  std::atomic<std::int64_t> now_{kModerationNow};
  DemoPortal portal_;
};

// The answers for a thread that never existed are kept first, and each deleted thread must then
// give exactly the same ones. The comparison is of whole texts, so an answer that repeated the
// requested thread id would fail it.
TEST_F(ThreadModerationTest, ADeletionByWhoMayTakesTheThreadOutOfEveryList) {
  const Value answered{{"status", 1}, {"msg", "删除成功"}};
  const std::string nowhere = page(kNobodysThread);
  ASSERT_EQ(nowhere.rfind("404 ", 0), 0u) << "a thread nobody wrote is not there";
  // Its summary is the bare one, after which the client opens the page that says it is gone.
  const std::string noSummary = summary(kNobodysThread);
  // Unlike the page, the summary of an absent thread still answers 200, so the difference is in
  // its body alone.
  ASSERT_EQ(noSummary.rfind("200 ", 0), 0u);
  // Makes sure that the page kept for comparison is not simply what existing threads answer too.
  ASSERT_NE(nowhere, page("2001"));

  // The starter of a thread posted since start, seen in a reader's favourites.
  const std::string poster = test::registerPortalMember(portal_.baseUrl(), "删帖楼主", "13987650101");
  const Value posted = sendJson("", "/bbs/iphone5/post_api.php",
                                {{"fid", "18"}, {"subject", "我的帕萨特用车记录"}, {"message", "一年两万公里"}, {"uid", poster}});
  const std::string postedId = platform::plainTextOf(posted, "postid");
  ASSERT_FALSE(postedId.empty());
  // A delivery thread's starter, a member of the catalogue.
  const Value deliveries =
      json("/interface/vorn/GetWorkOfNewCar.php", {{"pseriesId", "1119"}, {"offset", "0"}, {"limit", "50"}});
  const Value& delivery = platform::valueAt(platform::valueFor(deliveries, "posts"), 0);
  const std::string deliveryId = platform::plainTextOf(delivery, "postId");
  const std::string deliveryStarter = uidOfMember(platform::plainTextOf(delivery, "author"));
  ASSERT_FALSE(deliveryStarter.empty());
  // A board's own thread, deleted by its moderator (60001 keeps board 15).
  const std::string boardThread = boardsOwnThread("15");
  ASSERT_FALSE(boardThread.empty());

  // Each case pairs a kind of thread with somebody entitled to delete it. listedBefore is a
  // minimum: the thread may be in further lists, but it must be in these, or its absence
  // afterwards would prove nothing.
  struct Case {
    const char* name;
    std::string tid;
    std::string actor;
    Watched watched;
    std::set<std::string> listedBefore;  // addresses that list it before
  } cases[] = {
      {"its starter deletes a thread posted since start", postedId, poster,
       {{"18"}, {poster}, {"10002"}, {}},
       {"board 18", "threads of " + poster}},
      {"a moderator of its board deletes a hand-written thread", "2001", kBoardModerator,
       {{"12"}, {}, {"10002"}, {}},
       {"hub 0", "hub 7", "favourites of 10002"}},
      {"its starter deletes a delivery thread", deliveryId, deliveryStarter,
       {{}, {}, {"10002"}, {"1119"}},
       {"deliveries of 1119", "favourites of 10002"}},
      {"a moderator of its board deletes one of the board's own", boardThread, "60001",
       {{"15"}, {}, {"10002"}, {}},
       {"board 15", "favourites of 10002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each thread goes into the favourites of 10002, who deletes none of them, so a deletion also
    // has to clear a list that belongs to another member.
    EXPECT_EQ(platform::intValueOf(sendJson("", "/bbs/iphone5/favorites_api.php",
                                            {{"uid", "10002"}, {"action", "add"}, {"ftid_name", "tid"}, {"ftid_value", c.tid}}),
                                   "status"),
              1);
    const auto listed = holding(listings(c.watched), c.tid);
    for (const auto& address : c.listedBefore) ASSERT_TRUE(listed.count(address)) << address;
    ASSERT_NE(page(c.tid), nowhere);

    EXPECT_EQ(deleteThread(c.actor, c.tid), answered);
    EXPECT_EQ(holding(listings(c.watched), c.tid), std::set<std::string>{});
    EXPECT_EQ(page(c.tid), nowhere) << "its page answers as a thread that is not there";
    // The second page is compared with the absent thread's second page, so that a page number in
    // the request cannot bring back a deleted thread's later floors.
    EXPECT_EQ(page(c.tid, 2), page(kNobodysThread, 2));
    EXPECT_EQ(summary(c.tid), noSummary);
    // "0" is the answer to a reply that was not accepted, so a deleted thread takes no new floors.
    EXPECT_EQ(test::replyToPortalThread(portal_.baseUrl(), c.tid, "10002", "还在吗"), "0");
    // Sent again as a new act, it finds a thread that is not there.
    EXPECT_EQ(deleteThread(c.actor, c.tid), (Value{{"status", 0}, {"msg", "该帖子不存在或已被删除"}})) << "once";
  }
  EXPECT_NE(page("2003"), nowhere) << "the others stay";
}

TEST_F(ThreadModerationTest, AHandWrittenListClosesUpOverADeletedThread) {
  // The hub's hot threads: a full page of 20 and a short one after it, which
  // the client takes for the last.
  auto hot = [&] {
    // Holds the ids in the order shown, one vector for each offset, so the test can check both the
    // length of a page and what moved across the boundary.
    std::vector<std::vector<std::string>> pages;
    for (const char* offset : {"0", "20"}) {
      pages.emplace_back();
      const Value list = json(kModeratedListPath, {{"type", "0"}, {"offset", offset}});
      for (const auto& row : platform::valueFor(list, "posts")) pages.back().push_back(platform::plainTextOf(row, "tId"));
    }
    return pages;
  };
  const auto before = hot();
  ASSERT_EQ(before[0].size(), 20u);
  // The thread to delete heads the list, so its removal shifts each row after it. The first row of
  // the second page has to move up to fill the twentieth place of the first.
  ASSERT_EQ(before[0].front(), "2001");
  EXPECT_EQ(platform::intValueOf(deleteThread(kBoardModerator, "2001"), "status"), 1);
  const auto after = hot();
  EXPECT_EQ(after[0].size(), 20u) << "still full";
  // What is expected is the old two pages joined, less their first row. If the second page held 5
  // rows, 25 threads become 24: 20 on the first page and 4 on the second. A thread lost or
  // repeated at the boundary breaks the equality.
  std::vector<std::string> rest(before[0].begin() + 1, before[0].end());
  rest.insert(rest.end(), before[1].begin(), before[1].end());
  std::vector<std::string> shown = after[0];
  shown.insert(shown.end(), after[1].begin(), after[1].end());
  EXPECT_EQ(shown, rest) << "every other thread, in its order";
  const Value first = json(kModeratedListPath, {{"type", "0"}, {"offset", "0"}});
  for (const auto& row : platform::valueFor(first, "posts"))
    EXPECT_EQ(platform::plainTextOf(row, "postLink").rfind(portal_.baseUrl(), 0), 0u) << "each row opens here";
}

TEST_F(ThreadModerationTest, AModeratorsMarkShowsWhereverTheThreadIsListed) {
  const Value answered{{"status", 1}, {"msg", "操作成功"}};
  // A thread of board 12 the demo login keeps among the favourites, and 2001,
  // which the hub lists as 精华.
  const Value favourites = json("/bbs/iphone5/favorites_api.php",
                                {{"uid", kBoardModerator}, {"action", "view_threads"}, {"offset", "0"}, {"limit", "100"}});
  const Value kept = platform::parseJson(platform::plainTextOf(favourites, "msg")).value_or(Value());
  // The plain thread is picked from the favourites so that it is known to be in a watched list.
  // Its forum name ties it to the board the login moderates, and postType "3" shows that it has no
  // mark yet.
  std::string plain;
  for (const auto& row : platform::valueFor(kept, "posts"))
    if (platform::plainTextOf(row, "fname") == "奥迪A4L论坛" && platform::plainTextOf(row, "postType") == "3") {
      plain = platform::plainTextOf(row, "postId");
      break;
    }
  ASSERT_FALSE(plain.empty());
  const Watched watched{{"12"}, {}, {kBoardModerator}, {}};

  // The steps run in order and build on each other: each thread has its mark changed and then
  // changed back. Marking with "102" or "201" shows the same badge "0" in the lists.
  struct Step {
    const char* name;
    std::string tid;
    const char* level;
    const char* badge;  // in every list that holds it, and the summary
  } steps[] = {
      {"a plain thread marked", plain, "102", "0"},
      {"its mark taken away", plain, "0", "3"},
      {"the mark of a thread listed as 精华 taken away", "2001", "0", "3"},
      {"and given again", "2001", "201", "0"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const Listings before = listings(watched);
    // Without this check, a thread found in no list would let the loop over its addresses pass
    // without comparing anything.
    ASSERT_FALSE(holding(before, s.tid).empty());
    EXPECT_EQ(mark(kBoardModerator, s.tid, s.level), answered);
    const Listings after = listings(watched);
    // at() throws when the address or the row is missing, so a thread that drops out of a list
    // because its mark changed fails the test as well. 2001 must stay in both hub lists even while
    // it has no mark.
    for (const auto& address : holding(before, s.tid)) EXPECT_EQ(after.at(address).at(s.tid), s.badge) << address;
    EXPECT_EQ(platform::plainTextOf(platform::parseJson(info(s.tid)).value_or(Value()), "postType"), s.badge);
    // Every other row is as it was.
    for (const auto& [address, rows] : before)
      for (const auto& [tid, badge] : rows)
        if (tid != s.tid) {
          // This guards against a mark that spills over to other threads. Rows that vanish are
          // caught too, again by at().
          EXPECT_EQ(after.at(address).at(tid), badge) << address << " " << tid;
        }
  }
  // A moderator's mark counts in the board's list of 精华 (list type 4).
  const Value digests = json(kModeratedListPath, {{"forumId", "15"}, {"type", "4"}, {"offset", "0"}});
  const std::string boardThread = boardsOwnThread("15");
  // The thread picked is one without a badge, so marking it must raise the count of the list by
  // exactly one.
  EXPECT_EQ(mark("60001", boardThread, "101"), answered);
  const Value marked = json(kModeratedListPath, {{"forumId", "15"}, {"type", "4"}, {"offset", "0"}});
  EXPECT_EQ(platform::intValueOf(marked, "threadNum"), platform::intValueOf(digests, "threadNum") + 1);
}

TEST_F(ThreadModerationTest, ARatingShowsOnItsFloorAndMovesTheAuthorsCoins) {
  const std::string boardThread = boardsOwnThread("15");
  const auto floors = floorsOf(page(boardThread));
  std::string floorId, author;
  // The floor must not be the rater's own, because the case expects the author's coins to fall
  // while the rater's stay as they were. The floor whose id is the thread's followed by "00" is
  // passed over too.
  for (const auto& [pid, uid] : floors)
    if (uid != kPlainRater && pid != boardThread + "00") {
      floorId = pid;
      author = uid;
      break;
    }
  ASSERT_FALSE(floorId.empty());
  // The page says where the floor is to be found, since 90024 is not on the first page of 2003.
  // The shown text begins with the rater's name, so it also checks that the rating is credited to
  // the right member.
  struct Case {
    const char* name;
    std::string rater, tid, pid, score;
    std::string author;  // whose coins move; "" for an author no member is
    int page;
    std::string shown;
  } cases[] = {
      {"a moderator on a hand-written floor of their board", kBoardModerator, "2001", "501", "+2", kStarterOf2001, 1,
       "车友小王 评分 +2：我很赞同"},
      {"a rater on a floor of a page without anchors", kPlainRater, "2003", "90024", "+1", "", 4,
       "山路车手 评分 +1：我很赞同"},
      {"a rater takes a coin with a negative score", kPlainRater, boardThread, floorId, "-1", author, 1,
       "山路车手 评分 -1：我很赞同"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long long held = c.author.empty() ? 0 : coins(c.author);
    const long long raterHeld = coins(c.rater);
    // The floor must carry no rating beforehand, so that the one found later comes from this
    // request.
    ASSERT_EQ(floorBlock(page(c.tid, c.page), c.pid).find("评分 "), std::string::npos);
    const Value offered = choices(c.rater, c.tid, c.pid);
    ASSERT_EQ(platform::plainTextOf(offered, "status"), "1");
    EXPECT_EQ(platform::valueFor(offered, "ratelist"), (Value{{"1", "+1"}, {"2", "+2"}, {"3", "-1"}}));
    EXPECT_EQ(rate(c.rater, c.tid, c.pid, c.score),
              (Value{{"status", "1"}, {"msg", "评分成功"}, {"rate_limit_time", "1765440000"}}));
    const std::string shown = page(c.tid, c.page);
    EXPECT_NE(floorBlock(shown, c.pid).find(c.shown), std::string::npos) << floorBlock(shown, c.pid);
    // The first and last occurrence being the same means that the text stands once on the page;
    // the check above has already shown that it is there.
    EXPECT_EQ(shown.find("评分 " + c.score), shown.rfind("评分 " + c.score)) << "on that floor alone";
    if (!c.author.empty()) {
      // The balance never goes below zero: an author with 3 coins rated "-1" has 2 afterwards, and
      // one with 0 still has 0.
      EXPECT_EQ(coins(c.author), std::max(0LL, held + std::stoi(c.score)));
    }
    EXPECT_EQ(coins(c.rater), raterHeld) << "the rater gives the portal's coins, not their own";
    // The second attempt uses another reason, and in two of the cases another score, so the
    // refusal rests on the rater and the floor and not on a repeated request.
    EXPECT_EQ(rate(c.rater, c.tid, c.pid, "+1", "再评一次"), (Value{{"status", "0"}, {"msg", "您已经评过分了"}})) << "once a floor";
  }
}

TEST_F(ThreadModerationTest, ARatersCoinsForTheDayRunOutAndComeBackTheNextDay) {
  // The moderator rates floors of thread 2001 (board 12) from the moderators'
  // five a day, and elsewhere from their own ten.
  EXPECT_EQ(choices(kBoardModerator, "2001", "502"),
            (Value{{"status", "1"}, {"ratelist", Value{{"1", "+1"}, {"2", "+2"}, {"3", "-1"}}}, {"moderatorRice", "5"},
                   {"personerRice", "10"}}));
  EXPECT_EQ(platform::plainTextOf(rate(kBoardModerator, "2001", "502", "+2"), "status"), "1");
  EXPECT_EQ(platform::plainTextOf(rate(kBoardModerator, "2001", "504", "+2"), "status"), "1");
  // Two ratings of +2 leave 5 - 2 - 2 = 1 of the moderators' coins. A score is offered while its
  // size fits what is left, so +2 is gone, and the remaining choices are numbered anew from "1".
  // The ten of their own are untouched.
  EXPECT_EQ(choices(kBoardModerator, "2001", "506"),
            (Value{{"status", "1"}, {"ratelist", Value{{"1", "+1"}, {"2", "-1"}}}, {"moderatorRice", "1"},
                   {"personerRice", "10"}}));
  EXPECT_EQ(rate(kBoardModerator, "2001", "506", "+2"), (Value{{"status", "0"}, {"msg", "评分数值不正确"}}));
  // A negative score spends coins as well: -1 uses up the last one, although +2 was refused just
  // before and cost nothing. The next question about a floor of this thread is then refused
  // outright, even with ten of their own left.
  EXPECT_EQ(platform::plainTextOf(rate(kBoardModerator, "2001", "506", "-1"), "status"), "1");
  EXPECT_EQ(choices(kBoardModerator, "2001", "507"), (Value{{"status", "0"}, {"msg", "今日可用沃恩币已用完"}}));
  // Their own coins are another day's count: on 2003 (board 202) they give from them.
  EXPECT_EQ(platform::valueFor(choices(kBoardModerator, "2003", "90002"), "personerRice"), "10");
  // The value -1 stands in place of a moderators' balance on a board the member does not moderate,
  // and is distinct from 0.
  EXPECT_EQ(platform::valueFor(choices(kBoardModerator, "2003", "90002"), "moderatorRice"), "-1");
  // 86400 seconds move the clock to the same hour of the next day. The portal sees it at its next
  // request, without a restart.
  now_ += 86400;
  EXPECT_EQ(platform::valueFor(choices(kBoardModerator, "2001", "507"), "moderatorRice"), "5") << "the next day";
}

// The rows depend on their order, since each rename changes what the next one may do. For 10002
// the first leaves 25000 coins, the second costs 20000 and leaves 5000, and the third is refused
// with the name and coins unchanged. 10003 is refused at 19999, one coin short. Sending 10001 the
// name it already has succeeds and costs nothing, even at 3200 coins.
TEST_F(ThreadModerationTest, ARenameAfterTheFreeOneTakesItsCoins) {
  struct Step {
    const char* uid;
    const char* name;
    Value answer;
    const char* username;  // the profile's after it
    const char* credits;
    const char* permission;
  } steps[] = {
      {"10002", "沃恩车友二号", Value{{"status", "1"}, {"msg", "修改成功"}}, "沃恩车友二号", "25000", "2"},
      {"10002", "沃恩车友三号", Value{{"status", "1"}, {"msg", "修改成功"}}, "沃恩车友三号", "5000", "0"},
      {"10002", "沃恩车友四号", Value{{"status", "0"}, {"msg", "您的沃恩币不足20000，无法修改用户名"}}, "沃恩车友三号",
       "5000", "0"},
      {"10003", "vornfan2", Value{{"status", "0"}, {"msg", "您的沃恩币不足20000，无法修改用户名"}}, "vornfan", "19999",
       "0"},
      {"10001", "小王新名", Value{{"status", "1"}, {"msg", "修改成功"}}, "小王新名", "3200", "0"},
      {"10001", "小王新名", Value{{"status", "1"}, {"msg", "修改成功"}}, "小王新名", "3200", "0"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.uid) + " " + s.name);
    EXPECT_EQ(rename(s.uid, s.name), s.answer);
    const Value after = profile(s.uid);
    EXPECT_EQ(platform::plainTextOf(after, "username"), s.username);
    EXPECT_EQ(platform::plainTextOf(after, "credits"), s.credits);
    // "2" goes with a balance that covers a paid rename and "0" with one that does not, so the
    // profile must agree with what the next rename will answer.
    EXPECT_EQ(platform::plainTextOf(after, "uPermission"), s.permission);
  }
  // Coins earned later open a paid rename again.
  const long long held = coins("10003");
  EXPECT_EQ(platform::plainTextOf(json("/app/5/sign_gain.php", {{"uid", "10003"}}), "status"), "1");
  // Signing in for the day brings 19999 to 20004, just past the price. The rename that follows
  // takes 20000 and leaves the 4 checked at the end.
  EXPECT_EQ(coins("10003"), held + 5);
  EXPECT_EQ(platform::plainTextOf(profile("10003"), "uPermission"), "2");
  EXPECT_EQ(rename("10003", "vornfan2"), (Value{{"status", "1"}, {"msg", "修改成功"}}));
  EXPECT_EQ(platform::plainTextOf(profile("10003"), "credits"), "4");
}

TEST_F(ThreadModerationTest, WritesByWhoMayNotAreRefusedAndChangeNothing) {
  const Value noRight{{"status", 0}, {"msg", "您没有权限删除此帖"}};
  const Value noModerator{{"status", 0}, {"msg", "您没有权限进行此操作"}};
  const Value signIn{{"status", 0}, {"msg", "请先登录"}};
  // The same refusal in two forms: deleting and marking answer with a numeric status, rating with
  // a text one. The comparisons are of whole values, so each needs its own.
  const Value signInToRate{{"status", "0"}, {"msg", "请先登录"}};
  // A case holds a complete request, so that wrong members, wrong scores and missing floors go
  // through one loop. The reader is empty for renames, which name their member in the parameters.
  struct Case {
    const char* name;
    std::string reader;  // the cookie's member
    const char* path;
    httplib::Params params;
    Value answer;
  } cases[] = {
      {"another reader deletes", "10002", kDeleteThreadPath, {{"tid", "2001"}, {"reason", "其他"}}, noRight},
      {"a moderator of another board deletes", "60001", kDeleteThreadPath, {{"tid", "2001"}, {"reason", "其他"}}, noRight},
      {"a reader marks", "10002", kDigestPath, {{"tid", "2001"}, {"action", "digest"}, {"level", "102"}}, noModerator},
      {"a reader takes the mark away", kPlainRater, kDigestPath, {{"tid", "2001"}, {"action", "digest"}, {"level", "0"}},
       noModerator},
      {"a score the choices do not offer", kBoardModerator, kRatePath,
       {{"tid", "2001"}, {"pid", "501"}, {"action", "rate"}, {"score1", "+5"}, {"reason", "其他"}},
       Value{{"status", "0"}, {"msg", "评分数值不正确"}}},
      {"a member who may not rate", kNoRater, kRatePath,
       {{"tid", "2001"}, {"pid", "501"}, {"action", "rate"}, {"score1", "+1"}, {"reason", "其他"}},
       Value{{"status", "0"}, {"msg", "您没有评分权限"}}},
      {"their choices", kNoRater, kRatePath, {{"tid", "2001"}, {"pid", "501"}, {"action", "viewrate"}},
       Value{{"status", "0"}, {"msg", "您没有评分权限"}}},
      {"a floor the thread does not have", kBoardModerator, kRatePath,
       {{"tid", "2001"}, {"pid", "999"}, {"action", "rate"}, {"score1", "+1"}, {"reason", "其他"}},
       Value{{"status", "0"}, {"msg", "该楼层不存在"}}},
      {"a rename without coins", "", kModeratedRenamePath, {{"uid", kNoRater}, {"uName", "没钱改名"}},
       Value{{"status", "0"}, {"msg", "您的沃恩币不足20000，无法修改用户名"}}},
      {"a rename by a uid nobody has", "", kModeratedRenamePath, {{"uid", "99999"}, {"uName", "无名氏"}},
       Value{{"status", "0"}, {"msg", "请先登录"}}},
      {"a rename by uid 0", "", kModeratedRenamePath, {{"uid", "0"}, {"uName", "无名氏"}},
       Value{{"status", "0"}, {"msg", "请先登录"}}},
  };
  // Copied into a vector so that the loop below can add the same three writes for each kind of
  // unknown reader.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Members the portal does not know: a uid nobody has, 0, and no cookie.
  for (const char* reader : {"99999", "0", ""}) {
    all.push_back({"a deletion by nobody", reader, kDeleteThreadPath, {{"tid", "2001"}, {"reason", "其他"}}, signIn});
    all.push_back({"a mark by nobody", reader, kDigestPath, {{"tid", "2001"}, {"action", "digest"}, {"level", "102"}},
                   signIn});
    all.push_back({"a rating by nobody", reader, kRatePath,
                   {{"tid", "2001"}, {"pid", "501"}, {"action", "rate"}, {"score1", "+1"}, {"reason", "其他"}},
                   signInToRate});
  }
  // What shows the world the refusals would change.
  auto world = [&] {
    // Joins what the pages, lists and profiles show into one string, so that a change in any of
    // them makes it differ. Reading must not alter what is read: a counter shown on a page that
    // rose with each visit would break the comparison.
    std::string seen;
    for (const std::string& text : {page("2001"), info("2001"), page("2003", 4),
                                    body(kModeratedListPath, {{"type", "0"}, {"offset", "0"}}),
                                    body(kModeratedListPath, {{"forumId", "12"}, {"type", "1"}, {"offset", "0"}}),
                                    body("/bbs/iphone5/favorites_api.php",
                                         {{"uid", "10002"}, {"action", "view_threads"}, {"offset", "0"}, {"limit", "100"}})})
      seen += text;
    for (const char* uid : {kStarterOf2001, kBoardModerator, kNoRater, "10002", kPlainRater}) {
      const Value own = profile(uid);
      for (const char* key : {"username", "credits", "uPermission"}) seen += platform::plainTextOf(own, key) + "|";
    }
    // The moderator's choices include the coins left for the day, so a refused rating that still
    // spent some would be noticed.
    seen += platform::toJson(choices(kBoardModerator, "2001", "501"));
    return seen;
  };
  // Puts 2001 into a member's favourites before the snapshot, so that a deletion wrongly carried
  // out would show there too.
  EXPECT_EQ(platform::intValueOf(sendJson("", "/bbs/iphone5/favorites_api.php",
                                          {{"uid", "10002"}, {"action", "add"}, {"ftid_name", "tid"}, {"ftid_value", "2001"}}),
                                 "status"),
            1);
  const std::string before = world();
  for (const Case& c : all) {
    SCOPED_TRACE(std::string(c.name) + " (" + c.reader + ")");
    EXPECT_EQ(sendJson(c.reader, c.path, c.params), c.answer);
    // Each case is compared with the one snapshot from before the first, so a change made by an
    // earlier case cannot become the new normal for later ones.
    EXPECT_EQ(world(), before);
  }
}

TEST_F(ThreadModerationTest, TheReaderIsTheMemberTheLoginsCookieNames) {
  // Calls cookieMember directly on a request built by hand, without the portal, so that malformed
  // headers can be tried exactly as written.
  auto readerOf = [](const std::string& cookie) {
    ReceivedRequest request;
    request.headers.emplace("Cookie", cookie);
    return cookieMember(request);
  };
  EXPECT_EQ(readerOf("iphonecookie=c0ffee10001"), "10001");
  // The cookie is found among others, but its name must match as a whole: "myiphonecookie" further
  // down yields no member. What follows the prefix must be a plain uid, so "10001x" is rejected
  // and not cut down to 10001.
  EXPECT_EQ(readerOf("theme=black; iphonecookie=c0ffee60001; other=1"), "60001");
  EXPECT_EQ(readerOf("iphonecookie=c0ffee"), "") << "a login without a member";
  EXPECT_EQ(readerOf("iphonecookie=(null)"), "");
  EXPECT_EQ(readerOf("iphonecookie=c0ffee10001x"), "");
  EXPECT_EQ(readerOf("myiphonecookie=c0ffee10001"), "");
  // What a login hands out names its member here.
  const Value login = json("/bbs/iphone5/login_api.php", {{"uname", "江南小周"}, {"password", "vorn1234"}});
  // Ties the login to the reader check: the CookieId handed out, sent back under the cookie's
  // name, must lead to the uid given in the same answer.
  EXPECT_EQ(readerOf(std::string(kMemberCookieName) + "=" + platform::plainTextOf(login, "CookieId")),
            platform::plainTextOf(login, "uid"));
}

}  // namespace
}  // namespace vorn::portal
