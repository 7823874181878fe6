// The demo portal agrees with itself across its services: a board has one name
// wherever it is listed, the hub's favourite boards are the member's own
// favourites (none for a member who kept none), and every thread a list names
// opens a page of that title, by that author, on the board the list gave, and
// a thread link of an article opens the thread it names.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/MemberFavourites.h"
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

}  // namespace
}  // namespace vorn::test
