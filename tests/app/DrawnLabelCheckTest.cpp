// The tour's reading check: a label whose strokes barely stand out of what is
// behind it is reported, unless it is meant to recede (muted colour, faded,
// switched off) or something translucent is drawn over it on purpose.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/VornTest.h"
#include "app/DrawnLabelCheck.h"
#include "core/Theme.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "ui/ComponentThemes.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace vorn::test {
namespace {

using platform::Color;

struct Case {
  const char* what;
  Color background;
  Color text;
  bool reported;
};

class DrawnLabelCheckTest : public VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    platform::Application::sharedApplication().reset();
    window_ = platform::Window::create({0, 0, 320, 568});
    window_->setRootViewController(std::make_shared<platform::ViewController>());
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_.reset();
    platform::Application::sharedApplication().reset();
    VornTest::TearDown();
  }
  // A panel of `background` holding a label of `text` colour; both on screen.
  std::shared_ptr<platform::Label> labelOn(const Color& background, const Color& text) {
    auto panel = platform::View::create({0, 100, 320, 60});
    panel->setBackgroundColor(background);
    auto label = platform::Label::create({20, 20, 200, 20});
    label->setText("全部车型");
    label->setTextColor(text);
    panel->addSubview(label);
    window_->rootViewController()->view()->addSubview(panel);
    return label;
  }
  // The window's root, white and emptied of what the last case put there.
  std::shared_ptr<platform::View> emptyWhiteRoot() {
    auto root = window_->rootViewController()->view();
    root->setBackgroundColor(Color::white());
    const auto shown = root->subviews();
    for (const auto& view : shown) view->removeFromSuperview();
    return root;
  }
  // A "确定" button in the kit's blue, titled `highlighted` while pressed,
  // counting its clicks in `clicks`.
  static std::shared_ptr<platform::Button> countingButton(const platform::Rect& frame, const Color& highlighted,
                                                          int& clicks) {
    auto button = platform::Button::create(frame);
    button->setTitle("确定", platform::ControlState::Normal);
    button->setTitleColor(Color::rgb255(52, 110, 160), platform::ControlState::Normal);
    button->setTitleColor(highlighted, platform::ControlState::Highlighted);
    button->addAction([&clicks](platform::Control&) { ++clicks; }, platform::ControlEvent::TouchUpInside);
    return button;
  }
  static std::string linesOf(const std::vector<std::string>& reported) {
    std::string all;
    for (const auto& line : reported) all += line + "\n";
    return all;
  }
  std::shared_ptr<platform::Window> window_;
};

TEST_F(DrawnLabelCheckTest, PlainTextThatBarelyStandsOutIsReported) {
  const std::vector<Case> cases = {
      {"black on the night's dark grey", Color::rgb255(36, 37, 41), Color::black(), true},
      {"white on a day's white", Color::rgb255(250, 250, 250), Color::white(), true},
      {"black on white", Color::white(), Color::black(), false},
      {"white on yellow: a weak ratio but a plain difference", Color::rgb255(255, 198, 0), Color::white(), false},
      {"a muted grey ghost on light grey", Color::rgb255(244, 244, 244), Color::rgb255(215, 215, 215), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& view : window_->rootViewController()->view()->subviews()) view->removeFromSuperview();
    labelOn(c.background, c.text);
    const auto reported = shell::visibleLabelsNotDrawn();
    EXPECT_EQ(reported.size(), c.reported ? 1u : 0u) << (reported.empty() ? "" : reported.front());
    if (c.reported && !reported.empty()) {
      EXPECT_NE(reported.front().find("faint"), std::string::npos);
    }
  }
}

