#include "portal/MemberFavourites.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/JsonAnswer.h"
#include "portal/ThreadModeration.h"

namespace vorn::portal {
namespace {

using platform::Value;

// The boards each member keeps among the favourites when the portal starts:
// {"members": [{"uid": ..., "fids": [...]}, ...]}, boards by their directory id.
constexpr char kMemberBoardsFixture[] = "forum/favorite-boards.json";
constexpr std::size_t kDemoThreads = 45;
constexpr std::size_t kDemoNews = 23;
// The article the portal refuses to keep.
constexpr char kRefusedNewsId[] = "1009";

PortalAnswer status(const char* code, const char* msg) {
  Value answer = platform::dictionary();
  answer["status"] = code;
  answer["msg"] = msg;
  return jsonAnswer(answer);
}

int numberOf(const std::string& text, int fallback) {
  if (text.empty() || text.size() > 7 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return fallback;
  return std::stoi(text);
}

template <typename T>
std::vector<T> pageOf(const std::vector<T>& items, const ReceivedRequest& request) {
  const auto offset = static_cast<std::size_t>(numberOf(request.param("offset"), 0));
  const auto limit = static_cast<std::size_t>(std::clamp(numberOf(request.param("limit"), 20), 0, 100));
  if (offset >= items.size()) return {};
  return std::vector<T>(items.begin() + static_cast<std::ptrdiff_t>(offset),
                        items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), offset + limit)));
}

template <typename T, typename Same>
void putFirst(std::vector<T>& items, const T& item, Same same) {
  items.erase(std::remove_if(items.begin(), items.end(), same), items.end());
  items.insert(items.begin(), item);
}

}  // namespace

MemberFavourites::MemberFavourites(const DemoCatalogue& catalogue, std::string fixturesDir)
    : catalogue_(catalogue), fixturesDir_(std::move(fixturesDir)) {}

std::vector<MemberFavourites::Board> MemberFavourites::recordedBoards(const std::string& uid) const {
  std::ifstream in(fixturesDir_ + "/" + kMemberBoardsFixture, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::vector<Board> boards;
  auto records = platform::parseJson(bytes.str());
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

void MemberFavourites::showModeration(const ThreadModeration* moderation) {
  std::lock_guard<std::mutex> lock(mutex_);
  moderation_ = moderation;
}

bool MemberFavourites::hasThread(const std::string& uid, const std::string& tid) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (moderation_ && moderation_->isDeleted(tid)) return false;
  const auto& threads = keptFor(uid).threads;
  return std::find(threads.begin(), threads.end(), tid) != threads.end();
}

std::optional<PortalAnswer> MemberFavourites::answer(const ReceivedRequest& request) {
  if (request.path == kFavouritesApiPath) return threadsAndBoards(request);
  if (request.path == kFavouriteNewsListPath) return newsList(request);
  if (request.path == kFavouriteNewsPath) return newsChange(request);
  return std::nullopt;
}

PortalAnswer MemberFavourites::threadsAndBoards(const ReceivedRequest& request) {
  const std::string action = request.param("action");
  const bool boards = request.param("ftid_name") == "fid";
  const std::string id = request.param("ftid_value");
  std::lock_guard<std::mutex> lock(mutex_);
  Kept& kept = keptFor(request.param("uid"));

  if (action == "view_threads") {
    std::vector<std::string> listed = kept.threads;
    if (moderation_) std::erase_if(listed, [&](const std::string& tid) { return moderation_->isDeleted(tid); });
    Value rows = platform::array();
    for (const auto& tid : pageOf(listed, request)) {
      auto thread = catalogue_.thread(tid);
      if (!thread) continue;
      Value row = platform::dictionary();
      row["postId"] = thread->id;
      row["postLink_2_3"] = std::string(kPortalPlaceholder) + "/bbs/bbs_iphone_5.php?tid=" + thread->id;
      row["title"] = thread->title;
      row["fname"] = thread->boardName;
      row["createDate"] = std::to_string(thread->date);
      row["replyNum"] = std::to_string(thread->floors.empty() ? 0 : thread->floors.size() - 1);
      row["postType"] = std::to_string(moderation_ ? moderation_->badge(thread->id, thread->postType) : thread->postType);
      row["hasImage"] = thread->hasImage ? 1 : 0;
      rows.push_back(row);
    }
    Value inner = platform::dictionary();
    inner["posts"] = rows;
    Value answer = platform::dictionary();
    answer["status"] = 1;
    answer["msg"] = platform::toJson(inner);
    return jsonAnswer(answer);
  }
  if (action == "view_forums") {
    Value rows = platform::array();
    for (const auto& board : kept.boards) rows.push_back(Value{{"name", board.name}, {"fid", board.fid}});
    Value answer = platform::dictionary();
    answer["status"] = "1";
    answer["msg"] = platform::toJson(rows);
    return jsonAnswer(answer);
  }
  if (action == "add" && boards) {
    if (const auto* board = catalogue_.board(id))
      putFirst(kept.boards, Board{board->id, board->name}, [&](const Board& b) { return b.fid == id; });
    return status("1", "收藏成功");
  }
  if (action == "delete" && boards) {
    std::erase_if(kept.boards, [&](const Board& b) { return b.fid == id; });
    return status("1", "取消收藏成功");
  }
  if (action == "add") {
    if (std::find(kept.threads.begin(), kept.threads.end(), id) != kept.threads.end())
      return status("0", "该帖子已收藏");
    if (catalogue_.thread(id)) kept.threads.insert(kept.threads.begin(), id);
    return status("1", "收藏成功");
  }
  if (action == "delete") {
    std::erase(kept.threads, id);
    return status("1", "已取消收藏");
  }
  return status("0", "参数错误");
}

PortalAnswer MemberFavourites::newsList(const ReceivedRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  Kept& kept = keptFor(request.param("uid"));
  Value rows = platform::array();
  for (const auto& newsId : pageOf(kept.news, request)) {
    auto article = catalogue_.article(newsId);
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
  if (newsId == kRefusedNewsId) return status("0", "收藏失败");
  std::lock_guard<std::mutex> lock(mutex_);
  Kept& kept = keptFor(request.param("uid"));
  if (request.param("type") == "add") {
    if (catalogue_.article(newsId)) putFirst(kept.news, newsId, [&](const std::string& id) { return id == newsId; });
  } else if (request.param("type") == "del") {
    std::erase(kept.news, newsId);
  }
  return status("1", "ok");
}

}  // namespace vorn::portal
