/*
 * Exercises the shared cache client on real files: immediate saves and loads, the size total shown
 * for pictures, trimming, and the queued store and read calls that may finish on a worker. The
 * client is one object for the whole process, so the fixture points it at a temporary home and
 * resets its size callback around each test. Queued work is checked in a fixed pattern: ask, wait
 * for the background work to end, then look at the files or at a shared result object. Tests that
 * skip the wait do so to prove that the work was already done when the call returned.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/Vorn5CacheClient.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TempHome.h"
#include "platform/net/HttpOperationQueue.h"

namespace vorn {
namespace {

// An answer as the API client stores it: its bytes, shared.
std::shared_ptr<const platform::Value> storedAnswerOf(const std::string& bytes) {
  return std::make_shared<const platform::Value>(platform::dataValue(bytes));
}

// More bytes than the answers' road reads or writes on the calling thread.
std::string largeStoredAnswer(char filler) {
  // Sized from the queue's own limit, so it stays above the limit if that constant changes.
  return std::string(2 * platform::net::HttpOperationQueue::kProcessedInlineBytes, filler);
}

// What one readAnswer call found, and on which thread.
struct AnswerRead {
  // The callback may run on a worker, so it fills the fields under this lock, and a test takes the
  // same lock before looking at a read that went to a worker.
  std::mutex mutex;
  bool done = false;
  std::optional<platform::Bytes> stored;
  std::thread::id thread;
};

// Fixture that gives the process-wide client a fresh home and offers helpers that turn callback
// reads into objects a test can inspect. The client outlives each test, so anything set on it must
// be undone here.
class Vorn5CacheClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty callback puts back the default source of the downloader's size, the shared download
    // manager. This is done before init() so that no earlier setting is in force.
    cache().setImageDownloadCacheDiskSize({});
    cache().init();
  }
  void TearDown() override { cache().setImageDownloadCacheDiskSize({}); }
  static Vorn5CacheClient& cache() { return Vorn5CacheClient::sharedClient(); }
  // The ASSERT inside only leaves this helper, not the test that called it, so after a failed
  // write the test still runs on and its size checks fail as well.
  static void writePicture(const std::string& name, std::size_t bytes) {
    platform::createDirectory(cache().imgCacheDir());
    ASSERT_TRUE(platform::writeFileAtomically(platform::joinPath(cache().imgCacheDir(), name),
                                              std::string(bytes, 'p')));
  }
  // The result is held by shared_ptr and captured by value, so it stays alive for a callback that
  // runs after this helper has returned. A small or missing answer is filled in before the return;
  // for a large one, wait for the background work first.
  static std::shared_ptr<AnswerRead> readAnswer(const std::string& key) {
    auto read = std::make_shared<AnswerRead>();
    cache().readAnswer(key, [read](std::optional<platform::Bytes> stored) {
      std::lock_guard lock(read->mutex);
      read->done = true;
      read->stored = std::move(stored);
      read->thread = std::this_thread::get_id();
      return true;
    });
    return read;
  }
  static platform::Bytes bytesOf(const std::string& text) { return platform::Bytes(text.begin(), text.end()); }
  // What one readRecord call found, and on which thread.
  struct RecordRead {
    std::mutex mutex;
    bool done = false;
    std::optional<platform::Value> record;
    std::thread::id thread;
  };
  // Works like readAnswer, with the shelf choosing the folder and the value arriving already
  // parsed. An empty optional means no entry; a filled one holding null means the entry exists but
  // did not parse.
  static std::shared_ptr<RecordRead> readRecord(const std::string& key, CacheShelf shelf) {
    auto read = std::make_shared<RecordRead>();
    cache().readRecord(key, shelf, [read](std::optional<platform::Value> record) {
      std::lock_guard lock(read->mutex);
      read->done = true;
      read->record = std::move(record);
      read->thread = std::this_thread::get_id();
    });
    return read;
  }

  // Built with the fixture object, so it is in place before SetUp calls init(), and it is
  // destroyed only after TearDown.
  platform::testing::TempHome home_;
};

TEST_F(Vorn5CacheClientTest, StoresBytesAndDictionariesInTheirFolders) {
  // The zero byte and 0xFF would expose any step that treats the answer as text or stops at a
  // terminator.
  const platform::Bytes answer = {'{', '}', 0, 0xFF};
  EXPECT_TRUE(cache().saveCache(platform::dataValue(answer), "datahttp:hostlistphp"));
  EXPECT_EQ(cache().loadCacheWithKey("datahttp:hostlistphp"), answer);
  EXPECT_FALSE(cache().loadPermCacheWithKey("datahttp:hostlistphp"));

  platform::Value record = platform::dictionary();
  record["md5"] = "abc";
  EXPECT_TRUE(cache().savePermCache(record, "forumList"));
  const auto stored = cache().loadPermCacheWithKey("forumList");
  ASSERT_TRUE(stored);
  // Raw data comes back byte for byte, while a dictionary is stored as a property list and has to
  // be parsed to be compared.
  EXPECT_EQ(platform::parsePlist(*stored), record);
  EXPECT_TRUE(platform::isRegularFile(home_ / "Library/Caches/PermCacheDir/forumList"));
  EXPECT_FALSE(cache().loadCacheWithKey("nothing-here"));
}

TEST_F(Vorn5CacheClientTest, AnswersTooBigToCacheAreNotCachedAndStoredOnesAreBinary) {
  const std::string huge(kMaxCachedAnswerBytes, '&');
  // The text alone fills the limit, so the dictionary wrapped around it goes over. The next line
  // exceeds the limit by the single byte "<".
  EXPECT_FALSE(cache().saveCache(platform::Value{{"msg", huge}}, "huge"));
  EXPECT_FALSE(cache().savePermCache(platform::dataValue(huge + "<"), "huge"));
  EXPECT_FALSE(cache().loadCacheWithKey("huge"));
  EXPECT_FALSE(cache().loadPermCacheWithKey("huge"));

  const platform::Value answer{{"msg", std::string(1000, '&')}};
  ASSERT_TRUE(cache().saveCache(answer, "small"));
  const auto stored = cache().loadCacheWithKey("small");
  ASSERT_TRUE(stored);
  // "bplist00" is the header of a binary property list. In the XML form each '&' would be escaped
  // to five bytes, so these 1000 characters would take 5000.
  EXPECT_EQ(std::string(stored->begin(), stored->begin() + 8), "bplist00");
  EXPECT_EQ(platform::parsePlist(*stored), answer);
}

TEST_F(Vorn5CacheClientTest, ClearingTheAnswersKeepsThePermanentEntriesAndSavingRecreatesTheFolder) {
  cache().saveCache(platform::dataValue(std::string("a")), "PageAll");
  cache().savePermCache(platform::dataValue(std::string("b")), "forumList");
  cache().clearDataCache();
  EXPECT_FALSE(platform::fileExists(cache().cacheDir()));
  EXPECT_FALSE(cache().loadCacheWithKey("PageAll"));
  EXPECT_TRUE(cache().loadPermCacheWithKey("forumList"));

  EXPECT_TRUE(cache().saveCache(platform::dataValue(std::string("c")), "PageAll"));
  EXPECT_EQ(cache().loadCacheWithKey("PageAll"), platform::Bytes{'c'});
}

TEST_F(Vorn5CacheClientTest, KeysFromOutsideTextNeverLeaveTheirFolder) {
  // The keys cover separators, climbing paths, a name longer than the 255 bytes common file
  // systems allow, and an embedded NUL. The explicit length 5 keeps the NUL and the "x" after it,
  // which a plain literal would lose.
  const std::string keys[] = {"a/b", "/../../escape", "../x", std::string(300, 'k'), std::string("nul\0x", 5)};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key.substr(0, 20));
    // Each key is read back before the next is saved, so two keys sharing one file would pass
    // here; the file count after the loop is what rules that out.
    EXPECT_TRUE(cache().saveCache(platform::dataValue(key), key));
    EXPECT_EQ(cache().loadCacheWithKey(key), platform::Bytes(key.begin(), key.end()));
  }
  // Every file landed directly in the answer folder, nothing outside it.
  EXPECT_EQ(platform::listDirectory(cache().cacheDir()).size(), std::size(keys));
  // Joined unchanged to Library/Caches/DataCacheDir, "/../../escape" would land here, and "../x"
  // would land in Library/Caches.
  EXPECT_FALSE(platform::fileExists(home_ / "Library/escape"));
  EXPECT_FALSE(platform::fileExists(home_ / "Library/Caches/x"));
  // Names that cannot be made safe are never stored.
  EXPECT_FALSE(cache().saveCache(platform::dataValue(std::string("x")), ".."));
  EXPECT_FALSE(cache().loadCacheWithKey(".."));
}

TEST_F(Vorn5CacheClientTest, TrimmingKeepsTheAnswersWrittenLastWithinTheBound) {
  const std::string folder = cache().cacheDir();
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  for (int i = 0; i < 5; ++i) {
    const std::string path = platform::joinPath(folder, "answer" + std::to_string(i));
    ASSERT_TRUE(platform::writeFileAtomically(path, std::string(100, 'a')));
    // Times are set by hand, one minute apart, because files written in quick succession could
    // carry equal times and leave the trimming order undecided.
    std::filesystem::last_write_time(path, longAgo + std::chrono::minutes(i));
  }
  // Five files of 100 bytes equal the bound exactly, and a total equal to the bound removes
  // nothing.
  Vorn5CacheClient::trimFolder(folder, 500);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(cache().loadCacheWithKey("answer" + std::to_string(i))) << "within the bound";
  // With 250 bytes allowed, two files (200) fit and a third (300) does not, so only the newest, 3
  // and 4, remain.
  Vorn5CacheClient::trimFolder(folder, 250);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(cache().loadCacheWithKey("answer" + std::to_string(i)).has_value(), i >= 3) << i;
  }
}

TEST_F(Vorn5CacheClientTest, AdvertPicturesMeetUnderTheAddressWithoutSlashes) {
  // The whole "://" goes, colon included, and then each remaining "/". Dropping only the slashes
  // would leave "http:host" in the name.
  EXPECT_EQ(Vorn5CacheClient::convertUrlStrToSaveStr("http://host/ad/2015/launch.jpg"), "imghttphostad2015launch.jpg");
  // A JPEG's start and end: a stored picture reads only when whole.
  const platform::Bytes picture = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 0xFF, 0xD9};
  EXPECT_TRUE(cache().saveAdCache(picture, "http://host/ad/2015/launch.jpg"));
  EXPECT_EQ(cache().loadAdCacheWithKey("http://host/ad/2015/launch.jpg"), picture);
  // Addresses that differ only by "/" or "://" meet at the same file.
  EXPECT_EQ(cache().loadAdCacheWithKey("http://hostad/2015launch.jpg"), picture);
  EXPECT_EQ(cache().loadAdCacheWithKey("http:///host///ad2015/launch.jpg"), picture);
  cache().clearAdImgCache();
  EXPECT_FALSE(cache().loadAdCacheWithKey("http://host/ad/2015/launch.jpg"));
}

TEST_F(Vorn5CacheClientTest, PictureCacheSizeInMegabytes) {
  EXPECT_EQ(cache().getImgCacheSize(), "0MB");  // no TempCache yet

  writePicture("a.jpg", 40'000);
  EXPECT_EQ(cache().getImgCacheSize(), "0MB");  // 0.04 MB rounds to 0.0

  // Brings the total to 104,858 bytes, just over a tenth of 1,048,576, so the one-decimal figure
  // becomes 0.1.
  writePicture("b.jpg", 104'858 - 40'000);
  EXPECT_EQ(cache().getImgCacheSize(), "0.1MB");

  // The downloader's disk cache counts too, while TempCache exists.
  cache().setImageDownloadCacheDiskSize([] { return std::uint32_t{3 * 1024 * 1024}; });
  EXPECT_EQ(cache().getImgCacheSize(), "3.1MB");

  // The callback still reports 3 MB after this, yet the total is 0MB, since the downloader's share
  // counts only while the picture folder exists.
  cache().clearImgCache();
  EXPECT_EQ(cache().getImgCacheSize(), "0MB");
}

TEST_F(Vorn5CacheClientTest, SharedDownloadersDiskCacheCountsByDefault) {
  writePicture("b.jpg", 104'858);
  cache().setImageDownloadCacheDiskSize({});
  auto& downloader = platform::ImageDownloadCache::sharedManager();
  // The manager is shared by the process, so its folder is emptied first; leftovers would add to
  // the 2 MB expected below.
  downloader.clearDisk();
  ASSERT_TRUE(platform::createDirectory(downloader.diskCachePath()));
  ASSERT_TRUE(platform::writeFileAtomically(platform::joinPath(downloader.diskCachePath(), "stored"),
                                            std::string(2 * 1024 * 1024, 'x')));
  EXPECT_EQ(cache().getImgCacheSize(), "2.1MB");
  downloader.clearDisk();
  EXPECT_EQ(cache().getImgCacheSize(), "0.1MB");
}

TEST_F(Vorn5CacheClientTest, DownloaderCacheBeyondFourGigabytesCountsWhole) {
  writePicture("b.jpg", 104'858);
  // The 64-bit operand keeps the product from overflowing. 5 GB is 5120 MB; cut to 32 bits it
  // would wrap to 1 GB and show as 1024.1MB.
  cache().setImageDownloadCacheDiskSize([] { return std::uint64_t{5} * 1024 * 1024 * 1024; });
  EXPECT_EQ(cache().getImgCacheSize(), "5120.1MB");
}

TEST_F(Vorn5CacheClientTest, FolderSizeCountsLinksByThemselvesAndSubfolders) {
  const std::string folder = cache().imgCacheDir();
  writePicture("big.jpg", 5000);
  platform::createDirectory(platform::joinPath(folder, "sub"));
  platform::writeFileAtomically(platform::joinPath(folder, "sub/small.jpg"), std::string(100, 's'));
  const std::string link = platform::joinPath(folder, "link");
  ASSERT_EQ(::symlink(platform::joinPath(folder, "big.jpg").c_str(), link.c_str()), 0);
  const std::uint64_t size = Vorn5CacheClient::_folderSizeAtPath(folder);
  // 5000 + 100 + the sub-folder's own entry + the link's own length (not 5000 again).
  EXPECT_GT(size, 5100u);
  // Following the link would add another 5000 bytes and reach this limit. The sub-folder's entry
  // and the link's length must together stay under 5000 for the check to hold.
  EXPECT_LT(size, 5100u + 5000u);
}

TEST_F(Vorn5CacheClientTest, TheAnswersRoadReadsAndWritesASmallAnswerAtOnceAndALargeOneOnAWorker) {
  const std::string large = largeStoredAnswer('L');
  cache().storeAnswer(storedAnswerOf("small"), "datasmall");
  // There is deliberately no wait before this load: a write handed to the worker might not be on
  // disk yet.
  EXPECT_EQ(cache().loadCacheWithKey("datasmall"), bytesOf("small")) << "written at once";
  cache().storeAnswer(storedAnswerOf(large), "datalarge");
  ASSERT_TRUE(platform::waitForBackgroundWork(10));
  EXPECT_EQ(cache().loadCacheWithKey("datalarge"), bytesOf(large));

  const auto small = readAnswer("datasmall");
  EXPECT_TRUE(small->done) << "read at once";
  EXPECT_EQ(small->stored, bytesOf("small"));
  EXPECT_EQ(small->thread, std::this_thread::get_id());
  const auto none = readAnswer("datanothing");
  // A missing entry also calls back before the call returns, with an empty optional, so a caller
  // is not left waiting.
  EXPECT_TRUE(none->done);
  EXPECT_FALSE(none->stored);
  const auto read = readAnswer("datalarge");
  ASSERT_TRUE(platform::waitForBackgroundWork(10));
  std::lock_guard lock(read->mutex);
  EXPECT_EQ(read->stored, bytesOf(large));
  EXPECT_NE(read->thread, std::this_thread::get_id());
}

TEST_F(Vorn5CacheClientTest, TheAnswersRoadKeepsTheOrderAskedForOneKeyWhateverTheSizes) {
  // A small answer asked for after a large one is written after it, not at
  // once over it; a read asked for after both finds the last.
  cache().storeAnswer(storedAnswerOf(largeStoredAnswer('1')), "dataorder");
  cache().storeAnswer(storedAnswerOf("second"), "dataorder");
  const auto read = readAnswer("dataorder");
  ASSERT_TRUE(platform::waitForBackgroundWork(10));
  // Had the small answer been written inline, the worker's write of the large one would have come
  // last and this would find the '1's.
  EXPECT_EQ(cache().loadCacheWithKey("dataorder"), bytesOf("second"));
  std::lock_guard lock(read->mutex);
  EXPECT_EQ(read->stored, bytesOf("second"));
}

TEST_F(Vorn5CacheClientTest, AnAnswerStillWaitingToBeWrittenWhenTheAnswersAreClearedIsNotKept) {
  cache().storeAnswer(storedAnswerOf(largeStoredAnswer('o')), "dataold");
  // The large write may be pending or already finished at this point. Either way "dataold" must be
  // gone, while "datanew", asked for after the clearing, must survive.
  cache().clearDataCache();
  cache().storeAnswer(storedAnswerOf(largeStoredAnswer('n')), "datanew");
  ASSERT_TRUE(platform::waitForBackgroundWork(10));
  EXPECT_FALSE(cache().loadCacheWithKey("dataold"));
  EXPECT_EQ(cache().loadCacheWithKey("datanew"), bytesOf(largeStoredAnswer('n')));
}

TEST_F(Vorn5CacheClientTest, RecordsAreWrittenOnTheWorkerAndALargeOneIsReadAndParsedThere) {
  // The worker held by a large answer's read: whatever is asked meanwhile has
  // not been done on the calling thread when the call returns.
  cache().storeAnswer(storedAnswerOf(largeStoredAnswer('h')), "dataheld");
  // The answer must be on disk before the blocking read below. A missing one would call back on
  // this thread, which would then wait forever for its own release.
  ASSERT_TRUE(platform::waitForBackgroundWork(10));
  std::promise<void> release;
  cache().readAnswer("dataheld", [held = release.get_future().share()](std::optional<platform::Bytes>) {
    held.wait();
    return true;
  });
  const platform::Value large{{"time", 100}, {"more", largeStoredAnswer('m')}};
  const platform::Value small{{"md5", "abc"}};
  cache().storeRecord(large, "PageAll", CacheShelf::Answers);
  cache().storeRecord(small, "forumList", CacheShelf::Kept);
  // Sampled while the worker is still held, and kept in a variable so that the worker is released
  // before the result is judged.
  const bool writtenAtOnce = cache().loadCacheWithKey("PageAll") || cache().loadPermCacheWithKey("forumList");
  // Must come before the wait below, which cannot see the queue finish while the callback is
  // blocked.
  release.set_value();
  EXPECT_FALSE(writtenAtOnce);
  ASSERT_TRUE(platform::waitForBackgroundWork(10));
  EXPECT_TRUE(platform::isRegularFile(home_ / "Library/Caches/DataCacheDir/PageAll"));
  EXPECT_TRUE(platform::isRegularFile(home_ / "Library/Caches/PermCacheDir/forumList"));

  // Size decides only where a record is read: this small one was written by the worker but is read
  // and parsed on the calling thread.
  const auto smallRead = readRecord("forumList", CacheShelf::Kept);
  EXPECT_TRUE(smallRead->done) << "read at once";
  EXPECT_EQ(smallRead->record, small);
  EXPECT_EQ(smallRead->thread, std::this_thread::get_id());
  const auto largeRead = readRecord("PageAll", CacheShelf::Answers);
  ASSERT_TRUE(platform::waitForBackgroundWork(10));
  {
    std::lock_guard lock(largeRead->mutex);
    EXPECT_EQ(largeRead->record, large);
    EXPECT_NE(largeRead->thread, std::this_thread::get_id());
  }
  // Each shelf is its own: nothing under the name on the other.
  EXPECT_FALSE(readRecord("PageAll", CacheShelf::Kept)->record);
  // Raw bytes go to disk as they are, which puts an unparsable entry in place. The read then gives
  // a filled optional holding null, distinct from the empty one for a missing name.
  ASSERT_TRUE(cache().saveCache(platform::dataValue(std::string("not a property list")), "damaged"));
  const auto damaged = readRecord("damaged", CacheShelf::Answers);
  ASSERT_TRUE(damaged->record);
  EXPECT_TRUE(damaged->record->is_null());
}

TEST_F(Vorn5CacheClientTest, ARecordAskedForBeforeTheAnswersAreClearedIsDroppedAndAKeptOneStays) {
  cache().storeRecord(platform::Value{{"time", 1}}, "PageAll", CacheShelf::Answers);
  cache().storeRecord(platform::Value{{"md5", "abc"}}, "forumList", CacheShelf::Kept);
  cache().clearDataCache();
  // A separate name lets the test tell a record queued after the clearing from one that wrongly
  // survived it.
  cache().storeRecord(platform::Value{{"time", 2}}, "PageAllAfter", CacheShelf::Answers);
  ASSERT_TRUE(platform::waitForBackgroundWork(10));
  EXPECT_FALSE(cache().loadCacheWithKey("PageAll"));
  EXPECT_TRUE(cache().loadPermCacheWithKey("forumList"));
  EXPECT_TRUE(cache().loadCacheWithKey("PageAllAfter"));
}

}  // namespace
}  // namespace vorn
