// The registration screen while a person fills it in: the form's slide above
// the keyboard, the "完成" key over the number pad, the mobile field's check on
// leaving it, the delete buttons and check marks, and the looks of both themes.
#include <gtest/gtest.h>

#include "RegistrationFixture.h"
#include "platform/ui/Image.h"

namespace vorn::test {
namespace {

using platform::Color;
using platform::TestDriver;

// Adds to the registration fixture a reading of the form's slide and a flick that puts the
// keyboard away.
class RegistrationScreenTest : public RegistrationTest {
 protected:
  // 0 is the form at rest; a negative value is how far it has slid up, so -50 means fifty points
  // higher.
  double formY(const RegisteredUsersViewController& screen) { return screen.bgView()->frame().y(); }
  // A quick upward flick on the form, as a finger puts the keyboard away.
  void flickUp(RegisteredUsersViewController& screen) {
    // The point is given in the screen's own coordinates and converted to the window's, where the
    // drag starts. It moves up 100 points in 0.15 seconds.
    TestDriver::dragFrom(screen.view()->convertPointToView({160, 150}, nullptr), 0, -100, 0.15);
    runFor(0.4);
  }
};

TEST_F(RegistrationScreenTest, FocusSlidesTheFormAndTheDoneKeySitsOverTheNumberPad) {
  for (double height : {568.0, 480.0}) {
    SCOPED_TRACE(height);
    // Each height gets a fresh gate and screen. The framework has already run SetUp once and will
    // run TearDown at the end, so tearing down first keeps the calls paired.
    TearDown();
    SetUp();
    // Set before the screen is opened, so that it is laid out for this height.
    platform::Screen::mainScreen().setHeight(height);
    auto screen = openRegistration();

    TestDriver::tap(screen->userName_textField());
    runFor(0.4);
    EXPECT_DOUBLE_EQ(formY(*screen), 0);
    TestDriver::tap(screen->password_textField());
    runFor(0.29);
    EXPECT_DOUBLE_EQ(formY(*screen), -50) << "the frame takes its end at once";
    runFor(0.1);
    // Passes whether the key was not made yet or is made and hidden; the password field needs
    // neither.
    EXPECT_FALSE(screen->doneInKeyboardButton() && !screen->doneInKeyboardButton()->isHidden());

    TestDriver::tap(screen->phone_textField());
    runFor(0.4);
    // The offsets are absolute, one for each field: moving from the password field to the number
    // takes the form from -50 to -110, not 110 points further.
    EXPECT_DOUBLE_EQ(formY(*screen), -110);
    auto key = screen->doneInKeyboardButton();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->window(), platform::Keyboard::shared().window());
    // The key sits in the bottom 53 points of the screen: 568 - 53 = 515 and 480 - 53 = 427.
    EXPECT_EQ(key->frame(), (platform::Rect{0, height == 568 ? 515.0 : 427.0, 106, 53}));
    EXPECT_FALSE(key->isHidden());
    EXPECT_EQ(key->titleForState(platform::ControlState::Normal), kRegistrationDoneKeyTitle);

    TestDriver::tap(screen->VerificationCode_textField());
    runFor(0.4);
    EXPECT_DOUBLE_EQ(formY(*screen), -150);
    EXPECT_FALSE(key->isHidden());
    // The name field moves nothing and needs no done key.
    screen->userName_textField()->becomeFirstResponder();
    runFor(0.4);
    EXPECT_DOUBLE_EQ(formY(*screen), -150);
    EXPECT_TRUE(key->isHidden());

    // The key must be showing again before it can be tapped, and it shows for the number field.
    screen->phone_textField()->becomeFirstResponder();
    runFor(0.4);
    TestDriver::tap(key);
    runFor(0.4);
    EXPECT_FALSE(platform::Keyboard::shared().isVisible());
    // The key is taken out of the keyboard's window, not just hidden; the test's own pointer keeps
    // it alive to be asked.
    EXPECT_FALSE(key->superview());
    EXPECT_DOUBLE_EQ(formY(*screen), 0);
  }
}

TEST_F(RegistrationScreenTest, AFlickPutsTheKeyboardAwayAndTheFormBack) {
  auto screen = openRegistration();
  TestDriver::tap(screen->password_textField());
  runFor(0.4);
  // The form has to be up first, or finding it at 0 after the flick would show nothing.
  ASSERT_DOUBLE_EQ(formY(*screen), -50);
  flickUp(*screen);
  EXPECT_FALSE(screen->password_textField()->isFirstResponder());
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());
  EXPECT_DOUBLE_EQ(formY(*screen), 0);
}

