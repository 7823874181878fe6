/*
 * Puts text inputs into a window, gives them the keyboard, and checks what the keyboard announces,
 * how it looks and what its keys type. The fixture stores each show and hide notification with its
 * time, so tests can compare the announcements with the clock they advance through runFor. Input
 * arrives in two ways: through the driver's typing calls, or through taps at key positions worked
 * out from the keyboard's frame and layout. The last tests use the same window to check how the
 * driver finds and dumps views. Each test ends by removing the observer, because the callbacks
 * hold a pointer to the fixture.
 */
#include "UiTestFixture.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardKeys.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

namespace platform::testing {
namespace {

// A minimal text input: keeps what is typed.
class Field : public View {
 public:
  using View::View;
  std::string className() const override { return "Field"; }
  bool canBecomeFirstResponder() const override { return true; }
  bool acceptsText() const override { return true; }
  // Reads a plain member, so nothing tells the keyboard of a later change; tests set it before the
  // field becomes first responder.
  KeyboardType keyboardType() const override { return type; }
  void insertText(const std::string& s) override { text += s; }
  // Works on decoded characters rather than bytes, so a character of three bytes goes in one step.
  // Empty text stays empty, which the NumberPadDeleteOnEmpty case relies on.
  void deleteBackward() override {
    auto cps = TextMetrics::decode(text);
    if (!cps.empty()) cps.pop_back();
    text = TextMetrics::encode(cps);
  }
  void pressReturn() override { returns++; }
  std::string automationText() const override { return text; }
  std::string text;
  int returns = 0;
  KeyboardType type = KeyboardType::Default;
};

// A view with text but no input, used as a target for the driver. Its class name answers lookups
// such as ".Caption", and its automation text answers quoted lookups and fills "text" in a dump.
class Caption : public View {
 public:
  Caption(const Rect& f, std::string t) : View(f), text(std::move(t)) {}
  std::string className() const override { return "Caption"; }
  std::string automationText() const override { return text; }
  std::string text;
};

class KeyboardAndDriverTest : public UiTest {
 protected:
  // The base set-up runs first, then the window is made. All four observers are registered under
  // the fixture itself, the same key the tests pass to removeObserver.
  void SetUp() override {
    UiTest::SetUp();
    window = makeWindow();
    for (auto* name : {kKeyboardWillShowNotification, kKeyboardDidShowNotification, kKeyboardWillHideNotification,
                       kKeyboardDidHideNotification})
      NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification& n) {
        // The time is taken on delivery, so a test can measure how long after its own action the
        // notification came.
        notes.push_back({n.name, now(), Keyboard::endFrame(n), Keyboard::animationDuration(n)});
      });
  }
  // The end frame is where the keyboard is heading, not where it is: for a hide it lies just below
  // the screen.
  struct Note {
    std::string name;
    double at;
    Rect end;
    double duration;
  };
  std::shared_ptr<Window> window;
  std::vector<Note> notes;
};

TEST_F(KeyboardAndDriverTest, FirstResponderRaisesAndLowersTheKeyboardWithNotifications) {
  auto field = std::make_shared<Field>(Rect{10, 100, 200, 30});
  window->addSubview(field);
  // Taken before the field asks for the keyboard, so the did-show time below can be measured from
  // it.
  double start = now();
  ASSERT_TRUE(field->becomeFirstResponder());
  // The will-show notification is posted inside becomeFirstResponder: it is here before the run
  // loop has turned.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].name, kKeyboardWillShowNotification);
  // The keyboard is 216 high at the bottom of a 568 high window, so its top is at 568 - 216 = 352.
  expectRect(notes[0].end, 0, 352, 320, 216);
  EXPECT_EQ(notes[0].duration, Keyboard::kAnimationDuration);
  // Long enough to outlast the slide, after which the did-show notification is posted.
  runFor(0.3);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].name, kKeyboardDidShowNotification);
  EXPECT_NEAR(notes[1].at - start, Keyboard::kAnimationDuration, 1e-6);

  // The keyboard's own window is the application's second one, and lets
  // touches through except on what lies on it.
  auto windows = Application::sharedApplication().windows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[1], Keyboard::shared().window());
  // Covers x 0 to 106 and y 515 to 568 in the keyboard's window. The point (50, 540) falls on it,
  // while (50, 105) meets nothing there and goes through to the field below.
  auto done = View::create({0, 515, 106, 53});
  windows[1]->addSubview(done);
  EXPECT_EQ(TestDriver::viewAt({50, 540}), done);
  EXPECT_EQ(TestDriver::viewAt({50, 105}), field);

  EXPECT_TRUE(window->endEditing(true));
  EXPECT_FALSE(field->isFirstResponder());
  runFor(0.3);
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[2].name, kKeyboardWillHideNotification);
  expectRect(notes[2].end, 0, 568, 320, 216);
  EXPECT_EQ(notes[3].name, kKeyboardDidHideNotification);
  // The extra view was never removed from the keyboard's window, yet once the keyboard is down the
  // same point reaches the main window.
  EXPECT_EQ(TestDriver::viewAt({50, 540}), window);
  NotificationCenter::defaultCenter().removeObserver(this);
}

