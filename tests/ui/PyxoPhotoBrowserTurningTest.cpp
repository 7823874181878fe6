// The browser across the turned phone: which kinds turn, the bars and pages
// laid out for the wide screen and back for the upright one, the swipe-back
// margin of each orientation, and leaving a turned gallery.
#include <string>

#include "PhotoBrowserFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"

namespace vorn::test {
namespace {

using platform::Rect;
using platform::TestDriver;

struct TurnCase {
  const char* name;
  int kind;
  bool hideControls;  // a tap on the picture first
  double screen;      // 480, or 568 on the 4-inch screen
  bool turns;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class BrowserTurningTest : public PhotoBrowserTest, public ::testing::WithParamInterface<TurnCase> {
 protected:
  double screenHeight() const override { return GetParam().screen; }
  // Upright the container lies below the status bar; on its side it covers the screen.
  double uprightHeight() const { return GetParam().screen - 20; }

  // A set of wide pictures, which fit the page by its width whichever way the phone is held.
  void openWidePictures(int kind) {
    for (int i = 0; i < 3; ++i) addPicture(1600, 500, "wide-" + std::to_string(i));
    if (kind == kNewsPictureSet) {
      // Copies of the last picture first and of the first last, with their records.
      source_->photos.insert(source_->photos.begin(), source_->photos.back());
      source_->photos.push_back(source_->photos[1]);
      for (std::size_t i = 0; i < source_->photos.size(); ++i) {
        platform::Value record = platform::Value::object();
        record[kPicsPicURL] = pictureUrl(1600, 500, "wide-" + std::to_string(i));
        record[kPicsPicId] = std::to_string(7000 + i);
        record[kPicsPicCommentLink] = portal().baseUrl() + "/cms/interface/5.0/show_pic_comment.php?picid=7000";
        newsRecords_.push_back(record);
      }
    }
    browser_ = nullptr;
    auto opening = PyxoPhotoBrowser::initWithDelegate(source_);
    opening->setDisplayCommentButton(kind != kNewsPictureSet);
    opening->setCommentNums("12");
    browser_ = opening;
    browser_->setEntryPhoneBrowserType(kind);
    if (kind == kNewsPictureSet) {
      browser_->setNewsPicArray(newsRecords_);
      browser_->setNewsID("31337");
      browser_->setWebLink(portal().baseUrl() + "/news/31337.html");
    }
    browser_->setCurrentPhotoIndex(kind == kNewsPictureSet ? 1 : 0);
    container_->pushChildViewController(browser_);
    runFor(0.6);
    waitForCurrentImage();
  }
  std::shared_ptr<PyxoZoomingScrollView> currentPage() const {
    return browser_->pageDisplayedAtIndex(browser_->currentPageIndex());
  }

  // The browser laid out for a screen `across` points wide and `tall` high.
  void expectLaidOutFor(double across, double tall) {
    EXPECT_EQ(browser_->view()->bounds().size, (platform::Size{across, tall}));
    const bool wide = across > 320;
    EXPECT_EQ(browser_->titlebgImage()->frame(), Rect(0, 0, across, 51));
    EXPECT_EQ(browser_->bottomSaveButton()->frame(),
              wide ? Rect(across == 568 ? 513 : 425, 5, 40, 40) : Rect(264, 5, 40, 40));
    EXPECT_EQ(browser_->captionLabel()->frame(), Rect(15, 20, wide ? 300 : 200, 15));
    EXPECT_EQ(browser_->pageNumsLabel()->frame().x(), 25);
    if (auto comment = browser_->commentButton()) {
      EXPECT_EQ(comment->isHidden(), wide);
    }
    if (!browser_->isNewsSet()) {
      EXPECT_EQ(browser_->bottomCommentView()->frame(), Rect(0, tall - kPhotoCommentBarHeight, across, kPhotoCommentBarHeight));
      EXPECT_TRUE(TestDriver::isVisible(*browser_->bottomSaveButton()));
    }
    // The picture on screen spans the screen's width, fitted whole into its page.
    auto page = currentPage();
    ASSERT_TRUE(page);
    page->layoutIfNeeded();
    EXPECT_EQ(page->bounds().size, (platform::Size{across, tall}));
    EXPECT_EQ(page->photoImageView()->frame().width(), across);
    EXPECT_LE(page->photoImageView()->frame().height(), tall);
    EXPECT_EQ(browser_->pagingScrollView()->contentOffset().x,
              (across + 20) * static_cast<double>(browser_->currentPageIndex()));
    // At the first picture the swipe-back begins anywhere in the left half
    // upright, nowhere on its side; elsewhere it is off in both.
    if (browser_->currentPageIndex() == 0) {
      EXPECT_EQ(container_->getCurrentMarginValue(), wide ? 0 : 160);
    }
  }
};

TEST_P(BrowserTurningTest, TurnsAcrossTheWideScreenAndBackUprightAsBefore) {
  const TurnCase& c = GetParam();
  openWidePictures(c.kind);
  if (c.hideControls) {
    TestDriver::tap(currentPage()->photoImageView());
    runFor(0.6);
    ASSERT_TRUE(browser_->areControlsHidden());
  }
  const unsigned position = browser_->currentPageIndex();
  expectLaidOutFor(320, uprightHeight());

  TestDriver::rotateDevice(platform::DeviceOrientation::LandscapeLeft);
  EXPECT_EQ(platform::isLandscape(platform::Application::sharedApplication().interfaceOrientation()), c.turns);
  EXPECT_EQ(browser_->currentPageIndex(), position);
  if (c.turns) {
    expectLaidOutFor(c.screen, 320);
    // A news set on its side keeps its controls hidden whatever the taps.
    if (browser_->isNewsSet()) {
      TestDriver::tap(currentPage()->photoImageView());
      runFor(0.6);
      EXPECT_TRUE(browser_->areControlsHidden());
    }
  } else {
    expectLaidOutFor(320, uprightHeight());
  }

  TestDriver::rotateDevice(platform::DeviceOrientation::Portrait);
  EXPECT_EQ(platform::Application::sharedApplication().interfaceOrientation(), platform::InterfaceOrientation::Portrait);
  EXPECT_EQ(browser_->currentPageIndex(), position);
  expectLaidOutFor(320, uprightHeight());
  EXPECT_EQ(browser_->areControlsHidden(), c.hideControls);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BrowserTurningTest,
    ::testing::Values(TurnCase{"news set with its controls hidden", kNewsPictureSet, true, 568, true},
                      TurnCase{"news set with its controls shown", kNewsPictureSet, false, 568, false},
                      TurnCase{"gallery", 0, false, 480, true},
                      TurnCase{"gallery on the 4-inch screen", 0, false, 568, true}),
    [](const auto& info) { return std::to_string(info.index); });

class TurnedGalleryLeavingTest : public BrowserTurningTest {};

// The back button of a turned gallery lays the bars out upright, turns the
// container upright and only then takes the browser away.
TEST_P(TurnedGalleryLeavingTest, LeavesOverAnUprightScreen) {
  openWidePictures(0);
  TestDriver::rotateDevice(platform::DeviceOrientation::LandscapeLeft);
  ASSERT_EQ(browser_->view()->bounds().width(), GetParam().screen);
  TestDriver::tap(browser_->backButton());
  EXPECT_EQ(browser_->titlebgImage()->frame().width(), 320);
  EXPECT_EQ(browser_->bottomSaveButton()->frame(), Rect(264, 5, 40, 40));
  runFor(ParentViewController::kPushDuration + 1.0);
  EXPECT_EQ(container_->childViewControllers().size(), 1u);
  EXPECT_EQ(browser_->parentViewController(), nullptr);
  EXPECT_EQ(platform::Application::sharedApplication().interfaceOrientation(), platform::InterfaceOrientation::Portrait);
  EXPECT_EQ(container_->view()->bounds().size, (platform::Size{320, uprightHeight()}));
  EXPECT_FALSE(AppDelegate::sharedAppDelegate()->shouldAutorate());
  EXPECT_EQ(AppDelegate::sharedAppDelegate()->currentOrientation(), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, TurnedGalleryLeavingTest,
                         ::testing::Values(TurnCase{"gallery on the 4-inch screen", 0, false, 568, true}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace vorn::test
