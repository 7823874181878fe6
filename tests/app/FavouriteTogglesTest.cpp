// Every favourite toggle reads the portal's answer the same way: an add the
// member's favourites already hold ("该帖子已收藏", after an earlier try whose
// answer never came, or another device) fills its star as one done now, and
// a delete of what is no favourite any more ("未收藏") empties it or takes
// the row away. The toggles are found where they live: every source of the
// client that sends a favourite change is walked here by a toggle, and none
// reads the change's answer but through the favourites' own reading.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "account/FavorateViewController.h"
#include "core/FavoriteServices.h"
#include "forum/boards/PostListViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "messages/MessageScreenFixture.h"
#include "news/NewsBottomBarView.h"
#include "news/NewsContentViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WebView.h"
#include "support/ThreadPageTools.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

constexpr char kToggleMember[] = "10002";
// The folders beside the client's: the platform, the portal, and what builds
// and checks them.
const std::set<std::string> kBesideTheClient = {"platform", "portal",    "tests",   "bench",
                                                "fuzz",     "resources", "scripts", "cmake"};

// The client's sources whose text holds `words`.
std::set<std::string> clientSourcesHolding(const std::string& words) {
  namespace fs = std::filesystem;
  const fs::path root = platform::sourceDirectory();
  std::set<std::string> found;
  for (const auto& folder : fs::directory_iterator(root)) {
    const std::string name = folder.path().filename().string();
    if (!folder.is_directory() || name.front() == '.' || name.rfind("build", 0) == 0 || kBesideTheClient.count(name))
      continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      if (platform::contains(platform::readFileText(entry.path().string()).value_or(""), words))
        found.insert(fs::relative(entry.path(), root).generic_string());
    }
  }
  return found;
}

struct FavouriteToggle {
  const char* name;
  // The source that sends its change.
  const char* livesIn;
  bool add;
  // Opens its screen.
  std::function<void()> open;
  // Makes the portal's world hold what the press asks, and its answer say so.
  std::function<void()> holdAlready;
  std::function<void()> press;
  // Whether the screen shows the favourite (a star filled, a row listed).
  std::function<bool()> shown;
};

