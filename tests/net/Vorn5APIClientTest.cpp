#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/PortalHosts.h"
#include "net/PortalTest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/FreedOffMainLoop.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpOperationQueue.h"
#include "support/JsonBodyProbe.h"

namespace vorn {
namespace {

using test::PortalTest;
using vorn::portal::RouteOverride;

constexpr char kListPath[] = "/cms/list.php";

// What these tests' services answer: a list under "list", a JSON address's
// record with its "name" or "brands", a picture.
const AnswerKind kTestListAnswer{"a test list", {.at = {"list"}}};
const AnswerKind kTestRecordAnswer{"a test record", [](const platform::Value& json) {
  return platform::isDictionary(json) && platform::isText(platform::valueFor(json, "name"));
}, {.fields = {"name"}, .single = true}};
const AnswerKind kTestBrandsAnswer{"test brands", {.at = {"brands"}}};
const AnswerKind kTestPictureAnswer{"a test picture", holdsWholePicture};
// Models asked by their ids ("ids", joined by "_"), each a "config" table.
constexpr char kModelsPath[] = "/cms/models.php";
const AnswerKind kTestModelsAnswer{"test models", {.at = {"models"},
                                                  .fields = {"config"},
                                                  .askedBy = "ids",
                                                  .separator = '_',
                                                  .idField = "id"}};
constexpr char kWholeModels[] = R"({"models":[{"id":"1","config":[1]},{"id":"2","config":[2]}]})";
// The models' service's answers whose records its screen cannot read, for the models "1_2".
struct UnreadModels {
  const char* name;
  const char* body;
};
const UnreadModels kUnreadModels[] = {
    {"an empty list", R"({"models":[]})"},
    {"other models only", R"({"models":[{"id":"9","config":[9]}]})"},
    {"records without their tables", R"({"models":[{"id":"1"},{"id":"2"}]})"},
};

// A service's JSON list of some `records` records, well past the layer's inline bound.
std::string largeServiceList(std::size_t records) {
  std::string body = R"({"status":"1","list":[)";
  for (std::size_t i = 0; i < records; ++i) {
    if (i) body += ',';
    body += R"({"id":")" + std::to_string(i) + R"(","title":"沃恩轿跑长测报告"})";
  }
  return body + "]}";
}

platform::Value params(std::initializer_list<std::pair<const char*, platform::Value>> pairs) {
  platform::Value dict = platform::dictionary();
  for (const auto& [name, value] : pairs) dict[name] = value;
  return dict;
}

// What one callback received.
struct Outcome {
  bool called = false;
  ApiAnswer answer;
  std::optional<ApiError> error;
  int type = -1;
  std::string text() const { return platform::bytesAsString(answer); }
};

class Vorn5APIClientTest : public PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    portal().overrideRoute(kListPath, RouteOverride{200, R"({"list":[1,2]})"});
  }

  Outcome request(const std::string& path, const platform::Value& parameters, bool load, bool save, bool alert,
                  const AnswerKind* kind = &kTestListAnswer) {
    Outcome outcome;
    api().postPath(url(path), parameters, load, save, kind, api(), alert,
                   [&outcome](const ApiAnswer& answer, const std::optional<ApiError>& error) {
                     outcome = {true, answer, error, -1};
                   });
    EXPECT_FALSE(outcome.called) << "the callback ran inside the call";
    EXPECT_TRUE(runUntil([&] { return outcome.called; }));
    return outcome;
  }

  // What a stamp check (type 0) or checksum check (type 1) decides; it must
  // decide on the main thread.
  bool changed(int type, const std::string& text) {
    std::optional<bool> decided;
    bool onMain = false;
    const auto decide = [&](bool value) {
      decided = value;
      onMain = platform::RunLoop::main().isMainThread();
    };
    if (type == 0)
      api().shouldUpdateTimeStampWithType(0, text, decide);
    else
      api().shouldUpdateForumListTimeStampWithType(1, text, decide);
    EXPECT_TRUE(runUntil([&] { return decided.has_value(); }));
    EXPECT_TRUE(onMain);
    return decided.value_or(false);
  }

  void store(const std::string& path, const platform::Value& parameters, const std::string& bytes) {
    ASSERT_TRUE(caches().saveCache(platform::dataValue(bytes),
                                   Vorn5APIClient::cacheKey(url(path), parameters, false)));
  }
};

