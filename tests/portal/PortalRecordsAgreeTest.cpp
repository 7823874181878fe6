// The demo portal agrees with itself across its services: a board has one name
// wherever it is listed, the hub's favourite boards are the member's own
// favourites (none for a member who kept none), and every thread a list names
// opens a page of that title, by that author, on the board the list gave, and
// a thread link of an article opens the thread it names. A thread says the
// same of itself in every list that shows it (one title, author, board, time,
// badge and reply count, the count its pages reach), a club's threads are
// about its car, and a dealer list says the city asked for has no dealers
// only when it lists none there.

#include <httplib.h>

#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/MemberFavourites.h"
#include "portal/NewsAnswers.h"
#include "PortalJson.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kBoardDirectoryPath[] = "/bbs/iphone5/bbsGetForumListByType.php";
constexpr char kThreadInfoPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
constexpr char kThreadPagePath[] = "/bbs/bbs_iphone_5.php";

class PortalRecordsAgreeTest : public VornTest {
 protected:
  std::string body(const std::string& target) { return portalBodyAt(portal().port(), target); }
  Value json(const std::string& target) { return portalJsonAt(portal().port(), target); }

  // The boards of the directory's two kinds (clubs and life boards), id -> name.
  std::map<std::string, std::string> directory() {
    std::map<std::string, std::string> boards;
    for (const char* type : {"0", "2"}) {
      Value answer = json(std::string(kBoardDirectoryPath) + "?type=" + type);
      for (const auto& category : platform::valueFor(answer, "categories")) {
        for (const auto& board : platform::valueFor(category, "forums")) {
          const std::string id = platform::plainTextOf(board, "id");
          EXPECT_TRUE(boards.emplace(id, platform::plainTextOf(board, "name")).second) << "board " << id << " listed twice";
        }
      }
    }
    return boards;
  }

  // A member's favourite boards as the hub and the favourites page ask for them, fid -> name.
  std::vector<std::pair<std::string, std::string>> favouriteBoards(const std::string& uid) {
    Value answer = json(std::string(portal::kFavouritesApiPath) + "?action=view_forums&ftid_name=fid&uid=" + uid);
    EXPECT_EQ(platform::plainTextOf(answer, "status"), "1") << uid;
    std::vector<std::pair<std::string, std::string>> boards;
    const Value listed = platform::parseJson(platform::plainTextOf(answer, "msg")).value_or(Value());
    for (const auto& board : listed)
      boards.emplace_back(platform::plainTextOf(board, "fid"), platform::plainTextOf(board, "name"));
    return boards;
  }
  std::string changeFavouriteBoard(const std::string& uid, const char* action, const std::string& fid) {
    Value answer = json(std::string(portal::kFavouritesApiPath) + "?action=" + action + "&ftid_name=fid&ftid_value=" + fid +
                        "&uid=" + uid);
    return platform::plainTextOf(answer, "status");
  }
};

std::vector<std::string> idsOf(const std::vector<std::pair<std::string, std::string>>& boards) {
  std::vector<std::string> ids;
  for (const auto& board : boards) ids.push_back(board.first);
  return ids;
}

TEST_F(PortalRecordsAgreeTest, EveryBoardHasOneNameInTheDirectoryTheStartListAndTheFavourites) {
  const auto boards = directory();
  ASSERT_GE(boards.size(), 20u);
  std::set<std::string> names;
  for (const auto& [id, name] : boards) EXPECT_TRUE(names.insert(name).second) << name << " names two boards";
  // The start-up board list may hold boards the directory leaves out, but never another name for one of its ids.
  const Value startList = json("/interface/vorn/GetForumList.php");
  ASSERT_GT(platform::countOf(platform::valueFor(startList, "forumlist")), 0u);
  for (const auto& board : platform::valueFor(startList, "forumlist")) {
    auto listed = boards.find(platform::plainTextOf(board, "fid"));
    if (listed != boards.end()) {
      EXPECT_EQ(platform::plainTextOf(board, "fname"), listed->second) << listed->first;
    }
  }
  const auto favourites = favouriteBoards(portal::kDemoFavouritesMember);
  ASSERT_FALSE(favourites.empty());
  for (const auto& [fid, name] : favourites) {
    ASSERT_TRUE(boards.count(fid)) << "favourite board " << fid << " is not in the directory";
    EXPECT_EQ(name, boards.at(fid)) << fid;
  }
}

