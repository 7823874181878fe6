// Generated pictures are real, decodable JPEG and PNG files of the size asked
// for, served with the right content type; bad names and sizes are refused.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "portal/DemoPortal.h"
#include "portal/pictures/PictureGenerator.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

// Fetches pictures from a demo portal started afresh for each fixture test and decodes them with
// libjpeg and libpng, so that size, transparency and colour are judged from the pixels and not
// only from headers. Both decoders report through one result whose ok flag is set only once
// decoding has run to its end. Refused names are checked by their HTTP status, and the name parser
// is also called directly, without a portal.
struct Decoded {
  bool ok = false;
  int width = 0;
  int height = 0;
  // Stays -1 until the first row is read, and for a PNG throughout.
  int cornerBrightness = -1;  // a JPEG's top-left pixel, its least channel
};

// mgr has to stay the first member: libjpeg hands back only a pointer to it, which onJpegError
// casts to the whole struct to reach the jump buffer.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg's default error_exit ends the process, and a replacement must not return to the library,
// so this jumps back to the setjmp in decodeJpeg.
void onJpegError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Decodes every scanline, so a truncated or corrupt file fails.
Decoded decodeJpeg(const std::string& bytes) {
  Decoded d;
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  // Set after jpeg_std_error, which fills in every handler and would overwrite it.
  err.mgr.error_exit = onJpegError;
  // The jump target must be in place before the first libjpeg call that can fail. A fresh result
  // is returned because d may have been changed since setjmp, which leaves its value indeterminate
  // after the jump.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return Decoded{};
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  // One row holds every channel of every pixel: 320 pixels of 3 components take 960 bytes.
  std::vector<unsigned char> row(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    // Runs for the first row only, as the value is then 0 or more. A first pixel of 255, 250, 240
    // gives 240, so a high result means that all channels are bright.
    if (d.cornerBrightness < 0) d.cornerBrightness = *std::min_element(row.begin(), row.begin() + cinfo.output_components);
  }
  d.width = static_cast<int>(cinfo.output_width);
  d.height = static_cast<int>(cinfo.output_height);
  // Valid only after every scanline has been read; libjpeg raises an error if rows are left.
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  d.ok = true;
  return d;
}

Decoded decodePng(const std::string& bytes) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
  // Must come after the begin call, which writes the file's own format here, and before
  // PNG_IMAGE_SIZE, which depends on it: 33x17 in RGB needs 33 * 3 * 17 = 1683 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return d;
  }
  d.ok = true;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  return d;
}

class PictureGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(portal_.start()); }
  httplib::Result get(const std::string& target) {
    auto c = test::portalClient(portal_.port());
    // Targets are sent as written, since the cases carry their own percent escapes.
    c.set_url_encode(false);
    return c.Get(target.c_str());
  }
  DemoPortal portal_;
};