TEST(Vorn5APIClientKeys, WorkedExampleInBothForms) {
  const platform::Value p = params({{"offset", "20"}, {"ver", "5.1.0"}});
  EXPECT_EQ(Vorn5APIClient::cacheKey("http://host/cms/list.php", p, false),
            "datahttp:hostcmslistphpoffsetdata20verdata510");
  EXPECT_EQ(Vorn5APIClient::cacheKey("http://host/cms/list.php", p, true),
            "datahttp:hostcmslistphpoffset20ver5.1.0");
}

TEST(Vorn5APIClientKeys, KeyFormsAndWhatSharesAKey) {
  EXPECT_EQ(Vorn5APIClient::convertDataPathToSavePath(std::string_view("a//b.c/d=e+f:g?h&i%j")), "dataabcdef:g?h&i%j");
  EXPECT_EQ(Vorn5APIClient::convertDataPathToSavePath(platform::Value(12)), "data12");
  // Without parameters the key is the address's key form alone.
  EXPECT_EQ(Vorn5APIClient::cacheKey("http://h/x.php", platform::Value(), false), "datahttp:hxphp");
  EXPECT_EQ(Vorn5APIClient::cacheKey("http://h/x.php", platform::Value(), true), "datahttp:hxphp");

  const auto key = [](const char* value, bool typed) {
    return Vorn5APIClient::cacheKey("http://h/x.php", params({{"v", value}}), typed);
  };
  EXPECT_EQ(key("5.1", false), key("51", false));
  EXPECT_EQ(key("5/1", false), key("5=1+", false));
  EXPECT_NE(key("5.1", true), key("51", true));
  // The order the caller built the dictionary in does not matter.
  EXPECT_EQ(Vorn5APIClient::cacheKey("http://h", params({{"a", "1"}, {"b", "2"}}), false),
            Vorn5APIClient::cacheKey("http://h", params({{"b", "2"}, {"a", "1"}}), false));
  // Numbers enter by their decimal text.
  EXPECT_EQ(key("20", true), Vorn5APIClient::cacheKey("http://h/x.php", params({{"v", 20}}), true));
}

TEST_F(Vorn5APIClientTest, StoredAnswerArrivesAfterTheCallReturnsWithTheMarkerAndNothingIsSent) {
  const platform::Value p = params({{"offset", "0"}});
  store(kListPath, p, R"({"list":["stored"]})");
  const Outcome outcome = request(kListPath, p, true, true, true);
  EXPECT_EQ(outcome.text(), R"({"list":["stored"]})");
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->domain, "LoadCacheDomain");
  EXPECT_EQ(outcome.error->code, 2014);
  EXPECT_TRUE(Vorn5APIClient::isCacheMarker(outcome.error));
  EXPECT_TRUE(portal().requestsTo(kListPath).empty());
}

TEST_F(Vorn5APIClientTest, AnAnswerStoredWhileThePortalAnsweredAtAnotherPortIsFoundAgain) {
  // An earlier run's demo portal answered on another port; this run's asks its own.
  const std::string here = PortalHosts::baseUrl(PortalHost::Forum);
  const platform::Value p = params({{"offset", "0"}});
  PortalHosts::setAllBaseUrls("http://127.0.0.1:9");
  ASSERT_TRUE(caches().saveCache(platform::dataValue(std::string(R"({"list":["last run"]})")),
                                 Vorn5APIClient::cacheKey("http://127.0.0.1:9" + std::string(kListPath), p, false)));
  PortalHosts::setAllBaseUrls(here);
  const Outcome outcome = request(kListPath, p, true, true, true);
  EXPECT_EQ(outcome.text(), R"({"list":["last run"]})");
  EXPECT_TRUE(Vorn5APIClient::isCacheMarker(outcome.error));
  // Addresses of other hosts, and of the portal's host at another port, keep their own keys.
  EXPECT_NE(Vorn5APIClient::cacheKey("http://127.0.0.1:9" + std::string(kListPath), p, false),
            Vorn5APIClient::cacheKey(url(kListPath), p, false));
  EXPECT_EQ(Vorn5APIClient::cacheKey("http://elsewhere.example/cms/list.php", platform::Value(), false),
            "datahttp:elsewhereexamplecmslistphp");
}

