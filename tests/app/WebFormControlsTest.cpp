// The form controls and links of the demo portal's pages as a reader meets
// them. Every page the portal's route tables serve (and every page their
// links open on the portal), by day and by night: each form control is laid
// out with a box a finger finds, and by night each link reads at 4.5:1 or
// more against what the page paints behind it. And the page a person reaches
// from the login screen's 忘记密码, by day and by night: its phone number's
// field, which the page gives no size, is drawn at a browser's size and takes
// a finger, the phone pad and the digits typed, which its 获取验证码 (a link
// to "#") leaves as they are. Every checkbox and radio of those pages takes
// its state and its form sends it; every select takes each of its options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "InProcessWindowSession.h"
#include "account/UserLoginView.h"
#include "application/AllTourStops.h"
#include "core/Theme.h"
#include "core/TourStop.h"
#include "platform/render/Contrast.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewPageNodes.h"
#include "portal/DemoPortal.h"
#include "portal/PortalRouteTable.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

// Links read against their background at this ratio or more (body text).
constexpr double kLinkContrast = 4.5;
constexpr char kNightQuery[] = "themeType=black";

std::uint32_t opaquePixelOf(const platform::Color& color) {
  return 0xff000000u | std::uint32_t(color.red255()) << 16 | std::uint32_t(color.green255()) << 8 |
         std::uint32_t(color.blue255());
}

struct ServedPage {
  std::string target;  // path and query on the portal
  std::string html;
};

