// The price-inquiry form while the reader types: the mobile field's limit, the
// delete buttons, the "完成" key over the number pad and the content's move on
// the short screen.
#include <gtest/gtest.h>

#include <string>

#include "PriceInquiryFixture.h"
#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "support/DrawnContrast.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

class SmsPriceEditingTest : public PriceInquiryTest {};

TEST_F(SmsPriceEditingTest, ATwelfthDigitIsRefusedAndALongerTextEmptied) {
  auto form = openForm();
  auto field = form->num_text();
  TestDriver::tap(field);
  runFor(0.5);
  TestDriver::typeText("1391234567");
  EXPECT_FALSE(form->btn_delet_num()->isHidden());
  TestDriver::typeText("8");
  EXPECT_EQ(field->text(), "13912345678");
  TestDriver::typeText("9");
  EXPECT_EQ(field->text(), "13912345678");
  TestDriver::typeText("a");
  EXPECT_EQ(field->text(), "13912345678");
  TestDriver::backspace();
  EXPECT_EQ(field->text(), "1391234567");
  // A paste past the limit reaches the field only in pieces the pattern refuses;
  // text set past it is emptied at the next change.
  field->setText("139123456789");
  form->textNumValueChange();
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(form->btn_delet_num()->isHidden());
}

TEST_F(SmsPriceEditingTest, DeleteButtonsFollowTheFieldBeingEdited) {
  auto form = openForm();
  form->nam_text()->setText("王伟");
  form->num_text()->setText("139");
  TestDriver::tap(form->nam_text());
  runFor(0.5);
  EXPECT_FALSE(form->btn_delet_name()->isHidden());
  EXPECT_TRUE(form->btn_delet_num()->isHidden());
  TestDriver::tap(form->num_text());
  runFor(0.5);
  EXPECT_TRUE(form->btn_delet_name()->isHidden());
  EXPECT_FALSE(form->btn_delet_num()->isHidden());
  TestDriver::tap(form->btn_delet_num());
  EXPECT_EQ(form->num_text()->text(), "");
  EXPECT_TRUE(form->btn_delet_num()->isHidden());
  TestDriver::tap(form->nam_text());
  runFor(0.5);
  TestDriver::tap(form->btn_delet_name());
  EXPECT_EQ(form->nam_text()->text(), "");
}

TEST_F(SmsPriceEditingTest, ABadNameIsToldWhenItsEditingEnds) {
  auto form = openForm();
  TestDriver::tap(form->nam_text());
  runFor(0.5);
  TestDriver::typeText("abcde");
  TestDriver::pressReturn();
  runFor(0.1);
  EXPECT_EQ(notices_, std::vector<std::string>{kSmsBadName});
  EXPECT_TRUE(form->btn_delet_name()->isHidden());
}

TEST_F(SmsPriceEditingTest, TheDoneKeySitsOverTheNumberPadOnlyForTheMobileField) {
  for (double height : {568.0, 480.0}) {
    SCOPED_TRACE(height);
    platform::Screen::mainScreen().setHeight(height);
    TearDown();
    platform::Screen::mainScreen().setHeight(height);
    SetUp();
    platform::Screen::mainScreen().setHeight(height);
    auto form = openForm();
    TestDriver::tap(form->num_text());
    runFor(0.5);
    auto key = form->doneInKeyboardButton();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->window(), platform::Keyboard::shared().window());
    EXPECT_DOUBLE_EQ(key->frame().y(), height == 568 ? 514.5 : 426.5);
    EXPECT_DOUBLE_EQ(key->frame().width(), 104.5);
    EXPECT_FALSE(key->isHidden());
    EXPECT_TRUE(TestDriver::findByText(kSmsDoneKeyTitle));
    TestDriver::tap(form->nam_text());
    runFor(0.5);
    EXPECT_TRUE(key->isHidden());
    TestDriver::tap(form->num_text());
    runFor(0.5);
    EXPECT_FALSE(key->isHidden());
    TestDriver::tap(key);
    runFor(0.5);
    EXPECT_FALSE(form->num_text()->isFirstResponder());
    EXPECT_FALSE(platform::Keyboard::shared().isVisible());
    EXPECT_FALSE(key->superview());
    EXPECT_FALSE(form->shouldReturnToOrigin());
  }
}

