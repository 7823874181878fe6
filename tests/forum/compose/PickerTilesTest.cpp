// The picker's tiles, rows and bottom-bar thumbnails on their own: a tile's
// taps as a finger makes them, a reused row re-bound to fewer and more items,
// the selection matched by address, the duration texts and the thumbnail's
// badge button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forum/compose/ThumbButton.h"
#include "forum/compose/TimeIntervalText.h"
#include "forum/compose/VornAssetView.h"
#include "forum/compose/VornAssetViewCell.h"
#include "forum/compose/VornThumbnailView.h"
#include "forum/compose/VornVideoTitleView.h"
#include "home/HomeFixture.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::services::AssetType;
using platform::services::PhotoAsset;

// The id is the part of the address that tells items apart. Use one character: Grid records just
// the first one after "id=".
PhotoAsset item(const std::string& id, AssetType type = AssetType::Photo, double duration = 0) {
  PhotoAsset asset;
  asset.url = "assets-library://asset/asset.JPG?id=" + id + "&ext=JPG";
  asset.type = type;
  asset.duration = duration;
  return asset;
}

// Stands in for the picker behind both tiles and thumbnails. It holds the selection that rows ask
// for and notes each question and message in order.
class Grid : public VornAssetViewCellDelegate, public VornThumbnailViewDelegate {
 public:
  bool shouldSelectAsset(const PhotoAsset& asset) override {
    // The offset of 3 steps over "id=", so item("1") is noted as "may 1".
    heard.push_back("may " + asset.url.substr(asset.url.find("id=") + 3, 1));
    return allow;
  }
  void didSelectAsset(const PhotoAsset& asset) override {
    // The choice is kept, so a row bound later can show it as selected. Deselecting is merely
    // noted and leaves chosen as it was.
    chosen.push_back(asset);
    heard.push_back("select");
  }
  void didDeselectAsset(const PhotoAsset&) override { heard.push_back("deselect"); }
  std::vector<PhotoAsset> indexPathsForSelectedItems() const override { return chosen; }
  void didTapDeleteButton(VornThumbnailView&, const PhotoAsset&) override { heard.push_back("delete"); }

  bool allow = true;
  std::vector<PhotoAsset> chosen;
  std::vector<std::string> heard;
};

class PickerTilesTest : public test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    open();
    grid = std::make_shared<Grid>();
  }
  // Rows share one place, so a new row lies on top of the earlier ones and takes the taps. It is
  // given a weak delegate; the fixture's grid keeps that alive.
  std::shared_ptr<VornAssetViewCell> row() {
    auto cell = VornAssetViewCell::initWithStyle(platform::TableViewCellStyle::Default, "VornAssetViewCell");
    cell->setDelegate(std::weak_ptr<VornAssetViewCellDelegate>(grid));
    cell->setFrame({0, 80, 320, 81});
    home->view()->addSubview(cell);
    return cell;
  }
  static std::vector<double> columns(const VornAssetViewCell& cell) {
    std::vector<double> xs;
    for (const auto& tile : cell.tiles()) xs.push_back(tile->frame().x());
    return xs;
  }

  std::shared_ptr<Grid> grid;
};

TEST_F(PickerTilesTest, DurationsReadAsMinutesOrHours) {
  struct Case {
    double seconds;
    const char* text;
  };
  // 3725 is 3600 + 120 + 5, hence 1:02:05 with padded minutes. 59.5 rounds up to 60 seconds and
  // carries over into 1:00 instead of reading 0:60.
  for (const Case& c : {Case{65, "1:05"}, Case{3725, "1:02:05"}, Case{9, "0:09"}, Case{59.5, "1:00"}, Case{0, "0:00"}})
    EXPECT_EQ(timeDescriptionOfTimeInterval(c.seconds), c.text) << c.seconds;
}

TEST_F(PickerTilesTest, AReusedRowDropsTheColumnsItNoLongerFillsAndMakesTheOnesItLacks) {
  auto cell = row();
  cell->bind({item("1"), item("2"), item("3"), item("4")}, {});
  // Keeps the first tiles so that later binds can be checked for reusing the same objects.
  auto firstTiles = cell->tiles();
  // Columns are 81 apart: a 77 wide tile and a gap of 4. The fourth starts at 3 * 81 = 243 and
  // ends at 320, the row's right edge.
  EXPECT_EQ(columns(*cell), (std::vector<double>{0, 81, 162, 243}));
  cell->bind({item("5"), item("6")}, {});
  EXPECT_EQ(columns(*cell), (std::vector<double>{0, 81}));
  EXPECT_EQ(cell->tiles()[0], firstTiles[0]) << "kept and bound again";
  EXPECT_EQ(cell->tiles()[1]->asset().url, item("6").url);
  cell->bind({item("7"), item("8"), item("9"), item("0")}, {});
  EXPECT_EQ(columns(*cell), (std::vector<double>{0, 81, 162, 243}));
  // The second tile has survived both shrinking to two items and growing back to four.
  EXPECT_EQ(cell->tiles()[1], firstTiles[1]);
  EXPECT_EQ(cell->tiles()[3]->frame().width(), 77);
}

