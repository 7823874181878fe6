#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/foundation/Files.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/AssetRepresentation.h"
#include "platform/ui/Image.h"

namespace platform {
namespace {

class AssetRepresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("vorn-asset-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  services::PhotoAsset asset(int width, int height, int orientation) {
    services::PhotoAsset a;
    a.filePath = (folder_ / ("p" + std::to_string(width) + "x" + std::to_string(height) + ".jpg")).string();
    EXPECT_TRUE(writeFileAtomically(a.filePath, Image::create(width, height)->jpegData(0.9)));
    a.orientation = orientation;
    return a;
  }

  std::filesystem::path folder_;
};

TEST_F(AssetRepresentationTest, FullScreenPictureIsUprightAndFitsTheScreenHeldItsWay) {
  struct Case {
    int width, height, orientation;
    int outWidth, outHeight;
  };
  const std::vector<Case> cases = {
      {640, 480, services::kAssetOrientationUp, 640, 480},     // fits already: unchanged
      {100, 50, services::kAssetOrientationUp, 100, 50},       // never made larger
      {2272, 1280, services::kAssetOrientationUp, 1136, 640},  // wide: the screen on its side
      {1280, 2272, services::kAssetOrientationUp, 640, 1136},  // tall
      {2000, 1000, services::kAssetOrientationRight, 568, 1136},  // saved turned: upright first
  };
  for (const auto& c : cases) {
    auto picture = AssetRepresentation::fullScreenImage(asset(c.width, c.height, c.orientation), {640, 1136});
    ASSERT_TRUE(picture) << c.width << "x" << c.height;
    EXPECT_EQ(picture->pixelWidth(), c.outWidth) << c.width << "x" << c.height;
    EXPECT_EQ(picture->pixelHeight(), c.outHeight) << c.width << "x" << c.height;
    EXPECT_EQ(picture->imageOrientation(), ImageOrientation::Up);
  }
  services::PhotoAsset missing;
  missing.filePath = (folder_ / "gone.jpg").string();
  EXPECT_FALSE(AssetRepresentation::fullScreenImage(missing, {640, 1136}));
}

}  // namespace
}  // namespace platform
