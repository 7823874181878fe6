#pragma once
// The member's favourite threads, boards and articles, as the portal keeps
// them. One class builds every request of the three favourite services and
// reads every answer, for all the screens that send them: the favourites page
// (lists and deletes), the thread page (a thread added or removed), a board's
// thread list (a board added or removed), the community hub (its board list)
// and the article page (an article added or removed).
//
// A request that changes a favourite never goes from or into the response
// cache: a failed delete must not be taken for done on an answer stored
// earlier. The lists are stored as they arrive and fall back to the stored
// answer when the network fails.
#include <cstddef>
#include <optional>
#include <string>

#include "core/WriteOutcome.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Value.h"

namespace vorn {

// Threads and boards on the forum host; the article lists and changes on the mobile-web host.
inline constexpr char kFavoritesApiPath[] = "/bbs/iphone5/favorites_api.php";
// The kind of its answer: a page of the member's favourite threads: a success whose "msg" holds "posts", a list.
extern const AnswerKind kFavoriteThreadsAnswer;
// The kind of its answer: the member's favourite boards: a success whose "msg" holds a list.
extern const AnswerKind kFavoriteBoardsAnswer;
inline constexpr char kFavoriteNewsListPath[] = "/cms/interface/5.0/favorite_list_news.php";
// The kind of its answer: a page of the member's favourite articles: "res", a list.
extern const AnswerKind kFavoriteNewsAnswer;
inline constexpr char kFavoriteNewsPath[] = "/cms/interface/5.0/favorite_news.php";
// The fixed key of the article services, the same for every member.
inline constexpr char kFavoriteNewsUnikey[] = "a91c4f58e2d073b";
inline constexpr int kFavoritePageSize = 20;
// How the portal refuses a change the member's favourites already hold: an
// add of a favourite ("该帖子已收藏"), a delete of what is none.
inline constexpr char kAlreadyFavouriteMark[] = "已收藏";
inline constexpr char kAlreadyNotFavouriteMark[] = "未收藏";

// The lists, numbered as the favourites page numbers its tabs.
enum class FavoriteList { Threads = 1, Boards = 2, News = 3 };

class FavoriteServices {
 public:
  FavoriteServices() = delete;

  // ---- Parameters (the member from UserData, versions from the bundle) ----
  static platform::Value threadListParameters(int offset);
  static platform::Value boardListParameters();
  static platform::Value newsListParameters(int offset);
  static platform::Value threadChangeParameters(bool add, const platform::Value& threadId);
  static platform::Value boardChangeParameters(bool add, const platform::Value& boardId);
  static platform::Value newsChangeParameters(bool add, const platform::Value& newsId);

  // An id as a request sends it: a number by its decimal text, a text as it is.
  static std::string idText(const platform::Value& id);

  // ---- Requests ----
  // The lists, stored as they arrive; `type` comes back with the answer.
  static void sendThreadList(int offset, int type, Vorn5APIClient::TypedBlock block);
  static void sendBoardList(int type, Vorn5APIClient::TypedBlock block);
  // The board list with the sender's own cache flags (the community hub's).
  static void sendBoardList(RequestOptions options, Vorn5APIClient::Block block);
  static void sendNewsList(int offset, int type, Vorn5APIClient::TypedBlock block);
  static void sendNewsList(int offset, Vorn5APIClient::Block block);
  // The changes, never from or into the store.
  static void sendThreadChange(bool add, const platform::Value& threadId, Vorn5APIClient::Block block);
  static void sendBoardChange(bool add, const platform::Value& boardId, Vorn5APIClient::Block block);
  static void sendNewsChange(bool add, const platform::Value& newsId, Vorn5APIClient::Block block);

  // ---- Answers ----
  // The threads of a list answer: nullopt when it is no success ("status" 1
  // and a "msg"); an inner text that is not JSON or has no "posts" gives none.
  static std::optional<platform::Value> threadRecords(const ApiAnswer& answer);
  // The boards of a list answer, on the same terms.
  static std::optional<platform::Value> boardRecords(const ApiAnswer& answer);
  // The articles of a list answer ("res"); none when absent.
  static platform::Value newsRecords(const ApiAnswer& answer);
  // Whether an add or delete was done ("status" read as text is "1").
  static bool changeDone(const ApiAnswer& answer);
  // What an add (`add`) or delete did: done, or refused as already so,
  // refused, or not known. Every favourite toggle reads its answer here.
  static WriteOutcome changeOutcome(const ApiAnswer& answer, bool add);
  // Whether after the answer the favourite is as the change asked: done, or
  // so already.
  static bool changeHolds(const ApiAnswer& answer, bool add);
  // The portal's sentence about an add or delete ("" when none).
  static std::string changeMessage(const ApiAnswer& answer);

  // Whether a paged list has further pages: it holds at least a page and a
  // whole number of pages, and a further page brought at least one record.
  static bool hasMorePages(std::size_t total, std::size_t pageCount, bool firstPage);
};

}  // namespace vorn