TEST_F(PickerTilesTest, TapsAskBeforeSelectingAndDisabledTilesIgnoreThem) {
  struct Case {
    const char* what;
    bool allow, selectedBefore, filtered;
    bool selectedAfter;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"allowed", true, false, false, true, {"may 1", "select"}},
      {"refused: unchanged, no message", false, false, false, false, {"may 1"}},
      {"a chosen tile deselects without asking", false, true, false, false, {"deselect"}},
      {"filtered out: ignored", true, false, true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->allow = c.allow;
    grid->heard.clear();
    grid->chosen.clear();
    // The selection is filled before the row is bound, so the tile starts out chosen.
    if (c.selectedBefore) grid->chosen.push_back(item("1"));
    auto cell = row();
    // The filter turns down item 1 in the filtered case alone; item 2 always passes.
    cell->bind({item("1"), item("2")}, [&](const PhotoAsset& asset) { return !c.filtered || asset.url != item("1").url; });
    auto tile = cell->tiles()[0];
    TestDriver::tap(tile);
    EXPECT_EQ(tile->tapAssetView()->selected(), c.selectedAfter);
    EXPECT_EQ(grid->heard, c.heard);
    // The border follows the selection: 2 when chosen, 0 otherwise, also after a refusal.
    EXPECT_EQ(tile->tapAssetView()->layer().borderWidth, c.selectedAfter ? 2 : 0);
    if (c.filtered) {
      EXPECT_EQ(tile->tapAssetView()->backgroundColor(), platform::Color::white(1.0, 0.9));
    }
  }
}

TEST_F(PickerTilesTest, TheCheckMarkBouncesInAndTheChoiceShowsInAnyRowOfTheSameItem) {
  auto cell = row();
  cell->bind({item("1")}, {});
  auto mark = cell->tiles()[0]->tapAssetView()->selectView();
  TestDriver::tap(cell->tiles()[0]);
  // Right after the tap the transform already holds the first step's target, 0.7. The next two
  // steps, about 0.2 seconds each, go to 1.1 and then to normal size.
  EXPECT_EQ(mark->transform(), platform::AffineTransform::scale(0.7, 0.7)) << "on its way down from 1.3";
  runFor(0.21);
  EXPECT_EQ(mark->transform(), platform::AffineTransform::scale(1.1, 1.1));
  runFor(0.21);
  EXPECT_EQ(mark->transform(), platform::AffineTransform::identity());
  EXPECT_TRUE(mark->image());

  auto otherAlbum = row();
  PhotoAsset same = item("1");
  // The album name differs and the address does not, so the second row can show the choice only by
  // matching addresses.
  same.albumName = "旅行";
  otherAlbum->bind({item("2"), same}, {});
  EXPECT_FALSE(otherAlbum->tiles()[0]->tapAssetView()->selected());
  EXPECT_TRUE(otherAlbum->tiles()[1]->tapAssetView()->selected());
}

TEST_F(PickerTilesTest, AVideoShowsItsLengthAndAPhotoNoStrip) {
  auto cell = row();
  // The duration of 65 seconds must come out as 1:05 on the tile, while the photo beside it keeps
  // its strip hidden.
  cell->bind({item("1", AssetType::Video, 65), item("2")}, {});
  EXPECT_FALSE(cell->tiles()[0]->videoTitle()->isHidden());
  EXPECT_EQ(cell->tiles()[0]->videoTitle()->text(), "1:05");
  EXPECT_TRUE(cell->tiles()[1]->videoTitle()->isHidden());
}

TEST_F(PickerTilesTest, ATapAnywhereOnAChosenThumbnailAsksToTakeItOut) {
  auto thumb = VornThumbnailView::initWithAsset(item("1"), {10, 400, 50, 50});
  thumb->setDelegate(std::weak_ptr<VornThumbnailViewDelegate>(grid));
  home->view()->addSubview(thumb);
  // Forces the layout now, so the image's frame can be read without running the loop.
  thumb->delButton()->layoutIfNeeded();
  EXPECT_EQ(thumb->delButton()->imageView()->frame(), platform::Rect(-7, -7, 18, 18));
  // The badge covers -7 to 11 in both directions, so (40, 40) is well away from it and the tap
  // shows that the rest of the thumbnail counts as well. Converting to a null view gives the
  // window coordinates tapAt needs.
  TestDriver::tapAt(thumb->convertPointToView({40, 40}, nullptr));
  EXPECT_EQ(grid->heard, (std::vector<std::string>{"delete"}));
}

}  // namespace
}  // namespace vorn
