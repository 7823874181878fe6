// The desktop window refuses cleanly where no window can be opened (tests and
// the tour run headless; the command line falls back on this answer); its
// keys, wheel and typing act on the client as they do in the window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VornRunFixture.h"
#include "app/DesktopFinger.h"
#include "app/DesktopWindow.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "app/ShellOptions.h"
#include "app/WheelDrag.h"
#include "app/WindowGeometry.h"
#include "application/AllTourStops.h"
#include "cars/compare/CarCompareViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/services/UsageAnalytics.h"

extern char** environ;

namespace vorn {
namespace {

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* d = std::getenv("SDL_VIDEODRIVER")) saved_ = d, hadDriver_ = true;
    // A driver that does not exist stands for a machine without a display.
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
  }
  void TearDown() override {
    if (hadDriver_) setenv("SDL_VIDEODRIVER", saved_.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
  }
  std::string saved_;
  bool hadDriver_ = false;
};

TEST_F(DesktopWindowTest, WithoutADisplayTheWindowReportsAnErrorAndOpensNothing) {
  bool opened = false;
  WindowOptions options;
  options.onOpen = [&] { opened = true; };
  EXPECT_FALSE(desktopDisplayAvailable());
  EXPECT_EQ(runDesktopWindow(options), 1);
  EXPECT_FALSE(opened);
}

// The window opens at 2 pixels a point where the phone screen fits at 2 with
// room for the window's frame, else at the largest scale that fits.
TEST(WindowScaleTest, TheScreenOpensAtTwoWhereItFitsElseAtTheLargestScaleThatFits) {
  struct Case {
    double displayWidth, displayHeight, screenHeight, scale;
  } cases[] = {
      {2560, 1440, 568, 2},     // roomy: 640 x 1136 fits
      {1920, 1200, 568, 2},     // 1136 + frame fits in 1200
      {1920, 1080, 568, 1.81},  // (1080 - 48) / 568
      {1280, 1024, 568, 1.71},  // the screen that cut the bottom off at 2
      {1280, 1024, 480, 2},     // the shorter phone fits at 2
      {1366, 768, 568, 1.26},
      {800, 600, 568, 0.97},
      {300, 200, 568, 0.5},     // never below a half
  };
  for (const auto& c : cases) {
    double scale = windowScaleFor(c.displayWidth, c.displayHeight, 320, c.screenHeight);
    EXPECT_NEAR(scale, c.scale, 1e-9) << c.displayWidth << "x" << c.displayHeight << " for " << c.screenHeight;
    EXPECT_LE(320 * scale, std::max(c.displayWidth, 160.0));
    if (scale > 0.5) {
      EXPECT_LE(c.screenHeight * scale, c.displayHeight);
    }
  }
}

