// The older conversation screen's chat bubble: its height from the measured
// text, where the time, the head picture and the three pieces go on each
// side, and which menu a long press or double tap places (45 against 46
// points from the visible top) with the bubble's index recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "messages/MessageView.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

using platform::Rect;

// Measures with a width limit of 160 points, at which longer texts wrap. The zero height sets no
// limit, as the results of 50 and 66 show.
double textHeight(const std::string& text) {
  return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(14), {160, 0}, platform::LineBreakMode::WordWrap).height;
}

// Takes a string and not a char because the character repeated here is several bytes long in
// UTF-8.
std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The screen's side of a bubble: the conversation view and the two menus.
struct ViewOwner : MessageViewOwner {
  // Must be set before a bubble is pressed, since the offset is read through it without a null
  // check.
  std::shared_ptr<platform::ScrollView> scroll;
  std::shared_ptr<platform::View> upper = platform::View::create({0, 0, 142, 45});
  std::shared_ptr<platform::View> lower = platform::View::create({0, 0, 142, 45});
  int hides = 0;
  // Returned whichever bubble asks; a test sets it to a recognisable number and looks for that
  // number in selectedBubbleIndex.
  int index = 0;
  void hideMenuview() override { ++hides; }
  platform::Point getScrollViewOffSet() override { return scroll->contentOffset(); }
  std::shared_ptr<platform::View> menuView() override { return upper; }
  std::shared_ptr<platform::View> secondMenuView() override { return lower; }
  std::shared_ptr<platform::ScrollView> bubbleScrollView() override { return scroll; }
  int getBubbleIndex(const MessageView&) override { return index; }
};

class MessageViewTest : public test::VornTest {};

TEST_F(MessageViewTest, ABubbleIsFortyOnePointsHighUpToTwoLinesAndTheTextPlusTwentyFiveAbove) {
  struct Case {
    std::string text;
    double measured;
    double height;
  };
  // Long texts get 25 points more than they measure: 50 gives 75 and 66 gives 91. The short ones
  // stay at a fixed 41, which the empty text gets as well.
  const Case cases[] = {{"你好", 17, 41}, {repeated("路", 30), 50, 75}, {repeated("路", 40), 66, 91}, {"", 0, 41}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Pins the font's measure first, so a change in text metrics stops here and is not mistaken
    // for a change in the bubble's layout.
    ASSERT_EQ(textHeight(c.text), c.measured);
    auto bubble = MessageView::initWithMsg(c.text, "2026-12-10 12:00", kMessageTheirs, "1", "");
    EXPECT_EQ(bubble->bubbleModdile()->frame().height(), c.height);
    // The bubble starts 44 points down, below the time, and 25 points follow it. For the short
    // text that makes 44 + 41 + 15 + 10 = 110.
    EXPECT_EQ(bubble->frame().size, (platform::Size{320, 44 + c.height + 15 + 10}));
  }
}

TEST_F(MessageViewTest, EachSideHasItsTimeHeadPictureAndPieces) {
  auto theirs = MessageView::initWithMsg("你好", "2026-12-10 12:00", kMessageTheirs, "1", "");
  const double tw = theirs->bubbleModdile()->frame().width();
  EXPECT_EQ(theirs->timeLabel()->frame().x(), 105);
  EXPECT_EQ(theirs->userImg()->frame(), (Rect{5, 41, 40, 40}));
  // The pieces overlap so that no seam shows: the left one ends at 58 + 16 = 74 while the middle
  // starts at 72, and the right one begins 3 points before the middle's end.
  EXPECT_EQ(theirs->bubbleImgLeft()->frame(), (Rect{58, 44, 16, 41}));
  EXPECT_EQ(theirs->bubbleModdile()->frame().x(), 72);
  EXPECT_EQ(theirs->bubbleImgRight()->frame(), (Rect{72 + tw - 3, 44, 11, 41}));
  EXPECT_EQ(theirs->msgLabel()->frame().y(), 11);

  // Without a type the bubble counts as one being sent and has no ptid. It is laid out from the
  // right: the right piece starts at 254, the middle ends at 257, and the left piece reaches 3
  // points into the middle, wherever the text's width puts it.
  auto sending = MessageView::initWithMsg("你好", "2026-12-10 12:00", std::nullopt, "");
  EXPECT_EQ(sending->type(), kMessageSending);
  EXPECT_FALSE(sending->ptid());
  EXPECT_EQ(sending->timeLabel()->frame().x(), 118);
  EXPECT_EQ(sending->userImg()->frame(), (Rect{280, 41, 40, 40}));
  EXPECT_EQ(sending->bubbleImgRight()->frame(), (Rect{254, 44, 16, 41}));
  EXPECT_EQ(sending->bubbleModdile()->frame().maxX(), 257);
  EXPECT_EQ(sending->bubbleImgLeft()->frame().maxX(), sending->bubbleModdile()->frame().minX() + 3);
  EXPECT_EQ(sending->msgLabel()->frame().y(), 10);
  EXPECT_EQ(sending->getMsgLableText(), "你好");

  auto empty = MessageView::initWithMsg("", "2026-12-10 12:00", kMessageOwn, "2", "");
  // With no text the middle closes up to nothing, but the end piece keeps its own width.
  EXPECT_EQ(empty->bubbleModdile()->frame().width(), 0);
  EXPECT_EQ(empty->bubbleImgRight()->frame().width(), 16);
}