TEST_F(Vorn5APIClientTest, FreshAnswerIsStoredOnlyWhenAskedAndThenServedFromTheStore) {
  const platform::Value p = params({{"offset", "0"}});
  Outcome first = request(kListPath, p, true, false, false);
  EXPECT_EQ(first.text(), R"({"list":[1,2]})");
  EXPECT_FALSE(first.error);
  EXPECT_FALSE(first.answer.stored());
  EXPECT_TRUE(platform::listDirectory(caches().cacheDir()).empty());  // saveCache NO never writes

  Outcome saved = request(kListPath, p, false, true, false);
  EXPECT_FALSE(saved.error);
  Outcome served = request(kListPath, p, true, false, false);
  EXPECT_EQ(served.text(), R"({"list":[1,2]})");
  EXPECT_TRUE(Vorn5APIClient::isCacheMarker(served.error));
  EXPECT_TRUE(served.answer.stored());
  EXPECT_EQ(portal().requestsTo(kListPath).size(), 2u);
}

TEST_F(Vorn5APIClientTest, FailedRequestHandsOverTheStoredAnswerWithoutErrorAndShowsOneNotice) {
  const platform::Value p = params({{"offset", "20"}});
  store(kListPath, p, R"({"list":["earlier"]})");
  portal().overrideRoute(kListPath, RouteOverride{500, "down"});
  const Outcome outcome = request(kListPath, p, false, true, true);
  EXPECT_EQ(outcome.text(), R"({"list":["earlier"]})");
  EXPECT_FALSE(outcome.error);
  EXPECT_TRUE(outcome.answer.stored()) << "the answer itself tells it was stored";
  EXPECT_EQ(notices_, std::vector<std::string>{"网络不稳定，请稍后再试"});
  // The failure stored nothing over the earlier answer.
  const std::string earlier = R"({"list":["earlier"]})";
  EXPECT_EQ(caches().loadCacheWithKey(Vorn5APIClient::cacheKey(url(kListPath), p, false)),
            platform::Bytes(earlier.begin(), earlier.end()));
}

TEST_F(Vorn5APIClientTest, FailedRequestWithNothingStoredGivesTheError) {
  portal().overrideRoute(kListPath, RouteOverride{404, "missing"});
  const Outcome silent = request(kListPath, params({{"offset", "0"}}), false, false, false);
  EXPECT_TRUE(silent.answer.is_null());
  ASSERT_TRUE(silent.error);
  EXPECT_EQ(silent.error->status, 404);
  EXPECT_TRUE(notices_.empty());

  // With the store asked first and nothing in it, the failure is handed over too.
  const Outcome loaded = request(kListPath, params({{"offset", "0"}}), true, true, false);
  EXPECT_TRUE(loaded.answer.is_null());
  ASSERT_TRUE(loaded.error);
  EXPECT_FALSE(Vorn5APIClient::isCacheMarker(loaded.error));
}

TEST_F(Vorn5APIClientTest, AFailedRequestOnTheStoreRoadDoesNotFallBackToTheStore) {
  // loadChache YES and nothing stored under this key, a stored answer under another.
  store(kListPath, params({{"offset", "20"}}), R"({"list":["other page"]})");
  portal().overrideRoute(kListPath, RouteOverride{500, ""});
  const Outcome outcome = request(kListPath, params({{"offset", "0"}}), true, false, false);
  EXPECT_TRUE(outcome.answer.is_null());
  EXPECT_TRUE(outcome.error);
}

TEST_F(Vorn5APIClientTest, NoticeBoxShowsOneNoticeAtATime) {
  portal().overrideRoute(kListPath, RouteOverride{500, ""});
  int answered = 0;
  for (int i = 0; i < 2; ++i)
    api().postPath(url(kListPath), platform::Value(), false, false, nullptr, api(), true,
                   [&](const platform::Value&, const std::optional<ApiError>&) { ++answered; });
  ASSERT_TRUE(runUntil([&] { return answered == 2; }));
  EXPECT_EQ(notices_.size(), 1u);
  runFor(1.6);  // the notice has hidden itself
  EXPECT_FALSE(delegate().HUD());
  request(kListPath, platform::Value(), false, false, true);
  EXPECT_EQ(notices_.size(), 2u);
}

