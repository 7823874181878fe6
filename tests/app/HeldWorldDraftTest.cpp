// A member's draft published from the draft box while another program holds
// the portal's world file (the portal started again meanwhile, so that it
// cannot read its world): the portal answers busy, not "请先登录" of a world
// that knows nobody, and the draft stays in the box under the key of its
// act. Sent again once the file is let go, it goes out, and the portal keeps
// it once.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <optional>
#include <string>

#include "app/PortalProcess.h"
#include "forum/compose/DraftBoxCellButton.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/DraftBoxToolCell.h"
#include "forum/compose/SendPostQueue.h"
#include "messages/MessageScreenFixture.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Value.h"
#include "portal/MemberCheck.h"
#include "portal/MemberRegistration.h"
#include "support/DraftBoxTools.h"
#include "support/PortalClient.h"
#include "support/SignedInMember.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

constexpr char kHeldThread[] = "2001";
constexpr char kHeldReplyWords[] = "锁着文件时存的草稿";
constexpr char kHeldMemberName[] = "草稿箱车友";
constexpr char kHeldTelephone[] = "13955550001";

class HeldWorldDraftTest : public MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    world_ = (homeDir() / "held-world.sqlite3").string();
    startThePortal();
  }
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(&box_);
    box_.reset();
    child_.reset();
    letGo();
    MessageScreenTest::TearDown();
  }

  void startThePortal() {
    child_ = shell::PortalProcess::start({}, kTestStartEpochSeconds, world_);
    ASSERT_TRUE(child_) << "vorn-portal did not start";
    PortalHosts::setAllBaseUrls(child_->baseUrl());
    Vorn5APIClient::resetSharedClient();
  }
  // A member the portal numbered itself, as a newcomer in a world of its
  // own would be numbered again; its uid.
  std::string registered() {
    auto client = portalClient(child_->baseUrl());
    client.Get(portal::kRegisterFromAppPath, httplib::Params{{"type", "verify"}, {"telephone", kHeldTelephone}},
               httplib::Headers{});
    auto answer = client.Get(portal::kRegisterFromAppPath,
                             httplib::Params{{"type", "reg"},
                                             {"uname", kHeldMemberName},
                                             {"pwd", "secret12"},
                                             {"telephone", kHeldTelephone},
                                             {"pincode", portal::kDemoSmsCode}},
                             httplib::Headers{});
    if (!answer) return "";
    return platform::plainTextOf(platform::parseJson(answer->body).value_or(platform::Value()), "uid");
  }
  // Another program's write holding the world's file: nobody else reads or
  // writes it until letGo().
  void hold() {
    holder_ = platform::SqliteDatabase::open(world_, platform::SqliteDatabase::Access::ReadWriteCreate);
    ASSERT_TRUE(holder_ && holder_->execute("BEGIN EXCLUSIVE"));
  }
  void letGo() {
    if (holder_) holder_->execute("ROLLBACK");
    holder_.reset();
  }
  // The draft box's newest draft sent with 发布; true once the queue is done with it.
  bool publishedFromTheBox() {
    if (!box_) {
      box_ = std::make_shared<DraftBoxController>();
      container->pushChildViewController(box_);
      runFor(0.6);
    }
    auto tools = newestDraftsToolsIn(*box_);
    if (!tools) return false;
    TestDriver::tap(tools->sendButton());
    auto& queue = SendPostQueue::shareQueue();
    return runUntil([&] { return !queue.isBusy(); }, 60);
  }
  // How often the thread's pages show the draft's words.
  int timesShown() {
    auto client = portalClient(child_->baseUrl());
    int times = 0;
    for (int p = 1; p <= 4; ++p) {
      auto page = client.Get(std::string("/bbs/bbs_iphone_5.php?tid=") + kHeldThread + "&p=" + std::to_string(p));
      if (!page) continue;
      for (auto at = page->body.find(kHeldReplyWords); at != std::string::npos;
           at = page->body.find(kHeldReplyWords, at + 1))
        ++times;
    }
    return times;
  }

  std::string world_;
  std::unique_ptr<shell::PortalProcess> child_;
  std::optional<platform::SqliteDatabase> holder_;
  std::shared_ptr<DraftBoxController> box_;
};

TEST_F(HeldWorldDraftTest, ADraftPublishedWhileTheWorldCannotBeReadStaysAndGoesOutOnceAfter) {
  const std::string uid = registered();
  ASSERT_FALSE(uid.empty());
  storeSignedInMember(uid, kHeldMemberName, std::string(portal::kMemberCookiePrefix) + uid, "auth-" + uid);
  auto& queue = SendPostQueue::shareQueue();
  queue.saveDraft(platform::Value{{kDraftTypeKey, kDraftTypeReply}, {kDraftTitleKey, "主题"},
                                  {kDraftContentKey, kHeldReplyWords}, {kDraftPicDataKey, platform::Value::array()},
                                  {kDraftForumIdKey, "12"}, {kDraftPostIdKey, kHeldThread}});
  open();
  int failures = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &box_, kSendPostFaildNotification, [&failures](const platform::Notification&) { ++failures; });

  // The portal starts again while another program holds its world's file.
  child_.reset();
  hold();
  startThePortal();
  ASSERT_TRUE(publishedFromTheBox());
  EXPECT_EQ(failures, 1) << "帖子发布失败, once";
  ASSERT_EQ(queue.loadDraft().size(), 1u) << "the draft stays in its box";
  const platform::Value kept = platform::valueAt(queue.loadDraft(), 0);
  EXPECT_EQ(platform::plainTextOf(kept, kDraftContentKey), kHeldReplyWords);
  const std::string key = platform::plainTextOf(kept, kDraftWriteKeyKey);
  EXPECT_FALSE(key.empty()) << "kept under the key of its act";
  EXPECT_EQ(platform::plainTextOf(kept, kDraftFailReasonKey).find("请先登录"), std::string::npos);

  letGo();
  runFor(kSendPostSpacingSeconds + 1);
  ASSERT_TRUE(publishedFromTheBox());
  EXPECT_EQ(failures, 1) << "no failure once the world reads";
  EXPECT_TRUE(queue.loadDraft().empty());
  EXPECT_EQ(timesShown(), 1);
}

}  // namespace
}  // namespace vorn::test
