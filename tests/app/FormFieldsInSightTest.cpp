// The field being typed into stays in sight on every form the tour reaches:
// at each stop of the tour, each text field and text view a person sees on
// the screen in front is tapped as a finger taps it; once the keyboard is up,
// the field lies above the keyboard's top in the window.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VornRunFixture.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "app/ShellOptions.h"
#include "app/Tour.h"
#include "core/TourStop.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "portal/DemoPortal.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

// The views of a screen that take typed text, as a person sees them.
void collectTypedFields(const std::shared_ptr<platform::View>& view,
                        std::vector<std::shared_ptr<platform::View>>& fields) {
  if (!view || view->isHidden()) return;
  const bool takesText = (std::dynamic_pointer_cast<platform::TextField>(view) ||
                          std::dynamic_pointer_cast<platform::TextView>(view)) &&
                         view->canBecomeFirstResponder();
  if (takesText && TestDriver::isVisible(*view)) fields.push_back(view);
  for (const auto& child : view->subviews()) collectTypedFields(child, fields);
}

class FormFieldsInSightTest : public VornRunFixture {};

TEST_F(FormFieldsInSightTest, EveryFieldTheTourReachesIsTypedAboveTheKeyboard) {
  vorn::portal::DemoPortal portal;
  ASSERT_TRUE(portal.start());
  shell::Session session(tourOptions(portal.baseUrl()));
  std::string error;
  ASSERT_TRUE(session.prepare(&error)) << error;

  std::size_t checked = 0;
  auto lookAtFields = [&](const TourStop& stop) {
    SCOPED_TRACE(stop.picture);
    const auto screen = shell::frontScreen();
    std::vector<std::shared_ptr<platform::View>> fields;
    collectTypedFields(screen ? screen->view() : nullptr, fields);
    // What the stop left the keyboard on takes it again afterwards: the
    // stop's way back may count on it (its number pad's key).
    std::shared_ptr<platform::View> writing;
    for (const auto& field : fields)
      if (field->isFirstResponder()) writing = field;
    for (const auto& field : fields) {
      SCOPED_TRACE(field->className() + " at y " + std::to_string(field->frameInWindow().y()));
      if (shell::frontScreen() != screen || !TestDriver::isVisible(*field)) continue;
      TestDriver::tap(field);
      platform::RunLoop::main().runFor(0.6);  // the keyboard has risen
      if (field->isFirstResponder() && platform::Keyboard::shared().isVisible()) {
        ++checked;
        EXPECT_LE(field->frameInWindow().maxY(), platform::Keyboard::shared().frame().y());
      }
      if (auto* first = platform::Responder::currentFirstResponder()) first->resignFirstResponder();
      platform::RunLoop::main().runFor(0.6);
    }
    if (writing && shell::frontScreen() == screen && TestDriver::isVisible(*writing)) {
      TestDriver::tap(writing);
      platform::RunLoop::main().runFor(0.6);
    }
  };
  std::ostringstream out, err;
  EXPECT_EQ(shell::runTour(session, (dir() / "tour").string(), out, err, {.atStop = lookAtFields}),
            shell::kScriptDone)
      << err.str();
  EXPECT_GE(checked, 3u) << "the tour's forms have fields to type into";
}

}  // namespace
}  // namespace vorn::test
