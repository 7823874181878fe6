// The brand folder as a reader sees it: the list drawn before a logo tap, with
// the folder open, and after it closes. The open folder shows the rows cut at
// the tapped row's foot and slid apart, the series list whole between them
// (no section header, letter strip or row drawn over it), and closing gives
// back the very picture the list showed. The letter bubble reads by day and
// by night.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cars/series/CarStroe.h"
#include "cars/series/CarStroeCell.h"
#include "cars/series/CarStroeTableView.h"
#include "cars/series/CarStroeView.h"
#include "cars/series/FolderCoverView.h"
#include "cars/series/IndexLabelBgView.h"
#include "cars/series/SubCarViewController.h"
#include "core/NavigationFixture.h"
#include "core/Theme.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

using platform::Value;
using platform::render::Bitmap;
using Driver = platform::TestDriver;

constexpr double kScale = 2;
constexpr double kListTop = 90;

// Eight letters of six brands, each with a sub-brand of two series.
std::vector<std::shared_ptr<CarLetterGroup>> catalogue() {
  std::vector<std::shared_ptr<CarLetterGroup>> groups;
  for (const char* letter : {"a", "b", "c", "d", "f", "g", "h", "j"}) {
    auto group = std::make_shared<CarLetterGroup>();
    group->Letter = letter;
    for (int i = 0; i < 6; ++i) {
      Value seriesList = platform::array();
      for (int s = 0; s < 2; ++s)
        seriesList.push_back(Value{{kSeriesIDKey, 100 + s}, {kSeriesNameKey, "车系" + std::to_string(s)},
                                   {kSeriesPriceKey, "9.99万"}});
      Value subBrands = platform::array();
      subBrands.push_back(Value{{kSubBrandNameKey, "子品牌"}, {kSeriesListKey, seriesList}});
      group->BrandList.push_back(CarStroe::initWithAttributes(
          Value{{kBrandIDKey, 0}, {kBrandNameKey, std::string(letter) + std::to_string(i)}, {kSubBrandListKey, subBrands}}));
    }
    groups.push_back(group);
  }
  return groups;
}

// Rows of pixels of `a` from point `fromA` and of `b` from point `fromB`, `rows`
// points of them, the whole width: how many pixels differ by more than a
// rounding step (-1 when the rows lie outside either picture).
long differingRows(const Bitmap& a, double fromA, const Bitmap& b, double fromB, double rows) {
  const int ya = static_cast<int>(std::lround(fromA * kScale)), yb = static_cast<int>(std::lround(fromB * kScale));
  const int n = static_cast<int>(std::lround(rows * kScale));
  if (n <= 0) return 0;
  if (ya < 0 || yb < 0 || ya + n > a.height() || yb + n > b.height() || a.width() != b.width()) return -1;
  long differing = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < a.width(); ++x) {
      const std::uint32_t p = a.pixel(x, ya + y), q = b.pixel(x, yb + y);
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 3) {
          ++differing;
          break;
        }
    }
  return differing;
}

class BrandFolderDrawnTest : public test::NavigationTest {
 protected:
  void TearDown() override {
    platform::Screen::mainScreen().reset();
    NavigationTest::TearDown();
  }

  std::shared_ptr<CarStroeView> brandList(double screenHeight) {
    platform::Screen::mainScreen().setHeight(screenHeight);
    window->setFrame(platform::Screen::mainScreen().bounds());
    auto list = CarStroeView::initWithFrame({0, kListTop, 320, screenHeight - kListTop});
    window->addSubview(list);
    EXPECT_TRUE(runUntil([&] { return !list->letters().empty(); }));  // the portal's catalogue first
    list->getBrandArray(catalogue());
    list->tabelview()->layoutIfNeeded();
    return list;
  }
  static std::shared_ptr<platform::Button> logoAt(CarStroeView& list, int section, int row, int column) {
    auto cell = std::dynamic_pointer_cast<CarStroeCell>(
        list.tabelview()->cellForRowAtIndexPath(platform::IndexPath::forRow(row, section)));
    if (!cell) return nullptr;
    auto tile = cell->bg_img()->subviews().at(static_cast<std::size_t>(column));
    return std::dynamic_pointer_cast<platform::Button>(tile->subviews().front());
  }
  static Bitmap drawn(const platform::View& view) {
    platform::render::RenderOptions options;
    options.scale = kScale;
    return platform::render::renderView(view, options);
  }
};

struct FolderPlace {
  const char* name;
  double screenHeight;
  int section;
  // Where the tapped row stands before the tap: its top this far down the
  // list, or (negative) its foot this far below the list's visible foot.
  double rowTop;
};

