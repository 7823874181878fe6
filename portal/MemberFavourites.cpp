/*
 * Answers the favourites requests from per-member lists held in memory. A request first passes the
 * check for a cookie and uid that disagree, then goes by path to a list or a change. The lists
 * come from keptFor, which fills a member's entry at first use and must be called with the mutex
 * held. Record lookups run outside that mutex, so lists copy their ids under the lock and resolve
 * them afterwards, and adds look the record up before locking.
 */
#include "portal/MemberFavourites.h"

#include <algorithm>

#include "platform/foundation/Value.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

using platform::Value;

// The boards each member keeps among the favourites when the portal starts:
// {"members": [{"uid": ..., "fids": [...]}, ...]}, boards by their directory id.
constexpr char kMemberBoardsFixture[] = "forum/favorite-boards.json";
// Upper limits: a smaller catalogue gives the demo member fewer favourites.
constexpr std::size_t kDemoThreads = 45;
constexpr std::size_t kDemoNews = 23;

// `kept` stays false for a refusal and for a delete that found nothing, so only real changes are
// reported as such.
PortalAnswer favouriteStatus(const char* code, const char* msg, bool kept = false) {
  Value answer = platform::dictionary();
  answer["status"] = code;
  answer["msg"] = msg;
  PortalAnswer out = jsonAnswer(answer);
  out.kept = kept;
  return out;
}

// Seven digits at most keep std::stoi from overflowing. A sign, a space or an eighth digit gives
// the fallback rather than an error.
int favouriteNumberOf(const std::string& text, int fallback) {
  if (text.empty() || text.size() > 7 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return fallback;
  return std::stoi(text);
}

// With 45 items, offset 40 and limit 20 give items 40 to 44, and offset 45 gives none. A limit of
// 500 is cut to 100, while an unreadable one counts as 20.
template <typename T>
std::vector<T> favouritePageOf(const std::vector<T>& items, const ReceivedRequest& request) {
  const auto offset = static_cast<std::size_t>(favouriteNumberOf(request.param("offset"), 0));
  const auto limit = static_cast<std::size_t>(std::clamp(favouriteNumberOf(request.param("limit"), 20), 0, 100));
  if (offset >= items.size()) return {};
  return std::vector<T>(items.begin() + static_cast<std::ptrdiff_t>(offset),
                        items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), offset + limit)));
}

// Removes the old entry before inserting, so adding a favourite again moves it to the front
// instead of listing it twice.
template <typename T, typename Same>
void putFirst(std::vector<T>& items, const T& item, Same same) {
  items.erase(std::remove_if(items.begin(), items.end(), same), items.end());
  items.insert(items.begin(), item);
}

}  // namespace

// The catalogue is held by reference and must outlive this object. The functions in `records` must
// all be set, as calling an empty std::function throws.
MemberFavourites::MemberFavourites(const DemoCatalogue& catalogue, std::string fixturesDir, Records records)
    : catalogue_(catalogue), fixturesDir_(std::move(fixturesDir)), records_(std::move(records)) {}

// Reads the fixture on each call, which keptFor makes once per member. An unreadable file gives no
// boards, and a board id the catalogue lacks is dropped.
std::vector<MemberFavourites::Board> MemberFavourites::recordedBoards(const std::string& uid) const {
  std::vector<Board> boards;
  const auto records = readJsonFile(fixturesDir_ + "/" + kMemberBoardsFixture);
  if (!records) return boards;
  for (const auto& record : platform::valueFor(*records, "members")) {
    if (platform::plainTextOf(record, "uid") != uid) continue;
    // Names come from the board directory, so the favourites read as the boards they open.
    for (const auto& fid : platform::valueFor(record, "fids")) {
      if (const auto* board = catalogue_.board(platform::plainTextOf(fid)))
        boards.push_back({board->id, board->name});
    }
  }
  return boards;
}

