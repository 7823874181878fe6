// Files a crash, a full disk or another program left damaged in the home folder
// never stop a launch, and none is trusted as it is. The files are the ones the
// client itself leaves in a home after a tour of every screen: each store (a
// folder's files of one kind) damaged in turn still lets the client start and
// reach its home screen, and what only the member wrote is kept, in place or
// aside, never silently replaced; every cached file damaged at once is fetched
// or made again as the screens that show it read it, and so is every stored
// answer damaged while the cache stamp that lets the screens trust the store
// stays intact. Temporaries of writes cut short are gone after the launch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CachedListsScript.h"
#include "VornRunFixture.h"
#include "cars/series/CarStroe.h"
#include "forum/compose/PostCellModel.h"
#include "forum/boards/ForumViewController.h"
#include "forum/boards/HotPostView.h"
#include "forum/compose/SendPostQueue.h"
#include "home/RootViewController.h"
#include "net/Vorn5APIClient.h"
#include "net/Vorn5CacheClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

std::string corpusFile(const char* name) {
  return platform::readFileText(platform::sourceDirectory() + "/fuzz/corpus/plist/" + name).value_or("");
}

// Another program's bytes, a NUL among them.
constexpr char kGarbage[] = "\x01garbage\xff\0\x7f{[<";
constexpr char kCutOffXml[] = "<?xml version=\"1.0\"?><plist><dict><key>a</key><array><string>";

// What a stored file holds, told by its bytes, and so how the client reads it.
enum class StoredKind { PropertyList, Picture, Database, Json, JsonLines, Other };

const char* nameOf(StoredKind kind) {
  switch (kind) {
    case StoredKind::PropertyList: return "property list";
    case StoredKind::Picture: return "picture";
    case StoredKind::Database: return "SQLite database";
    case StoredKind::Json: return "JSON";
    case StoredKind::JsonLines: return "JSON lines";
    case StoredKind::Other: return "bytes";
  }
  return "";
}

bool isDatabase(const std::string& bytes) { return bytes.rfind(std::string("SQLite format 3\0", 16), 0) == 0; }

bool allLinesAreJson(const std::string& bytes) {
  std::istringstream lines(bytes);
  int read = 0;
  for (std::string line; std::getline(lines, line); ++read)
    if (!platform::parseJson(std::string_view(line))) return false;
  return read > 0;
}

StoredKind kindOf(const std::string& bytes) {
  if (platform::parsePlist(std::string_view(bytes))) return StoredKind::PropertyList;
  if (platform::pictureFormatOf(bytes) != platform::PictureFormat::None) return StoredKind::Picture;
  if (isDatabase(bytes)) return StoredKind::Database;
  if (platform::parseJson(std::string_view(bytes))) return StoredKind::Json;
  if (allLinesAreJson(bytes)) return StoredKind::JsonLines;
  return StoredKind::Other;
}

// Whether a file of the kind reads whole, as the client reads it.
bool readsSound(StoredKind kind, const std::string& path) {
  const auto bytes = platform::readFileText(path);
  if (!bytes) return false;
  switch (kind) {
    case StoredKind::PropertyList:
      return platform::parsePlist(std::string_view(*bytes)).has_value();
    case StoredKind::Picture:
      return platform::isWholePicture(*bytes) && platform::Image::imageWithData(*bytes);
    case StoredKind::Database: {
      auto db = platform::SqliteDatabase::open(path, platform::SqliteDatabase::Access::ReadOnly);
      if (!db) return false;
      auto check = db->prepare("PRAGMA quick_check");
      return check && check->step() == platform::SqliteStatement::Step::Row && check->textColumn(0) == "ok";
    }
    case StoredKind::Json:
      return platform::parseJson(std::string_view(*bytes)).has_value();
    case StoredKind::JsonLines:
      return allLinesAreJson(*bytes);
    case StoredKind::Other:
      return true;
  }
  return false;
}

