// The readability check reads a screen in the states a click puts it in, by
// day and by night: the thread page's page-number bar raised on its field's
// keyboard, the parameters page's group panel pulled down, the brand list's
// letter strip pressed and dragged; and in each, every control as a finger
// pressing it leaves it. Each screen is opened as its tour stop opens it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InProcessWindowSession.h"
#include "app/DrawnLabelCheck.h"
#include "application/AllTourStops.h"
#include "cars/model/CarInfoDetailViewController.h"
#include "cars/series/IndexLabelBgView.h"
#include "core/Theme.h"
#include "core/TourStop.h"
#include "forum/thread/PostContentViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/WebView.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

std::string lines(const std::vector<std::string>& texts) {
  std::string all;
  for (const auto& text : texts) all += text + "\n";
  return all;
}

class ControlStatesReadingTest : public InProcessWindowSession, public ::testing::WithParamInterface<bool> {
 protected:
  std::string beforeLaunch() const override {
    return GetParam() ? std::string("defaults-set ") + kThemeMode + " \"" + kThemeModeBlack + "\"\n" : std::string();
  }

  // The screen of the tour's stop, in front.
  template <class Screen>
  std::shared_ptr<Screen> open(const char* picture) {
    const auto stop = tourStopNamed(picture);
    EXPECT_TRUE(stop) << picture;
    if (!stop) return nullptr;
    if (stop->open) stop->open();
    EXPECT_EQ(run(stop->fullOpenScript() + "wait 0.6\nsettle\nexpect-screen " + stop->screen + "\n"), shell::kScriptDone)
        << errors();
    return std::dynamic_pointer_cast<Screen>(shell::frontScreen());
  }

  // The screen as it stands and as a finger pressing each control leaves it.
  static void expectEveryTextReads(const char* where) {
    SCOPED_TRACE(where);
    const auto atRest = shell::textsBelowTheirContrast();
    EXPECT_TRUE(atRest.empty()) << lines(atRest);
    const auto pressed = shell::textsBelowTheirContrastUnderAFinger();
    EXPECT_TRUE(pressed.empty()) << lines(pressed);
  }
};

TEST_P(ControlStatesReadingTest, TheThreadsPageNumberBarReadsRaised) {
  auto thread = open<PostContentViewController>("post-content");
  ASSERT_TRUE(thread);
  // The page's own page-number box at the page's foot, scrolled into sight
  // and clicked: the bar rises on its keyboard.
  const auto& document = thread->webView()->document();
  ASSERT_TRUE(document);
  bool clicked = false;
  for (const auto& field : document->textFields()) {
    if (field.type != kPageBoxFieldType) continue;
    thread->webView()->scrollView()->scrollRectToVisible(field.frame, false);
    settle();
    clickAt(thread->webView()->documentView()->convertPointToView(field.frame.center(), nullptr));
    clicked = true;
    break;
  }
  ASSERT_TRUE(clicked) << "the page has its page-number box";
  ASSERT_TRUE(thread->inputTextField()->isFirstResponder());
  ASSERT_EQ(thread->pageSelectionImgView()->frameInWindow().maxY(), platform::Keyboard::shared().frame().y())
      << "the bar rides on the keyboard";
  expectEveryTextReads("the page-number bar raised");
}

TEST_P(ControlStatesReadingTest, TheParametersGroupPanelReadsPulledDown) {
  auto parameters = open<CarInfoDetailViewController>("model-parameters");
  ASSERT_TRUE(parameters);
  ASSERT_TRUE(parameters->switchBtn());
  click(*parameters->switchBtn());
  ASSERT_TRUE(parameters->topViewShow()) << "the panel is down";
  expectEveryTextReads("the group panel down");
}

TEST_P(ControlStatesReadingTest, TheBrandListsLetterStripReadsPressedAndDragged) {
  ASSERT_TRUE(open<platform::ViewController>("car"));
  run("wait 3\nsettle\n");
  auto strip = std::dynamic_pointer_cast<IndexLabelBgView>(TestDriver::findByClass("IndexLabelBgView"));
  ASSERT_TRUE(strip) << "the catalogue's letters";
  {
    TestDriver::HeldFinger finger(TestDriver::touchPointOf(*strip));
    ASSERT_TRUE(TestDriver::isVisible(*strip->backing())) << "the backing shows under the finger";
    auto faint = shell::textsBelowTheirContrast();
    EXPECT_TRUE(faint.empty()) << "pressed\n" << lines(faint);
    finger.moveBy(0, strip->distanceBetweenLabel() * 3);
    faint = shell::textsBelowTheirContrast();
    EXPECT_TRUE(faint.empty()) << "dragged\n" << lines(faint);
    finger.cancel();
  }
  EXPECT_TRUE(strip->backing()->isHidden());
  expectEveryTextReads("the brand list");
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, ControlStatesReadingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Night" : "Day"; });

}  // namespace
}  // namespace vorn::test
