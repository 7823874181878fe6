// A page holding every kind of form control, in a web view as a person meets
// it: each control tapped where it is drawn, what the page then draws, and
// what its form sends as the portal receives it; links to the page itself;
// a field kept above the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/HtmlCanvas.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"

namespace {

using platform::HtmlDocument;
using platform::WebView;

struct FormPageDelegate : platform::WebViewDelegate {
  std::vector<std::string> asked;
  std::size_t finished = 0;
  bool shouldStartLoadWithRequest(WebView&, const platform::UrlRequest& request,
                                  platform::WebViewNavigationType) override {
    asked.push_back(request.url);
    return true;
  }
  void webViewDidFinishLoad(WebView&) override { ++finished; }
};

// Every kind of control, the links to the page itself on top, a place far
// below and a field under where the keyboard comes.
constexpr char kEveryControlPage[] =
    "<html><head><title>表单</title></head><body>"
    "<p><a href=\"#\">获取验证码</a> <a href=\"#far\">到底部</a> <a href=\"/form.html#far\">同页地址</a></p>"
    "<form action=\"/sent.html\" method=\"post\">"
    "<p>手机号：<input type=\"tel\" name=\"mobile\"></p>"
    "<p><textarea name=\"say\"></textarea></p>"
    "<p><select name=\"city\"><option value=\"bj\">北京</option><option value=\"sh\" selected>上海</option>"
    "<option>广州</option></select> <select name=\"off\" disabled><option value=\"x\">不可选</option></select></p>"
    "<p><input type=\"checkbox\" name=\"news\"><input type=\"checkbox\" name=\"terms\" value=\"yes\" checked>"
    "<input type=\"checkbox\" name=\"ban\" value=\"no\" checked disabled></p>"
    "<p><input type=\"radio\" name=\"pay\" value=\"card\" checked><input type=\"radio\" name=\"pay\" value=\"cash\">"
    "<input type=\"radio\" name=\"pay\" value=\"none\" disabled></p>"
    "<div style=\"height: 900px\"></div>"
    "<p id=\"far\">底部</p>"
    "<p>邮编：<input name=\"zip\"></p>"
    "<p><button name=\"go\" value=\"1\">提交</button></p>"
    "</form>"
    "<form><input type=\"radio\" name=\"pay\" value=\"elsewhere\" checked></form>"
    "</body></html>";

// A control of every kind (each input type a browser knows, a textarea,
// selects, buttons), each labelled as a person reads it: where a label
// shows, it reads its control's name, wrapped round the control or naming
// it by "for". A select of 40 options showing one in their middle, another
// with disabled options and a disabled group; hidden inputs, one disabled,
// and a disabled fieldset.
std::string everyKindPage() {
  std::string cities;
  for (int k = 0; k < 40; ++k)
    cities += "<option value=\"c" + std::to_string(k) + "\"" + (k == 20 ? " selected" : "") + ">城市" +
              std::to_string(k) + "</option>";
  return "<html><body><form action=\"/sent.html\" method=\"post\">"
         "<input type=\"hidden\" name=\"token\" value=\"t1\">"
         "<input type=\"hidden\" name=\"gone\" value=\"x\" disabled>"
         "<p><label>name <input name=\"name\"></label></p>"
         "<p><label for=\"pw\">pw</label> <input type=\"password\" id=\"pw\" name=\"pw\"></p>"
         "<p><input type=\"email\" name=\"mail\"> <input type=\"url\" name=\"site\"></p>"
         "<p><input type=\"number\" name=\"count\"> <input type=\"tel\" name=\"phone\"></p>"
         "<p><input type=\"search\" name=\"q\"> <input type=\"text\" name=\"plain\"></p>"
         "<p><textarea name=\"say\"></textarea></p>"
         "<p><label><input type=\"checkbox\" name=\"agree\" value=\"yes\"> agree</label> "
         "<input type=\"checkbox\" id=\"news\" name=\"news\"><label for=\"news\">news</label> "
         "<input type=\"checkbox\" name=\"kept\" checked></p>"
         "<p><input type=\"radio\" name=\"pay\" value=\"card\" checked>"
         "<input type=\"radio\" name=\"pay\" value=\"cash\"></p>"
         "<p><select name=\"city\">" + cities + "</select></p>"
         "<p><select name=\"model\"><option value=\"none\" disabled selected>请选择</option>"
         "<option value=\"a\">A型</option><optgroup label=\"停产\" disabled><option value=\"b\">B型</option></optgroup>"
         "<option value=\"c\" disabled>C型</option><option value=\"d\">D型</option></select></p>"
         "<p><input type=\"date\" name=\"day\" value=\"2026-12-10\"> <input type=\"color\" name=\"tint\" value=\"#336699\"></p>"
         "<fieldset disabled><input type=\"hidden\" name=\"fenced\" value=\"y\"><input name=\"fencedText\" value=\"z\"></fieldset>"
         "<p><input type=\"reset\" name=\"again\"> <input type=\"button\" name=\"plainButton\" value=\"按钮\"> "
         "<button type=\"button\" name=\"otherButton\" value=\"b\">另一个</button></p>"
         "<p><input type=\"submit\" name=\"go\" value=\"提交\"></p>"
         "</form></body></html>";
}

// What a drawing of the page puts inside a control: ticks (lines) and dots (round fills).
struct MarkCanvas : platform::HtmlCanvas {
  std::vector<platform::Point> lines;
  std::vector<platform::Rect> roundFills;
  void fillRect(const platform::Rect& rect, const platform::Color&, double radius) override {
    if (radius > 0) roundFills.push_back(rect);
  }
  void strokeLine(platform::Point from, platform::Point, double, const platform::Color&,
                  platform::HtmlBorderStyle) override {
    lines.push_back(from);
  }
  void drawText(const std::string&, const platform::HtmlFont&, const platform::Color&, platform::Point) override {}
  void drawImage(const platform::Image&, const platform::Rect&) override {}
  void drawListMarker(platform::HtmlListMarker, const platform::Rect&, const platform::Color&) override {}
  void pushClip(const platform::Rect&) override {}
  void popClip() override {}
};

class WebViewFormControlsTest : public vorn::test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    platform::Application::sharedApplication().reset();
    platform::Keyboard::shared().reset();
    window = platform::Window::create({0, 0, 320, 568});
    window->makeKeyAndVisible();
    web = WebView::create({0, 51, 320, 446});
    window->addSubview(web);
    delegate = std::make_shared<FormPageDelegate>();
    web->setDelegate(delegate);
    portal().addHandler("/form.html", [](const vorn::portal::ReceivedRequest&) {
      vorn::portal::PortalAnswer answer;
      answer.body = kEveryControlPage;
      answer.contentType = "text/html; charset=utf-8";
      return answer;
    });
    portal().addHandler("/every-kind.html", [](const vorn::portal::ReceivedRequest&) {
      vorn::portal::PortalAnswer answer;
      answer.body = everyKindPage();
      answer.contentType = "text/html; charset=utf-8";
      return answer;
    });
    portal().addHandler("/sent.html", [](const vorn::portal::ReceivedRequest&) {
      vorn::portal::PortalAnswer answer;
      answer.body = "<html><body>已提交</body></html>";
      answer.contentType = "text/html; charset=utf-8";
      return answer;
    });
    web->loadRequest(platform::UrlRequest::requestWithURL(portal().baseUrl() + "/form.html"));
    ASSERT_TRUE(settled());
  }
  void TearDown() override {
    web.reset();
    window.reset();
    platform::Keyboard::shared().reset();
    platform::Application::sharedApplication().reset();
    VornTest::TearDown();
  }
  bool settled() {
    const bool done = runUntil([&] {
      return !web->isLoading() && web->hasLoadedPage() && platform::RunLoop::main().externalWorkInFlight() == 0;
    });
    runUntilIdle();
    return done;
  }
  // The control of that name (and value, for a checkbox or radio) as the page holds it now.
  HtmlDocument::FormControl control(const std::string& name, std::size_t nth = 0) {
    std::size_t seen = 0;
    for (const auto& c : web->document()->controls())
      if (c.name == name && seen++ == nth) return c;
    ADD_FAILURE() << "no control " << name << " #" << nth;
    return {};
  }
  // A finger on the control where it is drawn, brought on screen first.
  void tap(const std::string& name, std::size_t nth = 0) {
    const platform::Rect frame = control(name, nth).frame;
    web->scrollView()->scrollRectToVisible(frame, false);
    platform::TestDriver::tapAt(web->documentView()->convertPointToView(frame.center(), nullptr));
    runFor(0.4);
  }
  std::string typed(const std::string& name) {
    const std::string* text = web->typedText(control(name).index);
    return text ? *text : "(nothing typed)";
  }
  // The checked state of the checkboxes and radios, in document order.
  std::vector<bool> checks() {
    std::vector<bool> out;
    for (const auto& c : web->document()->controls())
      if (c.isCheckable()) out.push_back(c.checked);
    return out;
  }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<WebView> web;
  std::shared_ptr<FormPageDelegate> delegate;
};

