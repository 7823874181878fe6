// The composers' photo row on its own, bound to photos of the library stand-in:
// the move buttons by place in the list, the thumbnail (turned, missing, late),
// the caption's messages to the composer and the colours it keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "forum/compose/PostCell.h"
#include "home/HomeFixture.h"
#include "platform/foundation/Files.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

using platform::Color;
using platform::TestDriver;

// Writes down the row's messages in the order they arrive, so a test can compare the whole
// sequence and notice a missing, doubled or misplaced one. The caption's text is kept after
// "changed ", so an emptied caption leaves "changed " with its trailing space.
class PostCellComposer : public PostCellDelegate {
 public:
  void didClickEditButton(PostCell&, platform::Button&) override { heard.push_back("edit"); }
  void didClickedDeleteButton(PostCell&, platform::Button&) override { heard.push_back("delete"); }
  void didClickedUpMoveButton(PostCell&, platform::Button&) override { heard.push_back("up"); }
  void didClickedDownMoveButton(PostCell&, platform::Button&) override { heard.push_back("down"); }
  void descriptionDidChanged(PostCell&, const std::string& text) override { heard.push_back("changed " + text); }
  void descriptionViewDidBeginEdit(PostCell&, platform::TextView&) override { heard.push_back("did-begin"); }
  void descriptionViewDidEndEdit(PostCell&, platform::TextView&) override { heard.push_back("did-end"); }
  void descriptionViewBeginEdit(PostCell&, platform::TextView&) override { heard.push_back("about-to-begin"); }
  std::vector<std::string> heard;
};

class PostCellTest : public test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // Home has to be open before row() can hang a cell on its view.
    open();
    composer = std::make_shared<PostCellComposer>();
  }
  // A row on home's view, as a composer's table shows it.
  std::shared_ptr<PostCell> row() {
    auto cell = PostCell::initWithStyle(platform::TableViewCellStyle::Default, kPostCellIdentifier);
    cell->setDelegate(composer);
    cell->setFrame({0, 60, 320, kPostCellHeight});
    home->view()->addSubview(cell);
    // Laid out at once, so that the buttons have their frames before a test taps them.
    cell->layoutIfNeeded();
    return cell;
  }
  // A library photo 40 points square: red above, blue below.
  std::string halves() {
    auto picture = platform::Image::create(40, 40);
    auto& px = picture->mutablePixels();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        // Four bytes per pixel, row after row: the first blue pixel, x 0 and y 20, starts at (20 *
        // 40 + 0) * 4 = 3200.
        const std::size_t i = (static_cast<std::size_t>(y) * 40 + x) * 4;
        px[i] = y < 20 ? 255 : 0;
        px[i + 1] = 0;
        px[i + 2] = y < 20 ? 0 : 255;
        px[i + 3] = 255;
      }
    // Saved as PNG, which keeps the colours exact; the thumbnail tests compare against pure red.
    const std::string file = (homeDir() / "halves.png").string();
    EXPECT_TRUE(platform::writeFileAtomically(file, picture->pngData()));
    // If the library refuses the file the URL is empty, and the tests then fail on the missing
    // thumbnail.
    return platform::services::PhotoLibrary::shared().addFile(file).value_or("");
  }
  static std::shared_ptr<PostCellModel> model(const std::string& url, const std::string& orientation = "0",
                                              const std::string& caption = "") {
    auto m = std::make_shared<PostCellModel>();
    m->setAssetUrl(url);
    m->setOrientation(orientation);
    m->setDescriptionString(caption);
    return m;
  }
  static std::string shownName(const PostCell& cell) {
    // An empty name stands both for no picture yet and for a picture without a name.
    auto picture = cell.headerImage()->backgroundImageForState(platform::ControlState::Normal);
    return picture ? picture->name() : "";
  }

  std::shared_ptr<PostCellComposer> composer;
};

