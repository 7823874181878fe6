/*
 * Keeps stored answers, records and pictures as files in folders under Caches. The plain save and
 * load calls touch the disk at once on the caller's thread. Answers and records have a queued
 * road: a small answer write or a small read with nothing waiting on its file runs at once, and
 * the rest joins one first-in, first-out queue drained by a single background worker. `waiting_`
 * counts the queued jobs of each file, so later work on a busy key queues behind them. Clearing
 * the answers bumps a counter that queued answer writes compare with the value they were given.
 */
#include "net/Vorn5CacheClient.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

#include "net/PortalHosts.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpOperationQueue.h"
#include "platform/ui/ImageDownloadCache.h"

namespace vorn {
namespace {

constexpr char kAdvertNamePrefix[] = "img";
constexpr char kNoPictureCache[] = "0MB";

std::string cachesFolder(std::string_view name) {
  return platform::joinPath(platform::cachesDirectory(), name);
}

// What the answers' road does on the calling thread: an answer that is read
// or written in a moment.
constexpr std::size_t kAnswerBytesHandledAtOnce = platform::net::HttpOperationQueue::kProcessedInlineBytes;

// Advert pictures are kept whatever their size.
constexpr std::size_t kAnySize = std::numeric_limits<std::size_t>::max();

// The name under which the worker knows the work waiting on one file.
std::string waitingName(const std::string& folder, const std::string& key) { return folder + '/' + key; }

// What a stored record reads as: nullopt for no file, null for a file that is
// not a property list.
std::optional<platform::Value> storedRecordOf(const std::optional<platform::Bytes>& stored) {
  if (!stored) return std::nullopt;
  auto record = platform::parsePlist(*stored);
  // Both arms give a Value, so the returned optional is filled even for unreadable bytes; callers
  // can tell this from the empty optional of a missing file.
  return record ? std::move(*record) : platform::Value();
}

// The bytes of the file stored under `key`; nullopt when there is none.
std::optional<std::uintmax_t> storedBytes(const std::string& folder, std::string_view key) {
  // Only the size is asked for, so a caller can choose between reading at once and queueing before
  // any content is loaded. Any file system error, not just a missing file, counts as nothing
  // stored.
  const auto name = platform::safeFileName(key);
  if (!name) return std::nullopt;
  std::error_code error;
  const auto bytes = std::filesystem::file_size(platform::joinPath(folder, *name), error);
  if (error) return std::nullopt;
  return bytes;
}

}  // namespace

// The client is never deleted, so the `this` that queued jobs capture stays valid for the life of
// the process. The static's initialiser runs once even when several threads ask first, and `init`
// has finished before anyone gets the reference.
Vorn5CacheClient& Vorn5CacheClient::sharedClient() {
  static Vorn5CacheClient* client = [] {
    auto* c = new Vorn5CacheClient();
    c->init();
    return c;
  }();
  return *client;
}

std::string Vorn5CacheClient::cacheDir() const { return cachesFolder(kDataCacheDir); }
std::string Vorn5CacheClient::permCacheDir() const { return cachesFolder(kPermCacheDir); }
std::string Vorn5CacheClient::adCacheDir() const { return cachesFolder(kAdCacheDir); }
std::string Vorn5CacheClient::imgCacheDir() const { return cachesFolder(kTempCacheDir); }

void Vorn5CacheClient::init() {
  platform::createDirectory(cacheDir());
  platform::createDirectory(permCacheDir());
  // The folder path is worked out here and copied into the job, so the trim works on the folder
  // that was current at this call.
  platform::dispatchBackground([folder = cacheDir()] { trimFolder(folder, kMaxDataCacheFolderBytes); });
}

void Vorn5CacheClient::trimFolder(const std::string& folder, std::uint64_t maxBytes) {
  namespace fs = std::filesystem;
  // What is known of each file is gathered first, so nothing is deleted while the folder is still
  // being walked.
  struct Stored {
    fs::path path;
    fs::file_time_type written;
    std::uint64_t bytes;
  };
  std::vector<Stored> files;
  std::uint64_t total = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code statError;
    if (!it->is_regular_file(statError) || statError) continue;
    const auto bytes = it->file_size(statError);
    const auto written = it->last_write_time(statError);
    if (statError) continue;
    files.push_back({it->path(), written, bytes});
    total += bytes;
  }
  if (total <= maxBytes) return;
  // Oldest first. With a limit of 32 MB and files of 20, 10 and 8 MB from oldest to newest, the
  // total is 38; removing the first leaves 18, and the loop stops with the two newer files kept.
  std::sort(files.begin(), files.end(), [](const Stored& a, const Stored& b) { return a.written < b.written; });
  for (const auto& file : files) {
    if (total <= maxBytes) break;
    std::error_code removeError;
    // The total drops only when the file really went, so a file that cannot be removed makes the
    // loop go on to the next oldest.
    if (fs::remove(file.path, removeError)) total -= file.bytes;
  }
}

