#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/BackgroundPicture.h"
#include "net/PortalTest.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace vorn {
namespace {

using platform::ImageView;
using test::PortalTest;
using vorn::portal::RouteOverride;

class PictureLoaderTest : public PortalTest {
 protected:
  struct Outcome {
    int successes = 0;
    int failures = 0;
    bool successHadRequest = false;
    std::optional<platform::net::HttpError> error;
  };

  // Loads `path` of the portal into the view, counting callbacks in `outcome`
  // (with callbacks the test sets the picture, as callers do).
  void load(const std::shared_ptr<ImageView>& view, const std::string& path, Outcome& outcome, bool loadCache = true,
            int cacheType = 0, std::optional<std::string> anotherKey = std::nullopt, bool withSuccess = false) {
    ImageLoadSuccess success;
    if (withSuccess) {
      std::weak_ptr<ImageView> weak = view;
      success = [&outcome, weak](const platform::net::HttpRequest* request, const platform::net::HttpResponse*,
                                 std::shared_ptr<const platform::Image> image) {
        ++outcome.successes;
        outcome.successHadRequest = request != nullptr;
        if (auto v = weak.lock()) v->setImage(image);
      };
    }
    setImageWithURLRequest(view, pictureRequestWithURL(url(path)), placeholder_, loadCache, cacheType, anotherKey,
                           success,
                           [&outcome](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
                                      const platform::net::HttpError& error) {
                             ++outcome.failures;
                             outcome.error = error;
                           });
  }
  void settle() { platform::RunLoop::main().settle(); }
  // A portal picture's file is named by its host role and path, never the port.
  static std::string cachedFile(const char* folder, const std::string& path) {
    std::string name = "imgcardata:" + path;
    std::erase(name, '/');
    return platform::joinPath(pathInCacheDirectory(folder), name);
  }
  // What a failure said, for the test's own message.
  static std::string describe(const std::optional<platform::net::HttpError>& error) {
    if (!error) return "no failure";
    return std::string(platform::net::kindName(error->kind)) + " " + std::to_string(error->code) + " status " +
           std::to_string(error->status) + ": " + error->description;
  }
  static int pixelWidth(const ImageView& view) { return view.image() ? view.image()->pixelWidth() : 0; }

  std::shared_ptr<const platform::Image> placeholder_ = platform::Image::create(2, 2);
};

TEST_F(PictureLoaderTest, DownloadedPictureIsStoredAndLaterServedFromDiskWithoutRequest) {
  auto view = ImageView::create();
  Outcome outcome;
  load(view, "/pic/640x400/1.jpg", outcome);
  EXPECT_EQ(view->image(), placeholder_);  // while the picture is on its way
  EXPECT_TRUE(hasImageRequestOperation(*view));
  settle();
  EXPECT_EQ(pixelWidth(*view), 640);
  EXPECT_FALSE(hasImageRequestOperation(*view));
  const std::string file = cachedFile(kTempCacheDir, "/pic/640x400/1.jpg");
  ASSERT_TRUE(platform::isRegularFile(file)) << file;

  portal().clearLog();
  auto other = ImageView::create();
  other->setAlpha(0.3);
  Outcome second;
  load(other, "/pic/640x400/1.jpg", second);
  // The placeholder shows while the stored file is read off the main loop.
  EXPECT_EQ(other->image(), placeholder_);
  EXPECT_TRUE(hasImageRequestOperation(*other));
  settle();
  // Answered from disk: no request, no callback needed, opacity untouched.
  EXPECT_EQ(pixelWidth(*other), 640);
  EXPECT_DOUBLE_EQ(other->alpha(), 0.3);
  EXPECT_FALSE(hasImageRequestOperation(*other));
  EXPECT_EQ(portal().requestCount(), 0u);
}

TEST_F(PictureLoaderTest, SecondLoadOnTheSameViewShowsOnlyTheSecondPictureAndReportsNoFailure) {
  // The first picture is slow; the view is reused for another address meanwhile.
  auto slow = platform::Image::create(100, 50)->jpegData(0.9);
  portal().overrideRoute("/pic/slow.jpg", RouteOverride{200, slow, "image/jpeg", 0.5});
  auto view = ImageView::create();
  Outcome outcome;
  load(view, "/pic/slow.jpg", outcome, true, 0, std::nullopt, true);
  load(view, "/pic/60x40/2.jpg", outcome, true, 0, std::nullopt, true);
  ASSERT_TRUE(portal().waitForRequests(1));
  settle();
  runFor(1.0);
  settle();
  EXPECT_EQ(pixelWidth(*view), 60);
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.failures, 0) << describe(outcome.error);
  EXPECT_FALSE(platform::fileExists(cachedFile(kTempCacheDir, "/pic/slow.jpg")));
  EXPECT_TRUE(platform::fileExists(cachedFile(kTempCacheDir, "/pic/60x40/2.jpg")));
}

