#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "UiTestFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MissingPictures.h"
#include "platform/ui/ScaledDecoding.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UprightPicture.h"
#include "platform/ui/View.h"

namespace platform::testing {
namespace {

// Takes the misses of named pictures over while it lives (the test programs
// fail on any other), and keeps their names.
struct MissesExpected {
  MissesExpected() : before(setMissingPictureListener([this](const std::string& name) { names.push_back(name); })) {}
  ~MissesExpected() { setMissingPictureListener(before); }
  std::vector<std::string> names;
  MissingPictureListener before;
};

class ImageTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("vorn-images-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    saved = Image::resourceDirectory();
    Image::setResourceDirectory(dir.string());
  }
  void TearDown() override {
    Image::setResourceDirectory(saved);
    std::filesystem::remove_all(dir);
    UiTest::TearDown();
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // A 4x2 picture: red left half, blue right half.
  static std::shared_ptr<Image> sample() {
    auto image = Image::create(4, 2, 1);
    auto& px = image->mutablePixels();
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        auto* p = &px[(y * 4 + x) * 4];
        p[0] = x < 2 ? 255 : 0;
        p[2] = x < 2 ? 0 : 255;
        p[3] = 255;
      }
    return image;
  }
  std::filesystem::path dir;
  std::string saved;
};

TEST_F(ImageTest, PngRoundTripKeepsEveryPixelAndJpegStaysClose) {
  auto image = sample();
  auto back = Image::imageWithData(image->pngData());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixels(), image->pixels());

  auto big = Image::imageWithColor(Color::rgb255(53, 160, 217), {16, 16});
  auto jpeg = Image::imageWithData(big->jpegData(0.9));
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->size(), (Size{16, 16}));
  Color c = jpeg->pixelAt(8, 8);
  EXPECT_NEAR(c.red255(), 53, 3);
  EXPECT_NEAR(c.green255(), 160, 3);
  EXPECT_NEAR(c.blue255(), 217, 3);
  EXPECT_LT(big->jpegData(0.1).size(), big->jpegData(1.0).size());
}

// Bands of colour a row each, seven rows high so that rows do not come in
// whole groups, with one alpha per band: the encoder flattens each band on
// white, and the decoder gives every row its own band back, opaque.
TEST_F(ImageTest, JpegFlattensOnWhiteAndDecodesEveryRowOpaque) {
  struct Band { int r, g, b, a; int flatR, flatG, flatB; };
  const Band bands[] = {
      {200, 40, 40, 255, 200, 40, 40},   {40, 200, 40, 255, 40, 200, 40}, {40, 40, 200, 255, 40, 40, 200},
      {0, 0, 0, 0, 255, 255, 255},       {0, 0, 0, 128, 127, 127, 127},   {200, 200, 40, 255, 200, 200, 40},
      {40, 200, 200, 255, 40, 200, 200},
  };
  const int width = 24, rowsPerBand = 8, height = 7 * rowsPerBand;
  auto image = Image::create(width, height, 1);
  auto& px = image->mutablePixels();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Band& band = bands[y / rowsPerBand];
      std::uint8_t* p = &px[(std::size_t(y) * width + x) * 4];
      p[0] = std::uint8_t(band.r), p[1] = std::uint8_t(band.g), p[2] = std::uint8_t(band.b), p[3] = std::uint8_t(band.a);
    }
  auto back = Image::imageWithData(image->jpegData(1.0));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->pixelWidth(), width);
  ASSERT_EQ(back->pixelHeight(), height);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const int y = i * rowsPerBand + rowsPerBand / 2;
    const Color c = back->pixelAt(width / 2, y);
    EXPECT_NEAR(c.red255(), bands[i].flatR, 4);
    EXPECT_NEAR(c.green255(), bands[i].flatG, 4);
    EXPECT_NEAR(c.blue255(), bands[i].flatB, 4);
  }
  for (std::size_t i = 3; i < back->pixels().size(); i += 4) ASSERT_EQ(back->pixels()[i], 255) << i;

  // A turned picture is encoded upright: red (left half) comes out on top.
  auto turned = Image::imageWithData(sample()->withOrientation(ImageOrientation::Right)->jpegData(1.0));
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->pixelWidth(), 2);
  EXPECT_EQ(turned->pixelHeight(), 4);
  EXPECT_GT(turned->pixelAt(0, 0).red255(), 200);
  EXPECT_GT(turned->pixelAt(1, 3).blue255(), 200);
}