TEST_F(Vorn5APIClientTest, TypedRequestsHandTheTagBackAndShareTheStoredAnswerAcrossTags) {
  const platform::Value p = params({{"type", "1"}, {"path", "a/../../b"}});
  Outcome outcome;
  const auto send = [&](int tag, bool load) {
    outcome = {};
    api().postPath(url(kListPath), p, load, true, &kTestListAnswer, api(), tag, false,
                   [&](const ApiAnswer& answer, int type, const std::optional<ApiError>& error) {
                     outcome = {true, answer, error, type};
                   });
    EXPECT_TRUE(runUntil([&] { return outcome.called; }));
  };
  send(7, false);
  EXPECT_EQ(outcome.type, 7);
  EXPECT_FALSE(outcome.error);
  // The key holds "/" and "/../": the answer is still stored inside the answer folder.
  EXPECT_EQ(platform::listDirectory(caches().cacheDir()).size(), 1u);
  send(9, true);
  EXPECT_EQ(outcome.type, 9);
  EXPECT_TRUE(Vorn5APIClient::isCacheMarker(outcome.error));
  EXPECT_EQ(outcome.text(), R"({"list":[1,2]})");
  EXPECT_EQ(portal().requestsTo(kListPath).size(), 1u);
}

TEST_F(Vorn5APIClientTest, JsonAddressesAnswerWithTheParsedValue) {
  RouteOverride json{200, R"({"name":"沃恩","n":3})"};
  portal().overrideRoute("/profile.json", json);
  Outcome fresh = request("/profile.json", platform::Value(), false, true, false, &kTestRecordAnswer);
  ASSERT_TRUE(platform::isDictionary(fresh.answer));
  EXPECT_EQ(platform::textOf(fresh.answer, "name"), "沃恩");
  // Stored as a property list, served again as the parsed value.
  Outcome served = request("/profile.json", platform::Value(), true, false, false, &kTestRecordAnswer);
  EXPECT_TRUE(Vorn5APIClient::isCacheMarker(served.error));
  EXPECT_EQ(served.answer.value(), fresh.answer.value());
  // The parsed value is the answer itself, handed over without a copy.
  EXPECT_EQ(parsedAnswer(fresh.answer).get(), &fresh.answer.value());

  json.contentType = "text/html";
  portal().overrideRoute("/other.json", json);
  Outcome wrongType = request("/other.json", platform::Value(), false, false, false);
  EXPECT_TRUE(wrongType.answer.is_null());
  EXPECT_TRUE(wrongType.error);
}

TEST_F(Vorn5APIClientTest, StampAndChecksumChecks) {
  EXPECT_EQ(Vorn5APIClient::switchTimeStampTypeToParams(0), "PageAll");
  EXPECT_EQ(Vorn5APIClient::switchTimeStampTypeToParams(1), "forumList");
  EXPECT_FALSE(Vorn5APIClient::switchTimeStampTypeToParams(2));

  EXPECT_TRUE(changed(0, "100"));  // nothing stored
  caches().saveCache(params({{"time", 100}}), "PageAll");
  EXPECT_FALSE(changed(0, "100"));
  EXPECT_TRUE(changed(0, "101"));
  caches().saveCache(params({{"time", "100abc"}}), "PageAll");
  EXPECT_FALSE(changed(0, "100"));
  // A damaged record, or one without its stamp, counts as changed.
  caches().saveCache(params({{"other", 1}}), "PageAll");
  EXPECT_TRUE(changed(0, "100"));
  caches().saveCache(platform::dataValue(std::string("not a property list")), "PageAll");
  EXPECT_TRUE(changed(0, "100"));
  // A record an earlier version kept whole, far larger than what is read at
  // once, decides by its stamp alone.
  const std::string filler(4 * platform::net::HttpOperationQueue::kProcessedInlineBytes, 'f');
  caches().saveCache(params({{"time", 100}, {"more", filler}}), "PageAll");
  EXPECT_FALSE(changed(0, "100"));
  EXPECT_TRUE(changed(0, "102"));

  EXPECT_TRUE(changed(1, "abc"));
  caches().savePermCache(params({{"md5", "abc"}}), "forumList");
  EXPECT_FALSE(changed(1, "abc"));
  EXPECT_TRUE(changed(1, "abd"));
  caches().savePermCache(params({{"md5", "abc"}, {"more", filler}}), "forumList");
  EXPECT_FALSE(changed(1, "abc"));
  EXPECT_TRUE(changed(1, "abd"));
  // A damaged checksum record, small or large, or one without its checksum,
  // counts as changed too.
  caches().savePermCache(params({{"status", "1"}}), "forumList");
  EXPECT_TRUE(changed(1, "abd"));
  caches().savePermCache(platform::dataValue(std::string("not a property list")), "forumList");
  EXPECT_TRUE(changed(1, "abc"));
  caches().savePermCache(platform::dataValue("bplist00" + filler), "forumList");
  EXPECT_TRUE(changed(1, "abc"));
}

