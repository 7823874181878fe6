// Screens a user can reach while their own pages are not built yet still lead
// back: a title bar whose back button takes them off, and the container's edge
// swipe.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/NavigationFixture.h"
#include "messages/MessageContentViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TestDriver.h"
#include "ui/SectionTitleBar.h"

namespace vorn {
namespace {

using platform::TestDriver;
using Make = std::function<std::shared_ptr<platform::ViewController>()>;

struct StandIn {
  const char* name;
  // A factory rather than a ready screen: it is called once per round, so the swipe round gets a
  // fresh screen and not the one the button round has already popped.
  Make make;
};

const StandIn kPushed[] = {
    {"older conversation", [] { return std::make_shared<MessageContentViewController>(); }},
};

class StandInWayBackTest : public test::NavigationTest {
 protected:
  // Looks through the direct subviews only and returns the first title bar, or null when none sits
  // at that level.
  static std::shared_ptr<SectionTitleBar> barOf(platform::ViewController& screen) {
    for (const auto& view : screen.view()->subviews())
      if (auto bar = std::dynamic_pointer_cast<SectionTitleBar>(view)) return bar;
    return nullptr;
  }
};

TEST_F(StandInWayBackTest, APushedStandInLeavesByItsBackButtonAndByTheEdgeSwipe) {
  home->refreshMarginValue(ParentViewController::kNormalMargin);
  for (const auto& standIn : kPushed) {
    for (bool byButton : {true, false}) {
      SCOPED_TRACE(std::string(standIn.name) + (byButton ? ", back button" : ", edge swipe"));
      auto screen = standIn.make();
      pushAndSettle(home, screen);
      ASSERT_EQ(home->childViewControllers().back(), screen);
      auto bar = barOf(*screen);
      // Stops here when the bar is missing, since the lines below dereference it.
      ASSERT_TRUE(bar) << "a title bar";
      EXPECT_FALSE(bar->isHidden());
      if (byButton) {
        ASSERT_TRUE(TestDriver::tap(bar->backButton()));
      } else {
        TestDriver::edgeSwipe();
      }
      // The pop is animated, so the children are counted 0.1 s after it should have ended; the one
      // left is the screen that was there before the push.
      runFor(ParentViewController::kPopAnimatedDuration + 0.1);
      EXPECT_EQ(home->childViewControllers().size(), 1u) << "back at the screen under it";
    }
  }
}

}  // namespace
}  // namespace vorn
