// Escape closes a panel a click opened in place on a screen (part of the
// screen, no view laid over it) before it leaves the screen: the first press
// takes the panel away as its own way out does and leaves the same screen in
// front; the second leaves the screen as its back button does.
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "InProcessWindowSession.h"
#include "application/AllTourStops.h"
#include "cars/model/CarInfoDetailViewController.h"
#include "cars/series/CarStroeTableView.h"
#include "cars/series/CarStroeView.h"
#include "cars/series/CarViewController.h"
#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "dealers/CityChangHeader.h"
#include "dealers/CityChangViewController.h"
#include "platform/ui/Button.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

class InPlacePanelEscapeTest;

struct InPlacePanelCase {
  const char* name;  // the test's
  const char* what;
  const char* stop;  // the tour stop whose screen holds the panel; "" when `screen` opens it
  std::function<void()> screen;
  // Opens the panel as a person does; false when it did not show.
  std::function<bool(InPlacePanelEscapeTest&)> open;
  // Whether the panel is open on the screen in front.
  std::function<bool()> isOpen;
  // The screen a second Escape leaves for.
  const char* under;
};

void PrintTo(const InPlacePanelCase& c, std::ostream* os) { *os << c.what; }

class InPlacePanelEscapeTest : public InProcessWindowSession,
                               public ::testing::WithParamInterface<InPlacePanelCase> {
 public:
  using InProcessWindowSession::click;
  using InProcessWindowSession::run;

  static std::shared_ptr<platform::ViewController> front() { return shell::frontScreen(); }
  template <typename Screen>
  static std::shared_ptr<Screen> frontAs() {
    return std::dynamic_pointer_cast<Screen>(front());
  }
  // The province headers of the city picker in sight, top first.
  static std::vector<std::shared_ptr<CityChangHeader>> provinceHeaders() {
    std::vector<std::shared_ptr<CityChangHeader>> headers;
    for (const auto& view : TestDriver::visibleViews())
      if (auto header = std::dynamic_pointer_cast<CityChangHeader>(view); header && !header->DistinguishDetween())
        headers.push_back(header);
    return headers;
  }
  static std::shared_ptr<CarStroeTableView> brandTable() {
    auto cars = frontAs<CarViewController>();
    return cars && cars->carStroeView() ? cars->carStroeView()->tabelview() : nullptr;
  }
};

TEST_P(InPlacePanelEscapeTest, FirstEscapeClosesThePanelAndSecondLeavesTheScreen) {
  const InPlacePanelCase& c = GetParam();
  const auto stop = *c.stop ? tourStopNamed(c.stop) : std::nullopt;
  if (*c.stop) {
    ASSERT_TRUE(stop) << c.stop;
    if (stop->open) stop->open();
    ASSERT_EQ(run(stop->fullOpenScript() + "wait 0.6\nsettle\nexpect-screen " + stop->screen + "\n"),
              shell::kScriptDone)
        << errors();
  } else {
    c.screen();
    settle();
  }
  const auto screen = front();
  ASSERT_FALSE(c.isOpen());
  ASSERT_TRUE(c.open(*this)) << "the panel did not open";
  settle();
  ASSERT_TRUE(c.isOpen()) << "the panel is not open";

  EXPECT_TRUE(escape());
  EXPECT_FALSE(c.isOpen()) << "Escape left the panel open";
  ASSERT_EQ(front(), screen) << "Escape left the screen for " << (front() ? front()->className() : "nothing");

  EXPECT_TRUE(escape());
  ASSERT_TRUE(front());
  EXPECT_NE(front(), screen);
  EXPECT_EQ(front()->className(), c.under);
  if (stop && stop->tidy) stop->tidy();
}

const InPlacePanelCase kInPlacePanels[] = {
    {"ParameterGroups", "参数配置's group panel, pulled down by the tab under the model's name", "model-parameters", {},
     [](InPlacePanelEscapeTest& t) {
       auto page = InPlacePanelEscapeTest::frontAs<CarInfoDetailViewController>();
       if (!page || !page->switchBtn() || !TestDriver::isVisible(*page->switchBtn())) return false;
       t.click(*page->switchBtn());
       return true;
     },
     [] {
       auto page = InPlacePanelEscapeTest::frontAs<CarInfoDetailViewController>();
       return page && page->topViewShow();
     },
     "CarSeriesViewController"},
    {"BrandFolder", "车型's brand folder, opened under the brand's row", "car", {},
     [](InPlacePanelEscapeTest& t) {
       // 奥迪, the first brand of "A", as the tour opens its folder.
       return t.run("wait 3\nsettle\ntap @44,279\n") == shell::kScriptDone;
     },
     [] {
       auto table = InPlacePanelEscapeTest::brandTable();
       return table && table->isFolderOpen();
     },
     "RootViewController"},
    {"Province", "the city picker's province, its cities opened under it", "",
     [] {
       if (auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController())
         CityChangViewController::openCityPicker(*home, {});
     },
     [](InPlacePanelEscapeTest& t) {
       const auto headers = InPlacePanelEscapeTest::provinceHeaders();
       if (headers.empty()) return false;
       t.click(*headers.front());
       return true;
     },
     [] {
       for (const auto& header : InPlacePanelEscapeTest::provinceHeaders())
         if (header->isOpen()) return true;
       return false;
     },
     "RootViewController"},
};

INSTANTIATE_TEST_SUITE_P(Panels, InPlacePanelEscapeTest, ::testing::ValuesIn(kInPlacePanels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::test