TEST_F(WebViewFormControlsTest, EachControlTakesItsFingerAndTheFormSendsWhatTheyHold) {
  // As the markup has them: news, terms, ban; card, cash, none; the other form's radio.
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, true, true, false, false, true}));
  EXPECT_EQ(control("city").shownText, "上海");
  EXPECT_EQ(control("city").options, (std::vector<std::string>{"北京", "上海", "广州"}));
  EXPECT_TRUE(control("off").disabled);

  tap("mobile");
  ASSERT_TRUE(platform::TestDriver::typeText("13800138000"));
  tap("say");
  ASSERT_TRUE(platform::TestDriver::typeText("你好"));
  EXPECT_EQ(web->focusedField()->name, "say");

  // Taps on the checkboxes and radios, each with the states that follow.
  struct Tap {
    const char* name;
    std::size_t nth;
    std::vector<bool> after;
  } taps[] = {
      {"news", 0, {true, true, true, true, false, false, true}},
      {"terms", 0, {true, false, true, true, false, false, true}},
      {"terms", 0, {true, true, true, true, false, false, true}},
      {"ban", 0, {true, true, true, true, false, false, true}},    // disabled: stays
      {"pay", 1, {true, true, true, false, true, false, true}},    // the other form's radio stays
      {"pay", 1, {true, true, true, false, true, false, true}},    // a checked radio stays checked
      {"pay", 2, {true, true, true, false, true, false, true}},    // disabled: stays
      {"terms", 0, {true, false, true, false, true, false, true}},
  };
  for (const Tap& t : taps) {
    SCOPED_TRACE(std::string(t.name) + " #" + std::to_string(t.nth));
    tap(t.name, t.nth);
    EXPECT_EQ(checks(), t.after);
    EXPECT_FALSE(web->focusedField()) << "a tap on another control lets the field go";
  }

  // The page draws a tick in each checked checkbox and a dot in each checked radio, and nothing in the others.
  for (const auto& c : web->document()->controls()) {
    if (!c.isCheckable()) continue;
    SCOPED_TRACE(c.name + " " + std::to_string(c.index));
    MarkCanvas canvas;
    web->document()->draw(canvas, c.frame);
    // Inside the box, off its borders.
    auto inside = [&](platform::Point p) { return c.frame.insetBy(2, 2).contains(p); };
    const bool ticked = std::any_of(canvas.lines.begin(), canvas.lines.end(), inside);
    const bool dotted = std::any_of(canvas.roundFills.begin(), canvas.roundFills.end(),
                                    [&](const platform::Rect& r) {
                                      return c.frame.contains(r.center()) && r.width() < c.frame.width() * 0.6;
                                    });
    EXPECT_EQ(ticked, c.checked && c.type == "checkbox");
    EXPECT_EQ(dotted, c.checked && c.type == "radio");
  }

  // A select offers its options; the one chosen is shown (the page laid out with it) and sent.
  tap("off");
  EXPECT_FALSE(web->optionsSheet()) << "a disabled select offers nothing";
  tap("city");
  auto sheet = web->optionsSheet();
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->numberOfButtons(), 4) << "three options and 取消";
  EXPECT_EQ(sheet->buttonTitleAtIndex(2), "广州");
  platform::TestDriver::tap(sheet->buttonAtIndex(2));
  runFor(0.5);
  ASSERT_TRUE(settled());
  EXPECT_FALSE(web->optionsSheet());
  EXPECT_EQ(control("city").shownText, "广州");
  EXPECT_EQ(control("city").chosenOption, 2u);
  const auto drawn = web->document()->readTexts();
  EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const auto& t) { return t.text.find("广州") == 0; }))
      << "the select shows the option chosen";
  EXPECT_EQ(typed("mobile"), "13800138000")
      << "the page laid out again keeps what was typed";
  // A cancelled sheet changes nothing.
  tap("city");
  ASSERT_TRUE(web->optionsSheet());
  platform::TestDriver::tap(web->optionsSheet()->buttonAtIndex(web->optionsSheet()->cancelButtonIndex()));
  runFor(0.5);
  ASSERT_TRUE(settled());
  EXPECT_EQ(control("city").shownText, "广州");

  tap("go");
  ASSERT_TRUE(settled());
  const auto sent = portal().requestsTo("/sent.html");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  const std::multimap<std::string, std::string> expected = {
      {"mobile", "13800138000"}, {"say", "你好"}, {"city", "广州"}, {"news", "on"},
      {"pay", "cash"},           {"zip", ""},     {"go", "1"}};
  EXPECT_EQ(sent[0].params, expected) << sent[0].body;
}