// The ways a file of the kind is found damaged: a property list cut off in its
// XML, or binary with a NUL in a key; a picture whose write was cut short (its
// signature whole, its end missing); anything else overwritten with garbage.
std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> damagesOf(StoredKind kind) {
  switch (kind) {
    case StoredKind::PropertyList:
      return {{"cut off", [](const std::string&) { return std::string(kCutOffXml); }},
              {"with a NUL in a key", [](const std::string&) { return corpusFile("plist-nul-key-crash.bin"); }}};
    case StoredKind::Picture:
      return {{"cut short", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }}};
    default:
      return {{"overwritten", [](const std::string&) { return std::string(kGarbage, sizeof kGarbage - 1); }}};
  }
}

// One store: the files of one kind in one folder of the home.
struct Store {
  std::string folder;  // under the home
  StoredKind kind;
  std::vector<std::string> files;  // under the home
  std::string describe() const { return (folder.empty() ? std::string("the home") : folder) + "'s " + nameOf(kind) + "s"; }
};

// What the client fetches again from the portal or makes again is kept in its
// caches, or it is a file a launch makes anew when it is missing.
bool inCaches(const std::string& file) { return file.rfind(std::string(platform::kCachesFolder) + "/", 0) == 0; }

// A home as the client leaves it after a tour of every screen, made once for
// the suite, with its stores, and the files outside the caches that a launch
// makes again when they are missing.
struct StoredHome {
  fs::path home;
  std::vector<Store> stores;
  std::set<std::string> madeAgain;
};

