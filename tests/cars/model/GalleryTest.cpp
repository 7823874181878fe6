// The picture gallery and its rows as a reader uses them: the category each
// gallery kind asks for, rows of three, the photo browser at the tapped
// picture under its black cover, a late answer of a category left behind, a
// press dragged off a category, captions and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "cars/model/CarInfoImageMoreCell.h"
#include "cars/model/CarInfoImageMoreViewController.h"
#include "core/AppDelegate.h"
#include "core/NavigationFixture.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"
#include "ui/PyxoPhoto.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;
using platform::TestDriver;
using vorn::portal::RouteOverride;

// An answer of `count` pictures; picture i is captioned "图i", or null for the
// indexes in `nullCaptions`, or has no caption at `noCaption`.
std::string picturesAnswer(int count, std::initializer_list<int> nullCaptions = {}, int noCaption = -1) {
  platform::Value images = platform::array();
  for (int i = 0; i < count; ++i) {
    // The addresses point at the local machine, so no test depends on a picture from elsewhere.
    platform::Value image{{"imageSmall", "http://127.0.0.1:9/s" + std::to_string(i) + ".jpg"},
                          {"imageBig", "http://127.0.0.1:9/b" + std::to_string(i) + ".jpg"}};
    // The empty branch leaves the key out altogether, which the gallery treats differently from a
    // null. It is tested first, so `noCaption` wins over `nullCaptions`; the default of -1 matches
    // no picture.
    if (i == noCaption) {
    } else if (std::find(nullCaptions.begin(), nullCaptions.end(), i) != nullCaptions.end()) {
      image["imageDesc"] = nullptr;
    } else {
      image["imageDesc"] = "图" + std::to_string(i);
    }
    images.push_back(image);
  }
  return platform::toJson(platform::Value{{"images", images}});
}

// Opens galleries on the navigation fixture's `home` and drives them by taps. The helpers that
// wait look at the loading indicator, which stops for failed loads as well as for good ones.
class GalleryTest : public test::NavigationTest {
 protected:
  // Opens a gallery as its openers do (series: kind 0) and waits for the first answer.
  std::shared_ptr<CarInfoImageMoreViewController> open(int kind, int id = 30011) {
    // One of the two ids is given and the other is 0: the series id for kind 0, the model id
    // otherwise.
    auto gallery = CarInfoImageMoreViewController::initWithSeriesId(kind == 0 ? id : 0, kind == 0 ? 0 : id);
    gallery->setSubSeriesID(id);
    gallery->setSeriesOrCarType(kind);
    // The id and the kind are set before this call, since they decide which path is asked and with
    // which id.
    gallery->getImageData();
    pushAndSettle(home, gallery);
    // An EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(runUntil([&] { return !gallery->loadingview()->isAnimating(); }));
    return gallery;
  }
  // Only taps. The caller waits with `settled()` when it needs the answer, or goes on while the
  // request is still open.
  void choose(CarInfoImageMoreViewController& gallery, int category) {
    TestDriver::tap(gallery.categoryButton(category));
  }
  bool settled(CarInfoImageMoreViewController& gallery) {
    return runUntil([&] { return !gallery.loadingview()->isAnimating(); });
  }
  std::shared_ptr<CarInfoImageMoreCell> row(CarInfoImageMoreViewController& gallery, int index) {
    return std::dynamic_pointer_cast<CarInfoImageMoreCell>(
        gallery.tableview()->cellForRowAtIndexPath(platform::IndexPath{0, index}));
  }
  // With no request logged it gives empty text, so a comparison fails plainly instead of reading
  // the end of an empty list.
  std::string lastType(const char* path) {
    auto requests = portal().requestsTo(path);
    return requests.empty() ? std::string() : requests.back().param("type");
  }
};

