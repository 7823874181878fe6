/*
 * Opens the page picker sheet over the fixture's window, drives it with taps and elapsed time, and
 * checks where its panel stands and what its delegate hears. Pages supplies the row count and logs
 * the reported pages, which the tests compare after a confirm, a cancel or a touch outside the
 * panel. Pages count from 1 and picker rows from 0, so each check shifts by one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/NavigationFixture.h"
#include "forum/thread/PostPageSelectView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

using platform::TestDriver;

class Pages : public PostPageSelectViewDelegate {
 public:
  explicit Pages(int count) : count(count) {}
  int numberOfRowsInComponent(PostPageSelectView&, int) override { return count; }
  // Keeps each report in order instead of the last one, so a choice reported twice shows as an
  // extra entry.
  void dismissWithSelectPage(PostPageSelectView&, int page) override { chosen.push_back(page); }
  int count;
  std::vector<int> chosen;
};

// A screen that only counts pages: it never hears of a choice.
class CountOnly : public PostPageSelectViewDelegate {
 public:
  // dismissWithSelectPage is not overridden, so this class compiles only while the delegate
  // interface gives it a default body.
  int numberOfRowsInComponent(PostPageSelectView&, int) override { return 3; }
};

class PostPageSelectViewTest : public test::NavigationTest {
 protected:
  std::shared_ptr<PostPageSelectView> open(const std::shared_ptr<PostPageSelectViewDelegate>& pages, int current) {
    auto sheet = PostPageSelectView::initWithDelegate(pages);
    sheet->setCurrentPage(current);
    sheet->showInView(window);
    return sheet;
  }
};

TEST_F(PostPageSelectViewTest, SlidesUpOverTheWholeWindowAndAwayAgain) {
  struct Case {
    const char* device;
    double screenHeight;
  } cases[] = {{"568", 568}, {"480", 480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    platform::Screen::mainScreen().setHeight(c.screenHeight);
    auto pages = std::make_shared<Pages>(4);
    // The frame passed in is ignored: the sheet covers the screen, whose height therefore has to
    // be set before this call.
    auto sheet = PostPageSelectView::initWithFrame({10, 10, 50, 50});
    EXPECT_EQ(sheet->frame(), platform::Rect(0, 0, 320, c.screenHeight));
    sheet = open(pages, 2);
    // The panel is 260 high, so its top is 308 on the 568 screen and 220 on the 480 one.
    EXPECT_DOUBLE_EQ(sheet->contentView()->frame().y(), c.screenHeight - 260);
    runFor(0.26);
    EXPECT_EQ(sheet->superview(), window);
    EXPECT_EQ(sheet->pickerView()->numberOfRowsInComponent(0), 4);
    EXPECT_EQ(sheet->pickerView()->selectedRowInComponent(0), 1);
    TestDriver::tap(sheet->cancelButton());
    EXPECT_DOUBLE_EQ(sheet->contentView()->frame().y(), c.screenHeight);
    // Brackets the removal: still attached 0.24 s after the tap, gone by 0.26 s.
    runFor(0.24);
    EXPECT_TRUE(sheet->superview());
    runFor(0.02);
    EXPECT_FALSE(sheet->superview());
    EXPECT_TRUE(pages->chosen.empty());
  }
  // The main screen is shared, so the changed height must not reach later tests.
  platform::Screen::mainScreen().reset();
}

TEST_F(PostPageSelectViewTest, ConfirmReportsTheRowOnTheWheelCancelAndTheDimReportNothing) {
  auto pages = std::make_shared<Pages>(5);
  // Confirmed without turning the wheel: the preselected page.
  auto sheet = open(pages, 3);
  runFor(0.3);
  TestDriver::tap(sheet->okButton());
  // A second tap while the sheet slides away is no second choice.
  sheet->okButtonClicked();
  EXPECT_EQ(pages->chosen, std::vector<int>{3});
  runFor(0.3);

  sheet = open(pages, 3);
  runFor(0.3);
  sheet->pickerView()->spinToRow(4, 0);
  EXPECT_EQ(std::dynamic_pointer_cast<platform::Label>(sheet->pickerView()->viewForRow(4, 0))->text(), "第5页");
  TestDriver::tap(sheet->okButton());
  // The same delegate served both sheets, so 3 remains from the first; row 4 adds page 5.
  EXPECT_EQ(pages->chosen, (std::vector<int>{3, 5}));
  runFor(0.3);

  // A touch on the dimmed area above the panel closes it like cancel.
  sheet = open(pages, 1);
  runFor(0.3);
  TestDriver::tapAt({160, 100});
  runFor(0.3);
  EXPECT_FALSE(sheet->superview());
  EXPECT_EQ(pages->chosen, (std::vector<int>{3, 5}));

  // A screen that does not take choices still gets a sheet that closes.
  auto countOnly = std::make_shared<CountOnly>();
  sheet = open(countOnly, 1);
  runFor(0.3);
  TestDriver::tap(sheet->okButton());
  runFor(0.3);
  EXPECT_FALSE(sheet->superview());
}

TEST_F(PostPageSelectViewTest, OnePageShowsOneRow) {
  auto pages = std::make_shared<Pages>(1);
  auto sheet = open(pages, 1);
  runFor(0.3);
  EXPECT_EQ(sheet->pickerView()->numberOfRowsInComponent(0), 1);
  TestDriver::tap(sheet->okButton());
  EXPECT_EQ(pages->chosen, std::vector<int>{1});
}

}  // namespace
}  // namespace vorn
