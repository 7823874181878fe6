// What the response cache keeps reads as its kind, or it is not trusted: over
// every answer the client stores in a tour of every screen, and every kind of
// answer the client names (AnswerKind::registered()). Each stored answer
// holds a kind the client names; a stored answer replaced with the portal's
// refusal or with another service's answer is never shown, is fetched again
// and stored as its kind once more, home's focus pictures, the hub's picks
// and the brand list filling at once; and a portal that answers every
// service with a refusal or another service's answer leaves nothing stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CachedListsScript.h"
#include "VornRunFixture.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "app/ShellOptions.h"
#include "app/Tour.h"
#include "cars/series/CarStroe.h"
#include "forum/boards/ForumViewController.h"
#include "forum/boards/HotPostView.h"
#include "home/RootViewController.h"
#include "net/AnswerKind.h"
#include "net/ApiAnswer.h"
#include "net/Vorn5APIClient.h"
#include "net/Vorn5CacheClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

// The portal family's answer when it will not serve a request.
constexpr char kRefusal[] = R"({"status":"0","msg":"系统繁忙"})";

using Kinds = std::set<const AnswerKind*>;

// The kinds the client names that an answer holds, told from its bytes as
// the store reads them (a service's JSON, or a picture's bytes).
Kinds kindsHolding(const std::string& bytes) {
  const auto data = std::make_shared<const platform::Value>(platform::dataValue(bytes));
  const auto parsed = platform::parseJson(std::string_view(bytes));
  const ApiAnswer answer(data, parsed ? std::make_shared<const platform::Value>(*parsed) : nullptr);
  Kinds kinds;
  for (const AnswerKind* kind : AnswerKind::registered())
    if (kind->heldBy(answer)) kinds.insert(kind);
  return kinds;
}

bool shareAKind(const Kinds& a, const Kinds& b) {
  for (const AnswerKind* kind : a)
    if (b.count(kind)) return true;
  return false;
}

std::string kindNames(const Kinds& kinds) {
  std::string names;
  for (const AnswerKind* kind : kinds) names += std::string(names.empty() ? "" : ", ") + kind->name();
  return names;
}

// A stored answer of the tour's home: its file under the home, bytes and kinds.
struct StoredAnswer {
  std::string file;
  std::string bytes;
  Kinds kinds;
};

// The stored answers a home holds (Caches/DataCacheDir, each named by its
// request's key), not the records beside them: no record's name begins as a
// key does.
std::vector<StoredAnswer> storedAnswersIn(const fs::path& home) {
  std::vector<StoredAnswer> answers;
  const fs::path folder = home / platform::kCachesFolder / kDataCacheDir;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file() || entry.path().filename().string().rfind("data", 0) != 0) continue;
    StoredAnswer answer;
    answer.file = fs::relative(entry.path(), home).string();
    answer.bytes = platform::readFileText(entry.path().string()).value_or("");
    answer.kinds = kindsHolding(answer.bytes);
    answers.push_back(std::move(answer));
  }
  std::sort(answers.begin(), answers.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
  return answers;
}

// Another cached service's answer for one of the kinds `kinds`: the first of
// `pool` that holds a kind, none of them one of `kinds`.
std::optional<std::string> anotherServicesAnswer(const std::vector<StoredAnswer>& pool, const Kinds& kinds) {
  for (const StoredAnswer& other : pool)
    if (!other.kinds.empty() && !shareAKind(other.kinds, kinds)) return other.bytes;
  return std::nullopt;
}

// What takes the place of a service's answer, in the store or on the way.
enum class Stranger { Refusal, AnotherServicesAnswer };

const char* nameOf(Stranger stranger) {
  return stranger == Stranger::Refusal ? "Refusal" : "AnotherServicesAnswer";
}

