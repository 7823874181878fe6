// A write the client gave up on is kept by the act, not the screen: the same
// route, member and content sent again while its try is unanswered goes under
// that try's key, from any sender and after a restart, until the portal
// answers it in words, its content changes or the portal's day for keys is
// over.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "net/PendingWrites.h"
#include "net/PortalTest.h"
#include "net/Vorn5APIClient.h"
#include "net/WriteAct.h"
#include "net/WriteKey.h"
#include "net/WriteRoutes.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/StoredKind.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace vorn {
namespace {

using platform::net::HttpError;
using platform::net::HttpErrorKind;
using test::PortalTest;

// A route of a write that makes something: a message.
constexpr char kPendingPath[] = "/app/5/sendMsg.php";
constexpr char kAsMember[] = "iphonecookie=c0ffee10002";

class PendingWritesTest : public PortalTest {
 protected:
  PendingWrite inquiry(const std::string& phone, const std::string& cookie = kAsMember) {
    return PendingWrite::of(url(kPendingPath), requestParameters({{"name", "王伟"}, {"phoneNum", phone}}), cookie);
  }
  static HttpError failure(HttpErrorKind kind, int status = 0) {
    return HttpError::make(kind, kind == HttpErrorKind::TimedOut ? platform::net::kErrorTimedOut : 0, "test", status);
  }
  // The header the newest request to `path` carried.
  std::string keyOfLast(const std::string& path) {
    const auto received = portal().requestsTo(path);
    return received.empty() ? std::string("(no request)") : received.back().header(kHeaderIdempotencyKey);
  }
  // One write through the client; whether an answer came.
  bool write(const platform::Value& parameters, const WriteOptions& options = {}) {
    bool done = false, answered = false;
    Vorn5APIClient::write(url(kPendingPath), parameters, options,
                          [&](const ApiAnswer& answer, const std::optional<ApiError>&) {
                            answered = !answer.is_null();
                            done = true;
                          });
    EXPECT_TRUE(runUntil([&] { return done; }, 30));
    return answered;
  }
};

// What ends a try: only an answer the portal gave in words (a refusal too)
// lets the write go; a try the portal may have kept without answering, or a
// busy answer it keeps nothing under, leaves the write pending.
TEST_F(PendingWritesTest, AWriteStaysPendingUntilThePortalAnswersItInWords) {
  const struct {
    const char* ending;
    std::optional<HttpError> error;
    bool forgotten;
  } cases[] = {
      {"an answer", std::nullopt, true},
      {"a refusal with 400", failure(HttpErrorKind::BadStatus, 400), true},
      {"a refusal with 409", failure(HttpErrorKind::BadStatus, 409), true},
      {"a time-out", failure(HttpErrorKind::TimedOut), false},
      {"a lost connection", failure(HttpErrorKind::NoConnection), false},
      {"a cancelled try", failure(HttpErrorKind::Cancelled), false},
      {"503 busy", failure(HttpErrorKind::BadStatus, 503), false},
      {"500 failing", failure(HttpErrorKind::BadStatus, 500), false},
      {"408 ask again", failure(HttpErrorKind::BadStatus, 408), false},
      {"429 too many", failure(HttpErrorKind::BadStatus, 429), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ending);
    const PendingWrite write = inquiry("13912345678");
    const WriteKey first = PendingWrites::keyFor(write);
    EXPECT_EQ(PendingWrites::keyFor(write), first) << "sent again before any end: the same write";
    PendingWrites::tried(write, first, c.error);
    const WriteKey next = PendingWrites::keyFor(write);
    if (c.forgotten) {
      EXPECT_NE(next, first) << "answered: sending again is a new act";
    } else {
      EXPECT_EQ(next, first) << "no answer in words: still that write";
    }
    PendingWrites::tried(write, next, std::nullopt);
    EXPECT_EQ(PendingWrites::count(), 0u);
  }
}

// The write is its route, member and content: any of them other is another
// write, and neither the order parameters were set in nor the portal's port
// counts.
TEST_F(PendingWritesTest, AnotherContentMemberOrRouteIsAnotherWrite) {
  const PendingWrite write = inquiry("13912345678");
  const WriteKey key = PendingWrites::keyFor(write);

  const PendingWrite reordered = PendingWrite::of(
      url(kPendingPath), requestParameters({{"phoneNum", "13912345678"}, {"name", "王伟"}}), kAsMember);
  EXPECT_EQ(PendingWrites::keyFor(reordered), key) << "the same parameters in another order";
  PortalHosts::setAllBaseUrls("http://127.0.0.1:1");
  EXPECT_EQ(PendingWrites::keyFor(PendingWrite::of("http://127.0.0.1:1" + std::string(kPendingPath),
                                                   requestParameters({{"name", "王伟"}, {"phoneNum", "13912345678"}}),
                                                   kAsMember)),
            key)
      << "the portal at another port";
  PortalHosts::setAllBaseUrls(portal().baseUrl());

  const struct {
    const char* what;
    PendingWrite other;
  } others[] = {
      {"other content", inquiry("13912345679")},
      {"another member", inquiry("13912345678", "iphonecookie=c0ffee10003")},
      {"nobody signed in", inquiry("13912345678", "")},
      {"another route", PendingWrite::of(url("/app/5/other-write.php"),
                                         requestParameters({{"name", "王伟"}, {"phoneNum", "13912345678"}}), kAsMember)},
      {"an upload of the parameters' text",
       PendingWrite::upload(url(kPendingPath), "name王伟phoneNum13912345678", kAsMember)},
  };
  for (const auto& c : others) {
    SCOPED_TRACE(c.what);
    const WriteKey otherKey = PendingWrites::keyFor(c.other);
    EXPECT_NE(otherKey, key);
    EXPECT_EQ(PendingWrites::keyFor(c.other), otherKey) << "pending in its own right";
  }
  EXPECT_EQ(PendingWrites::keyFor(write), key) << "the first write is still pending beside them";
}

TEST_F(PendingWritesTest, AKeyItsSenderKeepsIsTheKeyOfItsContentFromThenOn) {
  const PendingWrite write = inquiry("13912345678");
  const WriteKey own = PendingWrites::keyFor(write);
  const WriteKey kept = WriteKey::fresh();
  EXPECT_EQ(PendingWrites::keyFor(write, kept), kept) << "a sender's own key goes as given";
  EXPECT_EQ(PendingWrites::keyFor(write), kept) << "another sender of that content carries it";
  PendingWrites::tried(write, own, std::nullopt);
  EXPECT_EQ(PendingWrites::pendingKey(write), kept) << "an answer to a key no longer held ends nothing";
  PendingWrites::tried(write, kept, std::nullopt);
  EXPECT_FALSE(PendingWrites::pendingKey(write));
}

// The portal forgets a key a day after its write: a pending write older than
// that is sent under a new key.
TEST_F(PendingWritesTest, ADayLaterTheWriteGoesUnderANewKey) {
  const PendingWrite write = inquiry("13912345678");
  const WriteKey key = PendingWrites::keyFor(write);
  runFor(kPendingWriteSeconds - 60);
  EXPECT_EQ(PendingWrites::keyFor(write), key) << "within the day";
  runFor(60);
  EXPECT_NE(PendingWrites::keyFor(write), key) << "the portal's day for keys is over";
  EXPECT_EQ(PendingWrites::count(), 1u) << "the stale entry left";
}

TEST_F(PendingWritesTest, PendingWritesOutliveARestartAndReadAsTheirStoredKind) {
  const PendingWrite write = inquiry("13912345678");
  const WriteKey key = PendingWrites::keyFor(write);
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.reset();
  defaults.load();
  EXPECT_EQ(PendingWrites::pendingKey(write), key) << "read back from the preferences' file";
  const auto stored = defaults.arrayForKey(kPendingWritesKey);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(platform::readsAsKind(*stored, kPendingWritesKind));

  // An entry that lost a field, or whose key is no key, is no pending write.
  platform::Value damaged = *stored;
  damaged[0].erase(kPendingContentKey);
  EXPECT_FALSE(platform::readsAsKind(damaged[0], kPendingWriteKind));
  damaged = *stored;
  damaged[0][kPendingWriteKeyKey] = "not a key";
  defaults.setObject(kPendingWritesKey, damaged);
  EXPECT_FALSE(PendingWrites::pendingKey(write));
  EXPECT_NE(PendingWrites::keyFor(write), key);
}

// However many writes are given up on within a day, none leaves before its
// day is over: one let go would make its resend a second act.
TEST_F(PendingWritesTest, NoPendingWriteLeavesWhileItsDayLasts) {
  const PendingWrite oldest = inquiry("13900000000");
  const WriteKey oldestKey = PendingWrites::keyFor(oldest);
  runFor(1);
  for (std::size_t i = 1; i <= 110; ++i) PendingWrites::keyFor(inquiry("139" + std::to_string(10000000 + i)));
  EXPECT_EQ(PendingWrites::count(), 111u);
  EXPECT_EQ(PendingWrites::pendingKey(oldest), oldestKey) << "the first is still pending";
  runFor(kPendingWriteSeconds - 1);
  EXPECT_FALSE(PendingWrites::pendingKey(oldest)) << "its day is over";
  EXPECT_EQ(PendingWrites::count(), 110u);
}

// A write whose answer came ends what its member still had pending on the
// same subject (the route and what its row names): pressed after that, the
// earlier content is a new act. Another member's, another subject's and
// another route's stay.
TEST_F(PendingWritesTest, AnAnsweredWriteEndsItsMembersPendingWritesToTheSameSubject) {
  const auto message = [&](const std::string& to, const std::string& words, const std::string& cookie = kAsMember) {
    const platform::Value parameters = requestParameters({{"uName", to}, {"uid", "10002"}, {"msgContent", words}});
    return PendingWrite::of(url(kPendingPath), parameters, cookie, writeRouteOf(kPendingPath, parameters));
  };
  const PendingWrite first = message("江南小周", "路上堵车");
  const WriteKey firstKey = PendingWrites::keyFor(first);
  const PendingWrite toAnother = message("车友小王", "路上堵车");
  const WriteKey toAnotherKey = PendingWrites::keyFor(toAnother);
  const PendingWrite byAnother = message("江南小周", "路上堵车", "iphonecookie=c0ffee10003");
  const WriteKey byAnotherKey = PendingWrites::keyFor(byAnother);
  const PendingWrite later = message("江南小周", "到了");
  PendingWrites::tried(later, PendingWrites::keyFor(later), std::nullopt);
  EXPECT_FALSE(PendingWrites::pendingKey(first)) << "overtaken by the answered one";
  EXPECT_NE(PendingWrites::keyFor(first), firstKey);
  EXPECT_EQ(PendingWrites::pendingKey(toAnother), toAnotherKey);
  EXPECT_EQ(PendingWrites::pendingKey(byAnother), byAnotherKey);
}

// Entries kept by the build before, digested with more rounds and carrying
// no mark of them, still hold their writes until their day is over: the same
// write pressed again goes under its first key, its answer ends it, and an
// answered later write of its member to its subject ends it too. New entries
// carry the rounds they were made with.
TEST_F(PendingWritesTest, EntriesKeptWithTheEarlierRoundsStillHoldTheirWrites) {
  const auto message = [&](const std::string& words) {
    const platform::Value parameters = requestParameters({{"uName", "江南小周"}, {"uid", "10002"}, {"msgContent", words}});
    return PendingWrite::of(url(kPendingPath), parameters, kAsMember, writeRouteOf(kPendingPath, parameters));
  };
  const auto keepEarlier = [&](const PendingWrite& write, const WriteKey& key) {
    const PendingWrite& earlier = write.earlier();
    EXPECT_NE(earlier.content, write.content);
    auto& store = platform::UserDefaults::standardUserDefaults();
    platform::Value list = store.arrayForKey(kPendingWritesKey).value_or(platform::Value::array());
    list.push_back(platform::Value{{kPendingRouteKey, earlier.route},
                                   {kPendingMemberKey, earlier.member},
                                   {kPendingContentKey, earlier.content},
                                   {kPendingSubjectKey, earlier.subject},
                                   {kPendingWriteKeyKey, key.text()},
                                   {kPendingSinceKey, platform::dateNow()}});
    store.setObject(kPendingWritesKey, list);
  };
  struct Case {
    const char* name;
    std::function<void(const PendingWrite&, const WriteKey&)> end;
  } cases[] = {
      {"answered", [](const PendingWrite& write, const WriteKey& key) { PendingWrites::tried(write, key, std::nullopt); }},
      {"overtaken", [&](const PendingWrite&, const WriteKey&) {
         const PendingWrite later = message("到了");
         PendingWrites::tried(later, PendingWrites::keyFor(later), std::nullopt);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::UserDefaults::standardUserDefaults().removeObject(kPendingWritesKey);
    const PendingWrite write = message("路上堵车");
    const WriteKey key = WriteKey::fresh();
    keepEarlier(write, key);
    EXPECT_EQ(PendingWrites::pendingKey(message("路上堵车")), key);
    EXPECT_EQ(PendingWrites::keyFor(message("路上堵车")), key) << "pressed again under its first key";
    EXPECT_FALSE(PendingWrites::pendingKey(message("路上塞车"))) << "other words are another write";
    c.end(message("路上堵车"), key);
    EXPECT_FALSE(PendingWrites::pendingKey(message("路上堵车")));
  }
  const PendingWrite fresh = message("新的一条");
  PendingWrites::keyFor(fresh);
  const auto list = platform::UserDefaults::standardUserDefaults().arrayForKey(kPendingWritesKey);
  ASSERT_TRUE(list && !list->empty());
  EXPECT_EQ(platform::doubleValueOf(list->back(), kPendingRoundsKey), kPendingDigestRounds);
  EXPECT_TRUE(platform::readsAsKind(list->back(), kPendingWriteKind));
}

// Which writes are kept comes from the client's table, row by row: a write
// that makes something pressed again unchanged goes under its first key, any
// other under a key of its own each press, and keeps nothing.
TEST_F(PendingWritesTest, OnlyWritesThatMakeSomethingAreKeptByTheirContent) {
  for (const WriteRoute& row : writeRoutes()) {
    SCOPED_TRACE(std::string(row.path) + (row.shapeValue ? std::string(" ") + row.shapeValue : std::string()));
    platform::Value parameters = requestParameters({{"uid", "10002"}, {"tid", "2001"}, {"content", "同一句话"}});
    if (row.shapeParameter) parameters[row.shapeParameter] = row.shapeValue;
    ASSERT_EQ(writeRouteOf(url(row.path), parameters), &row) << "the row names its own shape";
    const WriteAct first = WriteAct::of(url(row.path), parameters, kAsMember);
    const WriteAct again = WriteAct::of(url(row.path), parameters, kAsMember);
    EXPECT_EQ(first.kind(), row.kind);
    if (keptByContent(row.kind)) {
      EXPECT_EQ(again.key(), first.key());
      EXPECT_EQ(PendingWrites::count(), 1u);
      again.tried(std::nullopt);
    } else {
      EXPECT_NE(again.key(), first.key()) << writeKindName(row.kind);
    }
    EXPECT_EQ(PendingWrites::count(), 0u);
  }
}

// A write no row of the table names is its sender's fault, stopped before it
// goes out in a debug build.
#ifndef NDEBUG
TEST(PendingWritesDeathTest, AWriteNoRowNamesIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(WriteAct::of("http://127.0.0.1:1/app/5/unnamed-write.php", platform::Value(), ""), "named by no row");
}
#endif

// What the pending writes keep tells nothing of what was written: no
// parameter's text, nor any digest of it without the home's salt; another
// password is another registration.
TEST_F(PendingWritesTest, AnEntryKeepsNoTraceOfAPasswordNorTheWordsOfItsWrite) {
  const char* path = "/bbs/iphone5/registerFromApp.php";
  const auto registration = [&](const std::string& password) {
    const platform::Value parameters = requestParameters(
        {{"type", "reg"}, {"uname", "重按注册"}, {"pwd", password}, {"telephone", "13912345678"}, {"pincode", "246810"}});
    return WriteAct::of(url(path), parameters, kAsMember);
  };
  const WriteAct first = registration("secret12");
  EXPECT_EQ(registration("secret12").key(), first.key()) << "pressed again unchanged";
  EXPECT_NE(registration("another9").key(), first.key()) << "another password is another registration";
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.synchronize();
  const std::string stored = platform::toJson(defaults.objectForKey(kPendingWritesKey));
  for (const char* text : {"secret12", "重按注册", "13912345678", "246810", "c0ffee10002"})
    EXPECT_EQ(stored.find(text), std::string::npos) << text;
  for (const char* unsalted : {"secret12", "iphonecookie=c0ffee10002"})
    EXPECT_EQ(stored.find(platform::sha1Hex(unsalted)), std::string::npos) << unsalted;
}

// Through the client: a write that got no answer is sent again under its
// key by any caller of the same write, without the caller keeping one; the
// portal's answer ends it.
TEST_F(PendingWritesTest, TheClientSendsAWriteStillPendingUnderItsFirstKey) {
  const platform::Value parameters = requestParameters({{"uid", "10002"}, {"msgContent", "你好"}});
  portal::RouteOverride lost;
  lost.closeConnection = true;
  portal().overrideRoute(kPendingPath, lost);
  EXPECT_FALSE(write(parameters));
  const std::string first = keyOfLast(kPendingPath);
  ASSERT_TRUE(WriteKey::readsAsKey(first)) << first;

  portal().overrideRoute(kPendingPath, portal::RouteOverride{503, R"({"status":0,"msg":"busy"})"});
  EXPECT_FALSE(write(parameters));
  EXPECT_EQ(keyOfLast(kPendingPath), first) << "after a lost answer";

  portal().overrideRoute(kPendingPath, portal::RouteOverride{200, R"({"status":1})"});
  EXPECT_TRUE(write(parameters));
  EXPECT_EQ(keyOfLast(kPendingPath), first) << "after a busy answer";
  EXPECT_TRUE(write(parameters));
  EXPECT_NE(keyOfLast(kPendingPath), first) << "answered: the same words again are a new act";
  EXPECT_EQ(PendingWrites::count(), 0u);
}

}  // namespace
}  // namespace vorn
