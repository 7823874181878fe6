// What the driver's look-ups, touches and dump count as visible: what a person
// sees over a stack of screens, a full-screen panel and an alert's window.
#include <functional>

#include "UiTestFixture.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewVisibility.h"

namespace platform::testing {
namespace {

// Pits the test driver's answers about views against where those views really lie once they are
// hidden, faded, clipped or covered. The fixture holds one window whose root is a stack of
// screens; its helpers lay a second screen, a panel and an alert over that, and the first test
// adds them in this order, as each scene rests on the ones before. Layers share tags and texts, so
// a look-up that ignored cover would still find a view, but the wrong one. The table of visibility
// cases builds a fresh window for each case instead.
class VisibilityCaption : public View {
 public:
  VisibilityCaption(const Rect& f, std::string t, std::int64_t tag = 0) : View(f), text(std::move(t)) { setTag(tag); }
  std::string className() const override { return "VisibilityCaption"; }
  std::string automationText() const override { return text; }
  std::string text;
};

// Keeps every child but the last out of sight, as a navigation container does.
class Stack : public ViewController {
 public:
  bool keepsChildOutOfSight(const ViewController& child) const override {
    // Compares by identity with the last child. The empty test comes first because back() on an
    // empty container is undefined; with no children the answer is true.
    return childViewControllers().empty() || childViewControllers().back().get() != &child;
  }
  void push(const std::shared_ptr<ViewController>& screen) {
    // Joining the children first makes the new screen the last child, the one left in sight. The
    // screen before it is not removed: its view stays in the tree beneath, which the dump test
    // counts on when it expects two children here.
    addChildViewController(screen);
    view()->addSubview(screen->view());
    screen->view()->setFrame(view()->bounds());
    screen->didMoveToParentViewController(this);
  }
};

// Remembers where the first touch of each sequence landed, in window coordinates.
class TouchPad : public View {
 public:
  using View::View;
  void touchesBegan(const TouchSet& touches, const Event&) override {
    for (auto& t : touches) pressedAt.push_back(t->locationInView(nullptr));
  }
  std::vector<Point> pressedAt;
};

// The front-most view under `root` showing exactly `text`.
std::shared_ptr<View> descendantWithText(const std::shared_ptr<View>& root, const std::string& text) {
  const auto& subviews = root->subviews();
  // Walks backwards because later subviews lie in front. A match deeper down wins over the subview
  // holding it, and `root` itself is never compared.
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto found = descendantWithText(*it, text)) return found;
    if ((*it)->automationText() == text) return *it;
  }
  return nullptr;
}

class ViewVisibilityTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    window = makeWindow();
    window->setBackgroundColor(Color::white());
    stack = std::make_shared<Stack>();
    window->setRootViewController(stack);

    // Home: a band, a button-like caption, and a list that clips a half row.
    home = std::make_shared<ViewController>();
    homeBand = std::make_shared<VisibilityCaption>(Rect{0, 64, 320, 40}, "新闻资讯", kBandTag);
    homeOk = std::make_shared<VisibilityCaption>(Rect{0, 200, 320, 40}, "确定");
    list = View::create({0, 300, 320, 100});
    list->setClipsToBounds(true);
    // Spans y 60 to 140 in a list 100 high, so only its upper 40 points show: y 360 to 400 in the
    // window, with the middle at 380, where the tap is expected.
    halfRow = std::make_shared<VisibilityCaption>(Rect{0, 60, 320, 80}, "半行");
    list->addSubview(halfRow);
    for (auto& v : {homeBand, homeOk}) home->view()->addSubview(v);
    home->view()->addSubview(list);
    stack->push(home);
  }

  // A screen over home with its own band, its view as clear as home's.
  void pushArticle() {
    // No background is set on this screen's view, so nothing opaque hides home: only the stack's
    // rule about its children puts home out of sight.
    article = std::make_shared<ViewController>();
    // Carries the same tag as home's band, so a look-up by tag has two candidates and must settle
    // on this one.
    articleBand = std::make_shared<VisibilityCaption>(Rect{0, 64, 320, 40}, "新闻", kBandTag);
    articleBody = std::make_shared<VisibilityCaption>(Rect{0, 150, 320, 40}, "正文");
    article->view()->addSubview(articleBand);
    article->view()->addSubview(articleBody);
    stack->push(article);
  }

  // An opaque panel over everything below y 100: it leaves the top 36 points
  // of the article's band uncovered.
  void coverWithPanel() {
    panel = View::create({0, 100, 320, 468});
    panel->setBackgroundColor(Color::rgb255(30, 30, 30));
    // Placed in the panel's coordinates: y 200 there is 300 in the window, so its centre is at
    // 320. Home's caption with the same text sits at y 200 to 240, under the panel.
    panelOk = std::make_shared<VisibilityCaption>(Rect{0, 200, 320, 40}, "确定");
    panel->addSubview(panelOk);
    // Goes straight into the window, after the stack's view, so it covers by being opaque and in
    // front and not by the stack's rule.
    window->addSubview(panel);
  }

  void showAlert() {
    alert = AlertView::initWithTitle("", "删除这条草稿?", {}, "取消", {"确定"});
    alert->show();
    runFor(1);
    // Found by walking the alert's own views and not through the driver, so the expected button
    // does not come from the look-up being tested.
    alertOk = descendantWithText(alert, "确定");
    ASSERT_TRUE(alertOk);
  }

  static constexpr std::int64_t kBandTag = 101;

 public:  // the cases name the views through member pointers
  // Public because a TEST_F body belongs to a derived class, and there the language refuses
  // &ViewVisibilityTest::homeBand for a protected member.
  std::shared_ptr<Window> window;
  std::shared_ptr<Stack> stack;
  std::shared_ptr<ViewController> home, article;
  // Held as plain View pointers, captions included, so that one member-pointer type in the table
  // can name them: a pointer to a member of another shared_ptr type would not convert.
  std::shared_ptr<View> homeBand, homeOk, list, halfRow, articleBand, articleBody, panel, panelOk, alertOk;
  std::shared_ptr<AlertView> alert;
};

TEST_F(ViewVisibilityTest, TargetsResolveFrontMostAmongWhatAPersonSees) {
  // The order matters: scenes are built by counting up through these values, and the cases must be
  // listed in the same order, because a scene is not taken down again.
  enum class Scene { Home, Pushed, Panel, Alert };
  struct Case {
    Scene scene;
    const char* target;
    // A member pointer and not the view itself, because most of these views do not exist yet when
    // the table is filled in.
    std::shared_ptr<View> ViewVisibilityTest::*expected;  // null member: nothing found
    Point touch;                                          // where a tap on it lands
  } cases[] = {
      {Scene::Home, "#101", &ViewVisibilityTest::homeBand, {160, 84}},
      {Scene::Home, "\"半行\"", &ViewVisibilityTest::halfRow, {160, 380}},  // the part inside its list
      {Scene::Home, "\"确定\"", &ViewVisibilityTest::homeOk, {160, 220}},
      {Scene::Pushed, "#101", &ViewVisibilityTest::articleBand, {160, 84}},
      {Scene::Pushed, ".VisibilityCaption", &ViewVisibilityTest::articleBody, {160, 170}},
      {Scene::Pushed, "\"资讯\"", nullptr, {}},  // home is under the article
      {Scene::Pushed, "\"半行\"", nullptr, {}},
      {Scene::Panel, "#101", &ViewVisibilityTest::articleBand, {160, 82}},  // its uncovered strip
      {Scene::Panel, "\"正文\"", nullptr, {}},
      {Scene::Panel, "\"确定\"", &ViewVisibilityTest::panelOk, {160, 320}},
      {Scene::Panel, ".VisibilityCaption", &ViewVisibilityTest::panelOk, {160, 320}},
      {Scene::Alert, "\"确定\"", &ViewVisibilityTest::alertOk, {}},
      {Scene::Alert, "#101", &ViewVisibilityTest::articleBand, {160, 82}},  // dimmed, still seen
  };
  Scene built = Scene::Home;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // Steps through each scene in between, so going from Home to Panel would push the article
    // first. Cases sharing a scene find it already built.
    while (built < c.scene) {
      built = static_cast<Scene>(static_cast<int>(built) + 1);
      if (built == Scene::Pushed) pushArticle();
      if (built == Scene::Panel) coverWithPanel();
      if (built == Scene::Alert) showAlert();
    }
    auto found = TestDriver::find(c.target);
    if (!c.expected) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    // Read only now, after the scene's helper has filled the member in.
    const auto& expected = this->*c.expected;
    ASSERT_EQ(found, expected);
    EXPECT_TRUE(TestDriver::isVisible(*found));
    // The alert lays out its own button, so the table has no point for it; its empty touch would
    // otherwise be compared as {0, 0}.
    if (c.scene != Scene::Alert || c.expected != &ViewVisibilityTest::alertOk) {
      // For a view partly out of sight the point is the middle of what shows: the article's band
      // spans y 64 to 104, the panel starts at 100, and the middle of 64 to 100 is 82.
      Point p = TestDriver::touchPointOf(*found);
      EXPECT_DOUBLE_EQ(p.x, c.touch.x);
      EXPECT_DOUBLE_EQ(p.y, c.touch.y);
    }
  }
  // A tap on the alert's button reaches it, not the panel's under it.
  EXPECT_EQ(TestDriver::tap(TestDriver::find("\"确定\""))->window(), alertOk->window());
}