TEST_F(Vorn5APIClientTest, ALargeAnswerIsParsedOffTheMainThreadHandedOverWithItsBytesThenStoredAndServedAgain) {
  constexpr std::size_t kRecords = 4000;
  const std::string list = largeServiceList(kRecords);
  ASSERT_GT(list.size(), 2 * platform::net::HttpOperationQueue::kProcessedInlineBytes);
  // As the portal's services answer: a ".php" address, no JSON type.
  portal().overrideRoute(kListPath, RouteOverride{200, list, "text/html; charset=utf-8"});
  auto probe = std::make_shared<test::JsonBodyProbe>();
  api().setDefaultOperationKind(test::probedJsonBodyKind(probe));
  const platform::Value p = params({{"offset", "0"}});

  const Outcome fresh = request(kListPath, p, false, true, false);
  ASSERT_FALSE(fresh.error) << fresh.error->description;
  EXPECT_EQ(fresh.text(), list);  // a reader of the bytes still gets them
  const auto readings = probe->readings();
  ASSERT_EQ(readings.size(), 1u);
  EXPECT_FALSE(readings[0].onMainThread);
  const ParsedAnswer parsed = parsedAnswer(fresh.answer);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed.get(), readings[0].tree) << "the worker's tree is handed over, not a copy";
  EXPECT_EQ(platform::countOf(platform::valueFor(*parsed, "list")), kRecords);

  // Written by the store's worker; then the store answers, bytes and JSON alike.
  ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
  EXPECT_EQ(caches().loadCacheWithKey(Vorn5APIClient::cacheKey(url(kListPath), p, false)),
            platform::Bytes(list.begin(), list.end()));
  const Outcome stored = request(kListPath, p, true, false, false);
  EXPECT_TRUE(Vorn5APIClient::isCacheMarker(stored.error));
  EXPECT_EQ(stored.text(), list);
  ASSERT_TRUE(parsedAnswer(stored.answer));
  EXPECT_EQ(*parsedAnswer(stored.answer), *parsed);
  EXPECT_EQ(portal().requestsTo(kListPath).size(), 1u);
  // Read fresh or from the store, the tree is let go off the main loop
  // whichever screen holds it last.
  EXPECT_TRUE(platform::isFreedOffMainLoop(parsed));
  EXPECT_TRUE(platform::isFreedOffMainLoop(parsedAnswer(stored.answer)));
}

TEST_F(Vorn5APIClientTest, AServiceBodyThatIsNotJsonArrivesAsItsBytesWithNoJsonWhateverItsSize) {
  const std::string large = "<html><body>" + std::string(4 * platform::net::HttpOperationQueue::kProcessedInlineBytes, 'x') +
                            "</body></html>";
  for (const std::string& body : {std::string("<html>502</html>"), large}) {
    portal().overrideRoute(kListPath, RouteOverride{200, body, "text/html; charset=utf-8"});
    const Outcome outcome = request(kListPath, params({{"offset", std::to_string(body.size())}}), false, false, false);
    EXPECT_FALSE(outcome.error) << body.size();
    EXPECT_EQ(outcome.text(), body);
    EXPECT_FALSE(parsedAnswer(outcome.answer)) << body.size();
  }
}

