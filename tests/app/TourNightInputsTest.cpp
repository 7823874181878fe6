// Every view the tour shows, walked by night. Each view with a text of its own
// to show has a painter of its own: the generic one would write that text
// over whatever the view holds (date wheels over their rows). Each text field
// and text view a finger reaches opens the keyboard its screen gives it by
// night: the dark one, but for the few inputs whose screens keep the
// platform's own.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "InProcessWindowSession.h"
#include "application/AllTourStops.h"
#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "core/TourStop.h"
#include "platform/render/BuiltinPainters.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace vorn::test {
namespace {

using platform::KeyboardAppearance;

// The screens and forms whose inputs keep the platform's keyboard by night:
// the rename screen paints its name field and leaves its keyboard alone, the
// view-based message form has no night look, and the feedback page is the
// outside service's own.
const std::set<std::string> kKeepThePlatformsKeyboard = {"ModifyUserNameController", "PostNewMsgView",
                                                          "FeedbackScreen"};

class TourNightInputsTest : public InProcessWindowSession {
 protected:
  std::string beforeLaunch() const override {
    return std::string("defaults-set ") + kThemeMode + " \"" + kThemeModeBlack + "\"\n";
  }

  // The text inputs on screen that a finger reaches and that take the
  // keyboard's keys (an input whose keyboard is a view of its own, such as
  // date wheels, shows no keys to colour).
  static std::vector<std::shared_ptr<platform::View>> reachableInputs() {
    std::vector<std::shared_ptr<platform::View>> inputs;
    for (const auto& view : platform::TestDriver::visibleViews()) {
      if (!view->isUserInteractionEnabled() || view->inputView()) continue;
      auto textView = std::dynamic_pointer_cast<platform::TextView>(view);
      if (std::dynamic_pointer_cast<platform::TextField>(view) || (textView && textView->isEditable()))
        inputs.push_back(view);
    }
    return inputs;
  }

  static KeyboardAppearance expectedFor(const std::string& screen, const platform::View& input) {
    bool plain = kKeepThePlatformsKeyboard.contains(screen);
    for (auto view = input.superview(); view && !plain; view = view->superview())
      plain = kKeepThePlatformsKeyboard.contains(view->className());
    return plain ? KeyboardAppearance::Default : KeyboardAppearance::Dark;
  }

  // The keyboard up now, if a text input has it, is the one its screen gives.
  static void expectKeyboardOf(const std::string& screen, const platform::View& input) {
    const auto& keyboard = platform::Keyboard::shared();
    if (!keyboard.isVisible() || keyboard.inputView()) return;
    EXPECT_EQ(keyboard.appearance(), expectedFor(screen, input))
        << input.className() << " \"" << input.automationText() << "\" on " << screen;
  }
};

TEST_F(TourNightInputsTest, EveryViewHasItsPainterAndEveryInputOpensTheNightKeyboard) {
  platform::render::registerBuiltinPainters();
  std::set<std::string> classesSeen;
  int inputsTried = 0;
  for (const TourStop& stop : allTourStops()) {
    SCOPED_TRACE(stop.picture);
    if (stop.open) stop.open();
    if (AppDelegate::getCurrentMode() != kThemeModeBlack) AppDelegate::switchThemeMode(kThemeModeBlack);
    const bool opened =
        run(stop.fullOpenScript() + "wait 0.6\nsettle\nexpect-screen " + stop.screen + "\n") == shell::kScriptDone;
    if (opened) {
      for (const auto& view : platform::TestDriver::visibleViews()) {
        classesSeen.insert(view->className());
        if (view->automationText().empty()) continue;
        EXPECT_NE(platform::render::painterFor(*view), nullptr)
            << view->className() << " shows \"" << view->automationText() << "\" with the generic painter";
      }
      // What the stop opened with the keyboard up, then each input in turn;
      // the one that had it gets it back for the stop's way home.
      std::shared_ptr<platform::View> hadKeyboard;
      for (const auto& view : platform::TestDriver::visibleViews())
        if (view->isFirstResponder()) hadKeyboard = view;
      if (hadKeyboard) expectKeyboardOf(stop.screen, *hadKeyboard);
      for (const auto& input : reachableInputs()) {
        if (!platform::TestDriver::isVisible(*input)) continue;  // an earlier one's keyboard covers it
        if (!input->isFirstResponder() && !input->becomeFirstResponder()) continue;
        ++inputsTried;
        expectKeyboardOf(stop.screen, *input);
        input->resignFirstResponder();
        ASSERT_EQ(run("wait 0.5\nsettle\n"), shell::kScriptDone) << errors();
      }
      if (hadKeyboard && hadKeyboard->becomeFirstResponder()) run("wait 0.5\nsettle\n");
      ASSERT_EQ(run(stop.leaveScript + "wait 1\nsettle\n"), shell::kScriptDone) << errors();
    }
    for (int screens = 0; screens < 4 && !atHome(); ++screens) escape();
    ASSERT_TRUE(atHome()) << "left on " << (shell::frontScreen() ? shell::frontScreen()->className() : "nothing");
    if (stop.tidy) stop.tidy();
  }
  // The walk reached the pickers and the inputs it is about.
  EXPECT_TRUE(classesSeen.contains("DatePicker"));
  EXPECT_TRUE(classesSeen.contains("PickerView"));
  EXPECT_GT(inputsTried, 10);
}

}  // namespace
}  // namespace vorn::test
