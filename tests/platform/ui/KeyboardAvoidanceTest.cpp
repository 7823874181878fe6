// The field that has the keyboard is scrolled above it by the scroll views
// around it, whatever the form: short or long content, a field already in
// sight, one above the visible part, nested scroll views, a field taller than
// the room left, focus moving while the keyboard stays up; and the room given
// for the keyboard goes when it falls.
#include <algorithm>
#include <memory>
#include <ostream>

#include "UiTestFixture.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"

namespace platform::testing {
namespace {

constexpr double kKeysTop = 568 - 216;  // the default keyboard's top on the tall screen

struct AvoidanceCase {
  const char* what;
  Rect scroll;         // the scroll view, in the window
  double content;      // its content height
  double offset;       // where it rests before the tap
  Rect field;          // the field, in the content
  bool moves;          // whether the content has to move
};

void PrintTo(const AvoidanceCase& c, std::ostream* os) { *os << c.what; }

const AvoidanceCase kAvoidanceCases[] = {
    {"short content, field under the keys", {0, 0, 320, 568}, 568, 0, {10, 500, 300, 30}, true},
    {"long content, field under the keys", {0, 64, 320, 504}, 1200, 100, {10, 700, 300, 30}, true},
    {"field already above the keys", {0, 64, 320, 504}, 1200, 0, {10, 100, 300, 30}, false},
    {"field scrolled above the top", {0, 64, 320, 504}, 1200, 400, {10, 200, 300, 30}, true},
    {"scroll view ending above the keys", {0, 0, 320, 300}, 900, 0, {10, 320, 300, 30}, true},
};

class KeyboardAvoidanceTest : public UiTest, public ::testing::WithParamInterface<AvoidanceCase> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    window = makeWindow();
  }
  std::shared_ptr<ScrollView> addScrollView(const std::shared_ptr<View>& parent, const Rect& frame, double content) {
    auto scroll = ScrollView::create(frame);
    scroll->setContentSize({frame.width(), content});
    parent->addSubview(scroll);
    return scroll;
  }
  static std::shared_ptr<TextField> addField(const std::shared_ptr<View>& parent, const Rect& frame) {
    auto field = TextField::create(frame);
    parent->addSubview(field);
    return field;
  }
  // The keyboard has risen and everything it started has ended.
  void settle() { runFor(0.5); }
  // Shown between the top of `scroll` and the keyboard's top (or the scroll view's bottom).
  static void expectInSight(const View& field, const ScrollView& scroll) {
    const Rect at = field.frameInWindow();
    const Rect room = scroll.frameInWindow();
    EXPECT_LE(at.maxY(), std::min(room.maxY(), Keyboard::shared().frame().y()));
    EXPECT_GE(at.y(), room.y());
  }
  std::shared_ptr<Window> window;
};

TEST_P(KeyboardAvoidanceTest, TheFocusedFieldShowsAboveTheKeyboardAndTheRoomGoesWithIt) {
  const AvoidanceCase& c = GetParam();
  auto scroll = addScrollView(window, c.scroll, c.content);
  scroll->setContentOffset({0, c.offset});
  auto field = addField(scroll, c.field);
  const Rect before = field->frameInWindow();

  // Focused as a form's "next" would: the field may be out of sight to begin with.
  ASSERT_TRUE(field->becomeFirstResponder());
  settle();
  ASSERT_EQ(Keyboard::shared().frame().y(), kKeysTop);
  expectInSight(*field, *scroll);
  if (c.moves) {
    EXPECT_NE(field->frameInWindow(), before);
  } else {
    EXPECT_EQ(field->frameInWindow(), before) << "a field in sight stays where it is";
  }

  field->resignFirstResponder();
  settle();
  EXPECT_EQ(scroll->keyboardOverlap(), 0);
  EXPECT_LE(scroll->contentOffset().y, scroll->maximumContentOffset().y) << "back within its content";
}

INSTANTIATE_TEST_SUITE_P(Forms, KeyboardAvoidanceTest, ::testing::ValuesIn(kAvoidanceCases));

using KeyboardAvoidanceFormTest = KeyboardAvoidanceTest;

// The least distance: a field under the keys comes to rest right on them.
TEST_F(KeyboardAvoidanceFormTest, AFieldMovesOnlyAsFarAsTheKeyboardsTop) {
  auto scroll = addScrollView(window, {0, 0, 320, 568}, 1200);
  auto field = addField(scroll, {10, 450, 300, 30});
  TestDriver::tap(field);
  settle();
  EXPECT_EQ(field->frameInWindow().maxY(), kKeysTop);
  EXPECT_EQ(scroll->contentOffset().y, 480 - kKeysTop);
}

// A field in an inner scroll view, inside an outer one: both do their part.
TEST_F(KeyboardAvoidanceFormTest, NestedScrollViewsBothBringTheFieldUp) {
  auto outer = addScrollView(window, {0, 0, 320, 568}, 1000);
  auto inner = addScrollView(outer, {0, 300, 320, 268}, 800);
  auto field = addField(inner, {10, 230, 300, 30});
  TestDriver::tap(field);
  settle();
  expectInSight(*field, *outer);
  expectInSight(*field, *inner);
}

// Focus moved by a screen (a "next" key) while the keyboard stays up.
TEST_F(KeyboardAvoidanceFormTest, AFieldTakingTheRisenKeyboardIsBroughtUpToo) {
  auto scroll = addScrollView(window, {0, 0, 320, 568}, 1200);
  auto first = addField(scroll, {10, 100, 300, 30});
  auto second = addField(scroll, {10, 900, 300, 30});
  TestDriver::tap(first);
  settle();
  ASSERT_TRUE(second->becomeFirstResponder());
  settle();
  expectInSight(*second, *scroll);
}

// A field taller than the room between the top and the keys shows its top.
TEST_F(KeyboardAvoidanceFormTest, AFieldTallerThanTheRoomShowsItsTop) {
  auto scroll = addScrollView(window, {0, 64, 320, 504}, 1200);
  auto field = addField(scroll, {10, 500, 300, 400});
  TestDriver::tap(field);
  settle();
  EXPECT_EQ(field->frameInWindow().y(), 64);
}

}  // namespace
}  // namespace platform::testing