TEST_F(PictureLoaderTest, LoadingTheSameAddressAgainCompletesOnceWithoutFailure) {
  auto view = ImageView::create();
  Outcome outcome;
  load(view, "/pic/80x60/3.jpg", outcome, false, 0, std::nullopt, true);
  load(view, "/pic/80x60/3.jpg", outcome, false, 0, std::nullopt, true);
  settle();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.failures, 0) << describe(outcome.error);
  EXPECT_EQ(pixelWidth(*view), 80);
}

// A screen filled again with a fresh answer asks its views for the pictures
// they show: each comes back as the same picture, not a second decode of its
// stored file (the earlier one is held while the load runs), and the one of a
// view given another address is let go.
TEST_F(PictureLoaderTest, AViewAskedAgainForThePictureItShowsGetsItBackWithoutASecondDecode) {
  for (const char* path : {"/pic/50x50/9.jpg", "/pic/70x70/10.jpg"}) {  // stored first
    auto view = ImageView::create();
    Outcome outcome;
    load(view, path, outcome);
    settle();
  }
  auto view = ImageView::create();
  auto other = ImageView::create();
  Outcome outcome;
  for (const auto& target : {view, other}) load(target, "/pic/50x50/9.jpg", outcome, true, 0, std::nullopt, true);
  settle();
  ASSERT_EQ(pixelWidth(*view), 50);
  std::weak_ptr<const platform::Image> shown = view->image();
  std::weak_ptr<const platform::Image> shownByOther = other->image();
  ASSERT_EQ(shown.lock(), shownByOther.lock()) << "one decode for one file";
  portal().clearLog();

  load(view, "/pic/50x50/9.jpg", outcome, true, 0, std::nullopt, true);
  load(other, "/pic/70x70/10.jpg", outcome, true, 0, std::nullopt, true);
  settle();
  EXPECT_EQ(outcome.failures, 0) << describe(outcome.error);
  EXPECT_EQ(view->image(), shown.lock()) << "the picture it showed, not a new decode";
  EXPECT_EQ(pixelWidth(*other), 70);
  load(view, "/pic/70x70/10.jpg", outcome, true, 0, std::nullopt, true);
  settle();
  EXPECT_TRUE(shown.expired()) << "a picture no view shows is let go";
  EXPECT_EQ(portal().requestCount(), 0u);
}

TEST_F(PictureLoaderTest, OpacityFollowsTheThemeAndAFailureRestoresIt) {
  struct Case {
    const char* mode;
    const char* path;
    double alphaBefore;
    double alphaAfter;
  } cases[] = {
      {kThemeModeNormal, "/pic/20x20/4.png", 0.5, 1.0},
      {kThemeModeBlack, "/pic/20x20/5.png", 1.0, kNightImageAlpha},
      {kThemeModeBlack, "/missing.png", 0.6, 1.0},  // failure: full opacity
      {kThemeModeBlack, "/missing2.png", 0.0, 0.0},  // a view faded out stays out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    AppDelegate::switchThemeMode(c.mode);
    auto view = ImageView::create();
    view->setAlpha(c.alphaBefore);
    Outcome outcome;
    load(view, c.path, outcome);
    settle();
    EXPECT_DOUBLE_EQ(view->alpha(), c.alphaAfter);
  }
}

TEST_F(PictureLoaderTest, FailedTransferKeepsThePlaceholderReportsTheErrorAndStoresNothing) {
  portal().overrideRoute("/notpicture.jpg", RouteOverride{200, "<html>no</html>", "text/html"});
  portal().overrideRoute("/broken.jpg", RouteOverride{200, "\xFF\xD8 cut short", "image/jpeg"});
  struct Case {
    const char* path;
    int status;
  } cases[] = {{"/notpicture.jpg", 200}, {"/absent.jpg", 404}, {"/broken.jpg", 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto view = ImageView::create();
    Outcome outcome;
    load(view, c.path, outcome);
    settle();
    EXPECT_EQ(view->image(), placeholder_);
    EXPECT_EQ(outcome.failures, 1);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->status, c.status);
    EXPECT_FALSE(platform::fileExists(cachedFile(kTempCacheDir, c.path)));
    EXPECT_FALSE(hasImageRequestOperation(*view));
  }
}

