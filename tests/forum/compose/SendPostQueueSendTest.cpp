/*
 * Sends records through the shared send queue to the demo portal and checks both ends: the
 * requests that arrive, and what the client announces and stores. A record is validated, its
 * photos are uploaded one by one, and the thread or reply follows with their addresses; it ends in
 * a success notice, or back in the draft box with a reason. Tests bend the portal's answers first,
 * then send, wait for the queue to be idle, and read the request log, the recorded notifications
 * and the box. The later tests compare the idempotency keys of repeated sends, across restarts
 * too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/ServicesFixture.h"
#include "forum/compose/SendPostQueue.h"
#include "net/ImageUploadBody.h"
#include "net/PendingWrites.h"
#include "net/Vorn5APIClient.h"
#include "net/WriteKey.h"
#include "net/ZorbHTTPClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/SqliteMembersStore.h"
#include "portal/pictures/PictureGenerator.h"
#include "support/AnswerHeld.h"

namespace vorn {
namespace {

using platform::Value;

constexpr char kUploadPath[] = "/bbs/iphone5/uploadify_api.php";
constexpr char kQueuedThreadPath[] = "/bbs/iphone5/post_api.php";
constexpr char kReplyPath[] = "/bbs/iphone5/reply_api.php";

portal::RouteOverride answerWith(const std::string& body) {
  portal::RouteOverride o;
  o.body = body;
  return o;
}

// One byte goes out and the rest waits for releaseHeldAnswers(), so the portal has logged the
// request while the client is still waiting for its answer.
portal::RouteOverride held(const std::string& body) {
  portal::RouteOverride o = answerWith(body);
  o.holdAfterBytes = 1;
  return o;
}

// The connection closes without an answer, which the queue has to treat as a failed send and keep
// the record.
portal::RouteOverride dropped() {
  portal::RouteOverride o;
  o.closeConnection = true;
  return o;
}

class SendPostQueueSendTest : public test::ServicesFixture {
 public:
  void SetUp() override {
    ServicesFixture::SetUp();
    // Signed in before anything is sent: the member's id goes out as the uid of uploads and posts,
    // and in the cookie.
    signIn("10001");
    // Each recorder's list is kept by address, so a test sees notifications as they arrive and can
    // clear the list between rows.
    failures_ = &record(kSendPostFaildNotification);
    successes_ = &record(kSendPostSuccessNotification);
    photos_ = &record(kSendPostImageSuccessNotification);
  }

  static SendPostQueue& queue() { return SendPostQueue::shareQueue(); }

  // A photo of the library; its address.
  std::string addPhoto(int width, int height, const std::string& seed) {
    // The seed names the file as well as shaping the picture, so photos meant to differ within a
    // test need different seeds.
    const std::string file = (homeDir() / (seed + ".jpg")).string();
    EXPECT_TRUE(platform::writeFileAtomically(file, portal::PictureGenerator::jpeg(width, height, seed)));
    return platform::services::PhotoLibrary::shared().addFile(file).value_or("");
  }
  static Value picture(const std::string& url, const std::string& caption, const char* orientation = nullptr) {
    Value entry{{"Pic", url}, {"m_text", caption}};
    // The key is left out altogether when no orientation is given, so a plain photo's entry has
    // only its address and caption.
    if (orientation) entry["orientation"] = orientation;
    return entry;
  }
  // Type "1" is a new thread and goes to the thread route; type "2", below, is a reply and carries
  // the thread it answers in postID.
  static Value newThread(const std::string& title, const std::string& content, Value pictures = Value::array()) {
    return Value{{"kTypeKey", "1"}, {"postTitle", title}, {"postContent", content}, {"PicData", pictures},
                 {"fid", "12"}};
  }
  static Value reply(const std::string& tid, const std::string& content, Value pictures = Value::array()) {
    return Value{{"kTypeKey", "2"}, {"postTitle", ""}, {"postContent", content}, {"PicData", pictures},
                 {"fid", "12"}, {"postID", tid}};
  }

  // Sends and runs until the send has ended (refusals end at once).
  void sendAndWait(const Value& record) {
    queue().sendPost(record);
    // An ASSERT in a helper ends only the helper: if the queue never gets idle, the test is marked
    // failed but its next lines still run.
    ASSERT_TRUE(runUntil([] { return !queue().isBusy(); }));
    settle();
  }
  // Every upload answers the next address of `urls`; one of "" fails with 500.
  void answerUploads(std::vector<std::string> urls) {
    // The counter is shared because the handler outlives this call and may be copied; every copy
    // has to go on from the same place in the list.
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    portal().addHandler(kUploadPath, [urls, next](const portal::ReceivedRequest&) {
      // Requests are counted, not photos: a second try of the same upload takes the next address.
      const std::size_t i = (*next)++;
      portal::PortalAnswer answer;
      // Requests past the end of the list fail as well, so a list that is too short shows up as a
      // failed upload and not as a repeated address.
      if (i >= urls.size() || urls[i].empty()) {
        answer.status = 500;
        return answer;
      }
      answer.body = platform::toJson(Value{{"url", urls[i]}});
      return answer;
    });
  }
  using ServicesFixture::portal;

  std::string reason(std::size_t i = 0) const {
    // "(none)" stands for a failure that did not come or carried no object, so a comparison fails
    // with readable text and nothing is read out of range.
    return failures_->size() > i && (*failures_)[i] ? platform::textOf(*(*failures_)[i], "reason") : "(none)";
  }
  static Value objectOf(const std::vector<std::optional<Value>>& posts, std::size_t i) {
    // An index past the end gives an empty Value, which the comparisons report as a mismatch.
    return i < posts.size() && posts[i] ? *posts[i] : Value();
  }
  // The first record of the box, which is where a failed send puts its record back.
  static Value head() { return platform::valueAt(queue().loadDraft(), 0); }

  std::vector<std::optional<Value>>* failures_ = nullptr;
  std::vector<std::optional<Value>>* successes_ = nullptr;
  std::vector<std::optional<Value>>* photos_ = nullptr;
};

TEST_F(SendPostQueueSendTest, WhatCountsAsAPostThatMayGo) {
  struct Case {
    const char* what;
    Value record;
    int expected;
  };
  const Value onePhoto = Value::array({Value{{"Pic", "assets-library://asset/asset.JPG?id=1&ext=JPG"}}});
  // Thirty characters of three UTF-8 bytes each, 90 bytes in all, so a limit that counted bytes
  // would refuse this title.
  const std::string thirty = platform::replaceAll(std::string(30, '.'), ".", "字");
  const std::vector<Case> cases = {
      {"spaces-only title", newThread(" \n\t ", "正文"), kPostNoTitle},
      {"no title at all", Value{{"kTypeKey", "1"}, {"postContent", "正文"}}, kPostNoTitle},
      {"30 characters with spaces around", newThread("  " + thirty + " \n", "正文"), kPostValid},
      {"31 after trimming", newThread(" " + thirty + "多 ", "正文"), kPostLongTitle},
      {"reply without title", reply("2001", "回复"), kPostValid},
      {"a photo and no text", newThread("标题", "", onePhoto), kPostValid},
      {"no text, no photo", newThread("标题", ""), kPostNoContent},
      {"reply with no text, no photo", reply("2001", ""), kPostNoContent},
      {"spaces-only text", newThread("标题", "   "), kPostValid},
  };
  // The title is trimmed before it is judged, so 30 characters between spaces pass and 31 do not.
  // The text is not trimmed: three spaces count as content, and a photo alone is enough.
  for (const auto& c : cases) EXPECT_EQ(SendPostQueue::postIsValidate(c.record), c.expected) << c.what;
}

TEST_F(SendPostQueueSendTest, PhotoAddressesAndCaptionsFollowTheText) {
  answerUploads({"u1", "u2"});
  const Value pictures = Value::array({picture(addPhoto(40, 30, "a"), "A"), picture(addPhoto(40, 30, "b"), "")});
  sendAndWait(reply("2001", "Hi", pictures));

  const auto sent = portal().requestsTo(kReplyPath);
  ASSERT_EQ(sent.size(), 1u);
  // The text comes first, then each photo as its address in img tags followed by its caption:
  // "Hi", u1 with "A", u2 with nothing after it.
  EXPECT_EQ(sent[0].param("postmessage"), "Hi[img]u1[/img]A[img]u2[/img]");
  EXPECT_EQ(sent[0].param("image_name"), "u1,u2");
  EXPECT_EQ(sent[0].param("tid"), "2001");
  EXPECT_EQ(sent[0].param("fid"), "12");
  EXPECT_EQ(sent[0].param("uid"), "10001");
  EXPECT_EQ(sent[0].param("type"), "2");
  ASSERT_EQ(successes_->size(), 1u);
  EXPECT_EQ(objectOf(*successes_, 0), (Value{{"msg", "回复成功"}, {"type", "reply"}, {"tid", "2001"}, {"fid", "12"}}));
  EXPECT_TRUE(failures_->empty());
  // Once accepted, the record is in neither place: not kept as the sending draft and not put back
  // in the box.
  EXPECT_FALSE(queue().hasSendingTempDraft());
  EXPECT_TRUE(queue().loadDraft().empty());
}

TEST_F(SendPostQueueSendTest, UploadIsOneMultipartPartOfTheTurnedFullScreenPicture) {
  // Orientation "1" asks for a quarter turn, so the 640 by 480 photo has to arrive as 480 by 640.
  // The turn is in the pixels themselves, as the decoded part shows further down.
  sendAndWait(newThread("提车", "新车到了", Value::array({picture(addPhoto(640, 480, "car"), "", "1")})));

  const auto uploads = portal().requestsTo(kUploadPath);
  ASSERT_EQ(uploads.size(), 1u);
  const auto& upload = uploads[0];
  EXPECT_EQ(upload.method, "POST");
  EXPECT_EQ(upload.query, "uid=10001");
  EXPECT_EQ(upload.header("Content-Type"),
            "multipart/form-data; boundary=---------------------------14737809831466499882746641449");
  EXPECT_EQ(upload.header("Cookie"), "iphonecookie=c10001");
  ASSERT_EQ(upload.parts.size(), 1u);
  const std::string& jpeg = upload.parts[0].data;
  // The whole body is compared byte for byte. Each delimiter line is the header's boundary with
  // two more dashes in front, and the closing one has two after it as well.
  EXPECT_EQ(upload.body, "\r\n-----------------------------14737809831466499882746641449\r\n"
                         "Content-Disposition: form-data; name=\"userfile\"; filename=\"ipodfile.jpg\"\r\n"
                         "Content-Type: application/octet-stream\r\n\r\n" +
                             jpeg + "\r\n-----------------------------14737809831466499882746641449--\r\n");
  EXPECT_EQ(upload.body, ImageUploadBody::build(jpeg));
  auto arrived = platform::Image::imageWithData(jpeg);
  ASSERT_TRUE(arrived);
  EXPECT_EQ(arrived->pixelWidth(), 480);  // turned a quarter turn clockwise
  EXPECT_EQ(arrived->pixelHeight(), 640);

  const auto posted = portal().requestsTo(kQueuedThreadPath);
  ASSERT_EQ(posted.size(), 1u);
  // The portal numbers the pictures it takes, so the first upload of a fresh portal is 1.jpg.
  const std::string address = portal().baseUrl() + "/upload/1.jpg";
  EXPECT_EQ(posted[0].param("message"), "新车到了[img]" + address + "[/img]");
  EXPECT_EQ(posted[0].param("image_name"), address);
  EXPECT_EQ(posted[0].param("subject"), "提车");
  EXPECT_EQ(posted[0].param("fid"), "12");
  EXPECT_FALSE(posted[0].param("ver").empty());
  ASSERT_EQ(successes_->size(), 1u);
  // The portal's first new thread.
  const std::string postid = std::to_string(portal::DemoContent(portal().fixturesDir()).catalogue().firstNewThreadId());
  EXPECT_EQ(objectOf(*successes_, 0), (Value{{"type", "post"}, {"postid", postid}, {"fid", "12"}}));
  // The success's time, as "%f" of the seconds since 1970.
  const std::string stamp = platform::textOf(defaults().objectForKey(kSendPostLastTimeKey));
  // The stored text is parsed and printed again with "%f"; equal text shows that it was written in
  // that form, six decimals included.
  EXPECT_EQ(stamp, platform::format("%f", platform::doubleValueOf(Value(stamp))));
  EXPECT_NEAR(platform::doubleValueOf(Value(stamp)), now(), 15);
}

TEST_F(SendPostQueueSendTest, ThirdUploadFailingPutsTheRecordBackAtTheHead) {
  answerUploads({"u1", "u2", ""});
  const Value pictures = Value::array({picture(addPhoto(40, 30, "a"), ""), picture(addPhoto(40, 30, "b"), ""),
                                       picture(addPhoto(40, 30, "c"), "")});
  queue().saveDraft(newThread("三张图", "看图", pictures));
  // Saved second, this draft takes the head and moves the other to index 1. The failed record must
  // then come back at index 0, not at its old place.
  queue().saveDraft(newThread("另一篇", "正文"));
  // The minute that passes makes the failure's time differ from the saving's in kTimeKey, which is
  // written to the minute.
  runFor(60);
  const Value stored = queue().loadDraft()[1];
  queue().sendPost(stored);
  EXPECT_EQ(queue().loadDraft().size(), 1u);  // it left the box while it is sent
  ASSERT_TRUE(runUntil([] { return !queue().isBusy(); }));

  ASSERT_EQ(photos_->size(), 2u);
  // Only finished uploads are announced, counted from 1: "1" and "2" of "3", and nothing for the
  // third, which failed.
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(platform::textOf(objectOf(*photos_, i), "currentIndex"), std::to_string(i + 1));
    EXPECT_EQ(platform::textOf(objectOf(*photos_, i), "totalCount"), "3");
  }
  ASSERT_EQ(failures_->size(), 1u);
  EXPECT_EQ(objectOf(*failures_, 0), (Value{{"reason", "图片上传失败"}, {"type", "sendFailed"}}));
  ASSERT_EQ(queue().loadDraft().size(), 2u);
  EXPECT_EQ(platform::textOf(head(), "postTitle"), "三张图");
  EXPECT_EQ(platform::textOf(head(), "kFailReasonKey"), "图片上传失败");
  EXPECT_EQ(platform::textOf(head(), "kTimeKey"), "2026-12-10 12:01");
  // The record put back gets a new temp_id, so an id read before the send no longer finds it.
  EXPECT_NE(platform::textOf(head(), "temp_id"), platform::textOf(stored, "temp_id"));
  EXPECT_FALSE(queue().hasSendingTempDraft());
  // A failure does not start the spacing; the member may try again at once.
  EXPECT_EQ(queue().canSendPost(), kSendPostAllowed);
  EXPECT_TRUE(portal().requestsTo(kQueuedThreadPath).empty());
}

TEST_F(SendPostQueueSendTest, SendsAreSpacedByThreeWholeSeconds) {
  struct Case {
    double sinceSuccess;
    int expected;
  };
  // The negative rows put the last success ahead of the clock, as when the clock was set back. The
  // distance counts either way: 2.9 seconds ahead is too soon, 3.0 is allowed.
  const std::vector<Case> cases = {{0, kSendPostTooSoon},   {2.9, kSendPostTooSoon}, {3.0, kSendPostAllowed},
                                   {-2.9, kSendPostTooSoon}, {-3.0, kSendPostAllowed}};
  for (const auto& c : cases) {
    defaults().setString(kSendPostLastTimeKey, platform::format("%f", test::kTestStartEpochSeconds - c.sinceSuccess));
    EXPECT_EQ(queue().canSendPost(), c.expected) << c.sinceSuccess;
  }
  // A real success starts the spacing; a send refused for it is kept with its reason.
  defaults().removeObject(kSendPostLastTimeKey);
  sendAndWait(newThread("第一篇", "正文"));
  ASSERT_EQ(successes_->size(), 1u);
  runFor(2.9);
  EXPECT_EQ(queue().canSendPost(), kSendPostTooSoon);
  // The refusal comes inside the call itself, so its reason and the kept draft are read without
  // waiting.
  queue().sendPost(newThread("第二篇", "太快了"));
  EXPECT_EQ(reason(), "发帖间隔过短");
  EXPECT_EQ(platform::textOf(head(), "postTitle"), "第二篇");
  // 2.9 and 0.2 make 3.1 seconds since the success, just past the limit.
  runFor(0.2);
  EXPECT_EQ(queue().canSendPost(), kSendPostAllowed);
}

TEST_F(SendPostQueueSendTest, RefusalWhileBusyLeavesTheSendInFlightAlone) {
  portal().overrideRoute(kQueuedThreadPath, held(R"({"status":1,"postid":"77"})"));
  const Value first = newThread("在路上", "正文");
  queue().sendPost(first);
  // The second send has to come while the first is really in flight, so the test waits until the
  // portal has its request.
  ASSERT_TRUE(awaitWithoutTime([&] { return !portal().requestsTo(kQueuedThreadPath).empty(); }));
  EXPECT_EQ(queue().canSendPost(), kSendPostBusy);

  queue().sendPost(newThread("第二篇", "正文"));
  // A busy queue gives the same reason as one asked too soon; only canSendPost() tells the two
  // apart.
  EXPECT_EQ(reason(), "发帖间隔过短");
  EXPECT_EQ(platform::textOf(head(), "kFailReasonKey"), "发帖间隔过短");
  ASSERT_TRUE(queue().hasSendingTempDraft());
  // There is one slot for the sending draft. The refused record must go straight to the box, or it
  // would overwrite the record in flight.
  EXPECT_EQ(platform::textOf(*defaults().dictionaryForKey(kSendingDraftKey), "postTitle"), "在路上");

  releaseHeldAnswers();
  ASSERT_TRUE(runUntil([] { return !queue().isBusy(); }));
  ASSERT_EQ(successes_->size(), 1u);
  EXPECT_EQ(platform::textOf(objectOf(*successes_, 0), "postid"), "77");
  EXPECT_FALSE(queue().hasSendingTempDraft());
  // What is left is the refused second record; the first went out and is not in the box.
  EXPECT_EQ(queue().loadDraft().size(), 1u);
}

// At every moment of a send the record is stored somewhere: as the sending
// draft before it leaves the box and before the start is announced, and back
// in the box before the sending draft goes.
TEST_F(SendPostQueueSendTest, RecordIsNeverStoredNowhere) {
  // No such thread exists, so the refusal comes from the portal and its own message becomes the
  // reason.
  queue().saveDraft(reply("9999", "回复一个不存在的帖子"));
  const Value stored = queue().loadDraft()[0];
  std::vector<std::string> seen;
  // Both places are read inside the observer, so each entry shows what was stored at the very
  // moment of that notification.
  const auto look = [&](const std::string& moment) {
    const bool inBox = !queue().loadDraft().empty();
    const bool sending = queue().hasSendingTempDraft();
    seen.push_back(moment + (inBox ? " box" : "") + (sending ? " sending" : ""));
  };
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kDraftListDidChangedNotification, [&](const platform::Notification&) { look("changed"); });
  center.addObserver(this, kSendPostBeginNotification, [&](const platform::Notification&) { look("begin"); });
  center.addObserver(this, kSendPostFaildNotification, [&](const platform::Notification&) { look("failed"); });
  sendAndWait(stored);
  // In between, "changed box sending" shows the record in both places: a process ending there
  // leaves it twice, where the other order could leave it nowhere.
  EXPECT_EQ(seen, (std::vector<std::string>{"changed sending", "begin sending", "changed box sending", "failed box"}));
  EXPECT_EQ(reason(), "该帖子不存在或已被删除");
  EXPECT_EQ(platform::textOf(head(), "kFailReasonKey"), "该帖子不存在或已被删除");
}

TEST_F(SendPostQueueSendTest, EveryFailureKeepsTheRecordWithItsReason) {
  struct Case {
    const char* what;
    std::function<Value(SendPostQueueSendTest&)> record;
    std::function<void(SendPostQueueSendTest&)> bend;
    const char* reason;
  };
  // The first rows are refused by the queue's own checks, the next by the photo library, the
  // others by what the portal answers. An answer without a message, or one that is not JSON, falls
  // back to the general reason.
  const std::vector<Case> cases = {
      {"blank title", [](auto&) { return newThread("  ", "正文"); }, [](auto&) {}, "标题为空"},
      {"long title", [](auto&) { return newThread(std::string(31, 'x'), "正文"); }, [](auto&) {}, "标题超过30字"},
      {"nothing to say", [](auto&) { return reply("2001", ""); }, [](auto&) {}, "内容为空"},
      {"photo deleted",
       [](auto&) { return reply("2001", "图", Value::array({picture("assets-library://asset/asset.JPG?id=gone&ext=JPG", "")})); },
       [](auto&) {}, "本地图片被删除"},
      {"library refused",
       [](auto& t) { return reply("2001", "图", Value::array({picture(t.addPhoto(40, 30, "p"), "")})); },
       [](auto&) { platform::services::PhotoLibrary::setAuthorizationStatus(platform::services::kPhotoAccessDenied); },
       "无权限访问相册"},
      {"upload answer without address",
       [](auto& t) { return reply("2001", "图", Value::array({picture(t.addPhoto(40, 30, "q"), "")})); },
       [](auto& t) { t.portal().overrideRoute(kUploadPath, answerWith(R"({"msg":"ok"})")); }, "图片上传失败"},
      {"no answer", [](auto&) { return reply("2001", "回复"); },
       [](auto& t) { t.portal().overrideRoute(kReplyPath, dropped()); }, "数据上传失败"},
      {"refused without a message", [](auto&) { return reply("2001", "回复"); },
       [](auto& t) { t.portal().overrideRoute(kReplyPath, answerWith(R"({"status":0})")); }, "数据上传失败"},
      {"refused, not JSON", [](auto&) { return reply("2001", "回复"); },
       [](auto& t) { t.portal().overrideRoute(kReplyPath, answerWith("<html>")); }, "数据上传失败"},
      {"a kind of record with no address", [](auto&) { return Value{{"kTypeKey", "7"}, {"postContent", "?"}}; },
       [](auto&) {}, "数据上传失败"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    failures_->clear();
    // The box is emptied for each row, so the single draft counted below is this row's own.
    queue().clearDraftBox();
    // The bend is in place before the record is built, so whatever a row does to the portal or the
    // library already holds when its photos are added.
    c.bend(*this);
    sendAndWait(c.record(*this));
    EXPECT_EQ(failures_->size(), 1u);
    EXPECT_EQ(reason(), c.reason);
    EXPECT_EQ(queue().loadDraft().size(), 1u);
    EXPECT_EQ(platform::textOf(head(), "kFailReasonKey"), c.reason);
    EXPECT_FALSE(queue().hasSendingTempDraft());
    // No kind of failure starts the spacing, which is why the rows can follow each other without
    // running the clock.
    EXPECT_EQ(queue().canSendPost(), kSendPostAllowed);
    portal().clearOverrides();
    // Library access is not one of the portal's overrides and has to be given back separately, or
    // the photo rows after it would fail for the wrong reason.
    platform::services::PhotoLibrary::setAuthorizationStatus(platform::services::kPhotoAccessAuthorized);
  }
  EXPECT_TRUE(successes_->empty());
}

TEST_F(SendPostQueueSendTest, QueueGoneMidSendLeavesTheRecordToTheLaunchRecovery) {
  portal().overrideRoute(kReplyPath, held(R"({"status":1,"msg":"回复成功"})"));
  queue().sendPost(reply("2001", "进程结束前发出的回复"));
  ASSERT_TRUE(awaitWithoutTime([&] { return !portal().requestsTo(kReplyPath).empty(); }));
  // The queue goes away with its request still open. The answer released next must reach nobody:
  // neither a success nor a failure may be announced for it.
  SendPostQueue::resetShareQueue();
  releaseHeldAnswers();
  settle();
  EXPECT_TRUE(successes_->empty());
  EXPECT_TRUE(failures_->empty());
  // Being busy belongs to the queue object, while the sending draft is stored in the defaults, so
  // a new queue is idle and yet finds the record.
  EXPECT_FALSE(queue().isBusy());
  ASSERT_TRUE(queue().hasSendingTempDraft());
  // The step a launch takes: the draft that was being sent becomes an ordinary one in the box.
  queue().setSendingTempDraftToNormalDraft();
  ASSERT_EQ(queue().loadDraft().size(), 1u);
  EXPECT_EQ(platform::textOf(head(), "postContent"), "进程结束前发出的回复");
}

TEST_F(SendPostQueueSendTest, FloorAddressIsEscapedOnce) {
  Value floor = reply("2001", "楼中楼");
  // Type "3" is sent to the address in Post_link, not to one built from postID.
  floor["kTypeKey"] = "3";
  // One name is already escaped and the other has raw characters and a space. Escaping everything
  // again would deliver the first as its percent signs; escaping nothing would break the second.
  floor["Post_link"] = portal().baseUrl() + "/bbs/iphone5/reply_api.php?tid=2001&quote_id=501&uname=%E5%BC%A0&at=李 四";
  sendAndWait(floor);
  const auto sent = portal().requestsTo(kReplyPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("uname"), "张");
  EXPECT_EQ(sent[0].param("at"), "李 四");
  EXPECT_EQ(sent[0].param("quote_id"), "501");
  EXPECT_EQ(sent[0].param("postmessage"), "楼中楼");
  // Without photos the parameter is still sent, empty.
  EXPECT_EQ(sent[0].param("image_name"), "");
  EXPECT_EQ(platform::textOf(objectOf(*successes_, 0), "type"), "reply");
}

TEST_F(SendPostQueueSendTest, StatusBarFollowsAPostSentEndToEnd) {
  std::vector<std::string> shown;
  platform::setSystemNoticeListener([&](const platform::SystemNotice& notice) {
    if (notice.kind == platform::kNoticeKindStatusBar) shown.push_back(notice.message);
  });
  sendAndWait(newThread("两张图", "看", Value::array({picture(addPhoto(80, 60, "x"), "左"), picture(addPhoto(60, 80, "y"), "右")})));
  // Each photo has its own line with its number; the thread that follows the uploads adds none
  // until it has succeeded.
  EXPECT_EQ(shown, (std::vector<std::string>{"↑ 帖子发布中（1/2）", "↑ 帖子发布中（2/2）", "√ 帖子发布成功"}));
  // The refused send still shows a line, the one about the draft. After three more seconds the
  // same post goes out, with no count because it has no photos.
  sendAndWait(newThread("无图", "正文"));  // refused: too soon
  runFor(3);
  sendAndWait(newThread("无图", "正文"));
  EXPECT_EQ(shown, (std::vector<std::string>{"↑ 帖子发布中（1/2）", "↑ 帖子发布中（2/2）", "√ 帖子发布成功",
                                             "× 帖子发布失败，已保存为草稿", "↑ 帖子发布中", "√ 帖子发布成功"}));
}

// Three photos of a new thread, one a full-screen shot, all go up to the demo
// portal one after the other, and the thread follows with the three addresses.
TEST_F(SendPostQueueSendTest, EveryPhotoOfAThreeThreadIsUploadedBeforeTheThread) {
  const Value pictures = Value::array({picture(addPhoto(640, 1136, "shot"), "截图"), picture(addPhoto(80, 60, "a"), ""),
                                       picture(addPhoto(60, 80, "b"), "后")});
  queue().sendPost(newThread("三张图", "看图", pictures));
  // A fixed 20 seconds and not a wait for idle: a send that hangs shows up in the checks below as
  // a busy queue.
  runFor(20);
  EXPECT_FALSE(queue().isBusy());
  EXPECT_EQ(portal().requestsTo(kUploadPath).size(), 3u);
  ASSERT_EQ(photos_->size(), 3u);
  ASSERT_EQ(portal().requestsTo(kQueuedThreadPath).size(), 1u);
  const std::string base = portal().baseUrl() + "/upload/";
  // The addresses have to stand in the order of the record's photos, which uploading one after the
  // other makes 1, 2, 3.
  EXPECT_EQ(portal().requestsTo(kQueuedThreadPath)[0].param("image_name"),
            base + "1.jpg," + base + "2.jpg," + base + "3.jpg");
  EXPECT_EQ(successes_->size(), 1u);
  EXPECT_TRUE(failures_->empty()) << reason();
}

// The keys each request of a send went under, in order: the uploads' and
// then the thread's or reply's (a request the transfer tried twice on a
// connection the portal dropped counts once).
std::vector<std::string> queueKeysOf(portal::DemoPortal& portal, const char* finalPath) {
  std::vector<std::string> keys;
  for (const auto& request : portal.requests()) {
    // Other requests in the log have no part in the send and would shift the keys' places.
    if (request.path != kUploadPath && request.path != finalPath) continue;
    std::string key = request.header(kHeaderIdempotencyKey);
    // Only neighbours are merged. A key that came back later in the send would be listed twice and
    // upset the count of three.
    if (keys.empty() || keys.back() != key) keys.push_back(std::move(key));
  }
  return keys;
}

// A record sent again from the draft box, also one found in flight at the
// next launch, goes under the keys of its first send: each photo's upload
// under its own, the thread or reply under the record's. A part changed since
// is a new write under a new key.
TEST_F(SendPostQueueSendTest, ARecordSentAgainGoesUnderTheKeysOfItsFirstSend) {
  struct Case {
    const char* what;
    const char* finalPath;
    bool thread;
  } cases[] = {{"a thread", kQueuedThreadPath, true}, {"a reply", kReplyPath, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    portal().clearLog();
    // Five sends follow, of two photos each, and every upload takes an address: ten in all.
    answerUploads({"u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8", "u9", "u10"});
    // The uploads succeed and only the last request fails, so the record comes back with all three
    // keys already used.
    portal().overrideRoute(c.finalPath, dropped());
    const Value pictures =
        Value::array({picture(addPhoto(40, 30, std::string(c.what) + "1"), ""),
                      picture(addPhoto(40, 30, std::string(c.what) + "2"), "")});
    const Value record = c.thread ? newThread("带图的帖子", "看图", pictures) : reply("2001", "带图的回复", pictures);
    runFor(kSendPostSpacingSeconds + 1);
    sendAndWait(record);
    const auto first = queueKeysOf(portal(), c.finalPath);
    ASSERT_EQ(first.size(), 3u);
    for (const auto& key : first) EXPECT_TRUE(WriteKey::readsAsKey(key)) << key;
    // A set drops repeats, so a size of three means no key was shared between the photos or with
    // the post.
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 3u) << "each upload and the post its own";
    EXPECT_EQ(platform::textOf(head(), kDraftWriteKeyKey), first.back()) << "kept with the failed draft";

    // Sent again from the box: the same keys, in the same order.
    portal().clearLog();
    runFor(kSendPostSpacingSeconds + 1);
    // The route still drops the connection, so this send fails too and the record returns to the
    // box for the third one.
    sendAndWait(head());
    EXPECT_EQ(queueKeysOf(portal(), c.finalPath), first);

    // In flight when the process ended: the launch recovery keeps its keys.
    portal().clearLog();
    portal().overrideRoute(c.finalPath, held(R"({"status":1,"msg":"成功","postid":"9"})"));
    runFor(kSendPostSpacingSeconds + 1);
    // This time the answer is held, to leave the record as a process ending in mid-send would
    // leave it.
    queue().sendPost(head());
    ASSERT_TRUE(awaitWithoutTime([&] { return !portal().requestsTo(c.finalPath).empty(); }));
    SendPostQueue::resetShareQueue();
    releaseHeldAnswers();
    settle();
    ASSERT_TRUE(queue().hasSendingTempDraft());
    queue().setSendingTempDraftToNormalDraft();
    // The interrupted send had already gone out under the first keys; the one after the recovery
    // is checked separately.
    EXPECT_EQ(queueKeysOf(portal(), c.finalPath), first);
    portal().clearLog();
    portal().clearOverrides();
    runFor(kSendPostSpacingSeconds + 1);
    // The record is copied before it is accepted, since the box is empty afterwards; the change
    // below starts from this copy, keys included.
    const Value kept = head();
    sendAndWait(kept);
    EXPECT_EQ(queueKeysOf(portal(), c.finalPath), first);
    EXPECT_TRUE(queue().loadDraft().empty()) << "accepted";

    // The record with other words is a new write under a new key; its photos,
    // as they were, are the same uploads under theirs.
    portal().clearLog();
    runFor(kSendPostSpacingSeconds + 1);
    Value changed = kept;
    // Only the words change and the old key stays in the record, so the queue itself has to notice
    // that the key no longer fits.
    changed[kDraftContentKey] = "改过的正文";
    sendAndWait(changed);
    const auto anew = queueKeysOf(portal(), c.finalPath);
    ASSERT_EQ(anew.size(), 3u);
    EXPECT_EQ(anew[0], first[0]);
    EXPECT_EQ(anew[1], first[1]);
    EXPECT_NE(anew[2], first[2]);
    EXPECT_TRUE(WriteKey::readsAsKey(anew[2])) << anew[2];
    queue().clearDraftBox();
    portal().removeHandler(kUploadPath);
  }
}

// A draft sent again is the same write in each part its member left as it
// was: the photo's upload keeps its key while the photo is the same, the
// thread its key while nothing it sends changed. A part changed since goes
// under a new key: a known key with other content is refused by the portal.
TEST_F(SendPostQueueSendTest, EachPartOfADraftSentAgainKeepsItsKeyWhileItIsUnchanged) {
  // Negative, so that it cannot be mistaken for an index into the first send's three keys.
  constexpr int kNew = -1;  // a key of its own, none of the first send's
  struct Case {
    const char* what;
    std::function<void(Value&)> change;
    // Entries stand in the order of the second send. For swapped photos {1, 0, kNew} means that
    // the first upload goes under what was the second photo's key, and the thread, whose addresses
    // changed order, under a new one.
    int keys[3];  // each request's key: the first send's at that index, or kNew
  } cases[] = {
      {"nothing", [](Value&) {}, {0, 1, 2}},
      {"the words", [](Value& r) { r[kDraftContentKey] = "改过的正文"; }, {0, 1, kNew}},
      {"the title", [](Value& r) { r[kDraftTitleKey] = "改过的标题"; }, {0, 1, kNew}},
      {"a caption", [](Value& r) { r[kDraftPicDataKey][1][kDraftPicTextKey] = "改过的说明"; }, {0, 1, kNew}},
      {"a photo turned", [](Value& r) { r[kDraftPicDataKey][1][kDraftOrientationKey] = "1"; }, {0, kNew, kNew}},
      {"the photos' order", [](Value& r) { std::swap(r[kDraftPicDataKey][0], r[kDraftPicDataKey][1]); }, {1, 0, kNew}},
      {"the member", [](Value&) { signIn("10002"); }, {kNew, kNew, kNew}},
  };
  // Made once for all rows: the photos stay the same, and only a row's change can make a part
  // differ.
  const Value pictures = Value::array({picture(addPhoto(40, 30, "part1"), ""), picture(addPhoto(40, 30, "part2"), "")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last kind of change signs in another member, so each row states whose first send it
    // compares with.
    signIn("10001");
    answerUploads({"u1", "u2", "u3", "u4"});
    portal().overrideRoute(kQueuedThreadPath, dropped());
    portal().clearLog();
    runFor(kSendPostSpacingSeconds + 1);
    sendAndWait(newThread("分部分的帖子", "看图", pictures));
    const auto first = queueKeysOf(portal(), kQueuedThreadPath);
    ASSERT_EQ(first.size(), 3u);

    // A copy of the failed draft with its keys still in it; the change touches the content only
    // and never the keys.
    Value again = head();
    c.change(again);
    portal().clearLog();
    runFor(kSendPostSpacingSeconds + 1);
    sendAndWait(again);
    const auto sent = queueKeysOf(portal(), kQueuedThreadPath);
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
      SCOPED_TRACE(i);
      if (c.keys[i] != kNew) {
        EXPECT_EQ(sent[i], first[static_cast<std::size_t>(c.keys[i])]);
        continue;
      }
      EXPECT_TRUE(WriteKey::readsAsKey(sent[i])) << sent[i];
      // A new key must match none of the first three, not just differ from the one at its own
      // index.
      EXPECT_EQ(std::count(first.begin(), first.end(), sent[i]), 0);
    }
    queue().clearDraftBox();
    portal().removeHandler(kUploadPath);
  }
}

// A draft kept before drafts had keys is given them at its first send, kept
// with it: sent again, it goes under the same.
TEST_F(SendPostQueueSendTest, ADraftKeptWithoutKeysIsGivenThemAtItsFirstSend) {
  portal().overrideRoute(kQueuedThreadPath, dropped());
  queue().saveDraft(newThread("旧草稿", "升级前存的"));
  runFor(kSendPostSpacingSeconds + 1);
  // Saving alone gives no key, so the one seen later must come from the send.
  ASSERT_FALSE(platform::hasKey(head(), kDraftWriteKeyKey));
  sendAndWait(head());
  // The last request is taken because a dropped connection may be tried twice, which logs more
  // than one.
  const std::string given = portal().requestsTo(kQueuedThreadPath).back().header(kHeaderIdempotencyKey);
  ASSERT_TRUE(WriteKey::readsAsKey(given)) << given;
  EXPECT_EQ(platform::textOf(head(), kDraftWriteKeyKey), given);
  runFor(kSendPostSpacingSeconds + 1);
  sendAndWait(head());
  EXPECT_EQ(portal().requestsTo(kQueuedThreadPath).back().header(kHeaderIdempotencyKey), given);
}

// A draft kept by an earlier build keeps each photo's key beside it: sent
// now, the photo's upload goes under that key, each time it is sent.
TEST_F(SendPostQueueSendTest, ADraftKeptByAnEarlierBuildSendsItsPhotoUnderTheKeyItKept) {
  const std::string kept = WriteKey::fresh().text();
  Value photo = picture(addPhoto(40, 30, "earlier"), "");
  // The key sits in the photo's own entry, next to its address, and not on the record as the
  // thread's does.
  photo[kDraftWriteKeyKey] = kept;
  queue().saveDraft(newThread("早先存的草稿", "看图", Value::array({photo})));
  portal().overrideRoute(kUploadPath, dropped());
  runFor(kSendPostSpacingSeconds + 1);
  sendAndWait(head());
  ASSERT_FALSE(portal().requestsTo(kUploadPath).empty());
  // However many tries the dropped connection led to, every one has to carry the kept key.
  for (const auto& request : portal().requestsTo(kUploadPath)) EXPECT_EQ(request.header(kHeaderIdempotencyKey), kept);
  // The failed send must write the photo's entry back with its key, or the next send would start a
  // new upload.
  EXPECT_EQ(platform::textOf(platform::valueAt(platform::valueFor(head(), kDraftPicDataKey), 0), kDraftWriteKeyKey),
            kept);

  portal().clearOverrides();
  portal().clearLog();
  runFor(kSendPostSpacingSeconds + 1);
  sendAndWait(head());
  ASSERT_EQ(portal().requestsTo(kUploadPath).size(), 1u);
  EXPECT_EQ(portal().requestsTo(kUploadPath)[0].header(kHeaderIdempotencyKey), kept);
  EXPECT_EQ(successes_->size(), 1u) << reason();
}

// The portal's world kept in a file of the test's home, so that what it keeps
// can be counted.
class SendPostQueueKeptUploadTest : public SendPostQueueSendTest {
 protected:
  void preparePortal(portal::DemoPortal& portal) override { portal.keepWorldIn(worldFile()); }
  std::string worldFile() const { return (homeDir() / "queue-world.sqlite3").string(); }
  // The uploads the world keeps.
  std::size_t keptUploads() {
    // Opens the file anew for each count, so it reads what was really stored. A file that cannot
    // be opened counts as no uploads.
    auto opened = portal::SqliteMembersStore::open(worldFile());
    if (!opened.store) return 0;
    std::size_t count = 0;
    for (const auto& request : opened.store->kept().value_or(std::vector<portal::KeptRequest>{}))
      count += request.path == kUploadPath;
    return count;
  }
  // The next run of the client on the same home: the defaults read again
  // from their file, a new send queue and API client.
  static void startTheClientAgain() {
    // The order matters: the defaults are written out before the memory copy is dropped, or the
    // draft and its keys would be lost before they are read back.
    ASSERT_TRUE(defaults().synchronize());
    SendPostQueue::resetShareQueue();
    defaults().reset();
    defaults().load();
    Vorn5APIClient::resetSharedClient();
  }
  static std::string photoKeyOf(const Value& record) {
    return platform::textOf(platform::valueAt(platform::valueFor(record, kDraftPicDataKey), 0), kDraftWriteKeyKey);
  }
};

// A photo's upload that the portal kept while the client gave up on it (the
// answer never came in time) is the same upload when its draft is sent again
// from the box, also after the client started again: it goes under the key
// of its first try, the portal answers it as that upload and keeps one
// picture, which the thread then names. Until then the client's table of
// write routes keeps it as a write given up on.
TEST_F(SendPostQueueKeptUploadTest, APhotoUploadGivenUpOnThatThePortalKeptIsKeptOnceWhenItsDraftIsSentAgain) {
  for (const bool restarting : {false, true}) {
    SCOPED_TRACE(restarting ? "sent again after a restart" : "sent again from the box");
    // Counts are taken relative to this, because the second round starts with the first round's
    // picture already in the file.
    const std::size_t keptBefore = keptUploads();
    const Value record = newThread(restarting ? "重启后重发的图" : "重发的图", "看图",
                                   Value::array({picture(addPhoto(40, 30, restarting ? "again2" : "again1"), "")}));
    runFor(kSendPostSpacingSeconds + 1);
    portal().clearLog();
    {
      // Held only inside this block: when it ends the portal answers uploads again, which the
      // second send needs.
      test::AnswerHeld held(portal(), kUploadPath);
      queue().sendPost(record);
      // The portal has dealt with the upload by now and only its answer is kept back, which is
      // just the case where the two sides disagree.
      ASSERT_TRUE(awaitWithoutTime([&] { return held.judged() == 1; }));
      // One second past the client's time limit, so it gives up on an upload that was in fact
      // kept.
      runFor(kRequestTimeoutSeconds + 1);
      EXPECT_FALSE(queue().isBusy());
    }
    // The failures of both rounds are in one list, so this round's is the last.
    EXPECT_EQ(reason(failures_->size() - 1), kSendReasonUploadFailed);
    EXPECT_EQ(keptUploads(), keptBefore + 1) << "the portal kept the upload";
    EXPECT_EQ(PendingWrites::count(), 1u) << "the upload given up on is kept by its row of the write routes";
    const auto firstTry = portal().requestsTo(kUploadPath);
    ASSERT_EQ(firstTry.size(), 1u);
    const std::string key = firstTry[0].header(kHeaderIdempotencyKey);
    ASSERT_TRUE(WriteKey::readsAsKey(key)) << key;
    EXPECT_EQ(photoKeyOf(head()), key) << "kept with the draft";

    // Only the stored draft and its key carry over here; the queue and the API client are new
    // objects.
    if (restarting) startTheClientAgain();
    portal().clearLog();
    runFor(kSendPostSpacingSeconds + 1);
    sendAndWait(head());
    const auto again = portal().requestsTo(kUploadPath);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].header(kHeaderIdempotencyKey), key);
    EXPECT_EQ(keptUploads(), keptBefore + 1) << "one picture";
    EXPECT_EQ(PendingWrites::count(), 0u) << "answered";
    ASSERT_EQ(portal().requestsTo(kQueuedThreadPath).size(), 1u);
    // The number shows which picture was named: in the second round keptBefore is 1, so the thread
    // must name 2.jpg, the one kept while its answer was held. A second copy would have been
    // 3.jpg.
    EXPECT_EQ(portal().requestsTo(kQueuedThreadPath)[0].param("image_name"),
              portal().baseUrl() + "/upload/" + std::to_string(keptBefore + 1) + ".jpg");
    EXPECT_TRUE(queue().loadDraft().empty()) << "accepted";
  }
}

}  // namespace
}  // namespace vorn
