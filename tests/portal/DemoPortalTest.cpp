// The demo portal as the client's tests meet it: fixture routing by path and
// parameters, the request log, overrides (status, bytes, stall, dropped
// connection), C++ handlers, and many clients at once.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

namespace fs = std::filesystem;

// Runs real portals on loopback ports over small fixture folders and talks to them through HTTP
// clients, while overrides, handlers and the request log are reached through the portal object.
// SetUp writes this table and the files it names, then starts the portal, and the tests send
// requests and compare answers and log. An override wins over both a route and a handler, and
// overridden requests are logged as well. The portal answers on threads of its own, so state
// shared with a handler or a rewrite must outlive its use and needs care across threads.
constexpr char kTable[] = R"([
  {"path": "/news/list.php", "match": {"type": "1", "page": "2"}, "file": "news-type1-page2.json"},
  {"path": "/news/list.php", "match": {"type": "1"}, "file": "news-type1.json"},
  {"path": "/news/list.php", "match": {"cityid": "*"}, "file": "news-city.json"},
  {"path": "/news/list.php", "file": "news.json"},
  {"path": "/page/*", "file": "page.html"},
  {"path": "/literal.php", "body": {"status": "1"}},
  {"path": "/gone.php", "status": 410, "body": "gone", "contentType": "text/plain"},
  {"path": "/links.json", "file": "links.json"},
  {"path": "/raw.bin", "file": "links.json", "contentType": "application/octet-stream"}
])";

// Creates the parent folders first, so a nested table can be written in one call. Binary mode
// keeps the bytes unchanged, and the temporary stream closes at the end of the statement, so the
// file is complete before a portal reads it.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets a new folder and a newly started portal, so overrides, handlers and log entries
// do not pass from one test to the next.
class DemoPortalTest : public ::testing::Test {
 protected:
  // The table and its files are written before start(), because a missing folder or a broken table
  // is found there and not at the first request.
  void SetUp() override {
    // mkdtemp writes the real name over the six X in place, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vorn-portal-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    writeFile(dir_ / "routes.json", kTable);
    writeFile(dir_ / "news-type1-page2.json", R"({"list":"type1 page2"})");
    writeFile(dir_ / "news-type1.json", R"({"list":"type1"})");
    writeFile(dir_ / "news-city.json", R"({"list":"city"})");
    writeFile(dir_ / "news.json", R"({"list":"all"})");
    writeFile(dir_ / "page.html", "<html>页面</html>");
    // Two placeholders stand side by side in "b", so that replacing just the first of them would
    // show.
    writeFile(dir_ / "links.json", R"({"a":"{{portal}}/pic/1x1/a.jpg","b":"{{portal}}{{portal}}","c":"{{theme}}"})");
    portal_ = std::make_unique<DemoPortal>(dir_.string());
    ASSERT_TRUE(portal_->start());
  }

  // The portal goes first, so that the folder is not removed beneath a running server.
  void TearDown() override {
    portal_.reset();
    fs::remove_all(dir_);
  }

  // Reads the port on each call, so a client made after a restart reaches the portal wherever it
  // listens then.
  httplib::Client client() const {
    auto c = test::portalClient(portal_->port());
    c.set_url_encode(false);  // targets are sent exactly as written
    return c;
  }

  fs::path dir_;
  std::unique_ptr<DemoPortal> portal_;
};

// Two portals run over one folder at the same time, which works only when each finds a port of its
// own.
TEST_F(DemoPortalTest, ListensOnAFreeLoopbackPort) {
  EXPECT_GT(portal_->port(), 0);
  EXPECT_EQ(portal_->baseUrl(), "http://127.0.0.1:" + std::to_string(portal_->port()));
  DemoPortal second(dir_.string());
  ASSERT_TRUE(second.start());
  EXPECT_NE(second.port(), portal_->port());
}