TEST_F(BrandFolderDrawnTest, OpenFolderShowsTheRowsSlidApartAroundTheWholeSeriesList) {
  const FolderPlace places[] = {
      {"top, tall screen", 568, 0, 20},           {"middle, tall screen", 568, 2, 180},
      {"bottom, tall screen", 568, 4, -40},       {"top, short screen", 480, 0, 20},
      {"middle, short screen", 480, 2, 140},      {"bottom, short screen", 480, 4, -40},
  };
  for (const FolderPlace& place : places) {
    SCOPED_TRACE(place.name);
    auto list = brandList(place.screenHeight);
    auto& table = *list->tabelview();
    const double H = table.frame().height();
    const platform::Rect row = table.rectForRowAtIndexPath(platform::IndexPath::forRow(0, place.section));
    const double y0 = place.rowTop >= 0 ? row.y() - place.rowTop : row.maxY() - H - place.rowTop;
    table.setContentOffset({0, y0});
    table.layoutIfNeeded();
    const Bitmap shown = drawn(*list);

    // The rows alone (no letter strip) where the folder will stand, the
    // tapped brand's name marked: a row partly below the foot is first
    // scrolled into view.
    const double y1 = std::max(y0, row.maxY() - H);
    list->indexView()->setHidden(true);
    table.setContentOffset({0, y1});
    table.layoutIfNeeded();
    auto name = std::static_pointer_cast<platform::Label>(
        logoAt(*list, place.section, 0, 1)->superview()->viewWithTag(1 + kBrandNameTagOffset));
    const platform::Color plain = name->textColor();
    name->setTextColor(platform::Color::rgb255(53, 160, 217));
    const Bitmap rows = drawn(*list);
    name->setTextColor(plain);
    list->indexView()->setHidden(false);
    table.setContentOffset({0, y0});
    table.layoutIfNeeded();

    auto logo = logoAt(*list, place.section, 0, 1);
    ASSERT_TRUE(logo);
    Driver::tap(logo);
    ASSERT_TRUE(list->isShown());
    runFor(kFolderSeconds + 0.01);
    list->layoutIfNeeded();
    ASSERT_DOUBLE_EQ(table.contentOffset().y, y1);
    const Bitmap open = drawn(*list);

    // On the list: the series list between the pieces, the upper piece slid
    // up from the split line, the lower one down.
    const auto& content = *list->subCarViewController()->view();
    const double split = row.maxY() - y1;
    const double contentTop = content.frame().y() - y1, contentBottom = content.frame().maxY() - y1;
    const double upperFoot = table.top()->frame().maxY() - y1;
    const double lowerTop = table.bottom()->frame().y() - y1;
    const double rise = split - upperFoot, drop = lowerTop - split;
    EXPECT_DOUBLE_EQ(upperFoot, contentTop - 7) << "the strip with its triangle stands between";
    EXPECT_DOUBLE_EQ(lowerTop, contentBottom);

    // The series list shows whole: nothing of the brand list over it.
    // (Its first point lies under the strip's clear foot.)
    const Bitmap series = drawn(content);
    const double from = std::max(0.0, contentTop + 1), to = std::min(H, contentBottom);
    EXPECT_EQ(differingRows(open, from, series, from - contentTop, to - from), 0);
    // The upper piece shows the rows above the split line as they were.
    if (upperFoot > 0) {
      EXPECT_EQ(differingRows(open, 0, rows, rise, std::min(upperFoot, H)), 0);
    }
    // The lower piece shows the rows below the split line as they were, and
    // below it nothing of the rows shows again.
    if (lowerTop < H) {
      const double shownRows = std::min(H - lowerTop, H - split);
      EXPECT_EQ(differingRows(open, lowerTop, rows, split, shownRows), 0);
      for (double y = lowerTop + shownRows + 1; y < H; y += 7)
        EXPECT_EQ(open.pixel(20, static_cast<int>(y * kScale)) & 0xFFFFFF, 0xE5E5E5u) << "the backdrop at " << y;
    }
    EXPECT_GE(drop, 0);

    // A tap on a piece closes the folder: the list is drawn as it was.
    Driver::tap(table.bottom() && lowerTop < H - 10 ? table.bottom() : table.top());
    runFor(kFolderSeconds + 0.01);
    EXPECT_FALSE(list->isShown());
    list->layoutIfNeeded();
    EXPECT_EQ(differingRows(drawn(*list), 0, shown, 0, H), 0);
    list->removeFromSuperview();
  }
}

// The bubble's letter stands out from the bubble drawn over the list, in
// either theme (large text: a contrast of at least 3 to 1).
TEST_F(BrandFolderDrawnTest, BubbleLetterReadsOnItsBoxByDayAndByNight) {
  const auto luminance = [](std::uint32_t argb) {
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(((argb >> 16) & 0xFF) / 255.0) + 0.7152 * channel(((argb >> 8) & 0xFF) / 255.0) +
           0.0722 * channel((argb & 0xFF) / 255.0);
  };
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    platform::UserDefaults::standardUserDefaults().setString(kThemeMode, night ? kThemeModeBlack : kThemeModeNormal);
    // The list stands on the car section's background.
    auto screen = platform::View::create(platform::Screen::mainScreen().bounds());
    screen->setBackgroundColor(night ? platform::Color::rgb255(36, 37, 41) : platform::Color::rgb255(236, 236, 236));
    window->addSubview(screen);
    auto list = CarStroeView::initWithFrame({0, kListTop, 320, 478});
    screen->addSubview(list);
    ASSERT_TRUE(runUntil([&] { return !list->letters().empty(); }));
    list->selectedStr("B");
    const Bitmap picture = drawn(*screen);
    auto& bubble = *list->letterView();
    const platform::Rect box = bubble.frame().offsetBy(0, kListTop);
    auto letter = std::static_pointer_cast<platform::Label>(bubble.viewWithTag(kBubbleLetterTag));
    EXPECT_EQ(letter->text(), "B");
    // The box's colour near its corner, the letter's colour as painted.
    const std::uint32_t ground = picture.pixel(static_cast<int>((box.x() + 12) * kScale),
                                               static_cast<int>((box.y() + 12) * kScale));
    const platform::Color ink = letter->textColor();
    const std::uint32_t inkPixel = (static_cast<std::uint32_t>(std::lround(ink.red * 255)) << 16) |
                                   (static_cast<std::uint32_t>(std::lround(ink.green * 255)) << 8) |
                                   static_cast<std::uint32_t>(std::lround(ink.blue * 255));
    const double a = luminance(ground), b = luminance(inkPixel);
    EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 3.0)
        << std::hex << "box " << ground << " letter " << inkPixel;
    screen->removeFromSuperview();
  }
}

}  // namespace
}  // namespace vorn
