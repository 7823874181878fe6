#pragma once
// The members' favourite threads, boards and articles on the demo portal:
// lists paged by "offset" and "limit", adds and deletes that change them, for
// the life of the process. The demo member 10001 starts with 45 threads and
// 23 articles, every other member with none; a member starts with the boards
// its record in forum/favorite-boards.json names, none without one. The hub's
// favourite boards and the favourites page ask the same list.
// Thread-safe.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "portal/PortalRequest.h"

namespace vorn::portal {

class DemoCatalogue;

inline constexpr char kFavouritesApiPath[] = "/bbs/iphone5/favorites_api.php";
inline constexpr char kFavouriteNewsListPath[] = "/cms/interface/5.0/favorite_list_news.php";
inline constexpr char kFavouriteNewsPath[] = "/cms/interface/5.0/favorite_news.php";
inline constexpr char kDemoFavouritesMember[] = "10001";

class MemberFavourites {
 public:
  MemberFavourites(const DemoCatalogue& catalogue, std::string fixturesDir);

  // The answer to a request of one of the three services; nullopt for another path.
  std::optional<PortalAnswer> answer(const ReceivedRequest& request);
  // Whether the member keeps the thread among the favourites.
  bool hasThread(const std::string& uid, const std::string& tid);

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
  PortalAnswer newsList(const ReceivedRequest& request);
  PortalAnswer newsChange(const ReceivedRequest& request);
  std::vector<Board> recordedBoards(const std::string& uid) const;

  const DemoCatalogue& catalogue_;
  std::string fixturesDir_;
  std::mutex mutex_;
  std::map<std::string, Kept> kept_;
};

}  // namespace vorn::portal