TEST_F(DemoPortalTest, ParametersChooseTheAnswerMostSpecificFirst) {
  struct Case {
    const char* target;
    const char* body;
  };
  // Swapped parameters find the same entry, so their order does not count. page=3 matches no entry
  // with a page and falls back to type=1. "cityid=" shows that "*" takes a parameter that is
  // present but empty. type=2 alone is left to the entry without conditions.
  const Case cases[] = {
      {"/news/list.php?type=1&page=2", R"({"list":"type1 page2"})"},
      {"/news/list.php?page=2&type=1", R"({"list":"type1 page2"})"},
      {"/news/list.php?type=1&page=3", R"({"list":"type1"})"},
      {"/news/list.php?type=1", R"({"list":"type1"})"},
      {"/news/list.php?type=2&cityid=", R"({"list":"city"})"},
      {"/news/list.php?type=2", R"({"list":"all"})"},
      {"/news/list.php", R"({"list":"all"})"},
  };
  auto c = client();
  for (const auto& tc : cases) {
    auto res = c.Get(tc.target);
    ASSERT_TRUE(res) << tc.target;
    EXPECT_EQ(res->status, 200) << tc.target;
    EXPECT_EQ(res->body, tc.body) << tc.target;
    // The table gives these entries no content type, so the JSON type is the portal's own choice
    // for such a file.
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
  }
}

// The same two parameters sent as a form must choose the same entry as they do in the query.
TEST_F(DemoPortalTest, FormBodyParametersChooseTheAnswerToo) {
  auto res = client().Post("/news/list.php", "type=1&page=2", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"list":"type1 page2"})");
}

TEST_F(DemoPortalTest, PrefixRoutesLiteralBodiesAndStatusesFromTheTable) {
  auto c = client();
  // The path goes two levels below /page/, so the "*" has to cover slashes too.
  auto page = c.Get("/page/any/thing.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<html>页面</html>");
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");

  auto literal = c.Get("/literal.php");
  ASSERT_TRUE(literal);
  // An object in the table is served as JSON without blanks, whatever spacing the table has.
  EXPECT_EQ(literal->body, R"({"status":"1"})");

  auto gone = c.Get("/gone.php");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 410);
  EXPECT_EQ(gone->body, "gone");
}

// /a.php stands in the main table and in a-first, /b.php in both topic tables, /c.php in b-later
// alone, so the three answers show the whole order. b-later is written before a-first, so the
// order in which the files were made is not the order by name.
TEST_F(DemoPortalTest, TopicTablesFollowTheMainTableInNameOrder) {
  writeFile(dir_ / "topics" / "routes.json", R"([{"path": "/a.php", "body": "main"}])");
  writeFile(dir_ / "topics" / "routes" / "b-later.json",
            R"([{"path": "/b.php", "body": "later"}, {"path": "/c.php", "body": "later"}])");
  writeFile(dir_ / "topics" / "routes" / "a-first.json",
            R"([{"path": "/a.php", "body": "shadowed"}, {"path": "/b.php", "body": "first"}])");
  // Its text is no JSON and would refuse the start if it were read as a table.
  writeFile(dir_ / "topics" / "routes" / "notes.txt", "not a table");
  DemoPortal topics((dir_ / "topics").string());
  ASSERT_TRUE(topics.start());
  auto c = test::portalClient(topics.port());
  // Naming std::pair in the first element fixes the type of the list, so the others can be plain
  // braces.
  for (auto [path, body] : {std::pair{"/a.php", "main"}, {"/b.php", "first"}, {"/c.php", "later"}}) {
    auto res = c.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->body, body) << path;
  }

  // This folder has no main table, so one broken topic table is enough to refuse the start.
  writeFile(dir_ / "broken-topic" / "routes" / "x.json", "{");
  DemoPortal broken((dir_ / "broken-topic").string());
  EXPECT_FALSE(broken.start());
}

TEST_F(DemoPortalTest, TextAnswersPointAtThePortalItself) {
  auto c = client();
  const std::string base = portal_->baseUrl();
  auto links = c.Get("/links.json");
  ASSERT_TRUE(links);
  // A request without themeType gets "white", the same as one that asks for it.
  EXPECT_EQ(links->body, R"({"a":")" + base + R"(/pic/1x1/a.jpg","b":")" + base + base + R"(","c":"white"})");
  // The theme a page asks for: only themeType=black is the night.
  for (const auto& [query, theme] : std::vector<std::pair<std::string, std::string>>{
           {"?themeType=black", "black"}, {"?themeType=white", "white"}, {"?themeType=Black", "white"}}) {
    auto themed = c.Get("/links.json" + query);
    ASSERT_TRUE(themed) << query;
    EXPECT_NE(themed->body.find(R"("c":")" + theme + "\""), std::string::npos) << query << " " << themed->body;
  }

  // The address follows the Host the client used.
  auto viaName = c.Get("/links.json", {{"Host", "localhost:" + std::to_string(portal_->port())}});
  ASSERT_TRUE(viaName);
  EXPECT_NE(viaName->body.find("http://localhost:" + std::to_string(portal_->port()) + "/pic/"), std::string::npos);
  // A Host with characters that cannot stand in an address is not copied into the answer; the
  // portal's own base address is used instead.
  auto badHost = c.Get("/links.json", {{"Host", "evil\"/><x"}});
  ASSERT_TRUE(badHost);
  EXPECT_NE(badHost->body.find(base + "/pic/"), std::string::npos);

  // Bytes that are not text are served as they are.
  auto raw = c.Get("/raw.bin");
  ASSERT_TRUE(raw);
  EXPECT_NE(raw->body.find("{{portal}}/pic/"), std::string::npos);
}

