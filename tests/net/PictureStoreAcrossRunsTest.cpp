#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/PortalTest.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"

namespace vorn {
namespace {

using test::PortalTest;

class PictureStoreAcrossRunsTest : public PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    platform::ImageDownloadCache::sharedManager().reset();
  }
  void TearDown() override {
    platform::ImageDownloadCache::sharedManager().reset();
    PortalTest::TearDown();
  }

 public:
  // Loads the picture into a fresh view as the lists do; its pixel width, 0
  // when it did not arrive.
  int loadIntoView(const std::string& url) {
    auto view = platform::ImageView::create();
    setImageWithURLRequest(view, pictureRequestWithURL(url), nullptr, true, 0, std::nullopt);
    platform::RunLoop::main().settle();
    return view->image() ? view->image()->pixelWidth() : 0;
  }
  // Fetches the picture through the shared downloader; its size in bytes, 0
  // when it did not arrive.
  std::size_t download(const std::string& url, platform::ImageCacheType* from) {
    bool done = false;
    std::size_t size = 0;
    platform::ImageDownloadCache::sharedManager().downloadWithURL(
        url, nullptr, [&](std::shared_ptr<const platform::Bytes> picture, const std::string&,
                          platform::ImageCacheType type, bool) {
          done = true;
          size = picture ? picture->size() : 0;
          *from = type;
        });
    EXPECT_TRUE(runUntil([&] { return done; }));
    return size;
  }
};

// Each store keeps what one run fetched (or was handed) so that a later run
// finds it: `keep` stores the picture at the address, `find` says whether the
// address's picture is answered, and `folder` is where its files lie.
struct PictureStore {
  const char* name;
  std::function<std::string()> folder;
  std::function<bool(PictureStoreAcrossRunsTest&, const std::string& url)> keep;
  std::function<bool(PictureStoreAcrossRunsTest&, const std::string& url)> find;
};

TEST_F(PictureStoreAcrossRunsTest, APictureStoredWhileThePortalAnsweredAtOnePortIsFoundAtTheNext) {
  const std::string advert = platform::Image::create(6, 4)->pngData();
  const PictureStore stores[] = {
      {"the lists' pictures", [] { return pathInCacheDirectory(kTempCacheDir); },
       [](PictureStoreAcrossRunsTest& t, const std::string& url) { return t.loadIntoView(url) == 64; },
       [](PictureStoreAcrossRunsTest& t, const std::string& url) { return t.loadIntoView(url) == 64; }},
      {"the downloader's pictures", [] { return platform::ImageDownloadCache::sharedManager().diskCachePath(); },
       [](PictureStoreAcrossRunsTest& t, const std::string& url) {
         platform::ImageCacheType from{};
         return t.download(url, &from) > 0 && from == platform::ImageCacheType::None;
       },
       [](PictureStoreAcrossRunsTest& t, const std::string& url) {
         platform::ImageCacheType from{};
         return t.download(url, &from) > 0 && from == platform::ImageCacheType::Disk;
       }},
      {"the launch advert", [] { return caches().adCacheDir(); },
       [&advert](PictureStoreAcrossRunsTest&, const std::string& url) {
         return caches().saveAdCache(platform::Bytes(advert.begin(), advert.end()), url);
       },
       [&advert](PictureStoreAcrossRunsTest&, const std::string& url) {
         const auto stored = caches().loadAdCacheWithKey(url);
         return stored && std::string(stored->begin(), stored->end()) == advert;
       }},
  };
  int picture = 0;
  for (const PictureStore& store : stores) {
    SCOPED_TRACE(store.name);
    const std::string path = "/pic/64x48/" + std::to_string(++picture) + ".jpg";
    PortalHosts::setAllBaseUrls(portal().baseUrl());
    ASSERT_TRUE(store.keep(*this, portal().baseUrl() + path));
    ASSERT_EQ(platform::listDirectory(store.folder()).size(), 1u);

    // The next run: a fresh memory, and the demo portal on another port.
    platform::ImageDownloadCache::sharedManager().reset();
    portal::DemoPortal next;
    ASSERT_TRUE(next.start());
    ASSERT_NE(next.baseUrl(), portal().baseUrl());
    PortalHosts::setAllBaseUrls(next.baseUrl());
    EXPECT_TRUE(store.find(*this, next.baseUrl() + path));
    EXPECT_EQ(next.requestCount(), 0u) << "answered from the store, without a request";
    EXPECT_EQ(platform::listDirectory(store.folder()).size(), 1u) << "no second copy for the new port";

    // Another host's address at that port is not the portal's picture.
    EXPECT_FALSE(store.find(*this, "http://127.0.0.2:" + std::to_string(next.port()) + path));
    next.stop();
  }
}

}  // namespace
}  // namespace vorn
