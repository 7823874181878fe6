// The multi-photo picker as the composers present it, over photos of the
// library stand-in: pre-selection, the limit, the bottom bar's thumbnails and
// strip, albums and their list, the notices, done and cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "forum/compose/AssetNavTitleButton.h"
#include "forum/compose/VornAssetPickerController.h"
#include "forum/compose/VornAssetTableViewController.h"
#include "home/HomeFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/DropDownMenu.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMetrics.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::services::PhotoAsset;
using platform::services::PhotoLibrary;

// What a composer hears from the picker.
class Composer : public VornAssetPickerControllerDelegate {
 public:
  // Records how many photos came, not which: "finish 1" says that one was handed over and nothing
  // about its address. A test that cares which photo it was has to look at the select and deselect
  // entries.
  void didFinishPickingAssets(VornAssetPickerController&, const std::vector<PhotoAsset>& assets) override {
    heard.push_back("finish " + std::to_string(assets.size()));
  }
  void assetPickerControllerDidCancel(VornAssetPickerController&) override { heard.push_back("cancel"); }
  void didSelectAsset(VornAssetPickerController&, const PhotoAsset& asset) override {
    heard.push_back("select " + asset.url);
  }
  void didDeselectAsset(VornAssetPickerController&, const PhotoAsset& asset) override {
    heard.push_back("deselect " + asset.url);
  }
  void assetPickerControllerDidMaximum(VornAssetPickerController&) override { heard.push_back("maximum"); }
  void assetPickerControllerDidMinimum(VornAssetPickerController&) override { heard.push_back("minimum"); }
  // Messages in the order they arrived, one entry per call. Tests compare the whole list or its
  // size, so an extra or doubled message fails them as surely as a missing one; they clear it
  // before a step that is to be judged by itself.
  std::vector<std::string> heard;
};

