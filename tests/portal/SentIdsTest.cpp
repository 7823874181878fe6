// What members send takes ids nothing the demo portal shows holds: 120 new
// threads take none of the ids its lists name or its catalogue makes (the
// delivery threads too), each opens as itself and the old ones open as
// before; a reply's floor, a comment and a private message take ids above
// every floor, comment and message the portal has; and the same writes give
// the same ids, whichever portal takes them.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/DemoPortal.h"
#include "portal/PrivateMessages.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

using platform::Value;

// 2026-12-13 20:00 in Shanghai.
constexpr std::int64_t kSentIdsNow = 1797163200;
constexpr char kSentIdsPostPath[] = "/bbs/iphone5/post_api.php";
constexpr char kSentIdsReplyPath[] = "/bbs/iphone5/reply_api.php";
constexpr char kSentIdsBoardListPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
constexpr char kSentIdsThreadPagePath[] = "/bbs/bbs_iphone_5.php";
constexpr char kSentIdsThreadInfoPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
constexpr char kSentIdsMemberThreadsPath[] = "/app/5/getMyPostList.php";
constexpr char kSentIdsCommentPath[] = "/cms/interface/5.0/add_comment_new.php";
constexpr char kSentIdsCommentPagePath[] = "/cms/interface/5.0/show_comment_reply.php";
constexpr char kSentIdsWriter[] = "60001";  // 江南小周
constexpr int kNewThreads = 120;

long long sentIdValue(const std::string& text) {
  if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stoll(text);
}

// The numbers the first group of `pattern` finds in `text`.
std::vector<std::string> sentIdsIn(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> ids;
  for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m) ids.push_back((*m)[1].str());
  return ids;
}

class SentIdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    portal_.setClock([] { return kSentIdsNow; });
    ASSERT_TRUE(portal_.start());
    client_ = std::make_unique<httplib::Client>(test::portalClient(portal_.baseUrl()));
    client_->set_keep_alive(true);
  }

  std::string body(const std::string& path, const httplib::Params& params, DemoPortal* on = nullptr) {
    auto other = test::portalClient(on ? on->baseUrl() : portal_.baseUrl());
    auto res = (on ? other : *client_).Get(path, params, {});
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? res->body : std::string();
  }
  Value json(const std::string& path, const httplib::Params& params, DemoPortal* on = nullptr) {
    return platform::parseJson(body(path, params, on)).value_or(Value());
  }
  Value post(const std::string& path, const httplib::Params& params, DemoPortal* on = nullptr) {
    auto client = test::portalClient((on ? *on : portal_).baseUrl());
    auto res = client.Post(path, params);
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? platform::parseJson(res->body).value_or(Value()) : Value();
  }
  std::string postThread(const std::string& fid, const std::string& subject, DemoPortal* on = nullptr) {
    const Value answer = post(kSentIdsPostPath,
                              {{"fid", fid}, {"uid", kSentIdsWriter}, {"subject", subject}, {"message", subject + "，正文"}, {"type", "1"}},
                              on);
    EXPECT_EQ(platform::plainTextOf(answer, "status"), "1") << subject;
    return platform::plainTextOf(answer, "postid");
  }

  // Every thread id a row of `list` names ("tId" or "postId").
  static void collectRowIds(const Value& list, std::set<std::string>& ids) {
    if (platform::isDictionary(list)) {
      for (const char* key : {"tId", "postId"})
        if (platform::hasKey(list, key)) ids.insert(platform::plainTextOf(list, key));
      for (const auto& [key, child] : list.items()) collectRowIds(child, ids);
    } else if (platform::isArray(list)) {
      for (const auto& child : list) collectRowIds(child, ids);
    }
  }

  // The thread ids the portal's lists name: the hub's, every board's on
  // every page, every member's own and replied lists, the hand-written
  // delivery list; and every thread the catalogue makes, the delivery
  // threads of every series among them.
  std::set<std::string> threadsShown(const DemoCatalogue& catalogue) {
    std::set<std::string> ids;
    for (const char* type : {"0", "7"})
      for (const char* offset : {"0", "20", "40"})
        collectRowIds(json(kSentIdsBoardListPath, {{"type", type}, {"offset", offset}, {"limit", "20"}}), ids);
    for (const auto& board : catalogue.boards()) {
      for (int offset = 0; offset < 200; offset += 20) {
        const Value list = json(kSentIdsBoardListPath,
                                {{"forumId", board.id}, {"type", "1"}, {"offset", std::to_string(offset)}, {"limit", "20"}});
        collectRowIds(list, ids);
        if (platform::countOf(platform::valueFor(list, "posts")) < 20) break;
      }
    }
    for (const auto& member : catalogue.members())
      for (const char* type : {"post", "reply"})
        for (const char* offset : {"0", "20"})
          collectRowIds(json(kSentIdsMemberThreadsPath,
                             {{"uid", member.uid}, {"type", type}, {"offset", offset}, {"ismyPosts", "other"}}),
                        ids);
    collectRowIds(json(kSentIdsMemberThreadsPath, {{"uid", "10001"}, {"type", "post"}, {"offset", "0"}, {"ismyPosts", "myself"}}),
                  ids);
    for (const char* offset : {"0", "20", "40"})
      collectRowIds(json("/interface/vorn/GetWorkOfNewCar.php", {{"pseriesId", "1742"}, {"limit", "20"}, {"offset", offset}}), ids);
    for (const auto& id : catalogue.hotThreads()) ids.insert(id);
    for (const auto& series : catalogue.allSeries())
      for (const auto& thread : catalogue.deliveryThreads(series.id)) ids.insert(thread.id);
    for (const char* written : {"2001", "2002", "2003"}) ids.insert(written);
    return ids;
  }

  // The ids the floors of every thread the catalogue makes take, and those
  // the hand-written pages anchor.
  long long largestFloorShown(const DemoCatalogue& catalogue) {
    long long largest = 0;
    auto note = [&](const DemoThread& thread) {
      for (const auto& floor : thread.floors) largest = std::max(largest, sentIdValue(floor.id));
    };
    for (const auto& id : catalogue.hotThreads())
      if (auto thread = catalogue.thread(id)) note(*thread);
    for (const auto& series : catalogue.allSeries())
      for (const auto& thread : catalogue.deliveryThreads(series.id)) note(thread);
    const std::regex anchor(R"re((?:anchor|quote_id=|[?&;]pid=)([0-9]+))re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(portal_.fixturesDir())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const auto& id : sentIdsIn(text, anchor)) largest = std::max(largest, sentIdValue(id));
    }
    return largest;
  }

  // The ids of every comment the catalogue's articles hold, theirs and the
  // series' own.
  long long largestCommentShown(const DemoCatalogue& catalogue) {
    long long largest = 0;
    auto note = [&](const DemoArticle& article) {
      for (const auto& comment : catalogue.comments(article, 0, article.commentCount))
        largest = std::max(largest, sentIdValue(comment.id));
    };
    for (const auto& article : catalogue.articles()) note(article);
    for (const auto& series : catalogue.allSeries())
      for (const auto& article : catalogue.seriesArticles(series.id, -1)) note(article);
    return largest;
  }

  DemoPortal portal_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(SentIdsTest, NewThreadsTakeIdsNoListOrRecordHoldsAndOpenAsThemselves) {
  DemoContent content(portal_.fixturesDir());
  const auto& catalogue = content.catalogue();
  const std::set<std::string> shown = threadsShown(catalogue);
  ASSERT_GT(shown.size(), 5000u) << "the boards', members', hub's and delivery lists";
  long long largest = 0;
  for (const auto& id : shown) largest = std::max(largest, sentIdValue(id));

  // What some of the old threads open as, from every kind of list.
  const std::vector<std::string> old = {"2001", "2002", "2003", "2101", "3100", "3124", "3300", "3400", "121000", "4100001",
                                        *shown.rbegin(), catalogue.hotThreads().back(),
                                        catalogue.deliveryThreads("1742").front().id};
  std::map<std::string, std::string> before;
  for (const auto& id : old) before[id] = body(kSentIdsThreadPagePath, {{"tid", id}});

  const std::vector<std::string> boards = {"12", "15", "36", "201"};
  std::map<std::string, std::string> posted;  // id -> subject
  for (int i = 0; i < kNewThreads; ++i) {
    const std::string subject = "第" + std::to_string(i + 1) + "个新帖：周末去哪里自驾";
    const std::string id = postThread(boards[static_cast<std::size_t>(i) % boards.size()], subject);
    ASSERT_FALSE(id.empty());
    EXPECT_FALSE(shown.count(id)) << "thread " << id << " is already listed";
    EXPECT_GT(sentIdValue(id), largest) << id;
    EXPECT_TRUE(posted.emplace(id, subject).second) << "thread " << id << " was given twice";
  }
  for (const auto& [id, subject] : posted) {
    const Value info = json(kSentIdsThreadInfoPath, {{"tid", id}});
    EXPECT_EQ(platform::plainTextOf(info, "viewTitle"), subject) << id;
    EXPECT_EQ(platform::plainTextOf(info, "author"), "江南小周") << id;
    EXPECT_NE(body(kSentIdsThreadPagePath, {{"tid", id}}).find(subject + "，正文"), std::string::npos) << id;
  }
  for (const auto& [id, page] : before) EXPECT_EQ(body(kSentIdsThreadPagePath, {{"tid", id}}), page) << "thread " << id;
}