// A screen that paints its input for the night after giving it the keyboard
// gets the dark keys at once, where they are: a look is no new keyboard.
TEST_F(KeyboardAndDriverTest, AnInputsNewLookReachesTheKeyboardItHas) {
  auto field = TextField::create({10, 100, 200, 30});
  auto notesView = TextView::create({10, 200, 200, 100});
  window->addSubview(field);
  window->addSubview(notesView);
  // Both kinds of input go through the same steps. The pointers are plain views, so the appearance
  // is set through a cast to the concrete type.
  for (const auto& input : std::vector<std::shared_ptr<View>>{field, notesView}) {
    ASSERT_TRUE(input->becomeFirstResponder());
    runFor(Keyboard::kAnimationDuration + 0.1);
    // On the second pass this also shows that the dark look of the first input does not carry over
    // to the next one.
    ASSERT_EQ(Keyboard::shared().appearance(), KeyboardAppearance::Default);
    // Frame, panel colour and notification count are noted before the change: the colour must
    // differ afterwards, the other two must not.
    const Rect frame = Keyboard::shared().frame();
    const Color lightPanel = Keyboard::shared().keysView()->backgroundColor();
    const auto heard = notes.size();
    if (auto asField = std::dynamic_pointer_cast<TextField>(input)) asField->setKeyboardAppearance(KeyboardAppearance::Dark);
    else std::dynamic_pointer_cast<TextView>(input)->setKeyboardAppearance(KeyboardAppearance::Dark);
    EXPECT_EQ(Keyboard::shared().appearance(), KeyboardAppearance::Dark);
    EXPECT_NE(Keyboard::shared().keysView()->backgroundColor(), lightPanel);
    EXPECT_EQ(Keyboard::shared().frame(), frame);
    EXPECT_EQ(notes.size(), heard);
    input->resignFirstResponder();
    runFor(Keyboard::kAnimationDuration + 0.1);
  }
  // One without the keyboard changes only what it will open with.
  ASSERT_TRUE(notesView->becomeFirstResponder());
  // The loop left both inputs dark, and the text view holds the keyboard. Changing the field
  // therefore leaves the keyboard dark, and changing the text view turns it light at once.
  field->setKeyboardAppearance(KeyboardAppearance::Default);
  EXPECT_EQ(Keyboard::shared().appearance(), KeyboardAppearance::Dark);
  notesView->setKeyboardAppearance(KeyboardAppearance::Default);
  EXPECT_EQ(Keyboard::shared().appearance(), KeyboardAppearance::Default);
  NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(KeyboardAndDriverTest, MovingBetweenFieldsKeepsTheKeyboardUp) {
  auto a = std::make_shared<Field>(Rect{10, 100, 200, 30});
  auto b = std::make_shared<Field>(Rect{10, 200, 200, 30});
  window->addSubview(a);
  window->addSubview(b);
  a->becomeFirstResponder();
  b->becomeFirstResponder();
  runFor(1);
  // Checked before the field is removed below, as that removal does take the keyboard down.
  for (auto& n : notes) EXPECT_NE(n.name, kKeyboardWillHideNotification);
  b->removeFromSuperview();  // leaving the window resigns
  EXPECT_EQ(Responder::currentFirstResponder(), nullptr);
  EXPECT_FALSE(Keyboard::shared().isVisible());
  NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(KeyboardAndDriverTest, DriverTypesIntoTheFirstResponder) {
  auto field = std::make_shared<Field>(Rect{10, 100, 200, 30});
  window->addSubview(field);
  EXPECT_FALSE(TestDriver::typeText("x"));  // nobody takes text yet
  // Naming the field also makes it the first responder, so the backspace and return that follow
  // need no target.
  EXPECT_TRUE(TestDriver::typeText(field, "ab\xE4\xB8\xAD"));
  EXPECT_EQ(field->text, "ab\xE4\xB8\xAD");
  // Two characters go, the three-byte one and then "b", which leaves "a".
  EXPECT_TRUE(TestDriver::backspace(2));
  EXPECT_EQ(field->text, "a");
  EXPECT_TRUE(TestDriver::pressReturn());
  EXPECT_EQ(field->returns, 1);
  NotificationCenter::defaultCenter().removeObserver(this);
}

// A finger on a key of the drawn keyboard types what the key shows.
TEST_F(KeyboardAndDriverTest, TappingADrawnKeyTypesIt) {
  auto field = std::make_shared<Field>(Rect{10, 100, 200, 30});
  window->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  runFor(Keyboard::kAnimationDuration + 0.1);
  const Rect keys = Keyboard::shared().keysView()->frameInWindow();
  const auto caps = keyboardKeyCaps(keys);
  // A missing label records a failure and gives back an empty rectangle. The ASSERT macros can't
  // be used here, since they return no value and this lambda must return one.
  auto keyShowing = [&](const std::string& label) {
    for (const auto& cap : caps)
      if (cap.label == label) return cap.frame;
    ADD_FAILURE() << "no key " << label;
    return Rect{};
  };
  // The caps show capitals, but without shift they type small letters. The key positions were
  // computed once, which holds because none of these taps leaves the letters.
  for (const char* label : {"V", "O", "R", "N", "space", "Q"}) TestDriver::tapAt(keyShowing(label).center());
  EXPECT_EQ(field->text, "vorn q");
  TestDriver::tapAt(keyShowing("return").center());
  EXPECT_EQ(field->returns, 1);
  // One point in from the panel's lower left corner, which is on the keyboard but on no key.
  TestDriver::tapAt({keys.x() + 1, keys.maxY() - 1});  // beside the keys: nothing
  EXPECT_EQ(field->text, "vorn q");
  NotificationCenter::defaultCenter().removeObserver(this);
}

// Taps on the drawn keys of a field's keyboard, by the keys' names, and the
// field's text after them.
struct KeyTapCase {
  // Becomes part of the test's name, so it must be unique in the table and use only letters,
  // digits and underscores.
  const char* name;
  KeyboardType type;
  // Labels as shown on the caps at the moment of each tap, so a key on another plane needs the
  // switching key tapped before it.
  std::vector<std::string> taps;
  std::string text;
  int returns = 0;
};

class KeyboardKeyTapsTest : public KeyboardAndDriverTest, public ::testing::WithParamInterface<KeyTapCase> {
 protected:
  // Taps the key now showing `label`; false when no key shows it.
  static bool tapKey(const std::string& label) {
    const Rect keys = Keyboard::shared().keysView()->frameInWindow();
    // The layout is read afresh for each tap, because the tap before may have changed it: after
    // "123" the caps are digits, and positions kept from the letters would be wrong.
    for (const auto& cap : keyboardKeyCaps(keys, Keyboard::shared().layout()))
      if (cap.label == label) {
        TestDriver::tapAt(cap.frame.center());
        return true;
      }
    return false;
  }
};

TEST_P(KeyboardKeyTapsTest, TapsOnTheDrawnKeysTypeIntoTheField) {
  const KeyTapCase& c = GetParam();
  auto field = std::make_shared<Field>(Rect{10, 100, 200, 30});
  field->type = c.type;
  window->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  runFor(Keyboard::kAnimationDuration + 0.1);
  // Stops at the first label not found, since later taps would start from the wrong plane.
  for (const auto& label : c.taps) ASSERT_TRUE(tapKey(label)) << "no key " << label;
  EXPECT_EQ(field->text, c.text);
  EXPECT_EQ(field->returns, c.returns);
  NotificationCenter::defaultCenter().removeObserver(this);
}

// Each row starts with a new field and follows the keyboard's state from tap to tap. In
// ShiftHoldsForOneLetter, shift makes "V" a capital and is then used up, so "O" types "o"; two
// more shifts cancel out and "R" types "r", giving "Vor". In SpaceAmongDigitsBringsLettersBack,
// "K" can be found without tapping "ABC" because the space has already returned to the letters.
const KeyTapCase kKeyTapCases[] = {
    {"NumberPadDigits", KeyboardType::NumberPad,
     {"1", "3", "8", "0", "0", "1", "3", "8", "0", "0", "0"}, "13800138000"},
    {"NumberPadDeleteAndBlankKey", KeyboardType::NumberPad, {"4", "5", "delete", "", "9"}, "49"},
    {"NumberPadDeleteOnEmpty", KeyboardType::NumberPad, {"delete", "7"}, "7"},
    {"DecimalPadPoint", KeyboardType::DecimalPad, {"1", ".", "5"}, "1.5"},
    {"PhonePadSymbolsAndBack", KeyboardType::PhonePad, {"+*#", "+", "123", "8", "6", "+*#", "#"}, "+86#"},
    {"LettersSmallByDefault", KeyboardType::Default, {"V", "O", "R", "N"}, "vorn"},
    {"ShiftHoldsForOneLetter", KeyboardType::Default, {"shift", "V", "O", "shift", "shift", "R"}, "Vor"},
    {"DeleteTakesTheLastCharacter", KeyboardType::Default, {"A", "B", "delete", "C", "return"}, "ac", 1},
    {"DigitsPlaneAndBack", KeyboardType::Default, {"123", "1", "2", "-", "ABC", "A"}, "12-a"},
    {"SymbolsPlaneAndBack", KeyboardType::Default, {"123", "#+=", "[", "]", "123", "9", "ABC", "B"}, "[]9b"},
    {"SpaceAmongDigitsBringsLettersBack", KeyboardType::Default, {"123", "5", "space", "K"}, "5 k"},
    {"NumbersAndPunctuationOpensOnDigits", KeyboardType::NumbersAndPunctuation, {"4", "ABC", "Q"}, "4q"},
    {"EmailKeys", KeyboardType::EmailAddress, {"M", "@", "V", ".", "C", "N"}, "m@v.cn"},
    {"AddressKeys", KeyboardType::URL, {"W", ".", "V", ".com", "/"}, "w.v.com/"},
};

// Names each run after its row, so a failure shows the case instead of an index.
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardKeyTapsTest, ::testing::ValuesIn(kKeyTapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The number pad as the phone lays it out: 1 to 9 in three rows, 0 at the
// bottom centre, delete at the bottom right, and the bottom-left key free
// for a screen's own key laid over it.
TEST_F(KeyboardAndDriverTest, NumberPadLeavesItsLowerLeftKeyForAScreensKey) {
  auto field = std::make_shared<Field>(Rect{10, 100, 200, 30});
  field->type = KeyboardType::NumberPad;
  window->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  // Read without waiting for the slide: the frame in the window is already the final one, which
  // the fixed points below depend on.
  const Rect keys = Keyboard::shared().keysView()->frameInWindow();
  const auto caps = keyboardKeyCaps(keys, Keyboard::shared().layout());
  // Three columns by four rows: nine digits, 0, delete and the blank key, which counts as a key
  // too.
  ASSERT_EQ(caps.size(), 12u);
  // Gives a default key when no key holds the point, so a wrong layout shows up as a failed
  // comparison below.
  auto capAt = [&](Point p) {
    for (const auto& cap : caps)
      if (cap.frame.contains(p)) return cap;
    return KeyCap{};
  };
  // Four rows share the 216 points from y 352, 54 each. So 380 lies in the first row, 490 in the
  // third (460 to 514) and 540 in the last.
  EXPECT_EQ(capAt({20, 380}).label, "1");
  EXPECT_EQ(capAt({300, 490}).label, "9");
  EXPECT_EQ(capAt({160, 540}).label, "0");
  EXPECT_EQ(capAt({300, 540}).role, KeyRole::Delete);
  const KeyCap lowerLeft = capAt({53, 541});  // the centre of the screens' "done" key
  EXPECT_EQ(lowerLeft.role, KeyRole::Blank);
  // This point and the next lie just inside opposite corners of a 106 by 53 key placed at (0,
  // 515), so the blank key has room for nearly all of it.
  EXPECT_TRUE(lowerLeft.frame.contains(Point{1, 516}));
  EXPECT_TRUE(lowerLeft.frame.contains(Point{105, 567}));
  NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(KeyboardAndDriverTest, LookupsFindVisibleViewsByTextTagClassAndPoint) {
  // This text contains the front caption's whole text, so the first lookup below has two
  // candidates.
  auto back = std::make_shared<Caption>(Rect{0, 0, 100, 40}, "新闻资讯");
  auto front = std::make_shared<Caption>(Rect{0, 50, 100, 40}, "新闻");
  auto hidden = std::make_shared<Caption>(Rect{0, 100, 100, 40}, "论坛");
  // Added to the window last, it would be the front-most caption if hidden views counted.
  hidden->setHidden(true);
  front->setTag(42);
  window->addSubview(back);
  window->addSubview(front);
  window->addSubview(hidden);
  EXPECT_EQ(TestDriver::find("\"新闻\""), front);     // equal text wins
  EXPECT_EQ(TestDriver::find("\"资讯\""), back);      // else containing
  EXPECT_EQ(TestDriver::find("\"论坛\""), nullptr);   // hidden views are not found
  EXPECT_EQ(TestDriver::find("#42"), front);
  EXPECT_EQ(TestDriver::find(".Caption"), front);    // the front-most visible one
  EXPECT_EQ(TestDriver::find("@50,70"), front);
  // A tag that is not a number finds nothing.
  EXPECT_EQ(TestDriver::find("#x"), nullptr);
  NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(KeyboardAndDriverTest, DumpShowsTheTreeInWindowCoordinates) {
  auto panel = View::create({10, 20, 200, 100});
  panel->setBackgroundColor(Color::rgb255(53, 160, 217));
  auto caption = std::make_shared<Caption>(Rect{5, 5, 50, 20}, "标题");
  caption->setTag(7);
  caption->setAlpha(0.5);
  panel->addSubview(caption);
  window->addSubview(panel);
  auto v = TestDriver::dumpValue(*panel);
  EXPECT_EQ(v["class"], "View");
  EXPECT_EQ(v["frame"], Value::array({10, 20, 200, 100}));
  EXPECT_EQ(v["bg"], Value::array({53, 160, 217, 1.0}));
  ASSERT_EQ(v["children"].size(), 1u);
  auto& c = v["children"][0];
  EXPECT_EQ(c["class"], "Caption");
  // The caption's own origin (5, 5) is added to the panel's (10, 20), giving (15, 25); the size is
  // unchanged.
  EXPECT_EQ(c["frame"], Value::array({15, 25, 50, 20}));
  EXPECT_EQ(c["text"], "标题");
  EXPECT_EQ(c["tag"], 7);
  EXPECT_EQ(c["alpha"], 0.5);
  // The hidden flag and the image are written out even when the view is shown and has no image.
  EXPECT_EQ(c["hidden"], false);
  EXPECT_EQ(c["image"], "");

  // The full dump is JSON text, so it is parsed before the checks. Its root stands for the screen,
  // with the windows as children; no input takes the keyboard in this test, and the fixture's
  // window is the single child.
  auto screen = *parseJson(TestDriver::dump());
  EXPECT_EQ(screen["class"], "Screen");
  ASSERT_EQ(screen["children"].size(), 1u);
  EXPECT_EQ(screen["children"][0]["class"], "Window");
  NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
}  // namespace platform::testing