// Tests add photos first, then call present(), which puts a picker over home and sets `grid`. The
// tile, thumbnail, title and notice helpers read `grid` unchecked, so none of them may be used
// before a picker is up.
class AssetPickerTest : public test::HomeTest {
 protected:
  // The base fixture and the home screen come first, since present() later shows the picker over
  // them. The new Composer starts with nothing heard, and the fixture's pointer keeps it alive for
  // the whole test, whatever the picker does with the delegate it is given.
  void SetUp() override {
    HomeTest::SetUp();
    open();
    composer = std::make_shared<Composer>();
  }
  // A small photo put into an album (the saved photos when empty) as its
  // newest item; its address.
  std::string addPhoto(const std::string& album = "") {
    // The red part runs 0, 40, 80 up to 200 and then starts again, so it stays within 255 however
    // many photos a test adds. The seventh photo has the colour of the first; photos are told
    // apart by their addresses, not by their looks.
    auto picture = platform::Image::imageWithColor(platform::Color::rgb255(40 * (count_ % 6), 90, 160), {8, 8});
    // The counter goes up here, after the colour has used it, so photo 0 gets red 0 and the name
    // photo0.png. Because it is never set back within a test, a later call cannot overwrite an
    // earlier file, even for another album.
    const std::string file = (homeDir() / ("photo" + std::to_string(count_++) + ".png")).string();
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so cannot
    // stand in a function that returns a string.
    EXPECT_TRUE(platform::writeFileAtomically(file, picture->pngData()));
    // A library that gives no address yields an empty string here, so the helper itself does not
    // stop the test.
    return PhotoLibrary::shared().addFile(file, album).value_or("");
  }
  // Addresses come back oldest first, while the grid shows the newest first. After n photos, grid
  // item i is therefore urls[n - 1 - i]: with six photos, tile 0 shows urls[5] and tile 5 shows
  // urls[0].
  std::vector<std::string> addPhotos(int n, const std::string& album = "") {
    std::vector<std::string> urls;
    for (int i = 0; i < n; ++i) urls.push_back(addPhoto(album));
    return urls;
  }
  // The picker as the composers open it.
  std::shared_ptr<VornAssetPickerController> present(const std::vector<std::string>& preselected = {}) {
    auto picker = VornAssetPickerController::initWithRootViewController(nullptr);
    // The limit and the other settings are made before the picker is presented. The 10 is what the
    // tests meet again in the done title, as in "(3/10)", and in the limit notice; changing it
    // here means changing those texts too.
    picker->setMaximumNumberOfSelection(10);
    picker->setAssetsFilter(platform::services::AssetsFilter::AllPhotos);
    picker->setShowEmptyGroups(false);
    picker->setDelegate(composer);
    // With nothing preselected the setter is not called at all, so those tests see the picker's
    // own starting state rather than one that was given an empty list.
    if (!preselected.empty()) picker->setSelectedPhotos(preselected);
    container->presentViewController(picker, false);
    settle();
    // Fetched once the presentation has settled. A second present() would replace it, and every
    // helper would then look at the new grid.
    grid = picker->assetTableviewController();
    return picker;
  }
  // The tile of the grid's i-th item (newest first).
  std::shared_ptr<VornAssetView> tile(std::size_t i) {
    // Four tiles make a row, so item 5 is sought in row 1 (5 / 4) at place 1 (5 % 4). The cast
    // gives null when there is no such row.
    auto row = std::dynamic_pointer_cast<VornAssetViewCell>(
        grid->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(static_cast<int>(i / 4), 0)));
    // A last row can be short: if row 1 holds two tiles, item 6 asks for place 2 and gets null
    // instead of reading past the end.
    if (!row || row->tiles().size() <= i % 4) return nullptr;
    return row->tiles()[i % 4];
  }
  void tapTile(std::size_t i) {
    auto t = tile(i);
    // ASSERT leaves this helper alone, not the test that called it. A missing tile is reported
    // with its number and the test runs on, so later failures in the same test may merely follow
    // from this one.
    ASSERT_TRUE(t) << "tile " << i;
    // No settling here: callers can look at the state straight after the tap, and those that need
    // a scroll or slide to be over call settle() themselves.
    TestDriver::tap(t);
  }
  std::vector<double> thumbnailXs() const {
    std::vector<double> xs;
    // frame() is where a thumbnail belongs in the layout, not where a running slide shows it at
    // the moment; that is what presentationFrame() is for.
    for (const auto& thumb : grid->thumbnails()) xs.push_back(thumb->frame().x());
    return xs;
  }
  std::string doneTitle() const { return grid->doneButton()->titleForState(platform::ControlState::Normal); }
  // Every text of the table's notice, top to bottom.
  std::vector<std::string> noticeTexts() const {
    // The labels sit two levels down, in groups inside the background view. A table without a
    // notice has no background view and gives an empty list.
    std::vector<std::string> texts;
    auto background = grid->tableView()->backgroundView();
    if (!background) return texts;
    for (const auto& group : background->subviews())
      for (const auto& v : group->subviews())
        if (auto label = std::dynamic_pointer_cast<platform::Label>(v)) texts.push_back(label->text());
    return texts;
  }

  std::shared_ptr<Composer> composer;
  std::shared_ptr<VornAssetTableViewController> grid;
  int count_ = 0;
};