TEST_F(DemoPortalTest, UnknownPathsAnswer404) {
  auto c = client();
  for (const char* target : {"/nothing.php", "/news/list.php/extra", "/page", "/"}) {
    auto res = c.Get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, 404) << target;
  }
  auto post = c.Post("/nothing.php", "a=1", "application/x-www-form-urlencoded");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 404);
}

// Tells apart what stops a portal from starting and what does not: a missing folder, a table cut
// off in the middle and a file outside the folder refuse, while an existing folder without a table
// starts.
TEST_F(DemoPortalTest, ABrokenTableOrAMissingFolderRefusesToStart) {
  DemoPortal missing((dir_ / "missing").string());
  EXPECT_FALSE(missing.start());
  EXPECT_FALSE(missing.isRunning());

  fs::create_directories(dir_ / "no-table");
  DemoPortal picturesOnly((dir_ / "no-table").string());
  EXPECT_TRUE(picturesOnly.start());

  writeFile(dir_ / "bad" / "routes.json", "[{\"path\": ");
  DemoPortal bad((dir_ / "bad").string());
  EXPECT_FALSE(bad.start());

  // The file name leads out of the fixtures folder, and that is refused at the start, before any
  // request can ask for it.
  writeFile(dir_ / "escape" / "routes.json", R"([{"path": "/x", "file": "../../etc/passwd"}])");
  DemoPortal escaping((dir_ / "escape").string());
  EXPECT_FALSE(escaping.start());
}

TEST_F(DemoPortalTest, LogKeepsMethodPathQueryParamsHeadersAndBody) {
  auto c = client();
  httplib::Headers headers = {{"User-Agent", "VornTest/1.0"}, {"Cookie", "uid=7"}};
  ASSERT_TRUE(c.Get("/news/list.php?type=1&title=%E6%96%B0%E9%97%BB&q=a+b", headers));
  // /post.php has no entry in the table. The assertion asks that an answer came, whatever its
  // status, and the request must be in the log all the same.
  ASSERT_TRUE(c.Post("/post.php?fid=3", headers, "content=%E4%BD%A0%E5%A5%BD&tid=9",
                     "application/x-www-form-urlencoded"));

  auto log = portal_->requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].path, "/news/list.php");
  // The query is kept as it was sent, while param() gives decoded values: the percent codes become
  // UTF-8 text and "a+b" becomes "a b".
  EXPECT_EQ(log[0].query, "type=1&title=%E6%96%B0%E9%97%BB&q=a+b");
  EXPECT_EQ(log[0].param("type"), "1");
  EXPECT_EQ(log[0].param("title"), "新闻");
  EXPECT_EQ(log[0].param("q"), "a b");
  // Header names are found whatever their case, as HTTP requires.
  EXPECT_EQ(log[0].header("user-agent"), "VornTest/1.0");
  EXPECT_EQ(log[0].header("COOKIE"), "uid=7");
  // httplib's server can add a header of this name to a request by itself; the log is to show what
  // the client sent.
  EXPECT_EQ(log[0].header("REMOTE_ADDR"), "");
  EXPECT_TRUE(log[0].body.empty());

  EXPECT_EQ(log[1].method, "POST");
  EXPECT_EQ(log[1].path, "/post.php");
  EXPECT_EQ(log[1].query, "fid=3");
  // param() covers the query and the form together: fid came in the address, content and tid in
  // the body.
  EXPECT_EQ(log[1].param("fid"), "3");
  EXPECT_EQ(log[1].param("content"), "你好");
  EXPECT_EQ(log[1].param("tid"), "9");
  EXPECT_EQ(log[1].body, "content=%E4%BD%A0%E5%A5%BD&tid=9");
  EXPECT_EQ(log[1].header("Content-Type"), "application/x-www-form-urlencoded");

  EXPECT_EQ(portal_->requestsTo("/post.php").size(), 1u);
  EXPECT_TRUE(portal_->requestsTo("/other.php").empty());
  portal_->clearLog();
  EXPECT_TRUE(portal_->requests().empty());
  // clearLog() sets the count back too, not just the list of requests.
  EXPECT_EQ(portal_->requestCount(), 0u);
}