TEST_F(PortalRecordsAgreeTest, AMembersFavouriteBoardsAreTheirOwnAndFollowWhatTheyAddAndDelete) {
  const std::string demo = portal::kDemoFavouritesMember;
  const struct {
    const char* uid;
    std::vector<std::string> boards;
  } cases[] = {
      {portal::kDemoFavouritesMember, {"12", "15", "18", "21", "24"}},
      {"10002", {}},   // signed in with a name, kept none
      {"60001", {}},   // a member of the catalogue
      {"(null)", {}},  // the hub of a reader nobody signed in as
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uid);
    EXPECT_EQ(idsOf(favouriteBoards(c.uid)), c.boards);
  }

  // What a member adds heads its list and stays its own; a delete takes it out again.
  ASSERT_EQ(changeFavouriteBoard("10002", "add", "201"), "1");
  ASSERT_EQ(changeFavouriteBoard("10002", "add", "36"), "1");
  EXPECT_EQ(favouriteBoards("10002"), (std::vector<std::pair<std::string, std::string>>{{"36", "比亚迪汉论坛"}, {"201", "自驾游"}}));
  EXPECT_TRUE(favouriteBoards("10003").empty());
  EXPECT_EQ(idsOf(favouriteBoards(demo)), (std::vector<std::string>{"12", "15", "18", "21", "24"}));
  ASSERT_EQ(changeFavouriteBoard("10002", "delete", "201"), "1");
  EXPECT_EQ(idsOf(favouriteBoards("10002")), std::vector<std::string>{"36"});
  ASSERT_EQ(changeFavouriteBoard(demo, "delete", "15"), "1");
  EXPECT_EQ(idsOf(favouriteBoards(demo)), (std::vector<std::string>{"12", "18", "21", "24"}));
  // A board the directory does not hold is not kept.
  changeFavouriteBoard("10002", "add", "13");
  EXPECT_EQ(idsOf(favouriteBoards("10002")), std::vector<std::string>{"36"});
}

// A thread row of a hand-written list: where it was found, its title, and the board and author the row names.
struct ListedThread {
  std::string file, title, board, author;
};

void collectThreadRows(const Value& value, const std::string& file, std::map<std::string, std::vector<ListedThread>>& rows) {
  if (platform::isDictionary(value)) {
    std::string tid = platform::plainTextOf(value, "tId");
    if (tid.empty()) tid = platform::plainTextOf(value, "postId");
    std::string title = platform::plainTextOf(value, "title");
    if (title.empty()) title = platform::plainTextOf(value, "postTitle");
    if (!tid.empty() && !title.empty()) {
      rows[tid].push_back({file, title, platform::plainTextOf(value, "fname"), platform::plainTextOf(value, "author")});
    }
    for (const auto& [key, child] : value.items()) collectThreadRows(child, file, rows);
  } else if (platform::isArray(value)) {
    for (const auto& child : value) collectThreadRows(child, file, rows);
  }
}

std::string pageTitle(const std::string& html) {
  std::smatch m;
  return std::regex_search(html, m, std::regex("<title>([^<]*)</title>")) ? m[1].str() : std::string();
}