TEST_F(ImageTest, BytesDecodedWhileTheirPictureIsHeldGiveThatPicture) {
  const std::string png = sample()->pngData();
  const std::string jpeg = sample()->jpegData(0.8);
  auto first = Image::imageWithData(png);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Image::imageWithData(png), first);
  EXPECT_EQ(Image::imageWithData(std::string(png)), first);  // the same bytes elsewhere
  struct Case { const char* name; std::string bytes; double scale; } others[] = {
      {"other scale", png, 2}, {"other bytes", jpeg, 1}, {"one byte more", png + '\0', 1}};
  for (const Case& c : others) {
    SCOPED_TRACE(c.name);
    auto other = Image::imageWithData(c.bytes, c.scale);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->scale(), c.scale);
  }
  const PixelBytes pixels = first->pixels();
  first.reset();
  auto again = Image::imageWithData(png);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pixels(), pixels);

  // A named file keeps its own picture and name.
  write("Shared@2x.png", png);
  auto file = Image::imageWithContentsOfFile((dir / "Shared@2x.png").string());
  auto bytes = Image::imageWithData(png, 2);
  ASSERT_NE(file, nullptr);
  EXPECT_NE(file, bytes);
  EXPECT_EQ(file->name(), "Shared@2x.png");
  EXPECT_EQ(bytes->name(), "");
}

// A JPEG decoded for the size it is shown at comes at the smallest eighth of
// its size that covers that size both ways, keeps its size in points and its
// colours; a PNG, a picture no larger, and no size at all decode whole.
TEST_F(ImageTest, PicturesDecodedForTheirShownSizeCoverItAndKeepTheirSizeInPoints) {
  auto photo = Image::create(800, 600, 1);
  auto& px = photo->mutablePixels();
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      auto* p = &px[(std::size_t(y) * 800 + x) * 4];
      p[0] = x < 400 ? 230 : 20;
      p[1] = 40;
      p[2] = x < 400 ? 20 : 230;
      p[3] = 255;
    }
  const std::string jpeg = photo->jpegData(0.9);
  const std::string png = photo->pngData();
  struct Case {
    const char* what;
    const std::string& bytes;
    Size shown;
    int pixelWidth, pixelHeight;
  } cases[] = {
      {"a quarter exactly", jpeg, {200, 150}, 200, 150},
      {"a little more than a quarter: three eighths", jpeg, {201, 100}, 300, 225},
      {"taller than wide in its view", jpeg, {100, 300}, 400, 300},
      {"an eighth covers a thumbnail", jpeg, {60, 40}, 100, 75},
      {"shown larger than it is", jpeg, {1600, 1200}, 800, 600},
      {"no size", jpeg, {0, 0}, 800, 600},
      {"a PNG", png, {200, 150}, 800, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto picture = imageWithDataShownAt(c.bytes, 1, c.shown);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixelWidth(), c.pixelWidth);
    EXPECT_EQ(picture->pixelHeight(), c.pixelHeight);
    EXPECT_DOUBLE_EQ(picture->size().width, 800);
    EXPECT_NEAR(picture->size().height, 600, 1);
    const Color left = picture->pixelAt(c.pixelWidth / 4, c.pixelHeight / 2);
    const Color right = picture->pixelAt(c.pixelWidth * 3 / 4, c.pixelHeight / 2);
    EXPECT_GT(left.red255(), 200);
    EXPECT_GT(right.blue255(), 200);
  }
  // The same bytes shown at another size are another picture; at the same size, the one held.
  auto quarter = imageWithDataShownAt(jpeg, 1, {200, 150});
  EXPECT_EQ(imageWithDataShownAt(jpeg, 1, {200, 150}), quarter);
  EXPECT_NE(Image::imageWithData(jpeg, 1), quarter);

  // What an image view shows: its bounds at the screen's scale, when its mode scales the picture.
  auto view = ImageView::create({0, 0, 100, 75});
  const double scale = Screen::mainScreen().scale();
  for (ContentMode mode : {ContentMode::ScaleToFill, ContentMode::ScaleAspectFit, ContentMode::ScaleAspectFill}) {
    view->setContentMode(mode);
    EXPECT_EQ(shownPixelsIn(*view).width, std::ceil(100 * scale));
    EXPECT_EQ(shownPixelsIn(*view).height, std::ceil(75 * scale));
  }
  view->setContentMode(ContentMode::Center);
  EXPECT_EQ(shownPixelsIn(*view).width, 0) << "a picture shown at its own size decodes whole";
  EXPECT_EQ(shownPixelsIn(*ImageView::create()).width, 0) << "a view not laid out yet";
}

