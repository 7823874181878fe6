// Who wrote what on the demo portal agrees everywhere: every author a list or
// a page names is a member (a profile of that name, a head picture, a name
// registration refuses), a member's thread list holds the threads they
// started and none they did not, a title that names a member is that
// member's thread, and a car club's generated threads talk of its own car.
// And the small things: each event opens its own page, and no dealer quotes
// a model below the price it gives the series "from".
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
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
#include "portal/MemberRegistration.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

using platform::Value;

constexpr char kAuthorsBoardListPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
constexpr char kAuthorsThreadPagePath[] = "/bbs/bbs_iphone_5.php";
constexpr char kAuthorsThreadInfoPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
constexpr char kAuthorsMemberThreadsPath[] = "/app/5/getMyPostList.php";
constexpr char kAuthorsProfilePath[] = "/app/5/get_user_info.php";
// The boards' own threads are numbered from here; those before are the
// hand-written lists'.
constexpr long long kAuthorsFirstBoardThread = 4100001;
// A floor's author as the generated and the hand-written pages write it.
constexpr char kFloorAuthorPattern[] = R"re(<b>([^<]+)</b> (?:楼主|[0-9]+楼)|<span class="name">([^<]+)</span>)re";

class PortalAuthorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(portal_.start());
    client_ = std::make_unique<httplib::Client>(test::portalClient(portal_.baseUrl()));
    client_->set_keep_alive(true);
  }

  std::string body(const std::string& path, const httplib::Params& params) {
    auto res = client_->Get(path, params, {});
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? res->body : std::string();
  }
  Value json(const std::string& path, const httplib::Params& params) {
    return platform::parseJson(body(path, params)).value_or(Value());
  }
  // Who a thread's summary says started it.
  std::string starterOf(const std::string& tid) {
    auto known = starters_.find(tid);
    if (known == starters_.end())
      known = starters_.emplace(tid, platform::plainTextOf(json(kAuthorsThreadInfoPath, {{"tid", tid}}), "author")).first;
    return known->second;
  }

  // Every row of a list that names a thread: (thread id, title, author).
  struct NamedThread {
    std::string id, title, author;
  };
  static void collectNamedThreads(const Value& list, std::vector<NamedThread>& rows) {
    if (platform::isDictionary(list)) {
      std::string id = platform::plainTextOf(list, "tId");
      if (id.empty()) id = platform::plainTextOf(list, "postId");
      std::string title = platform::plainTextOf(list, "title");
      if (title.empty()) title = platform::plainTextOf(list, "postTitle");
      if (!id.empty() && !title.empty()) rows.push_back({id, title, platform::plainTextOf(list, "author")});
      for (const auto& [key, child] : list.items()) collectNamedThreads(child, rows);
    } else if (platform::isArray(list)) {
      for (const auto& child : list) collectNamedThreads(child, rows);
    }
  }
  // The threads the hub, every board's first page, the hand-written board
  // and delivery lists and the hand-written members' lists name.
  std::vector<NamedThread> listedThreads(const DemoCatalogue& catalogue) {
    std::vector<NamedThread> rows;
    for (const char* type : {"0", "7"})
      for (const char* offset : {"0", "20"})
        collectNamedThreads(json(kAuthorsBoardListPath, {{"type", type}, {"offset", offset}, {"limit", "20"}}), rows);
    for (const auto& board : catalogue.boards())
      collectNamedThreads(json(kAuthorsBoardListPath, {{"forumId", board.id}, {"type", "1"}, {"offset", "0"}}), rows);
    for (const char* offset : {"20", "40"})
      collectNamedThreads(json(kAuthorsBoardListPath, {{"forumId", "12"}, {"type", "1"}, {"offset", offset}}), rows);
    for (const char* offset : {"0", "20", "40"})
      collectNamedThreads(json("/interface/vorn/GetWorkOfNewCar.php", {{"pseriesId", "1742"}, {"limit", "20"}, {"offset", offset}}),
                          rows);
    for (const char* offset : {"0", "20"})
      collectNamedThreads(json(kAuthorsMemberThreadsPath, {{"uid", "20002"}, {"type", "post"}, {"offset", offset}}), rows);
    collectNamedThreads(json(kAuthorsMemberThreadsPath, {{"uid", "20002"}, {"type", "reply"}, {"offset", "0"}}), rows);
    collectNamedThreads(json(kAuthorsMemberThreadsPath, {{"uid", "10001"}, {"type", "post"}, {"offset", "0"}, {"ismyPosts", "myself"}}),
                        rows);
    return rows;
  }
  // Every page of a thread.
  std::vector<std::string> threadPages(const std::string& tid) {
    std::vector<std::string> pages;
    const long long count = platform::intValueOf(json(kAuthorsThreadInfoPath, {{"tid", tid}}), "page");
    for (long long p = 1; p <= count; ++p) pages.push_back(body(kAuthorsThreadPagePath, {{"tid", tid}, {"p", std::to_string(p)}}));
    return pages;
  }
  // Every thread a member's list holds, page after page.
  std::vector<NamedThread> memberThreads(const std::string& uid, const char* type, const char* whose) {
    std::vector<NamedThread> rows;
    for (int offset = 0; offset < 400; offset += 20) {
      const std::size_t before = rows.size();
      collectNamedThreads(json(kAuthorsMemberThreadsPath,
                               {{"uid", uid}, {"type", type}, {"offset", std::to_string(offset)}, {"ismyPosts", whose}}),
                          rows);
      if (rows.size() - before < 20) break;
    }
    return rows;
  }

  DemoPortal portal_;
  std::unique_ptr<httplib::Client> client_;
  std::map<std::string, std::string> starters_;  // thread id -> its summary's author
};

