#pragma once
// The file caches in the home folder's Caches: stored API answers, entries kept
// across their clearing, launch advert pictures, and the picture loader's
// folders, whose size the settings show and clear.
//
// Keys are outside text: each becomes a file name that stays inside its folder
// (see platform::safeFileName); a key that cannot be made safe is never stored
// and reads as nothing stored. Writes are whole and atomic; a failed write
// leaves the earlier file in place. Nothing here reports errors to its callers.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kDataCacheDir[] = "DataCacheDir";
inline constexpr char kPermCacheDir[] = "PermCacheDir";
inline constexpr char kAdCacheDir[] = "AdCache";
inline constexpr char kTempCacheDir[] = "TempCache";
inline constexpr char kPermImageCacheDir[] = "PermCache";
// An answer whose stored form would be larger than this is not cached: reading
// it back at launch would hold up the main loop.
inline constexpr std::size_t kMaxCachedAnswerBytes = 2 * 1024 * 1024;
// The stored answers together stay under this: once the folder holds more, the
// answers written longest ago go first.
inline constexpr std::uint64_t kMaxDataCacheFolderBytes = 32u * 1024 * 1024;

// Where a record of the store is kept.
enum class CacheShelf {
  Answers,  // Caches/DataCacheDir, cleared with the stored answers
  Kept,     // Caches/PermCacheDir, kept across their clearing
};

class Vorn5CacheClient {
 public:
  static Vorn5CacheClient& sharedClient();

  // Full paths, in the current home folder.
  std::string cacheDir() const;      // Caches/DataCacheDir
  std::string permCacheDir() const;  // Caches/PermCacheDir
  std::string adCacheDir() const;    // Caches/AdCache
  std::string imgCacheDir() const;   // Caches/TempCache

  // Creates the answer and kept folders when absent (done once when the shared
  // client is made; tests call it after changing the home folder), and trims
  // the stored answers to kMaxDataCacheFolderBytes on a worker.
  void init();
  // Removes the files of `folder` written longest ago until the rest take at
  // most `maxBytes`.
  static void trimFolder(const std::string& folder, std::uint64_t maxBytes);

  // Writes `object` under the key: a data value as its bytes, anything else as
  // a property list. Returns whether the file now holds it.
  bool saveCache(const platform::Value& object, std::string_view key);
  bool savePermCache(const platform::Value& object, std::string_view key);
  // An advert picture is stored under its address, a portal address by host
  // role and path (PortalHosts::stableAddress): the next run finds it.
  bool saveAdCache(const platform::Bytes& picture, std::string_view pictureUrl);

  // The answers' own road (Vorn5APIClient), where a large answer never holds
  // the main loop: an answer of at most HttpOperationQueue::kProcessedInlineBytes
  // (a data value's bytes, counted without a copy) is written or read at once on
  // the calling thread, as saveCache and loadCacheWithKey do; a larger one, any
  // other value (written as a property list) and all work on a key that has
  // work waiting go to a worker that takes one job at a time in the order
  // asked, so a read finds what an earlier write stored and writes land in order.
  void storeAnswer(std::shared_ptr<const platform::Value> answer, std::string key);
  // `found` gets the stored bytes, or nullopt when none are stored: at once on
  // this thread, or on the worker for a large answer or a key with work waiting.
  // It answers whether the bytes read as the answer they were stored for:
  // bytes that do not (a write cut short, another program's bytes) are removed
  // there and then, before any later work on the key, so a fresh answer's write
  // asked meanwhile lands after it.
  void readAnswer(std::string key, std::function<bool(std::optional<platform::Bytes> stored)> found);

  // The records the app keeps beside the answers (the cache stamp, the forum
  // list's checksum) take the same road. A record is written as a property
  // list on the worker, whatever its size, after the work asked before on its
  // key; a record on the answers' shelf asked for before clearDataCache is
  // dropped. A read happens at once on the calling thread when no work waits on
  // the key and the file is no larger than what the answers' road reads at
  // once; else the file is read and parsed on the worker, where `found` then
  // runs. `found` gets nullopt when nothing is stored, a null value when what
  // is stored is not a property list.
  void storeRecord(platform::Value record, std::string key, CacheShelf shelf);
  void readRecord(std::string key, CacheShelf shelf, std::function<void(std::optional<platform::Value> record)> found);

  // The stored bytes; nullopt when nothing is stored under the key.
  std::optional<platform::Bytes> loadCacheWithKey(std::string_view key) const;
  std::optional<platform::Bytes> loadPermCacheWithKey(std::string_view key) const;
  std::optional<platform::Bytes> loadAdCacheWithKey(std::string_view pictureUrl) const;

  void clearImgCache();
  void clearAdImgCache();
  // Also drops the answers still waiting to be written (once a write under
  // way has ended).
  void clearDataCache();

  // The picture cache size, "0MB" or "%.1fMB": TempCache plus the disk size of the
  // picture downloader's cache (counted only while TempCache exists).
  std::string getImgCacheSize() const;
  // Bytes under a folder (links count themselves; sub-folders their contents and entry).
  static std::uint64_t _folderSizeAtPath(const std::string& path);
  // The advert file name: "img" followed by the address without "://" and "/".
  static std::string convertUrlStrToSaveStr(std::string_view pictureUrl);

  // Where the picture downloader's disk size comes from (bytes); by default, and
  // after an empty function, the shared downloader's disk cache.
  void setImageDownloadCacheDiskSize(std::function<std::uint64_t()> source);

 private:
  Vorn5CacheClient() = default;
  std::string folderOf(CacheShelf shelf) const;
  // Writes `object` under the key in `folder`, a data value as its bytes,
  // anything else serialised once as a binary property list; nothing is
  // written when that form is larger than `maxBytes`.
  static bool saveInto(const std::string& folder, const platform::Value& object, std::string_view key,
                       std::size_t maxBytes);
  static std::optional<platform::Bytes> loadFrom(const std::string& folder, std::string_view key);
  static void removeFrom(const std::string& folder, std::string_view key);
  // Queues a job on the answers' worker for the key in `folder`, which counts
  // as waiting there until the job has run.
  void inOrder(const std::string& folder, const std::string& key, std::function<void()> job);
  void runQueuedJobs();
  bool hasWorkWaiting(const std::string& folder, const std::string& key) const;

  std::function<std::uint64_t()> imageDownloadCacheDiskSize_;

  // The answers' worker. `queueMutex_` guards the jobs, the files they wait on
  // and whether a worker takes them; `diskMutex_` is held by a job while it
  // reads or writes, and by clearDataCache, whose clearing bumps `clearings_`
  // so that writes asked for before it are dropped.
  mutable std::mutex queueMutex_;
  std::deque<std::function<void()>> jobs_;
  std::map<std::string, int, std::less<>> waiting_;
  bool draining_ = false;
  std::mutex diskMutex_;
  std::atomic<std::uint64_t> clearings_{0};
};

}  // namespace vorn
