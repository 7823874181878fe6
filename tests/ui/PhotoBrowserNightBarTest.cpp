// The photo browser's bottom bar by night: its caption and counter read on
// the dark bar.
#include <gtest/gtest.h>

#include <string>

#include "PhotoBrowserFixture.h"
#include "core/Theme.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "support/DrawnContrast.h"

namespace vorn::test {
namespace {

class PhotoBrowserNightBarTest : public PhotoBrowserTest {};

TEST_F(PhotoBrowserNightBarTest, TheCaptionAndTheCounterReadOnTheDarkBar) {
  platform::UserDefaults::standardUserDefaults().setString(kThemeMode, kThemeModeBlack);
  for (int i = 0; i < 3; ++i) {
    addPicture(320, 240, "night-" + std::to_string(i));
    source_->photos.back()->setCaption("图" + std::to_string(i + 1));
  }
  open(0, 0);
  ASSERT_EQ(browser_->captionLabel()->text(), "图1");
  EXPECT_GE(drawnContrast(*browser_->captionLabel()), 3.0);
  EXPECT_GE(drawnContrast(*browser_->pageNumsLabel()), 3.0);
}

}  // namespace
}  // namespace vorn::test