// The log in memory keeps the newest requests within its bound: a hundred
// forms of 0.9 MB leave it holding no more than kRequestLogByteLimit, the
// newest whole and in order, while it counts every request that arrived.
TEST_F(DemoPortalTest, TheLogHoldsTheNewestRequestsWithinItsBound) {
  auto c = client();
  // 921,600 bytes, so a hundred of them make about 92 million before the log counts anything else.
  const std::string filler(900 * 1024, 'x');
  constexpr int kForms = 100;
  for (int n = 0; n < kForms; ++n) {
    auto res = c.Post("/literal.php", "n=" + std::to_string(n) + "&text=" + filler, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res && res->status == 200) << n;
    // Checked after each form, so the bound has to hold all the time and not just at the end.
    ASSERT_LE(portal_->requestLogBytes(), kRequestLogByteLimit) << n;
  }
  EXPECT_EQ(portal_->requestCount(), static_cast<std::size_t>(kForms));
  const auto held = portal_->requests();
  ASSERT_GT(held.size(), 10u) << "the bound holds a good many forms";
  ASSERT_LT(held.size(), static_cast<std::size_t>(kForms));
  for (std::size_t i = 0; i < held.size(); ++i) {
    // With 40 of 100 forms held, index 0 must be n=60 and index 39 must be n=99. The subtraction
    // is unsigned and relies on the assertion above that fewer than kForms are held.
    EXPECT_EQ(held[i].param("n"), std::to_string(kForms - held.size() + i));
    EXPECT_EQ(held[i].param("text"), filler);
  }
  // What it says it holds is what it holds.
  std::size_t bytes = 0;
  for (const auto& request : held) {
    // The body is added here and the decoded parameters in the loop below, so a form counts about
    // twice its size.
    bytes += request.method.size() + request.path.size() + request.query.size() + request.body.size();
    for (const auto* pairs : {&request.params, &request.headers})
      for (const auto& [name, value] : *pairs) bytes += name.size() + value.size();
  }
  EXPECT_EQ(portal_->requestLogBytes(), bytes);
  // One more form would take two fillers, as body and as parameter, and up to 4096 bytes for the
  // rest. If that still fitted under the limit, a form would have been dropped too early.
  EXPECT_GT(bytes + 2 * filler.size() + 4096, kRequestLogByteLimit) << "only what the bound has no room for goes";
}

// The request log's file (what vorn-portal writes for the client) writes each
// request's path and parameter names; a value of a few kilobytes whole, a
// longer one as its first bytes, ending on a whole character, and its whole
// length, so that a long session of large forms leaves a small file and no
// reader takes a cut value for the whole.
TEST_F(DemoPortalTest, TheRequestLogFileWritesALongValueCutWithItsLength) {
  const fs::path file = dir_ / "requests.jsonl";
  // Turned on before the form is sent, so that its line is in the file.
  ASSERT_TRUE(portal_->writeRequestLog(file.string()));
  // A character of three bytes lies across the limit: the cut comes before it.
  const std::size_t before = kRequestLogValueLimit - 2;
  std::string large = std::string(before, 'a') + "长";
  // Fills up to exactly 1,000,000 bytes, the length the log must report further down.
  large += std::string(1000000 - large.size(), 'b');
  const std::string atTheLimit(kRequestLogValueLimit, 'y');
  auto c = client();
  // Three parameters in the form and one in the address, which makes the four names expected
  // below. httplib encodes the form itself when it is given as Params.
  ASSERT_TRUE(c.Post("/literal.php?tid=9", httplib::Params{{"text", large}, {"uid", "10001"}, {"full", atTheLimit}}));

  std::ifstream in(file);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // The cut value and the value at the limit take up to one limit each, and 512 bytes are left for
  // everything else on the line.
  EXPECT_LT(line.size(), kRequestLogValueLimit * 2 + 512) << "the line holds no megabyte";
  const auto logged = platform::parseJson(line);
  ASSERT_TRUE(logged) << line.substr(0, 200);
  EXPECT_EQ(platform::textOf(*logged, kRequestLogPathKey), "/literal.php");
  std::map<std::string, platform::Value> params;
  // A parameter is an array whose first element is its name. Its value follows, and behind a cut
  // value also the full length, so two elements mean a whole value and three a cut one.
  for (const auto& param : platform::valueFor(*logged, kRequestLogParamsKey)) params[platform::textOf(param[0])] = param;
  ASSERT_EQ(params.size(), 4u) << "every name";
  EXPECT_EQ(params["tid"], platform::Value::array({"tid", "9"}));
  EXPECT_EQ(params["uid"], platform::Value::array({"uid", "10001"}));
  EXPECT_EQ(params["full"], platform::Value::array({"full", atTheLimit})) << "a value at the limit is whole";
  const platform::Value& cut = params["text"];
  ASSERT_EQ(cut.size(), 3u) << "a cut value says so";
  const std::string start = platform::textOf(cut[1]);
  EXPECT_EQ(platform::intValueOf(cut[2]), static_cast<long long>(large.size()));
  EXPECT_EQ(start, large.substr(0, before)) << "cut between characters";
  // The log in memory still keeps the request whole.
  EXPECT_EQ(portal_->requestsTo("/literal.php").at(0).param("text"), large);
}