TEST_F(PictureLoaderTest, AddressDecidesTheStoredFormatAndWhetherItIsStored) {
  const std::string png = platform::Image::create(6, 6)->pngData();
  const std::string jpeg = platform::Image::create(6, 6)->jpegData(0.9);
  portal().overrideRoute("/upload/photo.PNG", RouteOverride{200, png, "image/png"});
  portal().overrideRoute("/upload/thumb.jpg", RouteOverride{200, jpeg, "image/jpeg"});
  portal().overrideRoute("/show", RouteOverride{200, jpeg, "image/jpeg"});
  portal().overrideRoute("/upload/banner.jpg", RouteOverride{200, png, "image/png"});
  struct Case {
    const char* path;
    bool stored;
    const char* signature;  // of the stored file
    const std::string* asSent;  // the body the stored file holds unchanged, if it does
  } cases[] = {
      {"/upload/photo.PNG", true, "\x89PNG", &png},
      {"/upload/thumb.jpg?w=120", true, "\xFF\xD8\xFF", &jpeg},
      {"/upload/banner.jpg", true, "\xFF\xD8\xFF", nullptr},  // a PNG at a JPEG address: encoded as JPEG
      {"/show?id=7", false, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto view = ImageView::create();
    Outcome outcome;
    load(view, c.path, outcome);
    settle();
    EXPECT_EQ(pixelWidth(*view), 6);
    const std::string file = cachedFile(kTempCacheDir, c.path);
    ASSERT_EQ(platform::isRegularFile(file), c.stored) << file;
    if (c.stored) {
      const std::string stored = *platform::readFileText(file);
      EXPECT_EQ(stored.rfind(c.signature, 0), 0u);
      if (c.asSent) {
        EXPECT_EQ(stored, *c.asSent);
      }
      auto back = platform::Image::imageWithData(stored, 1);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->pixelWidth(), 6);
    }
  }
  // Not stored, so fetched again on every load.
  portal().clearLog();
  auto view = ImageView::create();
  Outcome outcome;
  load(view, "/show?id=7", outcome);
  settle();
  EXPECT_EQ(portal().requestsTo("/show").size(), 1u);
}

TEST_F(PictureLoaderTest, PermanentCacheAndAnotherKeyNameTheStoredFile) {
  auto view = ImageView::create();
  Outcome outcome;
  load(view, "/pic/30x30/6.jpg", outcome, true, kPermImageCacheType, std::string("http://x/head.jpg"));
  settle();
  EXPECT_TRUE(platform::isRegularFile(platform::joinPath(pathInCacheDirectory(kPermImageCacheDir), "imghttpxhead.jpg")));
  EXPECT_FALSE(platform::fileExists(pathInCacheDirectory(kTempCacheDir)));

  // The key finds the stored picture whatever the address; the success callback
  // hears of it without request, at the theme's opacity.
  AppDelegate::switchThemeMode(kThemeModeBlack);
  portal().clearLog();
  auto other = ImageView::create();
  Outcome second;
  load(other, "/pic/99x99/7.jpg", second, true, kPermImageCacheType, std::string("http://x/head.jpg"), true);
  settle();
  EXPECT_EQ(second.successes, 1);
  EXPECT_FALSE(second.successHadRequest);
  EXPECT_EQ(pixelWidth(*other), 30);
  EXPECT_DOUBLE_EQ(other->alpha(), kNightImageAlpha);
  EXPECT_EQ(portal().requestCount(), 0u);
}

TEST_F(PictureLoaderTest, WithoutLoadCacheAlwaysDownloadsAndStillStores) {
  for (int round = 0; round < 2; ++round) {
    auto view = ImageView::create();
    Outcome outcome;
    load(view, "/pic/40x40/8.jpg", outcome, false);
    settle();
    EXPECT_EQ(pixelWidth(*view), 40);
  }
  EXPECT_EQ(portal().requestsTo("/pic/40x40/8.jpg").size(), 2u);
  EXPECT_TRUE(platform::isRegularFile(cachedFile(kTempCacheDir, "/pic/40x40/8.jpg")));
}