TEST_F(SentIdsTest, AFloorACommentAndAMessageTakeIdsAboveEveryOneShown) {
  DemoContent content(portal_.fixturesDir());
  const auto& catalogue = content.catalogue();
  const std::regex floorAnchor(R"re(id="anchor([0-9]+)")re");

  // Replies to a hand-written thread, a generated one, a delivery thread and
  // a member's new thread: their floors' ids are new.
  const long long floors = largestFloorShown(catalogue);
  const std::string fresh = postThread("15", "新帖的楼层");
  std::set<std::string> floorIds;
  for (const std::string& tid : {std::string("2002"), catalogue.hotThreads().front(), catalogue.deliveryThreads("1742").back().id,
                                fresh}) {
    SCOPED_TRACE("thread " + tid);
    const auto oldFloors = [&] {
      std::set<std::string> ids;
      const long long pages = platform::intValueOf(json(kSentIdsThreadInfoPath, {{"tid", tid}}), "page");
      for (long long p = 1; p <= pages; ++p)
        for (const auto& id : sentIdsIn(body(kSentIdsThreadPagePath, {{"tid", tid}, {"p", std::to_string(p)}}), floorAnchor))
          ids.insert(id);
      return ids;
    }();
    EXPECT_EQ(platform::plainTextOf(post(kSentIdsReplyPath, {{"tid", tid}, {"uid", kSentIdsWriter}, {"postmessage", "路过，支持一下"}}),
                                    "status"),
              "1");
    const long long pages = platform::intValueOf(json(kSentIdsThreadInfoPath, {{"tid", tid}}), "page");
    const std::string last = body(kSentIdsThreadPagePath, {{"tid", tid}, {"p", std::to_string(pages)}});
    const auto ids = sentIdsIn(last, floorAnchor);
    ASSERT_FALSE(ids.empty());
    EXPECT_FALSE(oldFloors.count(ids.back()));
    EXPECT_GT(sentIdValue(ids.back()), floors) << ids.back();
    EXPECT_TRUE(floorIds.insert(ids.back()).second) << ids.back();
  }

  // A comment on a generated article and on a hand-written one: first on its page, under an id of its own.
  const long long comments = largestCommentShown(catalogue);
  const std::regex commentId(R"re(cmid=([0-9]+))re");
  std::set<std::string> commentIds;
  for (const std::string& newsid : {catalogue.channel(0).front()->id, std::string("1001")}) {
    SCOPED_TRACE("article " + newsid);
    const Value sent = post(kSentIdsCommentPath, {{"newsid", newsid}, {"content", "写得很实在"}, {"uid", kSentIdsWriter},
                                                  {"username", "江南小周"}});
    EXPECT_EQ(platform::plainTextOf(sent, "status"), "1");
    const auto ids = sentIdsIn(body(kSentIdsCommentPagePath, {{"newsid", newsid}}), commentId);
    ASSERT_FALSE(ids.empty());
    EXPECT_GT(sentIdValue(ids.front()), comments) << ids.front();
    EXPECT_TRUE(commentIds.insert(ids.front()).second) << ids.front();
  }

  // A private message: its id is above every message of the demo inbox, and
  // a new conversation's above every demo conversation's.
  long long messages = 0;
  std::set<std::string> conversations;
  for (const char* page : {"1", "2"}) {
    for (const auto& row : json(kMsgListPath, {{"uid", "10001"}, {"page", page}})) {
      const std::string msgid = platform::plainTextOf(row, "msgid");
      conversations.insert(msgid);
      for (const auto& message : json(kMsgContentByIdPath, {{"uid", "10001"}, {"msgid", msgid}, {"offset", "0"}, {"limit", "500"}}))
        messages = std::max(messages, sentIdValue(platform::plainTextOf(message, "ptid")));
    }
  }
  ASSERT_EQ(conversations.size(), static_cast<std::size_t>(kDemoConversationCount));
  const Value sent = post(kSendMsgPath, {{"uid", kSentIdsWriter}, {"uName", "山路车手"}, {"msgContent", "周末一起跑山吗"}});
  EXPECT_EQ(platform::plainTextOf(sent, "status"), "1");
  EXPECT_GT(sentIdValue(platform::plainTextOf(sent, "msgid")), messages);
  const Value inbox = json(kMsgListPath, {{"uid", kSentIdsWriter}, {"page", "1"}});
  ASSERT_EQ(platform::countOf(inbox), 1u);
  EXPECT_FALSE(conversations.count(platform::plainTextOf(platform::valueAt(inbox, 0), "msgid")));
}