// Buffers of 2 MB and more live in mappings of their own: growing across the
// boundary, copying and shrinking keep every byte, a large one starts on a
// large-page boundary, and once it moves nothing of its mapping is left, its
// last large page included.
TEST_F(ImageTest, PixelBuffersKeepTheirBytesAcrossTheLargeBufferBoundary) {
  const std::size_t large = PixelBytes::kLargeBytes;
  const std::size_t sizes[] = {large - 1, large, large + 4097, 2 * large + large / 2, 3 * large + 123};
  auto pattern = [](std::size_t i) { return std::uint8_t((i * 131 + i / 4096) & 0xFF); };
  for (const std::size_t size : sizes) {
    SCOPED_TRACE(size);
    PixelBytes bytes;
    bytes.resize(size / 2);  // starts small, then grows past its first buffer
    bytes.resize(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = pattern(i);
    if (size >= large) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes.data()) % large, 0u);
    }
    const PixelBytes copy = bytes;
    const std::uint8_t* moved = bytes.data();
    bytes.resize(size + large);  // moves to a bigger mapping
    if (size >= large) {
      // A buffer three quarters or more into its last large page has that page whole.
      const std::size_t span = size % large >= large / 4 * 3 ? (size + large - 1) / large * large : size;
      std::size_t stillMapped = 0;
      for (std::size_t at = 0; at < span; at += 4096) {
        unsigned char resident = 0;
        stillMapped += ::mincore(const_cast<std::uint8_t*>(moved) + at, 4096, &resident) == 0 || errno != ENOMEM;
      }
      EXPECT_EQ(stillMapped, 0u);
    }
    bytes.resize(large / 4);
    bytes.shrinkToFit();         // back on the heap
    ASSERT_EQ(copy.size(), size);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < size; ++i) wrong += copy[i] != pattern(i);
    for (std::size_t i = 0; i < bytes.size(); ++i) wrong += bytes[i] != pattern(i);
    EXPECT_EQ(wrong, 0u);
  }
}

// A buffer holds its last large page whole only when it fills most of it: a
// screen's picture, 0.8 MB into its second one, takes no memory past its own
// small pages.
TEST_F(ImageTest, PixelBuffersTakeLittleMemoryPastTheirEnd) {
  const std::size_t large = PixelBytes::kLargeBytes, page = 4096;
  const std::size_t screen = 640 * 1136 * 4;
  struct Case {
    std::size_t size;
    std::size_t memory;
  } cases[] = {
      {1000, 1000},
      {screen, (screen + page - 1) / page * page},
      {large + large / 2, large + large / 2},
      {large + large / 4 * 3 - 1, large + large / 4 * 3},
      {large + large / 4 * 3, 2 * large},
      {3 * large, 3 * large},
  };
  for (const auto& c : cases) EXPECT_EQ(PixelBytes::memoryFor(c.size), c.memory) << c.size;
}