TEST_F(PortalAuthorsTest, EveryAuthorAListOrPageNamesIsAMemberWhoseNameIsTaken) {
  DemoContent content(portal_.fixturesDir());
  const auto rows = listedThreads(content.catalogue());
  std::set<std::string> authors;
  for (const auto& row : rows)
    if (!row.author.empty()) authors.insert(row.author);
  // The floors of the hand-written threads and of a generated thread of each list.
  const std::regex floorAuthor(kFloorAuthorPattern);
  std::vector<std::string> threads = {"2001", "2002", "2003", "3100", "30003"};
  for (const auto& board : content.catalogue().boards())
    if (!board.threads.empty()) threads.push_back(board.threads.front());
  for (const auto& tid : threads) {
    authors.insert(platform::plainTextOf(json(kAuthorsThreadInfoPath, {{"tid", tid}}), "author"));
    for (const auto& page : threadPages(tid))
      for (std::sregex_iterator m(page.begin(), page.end(), floorAuthor), end; m != end; ++m)
        authors.insert((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
  }
  authors.erase("");
  for (const char* named : {"小李", "驾驶者2026", "老王开车", "车友会小李", "川西老王", "北京老陆", "山路车手", "稻城小张"})
    EXPECT_TRUE(authors.count(named)) << named << " is named somewhere";
  ASSERT_GT(authors.size(), 60u);

  httplib::Client& client = *client_;
  int number = 0;
  for (const auto& name : authors) {
    SCOPED_TRACE(name);
    const auto uid = content.memberNamed(name);
    ASSERT_TRUE(uid) << "no member goes by that name";
    const Value profile = json(kAuthorsProfilePath, {{"uid", *uid}, {"myuid", "10001"}});
    EXPECT_EQ(platform::plainTextOf(profile, "status"), "1");
    EXPECT_EQ(platform::plainTextOf(profile, "username"), name);
    // A head picture that loads.
    std::string head = platform::plainTextOf(profile, "img");
    head = head.substr(head.find("/pic/") == std::string::npos ? 0 : head.find("/pic/"));
    auto picture = client.Get(head);
    EXPECT_TRUE(picture && picture->status == 200) << head;
    // Nobody else can register it.
    char telephone[16];
    std::snprintf(telephone, sizeof telephone, "139%08d", ++number);
    client.Get(kRegisterFromAppPath, httplib::Params{{"type", "verify"}, {"telephone", telephone}}, {});
    auto joined = client.Get(kRegisterFromAppPath,
                             httplib::Params{{"type", "reg"}, {"uname", name}, {"pwd", "secret12"}, {"telephone", telephone},
                                             {"pincode", kDemoSmsCode}},
                             {});
    ASSERT_TRUE(joined);
    const Value answer = platform::parseJson(joined->body).value_or(Value());
    EXPECT_NE(platform::plainTextOf(answer, "1"), "1");
    EXPECT_EQ(platform::plainTextOf(answer, "5"), "0");
  }
}

TEST_F(PortalAuthorsTest, AMembersThreadListAndTheThreadPagesAgreeOnWhoStartedWhat) {
  DemoContent content(portal_.fixturesDir());
  const auto& catalogue = content.catalogue();
  // Who each thread a hand-written list or page names was started by.
  const auto listed = listedThreads(catalogue);
  std::map<std::string, std::string> starters;  // thread id -> author
  for (const auto& row : listed) starters[row.id] = starterOf(row.id);
  for (const char* written : {"2001", "2002", "2003"}) starters[written] = starterOf(written);

  struct Case {
    const char* uid;
    const char* whose;  // how the centre asks: the member's own, or another's
  } cases[] = {
      {"3005", "other"},  {"20002", "other"}, {"10001", "myself"}, {"10001", "other"}, {"10002", "myself"},
      {"60001", "other"}, {"60007", "other"}, {"60020", "other"},
  };
  std::vector<std::string> members;
  for (const auto& c : cases) members.push_back(c.uid);
  // The name-only starters of the hand-written lists and pages.
  for (const char* named : {"小李", "驾驶者2026", "老王开车", "车友会小李", "北京老陆"}) {
    const auto uid = content.memberNamed(named);
    ASSERT_TRUE(uid) << named;
    members.push_back(*uid);
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::string& uid = members[i];
    const char* whose = i < std::size(cases) ? cases[i].whose : "other";
    const std::string name = platform::plainTextOf(json(kAuthorsProfilePath, {{"uid", uid}}), "username");
    SCOPED_TRACE(uid + " " + name + " asked as " + whose);
    const auto own = memberThreads(uid, "post", whose);
    EXPECT_FALSE(own.empty());
    std::set<std::string> ids;
    for (const auto& row : own) {
      ids.insert(row.id);
      EXPECT_EQ(starterOf(row.id), name) << "thread " << row.id;
    }
    for (const auto& [tid, starter] : starters) {
      if (starter == name) {
        EXPECT_TRUE(ids.count(tid)) << "thread " << tid << " is theirs but not in their list";
      }
    }
  }
  EXPECT_EQ(starters.at("2001"), "川西老王");

  // A title that names a member is that member's thread.
  for (const auto& row : listed) {
    if (row.title.find("山路车手") != std::string::npos) {
      EXPECT_EQ(starters.at(row.id), "山路车手") << row.title;
    }
    if (row.title.rfind("我的第", 0) == 0) {
      EXPECT_EQ(starters.at(row.id), "车友小王") << row.title;
    }
  }
  // A thread a member's list says they replied to shows their floor.
  const std::regex floorAuthor(kFloorAuthorPattern);
  for (const auto& row : memberThreads("20002", "reply", "other")) {
    bool wrote = false;
    for (const auto& page : threadPages(row.id))
      for (std::sregex_iterator m(page.begin(), page.end(), floorAuthor), end; m != end; ++m)
        wrote = wrote || (*m)[1].str() == "山路车手";
    EXPECT_TRUE(wrote) << "thread " << row.id;
  }
}

// A car's club ("比亚迪汉论坛") talks of the car it names: a generated thread
// whose title names a car of the catalogue names the club's own.
TEST_F(PortalAuthorsTest, ACarClubsGeneratedThreadsTalkOfItsOwnCar) {
  DemoContent content(portal_.fixturesDir());
  const auto& catalogue = content.catalogue();
  const std::string suffix = "论坛";
  int clubs = 0, naming = 0;
  for (const auto& board : catalogue.boards()) {
    if (board.life || board.name.size() <= suffix.size() || board.name.compare(board.name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    ++clubs;
    const std::string car = board.name.substr(0, board.name.size() - suffix.size());
    // The club's car as a title names it: its series' name, or the board's own words.
    std::string named = car;
    for (const auto& series : catalogue.allSeries())
      if (series.name == car || series.brandName + series.name == car) named = series.name;
    SCOPED_TRACE(board.name + " names " + named);
    for (const auto& id : board.threads) {
      if (std::stoll(id) < kAuthorsFirstBoardThread) continue;
      const auto thread = catalogue.thread(id);
      ASSERT_TRUE(thread);
      if (thread->title.find(named) != std::string::npos) ++naming;
      for (const auto& series : catalogue.allSeries()) {
        if (series.name.size() < 2 || thread->title.find(series.name) == std::string::npos) continue;
        EXPECT_NE(thread->title.find(named), std::string::npos) << thread->title << " names " << series.name;
      }
    }
  }
  EXPECT_EQ(clubs, 20);
  EXPECT_GT(naming, 20 * 20);
}

TEST_F(PortalAuthorsTest, EachEventOpensItsOwnPage) {
  const Value events = json("/cms/interface/5.0/getEvent.php", {});
  std::map<std::string, std::string> pages;  // link -> event
  for (const auto& event : events) {
    const std::string id = platform::plainTextOf(event, "event_id");
    const std::string link = platform::plainTextOf(event, "event_link");
    if (link.empty()) continue;
    SCOPED_TRACE("event " + id);
    EXPECT_TRUE(pages.emplace(link, id).second) << "opens the page of event " << pages[link];
    if (platform::plainTextOf(event, "event_bbsid") == "2002") continue;  // held as a thread
    const std::string path = link.substr(link.find("/event/"));
    const std::string page = body(path, {});
    const std::string title = platform::plainTextOf(event, "event_title");
    for (const char* mine : {"303", "304", "306"}) {
      if (id == mine) {
        EXPECT_NE(page.find("<title>" + title + "</title>"), std::string::npos) << page.substr(0, 300);
      }
    }
    EXPECT_NE(page.find(platform::plainTextOf(event, "event_place").substr(0, 6)), std::string::npos);
  }
  for (const char* mine : {"303", "304", "306"}) {
    bool found = false;
    for (const auto& [link, id] : pages) found = found || id == mine;
    EXPECT_TRUE(found) << mine << " opens a page";
  }
}

// "12.34万起" or "12.34万" as a number of 万元; 0 for any other text.
double dealerQuotedPrice(const std::string& text) {
  double value = 0;
  return std::sscanf(text.c_str(), "%lf", &value) == 1 ? value : 0;
}

TEST_F(PortalAuthorsTest, NoDealerQuotesAModelBelowWhatItQuotesTheSeriesFrom) {
  DemoContent content(portal_.fixturesDir());
  const auto& catalogue = content.catalogue();
  std::vector<const DemoSeries*> sample;
  for (const char* id : {"1742", "1007", "1119", "2113", "1287"}) sample.push_back(catalogue.series(id));
  for (std::size_t i = 0; i < catalogue.allSeries().size(); i += 29) sample.push_back(&catalogue.allSeries()[i]);
  int compared = 0;
  for (const DemoSeries* series : sample) {
    ASSERT_TRUE(series);
    if (!series->onSale) continue;
    for (const char* city : {"475", "542", "701"}) {
      for (const char* type : {"1", "2"}) {
        SCOPED_TRACE(series->name + " in " + city + " type " + type);
        std::map<std::string, double> from;  // dealer -> its "起" price
        const Value list = json("/interface/vorn/GetDealersBySeriesId.php", {{"seriesId", series->id}, {"cityId", city}, {"type", type}});
        for (const auto& dealer : platform::valueFor(list, "dealers"))
          from[platform::plainTextOf(dealer, "id")] = dealerQuotedPrice(platform::plainTextOf(dealer, "priceByDealer"));
        for (const auto& model : catalogue.models(*series)) {
          const Value quotes = json("/interface/vorn/GetDealersByCarId.php", {{"carId", model.id}, {"cityId", city}, {"type", type}});
          for (const auto& dealer : platform::valueFor(quotes, "dealers")) {
            auto it = from.find(platform::plainTextOf(dealer, "id"));
            const double quote = dealerQuotedPrice(platform::plainTextOf(dealer, "priceByDealer"));
            if (it == from.end() || quote <= 0) continue;
            ++compared;
            EXPECT_GE(quote, it->second) << platform::plainTextOf(dealer, "name") << " quotes " << model.name;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 200);
}

}  // namespace
}  // namespace vorn::portal