TEST_F(AssetPickerTest, OpensOnTheSavedPhotosNewestFirstUnderTheBars) {
  auto urls = addPhotos(6);
  auto picker = present();
  EXPECT_EQ(container->presentedViewController(), picker);
  ASSERT_EQ(grid->assets().size(), 6u);
  EXPECT_EQ(grid->assets().front().url, urls.back());
  // Six photos at four a row need two rows, the second holding tiles 4 and 5. That is why tile 4
  // starts at the left edge again and tile 5 one tile further, at 81.
  EXPECT_EQ(grid->tableView()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(grid->tableView()->rectForRowAtIndexPath(platform::IndexPath::forRow(1, 0)).height(), 81);
  EXPECT_EQ(tile(4)->frame().x(), 0);
  EXPECT_EQ(tile(5)->frame().x(), 81);
  EXPECT_EQ(grid->meunButton()->titleForState(platform::ControlState::Normal), platform::services::kSavedPhotosAlbumName);
  EXPECT_EQ(doneTitle(), "确定\n(0/10)");
  EXPECT_FALSE(grid->doneButton()->isEnabled());
  EXPECT_EQ(grid->doneButton()->frame(), platform::Rect(250, 10, 60, 50));
  const double height = picker->view()->bounds().height();
  EXPECT_EQ(grid->bottomBar()->frame(), platform::Rect(0, height - 70, 320, 70)) << "along the bottom";
  // Just the 51 points at the top are taken off, not the bar's 70, so the table runs on behind the
  // bottom bar and its lowest 70 points are covered.
  EXPECT_EQ(grid->tableView()->frame().height(), height - 51) << "from under the top bar to the bottom";
  EXPECT_EQ(grid->bottomScrollBar()->contentSize().width, 241);
  EXPECT_FALSE(grid->tableView()->backgroundView()) << "no notice over photos";
  EXPECT_TRUE(composer->heard.empty());
}

TEST_F(AssetPickerTest, PreselectedPhotosFillTheBarWithoutSelectMessages) {
  auto urls = addPhotos(5);
  auto gone = urls[0];
  // The file goes before the picker opens, but its address stays in the preselection. This is a
  // draft whose photo has since been deleted from the library.
  platform::removeItem(PhotoLibrary::shared().assetAt(gone)->filePath);
  auto picker = present({urls[1], gone, urls[2], urls[3]});
  // Places are 10 + 60 * i. The missing photo was second of the four, and the ones behind it move
  // up rather than leave a hole at 70.
  EXPECT_EQ(thumbnailXs(), (std::vector<double>{10, 70, 130})) << "the photo no longer there is left out";
  EXPECT_EQ(doneTitle(), "确定\n(3/10)");
  EXPECT_TRUE(grid->doneButton()->isEnabled());
  EXPECT_EQ(picker->indexPathsForSelectedItems().size(), 3u);
  EXPECT_TRUE(composer->heard.empty());
  // Newest first: urls[4], [3], [2], [1].
  EXPECT_FALSE(tile(0)->tapAssetView()->selected());
  EXPECT_TRUE(tile(1)->tapAssetView()->selected());
  EXPECT_TRUE(tile(3)->tapAssetView()->selected());
}

TEST_F(AssetPickerTest, TheEleventhPhotoIsRefusedWithTheLimitNotice) {
  auto urls = addPhotos(11);
  present();
  // Item i shows urls[10 - i], so the first tap chooses urls[10], the newest, and the tenth
  // urls[1]. The oldest photo remains for the refusal.
  for (std::size_t i = 0; i < 10; ++i) tapTile(i);
  // The strip scrolls to the newest thumbnail, and the offset below is right only after that has
  // ended.
  settle();
  EXPECT_EQ(composer->heard.size(), 10u);
  EXPECT_EQ(composer->heard.front(), "select " + urls[10]);
  EXPECT_EQ(doneTitle(), "确定\n(10/10)");
  // Ten thumbnails of 60 points make 600. The strip shows 240 of them, so the furthest it can
  // scroll is 360, which the next check expects.
  EXPECT_EQ(grid->bottomScrollBar()->contentSize().width, 600);
  EXPECT_EQ(grid->bottomScrollBar()->contentOffset().x, 600 - 240) << "scrolled to the newest thumbnail";

  // Drops the ten select messages, so that the check below sees what the eleventh tap alone
  // caused: "maximum", and no select for the refused photo.
  composer->heard.clear();
  tapTile(10);
  EXPECT_FALSE(tile(10)->tapAssetView()->selected());
  EXPECT_EQ(dialogs_, (std::vector<std::string>{"最多只能添加10张照片呦"}));
  EXPECT_EQ(composer->heard, (std::vector<std::string>{"maximum"}));
  EXPECT_EQ(grid->thumbnails().size(), 10u);
}

// The expected width is the larger of 241 and 60 for each chosen photo. Four give 240, still below
// 241; five give 300 and take over.
TEST_F(AssetPickerTest, TheStripIsOnePointWiderThanItselfUntilThumbnailsOverflowIt) {
  const struct {
    std::size_t chosen;
    double width;
  } cases[] = {{0, 241}, {1, 241}, {4, 241}, {5, 300}, {10, 600}};
  addPhotos(10);
  present();
  std::size_t chosen = 0;
  // The count carries over from case to case and just the missing tiles are tapped: going from 1
  // to 4 taps tiles 1, 2 and 3. The cases must therefore stay in rising order, and the last may
  // not exceed the ten photos added above.
  for (const auto& c : cases) {
    while (chosen < c.chosen) tapTile(chosen++);
    EXPECT_EQ(grid->bottomScrollBar()->contentSize().width, c.width) << c.chosen << " chosen";
  }
}

TEST_F(AssetPickerTest, TappingTheSecondOfThreeThumbnailsClosesTheGap) {
  auto urls = addPhotos(3);
  present();
  for (std::size_t i = 0; i < 3; ++i) tapTile(i);
  settle();
  composer->heard.clear();
  // Taken before the tap, because afterwards the list is shorter and index 2 no longer exists. The
  // pointer keeps following the same thumbnail while it slides.
  auto third = grid->thumbnails()[2];
  TestDriver::tap(grid->thumbnails()[1]);
  // The layout frame jumps to 70 at once, while the shown position starts at 130 and travels
  // there. At 0.2 s it is still on its way and at 0.25 s it has arrived.
  EXPECT_EQ(third->frame().x(), 70);
  EXPECT_NEAR(third->presentationFrame(now()).x(), 130, 1e-6) << "starts where it was";
  EXPECT_GT(third->presentationFrame(now() + 0.2).x(), 70);
  EXPECT_NEAR(third->presentationFrame(now() + 0.25).x(), 70, 1e-6);
  settle();
  EXPECT_EQ(thumbnailXs(), (std::vector<double>{10, 70}));
  EXPECT_EQ(doneTitle(), "确定\n(2/10)");
  // Tapping a thumbnail sends the same deselect message as tapping its tile. With three photos the
  // middle one is urls[1] counted from either end.
  EXPECT_EQ(composer->heard, (std::vector<std::string>{"deselect " + urls[1]}));
  EXPECT_TRUE(tile(0)->tapAssetView()->selected());
  EXPECT_FALSE(tile(1)->tapAssetView()->selected()) << "the grid shows it unchosen again";
  EXPECT_TRUE(tile(2)->tapAssetView()->selected());
}

TEST_F(AssetPickerTest, DeselectingTheOnlyPhotoDisablesDone) {
  auto urls = addPhotos(2);
  present();
  tapTile(0);
  EXPECT_TRUE(grid->doneButton()->isEnabled());
  // The second tap on the same tile takes the choice back, and the picker is again as it was on
  // opening: nothing chosen and done disabled.
  tapTile(0);
  EXPECT_FALSE(grid->doneButton()->isEnabled());
  EXPECT_EQ(doneTitle(), "确定\n(0/10)");
  EXPECT_TRUE(grid->thumbnails().empty());
  EXPECT_EQ(composer->heard, (std::vector<std::string>{"select " + urls[1], "deselect " + urls[1]}));
}

TEST_F(AssetPickerTest, TheChoiceStaysAcrossAlbumsAndTheListNamesEach) {
  auto saved = addPhotos(2);
  auto trip = addPhotos(3, "旅行");
  // An empty folder under the library's root is an album without photos. present() asks for empty
  // groups to be left out, so it must not appear in the list.
  platform::createDirectory(platform::joinPath(PhotoLibrary::shared().rootFolder(), "空相册"));
  present();
  tapTile(0);
  ASSERT_EQ(grid->groups().size(), 2u) << "the empty album is not listed";

  TestDriver::tap(grid->meunButton());
  // Checked before settle(), while the list is still on its way; once it is open the button can be
  // tapped again and is marked as selected.
  EXPECT_FALSE(grid->meunButton()->isEnabled()) << "while the list opens";
  settle();
  ASSERT_TRUE(grid->menu() && grid->menu()->isOpen());
  EXPECT_TRUE(grid->meunButton()->isEnabled());
  EXPECT_TRUE(grid->meunButton()->isSelected());
  const auto& items = grid->menu()->items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->title(), platform::services::kSavedPhotosAlbumName);
  EXPECT_EQ(items[0]->subtitle(), "共2张图片");
  EXPECT_EQ(items[1]->title(), "旅行");
  EXPECT_EQ(items[1]->subtitle(), "共3张图片");
  ASSERT_TRUE(items[1]->image());
  // The pictures added are 8 by 8, so the 77 is the result of scaling the poster for the list.
  EXPECT_NEAR(items[1]->image()->size().height, 77, 1e-6);

  grid->menu()->selectItemAtIndex(1);
  settle();
  EXPECT_EQ(grid->assets().size(), 3u);
  EXPECT_EQ(grid->assets().front().url, trip.back());
  EXPECT_EQ(grid->meunButton()->titleForState(platform::ControlState::Normal), "旅行");
  EXPECT_FALSE(grid->meunButton()->isSelected());
  // The one chosen photo belongs to the album just left, so the bottom bar holds its thumbnail
  // although the grid does not show it.
  EXPECT_EQ(grid->thumbnails().size(), 1u) << "the choice is kept";

  TestDriver::tap(grid->meunButton());
  settle();
  grid->menu()->selectItemAtIndex(0);
  settle();
  // The grid was filled anew on coming back, so the mark must come from the kept choice and not
  // from an old tile.
  EXPECT_TRUE(tile(0)->tapAssetView()->selected());
  EXPECT_FALSE(tile(1)->tapAssetView()->selected());
}