TEST_F(PortalRecordsAgreeTest, EveryThreadAHandWrittenListNamesOpensWithThatTitleAuthorAndBoard) {
  std::map<std::string, std::vector<ListedThread>> rows;
  const std::filesystem::path fixtures(portal().fixturesDir());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(fixtures)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (auto value = platform::parseJson(text))
      collectThreadRows(*value, std::filesystem::relative(entry.path(), fixtures).string(), rows);
  }
  ASSERT_GE(rows.size(), 100u) << "the hub, board, delivery and member lists name threads";
  const auto boards = directory();
  std::map<std::string, std::string> boardIds;
  for (const auto& [id, name] : boards) boardIds[name] = id;

  for (const auto& [tid, listed] : rows) {
    SCOPED_TRACE("thread " + tid + " listed in " + listed.front().file);
    for (const auto& row : listed) EXPECT_EQ(row.title, listed.front().title) << row.file << " titles it otherwise";
    Value info = json(std::string(kThreadInfoPath) + "?tid=" + tid);
    EXPECT_EQ(platform::plainTextOf(info, "viewTitle"), listed.front().title);
    EXPECT_EQ(pageTitle(body(std::string(kThreadPagePath) + "?tid=" + tid)), listed.front().title);
    for (const auto& row : listed) {
      if (!row.author.empty()) {
        EXPECT_EQ(platform::plainTextOf(info, "author"), row.author) << row.file;
      }
      if (row.board.empty()) continue;
      auto board = boardIds.find(row.board);
      ASSERT_NE(board, boardIds.end()) << row.file << " names the board " << row.board << ", which the directory does not hold";
      EXPECT_EQ(platform::plainTextOf(info, "forumID"), board->second) << row.file;
    }
  }
}

// A link to a thread in a hand-written page (an article's related reading)
// opens a thread whose title holds the link's words.
TEST_F(PortalRecordsAgreeTest, EveryThreadLinkOfAHandWrittenPageOpensTheThreadItNames) {
  const std::regex link(R"re(bbs_iphone_5\.php\?[^"]*tid=([0-9]+)"[^>]*>([^<]+)<)re");
  const std::filesystem::path fixtures(portal().fixturesDir());
  int links = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(fixtures)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".html") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator m(html.begin(), html.end(), link), end; m != end; ++m, ++links) {
      const std::string tid = (*m)[1].str(), words = (*m)[2].str();
      SCOPED_TRACE(std::filesystem::relative(entry.path(), fixtures).string() + ": thread " + tid);
      const std::string title = pageTitle(body(std::string(kThreadPagePath) + "?tid=" + tid));
      EXPECT_NE(title.find(words), std::string::npos) << "the link says " << words << ", the thread is " << title;
    }
  }
  EXPECT_GT(links, 0) << "the articles link to threads";
}

TEST_F(PortalRecordsAgreeTest, AHandWrittenDeliveryListOpensDeliveryThreadsOfItsOwnCar) {
  Value first = json("/interface/vorn/GetWorkOfNewCar.php?pseriesId=1742&limit=20&offset=0");
  const long long total = platform::intValueOf(first, "threadNum");
  ASSERT_GT(total, 20);
  long long seen = 0;
  for (long long offset = 0; offset < total; offset += 20) {
    Value list = json("/interface/vorn/GetWorkOfNewCar.php?pseriesId=1742&limit=20&offset=" + std::to_string(offset));
    for (const auto& row : platform::valueFor(list, "posts")) {
      ++seen;
      const std::string tid = platform::plainTextOf(row, "postId");
      SCOPED_TRACE("thread " + tid);
      EXPECT_NE(platform::plainTextOf(row, "title").find("朗逸"), std::string::npos);
      const std::string page = pageTitle(body(std::string(kThreadPagePath) + "?tid=" + tid));
      EXPECT_EQ(page, platform::plainTextOf(row, "title"));
      EXPECT_NE(page.find("提车作业"), std::string::npos);
    }
  }
  EXPECT_EQ(seen, total);
}

// A thread row of a list the portal serves: the list, and what the row says
// of the thread ("" where the row says nothing).
struct ServedThreadRow {
  std::string list, title, author, board, replies, date, badge;
};