// What the request log's file writes of one request is bounded as a whole,
// names included: forms of 0.9 MB of any shape (one long name, many values
// each short enough alone, a great many empty ones, values that grow sixfold
// when escaped) each leave a line within kRequestLogLineLimit. What it holds
// is written as sent, and it counts every parameter it has no room for; a
// name too long to write goes without taking the room of those beside it.
TEST_F(DemoPortalTest, TheRequestLogFileBoundsWhatOneRequestWritesAsAWhole) {
  const fs::path file = dir_ / "bounded.jsonl";
  ASSERT_TRUE(portal_->writeRequestLog(file.string()));
  std::string manyValues = "uid=10001";
  // 230 values of 4,000 bytes make 920,000, each of them short enough to be written whole, so it
  // is the sum that must be bounded.
  for (int n = 0; n < 230; ++n) manyValues += "&v" + std::to_string(n) + "=" + std::string(4000, 'x');
  std::string manyEmpty = "uid=10001";
  // Three bytes for each parameter: the values are empty, so the names and the markup around them
  // are what fills the line.
  for (int n = 0; n < 150000; ++n) manyEmpty += "&e=";
  std::string escaped = "uid=10001";
  for (int n = 0; n < 60; ++n) {
    escaped += "&c" + std::to_string(n) + "=";
    for (int i = 0; i < 4000; ++i) escaped += "%01";
  }
  const struct {
    const char* what;
    std::string form;
    // Counts uid as well: 231 is uid and 230 values, 61 is uid and 60, and the 3 of the first form
    // are uid, the long name and tid.
    std::size_t params;  // how many it sends
  } cases[] = {
      {"one long name", "uid=10001&" + std::string(900 * 1024, 'n') + "=1&tid=7", 3},
      {"230 values of 4,000 bytes", manyValues, 231},
      {"150,000 empty values", manyEmpty, 150001},
      {"values that escaping makes six times longer", escaped, 61},
  };
  auto c = client();
  for (const auto& shape : cases) {
    // Checks the test's own data: a form past this limit would no longer show what the log does
    // with one that is accepted.
    ASSERT_LT(shape.form.size(), kFormBodyLimit) << shape.what;
    ASSERT_TRUE(c.Post("/literal.php", shape.form, "application/x-www-form-urlencoded")) << shape.what;
  }
  // One request for each case and in the same order, so the index below finds the request that
  // belongs to a line.
  const auto received = portal_->requestsTo("/literal.php");
  ASSERT_EQ(received.size(), std::size(cases));
  std::ifstream in(file);
  std::string firstLine;
  std::size_t index = 0;
  for (const auto& shape : cases) {
    SCOPED_TRACE(shape.what);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    if (index == 0) firstLine = line;
    // getline takes the line break off, and the one added here counts it again.
    EXPECT_LE(line.size() + 1, kRequestLogLineLimit);
    const auto logged = platform::parseJson(line);
    ASSERT_TRUE(logged);
    const platform::Value& params = platform::valueFor(*logged, kRequestLogParamsKey);
    ASSERT_GE(params.size(), 1u);
    const std::size_t leftOut = static_cast<std::size_t>(platform::intValueOf(*logged, kRequestLogLeftOutKey));
    EXPECT_GT(leftOut, 0u);
    // For the long name, 2 written and 1 left out make the 3 that were sent.
    EXPECT_EQ(params.size() + leftOut, shape.params) << "every parameter is written or counted";
    for (const auto& param : params) {
      ASSERT_EQ(param.size(), 2u) << "no value of these is longer than a value is written whole";
      // Compared with the log in memory, looked up by name. The name repeated 150,000 times is no
      // trouble, because all its values are empty.
      EXPECT_EQ(platform::textOf(param[1]), received.at(index).param(platform::textOf(param[0])));
    }
    ++index;
  }
  const auto first = platform::parseJson(firstLine);
  ASSERT_TRUE(first);
  // tid stands before uid although it was sent last, so this comparison depends on the order in
  // which the file writes the names.
  EXPECT_EQ(platform::valueFor(*first, kRequestLogParamsKey),
            platform::Value::array({platform::Value::array({"tid", "7"}), platform::Value::array({"uid", "10001"})}))
      << "the parameters beside the long name are written";
}