TEST_F(WebViewFormControlsTest, LinksToThePageItselfStayOnItAndScrollToTheirPlace) {
  tap("mobile");
  ASSERT_TRUE(platform::TestDriver::typeText("139"));
  const std::size_t fetched = portal().requestsTo("/form.html").size();
  const std::size_t asked = delegate->asked.size();
  const double farTop = web->document()->anchorFrame("far")->y();
  ASSERT_GT(farTop, 446);

  struct Case {
    const char* link;
    std::optional<double> scrolledTo;  // nullopt: where it was
  } cases[] = {{"获取验证码", std::nullopt}, {"到底部", farTop}, {"获取验证码", std::nullopt}, {"同页地址", farTop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    web->scrollView()->setContentOffset({0, 0});
    runFor(0.1);
    const auto links = web->document()->links();
    const auto link = std::find_if(links.begin(), links.end(), [&](const auto& l) { return l.text == c.link; });
    ASSERT_NE(link, links.end());
    platform::TestDriver::tapAt(web->documentView()->convertPointToView(link->frame.center(), nullptr));
    runFor(1);
    EXPECT_FALSE(web->isLoading());
    // The place is brought to the top as far as the page reaches.
    const double expected = std::min(c.scrolledTo.value_or(0), web->scrollView()->maximumContentOffset().y);
    EXPECT_GT(expected, c.scrolledTo ? 446 : -1);
    EXPECT_DOUBLE_EQ(web->scrollView()->contentOffset().y, expected);
  }
  EXPECT_EQ(portal().requestsTo("/form.html").size(), fetched) << "nothing fetched";
  EXPECT_EQ(delegate->asked.size(), asked);
  EXPECT_EQ(delegate->finished, 1u);
  EXPECT_EQ(typed("mobile"), "139") << "the page and what was typed stay";
  EXPECT_EQ(web->request().url, portal().baseUrl() + "/form.html");
}

TEST_F(WebViewFormControlsTest, AFieldThatTakesTheKeyboardIsKeptAboveIt) {
  // The zip field just on screen at the bottom, where the keyboard comes.
  const platform::Rect zip = control("zip").frame;
  web->scrollView()->setContentOffset({0, zip.maxY() - 446 + 4});
  runFor(0.1);
  auto inSight = [&] {
    const platform::Rect field = web->documentView()->convertRectToView(control("zip").frame, nullptr);
    const double keyboardTop = platform::Keyboard::shared().frame().y();
    return field.y() >= 51 && field.maxY() <= keyboardTop;
  };
  platform::TestDriver::tapAt(web->documentView()->convertPointToView(zip.center(), nullptr));
  runFor(0.5);
  ASSERT_TRUE(platform::Keyboard::shared().isVisible());
  ASSERT_EQ(web->focusedField()->name, "zip");
  EXPECT_TRUE(inSight());
  // Typing where the page was scrolled away meanwhile brings the field back.
  web->scrollView()->setContentOffset({0, 0});
  ASSERT_TRUE(platform::TestDriver::typeText("100"));
  runFor(0.5);
  EXPECT_TRUE(inSight());

  // The button, the last thing on the page, can be brought above the keyboard too.
  const double deepest = web->scrollView()->maximumContentOffset().y;
  EXPECT_GE(deepest + 446 - web->scrollView()->contentSize().height,
            446 + 51 - platform::Keyboard::shared().frame().y() - 1)
      << "room below the page as deep as the keyboard covers it";
  ASSERT_TRUE(platform::TestDriver::pressReturn());
  ASSERT_TRUE(settled());
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());
  EXPECT_EQ(portal().requestsTo("/sent.html").size(), 1u);
}