TEST_F(DrawnLabelCheckTest, ALabelMeantToRecedeOrDimmedFromInFrontPasses) {
  // Faded on purpose.
  auto faded = labelOn(Color::rgb255(36, 37, 41), Color::black());
  faded->superview()->setAlpha(0.5);
  EXPECT_TRUE(shell::visibleLabelsNotDrawn().empty());
  faded->superview()->removeFromSuperview();

  // The caption of a switched-off button.
  auto button = platform::Button::create({0, 300, 320, 60});
  button->setBackgroundColor(Color::rgb255(36, 37, 41));
  auto caption = platform::Label::create({20, 20, 200, 20});
  caption->setText("已签到");
  button->addSubview(caption);
  button->setEnabled(false);
  window_->rootViewController()->view()->addSubview(button);
  EXPECT_TRUE(shell::visibleLabelsNotDrawn().empty());
  button->setEnabled(true);
  EXPECT_EQ(shell::visibleLabelsNotDrawn().size(), 1u) << "the same caption, switched on";
  button->removeFromSuperview();

  // Black on white under a dark backdrop a dialog lays over the screen.
  labelOn(Color::white(), Color::black());
  auto backdrop = platform::View::create({0, 0, 320, 568});
  backdrop->setBackgroundColor(Color::rgba(0, 0, 0, 0.9));
  window_->rootViewController()->view()->addSubview(backdrop);
  EXPECT_TRUE(shell::visibleLabelsNotDrawn().empty());
}

// A row below the fold whose top edge shows at the bottom of the screen: a
// sliver of the line holds no stroke a person could read, while a line half
// shown is read and must be drawn.
TEST_F(DrawnLabelCheckTest, ALineCutToASliverAtTheScreensEdgeIsNotRead) {
  struct Cut {
    const char* what;
    double y;
    bool reported;
  };
  const std::vector<Cut> cuts = {
      {"two points of the line shown", 566, false},
      {"three points of the line shown", 565, false},
      {"twelve points of the line shown", 556, true},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.what);
    for (const auto& view : window_->rootViewController()->view()->subviews()) view->removeFromSuperview();
    // White on white: no stroke shows wherever the label is cut.
    auto page = platform::View::create({0, 0, 320, 568});
    page->setBackgroundColor(Color::white());
    auto label = platform::Label::create({20, cut.y, 200, 20});
    label->setText("全部车型");
    label->setTextColor(Color::white());
    page->addSubview(label);
    window_->rootViewController()->view()->addSubview(page);
    EXPECT_EQ(shell::visibleLabelsNotDrawn().size(), cut.reported ? 1u : 0u);
  }
}

// ---- Every text drawn, at the contrast due ----------------------------------

// A row of a page picker: the screen's own label on the screen's own panel.
class PageRows : public platform::PickerViewDataSource, public platform::PickerViewDelegate {
 public:
  explicit PageRows(Color ink) : ink_(ink) {}
  int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }
  int numberOfRowsInComponent(platform::PickerView&, int) override { return 3; }
  std::shared_ptr<platform::View> viewForRow(platform::PickerView&, int row, int,
                                             const std::shared_ptr<platform::View>&) override {
    auto label = platform::Label::create({0, 0, 320, 35});
    label->setText("第" + std::to_string(row + 1) + "页");
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(ink_);
    return label;
  }
  double rowHeightForComponent(platform::PickerView&, int) override { return 35; }

 private:
  Color ink_;
};

// What a screen chose stands: grey on white where it asked for grey. What the
// kit draws by itself must read at 4.5 to 1: a night screen's light rows on a
// wheel the kit would paint white are reported.
TEST_F(DrawnLabelCheckTest, TextsReadAtTheContrastTheirScreenChoseOrTheReadableOne) {
  auto root = window_->rootViewController()->view();
  labelOn(Color::white(), Color::rgb255(153, 153, 153));
  EXPECT_TRUE(shell::textsBelowTheirContrast().empty()) << "grey the screen chose, on its white";
  for (const auto& view : root->subviews()) view->removeFromSuperview();

  // The page picker by night: its rows' colour on the panel the screen painted.
  auto panel = platform::View::create({0, 352, 320, 216});
  panel->setBackgroundColor(Color::rgb255(49, 50, 55));
  root->addSubview(panel);
  auto rows = std::make_shared<PageRows>(Color::rgb255(189, 205, 213));
  auto wheel = platform::PickerView::create({0, 0, 320, 216});
  wheel->setDataSource(rows);
  wheel->setDelegate(rows);
  panel->addSubview(wheel);
  wheel->selectRow(1, 0, false);
  auto faint = shell::textsBelowTheirContrast();
  EXPECT_TRUE(faint.empty()) << faint.front();
  // A wheel painted white under the same rows: about 1.6 to 1.
  wheel->setBackgroundColor(Color::white());
  faint = shell::textsBelowTheirContrast();
  EXPECT_EQ(faint.size(), 3u) << "every row of the wheel";
  for (const auto& row : faint) EXPECT_NE(row.find("contrast 1.6"), std::string::npos) << row;
}