TEST_F(ImageTest, BadBytesGiveNoPicture) {
  EXPECT_EQ(Image::imageWithData(""), nullptr);
  EXPECT_EQ(Image::imageWithData("not a picture"), nullptr);
  std::string png = sample()->pngData();
  EXPECT_EQ(Image::imageWithData(png.substr(0, png.size() / 2)), nullptr);
  std::string jpeg = sample()->jpegData(0.8);
  EXPECT_EQ(Image::imageWithData(jpeg.substr(0, 20)), nullptr);
}

// A grey picture of the size, all black: small files that decode big.
std::string blackPng(int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> pixels(std::size_t(width) * height);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

std::string blackJpeg(int width, int height) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width));
  JSAMPROW rows[1] = {row.data()};
  while (info.next_scanline < info.image_height) jpeg_write_scanlines(&info, rows, 1);
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

TEST_F(ImageTest, PicturesBiggerThanAnyScreenNeedsAreRefusedAsFailedLoads) {
  struct Case {
    const char* what;
    std::string bytes;
    bool decoded;
  } cases[] = {
      {"png 1024 x 1024", blackPng(1024, 1024), true},
      {"png 4097 x 4096", blackPng(4097, 4096), false},
      {"png 16384 x 1100", blackPng(16384, 1100), false},
      {"jpeg 1024 x 1024", blackJpeg(1024, 1024), true},
      {"jpeg 4096 x 4097", blackJpeg(4096, 4097), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    auto picture = Image::imageWithData(c.bytes);
    EXPECT_EQ(picture != nullptr, c.decoded);
  }
}

TEST_F(ImageTest, NamedResourcesPreferTheDoubleScaleFile) {
  write("Logo@2x.png", Image::create(40, 20, 1)->pngData());
  write("Logo.png", Image::create(20, 10, 1)->pngData());
  write("Plain.png", Image::create(30, 30, 1)->pngData());
  write("Photo.jpg", sample()->jpegData(0.8));
  struct Case { const char* name; double w, h, scale; };
  const Case cases[] = {{"Logo.png", 20, 10, 2}, {"Logo", 20, 10, 2}, {"Plain", 30, 30, 1}, {"Photo", 4, 2, 1}};
  for (auto& c : cases) {
    auto image = Image::imageNamed(c.name);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->size(), (Size{c.w, c.h})) << c.name;
    EXPECT_EQ(image->scale(), c.scale) << c.name;
    EXPECT_EQ(image->name(), c.name);
  }
  {
    MissesExpected misses;
    EXPECT_EQ(Image::imageNamed("Missing.png"), nullptr);
    EXPECT_EQ(Image::imageNamed("../Logo.png"), nullptr);
    EXPECT_EQ(Image::imageNamed(""), nullptr);  // no name, no miss
    EXPECT_EQ(misses.names, (std::vector<std::string>{"Missing.png", "../Logo.png"}));
  }
  const auto names = missingPictureNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Missing.png"), names.end());
  EXPECT_EQ(Image::imageNamed("Logo"), Image::imageNamed("Logo"));  // cached
}

// Icons stay cached for the run; a large picture only while it is held, so a
// background nobody shows any more gives its memory back.
TEST_F(ImageTest, NamedPicturesStayCachedUnlessLargeAndUnheld) {
  write("Icon.png", Image::create(20, 10, 1)->pngData());
  write("Backdrop.png", Image::create(400, 200, 1)->pngData());
  auto icon = Image::imageNamed("Icon");
  auto backdrop = Image::imageNamed("Backdrop");
  ASSERT_TRUE(icon && backdrop);
  std::filesystem::remove(dir / "Icon.png");
  std::filesystem::remove(dir / "Backdrop.png");
  EXPECT_EQ(Image::imageNamed("Backdrop"), backdrop) << "shared while held";
  backdrop.reset();
  icon.reset();
  MissesExpected misses;
  EXPECT_EQ(Image::imageNamed("Backdrop"), nullptr) << "let go, and read again from its (removed) file";
  EXPECT_EQ(misses.names, (std::vector<std::string>{"Backdrop"}));
  EXPECT_NE(Image::imageNamed("Icon"), nullptr) << "small pictures stay cached";
}

