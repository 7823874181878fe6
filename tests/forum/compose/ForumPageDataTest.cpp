// The direct picture uploader against the demo portal: both uploads byte for
// byte, what each kind of answer gives the caller, the delegate held until it
// is told, and a second upload that cancels the first.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/UserData.h"
#include "forum/compose/ForumPageData.h"
#include "net/ImageUploadBody.h"
#include "net/PortalHosts.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "portal/DemoPortal.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

// Each path serves both to find requests in the portal's log and to override the route's answer.
constexpr char kForumUpload[] = "/bbs/iphone5/uploadify_api.php";
constexpr char kHeadUpload[] = "/app/5/headupload.php";

// Two facts are kept apart: told says the result block ran, and answer says whether it was given a
// value. A failed upload is told with an empty answer; a cancelled one is not told at all.
struct Outcome {
  bool told = false;
  std::optional<platform::Value> answer;
};

class ForumPageDataTest : public test::VornTest {
 protected:
  // The login record supplies the cookie: its CookieId "c0ffee" is expected back in the request
  // header as iphonecookie=c0ffee.
  void SetUp() override {
    VornTest::SetUp();
    platform::UserDefaults::standardUserDefaults().setObject(
        kUserLoginInfo, platform::Value{{"status", "1"}, {"uid", "10001"}, {"uname", "沃恩车友"}, {"CookieId", "c0ffee"}});
  }
  // The uploader is one shared instance that would outlive the test, so it is closed here and the
  // next dataOpen starts with a new one.
  void TearDown() override {
    ForumPageData::dataClose();
    VornTest::TearDown();
  }

  // Called anew for each use, so the body check relies on the same colour and size encoding to the
  // same bytes every time.
  static std::string jpeg() {
    return platform::Image::imageWithColor(platform::Color::rgb255(40, 90, 200), {6, 4})->jpegData(0.7);
  }

  // Starts an upload of the kind; the outcome is filled when the result is told.
  static void start(bool head, const std::string& bytes, const std::string& uid, std::shared_ptr<void> delegate,
                    const std::shared_ptr<Outcome>& outcome) {
    // The block holds its own share of the outcome, so a late result still has somewhere to write.
    auto result = [outcome](const std::optional<platform::Value>& answer) {
      outcome->told = true;
      outcome->answer = answer;
    };
    auto uploader = ForumPageData::dataOpen();
    if (head) uploader->uploadICHeadImage(bytes, uid, std::move(delegate), result);
    else uploader->askuploadImage(bytes, uid, std::move(delegate), result);
  }
  // Waits for the result to be told. The wait is an EXPECT, so after a timeout the caller still
  // gets an outcome, with told false and no answer.
  std::shared_ptr<Outcome> upload(bool head, const std::string& bytes = jpeg(), const std::string& uid = "10001") {
    auto outcome = std::make_shared<Outcome>();
    start(head, bytes, uid, nullptr, outcome);
    EXPECT_TRUE(runUntil([&] { return outcome->told; }));
    return outcome;
  }
};

TEST_F(ForumPageDataTest, BothUploadsPostThePictureByteForByteWithTheCookie) {
  struct Case {
    bool head;
    const char* path;
  };
  for (const Case& c : {Case{false, kForumUpload}, Case{true, kHeadUpload}}) {
    SCOPED_TRACE(c.path);
    // The log is emptied so that the count of one below covers this upload alone.
    portal().clearLog();
    // Put into the query unescaped, this id would split into uid=10001 and a second parameter x=1.
    auto outcome = upload(c.head, jpeg(), "10001&x=1");
    const auto sent = portal().requestsTo(c.path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].param("uid"), "10001&x=1");
    EXPECT_FALSE(sent[0].hasParam("x")) << "the id stays one query value";
    EXPECT_EQ(sent[0].header("Content-Type"), ImageUploadBody::contentType());
    EXPECT_NE(sent[0].header("Cookie").find("iphonecookie=c0ffee"), std::string::npos);
    EXPECT_EQ(sent[0].body, ImageUploadBody::build(jpeg()));
    // No member has that id: the portal keeps nothing of it.
    ASSERT_TRUE(outcome->answer);
    EXPECT_EQ(platform::textOf(*outcome->answer, "msg"), "请先登录");
    // A member's it takes: the answer names where it keeps the picture.
    const auto taken = upload(c.head);
    ASSERT_TRUE(taken->answer);
    EXPECT_NE(platform::textOf(*taken->answer, "url").find(portal().baseUrl()), std::string::npos);
  }
  const auto head = upload(true);
  EXPECT_EQ(platform::textOf(*head->answer, "status"), "1");
}