// Builds the body by hand, so the test knows its exact bytes and can compare them with what the
// log kept.
TEST_F(DemoPortalTest, MultipartBodiesAreLoggedByteForByteAndTakenApart) {
  const std::string boundary = "----VornBoundary7MA4YWxk";
  // The length is given because a zero byte lies in the middle, where a plain C string would end.
  // The bytes also hold a line break with two dashes, which looks like the start of a boundary, so
  // the whole boundary has to be compared.
  const std::string picture("\xFF\xD8\xFF\xE0\r\n--x\0tail", 14);
  std::string body = "--" + boundary + "\r\n"
                     "Content-Disposition: form-data; name=\"subject\"\r\n\r\n"
                     "标题\r\n"
                     "--" + boundary + "\r\n"
                     "Content-Disposition: form-data; name=\"attach\"; filename=\"a.jpg\"\r\n"
                     "Content-Type: image/jpeg\r\n\r\n" +
                     picture + "\r\n"
                     "--" + boundary + "--\r\n";
  auto res = client().Post("/upload.php", body, ("multipart/form-data; boundary=" + boundary).c_str());
  ASSERT_TRUE(res);
  // No route has this path, and the log must keep and take apart the body nevertheless.
  EXPECT_EQ(res->status, 404);

  auto log = portal_->requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].body, body);
  EXPECT_EQ(log[0].header("Content-Type"), "multipart/form-data; boundary=" + boundary);
  EXPECT_EQ(log[0].param("subject"), "标题");
  // A part with a file name is found among the parts alone, while the plain field is a parameter
  // too.
  EXPECT_FALSE(log[0].hasParam("attach"));
  ASSERT_EQ(log[0].parts.size(), 2u);
  EXPECT_EQ(log[0].parts[1].name, "attach");
  EXPECT_EQ(log[0].parts[1].filename, "a.jpg");
  EXPECT_EQ(log[0].parts[1].contentType, "image/jpeg");
  EXPECT_EQ(log[0].parts[1].data, picture);
}

TEST_F(DemoPortalTest, OverrideAnswersGivenStatusAndBytesUntilCleared) {
  struct Case {
    int status;
    std::string body;
    std::string contentType;
  };
  // An empty error, HTML under a 200, seven bytes with a zero and a byte that is not UTF-8, and a
  // redirect without a target. The length 7 is given so that the string does not end at the zero.
  const Case cases[] = {
      {500, "", "text/plain"},
      {200, "<html>not json</html>", "text/html"},
      {200, std::string("{\"a\":\0\xFF", 7), "application/json"},
      {302, "", "text/plain"},
  };
  auto c = client();
  for (const auto& tc : cases) {
    RouteOverride o;
    o.status = tc.status;
    o.body = tc.body;
    o.contentType = tc.contentType;
    // Set again in each round for the same path, so the newer override has to replace the one
    // before it.
    portal_->overrideRoute("/news/list.php", o);
    auto res = c.Get("/news/list.php?type=1");
    ASSERT_TRUE(res) << tc.status;
    EXPECT_EQ(res->status, tc.status);
    EXPECT_EQ(res->body, tc.body);
    EXPECT_EQ(res->get_header_value("Content-Type"), tc.contentType);
  }
  // Other paths are untouched; clearing brings the fixture back.
  auto other = c.Get("/literal.php");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 200);
  portal_->clearOverrides();
  auto back = c.Get("/news/list.php?type=1");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->body, R"({"list":"type1"})");
  // Overridden requests are logged like any other.
  EXPECT_EQ(portal_->requestsTo("/news/list.php").size(), 5u);
}

