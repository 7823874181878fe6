#pragma once
// The members' favourite threads, boards and articles on the demo portal:
// lists paged by "offset" and "limit", adds and deletes that change them, for
// the life of the process. The demo member 10001 starts with 45 threads and
// 23 articles, every other member with none; a member starts with the boards
// its record in forum/favorite-boards.json names, none without one. The hub's
// favourite boards and the favourites page ask the same list.
//
// Whatever the portal shows can be kept: the hand-written threads and
// articles, the catalogue's, and the threads members posted since start. A
// list shows each record as readers find it now (a thread's reply count
// counts the replies sent since), and leaves out one that is no longer there.
// A favourite of a record the portal does not know is refused and keeps
// nothing; the lists and their changes are a member's own, asked and made
// only by a request that speaks for them (portal/MemberCheck.h), and refused
// otherwise. An answer that changed a list says so (PortalAnswer::kept).
// Thread-safe.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "portal/DemoCatalogue.h"
#include "portal/PortalRequest.h"

namespace vorn::portal {

inline constexpr char kFavouritesApiPath[] = "/bbs/iphone5/favorites_api.php";
inline constexpr char kFavouriteNewsListPath[] = "/cms/interface/5.0/favorite_list_news.php";
inline constexpr char kFavouriteNewsPath[] = "/cms/interface/5.0/favorite_news.php";
inline constexpr char kDemoFavouritesMember[] = "10001";
// What a favourite's add answers when it names nothing the portal has.
inline constexpr char kFavouriteNoThreadText[] = "该帖子不存在或已被删除";
inline constexpr char kFavouriteNoBoardText[] = "该版块不存在";
inline constexpr char kFavouriteNoArticleText[] = "文章不存在";
// What a change by a uid no member has answers.
inline constexpr char kFavouriteSignInText[] = "请先登录";

class MemberFavourites {
 public:
  // Where the favourites find the records they name, as readers see them now
  // (nullopt: not there). Called without the favourites' lock held, so they
  // may take locks of their own.
  struct Records {
    std::function<std::optional<DemoThread>(const std::string& tid)> thread;
    std::function<std::optional<DemoArticle>(const std::string& newsId)> article;
    std::function<bool(const std::string& uid)> knowsMember;
  };

  MemberFavourites(const DemoCatalogue& catalogue, std::string fixturesDir, Records records);

  // The answer to a request of one of the three services; nullopt for another path.
  std::optional<PortalAnswer> answer(const ReceivedRequest& request);
  // Whether the member keeps the thread, the board, the article among the favourites.
  bool hasThread(const std::string& uid, const std::string& tid);
  bool hasBoard(const std::string& uid, const std::string& fid);
  bool hasArticle(const std::string& uid, const std::string& newsId);

 private:
  struct Board {
    std::string fid, name;
  };
  struct Kept {
    std::vector<std::string> threads;  // ids, newest first
    std::vector<Board> boards;
    std::vector<std::string> news;
  };

  Kept& keptFor(const std::string& uid);  // the mutex held
  PortalAnswer threadsAndBoards(const ReceivedRequest& request);
  PortalAnswer threadList(const ReceivedRequest& request);
  PortalAnswer newsList(const ReceivedRequest& request);
  PortalAnswer newsChange(const ReceivedRequest& request);
  std::vector<Board> recordedBoards(const std::string& uid) const;

  const DemoCatalogue& catalogue_;
  std::string fixturesDir_;
  Records records_;
  std::mutex mutex_;
  std::map<std::string, Kept> kept_;
};

}  // namespace vorn::portal