// The every-kind page, each control driven as a finger drives it, found
// from what the page holds: where the page draws a control's name as a
// label, the label is tapped in its place.
class EveryFormControlKindTest : public WebViewFormControlsTest {
 protected:
  void SetUp() override {
    WebViewFormControlsTest::SetUp();
    web->loadRequest(platform::UrlRequest::requestWithURL(portal().baseUrl() + "/every-kind.html"));
    ASSERT_TRUE(settled());
  }
  // The label reading `text`, where the page draws one.
  std::optional<platform::Rect> labelReading(const std::string& text) {
    if (text.empty()) return std::nullopt;
    for (const auto& drawn : web->document()->readTexts())
      if (platform::trimWhitespaceAndNewlines(drawn.text) == text) return drawn.frame;
    return std::nullopt;
  }
  // A finger on a place of the page, brought to the top of the web view (as
  // far as the page scrolls), above the keyboard a field may have raised.
  void tapInPage(const platform::Rect& frame) {
    const auto scroll = web->scrollView();
    scroll->scrollRectToVisible(frame, false);
    if (platform::Keyboard::shared().isVisible())
      scroll->setContentOffset(
          {0, std::clamp(frame.y() - 8, scroll->minimumContentOffset().y, scroll->maximumContentOffset().y)});
    platform::TestDriver::tapAt(web->documentView()->convertPointToView(frame.center(), nullptr));
    runFor(0.4);
  }
  // A finger on the control, or on its label where it has one.
  bool tapControlOrLabel(const HtmlDocument::FormControl& c) {
    const auto label = labelReading(c.name);
    tapInPage(label ? *label : c.frame);
    return label.has_value();
  }
  // Chooses `option` of the select as a finger does: its sheet scrolled by
  // dragging its list until the option shows, then tapped.
  void chooseInSheet(const HtmlDocument::FormControl& select, std::size_t option) {
    tapInPage(select.frame);
    auto sheet = web->optionsSheet();
    ASSERT_TRUE(sheet);
    runFor(0.5);
    auto button = sheet->buttonAtIndex(int(option));
    ASSERT_TRUE(button);
    const auto list = sheet->buttonList();
    EXPECT_LE(list->frameInWindow().maxY(), 568);
    EXPECT_GE(list->frameInWindow().y(), 20) << "the sheet fits under the status bar";
    for (int drag = 0; drag < 40 && !platform::TestDriver::isVisible(*button); ++drag) {
      const double up = button->frameInWindow().y() < list->frameInWindow().y() ? 1 : -1;
      platform::TestDriver::dragFrom(list->frameInWindow().center(), 0, up * 120);
      runFor(1);
    }
    ASSERT_TRUE(platform::TestDriver::isVisible(*button)) << select.name << " option " << option;
    platform::TestDriver::tap(button);
    runFor(0.5);
    ASSERT_TRUE(settled());
  }
  std::size_t sentCount() { return portal().requestsTo("/sent.html").size(); }
};

