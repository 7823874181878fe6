/*
 * Answers picture fetches by address from a memory map, then from files, then from an HTTP
 * transfer shared by the fetches waiting for the same address. A fetch that has to wait becomes a
 * waiter in transfers_, and the operation's callbacks look their entry up again and compare the
 * operation, so an answer that outlives its entry is ignored. A downloaded body is checked by
 * signature, offered to both caches and only then handed to the waiters. The maps and handle flags
 * have no lock, so calls and callbacks must stay on one thread.
 */
#include "platform/ui/ImageDownloadCache.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClientLayer.h"
#include "platform/net/HttpUrl.h"
#include "platform/ui/Image.h"

namespace platform {

namespace {

constexpr char kNotAPictureAddress[] = "not an http or https address";
constexpr char kNotAPicture[] = "the answer is not a picture";

// The parsed scheme is compared in lower case, so "HTTPS" counts as "https". The lambda takes
// unsigned char because std::tolower is undefined for negative values. An address without a host
// is refused.
bool isWebAddress(const std::string& url) {
  auto parsed = net::HttpUrl::parse(url);
  if (!parsed) return false;
  std::string scheme = parsed->scheme;
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return (scheme == "http" || scheme == "https") && !parsed->host.empty();
}

// The size is compared first, so bytes shorter than the signature give false and std::equal never
// reads past their end.
bool startsWith(const Bytes& b, std::initializer_list<std::uint8_t> sig) {
  return b.size() >= sig.size() && std::equal(sig.begin(), sig.end(), b.begin());
}

}  // namespace

// Compares the opening bytes only, so a picture cut short after them still passes; the end is
// isWholePicture's part.
bool looksLikePicture(const Bytes& b) {
  return startsWith(b, {0xFF, 0xD8, 0xFF}) ||                          // JPEG
         startsWith(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) ||  // PNG
         startsWith(b, {'G', 'I', 'F', '8'}) ||                        // GIF
         startsWith(b, {'B', 'M'}) ||                                  // BMP
         startsWith(b, {'I', 'I', 0x2A, 0x00}) || startsWith(b, {'M', 'M', 0x00, 0x2A}) ||  // TIFF
         startsWith(b, {0x00, 0x00, 0x01, 0x00});                      // ICO
}

bool isWholePicture(std::string_view bytes) {
  // What may follow the end: padding some writers add.
  std::size_t end = bytes.size();
  // A JPEG ending FF D9 00 0A is cut back by two bytes and then ends in FF D9. Neither format's
  // closing byte (82 or D9) is among the padding values, so the loop cannot eat a real ending.
  while (end > 0 && (bytes[end - 1] == '\0' || bytes[end - 1] == '\n' || bytes[end - 1] == '\r' || bytes[end - 1] == ' '))
    --end;
  const std::string_view content = bytes.substr(0, end);
  switch (pictureFormatOf(bytes)) {
    case PictureFormat::Png:
      // The closing chunk holds no data, so the four checksum bytes after its name are the same in
      // every PNG and can be compared literally.
      return content.ends_with(std::string_view("IEND\xAE\x42\x60\x82", 8));
    case PictureFormat::Jpeg:
      return content.ends_with("\xFF\xD9");
    case PictureFormat::None:
      break;
  }
  return false;
}

// Only PNG and JPEG are judged by their end. Bytes of another kind pass on their signature, so a
// GIF cut short still counts as whole here.
bool readsAsWholePicture(const Bytes& bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return pictureFormatOf(view) == PictureFormat::None ? looksLikePicture(bytes) : isWholePicture(view);
}

// A missing file and a rejected one both give nullopt, which downloadWithURL takes as a reason to
// download; only the rejected one is deleted.
std::optional<Bytes> readStoredPicture(const std::string& path) {
  auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  if (readsAsWholePicture(*bytes)) return bytes;
  removeItem(path);
  return std::nullopt;
}

void ImageDownloadHandle::cancel() {
  if (cancelled_ || finished_) return;
  // The flag must be set before the call: dropCancelledWaiters finds the waiters to drop by it. A
  // finished handle never gets this far, so it does not turn into a cancelled one.
  cancelled_ = true;
  ImageDownloadCache::sharedManager().dropCancelledWaiters();
}

ImageDownloadCache::ImageDownloadCache() : client_(std::make_unique<net::HttpClientLayer>("http://localhost/")) {}

ImageDownloadCache& ImageDownloadCache::sharedManager() {
  static ImageDownloadCache manager;
  return manager;
}

std::string ImageDownloadCache::diskCachePath() const { return joinPath(cachesDirectory(), kImageDownloadCacheFolder); }

void ImageDownloadCache::setStoredNameOfAddress(std::function<std::string(const std::string&)> name) {
  storedName_ = std::move(name);
}

// An empty result means the address has no place on disk; the fetch then skips both the reading
// and the writing of a file.
std::string ImageDownloadCache::cachePathForKey(const std::string& url) const {
  auto name = safeFileName(storedName_ ? storedName_(url) : url);
  if (!name) return {};
  return joinPath(diskCachePath(), *name);
}

// The bytes are shared, so a caller's pointer stays good after the cache lets the picture go. A
// hit does not renew the picture's place in memoryOrder_.
std::shared_ptr<const Bytes> ImageDownloadCache::imageFromMemoryCache(const std::string& url) const {
  auto it = memory_.find(url);
  return it == memory_.end() ? nullptr : it->second;
}

// Keeps three members in step: each address in memory_ stands once in memoryOrder_, and
// memoryBytes_ is the sum of the sizes. A picture over the limit is turned away at once, as room
// for it could never be made.
void ImageDownloadCache::remember(const std::string& url, std::shared_ptr<const Bytes> picture) {
  if (!picture || picture->size() > kMemoryLimitBytes) return;
  auto old = memory_.find(url);
  if (old != memory_.end()) {
    // A picture replaced under the same address gives back its size and its place first; otherwise
    // it would be counted twice and listed twice.
    memoryBytes_ -= old->second->size();
    memoryOrder_.erase(std::find(memoryOrder_.begin(), memoryOrder_.end(), url));
  }
  memory_[url] = picture;
  memoryOrder_.push_back(url);
  memoryBytes_ += picture->size();
  // With 4 MiB and 3 MiB held, a new 3 MiB makes 10 against a limit of 8; dropping the oldest
  // leaves 6. The new picture stands last and fits by itself, so the loop stops before reaching
  // it.
  while (memoryBytes_ > kMemoryLimitBytes && !memoryOrder_.empty()) {
    auto oldest = memory_.find(memoryOrder_.front());
    memoryBytes_ -= oldest->second->size();
    memory_.erase(oldest);
    memoryOrder_.erase(memoryOrder_.begin());
  }
}

// A refused address, a memory hit and a disk hit all run the completion before this returns, so
// the completion must not count on the caller having the handle yet. Otherwise the fetch joins the
// address's transfer, and only the first one starts a download.
std::shared_ptr<ImageDownloadHandle> ImageDownloadCache::downloadWithURL(const std::string& url, Progress progress,
                                                                         Completion completion) {
  auto handle = std::make_shared<ImageDownloadHandle>();
  handle->key_ = url;
  auto answerNow = [&](std::shared_ptr<const Bytes> picture, const std::string& error, ImageCacheType type) {
    handle->finished_ = true;
    if (completion) completion(std::move(picture), error, type, true);
    return handle;
  };
  if (!isWebAddress(url)) return answerNow(nullptr, kNotAPictureAddress, ImageCacheType::None);
  if (auto picture = imageFromMemoryCache(url)) return answerNow(picture, "", ImageCacheType::Memory);
  std::string path = cachePathForKey(url);
  if (!path.empty()) {
    if (auto bytes = readStoredPicture(path)) {
      auto picture = std::make_shared<const Bytes>(std::move(*bytes));
      remember(url, picture);
      return answerNow(picture, "", ImageCacheType::Disk);
    }
  }
  auto& transfer = transfers_[url];
  // The waiter's second copy of the handle keeps it alive, so a caller may discard the returned
  // one and still be answered.
  transfer.waiters.push_back(Waiter{handle, handle, std::move(progress), std::move(completion)});
  if (!transfer.operation) startDownload(url);
  return handle;
}

void ImageDownloadCache::startDownload(const std::string& url) {
  auto request = client_->pictureRequest(url);
  auto operation = client_->operationWithRequest(
      std::move(request),
      [this, url](net::HttpOperation& op, const Value&) {
        // The count comes first because operator[] would create an empty entry. The operation is
        // compared because the address may have been cancelled and fetched anew, and the old
        // operation must not answer the new waiters.
        if (transfers_.count(url) == 0 || transfers_[url].operation.get() != &op) return;
        const std::string& body = op.response().body;
        auto picture = std::make_shared<const Bytes>(body.begin(), body.end());
        std::int64_t expected = static_cast<std::int64_t>(picture->size());
        std::string length = op.response().headers.get("Content-Length");
        // The larger number wins, so the reported size never exceeds the expected one: a 5000 byte
        // body with a Content-Length of 1200 reports 5000 of 5000. Text that is no number reads as
        // 0 and changes nothing.
        if (!length.empty()) expected = std::max<std::int64_t>(expected, std::atoll(length.c_str()));
        if (!looksLikePicture(*picture)) {
          finishTransfer(url, nullptr, kNotAPicture, expected);
          return;
        }
        std::string path = cachePathForKey(url);
        if (!path.empty() && createDirectory(diskCachePath())) writeFileAtomically(path, *picture, Durability::Cache);
        // Remembered before the waiters are told, so a completion that fetches the same address
        // again can be answered from memory.
        remember(url, picture);
        finishTransfer(url, picture, "", expected);
      },
      [this, url](net::HttpOperation& op, const net::HttpError& error) {
        if (transfers_.count(url) == 0 || transfers_[url].operation.get() != &op) return;
        finishTransfer(url, nullptr, error.description, 0);
      });
  // Bodies of unknown length say nothing until they are complete; the whole
  // size is reported with the completion.
  operation->setDownloadProgressBlock([this, url](net::HttpOperation& op, std::int64_t received,
                                                  std::int64_t expected) {
    auto it = transfers_.find(url);
    if (it == transfers_.end() || it->second.operation.get() != &op) return;
    if (expected <= 0 || received >= expected) return;
    reportProgress(url, received, expected);
  });
  // Stored before the operation is queued, since each callback compares itself with this field and
  // would otherwise be ignored.
  transfers_[url].operation = operation;
  client_->enqueueOperation(operation);
}

void ImageDownloadCache::reportProgress(const std::string& url, std::int64_t received, std::int64_t expected) {
  auto it = transfers_.find(url);
  if (it == transfers_.end()) return;
  // A report may cancel handles or start fetches: go over a copy, asking each
  // handle again just before its report.
  auto waiters = it->second.waiters;
  for (auto& waiter : waiters) {
    auto handle = waiter.handle.lock();
    if (!handle || handle->cancelled_ || handle->finished_ || !waiter.progress) continue;
    waiter.progress(received, expected);
  }
}

void ImageDownloadCache::finishTransfer(const std::string& url, std::shared_ptr<const Bytes> picture,
                                        const std::string& error, std::int64_t expected) {
  // The entry leaves the map before any waiter is called, so a callback may cancel or fetch the
  // same address without disturbing this loop. A handle cancelled meanwhile is caught by its flag.
  auto node = transfers_.extract(url);
  if (node.empty()) return;
  for (auto& waiter : node.mapped().waiters) {
    auto handle = waiter.handle.lock();
    if (!handle || handle->cancelled_) continue;
    if (picture && waiter.progress) waiter.progress(static_cast<std::int64_t>(picture->size()), expected);
    if (handle->cancelled_) continue;  // cancelled from its own progress report
    handle->finished_ = true;
    if (waiter.completion) waiter.completion(picture, error, ImageCacheType::None, true);
  }
}

void ImageDownloadCache::dropCancelledWaiters() {
  // Drops cancelled waiters; a transfer nobody waits for any more is stopped.
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    auto& waiters = it->second.waiters;
    waiters.erase(std::remove_if(waiters.begin(), waiters.end(),
                                 [](const Waiter& w) {
                                   auto h = w.handle.lock();
                                   return !h || h->cancelled_;
                                 }),
                  waiters.end());
    if (waiters.empty()) {
      // The operation is held apart from its entry and cancelled after the erase, so a callback
      // caused by the cancelling finds no entry.
      auto operation = it->second.operation;
      it = transfers_.erase(it);
      if (operation) operation->cancel();
    } else {
      ++it;
    }
  }
}

void ImageDownloadCache::clearMemory() {
  memory_.clear();
  memoryOrder_.clear();
  memoryBytes_ = 0;
}

std::uint64_t ImageDownloadCache::getSize() const {
  return folderSize(diskCachePath());
}

std::size_t ImageDownloadCache::getDiskCount() const { return listDirectory(diskCachePath()).size(); }

// Pictures held in memory stay and still answer for their addresses.
void ImageDownloadCache::clearDisk() {
  removeItem(diskCachePath());
  createDirectory(diskCachePath());
}

void ImageDownloadCache::reset() {
  // Moved out before the cancelling, so callbacks it causes find no entry and the waiters go
  // unanswered. The clear() is needed because a moved-from map has unspecified contents.
  auto transfers = std::move(transfers_);
  transfers_.clear();
  for (auto& [url, transfer] : transfers) {
    if (transfer.operation) transfer.operation->cancel();
  }
  clearMemory();
}

}  // namespace platform