// The same six buttons send different numbers. The two kinds differ in the last two categories,
// where a series gallery sends "6" and then "5".
TEST_F(GalleryTest, EachGalleryKindNumbersTheCategoriesItsOwnWay) {
  struct Case {
    int kind;
    const char* path;
    const char* idName;
    int id;  // a series the portal has (朗逸's record's "SubSeriesId"), and a model
    // Indexed by category minus one: category 5 of a series gallery is `types[4]`, which is "6".
    const char* types[kCategoryCount];
  } cases[] = {{0, kGetImgMoreBySeriesPath, "seriesId", 17421, {"1", "2", "3", "4", "6", "5"}},
               {1, kGetImgMoreByModelPath, "carId", 30001, {"1", "2", "3", "4", "5", "6"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto gallery = open(c.kind, c.id);
    for (int category = 1; category <= kCategoryCount; ++category) {
      // The first category was asked for on opening.
      if (category > 1) choose(*gallery, category);
      ASSERT_TRUE(settled(*gallery));
      EXPECT_EQ(lastType(c.path), c.types[category - 1]) << pictureCategory(category).name;
      EXPECT_EQ(portal().requestsTo(c.path).back().param(c.idName), std::to_string(c.id));
      EXPECT_EQ(gallery->clickImageType(), category);
    }
    // A tap on the selected category asks for nothing.
    const auto asked = portal().requestsTo(c.path).size();
    choose(*gallery, kCategoryCount);
    EXPECT_EQ(portal().requestsTo(c.path).size(), asked);
    // Takes this gallery away before the next kind is opened on the same `home`.
    home->popChildViewController();
    runFor(0.5);
  }
  std::size_t events = 0;
  for (const auto& event : platform::services::UsageAnalytics::shared().events())
    events += event.event == kGalleryEvent;
  // One event for each gallery opened; choosing categories adds none.
  EXPECT_EQ(events, 2u);
}

// Seven pictures at three a row need three rows, and the last holds picture 6 alone. Its other two
// positions must show neither box nor logo nor a turning indicator.
TEST_F(GalleryTest, SevenPicturesMakeThreeRowsAndTheLastShowsOnlyItsLeftPicture) {
  portal().overrideRoute(kGetImgMoreByModelPath, RouteOverride{200, picturesAnswer(7)});
  auto gallery = open(1);
  EXPECT_EQ(gallery->tableview()->numberOfRowsInSection(0), 3);
  EXPECT_FALSE(gallery->tableview()->isHidden());
  EXPECT_TRUE(gallery->noDataTip()->isHidden());
  auto last = row(*gallery, 2);
  ASSERT_TRUE(last);
  EXPECT_FALSE(last->position(0).NoImg->isHidden());
  for (int index : {1, 2}) {
    const auto& empty = last->position(index);
    EXPECT_TRUE(empty.NoImg->isHidden());
    EXPECT_TRUE(empty.DefaultImg->isHidden());
    EXPECT_FALSE(empty.Wait->isAnimating());
  }
  // A tap on an empty position reaches the gallery, which opens nothing.
  TestDriver::tap(last->position(1).Btn);
  runFor(0.2);
  // The first screen and the gallery: no browser was pushed.
  EXPECT_EQ(home->childViewControllers().size(), 2u);

  // The same row reused for a full row shows all three positions again.
  last->updateWithLeftItem(gallery->picImageArr()[0], gallery->picImageArr()[1], gallery->picImageArr()[2], 0);
  for (int index = 0; index < kImagesPerRow; ++index) {
    const auto& position = last->position(index);
    EXPECT_FALSE(position.NoImg->isHidden());
    EXPECT_FALSE(position.DefaultImg->isHidden());
    EXPECT_FALSE(position.Img->isHidden());
  }
  // The row number follows the update as well: it was 2 and is now the 0 passed above.
  EXPECT_EQ(last->currentRow(), 0);
}

// The tapped picture is row 2, position 1, so its index is 2 * 3 + 1 = 7, which is also the one
// with the null caption.
TEST_F(GalleryTest, APictureOpensTheBrowserAtItsIndexUnderTheBlackCover) {
  portal().overrideRoute(kGetImgMoreByModelPath, RouteOverride{200, picturesAnswer(9, {7})});
  auto gallery = open(1);
  choose(*gallery, 3);
  ASSERT_TRUE(settled(*gallery));
  // The cover does not exist until a picture is first opened.
  EXPECT_FALSE(gallery->bigBGView());
  auto third = row(*gallery, 2);
  ASSERT_TRUE(third);
  TestDriver::tap(third->position(1).Btn);
  // The browser opens about 0.1 s after the tap: at 0.09 s nothing is pushed yet, and the next
  // wait passes that point and the push animation.
  runFor(0.09);
  EXPECT_EQ(home->childViewControllers().size(), 2u);
  runFor(0.02 + ParentViewController::kPushDuration);
  auto browser = std::dynamic_pointer_cast<PyxoPhotoBrowser>(home->childViewControllers().back());
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->currentPageIndex(), 7u);
  EXPECT_EQ(browser->numberOfPhotos(), 9u);
  ASSERT_TRUE(gallery->bigBGView());
  EXPECT_EQ(gallery->bigBGView()->frame(), (Rect{-500, 0, 1500, 1500}));
  EXPECT_EQ(gallery->bigBGView()->superview(), gallery->view());
  EXPECT_FALSE(gallery->bigBGView()->isHidden());
  // The null caption reads as an empty one.
  EXPECT_EQ(browser->photoAtIndex(7)->caption(), std::optional<std::string>(""));
  EXPECT_EQ(browser->photoAtIndex(6)->caption(), std::optional<std::string>("图6"));

  home->popChildViewController();
  // The cover is hidden as soon as the pop begins, before its animation has run.
  EXPECT_TRUE(gallery->bigBGView()->isHidden());
  runFor(0.5);
  EXPECT_EQ(home->childViewControllers().back(), gallery);
}

TEST_F(GalleryTest, APictureWithoutACaptionKeyHasNoCaption) {
  portal().overrideRoute(kGetImgMoreBySeriesPath, RouteOverride{200, picturesAnswer(3, {}, 1)});
  auto gallery = open(0);
  ASSERT_EQ(gallery->photos().size(), 3u);
  // A missing key gives no caption at all, while a null one gives an empty caption.
  EXPECT_EQ(gallery->photos()[1]->caption(), std::nullopt);
  EXPECT_EQ(gallery->photos()[0]->caption(), std::optional<std::string>("图0"));
}

// The two answers differ in length, five pictures against two, so the count tells which one is
// shown.
TEST_F(GalleryTest, TheLateAnswerOfACategoryLeftBehindChangesNothing) {
  RouteOverride held{200, picturesAnswer(5)};
  held.holdAfterBytes = 1;
  portal().overrideRoute(kGetImgMoreByModelPath, held);
  // Set up by hand, since `open()` would wait for the first answer, which is held back here.
  auto gallery = CarInfoImageMoreViewController::initWithSeriesId(0, 7);
  gallery->setSubSeriesID(7);
  gallery->setSeriesOrCarType(1);
  gallery->getImageData();
  pushAndSettle(home, gallery);
  // The first request must have met the held answer before the route is changed for the second
  // category.
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kGetImgMoreByModelPath).size() == 1; }));
  portal().overrideRoute(kGetImgMoreByModelPath, RouteOverride{200, picturesAnswer(2)});
  choose(*gallery, 2);
  ASSERT_TRUE(runUntil([&] { return gallery->picImageArr().size() == 2; }));
  // Released once the second category is shown, so the old answer arrives last and would overwrite
  // it if it were accepted.
  releaseHeldAnswers();
  runUntilIdle();
  EXPECT_EQ(gallery->picImageArr().size(), 2u);
  // Photos for the browser are kept beside the picture list, and both must stay with the chosen
  // category.
  EXPECT_EQ(gallery->photos().size(), 2u);
  EXPECT_EQ(gallery->clickImageType(), 2);
  EXPECT_FALSE(gallery->loadingview()->isAnimating());
}

