// The new-thread composer in the window: once its keyboard goes, the form
// rests within its ends. Typing into the body scrolls the form up to the body
// (the composer's own scroll, for the room its caption rows need); when the
// keyboard then went, the form stayed there, the title out of sight above it,
// and the wheel, which never pulls a list back from past its end, could not
// bring it back. (On the virtual clock the form came back only because the
// keyboard's avoidance gave it room for a rounding of the scroll under way, and
// took it back with the keyboard; on the window's clock it did not.)
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "InProcessWindowSession.h"
#include "application/AllTourStops.h"
#include "core/TourStop.h"
#include "forum/compose/PostComposerViewController.h"
#include "forum/compose/PostNewPostBottomBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

namespace vorn::test {
namespace {

using ComposerKeyboardWindowTest = InProcessWindowSession;

TEST_F(ComposerKeyboardWindowTest, TheFormRestsWithinItsEndsOnceTheKeyboardGoes) {
  const auto stop = tourStopNamed("new-thread");
  ASSERT_TRUE(stop);
  if (stop->open) stop->open();
  ASSERT_EQ(run(stop->fullOpenScript() + "wait 0.6\nsettle\nexpect-screen " + stop->screen + "\ntype \"川西自驾\"\n"),
            shell::kScriptDone)
      << errors();
  auto composer = std::dynamic_pointer_cast<PostComposerViewController>(shell::frontScreen());
  ASSERT_TRUE(composer);
  const auto& table = composer->tableView();

  // A click on the body, which scrolls the form up to it, and some typing.
  click(*composer->contentView());
  ASSERT_TRUE(composer->contentView()->isFirstResponder());
  ASSERT_EQ(run("type \"路况\"\nwait 0.5\nsettle\n"), shell::kScriptDone) << errors();
  ASSERT_GT(table->contentOffset().y, 0) << "the body no longer scrolls the form up to it";

  // A click on the toolbar's button that puts the keyboard away.
  const auto& hide = composer->bottomBar()->hidenKeyboardButton();
  ASSERT_TRUE(hide && platform::TestDriver::isVisible(*hide));
  click(*hide);
  ASSERT_FALSE(platform::Keyboard::shared().isVisible());

  EXPECT_GE(table->contentOffset().y, table->minimumContentOffset().y);
  EXPECT_LE(table->contentOffset().y, table->maximumContentOffset().y) << "the form stays scrolled past its end";
  EXPECT_EQ(run("expect-text \"川西自驾\"\n"), shell::kScriptDone) << "the title is out of sight";

  // What was written is let go, so that no draft is left for the next test.
  ASSERT_EQ(run(stop->leaveScript + "tap \"" + kComposerSheetDiscard + "\"\nwait 1\nsettle\n"), shell::kScriptDone)
      << errors();
  if (stop->tidy) stop->tidy();
}

}  // namespace
}  // namespace vorn::test