// Stored bytes that do not read as the answer they were stored for, whatever
// the kind and size: a cache-first call asks the portal instead of handing
// them over, gets the fresh answer and stores it whole in their place.
TEST_F(Vorn5APIClientTest, AStoredAnswerThatDoesNotReadAsItsKindIsFetchedAgainAndStoredWhole) {
  portal().overrideRoute("/brands.json", RouteOverride{200, R"({"brands":["沃恩"]})"});
  portal().overrideRoute("/large.php", RouteOverride{200, largeServiceList(2000), "text/html; charset=utf-8"});
  struct Kind {
    const char* name;
    std::string path;
    const AnswerKind* kind;
  };
  const Kind kinds[] = {{"a service's JSON", kListPath, &kTestListAnswer},
                        {"a large JSON answer", "/large.php", &kTestListAnswer},
                        {"a JSON address's value", "/brands.json", &kTestBrandsAnswer},
                        {"a picture", "/pic/40x30/series-1.png", &kTestPictureAnswer}};
  struct Damage {
    const char* name;
    std::string (*apply)(const std::string&);
  };
  const Damage damages[] = {{"cut", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
                            {"emptied", [](const std::string&) { return std::string(); }},
                            {"overwritten", [](const std::string&) { return std::string("\x01garbage\xff<[{", 12); }}};
  int n = 0;
  for (const Kind& kind : kinds) {
    for (const Damage& damage : damages) {
      SCOPED_TRACE(std::string(kind.name) + " " + damage.name);
      const platform::Value p = params({{"n", std::to_string(++n)}});
      const Outcome fresh = request(kind.path, p, false, true, false, kind.kind);
      ASSERT_FALSE(fresh.error);
      ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
      const auto name = platform::safeFileName(Vorn5APIClient::cacheKey(url(kind.path), p, false));
      ASSERT_TRUE(name);
      const std::string file = platform::joinPath(caches().cacheDir(), *name);
      const auto whole = platform::readFileText(file);
      ASSERT_TRUE(whole);
      ASSERT_TRUE(platform::writeFileAtomically(file, damage.apply(*whole)));
      const std::size_t sent = portal().requestsTo(kind.path).size();

      const Outcome again = request(kind.path, p, true, true, false, kind.kind);
      EXPECT_FALSE(again.error) << "the portal's answer, not the store's";
      EXPECT_EQ(again.answer.value(), fresh.answer.value());
      EXPECT_EQ(portal().requestsTo(kind.path).size(), sent + 1);
      ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
      EXPECT_EQ(platform::readFileText(file), whole) << "stored whole again";
      const Outcome stored = request(kind.path, p, true, false, false, kind.kind);
      EXPECT_TRUE(Vorn5APIClient::isCacheMarker(stored.error));
      EXPECT_EQ(portal().requestsTo(kind.path).size(), sent + 1);
    }
  }
}

// A damaged stored answer the portal cannot replace now is gone: the failure
// is handed over, and the next call does not read the bytes again.
TEST_F(Vorn5APIClientTest, ADamagedStoredAnswerIsRemovedWhenThePortalFails) {
  const platform::Value p = params({{"offset", "0"}});
  portal().overrideRoute(kListPath, RouteOverride{500, "down"});
  for (const bool load : {false, true}) {
    SCOPED_TRACE(load ? "cache first" : "after the failure");
    store(kListPath, p, R"({"list":[1,)");
    const Outcome outcome = request(kListPath, p, load, true, false);
    EXPECT_TRUE(outcome.answer.is_null());
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(Vorn5APIClient::isCacheMarker(outcome.error));
    ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
    EXPECT_FALSE(caches().loadCacheWithKey(Vorn5APIClient::cacheKey(url(kListPath), p, false)));
  }
}

// Answers that parse but do not hold the service's kind: the portal's refusal
// in its usual shapes, another service's answer, the service's own member of
// the wrong type.
struct ForeignAnswer {
  const char* name;
  const char* body;
};
const ForeignAnswer kForeignAnswers[] = {
    {"a refusal", R"({"status":"0","msg":"系统繁忙"})"},
    {"a refusal with a number", R"({"status":0,"msg":"请先登录"})"},
    {"another service's answer", R"({"status":1,"letters":[{"letter":"A","brands":[{"id":"1","name":"奥迪"}]}]})"},
    {"a list of records", R"([{"id":"1","title":"沃恩"}])"},
    {"its member of the wrong type", R"({"list":"none"})"},
};

// A fresh answer of another kind is handed over as it came, and stored
// neither over the earlier answer nor in an empty store.
TEST_F(Vorn5APIClientTest, AFreshAnswerNotOfItsKindIsHandedOverButNeverStored) {
  const std::string earlier = R"({"list":["earlier"]})";
  int n = 0;
  for (const ForeignAnswer& foreign : kForeignAnswers) {
    for (const bool storedBefore : {false, true}) {
      SCOPED_TRACE(std::string(foreign.name) + (storedBefore ? ", an answer stored before" : ", nothing stored"));
      const platform::Value p = params({{"n", std::to_string(++n)}});
      if (storedBefore) store(kListPath, p, earlier);
      portal().overrideRoute(kListPath, RouteOverride{200, foreign.body});
      const Outcome fresh = request(kListPath, p, false, true, false);
      EXPECT_FALSE(fresh.error);
      EXPECT_EQ(fresh.text(), foreign.body);
      ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
      const auto kept = caches().loadCacheWithKey(Vorn5APIClient::cacheKey(url(kListPath), p, false));
      if (storedBefore) {
        EXPECT_EQ(kept, platform::Bytes(earlier.begin(), earlier.end()));
      } else {
        EXPECT_FALSE(kept);
      }
    }
  }
}

// A stored answer of another kind is never handed over: a cache-first call
// asks the portal and gets, and stores, its answer; a failed call hands over
// its failure, and the bytes are gone either way.
TEST_F(Vorn5APIClientTest, AStoredAnswerNotOfItsKindIsFetchedAgainAndNeverServed) {
  int n = 0;
  for (const ForeignAnswer& foreign : kForeignAnswers) {
    SCOPED_TRACE(foreign.name);
    const platform::Value p = params({{"n", std::to_string(++n)}});
    const std::string key = Vorn5APIClient::cacheKey(url(kListPath), p, false);

    portal().overrideRoute(kListPath, RouteOverride{200, R"({"list":[1,2]})"});
    store(kListPath, p, foreign.body);
    const std::size_t sent = portal().requestsTo(kListPath).size();
    const Outcome firstStored = request(kListPath, p, true, true, false);
    EXPECT_EQ(portal().requestsTo(kListPath).size(), sent + 1) << "the portal was asked";
    EXPECT_FALSE(firstStored.error);
    EXPECT_EQ(firstStored.text(), R"({"list":[1,2]})");
    ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
    const std::string fresh = R"({"list":[1,2]})";
    EXPECT_EQ(caches().loadCacheWithKey(key), platform::Bytes(fresh.begin(), fresh.end()));

    portal().overrideRoute(kListPath, RouteOverride{500, "down"});
    for (const bool load : {false, true}) {
      SCOPED_TRACE(load ? "cache first, the portal down" : "the portal down");
      store(kListPath, p, foreign.body);
      const Outcome failed = request(kListPath, p, load, true, false);
      EXPECT_TRUE(failed.answer.is_null());
      ASSERT_TRUE(failed.error);
      EXPECT_FALSE(Vorn5APIClient::isCacheMarker(failed.error));
      ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
      EXPECT_FALSE(caches().loadCacheWithKey(key)) << "removed where it was read";
    }
  }
}

// A stored answer of the service that holds none of the models asked, or
// records without what the screen reads, is asked of the portal once, and
// the fresh answer stored whole in its place answers the next call.
TEST_F(Vorn5APIClientTest, AStoredAnswerWhoseRecordsItsScreenCannotReadIsFetchedAgainOnce) {
  portal().overrideRoute(kModelsPath, RouteOverride{200, kWholeModels});
  int n = 0;
  for (const UnreadModels& unread : kUnreadModels) {
    SCOPED_TRACE(unread.name);
    const platform::Value p = params({{"ids", "1_2"}, {"n", std::to_string(++n)}});
    store(kModelsPath, p, unread.body);
    const std::size_t sent = portal().requestsTo(kModelsPath).size();
    const Outcome fetched = request(kModelsPath, p, true, true, true, &kTestModelsAnswer);
    EXPECT_FALSE(fetched.error);
    EXPECT_EQ(fetched.text(), kWholeModels);
    EXPECT_EQ(portal().requestsTo(kModelsPath).size(), sent + 1);
    ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
    const std::string whole = kWholeModels;
    EXPECT_EQ(caches().loadCacheWithKey(Vorn5APIClient::cacheKey(url(kModelsPath), p, false)),
              platform::Bytes(whole.begin(), whole.end()));
    const Outcome stored = request(kModelsPath, p, true, true, true, &kTestModelsAnswer);
    EXPECT_TRUE(Vorn5APIClient::isCacheMarker(stored.error));
    EXPECT_EQ(portal().requestsTo(kModelsPath).size(), sent + 1);
  }
  EXPECT_TRUE(notices_.empty());
}

// A fresh answer whose records its screen cannot read fails as a request
// does: a cache-first call gets no answer and the kind's error, a call that
// falls back gets the answer stored for it; no notice says the network
// failed, and nothing is stored.
TEST_F(Vorn5APIClientTest, AFreshAnswerWhoseRecordsItsScreenCannotReadFailsQuietlyAndIsNeverStored) {
  int n = 0;
  for (const UnreadModels& unread : kUnreadModels) {
    SCOPED_TRACE(unread.name);
    portal().overrideRoute(kModelsPath, RouteOverride{200, unread.body});
    const platform::Value fresh = params({{"ids", "1_2"}, {"n", std::to_string(++n)}});
    const Outcome failed = request(kModelsPath, fresh, true, true, true, &kTestModelsAnswer);
    EXPECT_TRUE(failed.answer.is_null());
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->domain, kAnswerKindDomain);
    EXPECT_EQ(failed.error->code, kRecordsUnreadCode);
    ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
    EXPECT_FALSE(caches().loadCacheWithKey(Vorn5APIClient::cacheKey(url(kModelsPath), fresh, false)));

    const platform::Value kept = params({{"ids", "1_2"}, {"n", std::to_string(++n)}});
    store(kModelsPath, kept, kWholeModels);
    const Outcome fallen = request(kModelsPath, kept, false, true, true, &kTestModelsAnswer);
    EXPECT_FALSE(fallen.error);
    EXPECT_EQ(fallen.text(), kWholeModels);
    EXPECT_TRUE(fallen.answer.stored());
    ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
    const std::string whole = kWholeModels;
    EXPECT_EQ(caches().loadCacheWithKey(Vorn5APIClient::cacheKey(url(kModelsPath), kept, false)),
              platform::Bytes(whole.begin(), whole.end()));
  }
  EXPECT_TRUE(notices_.empty());
}