// The press lights category 5 while category 3 is selected. Letting go outside must bring both the
// colours and the underline back to 3.
TEST_F(GalleryTest, APressDraggedOffACategoryFallsBackToTheSelectedOneAndAsksNothing) {
  auto gallery = open(1);
  choose(*gallery, 3);
  ASSERT_TRUE(settled(*gallery));
  const auto asked = portal().requestsTo(kGetImgMoreByModelPath).size();
  const Color highlight = Color::rgb255(53, 160, 217);
  const Color normal = Color::rgb255(148, 148, 148);
  // The drag goes 200 points straight down, well off the button, before it is released.
  TestDriver::drag(gallery->categoryButton(5), 0, 200, 0.2);
  runFor(kCategoryPressDuration + 0.01);
  EXPECT_EQ(gallery->categoryLabel(3)->textColor(), highlight);
  EXPECT_EQ(gallery->categoryLabel(5)->textColor(), normal);
  // The underline is back below category 3, the selected one.
  EXPECT_EQ(gallery->img_btnTypeTip()->frame(), (Rect{122, 88, 27, 2}));
  EXPECT_EQ(gallery->clickImageType(), 3);
  EXPECT_EQ(portal().requestsTo(kGetImgMoreByModelPath).size(), asked);

  // A theme switch keeps the selected category lit.
  AppDelegate::switchThemeMode(kThemeModeBlack);
  // The colours change with the theme but still differ by selection: category 3 keeps the
  // highlight and category 1 the plain colour.
  EXPECT_EQ(gallery->categoryLabel(3)->textColor(), Color::rgb255(61, 132, 170));
  EXPECT_EQ(gallery->categoryLabel(1)->textColor(), Color::rgb255(209, 216, 220));
  EXPECT_EQ(gallery->img_btnTypeTip()->frame().origin.x, 122);
  // Returns to the normal mode, as the theme is set for the whole app and not just for this
  // gallery.
  AppDelegate::switchThemeMode(kThemeModeNormal);
}