// Starting favourites are filled in only when the member has no entry, so one deleted later does
// not come back. The reference stays valid as the map grows, but its lists may be used only while
// the mutex is held.
MemberFavourites::Kept& MemberFavourites::keptFor(const std::string& uid) {
  auto found = kept_.find(uid);
  if (found != kept_.end()) return found->second;
  Kept kept;
  if (uid == kDemoFavouritesMember) {
    const auto& hot = catalogue_.hotThreads();
    kept.threads.assign(hot.begin(), hot.begin() + static_cast<std::ptrdiff_t>(std::min(kDemoThreads, hot.size())));
    for (const auto& article : catalogue_.articles()) {
      if (kept.news.size() == kDemoNews) break;
      kept.news.push_back(article.id);
    }
  }
  // The hub and the favourites page both list these: one set a member.
  kept.boards = recordedBoards(uid);
  return kept_.emplace(uid, std::move(kept)).first->second;
}

// Not const, like the two checks after it: asking about a member for the first time creates their
// entry.
bool MemberFavourites::hasThread(const std::string& uid, const std::string& tid) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto& threads = keptFor(uid).threads;
  return std::find(threads.begin(), threads.end(), tid) != threads.end();
}

bool MemberFavourites::hasBoard(const std::string& uid, const std::string& fid) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto& boards = keptFor(uid).boards;
  return std::any_of(boards.begin(), boards.end(), [&](const Board& board) { return board.fid == fid; });
}

bool MemberFavourites::hasArticle(const std::string& uid, const std::string& newsId) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto& news = keptFor(uid).news;
  return std::find(news.begin(), news.end(), newsId) != news.end();
}

std::optional<PortalAnswer> MemberFavourites::answer(const ReceivedRequest& request) {
  if (request.path != kFavouritesApiPath && request.path != kFavouriteNewsListPath && request.path != kFavouriteNewsPath)
    return std::nullopt;
  // A member's favourites are theirs alone: read and changed only by a
  // request that speaks for them. One that speaks for nobody reads none, and
  // changes none (below).
  if (const char* refusal = speakingMember(request, records_.knowsMember).refusal; refusal == kMemberMismatchText)
    return favouriteStatus("0", refusal);
  if (request.path == kFavouritesApiPath) return threadsAndBoards(request);
  if (request.path == kFavouriteNewsListPath) return newsList(request);
  if (request.path == kFavouriteNewsPath) return newsChange(request);
  return std::nullopt;
}

PortalAnswer MemberFavourites::threadList(const ReceivedRequest& request) {
  std::vector<std::string> ids;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copies the ids so that the lock is released before records_.thread runs, which may take
    // locks of its own.
    ids = keptFor(requestingMember(request)).threads;
  }
  // A thread no longer there (a deleted one) leaves the list before it is
  // paged, so that every page but the last stays full.
  std::vector<DemoThread> threads;
  for (const auto& tid : ids)
    if (auto thread = records_.thread(tid)) threads.push_back(std::move(*thread));
  Value rows = platform::array();
  for (const auto& thread : favouritePageOf(threads, request)) {
    Value row = platform::dictionary();
    row["postId"] = thread.id;
    row["postLink_2_3"] = threadPageAddress(kPortalPlaceholder, thread.id);
    row["title"] = thread.title;
    row["fname"] = thread.boardName;
    row["createDate"] = std::to_string(thread.date);
    // The first floor is the thread's own post, so three floors mean two replies. Without the
    // check for none, the unsigned subtraction would wrap round.
    row["replyNum"] = std::to_string(thread.floors.empty() ? 0 : thread.floors.size() - 1);
    row["postType"] = std::to_string(thread.postType);
    row["hasImage"] = thread.hasImage ? 1 : 0;
    rows.push_back(row);
  }
  Value inner = platform::dictionary();
  inner["posts"] = rows;
  Value answer = platform::dictionary();
  answer["status"] = 1;
  // The list goes in as JSON text inside a string, so a reader has to parse `msg` a second time.
  answer["msg"] = platform::toJson(inner);
  return jsonAnswer(answer);
}