// A portal that really has none of the models asked is asked once a call,
// and nothing asks again by itself; where no model is asked, its empty list
// is the answer, stored and served.
TEST_F(Vorn5APIClientTest, AGenuinelyEmptyAnswerIsAskedOnceACall) {
  portal().overrideRoute(kModelsPath, RouteOverride{200, R"({"models":[]})"});
  const platform::Value asked = params({{"ids", "1"}});
  const Outcome first = request(kModelsPath, asked, true, true, false, &kTestModelsAnswer);
  EXPECT_TRUE(first.answer.is_null());
  runFor(30);
  EXPECT_EQ(portal().requestsTo(kModelsPath).size(), 1u);
  request(kModelsPath, asked, true, true, false, &kTestModelsAnswer);
  runFor(30);
  EXPECT_EQ(portal().requestsTo(kModelsPath).size(), 2u);

  const platform::Value none = params({{"ids", ""}});
  EXPECT_FALSE(request(kModelsPath, none, true, true, false, &kTestModelsAnswer).error);
  ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
  EXPECT_TRUE(Vorn5APIClient::isCacheMarker(request(kModelsPath, none, true, true, false, &kTestModelsAnswer).error));
  EXPECT_EQ(portal().requestsTo(kModelsPath).size(), 3u);
}

// A request that names no kind could not tell its answer from another: it
// stores nothing and takes nothing from the store, whatever is stored under
// its key.
TEST_F(Vorn5APIClientTest, ARequestWithoutItsKindNeitherStoresNorTakesAStoredAnswer) {
  const platform::Value p = params({{"offset", "0"}});
  const std::string good = R"({"list":["stored"]})";
  store(kListPath, p, good);
  const Outcome first = request(kListPath, p, true, false, false, nullptr);
  EXPECT_FALSE(first.error) << "the portal answered, not the store";
  EXPECT_EQ(first.text(), R"({"list":[1,2]})");
  portal().overrideRoute(kListPath, RouteOverride{500, "down"});
  const Outcome failed = request(kListPath, p, false, false, false, nullptr);
  EXPECT_TRUE(failed.answer.is_null());
  EXPECT_TRUE(failed.error);
  // What was stored stays for the requests that know its kind.
  EXPECT_EQ(caches().loadCacheWithKey(Vorn5APIClient::cacheKey(url(kListPath), p, false)),
            platform::Bytes(good.begin(), good.end()));
}

// Storing without naming the kind is the caller's fault, said loudly: the
// debug build stops there, any build says so on stderr.
TEST_F(Vorn5APIClientTest, StoringWithoutNamingTheKindIsRefusedLoudly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEBUG_DEATH(
      Vorn5APIClient::fetch(url(kListPath), platform::Value(), {.saveCache = true},
                            [](const ApiAnswer&, const std::optional<ApiError>&) {}),
      "without naming its kind");
}

}  // namespace
}  // namespace vorn