void collectServedRows(const Value& value, const std::string& list, const std::string& boardName,
                       std::map<std::string, std::vector<ServedThreadRow>>& rows) {
  if (platform::isDictionary(value)) {
    auto first = [&](std::initializer_list<const char*> keys) {
      for (const char* key : keys)
        if (platform::hasKey(value, key)) return platform::plainTextOf(value, key);
      return std::string();
    };
    const std::string tid = first({"tId", "postId"});
    const std::string title = first({"title", "postTitle"});
    if (!tid.empty() && !title.empty()) {
      std::string board = first({"fname"});
      if (board.empty()) board = boardName;
      rows[tid].push_back({list, title, first({"author"}), board, first({"replyNum", "replayNum", "reply"}),
                           first({"createDate", "createData"}), first({"postType"})});
    }
    for (const auto& [key, child] : value.items()) collectServedRows(child, list, boardName, rows);
  } else if (platform::isArray(value)) {
    for (const auto& child : value) collectServedRows(child, list, boardName, rows);
  }
}

// "2026-12-09 12:00": a time of the lists as the thread pages write it, in Beijing time.
std::string beijingMinute(long long seconds) {
  std::time_t t = static_cast<std::time_t>(seconds + 8 * 3600);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
  return text;
}

TEST_F(PortalRecordsAgreeTest, AThreadSaysTheSameOfItselfInEveryListThatShowsIt) {
  const auto boards = directory();
  std::map<std::string, std::vector<ServedThreadRow>> rows;
  const std::string lists = "/bbs/iphone5/bbsGetPostsByForumId.php?limit=20";
  for (const char* offset : {"0", "20"}) {
    collectServedRows(json(lists + "&type=0&offset=" + offset), std::string("hot ") + offset, "", rows);
    collectServedRows(json(lists + "&type=7&offset=" + offset), std::string("featured ") + offset, "", rows);
  }
  for (const char* fid : {"12", "15", "24", "202"}) {
    for (const char* type : {"1", "3", "4"}) {
      for (const char* offset : {"0", "20", "40"}) {
        collectServedRows(json(lists + "&forumId=" + fid + "&type=" + type + "&offset=" + offset),
                          std::string("board ") + fid + " type " + type + " at " + offset, boards.at(fid), rows);
      }
    }
  }
  for (const char* uid : {"60001", "60007"}) {
    collectServedRows(json(std::string("/app/5/getMyPostList.php?uid=") + uid + "&offset=0"), std::string("threads of ") + uid,
                      "", rows);
    collectServedRows(json(std::string("/app/5/getMyPostList.php?uid=") + uid + "&type=reply&offset=0"),
                      std::string("replies of ") + uid, "", rows);
  }
  ASSERT_GE(rows.size(), 200u);
  std::map<std::string, std::string> boardIds;
  for (const auto& [id, name] : boards) boardIds[name] = id;

  std::map<std::string, std::string> titles;  // title -> thread
  for (const auto& [tid, listed] : rows) {
    SCOPED_TRACE("thread " + tid + " of " + listed.front().list);
    // Each thing a row says, the same in every row that says it.
    ServedThreadRow says;
    for (const auto& row : listed) {
      for (auto field : {&ServedThreadRow::title, &ServedThreadRow::author, &ServedThreadRow::board,
                         &ServedThreadRow::replies, &ServedThreadRow::date, &ServedThreadRow::badge}) {
        if ((row.*field).empty()) continue;
        if ((says.*field).empty()) says.*field = row.*field;
        EXPECT_EQ(row.*field, says.*field) << row.list << " against " << listed.front().list;
      }
    }
    auto [named, fresh] = titles.emplace(says.title, tid);
    EXPECT_TRUE(fresh) << says.title << " is also the title of thread " << named->second;

    const Value info = json(std::string(kThreadInfoPath) + "?tid=" + tid);
    EXPECT_EQ(platform::plainTextOf(info, "viewTitle"), says.title);
    if (!says.author.empty()) {
      EXPECT_EQ(platform::plainTextOf(info, "author"), says.author);
    }
    if (!says.board.empty()) {
      ASSERT_TRUE(boardIds.count(says.board)) << says.board;
      EXPECT_EQ(platform::plainTextOf(info, "forumID"), boardIds.at(says.board));
    }
    if (!says.date.empty()) {
      EXPECT_EQ(platform::plainTextOf(info, "createDate"), beijingMinute(std::stoll(says.date)));
    }
    // The count of replies is the count of floors after the first, which its last page shows.
    ASSERT_FALSE(says.replies.empty());
    const long long replies = std::stoll(says.replies);
    const long long pages = platform::intValueOf(info, "page");
    EXPECT_EQ(pages, replies / 10 + 1);
    const std::string last = body(std::string(kThreadPagePath) + "?tid=" + tid + "&p=" + std::to_string(pages));
    const std::string lastFloor = replies == 0 ? "楼主" : std::to_string(replies + 1) + "楼";
    EXPECT_NE(last.find(lastFloor), std::string::npos) << "the last page ends with " << lastFloor;
    EXPECT_EQ(last.find(std::to_string(replies + 2) + "楼"), std::string::npos);
  }
}