TEST_F(RegistrationScreenTest, TheDoneKeyIsLeftAloneWhileAnotherScreenCoversTheForm) {
  auto screen = openRegistration();
  auto cover = std::make_shared<platform::ViewController>();
  // The registration screen stays alive beneath the cover, in the same container, while the
  // keyboard comes up for a field that is not its own.
  app_->modalContainers().loginNavController()->pushChildViewController(cover);
  runFor(0.6);
  auto field = platform::TextField::create({10, 100, 200, 30});
  // The number pad is the keyboard that brings up the done key on the form, so a screen that went
  // by the keyboard alone would add it here.
  field->setKeyboardType(platform::KeyboardType::NumberPad);
  cover->view()->addSubview(field);
  TestDriver::tap(field);
  runFor(0.4);
  // No field of the form was focused in this test, so the key must not have been made at all.
  EXPECT_FALSE(screen->doneInKeyboardButton());
}

TEST_F(RegistrationScreenTest, LeavingTheMobileFieldChecksTheNumber) {
  struct Case {
    const char* typed;
    const char* hint;
    Color colour;
  };
  // The first number is one digit short. The last has eleven digits and is still refused, so
  // length alone does not decide. The empty field after the first case shows that the error text
  // and colour are taken back.
  const Case cases[] = {{"1391234567", kBadPhoneHint, RegisteredUsersViewController::errorColor()},
                        {"", kPhoneHint, RegisteredUsersViewController::hintColor()},
                        {kNewMemberNumber, kPhoneHint, RegisteredUsersViewController::hintColor()},
                        {"12345678901", kBadPhoneHint, RegisteredUsersViewController::errorColor()}};
  auto screen = openRegistration();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Typing adds to what the field holds, so the number of the previous pass has to go first.
    screen->phone_textField()->setText("");
    typeInto(screen->phone_textField(), c.typed);
    // The done key ends the editing, and that is what sets off the check.
    TestDriver::tap(screen->doneInKeyboardButton());
    runFor(0.4);
    EXPECT_EQ(screen->TipTheTitle3()->text(), c.hint);
    EXPECT_EQ(screen->TipTheTitle3()->textColor(), c.colour);
    EXPECT_TRUE(screen->btn_phone_delete()->isHidden());
    EXPECT_TRUE(screen->correctImg3()->isHidden()) << "leaving the field sets no check mark";
  }
}

TEST_F(RegistrationScreenTest, DeleteButtonsTakeTheCheckMarksPlaceWhileTheirFieldIsEdited) {
  auto screen = openRegistration();
  // Fields 1 and 2 are answered as good, which puts up the check marks of the name and the
  // password; the rest of the test watches these two marks.
  answerWith(R"({"1":1,"2":1})");
  screen->userName_textField()->setText("新车友");
  submit(*screen);
  ASSERT_FALSE(screen->correctImg1()->isHidden());

  TestDriver::tap(screen->userName_textField());
  EXPECT_FALSE(screen->btn_name_delete()->isHidden());
  EXPECT_TRUE(screen->correctImg1()->isHidden());
  TestDriver::tap(screen->btn_name_delete());
  EXPECT_EQ(screen->userName_textField()->text(), "");
  EXPECT_TRUE(screen->btn_name_delete()->isHidden());
  // Emptying the field does not bring the check mark back: it stood for the name just deleted.
  EXPECT_TRUE(screen->correctImg1()->isHidden());
  EXPECT_EQ(screen->TipTheTitle1()->text(), kNameHint) << "the hint stays";
  // The field is still being edited after the deletion, so the first letter brings the delete
  // button back without another tap.
  TestDriver::typeText("a");
  EXPECT_FALSE(screen->btn_name_delete()->isHidden());

  // An empty field shows no delete button and leaves its check mark.
  ASSERT_FALSE(screen->correctImg2()->isHidden());
  TestDriver::tap(screen->password_textField());
  EXPECT_TRUE(screen->btn_password_delete()->isHidden());
  EXPECT_FALSE(screen->correctImg2()->isHidden());
  EXPECT_TRUE(screen->btn_name_delete()->isHidden()) << "the field left hides its delete button";
}