class DamagedStoredFilesTest : public VornRunFixture {
 protected:
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (stored_) fs::remove_all(stored_->home.parent_path(), ignored);
    stored_.reset();
  }

  const StoredHome& storedHome() {
    if (!stored_) stored_ = makeStoredHome();
    return *stored_;
  }

  // The stored home copied to this test's home.
  void copyStoredHome() {
    const fs::path& stored = storedHome().home;
    freshHome();
    copyHome(stored, dir() / "home");
  }

  // Damages the store's files in the test's home; what each held after, by file.
  std::map<std::string, std::string> damage(const Store& store,
                                            const std::function<std::string(const std::string&)>& how) {
    std::map<std::string, std::string> damaged;
    for (const auto& file : store.files) {
      const fs::path path = dir() / "home" / file;
      const std::string bytes = how(readText(path.string()));
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
      damaged[file] = bytes;
    }
    return damaged;
  }

  // Whether the bytes are kept beside the file: the file renamed with the
  // damaged suffix (and a number when that was taken).
  bool keptAside(const std::string& file, const std::string& bytes) const {
    const fs::path path = dir() / "home" / file;
    const std::string prefix = path.filename().string() + platform::kDamagedFileSuffix;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(path.parent_path(), error))
      if (entry.path().filename().string().rfind(prefix, 0) == 0 && readText(entry.path().string()) == bytes) return true;
    return false;
  }

  // After a launch over damaged files: what the client can fetch or make again
  // is gone, whole again or not yet read (the screen that reads it was not
  // shown); what only the member wrote is where it was or kept aside, and a
  // file written in its place reads whole.
  void expectHandled(const Store& store, const std::map<std::string, std::string>& damaged) {
    for (const auto& [file, bytes] : damaged) {
      SCOPED_TRACE(file);
      const std::string path = (dir() / "home" / file).string();
      const bool untouched = fs::exists(path) && readText(path) == bytes;
      if (fs::exists(path) && !untouched) {
        EXPECT_TRUE(readsSound(store.kind, path)) << "replaced by a damaged file";
      }
      if (inCaches(file) || storedHome().madeAgain.count(file)) continue;
      EXPECT_TRUE(untouched || keptAside(file, bytes)) << "the member's file was replaced and not kept aside";
    }
  }

  // A write killed midway left its temporary behind.
  fs::path leaveATemporary() const {
    const auto leftover = dir() / "home" / platform::kPreferencesFolder / ".vorn.plist.tmp-Ab12Cd";
    fs::create_directories(leftover.parent_path());
    std::ofstream(leftover) << "<?xml version=\"1.0\"?><plist><dict><key>half";
    return leftover;
  }

 private:
  StoredHome makeStoredHome() {
    StoredHome made;
    const auto run = runVorn({"--out", outDir().string(), "--tour", (dir() / "tour").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    made.home = fs::temp_directory_path() / ("vorn-stored-home-" + std::to_string(::getpid())) / "home";
    fs::remove_all(made.home.parent_path());
    fs::create_directories(made.home.parent_path());
    copyHome(dir() / "home", made.home);

    std::map<std::pair<std::string, StoredKind>, Store> stores;
    for (const auto& entry : fs::recursive_directory_iterator(made.home)) {
      if (!entry.is_regular_file()) continue;
      const std::string file = fs::relative(entry.path(), made.home).string();
      // The bundled portal's own world, which the portal reads and mends, not the client.
      if (file.rfind(std::string(platform::kLibraryFolder) + "/Portal/", 0) == 0) continue;
      const std::string folder = fs::path(file).parent_path().string();
      const StoredKind kind = kindOf(readText(entry.path().string()));
      auto& store = stores[{folder, kind}];
      store.folder = folder;
      store.kind = kind;
      store.files.push_back(file);
    }
    for (auto& [key, store] : stores) {
      std::sort(store.files.begin(), store.files.end());
      made.stores.push_back(std::move(store));
    }

    // The files outside the caches and the preferences that a launch makes
    // again when they are missing: the client's copies of what the portal or
    // its resources give.
    std::vector<std::string> removed;
    for (const auto& store : made.stores) {
      for (const auto& file : store.files) {
        if (inCaches(file) || fs::path(file).parent_path() == platform::kPreferencesFolder) continue;
        fs::remove(dir() / "home" / file);
        removed.push_back(file);
      }
    }
    const auto launch = runScript(returningVisitor() + kLaunchToHome);
    EXPECT_EQ(launch.status, 0) << launch.err;
    for (const auto& file : removed)
      if (fs::exists(dir() / "home" / file)) made.madeAgain.insert(file);
    // The copy of the last good preferences is written again at every write of
    // them: one that does not read beside preferences that do holds nothing
    // they lack (beside damaged ones, it is set aside with them).
    made.madeAgain.insert((fs::path(platform::kPreferencesFolder) / (std::string(platform::kUserDefaultsFileName) +
                                                                      platform::kLastGoodFileSuffix))
                              .string());
    // So is the digest file beside each of the two, where the file system
    // keeps no digest with the file itself.
    for (const std::string& generation : {std::string(platform::kUserDefaultsFileName),
                                         std::string(platform::kUserDefaultsFileName) + platform::kLastGoodFileSuffix})
      made.madeAgain.insert((fs::path(platform::kPreferencesFolder) / (generation + platform::kDigestFileSuffix)).string());
    return made;
  }

  static inline std::optional<StoredHome> stored_;
};

// Each store outside the caches, damaged in each of its ways in turn: a short
// launch reaches home, and the member's bytes are kept.
TEST_F(DamagedStoredFilesTest, EachStoreDamagedInTurnLetsTheClientReachHomeAndKeepsTheMembersFiles) {
  ASSERT_FALSE(storedHome().stores.empty());
  for (const Store& store : storedHome().stores) {
    if (inCaches(store.folder + "/")) continue;
    for (const auto& [way, how] : damagesOf(store.kind)) {
      SCOPED_TRACE(store.describe() + " " + way);
      copyStoredHome();
      const auto damaged = damage(store, how);
      const auto leftover = leaveATemporary();

      const auto run = runScript(returningVisitor() + kLaunchToHome);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_FALSE(fs::exists(leftover));
      expectHandled(store, damaged);
    }
  }
}

// Every cached file damaged at once: the launch reaches home, every screen of
// the tour opens, and each file a screen read was fetched or made again, or is
// gone: none is still damaged afterwards.
TEST_F(DamagedStoredFilesTest, EveryCachedFileDamagedIsFetchedAgainWhereAScreenReadsIt) {
  copyStoredHome();
  std::vector<std::pair<const Store*, std::map<std::string, std::string>>> damaged;
  std::size_t n = 0;
  for (const Store& store : storedHome().stores) {
    if (!inCaches(store.folder + "/")) continue;
    // The property-list stores take their damages in turn.
    const auto damages = damagesOf(store.kind);
    damaged.emplace_back(&store, damage(store, damages[n++ % damages.size()].second));
  }
  ASSERT_FALSE(damaged.empty());

  const auto run = runVorn({"--out", outDir().string(), "--tour", (dir() / "tour").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const auto& [store, files] : damaged) {
    SCOPED_TRACE(store->describe());
    expectHandled(*store, files);
    for (const auto& [file, bytes] : files) {
      const std::string path = (dir() / "home" / file).string();
      EXPECT_FALSE(fs::exists(path) && readText(path) == bytes) << file << " is still damaged";
    }
  }
}

// The stored answers the home holds (Caches/DataCacheDir, each named by its
// request's key), not the records beside them: the cache stamp's name does not
// begin as a key does.
std::vector<std::string> storedAnswersOf(const StoredHome& home) {
  std::vector<std::string> answers;
  for (const Store& store : home.stores)
    for (const auto& file : store.files)
      if (fs::path(file).parent_path() == fs::path(platform::kCachesFolder) / kDataCacheDir &&
          fs::path(file).filename().string().rfind("data", 0) == 0)
        answers.push_back(file);
  return answers;
}

// A stored answer's bytes damaged as a crash, a full disk or another program leaves them.
struct AnswerDamage {
  const char* name;
  std::string (*apply)(const std::string& bytes);
};
const AnswerDamage kAnswerDamages[] = {
    {"cut", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
    {"emptied", [](const std::string&) { return std::string(); }},
    {"overwritten", [](const std::string&) { return std::string(kGarbage, sizeof kGarbage - 1); }},
};

// Every stored answer damaged in each way while the cache stamp stays intact,
// so that every call that reads the store first would find them: home's focus
// pictures, the hub's picks, the brand list and the comparison fill again,
// their requests go out, and after a tour every answer is stored whole again.
TEST_F(DamagedStoredFilesTest, EveryStoredAnswerDamagedWithTheStampIntactIsFetchedAgainAndItsScreensFill) {
  const std::vector<std::string> answers = storedAnswersOf(storedHome());
  ASSERT_GE(answers.size(), 10u);
  const fs::path stamp = fs::path(platform::kCachesFolder) / kDataCacheDir / kCacheStampRecord;
  ASSERT_TRUE(fs::exists(storedHome().home / stamp));
  std::map<std::string, StoredKind> kinds;
  for (const auto& file : answers) {
    kinds[file] = kindOf(readText((storedHome().home / file).string()));
    EXPECT_NE(kinds[file], StoredKind::Other) << file << " is no answer the client reads";
  }
  const std::string script = cachedListsFetchedAgainScript();
  for (const AnswerDamage& damage : kAnswerDamages) {
    SCOPED_TRACE(damage.name);
    copyStoredHome();
    // Without the advert's own copies of its pictures the launch reads the
    // open button's picture from the stored answers too.
    fs::remove_all(dir() / "home" / platform::kCachesFolder / kAdCacheDir);
    const std::string stampBytes = readText((dir() / "home" / stamp).string());
    ASSERT_TRUE(listTheStoredComparison(dir() / "home"));
    for (const auto& file : answers) {
      const fs::path path = dir() / "home" / file;
      const std::string bytes = damage.apply(readText(path.string()));
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    const auto run = runScript(script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readText((dir() / "home" / stamp).string()), stampBytes) << "the stamp forced nothing";
    clearTheComparison(dir() / "home");
    const auto tour = runVorn({"--out", outDir().string(), "--tour", (dir() / "tour").string()});
    EXPECT_EQ(tour.status, 0) << tour.err;
    for (const auto& file : answers) {
      const std::string path = (dir() / "home" / file).string();
      EXPECT_TRUE(fs::exists(path) && readsSound(kinds[file], path)) << file << " is not stored whole again";
    }
  }
}

// Preferences whose drafts hold values of the wrong types are no damaged file:
// the launch reads what it can of them and reaches home.
TEST_F(DamagedStoredFilesTest, DraftsOfTheWrongTypeLetTheClientReachHome) {
  const auto file = dir() / "home" / platform::kPreferencesFolder / platform::kUserDefaultsFileName;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + std::string(kDraftListKey) +
             "</key><array><integer>1</integer><string>x</string><dict><key>" + kDraftTitleKey +
             "</key><array/></dict></array><key>" + kSendingDraftKey + "</key><string>?</string></dict></plist>";
  const auto leftover = leaveATemporary();
  const auto run = runScript(returningVisitor() + kLaunchToHome);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(leftover));
}

}  // namespace
}  // namespace vorn::test