std::string Vorn5CacheClient::folderOf(CacheShelf shelf) const {
  return shelf == CacheShelf::Answers ? cacheDir() : permCacheDir();
}

bool Vorn5CacheClient::saveInto(const std::string& folder, const platform::Value& object, std::string_view key,
                                std::size_t maxBytes) {
  const auto name = platform::safeFileName(key);
  if (!name) return false;
  // Declared outside the branch because `bytes` is only a view: the serialised form must live
  // until the write at the end. For a data value the view points into `object` itself, with no
  // copy.
  std::optional<platform::Bytes> serialised;
  std::string_view bytes;
  if (platform::isData(object)) {
    const auto& data = object.get_binary();
    bytes = std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
  } else {
    // Measured by the very bytes that are written: serialised once.
    serialised = platform::serializePlist(object, platform::PlistFormat::Binary);
    if (!serialised) return false;
    bytes = std::string_view(reinterpret_cast<const char*>(serialised->data()), serialised->size());
  }
  // A form of exactly `maxBytes` is still stored. The size is tested first, so a refused object
  // creates no folder. The folder is made again on each save because clearing the answers removes
  // the whole folder.
  if (bytes.size() > maxBytes || !platform::createDirectory(folder)) return false;
  // Everything kept here can be fetched again: the write does not wait for the disk.
  return platform::writeFileAtomically(platform::joinPath(folder, *name), bytes, platform::Durability::Cache);
}

std::optional<platform::Bytes> Vorn5CacheClient::loadFrom(const std::string& folder,
                                                          std::string_view key) {
  const auto name = platform::safeFileName(key);
  if (!name) return std::nullopt;
  return platform::readFile(platform::joinPath(folder, *name));
}

void Vorn5CacheClient::removeFrom(const std::string& folder, std::string_view key) {
  if (const auto name = platform::safeFileName(key)) platform::removeItem(platform::joinPath(folder, *name));
}

bool Vorn5CacheClient::saveCache(const platform::Value& object, std::string_view key) {
  return saveInto(cacheDir(), object, key, kMaxCachedAnswerBytes);
}

bool Vorn5CacheClient::savePermCache(const platform::Value& object, std::string_view key) {
  return saveInto(permCacheDir(), object, key, kMaxCachedAnswerBytes);
}

// The name is built from the address by the same two steps as in `loadAdCacheWithKey`; changing
// one without the other would leave stored pictures unfound.
bool Vorn5CacheClient::saveAdCache(const platform::Bytes& picture, std::string_view pictureUrl) {
  return saveInto(adCacheDir(), platform::dataValue(picture),
                  convertUrlStrToSaveStr(PortalHosts::stableAddress(pictureUrl)), kAnySize);
}

