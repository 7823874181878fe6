#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ViewTestFixture.h"
#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "platform/ui/Device.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "ui/ViewMakers.h"

namespace vorn::test {
namespace {

// What each maker shows in one theme.
struct ThemeCase {
  const char* name;
  bool night;
  bool day;
  int barRed, barGreen, barBlue;
  const char* picture;
};
void PrintTo(const ThemeCase& c, std::ostream* out) { *out << c.name; }

class ViewMakersTest : public ViewTest, public ::testing::WithParamInterface<ThemeCase> {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    if (GetParam().night) switchToNight();
  }
};

constexpr ThemedPicture kClosePicture{.day = "Push_Btn_Close.png", .night = "Push_Btn_Close_black.png"};

struct BackCounter : std::enable_shared_from_this<BackCounter> {
  void back() { ++backs; }
  int backs = 0;
};

TEST_P(ViewMakersTest, TheThemeQueryFollowsTheStoredMode) {
  EXPECT_EQ(isDayTheme(), GetParam().day);
  EXPECT_EQ(std::string(currentThemeMode()), GetParam().day ? kThemeModeNormal : kThemeModeBlack);
  EXPECT_EQ(byTheme(1, 2), GetParam().day ? 1 : 2);
}

TEST_P(ViewMakersTest, ALabelIsClearInEveryThemeAndTakesItsNamedOptions) {
  auto plain = makeLabel({1, 2, 30, 40});
  EXPECT_EQ(plain->frame(), platform::Rect(1, 2, 30, 40));
  EXPECT_EQ(plain->backgroundColor(), platform::Color::clear());
  EXPECT_EQ(plain->font(), platform::Font::systemFont(17));
  EXPECT_EQ(plain->textAlignment(), platform::TextAlignment::Left);

  auto styled = makeLabel({0, 0, 100, 20}, {.fontSize = 20, .weight = FontWeight::Bold,
                                            .alignment = platform::TextAlignment::Center, .text = "资讯",
                                            .textColor = platform::Color::white(), .minimumFontSize = 12, .tag = 7});
  EXPECT_EQ(styled->backgroundColor(), platform::Color::clear());
  EXPECT_EQ(styled->font(), platform::Font::boldSystemFont(20));
  EXPECT_EQ(styled->textAlignment(), platform::TextAlignment::Center);
  EXPECT_EQ(styled->text(), "资讯");
  EXPECT_EQ(styled->textColor(), platform::Color::white());
  EXPECT_DOUBLE_EQ(styled->minimumFontSize(), 12);
  EXPECT_EQ(styled->tag(), 7);
}

TEST_P(ViewMakersTest, ACustomButtonTakesTouchesAloneAndSendsItsAction) {
  auto target = std::make_shared<BackCounter>();
  auto button = makeCustomButton({10, 10, 70, 30}, {.title = "北京", .picture = "News_Details_Btn_Back.png",
                                                    .titleFontSize = 15, .tag = 3},
                                 target, &BackCounter::back);
  EXPECT_EQ(button->frame(), platform::Rect(10, 10, 70, 30));
  EXPECT_TRUE(button->isExclusiveTouch());
  EXPECT_EQ(button->titleForState(platform::ControlState::Normal), "北京");
  ASSERT_TRUE(button->imageForState(platform::ControlState::Normal));
  EXPECT_EQ(button->imageForState(platform::ControlState::Normal)->name(), "News_Details_Btn_Back.png");
  EXPECT_EQ(button->titleLabel()->font(), platform::Font::systemFont(15));
  EXPECT_EQ(button->tag(), 3);
  button->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  EXPECT_EQ(target->backs, 1);

  auto bare = makeCustomButton({0, 0, 50, 50});
  EXPECT_TRUE(bare->isExclusiveTouch());
  EXPECT_FALSE(bare->imageForState(platform::ControlState::Normal));
  EXPECT_EQ(bare->titleLabel()->font(), platform::Font::systemFont(18));
}

TEST_P(ViewMakersTest, ATitleBarHasTheThemesColourTheBackArrowAndTheTitle) {
  auto screen = std::make_shared<BackCounter>();
  TitleBar titleBar = makeTitleBar({.title = "报名", .tag = 9}, screen, &BackCounter::back);
  EXPECT_EQ(titleBar.bar->frame(), platform::Rect(0, 0, 320, kTitleBarHeight));
  EXPECT_TRUE(titleBar.bar->isUserInteractionEnabled());
  EXPECT_EQ(titleBar.bar->tag(), 9);
  EXPECT_TRUE(sameRgb(titleBar.bar->backgroundColor(), GetParam().barRed, GetParam().barGreen, GetParam().barBlue));
  EXPECT_EQ(titleBar.backButton->frame(), platform::Rect(0, 0, 50, 50));
  EXPECT_EQ(titleBar.backButton->superview().get(), titleBar.bar.get());
  EXPECT_EQ(titleBar.backButton->imageForState(platform::ControlState::Normal)->name(), kBackButtonPicture);
  ASSERT_TRUE(titleBar.title);
  EXPECT_EQ(titleBar.title->text(), "报名");
  EXPECT_EQ(titleBar.title->frame(), platform::Rect(63, 15, 200, 20));
  EXPECT_EQ(titleBar.title->font(), platform::Font::systemFont(20));

  titleBar.backButton->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  EXPECT_EQ(screen->backs, 1);
  EXPECT_FALSE(makeTitleBar().title);
}

TEST_P(ViewMakersTest, AThemedImageViewShowsThePictureOfTheThemeAndRepaints) {
  auto view = makeThemedImageView({0, 0, 320, 40}, kClosePicture);
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->name(), GetParam().picture);