// A rewrite of every answer is told the path each answer is for; pictures
// and overrides pass it by, and clearing the overrides ends it.
TEST_F(DemoPortalTest, EveryAnswerRewriteIsToldItsPathUntilCleared) {
  // Shared with the function the portal keeps, which can outlive this test body because the portal
  // ends in TearDown. The lock is needed because the portal calls the function on its own threads.
  auto seen = std::make_shared<std::vector<std::string>>();
  auto seenLock = std::make_shared<std::mutex>();
  portal_->rewriteEveryAnswer([seen, seenLock](const std::string& path, const std::string&, std::string body) {
    std::lock_guard<std::mutex> lock(*seenLock);
    seen->push_back(path);
    return path + " " + body;
  });
  RouteOverride fixed;
  fixed.body = "fixed";
  portal_->overrideRoute("/literal.php", fixed);
  auto c = client();
  auto rewritten = c.Get("/news/list.php?type=1");
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(rewritten->body, R"(/news/list.php {"list":"type1"})");
  auto overridden = c.Get("/literal.php");
  ASSERT_TRUE(overridden);
  EXPECT_EQ(overridden->body, "fixed");
  portal_->clearOverrides();
  auto plain = c.Get("/news/list.php?type=1");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->body, R"({"list":"type1"})");
  std::lock_guard<std::mutex> lock(*seenLock);
  // One entry: the overridden answer did not pass through the rewrite, nor did the request sent
  // after clearing.
  EXPECT_EQ(*seen, std::vector<std::string>{"/news/list.php"});
}

TEST_F(DemoPortalTest, OverrideCanAnswerAPathWithoutAFixture) {
  RouteOverride o;
  o.body = R"({"status":"1"})";
  portal_->overrideRoute("/new.php", o);
  auto res = client().Post("/new.php", "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, o.body);
  // Clears the override of this one path. Nothing else answers the path, so it is a 404 again.
  portal_->clearOverride("/new.php");
  auto after = client().Get("/new.php");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 404);
}

TEST_F(DemoPortalTest, ClosedConnectionGivesTheClientNoAnswer) {
  RouteOverride o;
  o.closeConnection = true;
  portal_->overrideRoute("/news/list.php", o);
  auto c = client();
  auto res = c.Get("/news/list.php");
  // No answer at all, which is not the same as an error status. The single log entry below shows
  // that the request did arrive, and that it was not sent twice.
  EXPECT_FALSE(res);
  EXPECT_EQ(portal_->requestsTo("/news/list.php").size(), 1u);
  // The server goes on serving.
  auto next = c.Get("/literal.php");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 200);
}

TEST_F(DemoPortalTest, ShortDelayStillAnswers) {
  RouteOverride o;
  // A fraction of a second is allowed, and the client's own timeout is far longer, so the answer
  // must still arrive whole.
  o.delaySeconds = 0.05;
  o.body = "late";
  portal_->overrideRoute("/slow.php", o);
  auto res = client().Get("/slow.php");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "late");
}

TEST_F(DemoPortalTest, StalledRouteBlocksNeitherOtherRoutesNorStop) {
  RouteOverride o;
  o.delaySeconds = 3600;  // far beyond the test's time limit: only stop() can end it
  portal_->overrideRoute("/slow.php", o);
  // On a thread of its own, since this Get blocks until the portal lets it go. The port is copied
  // into the function, so the thread does not touch the fixture.
  auto stalled = std::async(std::launch::async, [port = portal_->port()] {
    auto c = test::portalClient(port);
    // Raised as far as the delay, so that the client does not give up first and the end has to
    // come from stop().
    c.set_read_timeout(3600);
    return static_cast<bool>(c.Get("/slow.php"));
  });
  // Waits until the stalled request has arrived. Without it, stop() could run before the request
  // and the test would show nothing.
  ASSERT_TRUE(portal_->waitForRequests(1));

  auto other = client().Get("/news/list.php?type=1");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->body, R"({"list":"type1"})");

  // Must cut the hour's delay short; otherwise stalled.get() below would hold the test.
  portal_->stop();
  EXPECT_FALSE(portal_->isRunning());
  EXPECT_FALSE(stalled.get());  // cut short without an answer
}