// Under 1.5 to 1 no text is seen at all, whoever chose its colours: a
// screen's word on its own bar is reported there, on the bar's colour or
// right on a picture, while a grey the screen chose above it stands. The
// share of the due contrast that antialiased strokes may miss by never takes
// a text under that least.
TEST_F(DrawnLabelCheckTest, NoTextReadsUnderTheLeastContrastWhoeverChoseItsColours) {
  struct FloorCase {
    const char* what;
    Color background;
    Color text;
    bool onAPicture;
    bool reported;
  } cases[] = {
      {"the day's dark grey on the night's bar: about 1.3 to 1", Color::rgb255(49, 50, 55), Color::rgb255(69, 69, 69),
       false, true},
      {"the night's muted grey on the night's bar: about 2.8 to 1", Color::rgb255(49, 50, 55),
       Color::rgb255(110, 119, 130), false, false},
      {"light grey right on a picture of nearly its grey", Color::rgb255(180, 180, 180), Color::rgb255(177, 177, 177),
       true, true},
      {"light grey right on a dark picture", Color::rgb255(66, 66, 66), Color::rgb255(177, 177, 177), true, false},
      {"the night's blue on a button's night-pressed blue: 1.36 to 1", Color::rgb255(36, 110, 149),
       Color::rgb255(61, 132, 170), true, true},
      {"the night's light grey on the same blue", Color::rgb255(36, 110, 149), Color::rgb255(209, 216, 220), true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& view : window_->rootViewController()->view()->subviews()) view->removeFromSuperview();
    if (c.onAPicture) {
      auto picture = platform::ImageView::create({0, 100, 320, 60});
      std::vector<std::uint8_t> pixels(std::size_t(320) * 60 * 4, 255);
      for (std::size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = c.background.red255(), pixels[i + 1] = c.background.green255(),
        pixels[i + 2] = c.background.blue255();
      picture->setImage(std::make_shared<platform::Image>(320, 60, 1, std::move(pixels)));
      auto label = platform::Label::create({20, 20, 200, 20});
      label->setText("全部车型");
      label->setTextColor(c.text);
      picture->addSubview(label);
      window_->rootViewController()->view()->addSubview(picture);
    } else {
      labelOn(c.background, c.text);
    }
    const auto faint = shell::textsBelowTheirContrast();
    EXPECT_EQ(faint.size(), c.reported ? 1u : 0u) << (faint.empty() ? "" : faint.front());
  }
}

// A faint shade laid behind a screen's text (a pressed row's) is part of what
// the screen chose to stand it on: its grey is due what it shows on the
// shaded white, while a shade that takes it under the least still fails.
TEST_F(DrawnLabelCheckTest, AFaintShadeBehindATextCountsAmongItsScreensColours) {
  struct ShadeCase {
    const char* what;
    Color text;
    double shade;
    bool reported;
  } cases[] = {
      {"a row's grey on white, pressed: about 2.4 to 1", Color::rgb255(148, 148, 148), 0.1, false},
      {"a light grey on white under a deep shade: about 1.3 to 1", Color::rgb255(200, 200, 200), 0.3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto shown = window_->rootViewController()->view()->subviews();
    for (const auto& view : shown) view->removeFromSuperview();
    auto label = labelOn(Color::white(), c.text);
    auto shade = platform::View::create({0, 0, 320, 60});
    shade->setBackgroundColor(Color::black().withAlpha(c.shade));
    label->superview()->insertSubview(shade, 0);
    const auto faint = shell::textsBelowTheirContrast();
    EXPECT_EQ(faint.size(), c.reported ? 1u : 0u) << (faint.empty() ? "" : faint.front());
  }
}

// ---- Under a finger ------------------------------------------------------------

// A view of no kit class that shows a backing behind its words while a
// finger is down on it, as a strip of letters does.
class BackedWhilePressed : public platform::View {
 public:
  BackedWhilePressed(const platform::Rect& frame, Color backing, Color ink) : platform::View(frame), backing_(backing) {
    word_ = platform::Label::create({0, 0, frame.width(), 20});
    word_->setText("A");
    word_->setTextAlignment(platform::TextAlignment::Center);
    word_->setTextColor(ink);
  }
  std::string className() const override { return "BackedWhilePressed"; }
  void setUp() { addSubview(word_); }
  void touchesBegan(const platform::TouchSet&, const platform::Event&) override { setBackgroundColor(backing_); }
  void touchesCancelled(const platform::TouchSet&, const platform::Event&) override {
    setBackgroundColor(Color::clear());
  }
  void touchesEnded(const platform::TouchSet&, const platform::Event&) override { ++lifts; }
  int lifts = 0;

 private:
  Color backing_;
  std::shared_ptr<platform::Label> word_;
};

// What a press or a drag shows is read wherever a finger reaches: a button's
// highlighted title, a row's look, a view of a kind the check does not know
// that backs its words while pressed. Each is found by pressing, not named;
// at rest each reads, and none acts, since the finger is taken away.
TEST_F(DrawnLabelCheckTest, TextsReadWhileAFingerPressesOrDragsWhateverItReaches) {
  struct PressCase {
    const char* what;
    Color highlighted;  // the button's title pressed; its backdrop is white
    Color backing;      // the backed view's, pressed; its words light grey
    const char* reported;  // what is reported, pressed or dragged, if anything
  } cases[] = {
      {"both read pressed", Color::rgb255(24, 102, 145), Color::rgb255(66, 66, 66), nullptr},
      {"a light blue title pressed on white", Color::rgb255(210, 235, 250), Color::rgb255(66, 66, 66),
       "pressed \"确定\" Button"},
      {"light grey words on a backing of nearly their grey", Color::rgb255(24, 102, 145), Color::rgb255(180, 180, 180),
       "pressed \"\" BackedWhilePressed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = emptyWhiteRoot();
    int clicks = 0;
    auto button = countingButton({20, 100, 120, 44}, c.highlighted, clicks);
    root->addSubview(button);
    auto backed = std::make_shared<BackedWhilePressed>(platform::Rect{280, 100, 30, 300}, c.backing,
                                                       Color::rgb255(177, 177, 177));
    backed->setUp();
    root->addSubview(backed);

    EXPECT_TRUE(shell::textsBelowTheirContrast().empty()) << "at rest";
    const auto faint = shell::textsBelowTheirContrastUnderAFinger();
    const std::string all = linesOf(faint);
    if (!c.reported) {
      EXPECT_TRUE(faint.empty()) << all;
    } else {
      ASSERT_FALSE(faint.empty());
      EXPECT_EQ(faint.front().rfind(c.reported, 0), 0u) << all;
    }
    EXPECT_EQ(clicks, 0) << "the press is taken away, not lifted";
    EXPECT_EQ(backed->lifts, 0);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(backed->backgroundColor(), Color::clear()) << "at rest again";
  }
}

// A control out of sight in a scroll view is pressed where a scroll brings it
// into sight, as a person scrolls to it: the form's button below the cards
// of a page that reaches under the screen's edge is scrolled fully into what
// is seen, and the page is put back. One a finger cannot scroll to (a scroll
// view switched off, another page of a pager) is not pressed.
TEST_F(DrawnLabelCheckTest, AControlOutOfSightIsPressedWhereAScrollBringsIt) {
  struct ScrollCase {
    const char* what;
    bool scrolls;
    bool pager;
    platform::Point at;  // the button's place in the content
    bool reported;
  } cases[] = {
      {"below the fold", true, false, {20, 900}, true},
      {"in a scroll view switched off", false, false, {20, 900}, false},
      {"on a pager's next page", true, true, {340, 100}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = emptyWhiteRoot();
    // Down to 40 points below the screen's edge, as a screen's view under the
    // status bar may reach: the end of its content shows above that edge.
    auto page = platform::ScrollView::create({0, 40, 320, 568});
    page->setScrollEnabled(c.scrolls);
    page->setPagingEnabled(c.pager);
    root->addSubview(page);
    int clicks = 0;
    auto button = countingButton({c.at.x, c.at.y, 280, 44}, Color::rgb255(210, 235, 250), clicks);
    page->addSubview(button);
    page->setContentSize(c.pager ? platform::Size{640, 568} : platform::Size{320, button->frame().maxY() + 60});
    ASSERT_FALSE(platform::TestDriver::isVisible(*button));

    const auto faint = shell::textsBelowTheirContrastUnderAFinger();
    const std::string all = linesOf(faint);
    EXPECT_EQ(faint.size(), c.reported ? 1u : 0u) << all;
    if (c.reported && !faint.empty()) {
      EXPECT_EQ(faint.front().rfind("pressed (scrolled into sight) \"确定\" Button", 0), 0u) << all;
    }
    EXPECT_EQ(page->contentOffset().x, 0);
    EXPECT_EQ(page->contentOffset().y, 0) << "put back";
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isHighlighted());
  }
}

// The kit's notices and sheets read by day and by night wherever they are
// shown: a notice's box is opaque, a sheet takes the theme's colours.
TEST_F(DrawnLabelCheckTest, NoticesAndSheetsReadByDayAndByNight) {
  installComponentThemes();
  auto root = window_->rootViewController()->view();
  root->setBackgroundColor(Color::white());
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    if (night) platform::UserDefaults::standardUserDefaults().setObject(kThemeMode, kThemeModeBlack);
    auto hud = platform::ProgressHud::showTextNotice(root, "收藏成功", 1.5, {});
    runFor(0.5);
    auto faint = shell::textsBelowTheirContrast();
    EXPECT_TRUE(faint.empty()) << faint.front();
    // The same box letting a white page through.
    hud->setOpacity(0.8);
    hud->layoutIfNeeded();
    if (!night) {
      EXPECT_FALSE(shell::textsBelowTheirContrast().empty()) << "white on a light box over white";
    }
    runFor(2);

    auto sheet = platform::ActionSheet::initWithTitle("内容尚未发布,保存到草稿箱？", {}, "取消", "不保存", {"保存到草稿箱"});
    sheet->showInView(root);
    runFor(0.5);
    faint = shell::textsBelowTheirContrast();
    EXPECT_TRUE(faint.empty()) << faint.front();
    sheet->dismissWithClickedButtonIndex(0, false);
    runFor(0.5);
  }
  platform::ActionSheet::setLookProvider(nullptr);
  platform::ProgressHud::setLookProvider(nullptr);
}

// A text on a translucent strip laid over a picture (a head picture's "编辑")
// must read over whatever the picture is, the lightest too: the strip is what
// makes it readable, and it is judged at the readable contrast as drawn.
TEST_F(DrawnLabelCheckTest, ATextOnAStripOverAPictureReadsOverAWhitePicture) {
  struct StripCase {
    const char* what;
    double strip;  // the darkness of the strip
    Color text;
    bool reported;
  } cases[] = {
      {"a night's grey on a half-dark strip: about 1.8 to 1", 0.5, Color::rgb255(110, 119, 130), true},
      {"white on a half-dark strip: about 3.9 to 1", 0.5, Color::white(), true},
      {"a night's light on a strip of 0.7", 0.7, Color::rgb255(200, 204, 210), false},
      {"white on a strip of 0.7", 0.7, Color::white(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& view : window_->rootViewController()->view()->subviews()) view->removeFromSuperview();
    auto picture = platform::ImageView::create({85, 100, 150, 150});
    picture->setImage(std::make_shared<platform::Image>(
        150, 150, 1, std::vector<std::uint8_t>(std::size_t(150) * 150 * 4, 255)));
    auto label = platform::Label::create({0, 120, 150, 30});
    label->setText("编辑");
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(c.text);
    label->setBackgroundColor(Color::black().withAlpha(c.strip));
    picture->addSubview(label);
    window_->rootViewController()->view()->addSubview(picture);
    const auto faint = shell::textsBelowTheirContrast();
    EXPECT_EQ(!faint.empty(), c.reported) << (faint.empty() ? "" : faint.front());
  }
}

// A web page's lines are read as labels are: a line or a link the page lays
// out where it shows nothing a person can read (in or near the colour behind
// it, under a box of the page's own) is reported by its text and kind; a
// plain line beside it never is.
TEST_F(DrawnLabelCheckTest, APagesLineLaidOutButNotShownIsReported) {
  struct PageCase {
    const char* what;
    const char* markup;  // holds "藏起来的字", the line judged
    const char* reported;  // its kind when reported
  } cases[] = {
      {"plain", "<p>藏起来的字</p>", nullptr},
      {"a plain link", "<p><a href=\"/more\">藏起来的字</a></p>", nullptr},
      {"light grey, yet read", "<p style=\"color:#999999\">藏起来的字</p>", nullptr},
      {"in the page's background colour", "<p style=\"color:#ffffff\">藏起来的字</p>", "WebPageText"},
      {"a link near the background's colour", "<p><a href=\"/more\" style=\"color:#f2f2f2\">藏起来的字</a></p>",
       "WebPageLink"},
      {"under the page's own box",
       "<div style=\"position:relative\"><p>藏起来的字</p>"
       "<div style=\"position:absolute;left:0;top:0;width:300px;height:40px;background-color:#ffffff\"></div></div>",
       "WebPageText"},
      {"light on a dark box", "<p style=\"background-color:#242529;color:#d1d8dc\">藏起来的字</p>", nullptr},
      {"black on a dark box", "<p style=\"background-color:#242529;color:#000000\">藏起来的字</p>", "WebPageText"},
  };
  auto web = platform::WebView::create({0, 64, 320, 440});
  window_->rootViewController()->view()->addSubview(web);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    web->loadHTMLString(std::string("<html><body style=\"margin:8px;color:#333333;font-size:16px\">"
                                    "<p>看得见的字</p>") + c.markup + "</body></html>",
                        "http://portal.test/page.html");
    ASSERT_TRUE(runUntil([&] { return web->hasLoadedPage() && !web->isLoading(); }));
    runFor(1);
    const auto reported = shell::visibleLabelsNotDrawn();
    std::string all;
    for (const auto& line : reported) all += line + "\n";
    EXPECT_EQ(reported.size(), c.reported ? 1u : 0u) << all;
    if (c.reported && reported.size() == 1) {
      EXPECT_EQ(reported.front().rfind(std::string("\"藏起来的字\" ") + c.reported, 0), 0u) << all;
    }
    ASSERT_TRUE(platform::TestDriver::findByText("看得见的字")) << "the page is read";
  }
}

// A page's line under a picture laid over it (the article's advert badge
// over a link's last glyph) shows its strokes only through the picture's soft
// parts: it is judged as drawn without the picture, so whether and where the
// picture rests does not decide whether a dark line reads and a pale one not.
TEST_F(DrawnLabelCheckTest, APagesLineUnderAPictureIsJudgedWithoutIt) {
  struct CoverCase {
    const char* what;
    const char* colour;
    bool covered;
    bool reported;
  } cases[] = {
      {"dark, uncovered", "#333333", false, false},
      {"dark, under a nearly opaque picture", "#333333", true, false},
      {"pale, uncovered", "#bbbbbb", false, true},
      {"pale, under a nearly opaque picture", "#bbbbbb", true, true},
  };
  auto web = platform::WebView::create({0, 64, 320, 440});
  window_->rootViewController()->view()->addSubview(web);
  // Grey at 95 in 100 (its colour bytes are the same premultiplied or not).
  auto cover = platform::ImageView::create({});
  std::vector<std::uint8_t> grey(std::size_t(40) * 40 * 4);
  for (std::size_t i = 0; i < grey.size(); i += 4) grey[i] = grey[i + 1] = grey[i + 2] = 122, grey[i + 3] = 242;
  cover->setImage(std::make_shared<platform::Image>(40, 40, 1, std::move(grey)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cover->removeFromSuperview();
    web->loadHTMLString(std::string("<html><body style=\"margin:8px;font-size:16px;color:") + c.colour +
                            "\"><p>盖在下面的字</p></body></html>",
                        "http://portal.test/page.html");
    ASSERT_TRUE(runUntil([&] { return web->hasLoadedPage() && !web->isLoading(); }));
    runFor(1);
    const auto line = platform::TestDriver::findByText("盖在下面的字");
    ASSERT_TRUE(line);
    if (c.covered) {
      const platform::Rect at = line->frameInWindow();
      cover->setFrame({at.x() - 4, at.y() - 4, at.width() + 8, at.height() + 8});
      window_->rootViewController()->view()->addSubview(cover);
    }
    const auto faint = shell::textsBelowTheirContrast();
    EXPECT_EQ(faint.size(), c.reported ? 1u : 0u) << (faint.empty() ? "" : faint.front());
  }
}

}  // namespace
}  // namespace vorn::test