// Answers are stored per category. The first has one from the opening and falls back on it; the
// second has none and shows the reload controls.
TEST_F(GalleryTest, AFailedLoadOffersAReloadUnlessAnAnswerWasStored) {
  portal().overrideRoute(kGetImgMoreByModelPath, RouteOverride{200, picturesAnswer(4)});
  auto gallery = open(1);
  ASSERT_EQ(gallery->picImageArr().size(), 4u);
  portal().overrideRoute(kGetImgMoreByModelPath, RouteOverride{500, "down"});
  // Nothing stored for the second category: the reload controls.
  choose(*gallery, 2);
  ASSERT_TRUE(settled(*gallery));
  EXPECT_FALSE(gallery->refresh_btn()->isHidden());
  EXPECT_FALSE(gallery->refreshLal()->isHidden());
  // A failed load is not an empty category, so the text for no pictures stays hidden.
  EXPECT_TRUE(gallery->noDataTip()->isHidden());
  EXPECT_TRUE(gallery->tableview()->isHidden());
  // The first category's stored answer stands in for a fresh one.
  choose(*gallery, 1);
  ASSERT_TRUE(settled(*gallery));
  EXPECT_TRUE(gallery->refresh_btn()->isHidden());
  // The four pictures come from the stored answer, as the portal still replies with an error here.
  EXPECT_EQ(gallery->picImageArr().size(), 4u);
  // The reload asks again; an answer that is not JSON shows an empty category.
  choose(*gallery, 2);
  ASSERT_TRUE(settled(*gallery));
  ASSERT_FALSE(gallery->refresh_btn()->isHidden());
  // Changed before the tap, so that the reload gets this answer. It has status 200 and therefore
  // counts as an empty category, not as a failure.
  portal().overrideRoute(kGetImgMoreByModelPath, RouteOverride{200, "not json"});
  TestDriver::tap(gallery->refresh_btn());
  ASSERT_TRUE(settled(*gallery));
  EXPECT_FALSE(gallery->noDataTip()->isHidden());
  EXPECT_EQ(gallery->noDataTip()->text(), kNoCategoryPicturesText);
}

TEST_F(GalleryTest, TheDemoPortalsFirstCategoryFillsThreeRowsAndItsLastNone) {
  // Model 30001 counts 42 pictures: eight of them in the first kind.
  auto gallery = open(1, 30001);
  // Eight pictures fill rows of 3, 3 and 2.
  EXPECT_EQ(gallery->picImageArr().size(), 8u);
  choose(*gallery, 6);
  ASSERT_TRUE(settled(*gallery));
  EXPECT_TRUE(gallery->picImageArr().empty());
  EXPECT_FALSE(gallery->noDataTip()->isHidden());
}

// Works on a single cell without a gallery, so the delay and the numbers passed on are seen to
// come from the row itself.
TEST_F(GalleryTest, ATapOnTheRightThumbnailReachesTheDelegateATenthOfASecondLater) {
  struct Listener : CarMoreImageDelegate {
    // Keeps the position in the row first and the row number second.
    void CarMoreImage(CarInfoImageMoreCell&, int index, int row) override { taps.emplace_back(index, row); }
    std::vector<std::pair<int, int>> taps;
  };
  auto listener = std::make_shared<Listener>();
  platform::Value record{{"imageSmall", "http://127.0.0.1:9/s.jpg"}};
  // The same record fills all three positions, so only the button can tell which one was tapped.
  auto cell = CarInfoImageMoreCell::initWithLeftItem(record, record, record, kImageMoreCellIdentifier, 4);
  cell->setDelegate(listener);
  cell->Item_Click(*cell->position(2).Btn);
  // The checks lie 0.01 s on either side of the delay: nothing is heard before it, and exactly one
  // tap after it.
  runFor(kThumbnailTapDelay - 0.01);
  EXPECT_TRUE(listener->taps.empty());
  runFor(0.02);
  // Position 2, counted from 0, is the right one, and 4 is the row number the cell was made with.
  EXPECT_EQ(listener->taps, (std::vector<std::pair<int, int>>{{2, 4}}));
  // A thumbnail that cannot load keeps its box and logo, the logo faint at night.
  ASSERT_TRUE(runUntil([&] { return !cell->position(0).Wait->isAnimating(); }));
  AppDelegate::switchThemeMode(kThemeModeBlack);
  EXPECT_FALSE(cell->position(0).NoImg->isHidden());
  EXPECT_EQ(cell->position(0).NoImg->backgroundColor(), Color::rgb255(49, 50, 55));
  EXPECT_DOUBLE_EQ(cell->position(0).DefaultImg->alpha(), 0.2);
  AppDelegate::switchThemeMode(kThemeModeNormal);
}

}  // namespace
}  // namespace vorn