class WebFormControlsTest : public VornRunFixture {
 protected:
  void SetUp() override {
    VornRunFixture::SetUp();
    ASSERT_TRUE(portal_.start());
  }
  // The page at `target`, when the portal answers it with a page.
  std::optional<ServedPage> fetchPage(const std::string& target) {
    auto client = portalClient(portal_.baseUrl());
    auto answer = client.Get(target);
    if (!answer || answer->get_header_value("Content-Type").find("html") == std::string::npos) return std::nullopt;
    return ServedPage{target, answer->body};
  }
  // The page laid out as a web view at the window's width lays it out, with
  // the style sheets it links.
  std::shared_ptr<platform::HtmlDocument> layOut(const ServedPage& page) {
    const std::string address = portal_.baseUrl() + page.target;
    auto document = platform::HtmlDocument::parse(page.html, address);
    std::map<std::string, std::string> sheets;
    auto client = portalClient(portal_.baseUrl());
    for (const std::string& sheet : document->wantedStyleSheets()) {
      if (sheet.rfind(portal_.baseUrl(), 0) != 0) continue;
      if (auto answer = client.Get(sheet.substr(portal_.baseUrl().size()))) sheets[sheet] = answer->body;
    }
    if (!sheets.empty()) document = platform::HtmlDocument::parse(page.html, address, sheets);
    document->layout(320, 568);
    return document;
  }
  // Every page of the route tables, asked as the table matches it, and the
  // pages their links open on the portal; each by day, and by night.
  std::vector<ServedPage> servedPages(bool night) {
    std::vector<std::string> targets;
    for (const auto& [table, route] : portalRouteEntries()) {
      const std::string file = platform::plainTextOf(route, "file");
      if (!file.ends_with(".html")) continue;
      std::string target = std::regex_replace(platform::plainTextOf(route, "path"), std::regex("\\*"), "page");
      std::string query;
      for (const auto& [name, value] : platform::valueFor(route, "match").items())
        query += (query.empty() ? "" : "&") + name + "=" + platform::plainTextOf(value);
      targets.push_back(target + (query.empty() ? "" : "?" + query));
    }
    std::vector<ServedPage> pages;
    std::set<std::string> seen;
    auto visit = [&](std::string target) {
      if (night && target.find("themeType=") == std::string::npos)
        target += std::string(target.find('?') == std::string::npos ? "?" : "&") + kNightQuery;
      if (!seen.insert(target).second) return;
      if (auto page = fetchPage(target)) pages.push_back(std::move(*page));
    };
    for (const auto& target : targets) visit(target);
    // What their links open on the portal.
    const std::size_t tablePages = pages.size();
    for (std::size_t k = 0; k < tablePages; ++k) {
      static const std::regex anchor(R"re(<a [^>]*href="(/[^"#]*)")re");
      const std::string html = pages[k].html;
      for (std::sregex_iterator it(html.begin(), html.end(), anchor), end; it != end; ++it)
        visit(std::regex_replace((*it)[1].str(), std::regex("&amp;"), "&"));
    }
    return pages;
  }
  vorn::portal::DemoPortal portal_;
};

TEST_F(WebFormControlsTest, EveryControlOfEveryPageThePortalServesTakesAFingerAndEveryLinkReadsByNight) {
  for (const bool night : {false, true}) {
    SCOPED_TRACE(night ? "by night" : "by day");
    const auto pages = servedPages(night);
    EXPECT_GT(pages.size(), 30u);
    std::size_t controls = 0, links = 0, checkables = 0;
    for (const auto& page : pages) {
      SCOPED_TRACE(page.target);
      const auto document = layOut(page);
      for (const auto& control : document->controls()) {
        ++controls;
        SCOPED_TRACE(control.tag + " " + control.name);
        ASSERT_FALSE(control.frame.isEmpty());
        EXPECT_GE(control.frame.width(), 13);
        EXPECT_GE(control.frame.height(), 13);
        const auto tapped = document->controlAt(control.frame.center());
        ASSERT_TRUE(tapped);
        EXPECT_EQ(tapped->index, control.index);
        if (control.isCheckable()) {
          ++checkables;
          const bool wanted = control.type == "radio" || !control.checked;
          document->setChecked(control.index, wanted);
          EXPECT_EQ(document->controls()[control.index].checked, wanted);
          // Its form sends it while it is checked (where no other control goes by its name).
          const auto all = document->controls();
          const bool alone = std::count_if(all.begin(), all.end(), [&](const auto& c) { return c.name == control.name; }) == 1;
          const auto sent = document->formSubmission(control.index);
          if (sent && alone && !control.name.empty() && !control.disabled) {
            const std::string fields =
                "&" + (sent->method == "POST" ? sent->body : sent->address.substr(sent->address.find('?') + 1));
            EXPECT_EQ(fields.find("&" + control.name + "=") != std::string::npos, wanted) << fields;
          }
        } else if (control.tag == "select") {
          ++checkables;
          for (std::size_t option = 0; option < control.options.size(); ++option) {
            document->chooseOption(control.index, option);
            const auto chosen = document->controls()[control.index];
            EXPECT_EQ(chosen.chosenOption, option);
            EXPECT_EQ(chosen.shownText, control.options[option]);
          }
        }
      }
      if (!night) continue;
      for (const auto& text : document->readTexts()) {
        if (text.link.empty()) continue;
        ++links;
        const double ratio =
            platform::render::contrastRatio(opaquePixelOf(text.color), opaquePixelOf(text.background));
        EXPECT_GE(ratio, kLinkContrast) << "\"" << text.text << "\" to " << text.link;
      }
    }
    EXPECT_GE(controls, 2u) << "the forgot-password page's field and a thread's page box";
    RecordProperty(night ? "checkablesByNight" : "checkablesByDay", int(checkables));
    if (night) {
      EXPECT_GT(links, 100u);
    }
  }
}

// The page from the login screen, in the client, by day and by night.
class ForgotPasswordFieldTest : public InProcessWindowSession, public ::testing::WithParamInterface<bool> {
 protected:
  std::string beforeLaunch() const override {
    return GetParam() ? std::string("defaults-set ") + kThemeMode + " \"" + kThemeModeBlack + "\"\n" : std::string();
  }
};

TEST_P(ForgotPasswordFieldTest, ThePhoneFieldIsDrawnAtABrowsersSizeAndTakesTheDigitsTyped) {
  auto login = tourStopNamed("login");
  ASSERT_TRUE(login);
  if (login->open) login->open();
  ASSERT_EQ(run(login->fullOpenScript() + "wait 0.6\nsettle\ntap \"" + kForgetPasswordTitle +
                "\"\nwait 0.6\nsettle\nwait 1\nsettle\nexpect-screen WebViewController\n"),
            shell::kScriptDone)
      << errors();
  auto web = platform::WebView::frontMostWebView();
  ASSERT_TRUE(web && web->hasLoadedPage());
  EXPECT_EQ(web->document()->isDark(), GetParam());
  auto field = std::dynamic_pointer_cast<platform::WebPageNode>(platform::TestDriver::findByClass("WebPageField"));
  ASSERT_TRUE(field) << "the field is drawn, and read";
  EXPECT_EQ(field->fieldName(), "mobile");
  EXPECT_EQ(field->fieldType(), "tel");
  const platform::Rect frame = field->frameInWindow();
  EXPECT_GE(frame.width(), 150);
  EXPECT_LE(frame.width(), 170);
  EXPECT_GE(frame.height(), 18);
  EXPECT_LE(frame.height(), 26);

  click(*field);
  settle();
  EXPECT_TRUE(web->isFirstResponder());
  EXPECT_TRUE(platform::Keyboard::shared().isVisible());
  EXPECT_EQ(platform::Keyboard::shared().type(), platform::KeyboardType::PhonePad);
  ASSERT_EQ(run("type \"13800138000\"\n"), shell::kScriptDone) << errors();
  EXPECT_EQ(field->automationText(), "13800138000");
  EXPECT_EQ(web->focusedFieldText(), "13800138000");
  EXPECT_LE(field->frameInWindow().maxY(), platform::Keyboard::shared().frame().y()) << "in sight over the keyboard";
  // 获取验证码 links to "#": the page stays, with the digits typed.
  const auto shown = web->document();
  const std::string address = web->request().url;
  ASSERT_TRUE(web->followLink("获取验证码"));
  settle();
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(web->document(), shown) << "the page is not fetched again";
  EXPECT_EQ(web->request().url, address);
  EXPECT_FALSE(web->isFirstResponder()) << "a tap on a link lets the field go";
  EXPECT_EQ(web->typedText(field->fieldIndex()) ? *web->typedText(field->fieldIndex()) : "", "13800138000");
  EXPECT_EQ(field->automationText(), "13800138000");
  click(*field);
  settle();
  ASSERT_TRUE(web->isFirstResponder());
  // The keyboard goes; the digits stay in the field.
  ASSERT_EQ(run("return\nwait 0.6\nsettle\n"), shell::kScriptDone) << errors();
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());
  EXPECT_EQ(field->automationText(), "13800138000");
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, ForgotPasswordFieldTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Night") : std::string("Day"); });

}  // namespace
}  // namespace vorn::test
