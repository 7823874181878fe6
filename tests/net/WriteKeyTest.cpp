// A write goes out under the key its member's act was given: the request
// layer sends it as the "Idempotency-Key" header, a read sends none, a
// picture upload carries its own, and a kept record without a key is given
// one that it keeps.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/AnswerKind.h"
#include "net/ImageUploadBody.h"
#include "net/PortalTest.h"
#include "net/WriteKey.h"

namespace vorn {
namespace {

using test::PortalTest;
using vorn::portal::RouteOverride;

// A route of the client's table (a follow, which goes under a key of its own each press).
constexpr char kKeyedWritePath[] = "/app/5/setFollow.php";
constexpr char kKeyedReadPath[] = "/app/5/keyed-read.php";

// What the keyed services answer, so that a read of one may store it.
const AnswerKind kStatusAnswer{"a status", [](const platform::Value& json) {
  return platform::isDictionary(json) && platform::isText(platform::valueFor(json, "status"));
}, {.single = true}};

class WriteKeyTest : public PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    portal().overrideRoute(kKeyedWritePath, RouteOverride{200, R"({"status":"1"})"});
    portal().overrideRoute(kKeyedReadPath, RouteOverride{200, R"({"status":"1"})"});
  }
  // The header the newest request to `path` carried ("" for none).
  std::string keyOfLast(const std::string& path) {
    const auto received = portal().requestsTo(path);
    return received.empty() ? std::string("(no request)") : received.back().header(kHeaderIdempotencyKey);
  }
};

TEST(WriteKeyText, FreshKeysAreVersionFourUuidsNeverDrawnTwice) {
  std::set<std::string> drawn;
  for (int i = 0; i < 2000; ++i) {
    const WriteKey key = WriteKey::fresh();
    ASSERT_TRUE(WriteKey::readsAsKey(key.text())) << key.text();
    ASSERT_TRUE(drawn.insert(key.text()).second) << "drawn twice: " << key.text();
  }
}

TEST(WriteKeyText, OnlyTextAsTheClientWritesItReadsBackAsAKey) {
  const WriteKey key = WriteKey::fresh();
  ASSERT_TRUE(WriteKey::kept(key.text()));
  EXPECT_EQ(*WriteKey::kept(key.text()), key);
  for (const std::string& text : {std::string(), std::string("(null)"), std::string("0"),
                                 key.text().substr(1), key.text() + "0",
                                 std::string("123e4567-e89b-12d3-a456-426614174000"),  // version 1
                                 std::string("123e4567-e89b-42d3-c456-426614174000"),  // not the RFC variant
                                 std::string("123E4567-E89B-42D3-A456-426614174000"), std::string(36, '-')})
    EXPECT_FALSE(WriteKey::kept(text)) << text;
}

TEST(WriteKeyText, ARecordWithoutAKeyIsGivenOneItKeepsAndOneWithAKeyKeepsIt) {
  platform::Value old{{"msgContent", "路上堵车"}};
  const WriteKey given = WriteKey::ofRecord(old, "writeKey");
  EXPECT_EQ(platform::plainTextOf(old, "writeKey"), given.text()) << "kept with the record";
  EXPECT_EQ(WriteKey::ofRecord(old, "writeKey"), given) << "asked again, the same";

  platform::Value damaged{{"writeKey", "not a key"}};
  const WriteKey replaced = WriteKey::ofRecord(damaged, "writeKey");
  EXPECT_EQ(platform::plainTextOf(damaged, "writeKey"), replaced.text());
}

TEST_F(WriteKeyTest, AWriteCarriesItsKeyAndAReadNone) {
  const WriteKey key = WriteKey::fresh();
  int answered = 0;
  Vorn5APIClient::write(url(kKeyedWritePath), requestParameters({{"uid", "10001"}}), {.key = key},
                        [&](const ApiAnswer&, const std::optional<ApiError>&) { ++answered; });
  Vorn5APIClient::fetch(url(kKeyedReadPath), requestParameters({{"uid", "10001"}}), {},
                        [&](const ApiAnswer&, const std::optional<ApiError>&) { ++answered; });
  ASSERT_TRUE(runUntil([&] { return answered == 2; }));
  EXPECT_EQ(keyOfLast(kKeyedWritePath), key.text());
  EXPECT_EQ(keyOfLast(kKeyedReadPath), "");

  // The same write sent again goes under the same key; a new one under its own.
  Vorn5APIClient::write(url(kKeyedWritePath), requestParameters({{"uid", "10001"}}), {.key = key},
                        [&](const ApiAnswer&, const std::optional<ApiError>&) { ++answered; });
  ASSERT_TRUE(runUntil([&] { return answered == 3; }));
  EXPECT_EQ(keyOfLast(kKeyedWritePath), key.text());
  const WriteKey another = WriteKey::fresh();
  Vorn5APIClient::write(url(kKeyedWritePath), requestParameters({{"uid", "10001"}}), {.key = another},
                        [&](const ApiAnswer&, const std::optional<ApiError>&) { ++answered; });
  ASSERT_TRUE(runUntil([&] { return answered == 4; }));
  EXPECT_EQ(keyOfLast(kKeyedWritePath), another.text());
}

// A write's failure is its failure: it never takes a stored answer, even one
// stored for the very same request by a read.
TEST_F(WriteKeyTest, AFailedWriteTakesNoStoredAnswer) {
  bool stored = false;
  Vorn5APIClient::fetch(url(kKeyedWritePath), requestParameters({{"uid", "10001"}}),
                        {.saveCache = true, .answerKind = &kStatusAnswer},
                        [&](const ApiAnswer&, const std::optional<ApiError>&) { stored = true; });
  ASSERT_TRUE(runUntil([&] { return stored; }));
  runFor(0.5);
  RouteOverride dropped;
  dropped.closeConnection = true;
  portal().overrideRoute(kKeyedWritePath, dropped);
  bool done = false;
  ApiAnswer answer;
  std::optional<ApiError> error;
  Vorn5APIClient::write(url(kKeyedWritePath), requestParameters({{"uid", "10001"}}), {.key = WriteKey::fresh()},
                        [&](const ApiAnswer& a, const std::optional<ApiError>& e) {
                          answer = a;
                          error = e;
                          done = true;
                        });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_TRUE(answer.is_null());
  EXPECT_TRUE(error);

  // The stored answer is there: the same request as a read takes it.
  bool read = false;
  ApiAnswer readAnswer;
  Vorn5APIClient::fetch(url(kKeyedWritePath), requestParameters({{"uid", "10001"}}),
                        {.saveCache = true, .answerKind = &kStatusAnswer},
                        [&](const ApiAnswer& a, const std::optional<ApiError>&) {
                          readAnswer = a;
                          read = true;
                        });
  ASSERT_TRUE(runUntil([&] { return read; }));
  EXPECT_FALSE(readAnswer.is_null());
}

TEST_F(WriteKeyTest, APictureUploadCarriesItsOwnKey) {
  const WriteKey key = WriteKey::fresh();
  bool done = false;
  api().post(url(kKeyedWritePath), ImageUploadBody::build("\xff\xd8\xff\xd9"), ImageUploadBody::headers("c=1", key),
             [&](platform::net::HttpOperation&, const platform::Value&) { done = true; },
             [&](platform::net::HttpOperation&, const platform::net::HttpError&) { done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(keyOfLast(kKeyedWritePath), key.text());
}

}  // namespace
}  // namespace vorn
