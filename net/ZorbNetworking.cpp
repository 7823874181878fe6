#include "net/ZorbNetworking.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

#include "net/BackgroundPicture.h"
#include "net/PortalHosts.h"
#include "net/Vorn5CacheClient.h"
#include "net/ZorbImageRequestOperation.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClientLayer.h"
#include "platform/net/HttpUrl.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScaledDecoding.h"

namespace vorn {
namespace {

using platform::net::HttpError;
using platform::net::HttpErrorKind;
using platform::net::HttpOperation;
using platform::net::HttpRequest;

constexpr int kErrorUnsupportedURL = -1002;
constexpr double kJpegQuality = 1.0;

// The one picture queue: a client of its own whose only kind is the picture kind.
platform::net::HttpClientLayer& pictureQueue() {
  static platform::net::HttpClientLayer* client = [] {
    auto* c = new platform::net::HttpClientLayer("http://localhost/");
    c->registerOperationKind({"image", [](const HttpRequest&) { return true; },
                              [](HttpRequest request) -> std::shared_ptr<HttpOperation> {
                                return std::make_shared<ZorbImageRequestOperation>(std::move(request));
                              }});
    return c;
  }();
  return *client;
}

// The load each view is waiting for, by view. A load is identified by its
// generation, so a completion finds out whether it is still its view's current one.
// A stored picture's read goes with its entry: once the entry is gone (the view
// moved on, was cancelled or went) a read the worker has not begun is skipped.
struct CurrentLoad {
  std::weak_ptr<platform::ImageView> view{};
  std::shared_ptr<HttpOperation> operation{};
  std::uint64_t generation = 0;
  std::shared_ptr<LatestPicture> storedRead{};
  std::shared_ptr<const platform::Image> shown{};  // what the view showed before this load
};
std::map<const platform::ImageView*, CurrentLoad>& currentLoads() {
  static std::map<const platform::ImageView*, CurrentLoad> loads;
  return loads;
}
std::uint64_t nextGeneration = 1;

// Forgets the loads of views that are gone, and stops their transfers.
void dropLoadsOfGoneViews() {
  auto& loads = currentLoads();
  for (auto it = loads.begin(); it != loads.end();) {
    if (it->second.view.expired()) {
      if (it->second.operation) it->second.operation->cancel();
      it = loads.erase(it);
    } else {
      ++it;
    }
  }
}

bool isCurrent(const platform::ImageView* view, std::uint64_t generation) {
  auto& loads = currentLoads();
  auto it = loads.find(view);
  return it != loads.end() && it->second.generation == generation && !it->second.view.expired();
}

void forgetIfCurrent(const platform::ImageView* view, std::uint64_t generation) {
  if (isCurrent(view, generation)) currentLoads().erase(view);
}

std::function<bool()>& nightThemeTest() {
  static std::function<bool()> test;
  return test;
}

double alphaForTheme() { return nightThemeTest() && nightThemeTest()() ? kNightImageAlpha : 1.0; }

bool isWebAddress(const std::string& url) {
  const auto parsed = platform::net::HttpUrl::parse(url);
  if (!parsed || parsed->host.empty()) return false;
  std::string scheme = parsed->scheme;
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme == "http" || scheme == "https";
}

// A portal address names its file by host role and path, so that the next run,
// whose demo portal answers at another port, finds the picture.
std::optional<std::string> imageFilePath(const std::string& folderPath, std::string_view imageName) {
  const auto name =
      platform::safeFileName(Vorn5CacheClient::convertUrlStrToSaveStr(PortalHosts::stableAddress(imageName)));
  if (!name) return std::nullopt;
  return platform::joinPath(folderPath, *name);
}

// The path of the stored picture for the name, when there is one.
std::optional<std::string> storedImagePath(const std::string& folderPath, std::string_view imageName) {
  if (!platform::isDirectory(folderPath)) return std::nullopt;
  auto path = imageFilePath(folderPath, imageName);
  if (!path || !platform::isRegularFile(*path)) return std::nullopt;
  return path;
}

// The text after the address's last ".", or the whole address without one.
std::string typeTextOf(const std::string& address) {
  const auto dot = address.rfind('.');
  return dot == std::string::npos ? address : address.substr(dot + 1);
}

// The file format a picture of the type is stored in; None for types never stored.
platform::PictureFormat storedFormatOf(std::string_view imageType) {
  std::string type(imageType);
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
  if (type.find("png") != std::string::npos) return platform::PictureFormat::Png;
  if (type.find("jpg") != std::string::npos || type.find("jpeg") != std::string::npos)
    return platform::PictureFormat::Jpeg;
  return platform::PictureFormat::None;
}

bool writeStoredPicture(const std::string& folderPath, std::string_view imageName, const std::string& encoded) {
  const auto path = imageFilePath(folderPath, imageName);
  if (encoded.empty() || !path) return false;
  // A cached picture can be fetched again: the write does not wait for the disk.
  return platform::writeFileAtomically(*path, encoded, platform::Durability::Cache);
}

// Stores a downloaded picture. Its body is kept as it came when it already is
// a file of the format the address's type asks for (encoding the picture again
// would cost time and quality); otherwise the body, decoded whole (the view's
// picture may be decoded smaller, for its size), is encoded in that format.
void storeInBackground(const std::string& folderPath, std::string body, const std::string& name,
                       const std::string& type) {
  // Marked as work in flight, so a settling loop waits for the file.
  auto work = std::make_shared<platform::RunLoop::ExternalWork>(platform::RunLoop::main());
  platform::dispatchBackground([folderPath, body = std::move(body), name, type, work] {
    const auto format = storedFormatOf(type);
    if (format != platform::PictureFormat::None && platform::pictureFormatOf(body) == format) {
      if (platform::isDirectory(folderPath)) writeStoredPicture(folderPath, name, body);
      return;
    }
    if (auto whole = platform::Image::imageWithData(body)) saveImageToCacheDir(folderPath, *whole, name, type);
  });
}

// Sets a delivered picture (downloaded or stored) on the view that still waits
// for it, or hands it to the success callback, which then sets it itself.
void deliver(const platform::ImageView* key, std::shared_ptr<const platform::Image> image,
             const HttpRequest* request, const platform::net::HttpResponse* response, const ImageLoadSuccess& success) {
  auto view = currentLoads()[key].view.lock();
  view->setAlpha(alphaForTheme());
  if (success) {
    success(request, response, std::move(image));
  } else {
    view->setImage(std::move(image));
  }
}

void failed(const platform::ImageView* key, std::uint64_t generation, const HttpRequest* request,
            const platform::net::HttpResponse* response, const HttpError& error, const ImageLoadFailure& failure) {
  // A load that was cancelled (replaced by a newer one, or cancelled by its
  // view) never reports: its view has moved on.
  if (error.kind == HttpErrorKind::Cancelled || !isCurrent(key, generation)) return;
  auto view = currentLoads()[key].view.lock();
  if (view->alpha() != 0) view->setAlpha(1.0);
  currentLoads().erase(key);
  if (failure) failure(request, response, error);
}

// A finished download: its body is decoded on a worker, and the picture goes to
// the view only if the view still waits for this load when it comes back.
void downloaded(const platform::ImageView* key, std::uint64_t generation,
                const std::shared_ptr<ZorbImageRequestOperation>& operation, const ImageLoadSuccess& success,
                const ImageLoadFailure& failure, const std::string& folder, const std::string& name) {
  if (!isCurrent(key, generation)) return;
  // Decoded for the size the view shows it at, as a stored picture is: a
  // list's picture of a large download skips most of the decoding.
  const auto view = currentLoads()[key].view.lock();
  const platform::Size shown = view ? platform::shownPixelsIn(*view) : platform::Size{};
  operation->decodeResponseImage(shown, [key, generation, operation, success, failure, folder,
                                         name](std::shared_ptr<platform::Image> image) {
    if (!isCurrent(key, generation)) return;
    if (!image) {
      failed(key, generation, &operation->request(), &operation->response(), operation->undecodableBodyError(),
             failure);
      return;
    }
    std::shared_ptr<const platform::Image> picture = std::move(image);
    deliver(key, picture, &operation->request(), &operation->response(), success);
    if (createDirInCache(folder))
      storeInBackground(pathInCacheDirectory(folder), operation->response().body, name,
                        typeTextOf(operation->request().url));
    forgetIfCurrent(key, generation);
  });
}

void startDownload(const std::shared_ptr<platform::ImageView>& view, std::uint64_t generation, HttpRequest request,
                   ImageLoadSuccess success, ImageLoadFailure failure, const std::string& folder,
                   const std::string& name) {
  const platform::ImageView* key = view.get();
  if (!isWebAddress(request.url)) {
    currentLoads()[key] = CurrentLoad{.view = view, .generation = generation};
    platform::dispatchMain([key, generation, request, failure = std::move(failure)] {
      const auto error = HttpError::make(HttpErrorKind::Other, kErrorUnsupportedURL, "not an http or https address");
      failed(key, generation, &request, nullptr, error, failure);
    });
    return;
  }
  auto& queue = pictureQueue();
  auto operation = queue.operationWithRequest(
      std::move(request),
      [key, generation, success, failure, folder, name](HttpOperation& op, const platform::Value&) {
        downloaded(key, generation,
                   std::static_pointer_cast<ZorbImageRequestOperation>(op.shared_from_this()), success, failure,
                   folder, name);
      },
      [key, generation, failure](HttpOperation& op, const HttpError& error) {
        failed(key, generation, &op.request(), &op.response(), error, failure);
      });
  currentLoads()[key] = CurrentLoad{.view = view, .operation = operation, .generation = generation};
  queue.enqueueOperation(operation);
}

// The stored file of a picture, read and decoded on a worker. When it has gone
// or does not decode meanwhile, the picture is downloaded instead.
void loadStored(const std::shared_ptr<platform::ImageView>& view, std::uint64_t generation, std::string path,
                HttpRequest request, ImageLoadSuccess success, ImageLoadFailure failure, const std::string& folder,
                const std::string& name) {
  const platform::ImageView* key = view.get();
  auto storedRead = std::make_shared<LatestPicture>();
  currentLoads()[key] = CurrentLoad{.view = view, .generation = generation, .storedRead = storedRead};
  // Decoded for the size the view shows it at: a list's thumbnail of a large
  // stored picture skips most of the decoding.
  storedRead->load(
      [path = std::move(path), shown = platform::shownPixelsIn(*view)]() -> std::shared_ptr<platform::Image> {
        auto bytes = platform::readStoredPicture(path);
        return bytes ? platform::imageWithDataShownAt(std::string(bytes->begin(), bytes->end()), 1, shown) : nullptr;
      },
      [key, generation, request = std::move(request), success = std::move(success), failure = std::move(failure),
       folder, name](std::shared_ptr<platform::Image> image) mutable {
        if (!isCurrent(key, generation)) return;
        auto view = currentLoads()[key].view.lock();
        if (!image) {
          startDownload(view, generation, std::move(request), std::move(success), std::move(failure), folder, name);
          return;
        }
        view->setImage(image);
        if (success) {
          view->setAlpha(alphaForTheme());
          success(nullptr, nullptr, view->image());
        }
        forgetIfCurrent(key, generation);
      });
}

}  // namespace

HttpRequest pictureRequestWithURL(const std::string& url) { return pictureQueue().pictureRequest(url); }

const char* imageCacheFolderForType(int CacheType) {
  return CacheType == kPermImageCacheType ? kPermImageCacheDir : kTempCacheDir;
}

void setImageWithURLRequest(const std::shared_ptr<platform::ImageView>& view, HttpRequest request,
                            std::shared_ptr<const platform::Image> placeholderImage, bool loadCache, int CacheType,
                            const std::optional<std::string>& AnotherKey, ImageLoadSuccess success,
                            ImageLoadFailure failure) {
  if (!view) return;
  cancelImageRequestOperation(*view);
  dropLoadsOfGoneViews();

  request.timeoutSeconds = kImageRequestTimeoutSeconds;
  const std::string folder = imageCacheFolderForType(CacheType);
  const std::string name = loadCache && AnotherKey ? *AnotherKey : request.url;

  // The placeholder shows while a stored picture is read, as while one is
  // downloaded: a reused view never keeps its earlier picture meanwhile. The
  // load holds that picture until it ends, so a view asked for the picture it
  // showed (a list filled again with a fresh answer) gets it back without a
  // second decode: bytes decoded while their picture is held give that picture.
  std::shared_ptr<const platform::Image> shown = view->image();
  view->setImage(std::move(placeholderImage));
  const std::uint64_t generation = nextGeneration++;
  const auto path = loadCache ? storedImagePath(pathInCacheDirectory(folder), name) : std::nullopt;
  if (path) {
    loadStored(view, generation, *path, std::move(request), std::move(success), std::move(failure), folder, name);
  } else {
    startDownload(view, generation, std::move(request), std::move(success), std::move(failure), folder, name);
  }
  auto load = currentLoads().find(view.get());
  if (load != currentLoads().end() && load->second.generation == generation) load->second.shown = std::move(shown);
}

void setNightThemeTest(std::function<bool()> isNight) { nightThemeTest() = std::move(isNight); }

void cancelImageRequestOperation(const platform::ImageView& view) {
  auto& loads = currentLoads();
  auto it = loads.find(&view);
  if (it == loads.end()) return;
  auto operation = std::move(it->second.operation);
  loads.erase(it);
  if (operation) operation->cancel();
}

bool hasImageRequestOperation(const platform::ImageView& view) {
  const auto& loads = currentLoads();
  const auto it = loads.find(&view);
  return it != loads.end() && !it->second.view.expired();
}

std::string pathInCacheDirectory(std::string_view folder) {
  return platform::joinPath(platform::cachesDirectory(), folder);
}

bool createDirInCache(std::string_view folder) {
  const std::string path = pathInCacheDirectory(folder);
  return platform::isDirectory(path) || platform::createDirectory(path);
}

std::optional<platform::Bytes> loadImageData(const std::string& folderPath, std::string_view imageName) {
  const auto path = storedImagePath(folderPath, imageName);
  if (!path) return std::nullopt;
  return platform::readStoredPicture(*path);
}

bool saveImageToCacheDir(const std::string& folderPath, const platform::Image& image, std::string_view imageName,
                         std::string_view imageType) {
  if (!platform::isDirectory(folderPath)) return false;
  switch (storedFormatOf(imageType)) {
    case platform::PictureFormat::Png:
      return writeStoredPicture(folderPath, imageName, image.pngData());
    case platform::PictureFormat::Jpeg:
      return writeStoredPicture(folderPath, imageName, image.jpegData(kJpegQuality));
    case platform::PictureFormat::None:
      break;
  }
  return false;
}

}  // namespace vorn