// The small pictures kept for the run take a few megabytes at most: past that
// the one named least recently goes (read again from its file when next
// named), the ones named since stay, and one still held elsewhere is given
// back without being read.
TEST_F(ImageTest, KeptNamedPicturesAreBoundedByBytesAndTheLeastRecentlyNamedGoFirst) {
  // 88 x 88 pixels: 30,976 bytes each, small enough to be kept; 200 of them
  // take 6 MB.
  const std::string png = Image::create(88, 88, 1)->pngData();
  constexpr int kIcons = 200;
  for (int i = 0; i < kIcons; ++i) write("Icon" + std::to_string(i) + ".png", png);
  auto held = Image::imageNamed("Icon1");
  ASSERT_TRUE(held);
  for (int i = 0; i < kIcons; ++i) {
    ASSERT_TRUE(Image::imageNamed("Icon" + std::to_string(i)));
    if (i % 10 == 9) {
      ASSERT_TRUE(Image::imageNamed("Icon0")) << "named again: the most recent";
    }
  }
  for (int i = 0; i < kIcons; ++i) std::filesystem::remove(dir / ("Icon" + std::to_string(i) + ".png"));
  MissesExpected misses;
  EXPECT_NE(Image::imageNamed("Icon0"), nullptr) << "named often, kept";
  EXPECT_NE(Image::imageNamed("Icon199"), nullptr) << "named last, kept";
  EXPECT_EQ(Image::imageNamed("Icon1"), held) << "let go by the cache, still held, given back";
  EXPECT_EQ(Image::imageNamed("Icon2"), nullptr) << "named least recently: let go, and its file is gone";
  EXPECT_EQ(misses.names, (std::vector<std::string>{"Icon2"}));
}

TEST_F(ImageTest, OrientationTurnsCropsAndResizes) {
  auto image = sample();
  auto left = image->withOrientation(ImageOrientation::Right);
  EXPECT_EQ(left->size(), (Size{2, 4}));
  auto upright = left->normalized();
  EXPECT_EQ(upright->pixelWidth(), 2);
  EXPECT_EQ(upright->pixelAt(0, 0).red255(), 255);  // red on top after a clockwise turn
  EXPECT_EQ(upright->pixelAt(0, 3).blue255(), 255);
  EXPECT_EQ(image->rotatedQuarterTurns(4)->pixels(), image->pixels());

  auto right = image->cropped({2, 0, 2, 2});
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->pixelAt(0, 0).blue255(), 255);
  EXPECT_EQ(image->cropped({10, 10, 2, 2}), nullptr);

  auto wide = image->resized({8, 2});
  EXPECT_EQ(wide->pixelWidth(), 8);
  EXPECT_EQ(wide->pixelAt(3, 0).red255(), 255);
  EXPECT_EQ(wide->pixelAt(4, 0).blue255(), 255);
}

// The stored pixel each upright pixel (a, b) shows, by the orientations' own
// meaning, for a stored picture of w x h pixels.
struct StoredPixel {
  int x, y;
};
StoredPixel storedPixelOfUpright(ImageOrientation o, int a, int b, int w, int h) {
  switch (o) {
    case ImageOrientation::Up: return {a, b};
    case ImageOrientation::Down: return {w - 1 - a, h - 1 - b};
    case ImageOrientation::Left: return {w - 1 - b, a};
    case ImageOrientation::Right: return {b, h - 1 - a};
    case ImageOrientation::UpMirrored: return {w - 1 - a, b};
    case ImageOrientation::DownMirrored: return {a, h - 1 - b};
    case ImageOrientation::LeftMirrored: return {w - 1 - b, h - 1 - a};
    case ImageOrientation::RightMirrored: return {b, a};
  }
  return {a, b};
}