// The key's text lies on the pad's lower-left key: by day the light pad, by
// night the dark one the fields ask for. It reads on either (3 to 1 at least).
TEST_F(SmsPriceEditingTest, TheDoneKeyReadsOnThePadByDayAndByNight) {
  auto form = openForm();
  for (const char* mode : {kThemeModeNormal, kThemeModeBlack, kThemeModeNormal}) {
    SCOPED_TRACE(mode);
    AppDelegate::switchThemeMode(mode);
    runFor(0.1);
    TestDriver::tap(form->num_text());
    runFor(0.5);
    ASSERT_TRUE(form->doneKeyTitle());
    EXPECT_EQ(platform::Keyboard::shared().appearance(), std::string(mode) == kThemeModeBlack ? platform::KeyboardAppearance::Dark
                                                                                 : platform::KeyboardAppearance::Default);
    EXPECT_GE(drawnContrast(*form->doneKeyTitle()), 3.0);
    form->finishAction();
    runFor(0.5);
  }
}

TEST_F(SmsPriceEditingTest, TheDoneKeyIsLeftAloneWhileAnotherScreenCoversTheForm) {
  auto form = openForm();
  auto cover = std::make_shared<platform::ViewController>();
  container_->pushChildViewController(cover);
  runFor(0.5);
  auto field = platform::TextField::create({10, 100, 200, 30});
  cover->view()->addSubview(field);
  field->setKeyboardType(platform::KeyboardType::NumberPad);
  TestDriver::tap(field);
  runFor(0.5);
  EXPECT_FALSE(form->doneInKeyboardButton());
}

// The content goes up as far as it takes to keep the field being edited and
// the submit button over the keyboard; on the short screen at least 50 points,
// on the tall one no further than the button needs.
TEST_F(SmsPriceEditingTest, TheContentMovesOutOfTheKeyboardsWayOnBothScreens) {
  for (double height : {480.0, 568.0}) {
    SCOPED_TRACE(height);
    TearDown();
    platform::Screen::mainScreen().setHeight(height);
    SetUp();
    platform::Screen::mainScreen().setHeight(height);
    auto form = openForm();
    TestDriver::tap(form->nam_text());
    EXPECT_TRUE(form->shouldReturnToOrigin());
    runFor(0.29);
    runFor(0.02);
    const double lifted = form->contentView()->frame().y();
    if (height == 480) {
      EXPECT_LE(lifted, -50);
    } else {
      EXPECT_LT(lifted, 0);
      EXPECT_DOUBLE_EQ(form->btn_submit()->frameInWindow().maxY(),
                       platform::Keyboard::shared().frame().minY() - kSmsSubmitAboveKeyboard);
    }
    // Beginning the other field leaves it where it is.
    TestDriver::tap(form->num_text());
    runFor(0.5);
    EXPECT_DOUBLE_EQ(form->contentView()->frame().y(), lifted);
    ASSERT_TRUE(platform::Keyboard::shared().isVisible());
    const double keyboardTop = platform::Keyboard::shared().frame().minY();
    const double barBottom = 51;  // the title bar's bottom
    for (const auto& shown : {std::static_pointer_cast<platform::View>(form->nam_text()),
                              std::static_pointer_cast<platform::View>(form->num_text()),
                              std::static_pointer_cast<platform::View>(form->btn_submit())}) {
      const platform::Rect frame = shown->frameInWindow();
      EXPECT_LE(frame.maxY(), keyboardTop);
      EXPECT_GE(frame.minY(), barBottom);
      EXPECT_TRUE(TestDriver::isVisible(*shown));
    }

    // The container's request to put the keyboard away brings it down.
    platform::NotificationCenter::defaultCenter().post(kDisplayKeyboard);
    runFor(0.5);
    EXPECT_DOUBLE_EQ(form->contentView()->frame().y(), 0);
    EXPECT_FALSE(form->shouldReturnToOrigin());
    EXPECT_FALSE(platform::Keyboard::shared().isVisible());
    // A swipe while the content is down does nothing; while up it ends editing.
    platform::SwipeGestureRecognizer swipe;
    form->handleSwipe(swipe);
    EXPECT_FALSE(form->shouldReturnToOrigin());
    TestDriver::tap(form->nam_text());
    runFor(0.5);
    form->handleSwipe(swipe);
    runFor(0.5);
    EXPECT_DOUBLE_EQ(form->contentView()->frame().y(), 0);
    EXPECT_FALSE(form->nam_text()->isFirstResponder());
  }
}

}  // namespace
}  // namespace vorn::test