// Each row of the album list shows the album's poster 77 points high at its
// left, inside the row, and the album's name once, over its count; a tap on
// the name chooses the album.
TEST_F(AssetPickerTest, AlbumRowsShowThePosterAndTheNameOnce) {
  addPhotos(2);
  addPhotos(3, "旅行");
  present();
  TestDriver::tap(grid->meunButton());
  settle();
  ASSERT_TRUE(grid->menu() && grid->menu()->isOpen());
  const auto& items = grid->menu()->items();
  const auto rows = grid->menu()->subviews();
  // Rows and items are read with the same index below, so a differing count has to end the test
  // here.
  ASSERT_EQ(rows.size(), items.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(items[i]->title());
    const auto& row = rows[i];
    std::shared_ptr<platform::ImageView> poster;
    std::vector<std::shared_ptr<platform::View>> named;
    std::vector<std::string> texts;
    // Splits a row's children: the picture becomes the poster, and visible children with text are
    // gathered in order. The title is looked for inside each text, so a label that held the name
    // together with other words would count as a second naming.
    for (const auto& v : row->subviews()) {
      if (auto picture = std::dynamic_pointer_cast<platform::ImageView>(v)) poster = picture;
      if (!TestDriver::isVisible(*v) || v->automationText().empty()) continue;
      texts.push_back(v->automationText());
      if (v->automationText().find(items[i]->title()) != std::string::npos) named.push_back(v);
    }
    EXPECT_TRUE(row->automationText().empty()) << "the row draws no text of its own";
    ASSERT_TRUE(poster);
    EXPECT_TRUE(TestDriver::isVisible(*poster));
    ASSERT_TRUE(poster->image());
    EXPECT_EQ(poster->image(), items[i]->image());
    EXPECT_NEAR(poster->frame().height(), 77, 1e-6);
    EXPECT_DOUBLE_EQ(poster->frame().x(), 5);
    EXPECT_GE(poster->frame().y(), -1);
    EXPECT_LE(poster->frame().maxY(), row->bounds().height());
    EXPECT_EQ(texts, (std::vector<std::string>{items[i]->title(), items[i]->subtitle()}));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_GE(named.front()->frame().x(), poster->frame().maxX()) << "the name stands right of the poster";
    // Rows follow each other without a gap from the top of the menu: row 0 at 0, row 1 at one row
    // height.
    EXPECT_DOUBLE_EQ(row->frame().y(), static_cast<double>(i) * row->frame().height());
  }
  auto tripName = std::find_if(rows[1]->subviews().begin(), rows[1]->subviews().end(),
                               [](const auto& v) { return v->automationText() == "旅行"; });
  ASSERT_NE(tripName, rows[1]->subviews().end());
  // The tap lands on the name's own view and not on the row, so the row must get it through its
  // child.
  TestDriver::tap(*tripName);
  settle();
  EXPECT_EQ(grid->assets().size(), 3u);
  EXPECT_EQ(grid->meunButton()->titleForState(platform::ControlState::Normal), "旅行");
}