TEST_F(ForumPageDataTest, OnlyAnAnswerOfUtf8JsonReachesTheCaller) {
  struct Case {
    const char* name;
    portal::RouteOverride answer;
    // No value means that the result is still told, but without an answer.
    std::optional<std::string> status;
  } cases[] = {
      {"empty", {.body = ""}, std::nullopt},
      {"not JSON", {.body = "<html>busy</html>"}, std::nullopt},
      {"not UTF-8", {.body = "{\"status\":\"\xFF\"}"}, std::nullopt},
      {"refusal with HTTP 400", {.status = 400, .body = R"({"status":"0","msg":"上传失败"})"}, "0"},
      {"dropped", {.body = "", .closeConnection = true}, std::nullopt},
      {"chunked", {.body = R"({"status":1,"url":"u"})", .chunked = true}, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case overrides the same route, so each upload meets the answer set just before it. The
    // HTTP 400 case shows that the status code alone does not keep a JSON body from the caller.
    portal().overrideRoute(kHeadUpload, c.answer);
    const auto outcome = upload(true);
    EXPECT_EQ(outcome->answer.has_value(), c.status.has_value());
    // The check above does not stop the test, so this guard keeps an empty optional from being
    // read.
    if (outcome->answer && c.status) {
      EXPECT_EQ(platform::textOf(*outcome->answer, "status"), *c.status);
    }
  }
}

TEST_F(ForumPageDataTest, ARefusedConnectionTellsNothingAndDropsTheBuffer) {
  // A port that was free a moment ago: nothing listens there.
  std::string closed;
  {
    portal::DemoPortal gone;
    ASSERT_TRUE(gone.start());
    // The address is read while the portal still runs; stopping it then leaves the port without a
    // listener.
    closed = gone.baseUrl();
    gone.stop();
  }
  PortalHosts::setBaseUrl(PortalHost::Forum, closed);
  // The result block still runs, since upload waits for it; what it gets is an empty answer.
  auto outcome = upload(false);
  EXPECT_FALSE(outcome->answer);
  // Nothing has closed the uploader since, so this is the instance that failed, and its state can
  // be checked.
  auto uploader = ForumPageData::dataOpen();
  EXPECT_EQ(uploader->activeDownload(), "");
  EXPECT_FALSE(uploader->isUploading());
}

TEST_F(ForumPageDataTest, TheDelegateIsHeldUntilItsResultIsTold) {
  auto delegate = std::make_shared<int>(7);
  std::weak_ptr<int> watched = delegate;
  auto outcome = std::make_shared<Outcome>();
  // The only strong reference moves into the call, so the weak pointer shows exactly how long the
  // uploader keeps the delegate.
  start(true, jpeg(), "10001", std::move(delegate), outcome);
  EXPECT_FALSE(watched.expired()) << "held by the uploader alone";
  ASSERT_TRUE(runUntil([&] { return outcome->told; }));
  EXPECT_TRUE(watched.expired());
  // The shared instance stays until it is closed.
  auto first = ForumPageData::dataOpen();
  EXPECT_EQ(ForumPageData::dataOpen(), first);
  ForumPageData::dataClose();
  // The old instance is still held by first, so the new one cannot reuse its address and the
  // comparison is sound.
  EXPECT_NE(ForumPageData::dataOpen(), first);
}

TEST_F(ForumPageDataTest, ASecondUploadCancelsTheFirstAndGetsOnlyItsOwnAnswer) {
  // The first answer would come back before the second.
  portal().overrideRoute(kForumUpload, {.body = R"({"url":"first"})", .delaySeconds = 0.3});
  // The first answer is due after 0.3 seconds and this one after 0.8, so an upload that was not
  // cancelled would be told before the wait for the second ends.
  portal().overrideRoute(kHeadUpload, {.body = R"({"status":1,"url":"second"})", .delaySeconds = 0.8});
  auto firstDelegate = std::make_shared<int>(1);
  std::weak_ptr<int> firstWatched = firstDelegate;
  auto first = std::make_shared<Outcome>();
  start(false, jpeg(), "10001", std::move(firstDelegate), first);
  // The second upload starts only once the portal has logged the first, so a request really under
  // way is cancelled.
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kForumUpload).size() == 1; }));
  auto second = std::make_shared<Outcome>();
  start(true, jpeg(), "10001", nullptr, second);
  // Checked right after the start, before any waiting: the old delegate is let go at once, not
  // when an answer arrives.
  EXPECT_TRUE(firstWatched.expired()) << "the second upload took the delegate's place";
  ASSERT_TRUE(awaitWithoutTime([&] { return second->told; }, 10));
  ASSERT_TRUE(second->answer);
  EXPECT_EQ(platform::toJson(*second->answer), R"({"status":1,"url":"second"})");
  EXPECT_FALSE(first->told);
}

}  // namespace
}  // namespace vorn
