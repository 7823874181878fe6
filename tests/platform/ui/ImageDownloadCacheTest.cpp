/*
 * Fetches pictures from the test portal through the shared download cache and checks which layer
 * answers: memory, disk or the network. Each test passes an Answer to fetch, whose callback fills
 * it in, then runs the loop until it is done or looks at once where a cached answer is expected.
 * Request counts at the portal show whether a fetch reached the network, and route overrides
 * supply slow, wrong or very large answers. Because the cache is one shared object, the fixture
 * resets it around each test. The last test leaves the downloads aside and reads stored picture
 * files directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "support/VornTest.h"

namespace platform {
namespace {

// What the completion callback reported. The fetch writes into it by reference, so it must stay
// alive until the callback has run or the fetch is cancelled.
struct Answer {
  // Tells a fetch that failed from one that has not answered yet, as both have a null picture.
  bool done = false;
  // Counted so that a callback which runs twice for one fetch is noticed.
  int calls = 0;
  std::shared_ptr<const Bytes> picture;
  std::string error;
  ImageCacheType type = ImageCacheType::None;
};

class ImageDownloadCacheTest : public vorn::test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    // Tests share this manager, so a picture left by an earlier one could answer from a cache and
    // upset the request counts.
    cache().reset();
  }
  void TearDown() override {
    cache().reset();
    VornTest::TearDown();
  }
  static ImageDownloadCache& cache() { return ImageDownloadCache::sharedManager(); }
  std::string picture(const std::string& name) { return portal().baseUrl() + "/pic/" + name; }
  // Asks without a progress callback and returns the handle for cancelling. A caller may drop the
  // handle: the download still goes on to its answer.
  std::shared_ptr<ImageDownloadHandle> fetch(const std::string& url, Answer& answer) {
    return cache().downloadWithURL(url, nullptr,
                                   [&answer](std::shared_ptr<const Bytes> p, const std::string& e, ImageCacheType t,
                                             bool) {
                                     answer.done = true;
                                     ++answer.calls;
                                     answer.picture = std::move(p);
                                     answer.error = e;
                                     answer.type = t;
                                   });
  }
};

TEST_F(ImageDownloadCacheTest, DownloadsAsAPictureRequestAndServesTheSecondFromItsCaches) {
  std::string url = picture("120x80/seed1.jpg");
  Answer first;
  std::int64_t received = 0, expected = 0;
  // Progress overwrites both numbers at each report, so after completion they hold the last one,
  // which must give the full size as received and as expected.
  cache().downloadWithURL(url, [&](std::int64_t r, std::int64_t e) { received = r; expected = e; },
                          [&first](std::shared_ptr<const Bytes> p, const std::string& e, ImageCacheType t, bool) {
                            first.done = true;
                            first.picture = std::move(p);
                            first.error = e;
                            first.type = t;
                          });
  ASSERT_TRUE(runUntil([&] { return first.done; }));
  ASSERT_TRUE(first.picture) << first.error;
  EXPECT_EQ(first.type, ImageCacheType::None);
  EXPECT_TRUE(looksLikePicture(*first.picture));
  EXPECT_EQ(received, static_cast<std::int64_t>(first.picture->size()));
  EXPECT_EQ(expected, received);
  auto sent = portal().requestsTo("/pic/120x80/seed1.jpg");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("Accept"), "image/*");
  EXPECT_EQ(sent[0].header("Cookie"), "");

  // From memory, at once.
  Answer second;
  auto handle = fetch(url, second);
  // No loop runs between the fetch and this check: a memory hit calls back before downloadWithURL
  // returns.
  EXPECT_TRUE(second.done);
  EXPECT_TRUE(handle->isFinished());
  EXPECT_EQ(second.type, ImageCacheType::Memory);
  EXPECT_EQ(*second.picture, *first.picture);

  // From disk once memory is gone; still no second request.
  cache().clearMemory();
  Answer third;
  fetch(url, third);
  // A disk hit is also expected without running the loop.
  EXPECT_EQ(third.type, ImageCacheType::Disk);
  EXPECT_EQ(*third.picture, *first.picture);
  EXPECT_EQ(portal().requestsTo("/pic/120x80/seed1.jpg").size(), 1u);
  // The size counts the picture's own bytes and nothing more, so one picture stored once gives
  // exactly its length.
  EXPECT_EQ(cache().getSize(), first.picture->size());
}

TEST_F(ImageDownloadCacheTest, CancelledFirstFetchNeverAnswersWhileASecondStillDoes) {
  std::string url = picture("64x64/seed2.png");
  Answer cancelled, kept;
  // Both fetches ask for the same address before the loop runs and share one request, as the count
  // at the end shows. Cancelling the first must therefore leave that request running for the
  // second.
  auto first = fetch(url, cancelled);
  auto second = fetch(url, kept);
  first->cancel();
  EXPECT_TRUE(first->isCancelled());
  ASSERT_TRUE(runUntil([&] { return kept.done; }));
  // Runs on a little after the second answer, so that a late callback to the cancelled fetch would
  // still be caught.
  runFor(0.1);
  EXPECT_FALSE(cancelled.done);
  EXPECT_TRUE(kept.picture);
  EXPECT_EQ(portal().requestsTo("/pic/64x64/seed2.png").size(), 1u);
}

TEST_F(ImageDownloadCacheTest, CancellingTheOnlyFetchStopsItAndCachesNothing) {
  vorn::portal::RouteOverride stall;
  stall.delaySeconds = 1.0;
  stall.contentType = "image/jpeg";
  stall.body = "\xFF\xD8\xFF";
  portal().overrideRoute("/pic/10x10/slow.jpg", stall);
  Answer answer;
  auto handle = fetch(picture("10x10/slow.jpg"), answer);
  handle->cancel();
  // Goes on long past the route's delay, so an answer that survived the cancel would have time to
  // arrive and be cached.
  runFor(20);
  EXPECT_FALSE(answer.done);
  EXPECT_EQ(cache().imageFromMemoryCache(picture("10x10/slow.jpg")), nullptr);
  EXPECT_EQ(cache().getDiskCount(), 0u);
}

TEST_F(ImageDownloadCacheTest, RefusesOtherSchemesAndAnswersThatAreNotPictures) {
  Answer file;
  fetch("file:///etc/passwd", file);
  // The refusal comes during the call itself, with an error and no wait.
  EXPECT_TRUE(file.done);
  EXPECT_FALSE(file.picture);
  EXPECT_FALSE(file.error.empty());

  // The status keeps its default here, so it is the HTML content that must get the answer refused,
  // and nothing of it may reach the disk.
  vorn::portal::RouteOverride page;
  page.body = "<html>not a picture</html>";
  page.contentType = "text/html";
  portal().overrideRoute("/pic/5x5/page.jpg", page);
  Answer html;
  fetch(picture("5x5/page.jpg"), html);
  ASSERT_TRUE(runUntil([&] { return html.done; }));
  EXPECT_FALSE(html.picture);
  EXPECT_EQ(cache().getDiskCount(), 0u);

  portal().overrideRoute("/pic/5x5/missing.jpg", vorn::portal::RouteOverride{404, "", "text/plain"});
  Answer missing;
  fetch(picture("5x5/missing.jpg"), missing);
  ASSERT_TRUE(runUntil([&] { return missing.done; }));
  EXPECT_FALSE(missing.picture);
  // A failure is reported once, like a success.
  EXPECT_EQ(missing.calls, 1);
}

// The memory cache holds pictures up to its bound in bytes: past it the ones
// fetched longest ago go (the disk still answers for them), the newest stay.
TEST_F(ImageDownloadCacheTest, TheMemoryCacheLetsTheOldestPicturesGoPastItsBoundInBytes) {
  // Eight fill the cache; ten push the first two out.
  constexpr int kPictures = 10;
  // The division rounds down, so eight pictures never exceed the bound. Each body is 4 bytes of
  // start, each - 6 of filler and 2 of end, which makes exactly this size.
  const std::size_t each = ImageDownloadCache::kMemoryLimitBytes / 8;
  for (int i = 0; i < kPictures; ++i) {
    vorn::portal::RouteOverride big;
    // A JPEG's start and end around its bytes: what the disk keeps reads whole.
    big.body = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(each - 6, static_cast<char>('a' + i)) + "\xFF\xD9";
    big.contentType = "image/jpeg";
    portal().overrideRoute("/pic/big/" + std::to_string(i) + ".jpg", big);
    Answer answer;
    fetch(picture("big/" + std::to_string(i) + ".jpg"), answer);
    // Waiting for each picture before asking for the next fixes their age: 0 is the oldest and 9
    // the newest.
    ASSERT_TRUE(runUntil([&] { return answer.done; }));
    ASSERT_TRUE(answer.picture) << answer.error;
  }
  for (int i = 0; i < kPictures; ++i) {
    SCOPED_TRACE(i);
    // With ten pictures this holds from 2 up, so 0 and 1 must be gone from memory.
    const bool newest = i >= kPictures - 8;
    EXPECT_EQ(cache().imageFromMemoryCache(picture("big/" + std::to_string(i) + ".jpg")) != nullptr, newest);
  }
  Answer again;
  fetch(picture("big/0.jpg"), again);
  ASSERT_TRUE(runUntil([&] { return again.done; }));
  EXPECT_EQ(again.type, ImageCacheType::Disk);
  // Still only the request of the first round: the disk answered this time.
  EXPECT_EQ(portal().requestsTo("/pic/big/0.jpg").size(), 1u);
}

TEST_F(ImageDownloadCacheTest, ClearingTheDiskEmptiesItsSize) {
  Answer answer;
  fetch(picture("32x32/seed3.jpg"), answer);
  ASSERT_TRUE(runUntil([&] { return answer.done; }));
  EXPECT_GT(cache().getSize(), 0u);
  EXPECT_TRUE(fileExists(cache().cachePathForKey(picture("32x32/seed3.jpg"))));
  EXPECT_EQ(cache().diskCachePath(), joinPath(cachesDirectory(), "ImageDownloadCache"));
  cache().clearDisk();
  EXPECT_EQ(cache().getSize(), 0u);
  // Without this the picture could still come from memory, and the second request would never be
  // made.
  cache().clearMemory();
  Answer again;
  fetch(picture("32x32/seed3.jpg"), again);
  ASSERT_TRUE(runUntil([&] { return again.done; }));
  EXPECT_EQ(again.type, ImageCacheType::None);
  EXPECT_EQ(portal().requestsTo("/pic/32x32/seed3.jpg").size(), 2u);
}

// A picture a cache kept is read whole or not at all: one whose write was cut
// short (its signature there, its end missing) or that holds no picture is
// removed, so it is fetched again; a whole one, padding after its end
// allowed, or another kind of picture, reads as it is.
TEST_F(ImageDownloadCacheTest, AStoredPictureCutShortIsRemovedAndReadsAsNotStored) {
  // A plain picture of 16 by 16 pixels at four bytes each, 1024 bytes all set to 200, encoded
  // below to get a real PNG and JPEG.
  Image shown(16, 16, 1, std::vector<std::uint8_t>(16 * 16 * 4, 200));
  const std::string png = shown.pngData(), jpeg = shown.jpegData(0.8);
  // The cut JPEG lacks just its last byte, half of the FF D9 end marker, while the cut PNG loses
  // its whole second half. The GIF is only a signature and a closing semicolon, yet it reads.
  const struct {
    const char* what;
    std::string bytes;
    bool read;
  } cases[] = {
      {"a whole PNG", png, true},
      {"a whole JPEG", jpeg, true},
      {"a JPEG with padding after its end", jpeg + std::string(3, '\0'), true},
      {"a GIF", "GIF89a;", true},
      {"a PNG cut short", png.substr(0, png.size() / 2), false},
      {"a JPEG cut short", jpeg.substr(0, jpeg.size() - 1), false},
      {"another program's bytes", "not a picture", false},
  };
  const std::string file = joinPath(cachesDirectory(), "stored-picture");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, since a read that fails removes the file.
    ASSERT_TRUE(writeFileAtomically(file, c.bytes));
    const auto read = readStoredPicture(file);
    EXPECT_EQ(read.has_value(), c.read);
    if (read) {
      // The bytes come back unchanged, with the three zero bytes of padding still at the end.
      EXPECT_EQ(std::string(read->begin(), read->end()), c.bytes);
    }
    EXPECT_EQ(fileExists(file), c.read) << "what does not read goes";
  }
  // A path where no file was written also reads as nothing stored.
  EXPECT_FALSE(readStoredPicture(file + "-none"));
}

}  // namespace
}  // namespace platform