void Vorn5CacheClient::storeAnswer(std::shared_ptr<const platform::Value> answer, std::string key) {
  if (!answer || answer->is_null()) return;
  const std::string folder = cacheDir();
  // The type is tested before the size, which only a data value has here. Other values would have
  // to be serialised to be measured, so they go to the worker.
  const bool small = answer->is_binary() && answer->get_binary().size() <= kAnswerBytesHandledAtOnce;
  // With an older write still queued for this key, writing directly would let that older answer
  // land last and replace the newer one.
  if (small && !hasWorkWaiting(folder, key)) {
    saveCache(*answer, key);
    return;
  }
  // Measured, written and let go on the worker.
  inOrder(folder, key, [this, answer = std::move(answer), key, folder, clearing = clearings_.load()] {
    // The comparison and the write share one hold of the mutex that `clearDataCache` also takes,
    // so a clearing cannot slip in between them and have its folder filled again.
    std::lock_guard disk(diskMutex_);
    if (clearing == clearings_) saveInto(folder, *answer, key, kMaxCachedAnswerBytes);
  });
}

void Vorn5CacheClient::readAnswer(std::string key, std::function<bool(std::optional<platform::Bytes>)> found) {
  const std::string folder = cacheDir();
  if (!hasWorkWaiting(folder, key)) {
    const auto bytes = storedBytes(folder, key);
    if (!bytes) {
      found(std::nullopt);
      return;
    }
    if (*bytes <= kAnswerBytesHandledAtOnce) {
      if (!found(loadFrom(folder, key))) removeFrom(folder, key);
      return;
    }
  }
  inOrder(folder, key, [this, key, folder, found = std::move(found)] {
    std::optional<platform::Bytes> stored;
    {
      std::lock_guard disk(diskMutex_);
      stored = loadFrom(folder, key);
    }
    // Noted before `stored` is moved into `found`, so that a rejected read of a missing file does
    // not go on to a removal.
    const bool present = stored.has_value();
    if (found(std::move(stored)) || !present) return;
    // The lock was released while `found` ran, so a slow parse does not hold up a clearing. The
    // key still counts as waiting here, so an answer stored meanwhile is queued behind this
    // removal and not deleted by it.
    std::lock_guard disk(diskMutex_);
    removeFrom(folder, key);
  });
}

void Vorn5CacheClient::storeRecord(platform::Value record, std::string key, CacheShelf shelf) {
  if (record.is_null()) return;
  const std::string folder = folderOf(shelf);
  // True for the shelf that `clearDataCache` empties; a record on the kept shelf is written
  // whatever the counter says.
  const bool cleared = shelf == CacheShelf::Answers;
  // However large the portal made it, the main loop neither serialises nor
  // writes it, and lets nothing of it go.
  inOrder(folder, key, [this, record = std::move(record), key, folder, cleared, clearing = clearings_.load()] {
    std::lock_guard disk(diskMutex_);
    if (!cleared || clearing == clearings_) saveInto(folder, record, key, kMaxCachedAnswerBytes);
  });
}

void Vorn5CacheClient::readRecord(std::string key, CacheShelf shelf,
                                  std::function<void(std::optional<platform::Value>)> found) {
  const std::string folder = folderOf(shelf);
  if (!hasWorkWaiting(folder, key)) {
    const auto bytes = storedBytes(folder, key);
    if (!bytes) return found(std::nullopt);
    // Unlike `readAnswer`, a record that does not parse is handed over as null and its file stays.
    if (*bytes <= kAnswerBytesHandledAtOnce) return found(storedRecordOf(loadFrom(folder, key)));
  }
  inOrder(folder, key, [this, key, folder, found = std::move(found)] {
    std::optional<platform::Bytes> stored;
    {
      std::lock_guard disk(diskMutex_);
      stored = loadFrom(folder, key);
    }
    found(storedRecordOf(stored));
  });
}

void Vorn5CacheClient::inOrder(const std::string& folder, const std::string& key, std::function<void()> job) {
  const std::string name = waitingName(folder, key);
  {
    std::lock_guard lock(queueMutex_);
    // Counted under the same lock that queues the job, so nobody sees one without the other. Two
    // writes and a read on one file make 3; each finished job takes one off, and the entry is
    // erased at 0 because `hasWorkWaiting` looks only for its presence.
    ++waiting_[name];
    jobs_.push_back([this, name, job = std::move(job)] {
      job();
      std::lock_guard lock(queueMutex_);
      if (auto it = waiting_.find(name); it != waiting_.end() && --it->second == 0) waiting_.erase(it);
    });
    // A worker already draining will reach this job. Starting a second would let two jobs run side
    // by side and break the order.
    if (draining_) return;
    draining_ = true;
  }
  platform::dispatchBackground([this, work = std::make_shared<platform::BackgroundWork>()] { runQueuedJobs(); });
}