TEST_F(PictureGeneratorTest, ServesDecodablePicturesOfTheAskedSize) {
  struct Case {
    const char* target;
    bool png;
    int width;
    int height;
  };
  // Covers both JPEG endings, the smallest side of 1, the largest of 2000 and a percent-encoded
  // Chinese seed.
  const Case cases[] = {
      {"/pic/320x160/focus-1.jpg", false, 320, 160},
      {"/pic/320x160/focus-1.jpeg", false, 320, 160},
      {"/pic/640x916/launch-advert.jpg", false, 640, 916},
      {"/pic/1x1/a.jpg", false, 1, 1},
      {"/pic/2000x3/wide.jpg", false, 2000, 3},
      {"/pic/120x120/button.png", true, 120, 120},
      {"/pic/1x1/a.png", true, 1, 1},
      {"/pic/7x2000/tall.png", true, 7, 2000},
      {"/pic/33x17/%E6%96%B0%E8%BD%A6.png", true, 33, 17},
  };
  for (const auto& tc : cases) {
    auto res = get(tc.target);
    ASSERT_TRUE(res) << tc.target;
    EXPECT_EQ(res->status, 200) << tc.target;
    const std::string& body = res->body;
    if (tc.png) {
      EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
      // The full eight-byte PNG signature; a JPEG is recognised below by its start marker and the
      // 0xFF that opens the next one.
      EXPECT_EQ(body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << tc.target;
    } else {
      EXPECT_EQ(res->get_header_value("Content-Type"), "image/jpeg");
      EXPECT_EQ(body.substr(0, 3), "\xFF\xD8\xFF") << tc.target;
    }
    Decoded d = tc.png ? decodePng(body) : decodeJpeg(body);
    EXPECT_TRUE(d.ok) << tc.target;
    EXPECT_EQ(d.width, tc.width) << tc.target;
    EXPECT_EQ(d.height, tc.height) << tc.target;
  }
}

// What stands on nothing (an advert's badge, a car seen from above; a brand's
// logo, a disc that a list's round frame holds, by day and by night) is
// clear at its corners and opaque in its middle.
TEST_F(PictureGeneratorTest, ABadgeAndABrandsLogoStandOnAClearGround) {
  for (const char* target : {"/pic/220x220/news-advert-badge.png", "/pic/220x220/brand-33.png", "/pic/220x220/brand-hot.png"}) {
    SCOPED_TRACE(target);
    auto res = get(target);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, res->body.data(), res->body.size()));
    // RGBA keeps the alpha channel, which decodePng drops by asking for RGB.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // Four bytes a pixel with alpha last: at width 220, point (110, 110) is pixel 24310, so its
    // alpha is byte 97243.
    const auto alphaAt = [&](int x, int y) { return pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(2, 2), 0);
    // Two pixels in from the far corner, as (2, 2) is from the near one: the last index is 219.
    EXPECT_EQ(alphaAt(217, 217), 0);
    EXPECT_EQ(alphaAt(110, 110), 255);
    // Asked as a JPEG, which holds no clear, it stands on white.
    auto jpeg = get(std::string(target).replace(std::string(target).size() - 3, 3, "jpg"));
    ASSERT_TRUE(jpeg);
    const Decoded decoded = decodeJpeg(jpeg->body);
    ASSERT_TRUE(decoded.ok);
    // The least channel is near 255 only if all are; the margin leaves room for JPEG loss.
    EXPECT_GE(decoded.cornerBrightness, 245);
  }
  // A scene of the same size is opaque everywhere.
  auto scene = get("/pic/220x220/news-advert.png");
  ASSERT_TRUE(scene);
  png_image plain{};
  plain.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&plain, scene->body.data(), scene->body.size()));
  // After the begin call alone, format still describes the file itself, so this shows that the PNG
  // was stored without an alpha channel.
  EXPECT_EQ(plain.format & PNG_FORMAT_FLAG_ALPHA, 0u);
  // Needed because no finish call follows to release what the begin call allocated.
  png_image_free(&plain);
}

TEST_F(PictureGeneratorTest, SameSeedGivesTheSamePictureOtherSeedsDiffer) {
  auto a1 = get("/pic/64x48/alpha.png");
  auto a2 = get("/pic/64x48/alpha.png");
  auto b = get("/pic/64x48/beta.png");
  ASSERT_TRUE(a1 && a2 && b);
  // Whole files are compared, so the encoding has to be repeatable as well as the drawing.
  EXPECT_EQ(a1->body, a2->body);
  EXPECT_NE(a1->body, b->body);
}

TEST_F(PictureGeneratorTest, MalformedNamesAndSizesAreRefused) {
  // Sizes of 0 and 2001 sit just outside the accepted 1 to 2000, and 99999999999 does not fit a
  // 32-bit int. The rest break the shape: a missing or non-numeric side, another or no ending, an
  // empty seed, an extra slash.
  for (const char* target :
       {"/pic/0x10/a.jpg", "/pic/10x0/a.jpg", "/pic/2001x10/a.jpg", "/pic/10x2001/a.png",
        "/pic/99999999999x10/a.jpg", "/pic/-5x10/a.jpg", "/pic/10x/a.jpg", "/pic/x10/a.jpg",
        "/pic/abcxdef/a.jpg", "/pic/10x10/a.gif", "/pic/10x10/a", "/pic/10x10/.jpg",
        "/pic/10x10", "/pic/", "/pic/10x10/a/b.jpg"}) {
    auto res = get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, 400) << target;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8") << target;
  }
}

TEST(PictureGeneratorParse, ReadsSizeSeedAndKind) {
  auto p = PictureGenerator::parse("/pic/320x160/news-1024581.jpg");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 320);
  EXPECT_EQ(p->height, 160);
  EXPECT_EQ(p->seed, "news-1024581");
  EXPECT_FALSE(p->png);
  // Only the last dot starts the ending, so a seed may contain dots itself.
  auto q = PictureGenerator::parse("/pic/2000x2000/a.b.png");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->seed, "a.b");
  EXPECT_TRUE(q->png);
  // A path that merely begins with "/pic" is not taken for a picture.
  EXPECT_FALSE(PictureGenerator::parse("/picture/10x10/a.jpg"));
}

}  // namespace
}  // namespace vorn::portal