TEST_F(ImageTest, UprightTurnedPartsTakeEachPixelFromWhereTheOrientationTurnAndCutPutIt) {
  constexpr int w = 5, h = 3;
  auto stored = Image::create(w, h, 2);
  auto& px = stored->mutablePixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      px[(y * w + x) * 4 + 0] = std::uint8_t(x);
      px[(y * w + x) * 4 + 1] = std::uint8_t(y);
      px[(y * w + x) * 4 + 2] = 7;
      px[(y * w + x) * 4 + 3] = 255;
    }
  const std::vector<std::optional<Rect>> parts = {std::nullopt, Rect(1, 1, 2, 2), Rect(-1, 2, 10, 1)};
  for (int o = 0; o < 8; ++o) {
    const auto orientation = static_cast<ImageOrientation>(o);
    const auto picture = stored->withOrientation(orientation);
    const bool sideways = picture->size().width < picture->size().height;
    const int uw = sideways ? h : w, uh = sideways ? w : h;
    for (int turns = -1; turns <= 4; ++turns) {
      const int t = ((turns % 4) + 4) % 4;
      const int tw = t % 2 ? uh : uw, th = t % 2 ? uw : uh;
      for (const auto& part : parts) {
        SCOPED_TRACE(::testing::Message() << "orientation " << o << ", turns " << turns << ", part "
                                        << (part ? part->x() : -9));
        const Rect kept = part ? part->intersection({0, 0, double(tw), double(th)}) : Rect(0, 0, tw, th);
        auto made = uprightTurned(*picture, turns, part);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->pixelWidth(), int(kept.width()));
        ASSERT_EQ(made->pixelHeight(), int(kept.height()));
        EXPECT_EQ(made->scale(), 2);
        EXPECT_EQ(made->imageOrientation(), ImageOrientation::Up);
        for (int y = 0; y < made->pixelHeight(); ++y)
          for (int x = 0; x < made->pixelWidth(); ++x) {
            // Back through the cut, then the clockwise turns one at a time, to the upright picture.
            int a = x + int(kept.x()), b = y + int(kept.y()), cw = tw, ch = th;
            for (int i = 0; i < t; ++i) {
              const int pa = b, pb = cw - 1 - a;
              a = pa, b = pb;
              std::swap(cw, ch);
            }
            const StoredPixel from = storedPixelOfUpright(orientation, a, b, w, h);
            const Color got = made->pixelAt(x, y);
            ASSERT_EQ(got.red255(), from.x) << "at " << x << "," << y;
            ASSERT_EQ(got.green255(), from.y) << "at " << x << "," << y;
          }
        if (!part && t == 0) {
          EXPECT_EQ(picture->normalized()->pixels(), made->pixels());
        }
        if (!part && o == 0) {
          EXPECT_EQ(stored->rotatedQuarterTurns(turns)->pixels(), made->pixels());
        }
      }
    }
    EXPECT_EQ(uprightTurned(*picture, 1, Rect(20, 20, 2, 2)), nullptr) << "a part outside the picture";
  }
}

TEST_F(ImageTest, StretchableCapsAndRenderedViewSize) {
  auto image = Image::create(21, 30, 1)->stretchableImage(10, 0);
  EXPECT_TRUE(image->isStretchable());
  EXPECT_EQ(image->capInsets(), (EdgeInsets{0, 10, 0, 10}));
  auto dot = Image::imageWithColor(Color::rgb255(255, 0, 0));
  EXPECT_EQ(dot->pixelWidth(), 1);
  EXPECT_EQ(dot->pixelAt(0, 0).red255(), 255);
  auto view = View::create({0, 0, 320, 51});
  auto shot = Image::renderView(*view);
  EXPECT_EQ(shot->size(), (Size{320, 51}));
  EXPECT_EQ(shot->pixelWidth(), 640);
  view->layer().contents = Image::create(1, 1);
  const_cast<Image&>(*view->layer().contents).setName("Index_Title_Logo");
  EXPECT_EQ(view->automationImage(), "Index_Title_Logo");
}

}  // namespace
}  // namespace platform::testing
