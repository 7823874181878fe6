// Escape on a full-screen picture, as the desktop window presses it: where
// the browser's back button is out of sight (its bars hidden, upright or
// turned, or the picture's comment list laid over them), the browser still
// leaves its own way; the comment list closes first, and the browser stays.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/DesktopFinger.h"
#include "app/ScriptRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "ui/PhotoBrowserFixture.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

struct EscapeCase {
  const char* what;
  int kind;
  bool hideBars;      // a tap on the picture first
  bool turned;        // then the phone on its left side
  bool openComments;  // the comment list's drag button instead
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.what; }

class PhotoBrowserEscapeTest : public PhotoBrowserTest, public ::testing::WithParamInterface<EscapeCase> {
 protected:
  void TearDown() override {
    platform::Device::currentDevice().setOrientation(platform::DeviceOrientation::Portrait);
    PhotoBrowserTest::TearDown();
  }
  // Two pictures; a news set has copies of the last first and of the first
  // last, each with its record.
  void addPictures(int kind) {
    const std::vector<std::pair<std::string, std::string>> pictures = {{pictureUrl(320, 240, "esc-a"), "9101"},
                                                                       {pictureUrl(320, 240, "esc-b"), "9102"}};
    const std::vector<std::size_t> order =
        kind == kNewsPictureSet ? std::vector<std::size_t>{1, 0, 1, 0} : std::vector<std::size_t>{0, 1};
    for (std::size_t i : order) {
      source_->photos.push_back(PyxoPhoto::photoWithURL(pictures[i].first));
      platform::Value record = platform::Value::object();
      record[kPicsPicURL] = pictures[i].first;
      record[kPicsPicId] = pictures[i].second;
      record[kPicsPicCommentLink] =
          portal().baseUrl() + "/cms/interface/5.0/show_pic_comment.php?picid=" + pictures[i].second;
      newsRecords_.push_back(record);
    }
  }
  bool browserInFront() const { return shell::frontScreen() == browser_; }
  bool commentListOpen() const {
    const auto& list = browser_->picCommentController();
    return list && list->view()->frame().y() < browser_->view()->bounds().height() / 2;
  }
  // Escape as the window presses it, and what it began run to its end.
  bool escape() {
    const bool pressed = DesktopFinger().tapEscapeControl();
    runFor(1.5);
    return pressed;
  }
};

TEST_P(PhotoBrowserEscapeTest, EscapeLeavesAsTheBackButtonDoesAndClosesTheCommentListFirst) {
  const EscapeCase& c = GetParam();
  addPictures(c.kind);
  open(c.kind, c.kind == kNewsPictureSet ? 1 : 0);
  ASSERT_TRUE(browserInFront());
  if (c.hideBars) {
    TestDriver::tap(browser_->pageDisplayedAtIndex(browser_->currentPageIndex())->photoImageView());
    runFor(0.6);
    ASSERT_TRUE(browser_->areControlsHidden());
    ASSERT_FALSE(TestDriver::isVisible(*browser_->backButton()));
  }
  if (c.turned) {
    TestDriver::rotateDevice(platform::DeviceOrientation::LandscapeLeft);
    ASSERT_TRUE(platform::isLandscape(platform::Application::sharedApplication().interfaceOrientation()));
  }
  if (c.openComments) {
    const auto& drag = browser_->picCommentController()->dragButton();
    ASSERT_TRUE(runUntil([&] { return drag->isEnabled(); }));
    TestDriver::tap(drag);
    runFor(0.6);
    ASSERT_TRUE(commentListOpen());
    EXPECT_TRUE(escape());
    EXPECT_FALSE(commentListOpen());
    EXPECT_TRUE(browserInFront());
  }
  EXPECT_TRUE(escape());
  EXPECT_FALSE(browserInFront());
  EXPECT_EQ(container_->childViewControllers().size(), 1u);
  EXPECT_EQ(platform::Application::sharedApplication().interfaceOrientation(), platform::InterfaceOrientation::Portrait);
  // Nothing is left to leave on the screen beneath.
  EXPECT_FALSE(DesktopFinger().tapEscapeControl());
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, PhotoBrowserEscapeTest,
    ::testing::Values(EscapeCase{"gallery, bars shown", 0, false, false, false},
                      EscapeCase{"gallery, bars hidden", 0, true, false, false},
                      EscapeCase{"gallery turned, bars hidden", 0, true, true, false},
                      EscapeCase{"news set, bars hidden", kNewsPictureSet, true, false, false},
                      EscapeCase{"news set turned, bars hidden", kNewsPictureSet, true, true, false},
                      EscapeCase{"news set, comment list open", kNewsPictureSet, false, false, true}));

}  // namespace
}  // namespace vorn::test