class StoredAnswerKindsTest : public VornRunFixture {
 protected:
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (tourHome_) fs::remove_all(tourHome_->parent_path(), ignored);
    tourHome_.reset();
  }

  // A home as a tour of every screen leaves it, made once for the suite.
  const fs::path& tourHome() {
    if (!tourHome_) {
      const auto run = runVorn({"--out", outDir().string(), "--tour", (dir() / "tour").string()});
      EXPECT_EQ(run.status, 0) << run.err;
      tourHome_ = fs::temp_directory_path() / ("vorn-kinds-home-" + std::to_string(::getpid())) / "home";
      fs::remove_all(tourHome_->parent_path());
      fs::create_directories(tourHome_->parent_path());
      fs::copy(dir() / "home", *tourHome_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    return *tourHome_;
  }

  void copyTourHome() {
    const fs::path& stored = tourHome();
    freshHome();
    fs::copy(stored, dir() / "home", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }

  static inline std::optional<fs::path> tourHome_;
};

// Nothing is stored without a kind the client names, and the tour stores
// the three answers the launch trusts the store for; the kinds no screen of
// the tour stores are told, for the tests below go through the tour's.
TEST_F(StoredAnswerKindsTest, EveryStoredAnswerHoldsAKindTheClientNames) {
  const auto answers = storedAnswersIn(tourHome());
  ASSERT_GE(answers.size(), 10u);
  Kinds stored;
  for (const StoredAnswer& answer : answers) {
    EXPECT_FALSE(answer.kinds.empty()) << answer.file << " holds no kind the client names";
    stored.insert(answer.kinds.begin(), answer.kinds.end());
  }
  for (const AnswerKind* kind : {&kBrandListAnswer, &kFocusPicturesAnswer, &kHotListAnswer})
    EXPECT_TRUE(stored.count(kind)) << "the tour stores no answer of " << kind->name();
  Kinds untoured;
  for (const AnswerKind* kind : AnswerKind::registered())
    if (!stored.count(kind)) untoured.insert(kind);
  std::cout << "kinds the client names: " << AnswerKind::registered().size() << ", stored by the tour: "
            << stored.size() << "; not stored by the tour: " << kindNames(untoured) << "\n";
}

class StoredStrangerTest : public StoredAnswerKindsTest, public ::testing::WithParamInterface<Stranger> {};

// Every stored answer replaced at once while the cache stamp stays intact, so
// that every call that reads the store first finds its stranger: home's focus
// pictures, the hub's picks and the brand list fill, their requests go out,
// and after a tour every answer is stored as its kind again.
TEST_P(StoredStrangerTest, EveryStoredAnswerIsFetchedAgainAndTheScreensFill) {
  const auto answers = storedAnswersIn(tourHome());
  ASSERT_FALSE(answers.empty());
  const fs::path stamp = fs::path(platform::kCachesFolder) / kDataCacheDir / kCacheStampRecord;
  ASSERT_TRUE(fs::exists(tourHome() / stamp));
  copyTourHome();
  // Without the advert's own copies of its pictures the launch reads the open
  // button's picture from the stored answers too.
  fs::remove_all(dir() / "home" / platform::kCachesFolder / kAdCacheDir);
  std::map<std::string, std::string> strangers;
  for (const StoredAnswer& answer : answers) {
    std::optional<std::string> stranger =
        GetParam() == Stranger::Refusal ? std::optional<std::string>(kRefusal)
                                        : anotherServicesAnswer(answers, answer.kinds);
    ASSERT_TRUE(stranger) << "no other service's answer for " << answer.file;
    ASSERT_FALSE(shareAKind(kindsHolding(*stranger), answer.kinds)) << answer.file;
    std::ofstream(dir() / "home" / answer.file, std::ios::binary | std::ios::trunc) << *stranger;
    strangers[answer.file] = *stranger;
  }
  const std::string stampBytes = readText((dir() / "home" / stamp).string());

  const std::string script = cachedListsFetchedAgainScript();
  const auto run = runScript(script);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(readText((dir() / "home" / stamp).string()), stampBytes) << "the stamp forced nothing";

  const auto tour = runVorn({"--out", outDir().string(), "--tour", (dir() / "tour").string()});
  EXPECT_EQ(tour.status, 0) << tour.err;
  for (const StoredAnswer& answer : answers) {
    SCOPED_TRACE(answer.file + " (" + kindNames(answer.kinds) + ")");
    const fs::path path = dir() / "home" / answer.file;
    ASSERT_TRUE(fs::exists(path)) << "not stored again";
    const std::string bytes = readText(path.string());
    EXPECT_NE(bytes, strangers[answer.file]) << "the stranger is still stored";
    EXPECT_TRUE(shareAKind(kindsHolding(bytes), answer.kinds)) << "not stored as its kind again";
  }
}

class FreshStrangerTest : public StoredAnswerKindsTest, public ::testing::WithParamInterface<Stranger> {};

// A portal that answers every service with the stranger: the tour goes
// through every screen, each taking its failure or empty path, and no answer
// is stored (pictures, which the portal still sends, stay the only ones).
TEST_P(FreshStrangerTest, EveryServiceAnsweredWithAStrangerStoresNothing) {
  vorn::portal::DemoPortal portal;
  ASSERT_TRUE(portal.start());
  // The other services' answers: the brand list's and the focus pictures',
  // which hold no kind in common.
  auto strangers = std::make_shared<std::vector<StoredAnswer>>();
  for (const char* fixture : {"cars/brands.json", "news/focus-images.json"}) {
    StoredAnswer answer{fixture, portal.fixture(fixture), {}};
    answer.kinds = kindsHolding(answer.bytes);
    ASSERT_FALSE(answer.kinds.empty()) << fixture;
    strangers->push_back(std::move(answer));
  }
  ASSERT_FALSE(shareAKind(strangers->at(0).kinds, strangers->at(1).kinds));
  std::shared_ptr<const std::vector<StoredAnswer>> pool = strangers;
  const Stranger stranger = GetParam();
  portal.rewriteEveryAnswer([pool, stranger](const std::string&, std::string body) {
    const auto parsed = platform::parseJson(std::string_view(body));
    if (!parsed) return body;
    if (stranger == Stranger::Refusal) return std::string(kRefusal);
    return anotherServicesAnswer(*pool, kindsHolding(body)).value_or(std::string(kRefusal));
  });

  freshHome();
  shell::Session session(tourOptions(portal.baseUrl()));
  std::string error;
  ASSERT_TRUE(session.prepare(&error)) << error;
  std::ostringstream err;
  const int status =
      shell::runTour(session, (dir() / "tour").string(), std::cout, err, {.screensMayStayShut = true});
  EXPECT_EQ(status, shell::kScriptDone) << err.str();
  EXPECT_GT(portal.requestCount(), 0u);

  for (const StoredAnswer& answer : storedAnswersIn(dir() / "home")) {
    SCOPED_TRACE(answer.file);
    EXPECT_FALSE(platform::parseJson(std::string_view(answer.bytes))) << "stored: " << answer.bytes.substr(0, 200);
    EXPECT_FALSE(answer.kinds.empty()) << "stored as no kind";
  }
}

INSTANTIATE_TEST_SUITE_P(Strangers, StoredStrangerTest,
                         ::testing::Values(Stranger::Refusal, Stranger::AnotherServicesAnswer),
                         [](const auto& info) { return std::string(nameOf(info.param)); });
INSTANTIATE_TEST_SUITE_P(Strangers, FreshStrangerTest,
                         ::testing::Values(Stranger::Refusal, Stranger::AnotherServicesAnswer),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace vorn::test