TEST_F(PostCellTest, MoveButtonsFollowThePlaceInTheList) {
  struct Case {
    int index, total;
    bool up, down;
  };
  // Places count from 1: in a list of three, place 1 cannot go up and place 3 cannot go down. A
  // single row can do neither.
  for (const Case& c : {Case{1, 1, false, false}, Case{1, 3, false, true}, Case{3, 3, true, false},
                        Case{2, 3, true, true}}) {
    SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.total));
    auto cell = row();
    cell->setIndex(c.index);
    cell->setTotalIndex(c.total);
    EXPECT_EQ(cell->up_moveButton()->isEnabled(), c.up);
    EXPECT_EQ(cell->down_moveButton()->isEnabled(), c.down);
  }
}

TEST_F(PostCellTest, TapsReachTheComposerAndTheEditMarkIsNoButton) {
  auto cell = row();
  // The middle of three, so that both move buttons are enabled and their taps get through.
  cell->setIndex(2);
  cell->setTotalIndex(3);
  cell->bindModel(model(halves()));
  // The thumbnail has to arrive before the taps: a row whose photo is missing keeps its thumbnail
  // disabled, as a later test shows.
  settle();
  TestDriver::tap(cell->headerImage());
  TestDriver::tap(cell->delButton());
  TestDriver::tap(cell->up_moveButton());
  TestDriver::tap(cell->down_moveButton());
  TestDriver::tap(cell->editButton());  // the mark lies on the thumbnail: the thumbnail takes it
  EXPECT_EQ(composer->heard, (std::vector<std::string>{"edit", "delete", "up", "down", "edit"}));
}

TEST_F(PostCellTest, TheThumbnailIsTurnedByTheStoredQuarterTurns) {
  struct Case {
    const char* orientation;
    double redX, redY;  // where the red half ends up, in the thumbnail's points
  };
  const std::string url = halves();
  // The sample point is the middle of the red half. Upright that is (0.5, 0.25), near the top; one
  // quarter turn clockwise takes it to (0.75, 0.5), near the right edge.
  for (const Case& c : {Case{"0", 0.5, 0.25}, Case{"1", 0.75, 0.5}, Case{"2", 0.5, 0.75}, Case{"3", 0.25, 0.5}}) {
    SCOPED_TRACE(c.orientation);
    auto cell = row();
    cell->bindModel(model(url, c.orientation));
    // The thumbnail arrives after bindModel returns, so the test runs the loop until there is one
    // before looking at its pixels.
    ASSERT_TRUE(runUntil([&] { return cell->headerImage()->backgroundImageForState(platform::ControlState::Normal) != nullptr; }));
    // Normalized first, so that the turn is in the pixels themselves and pixelAt reads the picture
    // as it is shown.
    auto shown = cell->headerImage()->backgroundImageForState(platform::ControlState::Normal)->normalized();
    const int w = shown->pixelWidth();
    const int h = shown->pixelHeight();
    EXPECT_EQ(shown->pixelAt(static_cast<int>(c.redX * w), static_cast<int>(c.redY * h)), Color::rgb255(255, 0, 0));
    EXPECT_TRUE(cell->headerImage()->isEnabled());
  }
}

TEST_F(PostCellTest, AMissingPhotoShowsThePictureOfTheThemeAtItsAnswerAndCannotBeOpened) {
  struct Case {
    const char* theme;
    const char* picture;
  };
  for (const Case& c : {Case{kThemeModeNormal, kPostCellBadImage}, Case{kThemeModeBlack, kPostCellBadImageNight}}) {
    SCOPED_TRACE(c.theme);
    auto cell = row();
    // No photo with this id was added to the library, so the lookup comes back empty.
    cell->bindModel(model("assets-library://asset/asset.JPG?id=404&ext=JPG"));
    // The second round is bound under the normal theme left by the first and still has to show the
    // night picture. Choosing the picture at binding time would fail here.
    AppDelegate::switchThemeMode(c.theme);  // before the library answers
    settle();
    EXPECT_EQ(shownName(*cell), c.picture);
    EXPECT_FALSE(cell->headerImage()->isEnabled());
    // Emptied so that the two checks below see their own taps alone.
    composer->heard.clear();
    TestDriver::tap(cell->headerImage());
    EXPECT_TRUE(composer->heard.empty());
    TestDriver::tap(cell->delButton());
    EXPECT_EQ(composer->heard, (std::vector<std::string>{"delete"})) << "the other controls still work";
  }
}