void Vorn5CacheClient::runQueuedJobs() {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(queueMutex_);
      // Finding the queue empty and giving up the drain happen under one lock. A job added before
      // is taken by this loop; one added after sees `draining_` false and starts a new worker.
      if (jobs_.empty()) {
        draining_ = false;
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Run with `queueMutex_` free: the job locks it itself to lower its count, and other threads
    // can keep queueing meanwhile.
    job();
  }
}

bool Vorn5CacheClient::hasWorkWaiting(const std::string& folder, const std::string& key) const {
  std::lock_guard lock(queueMutex_);
  return waiting_.count(waitingName(folder, key)) > 0;
}

// Reads the file as it stands now; a write still queued for the key is not seen, which is what
// `readAnswer` is for.
std::optional<platform::Bytes> Vorn5CacheClient::loadCacheWithKey(std::string_view key) const {
  return loadFrom(cacheDir(), key);
}

std::optional<platform::Bytes> Vorn5CacheClient::loadPermCacheWithKey(std::string_view key) const {
  return loadFrom(permCacheDir(), key);
}

std::optional<platform::Bytes> Vorn5CacheClient::loadAdCacheWithKey(std::string_view pictureUrl) const {
  const auto name = platform::safeFileName(convertUrlStrToSaveStr(PortalHosts::stableAddress(pictureUrl)));
  if (!name) return std::nullopt;
  return platform::readStoredPicture(platform::joinPath(adCacheDir(), *name));
}

void Vorn5CacheClient::clearImgCache() { platform::removeItem(imgCacheDir()); }
void Vorn5CacheClient::clearAdImgCache() { platform::removeItem(adCacheDir()); }
void Vorn5CacheClient::clearDataCache() {
  std::lock_guard disk(diskMutex_);
  // Bumped under the disk lock and before the removal, so an answer write that gets the lock
  // afterwards finds its number out of date and drops itself.
  ++clearings_;
  platform::removeItem(cacheDir());
}

std::string Vorn5CacheClient::getImgCacheSize() const {
  const std::string folder = imgCacheDir();
  if (!platform::isDirectory(folder)) return kNoPictureCache;
  const std::uint64_t downloaderBytes = imageDownloadCacheDiskSize_ ? imageDownloadCacheDiskSize_()
                                                                    : platform::ImageDownloadCache::sharedManager().getSize();
  // Megabytes in single precision, as the settings have always shown them.
  const float folderMb = static_cast<float>(_folderSizeAtPath(folder)) / 1024.0f / 1024.0f;
  const float downloaderMb = static_cast<float>(downloaderBytes) / 1024.0f / 1024.0f;
  char text[64];
  // The parts are added before rounding: 1572864 and 524288 bytes give 1.5 + 0.5, shown as
  // "2.0MB". A sum of 50000 bytes is about 0.048 and prints as "0.0MB", which is shown as "0MB".
  std::snprintf(text, sizeof text, "%.1fMB", static_cast<double>(folderMb + downloaderMb));
  return std::string(text) == "0.0MB" ? kNoPictureCache : text;
}

std::uint64_t Vorn5CacheClient::_folderSizeAtPath(const std::string& path) {
  return platform::folderSize(path);
}

std::string Vorn5CacheClient::convertUrlStrToSaveStr(std::string_view pictureUrl) {
  std::string name = kAdvertNamePrefix;
  for (const std::string& piece : platform::split(pictureUrl, "://"))
    for (const std::string& part : platform::split(piece, "/")) name += part;
  return name;
}

void Vorn5CacheClient::setImageDownloadCacheDiskSize(std::function<std::uint64_t()> source) {
  imageDownloadCacheDiskSize_ = std::move(source);
}

}  // namespace vorn