TEST_F(RegistrationScreenTest, LooksFollowTheThemeBothWays) {
  auto screen = openRegistration();
  // A 6 for field 1 marks the name as taken, which gives the first line an error text and colour
  // for the switches to work on.
  answerWith(R"({"1":6,"2":1,"3":1})");
  submit(*screen);
  // If the line were not in the error colour now, finding the hint colour later would not show
  // that the switch changed it.
  ASSERT_EQ(screen->TipTheTitle1()->textColor(), RegisteredUsersViewController::errorColor());
  struct Case {
    const char* mode;
    Color background;
    Color bar;
    Color fieldText;
    Color row;
    Color line;
    double thickness;
    double checkAlpha;
    double backAlpha;
    const char* deletePicture;
    Color hint;
  };
  // Night comes first and day second, so the screen is switched both ways while it stays open; the
  // day colours must return in full.
  const Case cases[] = {
      {kThemeModeBlack, Color::rgb255(36, 37, 41), Color::rgb255(61, 132, 170), Color::rgb255(110, 119, 130),
       Color::rgb255(49, 50, 55), Color::rgb255(27, 29, 30), 0.5, 0.7, 0.5, "Forum_Mine_Btn_Delete02_night.png",
       Color::rgb255(110, 119, 130)},
      {kThemeModeNormal, Color::rgb255(236, 236, 236), Color::rgb255(53, 160, 217), Color::rgb255(69, 69, 69),
       Color::rgb255(244, 244, 244), Color::rgb255(223, 223, 223), 1.0, 1.0, 1.0, "Forum_Mine_Btn_Delete02.png",
       Color::rgb255(179, 179, 179)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Nothing is reopened here: the screen already on show has to restyle itself when the mode
    // changes.
    AppDelegate::switchThemeMode(c.mode);
    EXPECT_EQ(screen->bgView()->backgroundColor(), c.background);
    EXPECT_EQ(screen->view()->backgroundColor(), c.background);
    EXPECT_EQ(screen->btn_back()->superview()->backgroundColor(), c.bar);
    EXPECT_EQ(screen->phone_textField()->textColor(), c.fieldText);
    EXPECT_EQ(screen->bgView()->viewWithTag(kCodeBoxTag)->backgroundColor(), c.row);
    auto underName = screen->bgView()->viewWithTag(300300302);
    EXPECT_EQ(underName->backgroundColor(), c.line);
    // The rule under the name is measured by its height and the next one by its width: one lies
    // flat, the other stands upright, and both are 0.5 thick at night and 1 by day.
    EXPECT_DOUBLE_EQ(underName->frame().height(), c.thickness);
    EXPECT_DOUBLE_EQ(screen->bgView()->viewWithTag(300300334)->frame().width(), c.thickness);
    EXPECT_DOUBLE_EQ(screen->btn_back()->alpha(), c.backAlpha);
    for (const auto& mark : {screen->correctImg1(), screen->correctImg2(), screen->correctImg3()})
      EXPECT_DOUBLE_EQ(mark->alpha(), c.checkAlpha);
    EXPECT_EQ(screen->btn_phone_delete()->imageForState(platform::ControlState::Normal),
              platform::Image::imageNamed(c.deletePicture));
    // A refusal reads as a hint after a switch; its text stays.
    EXPECT_EQ(screen->TipTheTitle1()->text(), "这个用户名已经有人用了，换一个吧");
    EXPECT_EQ(screen->TipTheTitle1()->textColor(), c.hint);
    // The buttons' labels lie over their pictures.
    EXPECT_EQ(screen->btn_submit()->subviews().back(), screen->lab_submit());
    EXPECT_EQ(screen->btn_VerificationCode()->subviews().back(), screen->lab_VerificationCode());
  }
}

}  // namespace
}  // namespace vorn::test