TEST_F(ViewVisibilityTest, DumpMarksWhatIsSeen) {
  pushArticle();
  auto tree = *parseJson(TestDriver::dump());
  ASSERT_EQ(tree["children"].size(), 1u);
  // Goes from the only window to its root, the stack's view, whose children follow in the order
  // pushed: home, then the article.
  const auto& stackView = tree["children"][0]["children"][0];
  ASSERT_EQ(stackView["children"].size(), 2u);
  const auto& homeView = stackView["children"][0];
  const auto& articleView = stackView["children"][1];
  EXPECT_EQ(homeView["visible"], false);
  EXPECT_EQ(homeView["children"][0]["visible"], false) << "under the article";
  EXPECT_EQ(articleView["children"][0]["text"], "新闻");
  EXPECT_EQ(articleView["children"][0]["visible"], true);

  // Half the 0.01 at which the table below still expects a view to count as visible. The dump must
  // call it unseen and yet report the alpha as it was set.
  articleBody->setAlpha(0.005);
  auto body = TestDriver::dumpValue(*articleBody);
  EXPECT_EQ(body["visible"], false);
  EXPECT_EQ(body["alpha"], 0.005);
}

// A black picture of `w` by `h` pixels whose pixels are see-through where
// `clear(x, y)` says: a button's rounded corners, or a frame's open middle.
std::shared_ptr<Image> blackPictureClearWhere(int w, int h, const std::function<bool(int, int)>& clear) {
  // Zero bytes make each pixel black and clear; the loop then writes only the fourth byte, the
  // alpha. Widening `w` first keeps the product out of int arithmetic.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = clear(x, y) ? 0 : 255;
  return Image::create(w, h, 2, std::move(rgba));
}

// Whether a pixel lies outside the quarter discs of radius `r` in the corners.
bool outsideRoundedCorners(int x, int y, int w, int h, int r) {
  // Columns from the nearest arc's centre, or 0 between the corners. With w 24 and r 8, x 0 and x
  // 23 both give 8, x 7 and x 16 both give 1, and x 8 to 15 give 0, so both sides match.
  const int dx = x < r ? r - x : x >= w - r ? x - (w - r - 1) : 0;
  const int dy = y < r ? r - y : y >= h - r ? y - (h - r - 1) : 0;
  // Squares spare a root. With r 8, pixel (2, 2) gives 36 + 36 = 72, over 64 and so outside; (3,
  // 3) gives 50 and is inside. Where either distance is 0 the sum cannot pass r * r, so the
  // straight edges stay filled.
  return dx * dx + dy * dy > r * r;
}