TEST_F(PostCellTest, TheSameModelTwiceLooksNothingUpAndALateAnswerPaintsNoOtherPhoto) {
  auto& library = platform::services::PhotoLibrary::shared();
  auto cell = row();
  auto photo = model(halves(), "0", "说明");
  cell->bindModel(photo);
  settle();
  // Counted after the first binding has settled; binding the same model again must leave the
  // number unchanged.
  const auto lookups = library.calls().count("assetForUrl");
  cell->bindModel(photo);
  EXPECT_EQ(library.calls().count("assetForUrl"), lookups);
  EXPECT_EQ(cell->descriptionField()->text(), "说明");

  // Reused at once for a photo no longer in the library: the first photo's
  // thumbnail, still on its way, is dropped.
  auto reused = row();
  // Bound twice without running the loop in between, so the first lookup is still open when the
  // second model takes the row.
  reused->bindModel(model(halves()));
  reused->bindModel(model("assets-library://asset/asset.JPG?id=404&ext=JPG"));
  settle();
  // Extra time for a late thumbnail of the first photo to arrive, if it was not dropped.
  runFor(0.5);
  settle();
  EXPECT_EQ(shownName(*reused), kPostCellBadImage);
  EXPECT_FALSE(reused->headerImage()->isEnabled());
}

TEST_F(PostCellTest, TheCaptionTellsTheComposerInOrderAndItsPlaceholderFollowsTheText) {
  auto cell = row();
  cell->bindModel(model(halves()));
  settle();
  EXPECT_TRUE(TestDriver::isVisible(*cell->holderLable()));
  TestDriver::tap(cell->descriptionField());
  EXPECT_TRUE(cell->isFirstResponder());
  // One character, then its removal: the placeholder hides with the first text and returns when
  // the caption is empty again. Both steps send a "changed" message, the second with empty text.
  TestDriver::typeText("好");
  EXPECT_TRUE(cell->holderLable()->isHidden());
  TestDriver::backspace();
  EXPECT_FALSE(cell->holderLable()->isHidden());
  cell->resignFirstResponder();
  EXPECT_EQ(composer->heard,
            (std::vector<std::string>{"about-to-begin", "did-begin", "changed 好", "changed ", "did-end"}));
}

TEST_F(PostCellTest, KeepsTheColoursOfTheThemeItWasMadeIn) {
  // The dark theme counts while the row is made; the switch back comes afterwards and must not
  // repaint it.
  AppDelegate::switchThemeMode(kThemeModeBlack);
  auto cell = row();
  AppDelegate::switchThemeMode(kThemeModeNormal);
  EXPECT_EQ(cell->backgroundColor(), Color::rgb255(49, 50, 55));
  EXPECT_EQ(cell->spaceView()->backgroundColor(), Color::rgb255(36, 37, 41));
  EXPECT_EQ(cell->holderLable()->textColor(), Color::rgb255(165, 175, 187));
  EXPECT_EQ(cell->delButton()->alpha(), 0.5);
  // Its caption opens the keyboard of that theme too.
  cell->bindModel(model(halves()));
  settle();
  // The keyboard's look is taken from the row as well: home is back on the normal theme, yet the
  // keyboard comes up dark.
  TestDriver::tap(cell->descriptionField());
  ASSERT_TRUE(cell->isFirstResponder());
  EXPECT_EQ(platform::Keyboard::shared().appearance(), platform::KeyboardAppearance::Dark);
  cell->resignFirstResponder();
}

}  // namespace
}  // namespace vorn