TEST_F(AssetPickerTest, ChoosingTheAlbumShownReloadsNothing) {
  addPhotos(2);
  present();
  // Held so that the row can be compared after the choice. As this pointer keeps the cell alive, a
  // new cell could not turn up at the same address and pass for it.
  auto firstRow = grid->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0));
  grid->tableView()->setContentOffset({0, 0});
  TestDriver::tap(grid->meunButton());
  settle();
  grid->menu()->selectItemAtIndex(0);
  settle();
  EXPECT_FALSE(grid->menu()->isOpen());
  EXPECT_EQ(grid->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)), firstRow);
  EXPECT_EQ(grid->meunButton()->titleForState(platform::ControlState::Normal), platform::services::kSavedPhotosAlbumName);
}

TEST_F(AssetPickerTest, AnEmptySavedAlbumShowsTheNoPhotoNoticeAndStaysOutOfTheList) {
  addPhotos(2, "旅行");
  present();
  EXPECT_EQ(grid->meunButton()->titleForState(platform::ControlState::Normal), platform::services::kSavedPhotosAlbumName)
      << "shown first all the same";
  EXPECT_TRUE(grid->assets().empty());
  EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"没有照片", "您可以使用相机拍些照片"}));
  ASSERT_EQ(grid->groups().size(), 1u);
  EXPECT_EQ(grid->groups()[0].name, "旅行");

  TestDriver::tap(grid->meunButton());
  settle();
  // Index 0 is now the trip album, since the empty saved photos are not in the list even though
  // their name is on the button.
  grid->menu()->selectItemAtIndex(0);
  settle();
  EXPECT_EQ(grid->assets().size(), 2u);
  EXPECT_FALSE(grid->tableView()->backgroundView()) << "photos take the notice's place";
}