// Typing through the desktop's input method: the composition shows in the
// field being edited, marked, with the cursor where the input method puts it;
// the chosen text takes its place; an abandoned one leaves nothing behind.
TEST(DesktopTypingTest, CompositionShowsMarkedInTheFirstResponderAndTheChosenTextTakesItsPlace) {
  auto window = platform::Window::create({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto field = platform::TextField::create({20, 100, 200, 30});
  auto notes = platform::TextView::create({20, 200, 200, 100});
  window->addSubview(field);
  window->addSubview(notes);

  typeComposition("ni", 2);  // nobody is editing: nothing happens
  EXPECT_EQ(field->text(), "");

  ASSERT_TRUE(field->becomeFirstResponder());
  typeText("我");
  typeComposition("ni", 1);
  EXPECT_EQ(field->text(), "我ni");
  EXPECT_EQ(field->markedTextRange(), (platform::TextRange{1, 2}));
  EXPECT_EQ(field->selectedRange(), (platform::TextRange{2, 0}));
  typeText("你");
  EXPECT_EQ(field->text(), "我你");
  EXPECT_FALSE(field->markedTextRange());
  typeComposition("hao", 3);
  typeComposition("", 0);
  EXPECT_EQ(field->text(), "我你");

  // A character outside the basic plane counts two units before the cursor.
  ASSERT_TRUE(notes->becomeFirstResponder());
  typeComposition("😀a", 1);
  EXPECT_EQ(notes->text(), "😀a");
  EXPECT_EQ(notes->selectedRange(), (platform::TextRange{2, 0}));
  typeText("😀");
  EXPECT_EQ(notes->text(), "😀");
  EXPECT_EQ(field->text(), "我你");
}

// The wheel drags what is under the pointer: a single notch already scrolls
// a step, each further notch another, and the finger lifts once the wheel rests.
TEST(WheelDragTest, EachNotchScrollsAStepFromTheFirst) {
  auto& loop = platform::RunLoop::main();
  loop.useVirtualClock(1'700'000'000);
  platform::Application::sharedApplication().reset();
  auto window = platform::Window::create({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto list = platform::ScrollView::create({0, 0, 320, 568});
  list->setContentSize({320, 3000});
  window->addSubview(list);

  WheelDrag wheel;
  wheel.turn({160, 300}, 0, -1, platform::DeviceOrientation::Portrait, loop.now());  // one notch down: what is below comes up
  EXPECT_DOUBLE_EQ(list->contentOffset().y, WheelDrag::kStep);
  wheel.turn({160, 300}, 0, -2, platform::DeviceOrientation::Portrait, loop.now());
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 3 * WheelDrag::kStep);
  EXPECT_TRUE(wheel.isTurning());
  loop.runFor(WheelDrag::kRelease / 2);
  wheel.rest(loop.now());
  EXPECT_TRUE(wheel.isTurning());
  loop.runFor(WheelDrag::kRelease);
  wheel.rest(loop.now());
  EXPECT_FALSE(wheel.isTurning());
  loop.runFor(2);  // any throw settles
  const double settled = list->contentOffset().y;

  wheel.turn({160, 300}, 0, 1, platform::DeviceOrientation::Portrait, loop.now());  // up again: one step back
  EXPECT_DOUBLE_EQ(list->contentOffset().y, settled - WheelDrag::kStep);
  loop.runFor(WheelDrag::kRelease);
  wheel.rest(loop.now());
  platform::Application::sharedApplication().reset();
}

// The wheel turns with the device as the pointer does: a notch moves the
// finger along the picture as the window shows it, whichever way the phone is
// held. A scroll view over the whole (upright) screen sees the finger's move
// in the screen's own points.
TEST(WheelDragTest, ANotchMovesTheFingerAlongThePictureAsShown) {
  using platform::DeviceOrientation;
  constexpr double s = WheelDrag::kStep;
  struct Case {
    const char* held;
    DeviceOrientation orientation;
    double notchesX, notchesY;
    platform::Point scrolled;  // the scroll view's change of offset
  } cases[] = {
      // Down: what is below on the shown picture comes up.
      {"upright, down", DeviceOrientation::Portrait, 0, -1, {0, s}},
      {"on its left side, down", DeviceOrientation::LandscapeLeft, 0, -1, {-s, 0}},
      {"upside down, down", DeviceOrientation::PortraitUpsideDown, 0, -1, {0, -s}},
      {"on its right side, down", DeviceOrientation::LandscapeRight, 0, -1, {s, 0}},
      // Sideways: what is right of the shown picture comes in.
      {"upright, right", DeviceOrientation::Portrait, 1, 0, {s, 0}},
      {"on its left side, right", DeviceOrientation::LandscapeLeft, 1, 0, {0, s}},
      {"upside down, right", DeviceOrientation::PortraitUpsideDown, 1, 0, {-s, 0}},
      {"on its right side, right", DeviceOrientation::LandscapeRight, 1, 0, {0, -s}},
  };
  auto& loop = platform::RunLoop::main();
  loop.useVirtualClock(1'700'000'000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    platform::Application::sharedApplication().reset();
    auto window = platform::Window::create({0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto area = platform::ScrollView::create({0, 0, 320, 568});
    area->setContentSize({3000, 3000});
    area->setContentOffset({1000, 1000});
    window->addSubview(area);

    WheelDrag wheel;
    wheel.turn({100, 100}, c.notchesX, c.notchesY, c.orientation, loop.now());
    EXPECT_DOUBLE_EQ(area->contentOffset().x - 1000, c.scrolled.x);
    EXPECT_DOUBLE_EQ(area->contentOffset().y - 1000, c.scrolled.y);
    loop.runFor(WheelDrag::kRelease);
    wheel.rest(loop.now());
    EXPECT_FALSE(wheel.isTurning());
    loop.runFor(2);
  }
  platform::Application::sharedApplication().reset();
}

// A list of rows that notes the rows chosen.
class WheelTestRows : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  int numberOfRowsInSection(platform::TableView&, int) override { return 100; }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath&) override {
    return platform::TableViewCell::create(platform::TableViewCellStyle::Default, "row");
  }
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { ++chosen; }
  int chosen = 0;
};

// The wheel over a list of an upright screen on a device held on its side:
// down on the shown picture runs across the list, which cannot scroll that
// way, so the wheel does nothing (it used to drag a finger across the row and
// lift it there, choosing the row). Sideways on the shown picture runs along
// the list and scrolls it; never is a row chosen.
TEST(WheelDragTest, AWheelAcrossAListOfAnUprightScreenDoesNothingAndNeverChoosesARow) {
  using platform::DeviceOrientation;
  auto& loop = platform::RunLoop::main();
  loop.useVirtualClock(1'700'000'000);
  struct Case {
    const char* what;
    DeviceOrientation held;
    double notchesX, notchesY;
    double scrolled;  // the list's change of offset
  } cases[] = {
      {"upright, down", DeviceOrientation::Portrait, 0, -3, 3 * WheelDrag::kStep},
      {"on its right side, down", DeviceOrientation::LandscapeRight, 0, -3, 0},
      {"on its left side, down", DeviceOrientation::LandscapeLeft, 0, -3, 0},
      // Held on its right side, the screen's top is at the shown picture's right.
      {"on its right side, right", DeviceOrientation::LandscapeRight, 3, 0, -3 * WheelDrag::kStep},
      {"on its left side, left", DeviceOrientation::LandscapeLeft, -3, 0, -3 * WheelDrag::kStep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Application::sharedApplication().reset();
    auto window = platform::Window::create({0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto rows = std::make_shared<WheelTestRows>();
    auto list = platform::TableView::create({0, 0, 320, 568});
    list->setDataSource(rows);
    list->setDelegate(rows);
    window->addSubview(list);
    list->reloadData();
    list->setContentOffset({0, 1000});

    WheelDrag wheel;
    for (const platform::Point at : {platform::Point{160, 284}, platform::Point{40, 40}}) {
      const platform::Point shownAt = c.held == DeviceOrientation::Portrait ? at : platform::Point{at.y, at.x};
      const double before = list->contentOffset().y;
      wheel.turn(shownAt, c.notchesX, c.notchesY, c.held, loop.now());
      EXPECT_DOUBLE_EQ(list->contentOffset().y - before, c.scrolled);
      EXPECT_DOUBLE_EQ(list->contentOffset().x, 0);
      loop.runFor(WheelDrag::kRelease);
      wheel.rest(loop.now());
      loop.runFor(1);
    }
    EXPECT_EQ(rows->chosen, 0);
    EXPECT_FALSE(list->indexPathForSelectedRow());
  }
  platform::Application::sharedApplication().reset();
}

// A client session in this process, as the window runs one, launched to home
// and driven by script lines.
class DesktopSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("vorn-desktop-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    shell::ShellOptions options;
    options.home = (folder_ / "home").string();
    options.out = (folder_ / "out").string();
    options.now = test::kRunAfternoon;
    options.mode = shell::RunMode::Script;
    session_ = std::make_unique<shell::Session>(options);
    std::string error;
    ASSERT_TRUE(session_->prepare(&error)) << error;
    runner_ = std::make_unique<shell::ScriptRunner>(*session_, out_, err_);
    ASSERT_EQ(run(test::returningVisitor() + test::kLaunchToHome), shell::kScriptDone) << err_.str();
  }
  void TearDown() override {
    runner_.reset();
    session_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  int run(const std::string& script) { return runner_->run(shell::parseScript(script)); }
  std::string errors() const { return err_.str(); }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<shell::Session> session_;
  std::ostringstream out_, err_;
  std::unique_ptr<shell::ScriptRunner> runner_;
};
using DesktopWheelTest = DesktopSessionTest;
using DesktopEscapeTest = DesktopSessionTest;

// The comparison page upright and turned either way: a notch of the wheel
// over its table scrolls the table down the page as the window shows it. The
// pointer is where the window shows the table: for the turned phone, the
// interface as the person sees it is the shown picture.
TEST_F(DesktopWheelTest, ANotchOverTheComparisonTableScrollsItWhicheverWayThePhoneIsHeld) {
  const auto stop = tourStopNamed("car-compare");
  ASSERT_TRUE(stop);

  using platform::DeviceOrientation;
  struct Case {
    const char* turn;
    DeviceOrientation held;
  } cases[] = {
      {"portrait", DeviceOrientation::Portrait},
      {"landscape-left", DeviceOrientation::LandscapeLeft},
      {"landscape-right", DeviceOrientation::LandscapeRight},
  };
  auto& loop = platform::RunLoop::main();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    if (stop->open) stop->open();
    ASSERT_EQ(run(stop->fullOpenScript() + "turn " + c.turn + "\nwait 1\nsettle\nexpect-screen " + stop->screen + "\n"),
              shell::kScriptDone)
        << errors();
    auto page = std::dynamic_pointer_cast<CarCompareViewController>(shell::frontScreen());
    ASSERT_TRUE(page);
    const auto& table = page->tableview();
    ASSERT_TRUE(table);
    // Where the window shows the table's middle: the interface's point of it.
    // The page's own window: another test's window may still be key.
    auto window = page->view()->window();
    ASSERT_TRUE(window && window->rootViewController());
    const platform::Point shownAt = window->rootViewController()->view()->convertPointFromView(
        platform::TestDriver::touchPointOf(*table), nullptr);
    const double before = table->contentOffset().y;

    WheelDrag wheel;
    wheel.turn(shownAt, 0, -1, c.held, loop.now());  // one notch down
    wheel.turn(shownAt, 0, -1, c.held, loop.now());
    EXPECT_DOUBLE_EQ(table->contentOffset().y - before, 2 * WheelDrag::kStep);
    loop.runFor(WheelDrag::kRelease);
    wheel.rest(loop.now());
    EXPECT_FALSE(wheel.isTurning());

    ASSERT_EQ(run("wait 1\nsettle\nturn portrait\nwait 1\nsettle\n" + stop->leaveScript + "wait 1\nsettle\n"),
              shell::kScriptDone)
        << errors();
    if (stop->tidy) stop->tidy();
  }
}

// Escape leaves what is in front the way its own back or cancel button does,
// also where an edge swipe is refused or no container takes one, and on home,
// with nothing to leave, does nothing. Each screen is opened as the tour opens
// it; the screens in front after each press are listed, the last one home.
TEST_F(DesktopEscapeTest, EscapeLeavesWhatIsInFrontAsItsOwnButtonDoesAndOnHomeNothing) {
  auto front = [] {
    auto screen = shell::frontScreen();
    return screen ? screen->className() : std::string("nothing");
  };
  constexpr char kHome[] = "RootViewController";
  constexpr char kLetItSettle[] = "wait 0.6\nsettle\n";
  DesktopFinger finger;

  // Home: no button to press, nothing opens over it.
  const auto windows = platform::Application::sharedApplication().windows().size();
  EXPECT_FALSE(finger.tapEscapeControl());
  ASSERT_EQ(run(kLetItSettle), shell::kScriptDone) << errors();
  EXPECT_EQ(front(), kHome);
  EXPECT_EQ(platform::Application::sharedApplication().windows().size(), windows);
  EXPECT_FALSE(shell::frontScreen()->presentedViewController());

  struct Case {
    const char* stop;                  // the tour's stop that opens it
    std::vector<const char*> fronts;  // the screen in front after each press
  } cases[] = {
      {"news-article", {kHome}},                                   // a pushed screen pops
      {"login", {kHome}},                                          // a presented flow is dismissed
      {"car-compare", {"CarViewController", kHome}},               // no swipe on the comparison page
      {"dealer-map", {"CarDealerViewController", kHome}},          // the map turns back to the page first
      {"board-directory", {kHome}},                                // a flow with no container to swipe
      {"car-choosing-results", {"CarViewController", kHome}},      // the results go back to the choices
      {"event-share", {"EventViewController", kHome}},             // the share sheet is cancelled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    const auto stop = tourStopNamed(c.stop);
    ASSERT_TRUE(stop);
    if (stop->open) stop->open();
    ASSERT_EQ(run(stop->fullOpenScript() + kLetItSettle + "expect-screen " + stop->screen + "\n"), shell::kScriptDone)
        << errors();
    for (const char* expected : c.fronts) {
      EXPECT_TRUE(finger.tapEscapeControl()) << "nothing to press on " << front();
      ASSERT_EQ(run(kLetItSettle), shell::kScriptDone) << errors();
      ASSERT_EQ(front(), expected);
    }
    if (stop->tidy) stop->tidy();
  }
}

using DesktopPictureTest = DesktopSessionTest;

// Every view of the screen but `shown` and what it holds, in `colour`.
void paintAllUnder(const platform::View& shown, const platform::Color& colour) {
  std::function<void(platform::View&)> paint = [&](platform::View& view) {
    if (&view == &shown) return;
    view.setBackgroundColor(colour);
    for (const auto& child : view.subviews())
      if (child) paint(*child);
  };
  for (const auto& window : platform::Application::sharedApplication().windows())
    if (window) paint(*window);
}

// A full-screen picture drawn at 1.7 pixels a point, a scale at which the
// screen's last point row ends inside a pixel row: the picture's last rows are
// its own, whatever lies under it.
TEST_F(DesktopPictureTest, TheLastRowsOfAFullScreenPictureAtAFractionalScaleAreThePictures) {
  const auto stop = tourStopNamed("photo-browser");
  ASSERT_TRUE(stop);
  if (stop->open) stop->open();
  ASSERT_EQ(run(stop->fullOpenScript() + "wait 0.6\nsettle\nexpect-screen " + stop->screen + "\n"), shell::kScriptDone)
      << errors();
  const auto browser = shell::frontScreen();
  ASSERT_TRUE(browser);
  platform::render::RenderOptions atFractionalScale;
  atFractionalScale.scale = 1.7;
  auto drawnOver = [&](const platform::Color& under) {
    paintAllUnder(*browser->view(), under);
    return platform::render::renderScreen(atFractionalScale);
  };
  const platform::render::Bitmap overMagenta = drawnOver(platform::Color::rgb255(255, 0, 255));
  const platform::render::Bitmap overGreen = drawnOver(platform::Color::rgb255(0, 255, 0));
  ASSERT_EQ(overMagenta.height(), 965);
  ASSERT_EQ(overGreen.height(), overMagenta.height());
  for (int y = overMagenta.height() - 2; y < overMagenta.height(); ++y)
    for (int x = 0; x < overMagenta.width(); ++x)
      ASSERT_EQ(overMagenta.pixel(x, y), overGreen.pixel(x, y)) << x << "," << y;
  ASSERT_EQ(run(stop->leaveScript + "wait 1\nsettle\n"), shell::kScriptDone) << errors();
  if (stop->tidy) stop->tidy();
}

// The built `vorn --window`, started from a folder of the test's own as a
// person starts it from a terminal, with the display SDL is told to use. What
// it prints goes to files beside that folder.
class WindowProcess {
 public:
  WindowProcess(const std::filesystem::path& startFolder, const std::string& videoDriver,
                std::vector<std::string> arguments) {
    std::vector<std::string> args = {VORN_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string driver = "SDL_VIDEODRIVER=" + videoDriver;
    std::vector<char*> env = {driver.data()};
    for (char** variable = environ; *variable; ++variable)
      if (std::string_view(*variable).rfind("SDL_VIDEODRIVER=", 0) != 0) env.push_back(*variable);
    env.push_back(nullptr);
    const std::string printed = (startFolder.parent_path() / "printed.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, startFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~WindowProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      finish();
    }
  }
  bool started() const { return pid_ > 0; }
  // Whether it has ended by itself (its status kept for finish()).
  bool ended() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }
  // Closes the window as the desktop does when its session ends.
  void close() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  // Waits for the end: the exit status, -1 when it did not exit normally.
  int finish() {
    if (pid_ > 0) {
      int status = 0;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      pid_ = -1;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

class WindowLogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("vorn-window-logs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(start());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path start() const { return folder_ / "start"; }
  std::filesystem::path home() const { return folder_ / "home"; }
  std::string printed() const {
    std::ifstream in(folder_ / "printed.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder_;
};

// Without --out the window writes no logs into the folder it was started
// from, also when no display lets it open; the analytics log of its home
// folder stays where it is.
TEST_F(WindowLogsTest, AWindowWithoutOutLeavesTheFolderItStartsFromEmpty) {
  {
    WindowProcess refused(start(), "no-such-display", {"--home", home().string(), "--window"});
    ASSERT_TRUE(refused.started());
    EXPECT_EQ(refused.finish(), shell::kScriptUnreadable) << printed();
    EXPECT_EQ(filesIn(start()), std::vector<std::string>());
  }
  // On SDL's display that shows nothing, opened on an article, which reports
  // its opening to analytics once the application has launched in the window.
  const auto homeAnalytics = home() / platform::services::kAnalyticsLogFileName;
  WindowProcess window(start(), "dummy",
                       {"--home", home().string(), "--window", "--open-url", "vorn5://open?action=newsdetail&newsId=1001"});
  ASSERT_TRUE(window.started());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!window.ended() && std::chrono::steady_clock::now() < deadline &&
         !(std::filesystem::exists(homeAnalytics) && std::filesystem::file_size(homeAnalytics) > 0))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (window.ended() && window.finish() != 0) GTEST_SKIP() << "no window here: " << printed();
  ASSERT_TRUE(std::filesystem::exists(homeAnalytics)) << "the article never opened";
  window.close();
  EXPECT_EQ(window.finish(), 0) << printed();
  EXPECT_EQ(filesIn(start()), std::vector<std::string>());
  ASSERT_TRUE(std::filesystem::exists(homeAnalytics));
  EXPECT_GT(std::filesystem::file_size(homeAnalytics), 0u);
}

}  // namespace
}  // namespace vorn