TEST_F(ViewVisibilityTest, VisibilityFollowsHiddenAlphaClippingAndOpaqueCover) {
  struct Case {
    const char* name;
    // Gets the target and its window once both are in place, so a view added to the window lands
    // in front of the target.
    std::function<void(View& target, View& window)> change;
    bool visible;
  } cases[] = {
      {"as placed", [](View&, View&) {}, true},
      {"hidden", [](View& t, View&) { t.setHidden(true); }, false},
      {"faint", [](View& t, View&) { t.setAlpha(0.009); }, false},
      {"just visible", [](View& t, View&) { t.setAlpha(0.01); }, true},
      {"off screen", [](View& t, View&) { t.setFrame({400, 100, 50, 50}); }, false},
      {"clipped away", [](View& t, View&) { t.setFrame({0, 200, 50, 50}); }, false},
      {"covered by an opaque view", [](View&, View& w) {
         auto cover = View::create({0, 0, 320, 300});
         cover->setBackgroundColor(Color::black());
         w.addSubview(cover);
       }, false},
      {"under a see-through view", [](View&, View& w) {
         auto veil = View::create({0, 0, 320, 300});
         veil->setBackgroundColor(Color::black().withAlpha(0.5));
         w.addSubview(veil);
       }, true},
      {"under a faded opaque view", [](View&, View& w) {
         auto veil = View::create({0, 0, 320, 300});
         veil->setBackgroundColor(Color::black());
         veil->setAlpha(0.5);
         w.addSubview(veil);
       }, true},
      {"partly covered", [](View&, View& w) {
         // Ends at y 110 while the target runs from 100 to 150, so 40 of its 50 points stay in
         // sight.
         auto cover = View::create({0, 0, 320, 110});
         cover->setBackgroundColor(Color::black());
         w.addSubview(cover);
       }, true},
      {"its own opaque child over it", [](View& t, View&) {
         auto inner = View::create({0, 0, 50, 50});
         inner->setBackgroundColor(Color::black());
         t.addSubview(inner);
       }, true},
      {"in a hidden window", [](View&, View& w) { w.setHidden(true); }, false},
      {"under an opaque picture", [](View&, View& w) {
         w.addSubview(ImageView::initWithImage(Image::imageWithColor(Color::black(), {320, 300})));
       }, false},
      {"under a picture with see-through pixels", [](View&, View& w) {
         w.addSubview(ImageView::initWithImage(Image::imageWithColor(Color::black().withAlpha(0.5), {320, 300})));
       }, true},
      {"beside an opaque picture fitted into its view", [](View&, View& w) {
         auto picture = ImageView::initWithImage(Image::imageWithColor(Color::black(), {320, 40}));
         picture->setFrame({0, 0, 320, 300});
         picture->setContentMode(ContentMode::ScaleAspectFit);  // a band from y 130 to 170
         w.addSubview(picture);
       }, true},
      {"under a later button's own picture", [](View&, View& w) {
         auto button = Button::create({0, 90, 320, 70});
         button->setBackgroundImage(Image::imageWithColor(Color::black()), ControlState::Normal);
         w.addSubview(button);
         // Layout is forced here because the check follows at once, with no run of the loop in
         // between.
         w.layoutIfNeeded();
       }, false},
      {"on a button whose pictures came after it", [](View& t, View&) {
         auto button = Button::create({0, 0, 320, 150});
         t.superview()->addSubview(button);
         // Moves the target into the button, which lies at the clip's origin, so the target keeps
         // its place in the window. The pictures and title set afterwards must still end up behind
         // it.
         button->addSubview(t.shared_from_this());
         button->setBackgroundImage(Image::imageWithColor(Color::black()), ControlState::Normal);
         button->setImage(Image::imageWithColor(Color::black(), {320, 150}), ControlState::Normal);
         button->setTitle("按钮", ControlState::Normal);
         button->layoutIfNeeded();
       }, true},
      {"under a picture see-through only in its rounded corners", [](View&, View& w) {
         // 106 by 60 points at twice the scale, corners of 8 points, a little stretched.
         auto button = ImageView::initWithImage(
             blackPictureClearWhere(212, 120, [](int x, int y) { return outsideRoundedCorners(x, y, 212, 120, 16); }));
         // The stretch makes the corners 8 points wide and 8.8 high. The target starts at x 10, to
         // the right of them, so it lies wholly under opaque pixels.
         button->setFrame({0, 88, 106, 66});
         w.addSubview(button);
       }, false},
      {"under a stretched picture see-through only in its rounded corners", [](View&, View& w) {
         auto button = Button::create({0, 88, 320, 66});
         // The corners, 8 pixels or 4 points, must keep their size while the middle stretches.
         // Scaled whole to 320 points they would be about 107 wide, and the clear part would reach
         // over the target's lower left corner.
         button->setBackgroundImage(
             blackPictureClearWhere(24, 24, [](int x, int y) { return outsideRoundedCorners(x, y, 24, 24, 8); })
                 ->stretchableImage(6, 6),
             ControlState::Normal);
         w.addSubview(button);
         w.layoutIfNeeded();
       }, false},
      {"under a frame whose middle is see-through", [](View&, View& w) {
         auto frame = ImageView::initWithImage(blackPictureClearWhere(
             640, 600, [](int x, int y) { return x >= 8 && x < 632 && y >= 8 && y < 592; }));
         // The picture's 8-pixel border is 4 points here, so the target lies entirely within the
         // open middle.
         frame->setFrame({0, 0, 320, 300});
         w.addSubview(frame);
       }, true},
      {"inside the rounded corner of an opaque view", [](View&, View& w) {
         auto rounded = View::create({0, 90, 70, 70});  // a disc just missing the target's corners
         rounded->setBackgroundColor(Color::black());
         // The disc and the target share the centre (35, 125). The target's corners are 25 points
         // away each way, and 625 + 625 = 1250 is more than 35 * 35 = 1225, so they just stick
         // out.
         rounded->layer().cornerRadius = 35;
         w.addSubview(rounded);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::sharedApplication().reset();
    // A new window, clip and target for each case, because the changes are not undone.
    auto w = makeWindow();
    auto clip = View::create({0, 0, 320, 150});
    clip->setClipsToBounds(true);
    // Reaches from y 100 to 150, exactly the clip's lower edge, so it starts out wholly in sight.
    auto target = std::make_shared<VisibilityCaption>(Rect{10, 100, 50, 50}, "目标");
    clip->addSubview(target);
    w->addSubview(clip);
    c.change(*target, *w);
    EXPECT_EQ(TestDriver::isVisible(*target), c.visible);
    // The look-up must agree with the direct question, so an unseen view cannot be found by its
    // text either.
    EXPECT_EQ(TestDriver::find("\"目标\"") != nullptr, c.visible);
  }
}

TEST_F(ViewVisibilityTest, DragFromAPointPressesAtThatPoint) {
  auto pad = std::make_shared<TouchPad>(Rect{0, 0, 320, 568});
  // Added last and as large as the window, so it lies in front of home's captions and takes both
  // presses.
  window->addSubview(pad);
  EXPECT_EQ(TestDriver::dragFrom({12, 34}, 0, 100), pad);
  EXPECT_EQ(TestDriver::drag(pad, 0, 100), pad);
  // One entry for each drag: only the start of a touch is recorded, so the 100 points travelled
  // leave no trace here.
  ASSERT_EQ(pad->pressedAt.size(), 2u);
  EXPECT_EQ(pad->pressedAt[0], (Point{12, 34}));
  EXPECT_EQ(pad->pressedAt[1], (Point{160, 284}));  // a view is pressed at its centre
}

}  // namespace
}  // namespace platform::testing