// Each featured thread of the hub opens on its own starter's post.
TEST_F(PortalRecordsAgreeTest, TheHubsFeaturedThreadsOpenOnPostsOfTheirOwn) {
  const std::regex opening(R"re(<div class="floor"[^>]*>\s*<p>.*?</p>\s*<p>([^<]*)</p>)re");
  std::map<std::string, std::string> openings;  // opening post -> thread
  for (const char* offset : {"0", "20"}) {
    const Value list = json(std::string("/bbs/iphone5/bbsGetPostsByForumId.php?limit=20&type=7&offset=") + offset);
    for (const auto& row : platform::valueFor(list, "posts")) {
      const std::string tid = platform::plainTextOf(row, "tId");
      const std::string page = body(std::string(kThreadPagePath) + "?tid=" + tid);
      std::smatch m;
      ASSERT_TRUE(std::regex_search(page, m, opening)) << tid;
      auto [first, fresh] = openings.emplace(m[1].str(), tid);
      EXPECT_TRUE(fresh) << "thread " << tid << " opens as thread " << first->second << " does: " << m[1].str();
    }
  }
  EXPECT_GE(openings.size(), 20u);
}

// A club talks of its car: a title in a car's club names no other car of the
// catalogue, and an SUV only in the club of one.
TEST_F(PortalRecordsAgreeTest, AClubsThreadsAreAboutItsCar) {
  portal::DemoContent content(portal().fixturesDir());
  const auto& catalogue = content.catalogue();
  std::map<std::string, std::vector<ServedThreadRow>> rows;
  const std::string lists = "/bbs/iphone5/bbsGetPostsByForumId.php?limit=20";
  for (const char* type : {"0", "7"})
    for (const char* offset : {"0", "20"})
      collectServedRows(json(lists + "&type=" + type + "&offset=" + offset), "hub", "", rows);
  const auto boards = directory();
  for (const auto& [fid, name] : boards)
    collectServedRows(json(lists + "&forumId=" + fid + "&type=1&offset=0"), "board " + fid, name, rows);
  int clubThreads = 0;
  for (const auto& [tid, listed] : rows) {
    for (const auto& row : listed) {
      const std::string suffix = "论坛";
      if (row.board.size() <= suffix.size()) continue;
      const std::string car = row.board.substr(0, row.board.size() - suffix.size());
      const portal::DemoSeries* club = nullptr;
      for (const auto& series : catalogue.allSeries())
        if (series.name == car) club = &series;
      if (!club) continue;
      ++clubThreads;
      SCOPED_TRACE(row.list + ": thread " + tid + " " + row.title + " in " + row.board);
      for (const auto& series : catalogue.allSeries()) {
        if (series.name.size() < 4 || series.name == car || car.find(series.name) != std::string::npos) continue;
        EXPECT_EQ(row.title.find(series.name), std::string::npos) << "names " << series.name;
      }
      if (row.title.find("SUV") != std::string::npos) {
        EXPECT_NE(club->level.find("SUV"), std::string::npos) << car << " is a " << club->level;
      }
    }
  }
  EXPECT_GT(clubThreads, 100);
}