TEST_F(PictureLoaderTest, OnlyWebAddressesAreFetched) {
  auto view = ImageView::create();
  Outcome outcome;
  setImageWithURLRequest(view, pictureRequestWithURL("file:///etc/passwd"), placeholder_, true, 0, std::nullopt,
                         {}, [&](auto, auto, const platform::net::HttpError&) { ++outcome.failures; });
  settle();
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(view->image(), placeholder_);
}

TEST_F(PictureLoaderTest, StoredPictureReadOffTheMainLoopReachesOnlyAViewThatStillWaitsForIt) {
  // Two stored pictures; the view moves on while the first is being read.
  for (const char* path : {"/pic/50x50/9.jpg", "/pic/70x70/10.jpg"}) {
    auto view = ImageView::create();
    Outcome outcome;
    load(view, path, outcome);
    settle();
  }
  portal().clearLog();
  enum class MoveOn { Reused, Cancelled, Gone };
  struct Case {
    const char* name;
    MoveOn moveOn;
    int expectedWidth;  // 0: the placeholder stays
    int firstSuccesses;
  } cases[] = {
      {"reused for another stored picture", MoveOn::Reused, 70, 0},
      {"cancelled", MoveOn::Cancelled, 0, 0},
      {"gone", MoveOn::Gone, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = ImageView::create();
    Outcome first;
    Outcome second;
    load(view, "/pic/50x50/9.jpg", first, true, 0, std::nullopt, true);
    ASSERT_EQ(view->image(), placeholder_);
    switch (c.moveOn) {
      case MoveOn::Reused: load(view, "/pic/70x70/10.jpg", second, true, 0, std::nullopt, true); break;
      case MoveOn::Cancelled: cancelImageRequestOperation(*view); break;
      case MoveOn::Gone: view.reset(); break;
    }
    settle();
    EXPECT_EQ(first.successes, c.firstSuccesses);
    EXPECT_EQ(first.failures + second.failures, 0);
    if (!view) continue;
    EXPECT_EQ(second.successes, c.moveOn == MoveOn::Reused ? 1 : 0);
    if (c.expectedWidth) {
      EXPECT_EQ(pixelWidth(*view), c.expectedWidth);
    } else {
      EXPECT_EQ(view->image(), placeholder_);
    }
    EXPECT_FALSE(hasImageRequestOperation(*view));
  }
  EXPECT_EQ(portal().requestCount(), 0u);
}

TEST_F(PictureLoaderTest, OnlyTheLatestAskForAPictureIsLoadedAndDelivered) {
  // The worker is held on an earlier picture while the asks queue behind it.
  std::promise<void> release;
  std::shared_future<void> held = release.get_future().share();
  loadPictureInBackground(
      [held]() -> std::shared_ptr<platform::Image> {
        held.wait();
        return nullptr;
      },
      [](std::shared_ptr<platform::Image>) {});
  std::mutex mutex;
  std::vector<std::string> loaded;  // on the worker
  std::vector<std::string> delivered;
  auto loadNamed = [&](const std::string& name) -> PictureLoad {
    return [&, name] {
      std::lock_guard lock(mutex);
      loaded.push_back(name);
      return platform::Image::create(1, 1);
    };
  };
  auto deliverNamed = [&](const std::string& name) -> PictureDelivery {
    return [&, name](std::shared_ptr<platform::Image> picture) {
      if (picture) delivered.push_back(name);
    };
  };
  LatestPicture latest;
  latest.load(loadNamed("first"), deliverNamed("first"));
  const LatestPicture::Ask waitingForBytes = latest.ask();
  latest.load(loadNamed("second"), deliverNamed("second"));
  // Bytes for an ask that a newer one has replaced arrive late: nothing starts.
  latest.load(waitingForBytes, loadNamed("late"), deliverNamed("late"));
  {
    // An owner gone before its worker began.
    LatestPicture gone;
    gone.load(loadNamed("gone"), deliverNamed("gone"));
  }
  release.set_value();
  settle();
  EXPECT_EQ(loaded, std::vector<std::string>{"second"});
  EXPECT_EQ(delivered, std::vector<std::string>{"second"});

  // Given a picture some other way meanwhile: the load may run, its delivery never does.
  latest.load(loadNamed("third"), deliverNamed("third"));
  latest.drop();
  settle();
  EXPECT_EQ(delivered, std::vector<std::string>{"second"});
}

TEST_F(PictureLoaderTest, StoredFileThatDoesNotDecodeIsDownloadedAgainAndReplaced) {
  ASSERT_TRUE(createDirInCache(kTempCacheDir));
  const std::string file = cachedFile(kTempCacheDir, "/pic/90x30/11.jpg");
  ASSERT_TRUE(platform::writeFileAtomically(file, std::string("\xFF\xD8 half a file")));
  auto view = ImageView::create();
  Outcome outcome;
  load(view, "/pic/90x30/11.jpg", outcome, true, 0, std::nullopt, true);
  settle();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_TRUE(outcome.successHadRequest);
  EXPECT_EQ(pixelWidth(*view), 90);
  EXPECT_EQ(portal().requestsTo("/pic/90x30/11.jpg").size(), 1u);
  auto stored = platform::Image::imageWithData(*platform::readFileText(file), 1);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->pixelWidth(), 90);
}

