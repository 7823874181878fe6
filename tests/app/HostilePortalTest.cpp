// The client against a portal gone bad everywhere: every route (answers, pages,
// pictures) answers with one bad kind from the table below, or answers as
// usual with every text in it a megabyte long. The launch runs to
// the home screen, the screens an address opens still open, and the tour still
// reaches every screen and comes back home, each screen taking its failure path;
// nothing crashes and the sanitizers stay quiet.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "VornRunFixture.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "app/ShellOptions.h"
#include "app/Tour.h"
#include "application/AllTourStops.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"

namespace vorn::test {
namespace {

using vorn::portal::RouteOverride;

struct BadKind {
  const char* name;
  // Every route answers this...
  RouteOverride answer;
  // ...or, when set, every route answers as it would with its body rewritten.
  vorn::portal::AnswerRewrite rewrite{};
};

void bendPortal(vorn::portal::DemoPortal& portal, const BadKind& kind) {
  if (kind.rewrite)
    portal.rewriteEveryAnswer(kind.rewrite);
  else
    portal.overrideEveryRoute(kind.answer);
}

RouteOverride json(std::string body, int status = 200) {
  RouteOverride o;
  o.status = status;
  o.body = std::move(body);
  return o;
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// A text of 1 MB with words and Chinese, as a title or a name.
std::string megabyteText() {
  std::string text;
  while (text.size() < (1u << 20)) text += "\xE6\x96\xB0\xE6\xAC\xBE\xE6\xB2\x83\xE6\x81\xA9 SUV 2027 ";  // 新款沃恩
  return text;
}

// A text a person reads, as opposed to what a screen needs to go on: a number
// or id ("3001", "-1.5") or an address ("http://…", "/pic/…").
bool readsAsText(const std::string& text) {
  if (text.empty()) return false;
  const std::size_t sign = text[0] == '-' ? 1 : 0;
  const std::size_t point = text.find('.');
  const auto digits = [&](std::size_t from, std::size_t to) {
    return from < to && text.find_first_not_of("0123456789", from) >= to;
  };
  if (point == std::string::npos ? digits(sign, text.size())
                                 : digits(sign, point) && digits(point + 1, text.size()))
    return false;
  for (const char* address : {"http://", "https://", "/", "vorn5://"})
    if (text.rfind(address, 0) == 0) return false;
  return true;
}

// Lengthens a text of each field of `value` to over 1 MB: the first text
// under each path (array places left out, members named by numbers counted as
// one), so that every field a screen shows gets its megabyte once however
// long the lists are.
void lengthenTexts(platform::Value& value, const std::string& path, std::set<std::string>& lengthened,
                   const std::string& megabyte) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (readsAsText(text) && lengthened.insert(path).second) value = text + " " + megabyte;
  } else if (value.is_array()) {
    for (auto& element : value) lengthenTexts(element, path + "[]", lengthened, megabyte);
  } else if (value.is_object()) {
    for (auto& [key, member] : value.items())
      lengthenTexts(member, path + "/" + (readsAsText(key) ? key : "#"), lengthened, megabyte);
  }
}

// Every JSON answer with its texts lengthened; other answers as they are.
vorn::portal::AnswerRewrite megabyteTexts() {
  auto megabyte = std::make_shared<const std::string>(megabyteText());
  return [megabyte](const std::string& contentType, std::string body) {
    if (contentType.find("json") == std::string::npos) return body;
    auto value = platform::parseJson(body);
    if (!value) return body;
    std::set<std::string> lengthened;
    lengthenTexts(*value, "", lengthened, *megabyte);
    return platform::toJson(*value);
  };
}

std::vector<BadKind> badKinds() {
  RouteOverride html = json("<html><body><h1>502 Bad Gateway</h1></body></html>");
  html.contentType = "text/html; charset=utf-8";
  RouteOverride stall;
  stall.delaySeconds = 120;  // cut short when the portal stops
  RouteOverride reset;
  reset.closeConnection = true;
  RouteOverride loop = json("{}", 302);
  loop.location = "/loop.php";
  return {
      {"WrongTypes", json(R"({"status":[1],"msg":{"a":1},"data":"x","list":"y","total":"many","id":{},)"
                          R"("title":7,"pic":[],"url":false,"time":"soon","count":-1e308,"item":[[[]]]})")},
      {"Nulls", json(R"({"status":null,"msg":null,"data":null,"list":[null,null],"total":null,"md5":null})")},
      {"Truncated", json(R"({"status":"1","data":{"list":[{"id":"1","title":"沃)")},
      {"Huge", json(R"({"status":"1","msg":")" + std::string(3 * 1024 * 1024, '&') + R"("})")},
      {"Deep", json(nested(100000))},
      // The portal's own answers, each text field in them over 1 MB long.
      {"MegabyteTexts", {}, megabyteTexts()},
      {"Html", html},
      {"ServerError", json(R"({"status":"1","msg":"ok"})", 500)},
      {"Stall", stall},
      {"Reset", reset},
      {"RedirectLoop", loop},
  };
}

void PrintTo(const BadKind& kind, std::ostream* out) { *out << kind.name; }

class HostilePortalTest : public VornRunFixture, public ::testing::WithParamInterface<BadKind> {};

TEST_P(HostilePortalTest, LaunchAndScreensOpenedByAddressSurviveEveryBadAnswer) {
  vorn::portal::DemoPortal portal;
  ASSERT_TRUE(portal.start());
  bendPortal(portal, GetParam());

  // Stalled answers time out after 15 s of the client's clock: each step waits longer.
  const std::string script = returningVisitor() +
      "launch\nwait 25\nexpect-screen RootViewController\n"
      "open-url \"vorn5://open?action=newsdetail&newsId=1001\"\nwait 20\nexpect-screen NewsContentViewController\n"
      "swipe-back\nwait 1\n"
      "open-url \"vorn5://open?action=postdetail&postId=2001\"\nwait 20\nexpect-screen PostContentViewController\n"
      "swipe-back\nwait 1\n"
      "open-url \"vorn5://open?action=carseries&seriesId=3001&seriesName=x\"\nwait 20\n"
      "expect-screen CarSeriesViewController\n"
      "swipe-back\nwait 1\nexpect-screen RootViewController\n";
  std::ofstream(dir() / "run.vs") << script;
  const auto run = runVorn({"--portal", portal.baseUrl(), "--out", outDir().string(), "--script",
                            (dir() / "run.vs").string()});
  portal.stop();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
  EXPECT_GT(portal.requestCount(), 0u);
}

// The tour under one bad kind, in `parts` parts of about equal numbers of stops
// (each part launches afresh), so that the bad kinds whose answers are slow to
// read stay well inside a test's time limit as the tour grows.
struct TourPart {
  BadKind kind;
  std::size_t part;
  std::size_t parts;
};

// Kinds with answers of megabytes: their tour goes in parts.
constexpr std::size_t kPartsOfHugeAnswers = 4;
constexpr std::size_t kPartsOfMegabyteTexts = 8;

std::vector<TourPart> tourParts() {
  std::vector<TourPart> parts;
  for (const auto& kind : badKinds()) {
    const std::string name = kind.name;
    const std::size_t count = name == "Huge" ? kPartsOfHugeAnswers : name == "MegabyteTexts" ? kPartsOfMegabyteTexts : 1;
    for (std::size_t part = 0; part < count; ++part) parts.push_back({kind, part, count});
  }
  return parts;
}

void PrintTo(const TourPart& part, std::ostream* out) {
  *out << part.kind.name << " part " << part.part + 1 << " of " << part.parts;
}

class HostilePortalTourTest : public VornRunFixture, public ::testing::WithParamInterface<TourPart> {};

// Every screen the tour knows, including each added later: it opens and shows
// its failure, or its opener shows the failure and home stays in front; either
// way the visitor gets back home.
TEST_P(HostilePortalTourTest, EveryScreenOfTheTourOpensOrStaysShutAndHomeComesBack) {
  const TourPart& part = GetParam();
  // Each stalled screen waits out its time-out on the wall clock: a stall is
  // left to the launch and the screens opened by address above.
  if (std::string(part.kind.name) == "Stall") GTEST_SKIP();
  vorn::portal::DemoPortal portal;
  ASSERT_TRUE(portal.start());
  bendPortal(portal, part.kind);

  shell::Session session(tourOptions(portal.baseUrl()));
  std::string error;
  ASSERT_TRUE(session.prepare(&error)) << error;
  const std::size_t stops = allTourStops().size();
  const std::size_t first = stops * part.part / part.parts;
  const std::size_t end = stops * (part.part + 1) / part.parts;
  // What the tour tells goes straight out, so that a run cut off by its time
  // limit still shows how far it came and how long each stop took.
  std::ostringstream err;
  const int status = shell::runTour(
      session, (dir() / "tour").string(), std::cout, err,
      {.screensMayStayShut = true, .firstStop = first, .stopCount = end - first, .reportStopTimes = true});
  EXPECT_EQ(status, shell::kScriptDone) << err.str();
  EXPECT_GT(portal.requestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BadKinds, HostilePortalTourTest, ::testing::ValuesIn(tourParts()),
                         [](const auto& info) {
                           const TourPart& part = info.param;
                           std::string name = part.kind.name;
                           if (part.parts > 1)
                             name += "_Part" + std::to_string(part.part + 1) + "of" + std::to_string(part.parts);
                           return name;
                         });

INSTANTIATE_TEST_SUITE_P(BadKinds, HostilePortalTest, ::testing::ValuesIn(badKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::test