// "No dealers in your city" (currentCity "0") only over a list with none there.
TEST_F(PortalRecordsAgreeTest, ADealerListSaysTheCityHasNoneOnlyWhenItListsNoneThere) {
  const struct {
    const char* cityId;
    const char* cityName;
  } cities[] = {{"475", "北京"}, {"542", "上海"}, {"701", "成都"}};
  const std::vector<std::string> asked = {
      "/interface/vorn/GetDealersByCarId.php?carId=30001",      "/interface/vorn/GetDealersByCarId.php?carId=30003",
      "/interface/vorn/GetDealersBySeriesId.php?seriesId=1742", "/interface/vorn/GetDealersBySeriesId.php?seriesId=3001",
  };
  for (const auto& city : cities) {
    for (const auto& target : asked) {
      for (const char* type : {"1", "2"}) {
        SCOPED_TRACE(target + " in " + city.cityName + ", type " + type);
        const Value list = json(target + "&cityId=" + city.cityId + "&type=" + type);
        int there = 0, elsewhere = 0;
        for (const auto& dealer : platform::valueFor(list, "dealers"))
          ++(platform::plainTextOf(dealer, "address").find(city.cityName) != std::string::npos ? there : elsewhere);
        if (platform::plainTextOf(list, "currentCity") == "0") {
          EXPECT_EQ(there, 0) << "says the city has none";
        } else {
          EXPECT_EQ(elsewhere, 0) << "says these are the city's";
        }
      }
    }
  }
}

// A thread's kind is one thing wherever it shows: a row badged 活动 or 投票 is
// a thread whose first page offers its own sign-up or poll, and its board's
// 活动帖 or 投票帖 list holds it; those lists hold only such threads, which
// no list badges otherwise (but 精华).
TEST_F(PortalRecordsAgreeTest, AThreadsBadgeItsBoardsKindListsAndItsPageSayOneKind) {
  struct Kind {
    const char* badge;
    const char* listType;
    std::string offerOf(const std::string& tid) const {
      return listType == std::string("5") ? "activity.php?action=signup&amp;tid=" + tid + "&amp;"
                                          : "poll_api.php?tid=" + tid + "&amp;";
    }
  };
  const Kind kinds[] = {{"1", "5"}, {"2", "6"}};
  const std::string lists = "/bbs/iphone5/bbsGetPostsByForumId.php?limit=20";
  auto rowsOf = [&](const std::string& target, std::map<std::string, std::string>& badges) {
    const Value list = json(target);
    for (const auto& row : platform::valueFor(list, "posts")) {
      std::string tid = platform::plainTextOf(row, "tId");
      if (tid.empty()) tid = platform::plainTextOf(row, "postId");
      badges[tid] = platform::plainTextOf(row, "postType");
    }
    return platform::countOf(platform::valueFor(list, "posts"));
  };
  std::map<std::string, std::string> firstPages;
  auto firstPage = [&](const std::string& tid) -> const std::string& {
    auto known = firstPages.find(tid);
    if (known == firstPages.end()) known = firstPages.emplace(tid, body(std::string(kThreadPagePath) + "?tid=" + tid)).first;
    return known->second;
  };
  int offered = 0;
  // (Board 12's latest threads open with a hand-written list of its own.)
  for (const char* fid : {"201", "202", "15", "24", "12"}) {
    SCOPED_TRACE(std::string("board ") + fid);
    std::map<std::string, std::string> latest;  // every thread of the board, with its badge
    for (int offset = 0; rowsOf(lists + "&forumId=" + fid + "&type=1&offset=" + std::to_string(offset), latest) == 20;
         offset += 20) {
    }
    ASSERT_GE(latest.size(), 40u);
    for (const auto& kind : kinds) {
      std::map<std::string, std::string> listed;
      for (int offset = 0; rowsOf(lists + "&forumId=" + fid + "&type=" + kind.listType + "&offset=" + std::to_string(offset),
                                  listed) == 20;
           offset += 20) {
      }
      EXPECT_FALSE(listed.empty()) << "list type " << kind.listType;
      for (const auto& [tid, badge] : listed) {
        EXPECT_TRUE(badge == kind.badge || badge == "0") << tid << " badged " << badge << " in list type " << kind.listType;
        EXPECT_TRUE(latest.count(tid)) << tid << " of list type " << kind.listType << " is not among the board's threads";
      }
      for (const auto& [tid, badge] : latest) {
        const bool offers = firstPage(tid).find(kind.offerOf(tid)) != std::string::npos;
        offered += offers ? 1 : 0;
        EXPECT_EQ(offers, listed.count(tid) == 1) << tid << " (badged " << badge << ") and list type " << kind.listType;
        if (badge == kind.badge) {
          EXPECT_TRUE(offers) << tid << " is badged " << badge << " but its page does not offer it";
        }
      }
    }
  }
  EXPECT_GT(offered, 20) << "the boards hold activities and votes";
  // The hub's lists badge alike.
  for (const char* type : {"0", "7"}) {
    for (const char* offset : {"0", "20"}) {
      std::map<std::string, std::string> hub;
      rowsOf(lists + "&type=" + type + "&offset=" + offset, hub);
      for (const auto& [tid, badge] : hub) {
        for (const auto& kind : kinds) {
          if (badge != kind.badge) continue;
          EXPECT_NE(firstPage(tid).find(kind.offerOf(tid)), std::string::npos)
              << "hub list " << type << ": " << tid << " badged " << badge;
        }
      }
    }
  }
}