  // A repaint after a switch shows the other theme's picture; the bar colour follows too.
  if (GetParam().day) switchToNight(); else switchToDay();
  showThemedPicture(*view, kClosePicture);
  EXPECT_NE(view->image()->name(), GetParam().picture);
  auto bar = platform::View::create();
  paintTitleBar(*bar);
  EXPECT_FALSE(sameRgb(bar->backgroundColor(), GetParam().barRed, GetParam().barGreen, GetParam().barBlue));
}

INSTANTIATE_TEST_SUITE_P(BothThemes, ViewMakersTest,
                         ::testing::Values(ThemeCase{"Day", false, true, 53, 160, 217, "Push_Btn_Close.png"},
                                           ThemeCase{"Night", true, false, 61, 132, 170, "Push_Btn_Close_black.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Escape presses the back arrow the maker makes, wherever a screen lays it,
// and a title bar's button whatever it shows; no other button the maker makes.
using MadeWayBackTest = ViewTest;
TEST_F(MadeWayBackTest, EscapeTakesTheBackArrowAndTheTitleBarsButtonAndNoOtherMadeButton) {
  struct Made {
    std::shared_ptr<platform::View> laid;  // what goes in the window
    std::shared_ptr<platform::Button> button;
  };
  struct Case {
    const char* what;
    std::function<Made()> make;
    bool wayBack;
  };
  const Case cases[] = {
      {"the back arrow in a bar of a screen's own",
       [] {
         auto bar = platform::View::create({0, 0, 320, kTitleBarHeight});
         auto button = makeCustomButton({0, 0, 50, 50}, {.picture = kBackButtonPicture});
         bar->addSubview(button);
         return Made{bar, button};
       },
       true},
      {"a title bar's close cross",
       [] {
         TitleBar titleBar = makeTitleBar({.title = "意见反馈", .backPicture = "Push_Btn_Close.png"});
         return Made{titleBar.bar, titleBar.backButton};
       },
       true},
      {"a button with another picture",
       [] {
         auto button = makeCustomButton({0, 0, 50, 50}, {.picture = "Push_Btn_Close.png"});
         return Made{button, button};
       },
       false},
      {"a button with a title",
       [] {
         auto button = makeCustomButton({0, 0, 60, 40}, {.title = "返回"});
         return Made{button, button};
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Made made = c.make();
    window->addSubview(made.laid);
    EXPECT_EQ(platform::EscapeKey::frontControl() == made.button, c.wayBack);
    made.laid->removeFromSuperview();
  }
}

TEST(DeviceChecksTest, TheScreenAndSystemChecksReadTheDevice) {
  struct Case {
    double height;
    const char* version;
    bool tall, sevenOrEight, eight;
  };
  const Case cases[] = {{568, "8.4", true, true, true},
                        {480, "7.1", false, true, false},
                        {568, "9.0", true, false, false},
                        {480, "", false, false, false}};
  auto& screen = platform::Screen::mainScreen();
  auto& device = platform::Device::currentDevice();
  const double height = screen.bounds().height();
  const std::string version = device.systemVersion();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " " + c.version);
    screen.setHeight(c.height);
    device.setSystemVersion(c.version);
    EXPECT_EQ(isTallScreen(), c.tall);
    EXPECT_EQ(byScreenHeight(370.0, 458.0), c.tall ? 458.0 : 370.0);
    EXPECT_EQ(isSystemSevenOrEight(), c.sevenOrEight);
    EXPECT_EQ(isSystemEight(), c.eight);
  }
  screen.setHeight(height);
  device.setSystemVersion(version);
}

}  // namespace
}  // namespace vorn::test