TEST_F(SentIdsTest, TheSameWritesGiveTheSameIdsOnAnyPortal) {
  DemoPortal again;
  again.setClock([] { return kSentIdsNow; });
  ASSERT_TRUE(again.start());
  const std::regex floorAnchor(R"re(id="anchor([0-9]+)")re");
  const std::regex commentId(R"re(cmid=([0-9]+))re");
  // Each write and the id it was given, on one portal.
  auto writeOn = [&](DemoPortal* on) {
    std::vector<std::string> ids;
    const std::string tid = postThread("15", "同样的写入", on);
    ids.push_back(tid);
    for (const std::string& thread : {tid, std::string("2001"), std::string("4100001")}) {
      post(kSentIdsReplyPath, {{"tid", thread}, {"uid", kSentIdsWriter}, {"postmessage", "同样的回复"}}, on);
      const long long pages = platform::intValueOf(json(kSentIdsThreadInfoPath, {{"tid", thread}}, on), "page");
      const auto floors = sentIdsIn(body(kSentIdsThreadPagePath, {{"tid", thread}, {"p", std::to_string(pages)}}, on), floorAnchor);
      ids.push_back(floors.empty() ? "" : floors.back());
    }
    post(kSentIdsCommentPath, {{"newsid", "1001"}, {"content", "同样的评论"}, {"uid", kSentIdsWriter}, {"username", "江南小周"}}, on);
    const auto comments = sentIdsIn(body(kSentIdsCommentPagePath, {{"newsid", "1001"}}, on), commentId);
    ids.push_back(comments.empty() ? "" : comments.front());
    ids.push_back(platform::plainTextOf(
        post(kSendMsgPath, {{"uid", kSentIdsWriter}, {"uName", "山路车手"}, {"msgContent", "同样的消息"}}, on), "msgid"));
    ids.push_back(postThread("201", "又一个同样的写入", on));
    return ids;
  };
  const auto first = writeOn(nullptr);
  EXPECT_EQ(writeOn(&again), first);
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size()) << "every write took an id of its own";
}

}  // namespace
}  // namespace vorn::portal