// An article counts its comments alike on every card of every news list that
// shows it and in its own information, before and after members comment on
// it (a hand-written card, a generated one).
TEST_F(PortalRecordsAgreeTest, EveryNewsCardCountsItsArticlesCommentsAsTheArticleDoes) {
  const std::string newsList = "/cms/interface/5.0/getNewsList.php";
  const std::vector<std::string> channels = {"type=0", "type=1", "type=3", "type=4", "type=2&cityId=475", "type=2&cityId=542"};
  // Every card of every channel: article -> the counts its cards give.
  auto cards = [&] {
    std::map<std::string, std::set<std::string>> counts;
    for (const auto& channel : channels) {
      for (int offset = 0; offset < 200; offset += 10) {
        const Value page = json(newsList + "?" + channel + "&offset=" + std::to_string(offset));
        for (const auto& row : platform::valueFor(page, "news"))
          if (platform::hasKey(row, "newsId")) counts[platform::plainTextOf(row, "newsId")].insert(platform::plainTextOf(row, "comment"));
        if (platform::plainTextOf(page, "newsLast") == "1" || platform::countOf(platform::valueFor(page, "news")) == 0) break;
      }
    }
    return counts;
  };
  // The cards agree among themselves, and (once members commented) with
  // each article's information.
  auto agree = [&](const char* when, bool withInformation) -> std::map<std::string, std::set<std::string>> {
    SCOPED_TRACE(when);
    const auto counts = cards();
    EXPECT_GE(counts.size(), 300u);
    for (const auto& [newsId, shown] : counts) {
      EXPECT_EQ(shown.size(), 1u) << newsId << " is counted otherwise on another card";
      if (!withInformation) continue;
      const Value info = json("/cms/interface/5.0/getNewsInfo.php?newsid=" + newsId);
      EXPECT_EQ(platform::plainTextOf(platform::valueFor(info, "info"), "commentCount"), *shown.begin()) << newsId;
    }
    return counts;
  };
  const auto before = agree("as the portal starts", false);
  // The latest news' first hand-written card, and a generated card of its own.
  const std::vector<std::string> commented = {"1024581", "3100001"};
  for (const auto& newsId : commented) {
    for (const char* content : {"第一条评论", "第二条评论"}) {
      const Value answer = json(std::string(portal::kAddCommentPath) + "?newsid=" + newsId + "&uid=10001&content=" +
                                httplib::detail::encode_query_param(content));
      ASSERT_EQ(platform::plainTextOf(answer, "status"), "1") << newsId;
    }
  }
  const auto after = agree("after members commented", true);
  for (const auto& newsId : commented) {
    ASSERT_TRUE(before.count(newsId) && after.count(newsId)) << newsId;
    EXPECT_EQ(std::stoi(*after.at(newsId).begin()), std::stoi(*before.at(newsId).begin()) + 2) << newsId;
  }
}

}  // namespace
}  // namespace vorn::test