TEST_F(AssetPickerTest, RefusedAccessShowsTheNoticeWithTheApplicationsName) {
  addPhotos(2);
  // The photos were added before access is refused, so the empty grid comes from the refusal and
  // not from an empty library.
  PhotoLibrary::setAuthorizationStatus(platform::services::kPhotoAccessDenied);
  auto picker = present({"assets-library://asset/asset.JPG?id=1&ext=JPG"});
  const std::string name = platform::Bundle::mainBundle().displayName();
  // An empty name would let the two texts below match without showing that the application is
  // named at all.
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(noticeTexts(), (std::vector<std::string>{name + "没有权限访问您的照片",
                                                     "请进入系统“设置>隐私>照片”，允许“" + name + "”访问您的照片。"}));
  EXPECT_TRUE(grid->meunButton()->isHidden());
  EXPECT_EQ(grid->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(grid->thumbnails().empty());
  EXPECT_TRUE(TestDriver::isVisible(*grid->cancelButton()));
  TestDriver::tap(grid->cancelButton());
  settle();
  EXPECT_EQ(composer->heard, (std::vector<std::string>{"cancel"}));
  EXPECT_FALSE(container->presentedViewController());
}

TEST_F(AssetPickerTest, DoneReportsTheChoiceAndDismissesUnlessToldToStay) {
  for (bool stays : {false, true}) {
    SCOPED_TRACE(stays ? "stays" : "dismisses");
    composer->heard.clear();
    addPhotos(1);
    // Built by hand because present() sets neither a minimum nor whether done dismisses. `grid`
    // has to be set here as well, or tapTile() would look at an earlier picker.
    auto picker = VornAssetPickerController::initWithRootViewController(nullptr);
    picker->setDelegate(composer);
    // One photo is chosen against a minimum of two. Done then sends "minimum" and still finishes
    // with the one photo, so the minimum tells the composer and does not hold anything back.
    picker->setMinimumNumberOfSelection(2);
    picker->setIsFinishDismissViewController(!stays);
    container->presentViewController(picker, false);
    settle();
    grid = picker->assetTableviewController();
    tapTile(0);
    TestDriver::tap(grid->doneButton());
    // No settling between the two, or the picker would be gone before the second press.
    TestDriver::press(grid->doneButton());  // a quick second tap while it slides away
    settle();
    ASSERT_GE(composer->heard.size(), 3u);
    EXPECT_EQ(composer->heard[1], "minimum");
    EXPECT_EQ(composer->heard[2], "finish 1");
    // A picker that stays hears both presses: select, minimum, finish, minimum, finish make five.
    // One that leaves stops at the first three.
    EXPECT_EQ(composer->heard.size(), stays ? 5u : 3u) << "a second tap while it leaves tells nobody";
    EXPECT_EQ(container->presentedViewController() == picker, stays);
    if (stays) {
      TestDriver::tap(grid->cancelButton());
      settle();
      EXPECT_EQ(composer->heard.back(), "cancel");
      EXPECT_FALSE(container->presentedViewController()) << "cancel always dismisses";
    }
  }
}

TEST_F(AssetPickerTest, TheTitleButtonCentresItsTitleInThreeQuartersAndPutsTheTriangleAfter) {
  auto button = AssetNavTitleButton::create({0, 0, 130, 30});
  button->setTitle("相机胶卷", platform::ControlState::Normal);
  const double t = platform::TextMetrics::sizeOfText("相机胶卷", platform::Font::systemFont(20)).width;
  // Three quarters of 130 is 97.5, with its middle at 48.75. The rectangle starts half a text
  // width left of that, so text of width t drawn from its left edge is centred there; t is
  // measured because it depends on the font.
  EXPECT_EQ(button->titleRectForContentRect({0, 0, 130, 30}), platform::Rect(48.75 - t / 2, 0, 97.5, 30));
  // Nothing here depends on the title's width: the triangle runs from 106.75 to 118.75, past the
  // title's 97.5 and inside the 130.
  EXPECT_EQ(button->imageRectForContentRect({0, 0, 130, 30}), platform::Rect(106.75, 11, 12, 7));
}

}  // namespace
}  // namespace vorn