// After two requests the client keeps its connection open with nothing on it. stop() must close it
// without waiting for the client, and a further request must then fail.
TEST_F(DemoPortalTest, StopReturnsWithAnIdleKeepAliveConnectionOpen) {
  auto c = test::portalClient(portal_->port());
  c.set_keep_alive(true);
  ASSERT_TRUE(c.Get("/literal.php"));
  ASSERT_TRUE(c.Get("/literal.php"));
  portal_->stop();
  EXPECT_FALSE(portal_->isRunning());
  EXPECT_FALSE(c.Get("/literal.php"));
}

// The same object starts again with its table. client() asks for the port anew, so the test does
// not depend on getting the old one.
TEST_F(DemoPortalTest, RestartsAfterStop) {
  portal_->stop();
  ASSERT_TRUE(portal_->start());
  auto res = client().Get("/literal.php");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST_F(DemoPortalTest, HandlerAnswersItsPathWithStateOfItsOwn) {
  int calls = 0;
  // Takes calls by reference, so calls must live as long as requests can reach the handler. It is
  // read below after the answers have come back, when the handler has finished counting.
  portal_->addHandler("/login.php", [&calls](const ReceivedRequest& r) {
    ++calls;
    PortalAnswer a;
    if (r.param("password") == "secret") {
      a.body = R"({"status":"1","uid":"7"})";
      a.headers.emplace("Set-Cookie", "auth=abc; path=/");
    } else {
      a.body = R"({"status":"0","msg":"密码错误"})";
    }
    return a;
  });
  auto c = client();
  auto ok = c.Post("/login.php", "user=a&password=secret", "application/x-www-form-urlencoded");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->body, R"({"status":"1","uid":"7"})");
  EXPECT_EQ(ok->get_header_value("Set-Cookie"), "auth=abc; path=/");
  auto refused = c.Post("/login.php", "user=a&password=no", "application/x-www-form-urlencoded");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->body, R"({"status":"0","msg":"密码错误"})");
  EXPECT_EQ(calls, 2);

  // An override still wins over the handler; removing the handler gives 404.
  RouteOverride o;
  o.status = 503;
  portal_->overrideRoute("/login.php", o);
  auto overridden = c.Post("/login.php", "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(overridden);
  EXPECT_EQ(overridden->status, 503);
  portal_->clearOverrides();
  portal_->removeHandler("/login.php");
  auto gone = c.Get("/login.php");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 404);
  // Still 2: neither the overridden request nor the one after the removal reached the handler.
  EXPECT_EQ(calls, 2);
}

// Each client asks twice and compares its two answers, so an answer mixed up with another client's
// shows as "failed" or as a wrong body.
TEST_F(DemoPortalTest, ManyClientsAtOnceEachGetTheirOwnAnswer) {
  constexpr int kClients = 24;
  std::vector<std::future<std::string>> answers;
  for (int i = 0; i < kClients; ++i) {
    answers.push_back(std::async(std::launch::async, [port = portal_->port(), i] {
      auto c = test::portalClient(port);
      c.set_keep_alive(true);  // idle connections must not hold up the others
      // Odd clients ask for a JSON fixture and even ones for a picture with a name of its own. The
      // table has no entry under /pic/, so the portal supplies the pictures itself.
      std::string target = i % 2 ? "/news/list.php?type=1" : "/pic/40x30/" + std::to_string(i) + ".png";
      auto first = c.Get(target.c_str());
      auto second = c.Get(target.c_str());
      if (!first || !second || first->body != second->body) return std::string("failed");
      // The comparison is turned into a number, so a picture with any bytes gives "1", the value
      // the loop below expects for even clients.
      return i % 2 ? first->body : std::to_string(first->body.size() > 0);
    }));
  }
  for (int i = 0; i < kClients; ++i) {
    EXPECT_EQ(answers[i].get(), i % 2 ? R"({"list":"type1"})" : "1") << i;
  }
  // Two requests from each of the 24 clients, 48 in all: none was lost from the count while they
  // arrived together.
  EXPECT_EQ(portal_->requestCount(), 2u * kClients);
}

}  // namespace
}  // namespace vorn::portal