class FavouriteTogglesTest : public MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    signIn(kToggleMember);
    open();
  }
  void TearDown() override {
    thread_.reset();
    board_.reset();
    article_.reset();
    favourites_.reset();
    MessageScreenTest::TearDown();
  }

  // A change sent from elsewhere (another device of the member's), answered as done.
  using Change = void (*)(bool, const platform::Value&, Vorn5APIClient::Block);
  void changedElsewhere(Change change, bool add, const char* id) {
    bool answered = false;
    change(add, platform::Value(id), [&answered, add](const ApiAnswer& answer, const std::optional<ApiError>&) {
      answered = true;
      EXPECT_TRUE(FavoriteServices::changeHolds(answer, add)) << platform::toJson(answer.value());
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
  }
  // The portal's answers to `path` say the world holds it already.
  void answeredAlready(const char* path, const char* sentence) {
    portal().overrideRoute(path, {.body = std::string(R"({"status":"0","msg":")") + sentence + R"("})"});
  }
  void openFavourites(int tab) {
    favourites_ = std::make_shared<FavorateViewController>();
    container->pushChildViewController(favourites_);
    runFor(0.6);
    ASSERT_TRUE(runUntil([&] { return !favourites_->isLoading(); }));
    if (tab != kFavoritesThreadsTabTag) {
      favourites_->selectTab(tab);
      ASSERT_TRUE(runUntil([&] { return !favourites_->isLoading(); }));
    }
    settle();
  }
  static bool lists(const platform::Value& rows, const char* key, const std::string& id) {
    for (const auto& row : rows)
      if (platform::plainTextOf(row, key) == id) return true;
    return false;
  }

  std::shared_ptr<PostContentViewController> thread_;
  std::shared_ptr<PostListViewController> board_;
  std::shared_ptr<NewsContentViewController> article_;
  std::shared_ptr<FavorateViewController> favourites_;
};

TEST_F(FavouriteTogglesTest, EveryToggleShowsAFavouriteTheWorldAlreadyHoldsAsAsked) {
  const FavouriteToggle toggles[] = {
      {"a board's star", "forum/boards/PostListViewControllerActions.cpp", true,
       [this] {
         board_ = std::make_shared<PostListViewController>();
         board_->setForumName("奥迪A4L论坛");
         board_->setForumId("12");
         container->pushChildViewController(board_);
         runFor(0.6);
         ASSERT_TRUE(runUntil([&] { return !board_->isLoading(); }));
       },
       [this] { answeredAlready(kFavoritesApiPath, "该版块已收藏"); },
       [this] { TestDriver::tap(board_->favoriteBtn()); }, [this] { return board_->alreadyAddToFavorite(); }},
      {"the article page's star", "news/NewsContentViewController.cpp", true,
       [this] {
         article_ = std::make_shared<NewsContentViewController>();
         article_->setNewsId("1001");
         article_->setNewsType("0");
         container->pushChildViewController(article_);
         runFor(0.6);
         ASSERT_TRUE(runUntil([&] { return !article_->webView()->isLoading(); }));
       },
       [this] { answeredAlready(kFavoriteNewsPath, "该文章已收藏"); },
       [this] { TestDriver::tap(article_->bottomView()->favButton()); },
       [this] { return article_->bottomView()->hasFav(); }},
      {"a thread deleted from the favourites page", "account/FavorateViewController.cpp", false,
       [this] {
         changedElsewhere(&FavoriteServices::sendThreadChange, true, "2002");
         openFavourites(kFavoritesThreadsTabTag);
       },
       [this] { answeredAlready(kFavoritesApiPath, "该帖子未收藏"); }, [this] { favourites_->delPostCell("2002"); },
       [this] { return lists(favourites_->postArray(), "postId", "2002"); }},
      {"a board deleted from the favourites page", "account/FavorateViewController.cpp", false,
       [this] {
         changedElsewhere(&FavoriteServices::sendBoardChange, true, "12");
         openFavourites(kFavoritesBoardsTabTag);
       },
       [this] { answeredAlready(kFavoritesApiPath, "该版块未收藏"); }, [this] { favourites_->delFourmCell("12"); },
       [this] { return lists(favourites_->fourmArray(), "fid", "12"); }},
      {"an article deleted from the favourites page", "account/FavorateViewController.cpp", false,
       [this] {
         changedElsewhere(&FavoriteServices::sendNewsChange, true, "1001");
         openFavourites(kFavoritesNewsTabTag);
       },
       [this] { answeredAlready(kFavoriteNewsPath, "该文章未收藏"); },
       [this] { favourites_->delFavorateNewsData("1001"); },
       [this] { return lists(favourites_->newsArray(), "newsId", "1001"); }},
      {"the thread page's star", "forum/thread/PostContentActions.cpp", true,
       [this] { thread_ = openThreadPage(*container, "2001", [this](const auto& done) { return runUntil(done); }); },
       // The portal itself says so of a thread.
       [this] { changedElsewhere(&FavoriteServices::sendThreadChange, true, "2001"); },
       [this] { TestDriver::tap(thread_->collectionButton()); },
       [this] { return thread_->favorateFlag(); }},
  };

  // Every source that sends a favourite change has its toggle here.
  std::set<std::string> walked;
  for (const auto& toggle : toggles) walked.insert(toggle.livesIn);
  std::set<std::string> sending;
  for (const char* change : {"FavoriteServices::sendThreadChange", "FavoriteServices::sendBoardChange",
                             "FavoriteServices::sendNewsChange"})
    for (const auto& source : clientSourcesHolding(change))
      if (source.rfind("core/FavoriteServices.", 0) != 0) sending.insert(source);
  EXPECT_EQ(walked, sending);
  // And none reads a change's answer but through the favourites' reading.
  std::set<std::string> readingAlone = clientSourcesHolding("changeDone(");
  readingAlone.erase("core/FavoriteServices.h");
  readingAlone.erase("core/FavoriteServices.cpp");
  EXPECT_TRUE(readingAlone.empty()) << *readingAlone.begin();

  for (const auto& toggle : toggles) {
    SCOPED_TRACE(toggle.name);
    portal().clearOverrides();
    toggle.open();
    if (HasFatalFailure()) return;
    ASSERT_EQ(toggle.shown(), !toggle.add) << "the screen shows the favourite as it was";
    toggle.holdAlready();
    if (HasFatalFailure()) return;
    notices_.clear();
    toggle.press();
    EXPECT_TRUE(runUntil([&] { return toggle.shown() == toggle.add; })) << "the screen does not show what the world holds";
    runFor(3);  // the notices go
    container->popChildViewController();
    runFor(1);
  }
}

}  // namespace
}  // namespace vorn::test