TEST_F(MessageViewTest, APressNearTheVisibleTopPlacesTheLowerMenu) {
  auto window = platform::Window::create({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto owner = std::make_shared<ViewOwner>();
  owner->scroll = platform::ScrollView::create({0, 51, 320, 358});
  owner->scroll->setContentSize({320, 2000});
  owner->scroll->setContentOffset({0, 100});
  window->addSubview(owner->scroll);
  struct Case {
    double fromTop;
    bool lower;
  };
  // The two cases sit on either side of the limit: 45 points from the visible top still gives the
  // lower menu, 46 the upper.
  for (const Case c : {Case{45, true}, Case{46, false}}) {
    SCOPED_TRACE(c.fromTop);
    auto bubble = MessageView::initWithMsg("你好", "2026-12-10 12:00", kMessageTheirs, "1", "");
    bubble->setMySuperViewController(owner);
    // Places the bubble's top, not its centre, at the wanted distance. In the first case the
    // height is 110, so the centre is 100 + 45 + 55 = 200 and the top 145, which is 45 below the
    // offset of 100.
    bubble->setCenter({167, 100 + c.fromTop + bubble->bounds().height() / 2});
    owner->scroll->addSubview(bubble);
    owner->index = 7;
    // Both menus are taken off and made transparent before each press, so a parent or an alpha of
    // 1 found afterwards can only come from this press.
    owner->upper->removeFromSuperview();
    owner->lower->removeFromSuperview();
    owner->upper->setAlpha(0);
    owner->lower->setAlpha(0);
    platform::TestDriver::doubleTap(bubble->bubbleModdile());
    auto menu = c.lower ? owner->lower : owner->upper;
    ASSERT_EQ(menu->superview(), owner->scroll);
    EXPECT_EQ((c.lower ? owner->upper : owner->lower)->superview(), nullptr);
    const Rect f = bubble->frame();
    const double x = bubble->bubbleModdile()->frame().midX();
    // The lower menu is centred a quarter of its 45 points below the bubble, at 255 + 11.25 =
    // 266.25 in the first case. The upper one is centred 15 below the bubble's top, at 146 + 15 =
    // 161 in the second.
    EXPECT_EQ(menu->center(), (platform::Point{x, c.lower ? f.maxY() + 45.0 / 4 : f.y() + 15}));
    EXPECT_EQ(selectedBubbleIndex(), 7);
    EXPECT_EQ(menu->alpha(), 1);
    bubble->removeFromSuperview();
    runFor(0.3);
  }
  // The count runs across both cases, so each double tap asked the owner to hide its menus exactly
  // once.
  EXPECT_EQ(owner->hides, 2);
}

TEST_F(MessageViewTest, AMenuThatWouldNotBeSeenGoesToTheMiddleOfTheVisibleArea) {
  auto window = platform::Window::create({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto owner = std::make_shared<ViewOwner>();
  owner->scroll = platform::ScrollView::create({0, 51, 320, 358});
  owner->scroll->setContentSize({320, 4000});
  window->addSubview(owner->scroll);
  struct Case {
    double fromTop;
    int characters;
    bool lower;
    bool moved;
  };
  // The visible area runs from 200 to 558. In the second case the menu's centre would be 540 + 15
  // = 555, so its 45 points would reach 577.5, past the edge. In the third the bubble itself is
  // taller than the area, and a menu below its end would be out of sight.
  const Case cases[] = {{100, 2, false, false}, {340, 2, false, true}, {30, 600, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fromTop);
    owner->scroll->setContentOffset({0, 200});
    auto bubble = MessageView::initWithMsg(repeated("路", c.characters), "2026-12-10 12:00", kMessageTheirs, "1", "");
    bubble->setMySuperViewController(owner);
    bubble->setCenter({167, 200 + c.fromTop + bubble->bounds().height() / 2});
    owner->scroll->addSubview(bubble);
    owner->scroll->setContentOffset({0, 200});
    bubble->doLongPressed(*std::make_shared<platform::LongPressGestureRecognizer>());  // not begun: ignored
    EXPECT_EQ(owner->hides, 0);
    platform::TestDriver::longPress(bubble, 1.0);
    auto menu = c.lower ? owner->lower : owner->upper;
    ASSERT_EQ(menu->superview(), owner->scroll);
    EXPECT_EQ(menu->center().x, bubble->bubbleModdile()->frame().midX());
    const double kept = c.lower ? bubble->frame().maxY() + 45.0 / 4 : bubble->frame().y() + 15;
    // A moved menu is centred at 200 + 179 = 379 whichever of the two it is; only its height on
    // the screen changes, as the horizontal place checked above stays with the bubble.
    EXPECT_EQ(menu->center().y, c.moved ? 200 + 358.0 / 2 : kept);
    bubble->removeFromSuperview();
    menu->removeFromSuperview();
    // Set back so that the next round's check that an unbegun press hides nothing starts from
    // zero.
    owner->hides = 0;
  }
}

}  // namespace
}  // namespace vorn
