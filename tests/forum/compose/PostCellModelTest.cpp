/*
 * Pins down the stored form of a photo row and the turning of its picture. The text part checks
 * the record keys against literal names, then takes quarter-turn texts through reading, increasing
 * and writing back. The picture part turns a 2 x 1 picture by number and follows its red pixel, so
 * that a wrong direction shows as well as a wrong size. The last test asks for the photo library
 * from eight threads at once and expects one shared object.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "forum/compose/AssetsLibraryHelper.h"
#include "forum/compose/OrientedImage.h"
#include "forum/compose/PostCellModel.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"

namespace vorn {
namespace {

using platform::ImageOrientation;

TEST(PostCellModelTest, RecordKeysHoldTheirOwnNames) {
  const std::vector<std::pair<std::string, std::string>> keys = {
      {kDraftTypeKey, "kTypeKey"},     {kDraftTitleKey, "postTitle"},   {kDraftContentKey, "postContent"},
      {kDraftAutherKey, "kAutherKey"}, {kDraftForumIdKey, "fid"},       {kDraftPicDataKey, "PicData"},
      {kDraftPicKey, "Pic"},           {kDraftPicTextKey, "m_text"},    {kDraftOrientationKey, "orientation"},
      {kDraftPostLinkKey, "Post_link"}, {kDraftPostIdKey, "postID"},
  };
  // Compared with literals, because a draft already stored under one name could not be read back
  // under another. PostComposerTest builds its records from the same literals.
  for (const auto& [constant, name] : keys) EXPECT_EQ(constant, name);
}

TEST(PostCellModelTest, OrientationTextsAndQuarterTurns) {
  struct Case {
    std::optional<std::string> text;
    ImageOrientation orientation;
    std::string next;
  };
  // A text other than "0" to "3", or none at all, reads as upright, and its next turn is "1", just
  // as from "0".
  const std::vector<Case> cases = {
      {"0", ImageOrientation::Up, "1"},  {"1", ImageOrientation::Right, "2"}, {"2", ImageOrientation::Down, "3"},
      {"3", ImageOrientation::Left, "0"}, {"", ImageOrientation::Up, "1"},     {"4", ImageOrientation::Up, "1"},
      {"x", ImageOrientation::Up, "1"},  {std::nullopt, ImageOrientation::Up, "1"},
  };
  for (const auto& c : cases) {
    const std::string label = c.text.value_or("(none)");
    EXPECT_EQ(PostCellModel::stringToOrientation(c.text), c.orientation) << label;
    if (c.text) {
      EXPECT_EQ(PostCellModel::orientationIncrease(*c.text), c.next) << label;
    }
  }
  // The stored texts come back through the conversions; mirrored ones read as "0".
  for (const std::string text : {"0", "1", "2", "3"})
    EXPECT_EQ(PostCellModel::orientationToString(PostCellModel::stringToOrientation(text)), text);
  EXPECT_EQ(PostCellModel::orientationToString(ImageOrientation::LeftMirrored), "0");
  std::string turned = "0";
  // From "0" over "1", "2" and "3" back to "0": four quarter turns close the circle.
  for (int i = 0; i < 4; ++i) turned = PostCellModel::orientationIncrease(turned);
  EXPECT_EQ(turned, "0");
}

// A 2 x 1 picture, red then blue: where red lands tells the turn.
std::shared_ptr<platform::Image> redBlue(ImageOrientation carried = ImageOrientation::Up) {
  // Two pixels of four bytes each (red, green, blue, alpha) make the eight bytes for width 2,
  // height 1 and scale 1.
  auto picture = platform::Image::create(2, 1, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
  return picture->withOrientation(carried);
}

TEST(PostCellModelTest, TurningAPictureByCode) {
  struct Case {
    // These codes number the turns differently from the stored texts: text "1" reads as Right,
    // while code 1 is half a turn. The codes 4 and -1, outside the range, leave the picture
    // unturned.
    std::int32_t code;
    int width, height;
    int redX, redY;
  };
  const std::vector<Case> cases = {
      {0, 2, 1, 0, 0},  // unchanged
      {1, 2, 1, 1, 0},  // half a turn
      {2, 1, 2, 0, 1},  // a quarter turn counterclockwise: red goes down
      {3, 1, 2, 0, 0},  // a quarter turn clockwise: red stays on top
      {4, 2, 1, 0, 0},  {-1, 2, 1, 0, 0},
  };
  for (const auto& c : cases) {
    // The orientation the picture carries plays no part.
    for (auto carried : {ImageOrientation::Up, ImageOrientation::Right}) {
      auto out = OrientedImage::image(*redBlue(carried), c.code);
      ASSERT_EQ(out->pixelWidth(), c.width) << c.code;
      ASSERT_EQ(out->pixelHeight(), c.height) << c.code;
      EXPECT_EQ(out->scale(), 1) << c.code;
      EXPECT_EQ(out->imageOrientation(), ImageOrientation::Up) << c.code;
      EXPECT_EQ(out->pixelAt(c.redX, c.redY), platform::Color::rgb255(255, 0, 0)) << c.code;
    }
  }
  auto wide = platform::Image::create(100, 50);
  EXPECT_EQ(OrientedImage::image(*wide, 3)->size(), (platform::Size{50, 100}));
  // A picture of scale 2 is drawn at its size in points, at scale 1.
  auto sharp = platform::Image::create(200, 100, 2);
  // 200 pixels at scale 2 are 100 points, and at scale 1 that makes 100 pixels.
  EXPECT_EQ(OrientedImage::image(*sharp, 0)->pixelWidth(), 100);
}

TEST(PostCellModelTest, OneSharedLibraryAlsoUnderConcurrentCalls) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so that each thread writes its own element and the vector does
  // not reallocate under them. The elements are read after the joins.
  std::vector<platform::services::PhotoLibrary*> seen(8);
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &AssetsLibraryHelper::defaultAssetsLibrary(); });
  for (auto& t : threads) t.join();
  for (auto* library : seen) EXPECT_EQ(library, &platform::services::PhotoLibrary::shared());
}

}  // namespace
}  // namespace vorn