TEST_F(PictureLoaderTest, StoredNameNeverLeavesItsFolder) {
  const std::string folder = pathInCacheDirectory(kTempCacheDir);
  ASSERT_TRUE(createDirInCache(kTempCacheDir));
  auto image = platform::Image::create(4, 4);
  EXPECT_TRUE(saveImageToCacheDir(folder, *image, "..", "png"));  // "img.." stays inside
  EXPECT_TRUE(platform::isRegularFile(platform::joinPath(folder, "img..")));
  EXPECT_TRUE(saveImageToCacheDir(folder, *image, std::string(400, 'a') + ".jpg", "jpg"));
  EXPECT_TRUE(loadImageData(folder, std::string(400, 'a') + ".jpg").has_value());
  EXPECT_FALSE(saveImageToCacheDir(folder, *image, "x.gif", "gif"));
  EXPECT_FALSE(saveImageToCacheDir(folder + "/none", *image, "x.png", "png"));
}

// A picture is decoded for the size its view shows it at, downloaded or read
// from the store alike, and never smaller than that size; the store keeps the
// picture whole, also where the address asks for another format than it came in.
TEST_F(PictureLoaderTest, APictureIsDecodedForItsViewsSizeDownloadedOrStoredAndStoredWhole) {
  const double scale = platform::Screen::mainScreen().scale();
  struct Case {
    const char* path;
    platform::Rect frame;
    platform::ContentMode mode;
    bool whole;  // decoded at its own size
  } cases[] = {
      {"/pic/640x400/11.jpg", {0, 0, 80, 50}, platform::ContentMode::ScaleAspectFill, false},
      {"/pic/640x400/12.jpg", {0, 0, 80, 50}, platform::ContentMode::Center, true},
      {"/pic/640x400/13.jpg", {}, platform::ContentMode::ScaleAspectFill, true},  // not laid out yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    int widths[2] = {0, 0};
    for (int& width : widths) {  // downloaded, then read from the store
      auto view = ImageView::create(c.frame);
      view->setContentMode(c.mode);
      Outcome outcome;
      load(view, c.path, outcome);
      settle();
      width = pixelWidth(*view);
    }
    EXPECT_EQ(widths[0], widths[1]) << "downloaded and stored alike";
    if (c.whole) {
      EXPECT_EQ(widths[0], 640);
    } else {
      EXPECT_LT(widths[0], 640);
      EXPECT_GE(widths[0], c.frame.width() * scale);
    }
  }

  // A JPEG at a PNG address, shown small: stored as a PNG of the whole picture.
  portal().overrideRoute("/upload/wide.png",
                         RouteOverride{200, platform::Image::create(640, 400)->jpegData(0.9), "image/jpeg"});
  auto view = ImageView::create({0, 0, 80, 50});
  view->setContentMode(platform::ContentMode::ScaleAspectFill);
  Outcome outcome;
  load(view, "/upload/wide.png", outcome);
  settle();
  EXPECT_LT(pixelWidth(*view), 640);
  const auto stored = platform::readFileText(cachedFile(kTempCacheDir, "/upload/wide.png"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->rfind("\x89PNG", 0), 0u);
  const auto back = platform::Image::imageWithData(*stored, 1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixelWidth(), 640) << "stored whole";
}

}  // namespace
}  // namespace vorn