TEST_F(EveryFormControlKindTest, EachControlActsAsABrowsersAndTheFormSendsWhatABrowserSends) {
  const auto controls = web->document()->controls();
  std::set<std::string> kinds;
  std::size_t labelsTapped = 0, selectsDriven = 0;
  std::optional<HtmlDocument::FormControl> submit, reset;
  std::vector<HtmlDocument::FormControl> plainButtons;
  // Every control but the buttons, in the page's order.
  auto driveAll = [&] {
    for (const auto& c : web->document()->controls()) {
      SCOPED_TRACE(c.tag + " " + c.type + " " + c.name);
      kinds.insert(c.tag + "/" + c.type);
      if (c.disabled) {
        const auto before = web->formState();
        tapInPage(c.frame);
        EXPECT_EQ(web->formState(), before) << "a disabled control takes no finger";
        EXPECT_FALSE(web->focusedField());
        continue;
      }
      if (c.takesText()) {
        labelsTapped += tapControlOrLabel(c);
        ASSERT_TRUE(web->focusedField());
        ASSERT_EQ(web->focusedField()->index, c.index);
        ASSERT_TRUE(platform::TestDriver::typeText(c.name));
        if (c.tag == "textarea") {
          // A return starts a line and sends nothing.
          ASSERT_TRUE(platform::TestDriver::pressReturn());
          runFor(0.5);
          ASSERT_TRUE(platform::TestDriver::typeText("二"));
          EXPECT_EQ(sentCount(), 0u);
          EXPECT_TRUE(web->focusedField());
          EXPECT_EQ(typed(c.name), c.name + "\n二");
        } else {
          EXPECT_EQ(typed(c.name), c.name);
        }
      } else if (c.isCheckable()) {
        labelsTapped += tapControlOrLabel(c);
        const bool wanted = c.type == "radio" || !c.checked;
        EXPECT_EQ(web->document()->controls()[c.index].checked, wanted);
      } else if (c.tag == "select") {
        ++selectsDriven;
        // The option farthest from the one shown that can be chosen.
        std::vector<std::size_t> choosable;
        for (std::size_t k = 0; k < c.options.size(); ++k)
          if (!c.optionDisabled[k]) choosable.push_back(k);
        ASSERT_FALSE(choosable.empty());
        const double shown = double(c.chosenOption);
        const std::size_t wanted = shown - double(choosable.front()) > double(choosable.back()) - shown
                                       ? choosable.front()
                                       : choosable.back();
        // Each disabled option is offered paler and takes no finger.
        tapInPage(c.frame);
        runFor(0.5);
        ASSERT_TRUE(web->optionsSheet());
        for (std::size_t k = 0; k < c.options.size(); ++k)
          EXPECT_EQ(web->optionsSheet()->buttonAtIndex(int(k))->isEnabled(), !c.optionDisabled[k]) << k;
        platform::TestDriver::tap(web->optionsSheet()->buttonAtIndex(web->optionsSheet()->cancelButtonIndex()));
        runFor(0.5);
        chooseInSheet(c, wanted);
        EXPECT_EQ(control(c.name).chosenOption, wanted);
      } else if (c.submits()) {
        submit = c;
      } else if (c.type == "reset") {
        reset = c;
      } else if (c.tag == "button" || c.type == "button") {
        plainButtons.push_back(c);
      }
    }
  };
  driveAll();
  EXPECT_GE(labelsTapped, 4u) << "a label round its control and one naming it, on fields and on checkboxes";
  EXPECT_EQ(selectsDriven, 2u);
  ASSERT_TRUE(submit && reset);
  EXPECT_EQ(plainButtons.size(), 2u);
  // A reset button sets the form back to its markup.
  tapInPage(reset->frame);
  ASSERT_TRUE(settled());
  EXPECT_EQ(web->formState(), HtmlDocument::FormState{});
  for (const auto& c : web->document()->controls()) {
    EXPECT_EQ(c.checked, controls[c.index].checked) << c.name;
    EXPECT_EQ(c.chosenOption, controls[c.index].chosenOption) << c.name;
  }
  driveAll();
  // A plain button does nothing to the page.
  for (const auto& b : plainButtons) {
    tapInPage(b.frame);
    ASSERT_TRUE(settled());
  }
  EXPECT_EQ(sentCount(), 0u);
  EXPECT_EQ(web->request().url, portal().baseUrl() + "/every-kind.html");
  for (const char* kind : {"input/", "input/text", "input/password", "input/email", "input/url", "input/number",
                           "input/tel", "input/search", "input/checkbox", "input/radio", "input/date", "input/color",
                           "input/reset", "input/button", "input/submit", "textarea/", "select/", "button/button"})
    EXPECT_TRUE(kinds.contains(kind)) << kind << " is on the page";

  tapInPage(submit->frame);
  ASSERT_TRUE(settled());
  const auto sent = portal().requestsTo("/sent.html");
  ASSERT_EQ(sent.size(), 1u);
  // As a browser sends it: document order, hidden inputs among the rest,
  // nothing disabled, line breaks as CR LF, the button pressed last.
  EXPECT_EQ(sent[0].body,
            "token=t1&name=name&pw=pw&mail=mail&site=site&count=count&phone=phone&q=q&plain=plain"
            "&say=say%0D%0A%E4%BA%8C&agree=yes&news=on&pay=cash&city=c0&model=d&day=2026-12-10&tint=%23336699"
            "&go=%E6%8F%90%E4%BA%A4");
}

// A select showing a disabled option sends nothing for itself, as a browser's.
TEST_F(EveryFormControlKindTest, ASelectShowingADisabledOptionSendsNothing) {
  const auto model = control("model");
  EXPECT_EQ(model.shownText, "请选择");
  EXPECT_TRUE(model.optionDisabled.at(0));
  EXPECT_TRUE(model.optionDisabled.at(2)) << "in a disabled group";
  web->document()->chooseOption(model.index, 3);
  EXPECT_EQ(web->document()->controls()[model.index].chosenOption, 0u) << "a disabled option is not chosen";
  tap("go");
  ASSERT_TRUE(settled());
  const auto sent = portal().requestsTo("/sent.html");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params.count("model"), 0u) << sent[0].body;
  EXPECT_EQ(sent[0].params.count("gone"), 0u) << sent[0].body;
  EXPECT_EQ(sent[0].params.count("fenced"), 0u) << sent[0].body;
  EXPECT_EQ(sent[0].params.count("city"), 1u);
  EXPECT_EQ(sent[0].params.find("city")->second, "c20");
}

}  // namespace