PortalAnswer MemberFavourites::threadsAndBoards(const ReceivedRequest& request) {
  const std::string action = request.param("action");
  // Anything but "fid" means a thread, including a missing parameter.
  const bool boards = request.param("ftid_name") == "fid";
  const std::string id = request.param("ftid_value");
  const std::string uid = requestingMember(request);

  if (action == "view_threads") return threadList(request);
  if (action == "view_forums") {
    Value rows = platform::array();
    std::lock_guard<std::mutex> lock(mutex_);
    // The names were stored with the boards, so this needs no record lookup and can build its rows
    // under the lock.
    for (const auto& board : keptFor(uid).boards) rows.push_back(Value{{"name", board.name}, {"fid", board.fid}});
    Value answer = platform::dictionary();
    answer["status"] = "1";
    answer["msg"] = platform::toJson(rows);
    return jsonAnswer(answer);
  }
  if (action != "add" && action != "delete") return favouriteStatus("0", kBadRequestText);
  // Comes after the two views, which need no known member, and before the changes, so that an
  // unknown uid gets no entry from an add or delete.
  if (!records_.knowsMember(uid)) return favouriteStatus("0", kFavouriteSignInText);

  if (action == "add" && boards) {
    const auto* board = catalogue_.board(id);
    if (!board) return favouriteStatus("0", kFavouriteNoBoardText);
    std::lock_guard<std::mutex> lock(mutex_);
    // Adding a board again succeeds and moves it to the front, unlike a thread, which is refused
    // as a duplicate.
    putFirst(keptFor(uid).boards, Board{board->id, board->name}, [&](const Board& b) { return b.fid == id; });
    return favouriteStatus("1", "收藏成功", true);
  }
  if (action == "delete" && boards) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Deleting a board that is not in the list still answers success, but with `kept` false
    // because nothing changed.
    const bool kept = std::erase_if(keptFor(uid).boards, [&](const Board& b) { return b.fid == id; }) > 0;
    return favouriteStatus("1", "取消收藏成功", kept);
  }
  if (action == "add") {
    // Looked up before the lock is taken, as the lookup may lock elsewhere.
    if (!records_.thread(id)) return favouriteStatus("0", kFavouriteNoThreadText);
    std::lock_guard<std::mutex> lock(mutex_);
    auto& threads = keptFor(uid).threads;
    // A repeated thread keeps its place in the list, and the refusal leaves `kept` false.
    if (std::find(threads.begin(), threads.end(), id) != threads.end()) return favouriteStatus("0", "该帖子已收藏");
    threads.insert(threads.begin(), id);
    return favouriteStatus("1", "收藏成功", true);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // What is left here is the delete of a thread. It does not ask whether the thread still exists,
  // so a favourite whose thread is gone can be removed.
  const bool kept = std::erase(keptFor(uid).threads, id) > 0;
  return favouriteStatus("1", "已取消收藏", kept);
}

PortalAnswer MemberFavourites::newsList(const ReceivedRequest& request) {
  std::vector<std::string> ids;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The page is cut from the ids first, so only its own articles are looked up. One that is gone
    // shortens the page: 20 ids with one missing give 19 rows.
    ids = favouritePageOf(keptFor(requestingMember(request)).news, request);
  }
  Value rows = platform::array();
  for (const auto& newsId : ids) {
    auto article = records_.article(newsId);
    if (!article) continue;
    Value row = platform::dictionary();
    row["newsId"] = article->id;
    row["newsTitle"] = article->title;
    row["createDate"] = std::to_string(article->date);
    row["newsLink"] = std::string(kPortalPlaceholder) + "/cms/interface/5.0/iPhone_news.php?type=ios&id=" + article->id;
    row["typeid"] = article->typeId;
    rows.push_back(row);
  }
  Value answer = platform::dictionary();
  answer["res"] = rows;
  return jsonAnswer(answer);
}

PortalAnswer MemberFavourites::newsChange(const ReceivedRequest& request) {
  const std::string newsId = request.param("newsid");
  const std::string uid = requestingMember(request);
  const std::string type = request.param("type");
  // The delete is called "del" here, where the threads and boards service says "delete".
  if (type != "add" && type != "del") return favouriteStatus("0", kBadRequestText);
  if (!records_.knowsMember(uid)) return favouriteStatus("0", kFavouriteSignInText);
  if (type == "add") {
    if (!records_.article(newsId)) return favouriteStatus("0", kFavouriteNoArticleText);
    std::lock_guard<std::mutex> lock(mutex_);
    // As with boards, a repeated add moves the article to the front and counts as a change.
    putFirst(keptFor(uid).news, newsId, [&](const std::string& id) { return id == newsId; });
    return favouriteStatus("1", "ok", true);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Needs no article lookup, so an article that is gone can still be taken off the list.
  const bool kept = std::erase(keptFor(uid).news, newsId) > 0;
  return favouriteStatus("1", "ok", kept);
}

}  // namespace vorn::portal
