// Another program holds the world's file (a write of its own, an exclusive
// lock): a write the portal answers meanwhile cannot be kept, and what was
// kept cannot be read back. A world that does not read back whole is no
// world: the portal answers every request busy (503, remembered under no
// key) until the file reads again, which the next request after the lock
// goes finds without a restart, and a portal started while it is held does
// the same. No member is unknown meanwhile, no uid is handed out again, no
// refusal of an empty world is remembered, and each write its member sends
// again under its key once the lock went is kept once. The portal says on
// stderr why it answers busy, once a spell, not once a request.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>

#include "PortalMember.h"
#include "PortalProgram.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/MemberRegistration.h"
#include "portal/PrivateMessages.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kLockedProfilePath[] = "/app/5/get_user_info.php";
constexpr char kLockedReplyPath[] = "/bbs/iphone5/reply_api.php";
constexpr char kLockedThread[] = "2001";
constexpr char kLockedMessage[] = "锁着的时候发的私信";
constexpr char kLockedReply[] = "锁着的时候回的帖";

// The world's file held by a connection of SQLite's own, as another program
// writing to it holds it: nobody else reads or writes it until let go.
class HeldWorldFile {
 public:
  explicit HeldWorldFile(const std::string& file)
      : db_(platform::SqliteDatabase::open(file, platform::SqliteDatabase::Access::ReadWriteCreate)) {
    held_ = db_ && db_->execute("BEGIN EXCLUSIVE");
  }
  ~HeldWorldFile() { letGo(); }
  HeldWorldFile(const HeldWorldFile&) = delete;
  HeldWorldFile& operator=(const HeldWorldFile&) = delete;

  bool held() const { return held_; }
  void letGo() {
    if (held_) db_->execute("ROLLBACK");
    held_ = false;
  }

 private:
  std::optional<platform::SqliteDatabase> db_;
  bool held_ = false;
};

constexpr char kHeldSaid[] = "held by another process";

int timesIn(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

ClientWrite verifyOf(const std::string& telephone) {
  return {"", portal::kRegisterFromAppPath, {{"type", "verify"}, {"telephone", telephone}}, false};
}
ClientWrite registrationOf(const std::string& name, const std::string& telephone) {
  return {"",
          portal::kRegisterFromAppPath,
          {{"type", "reg"}, {"uname", name}, {"pwd", "secret12"}, {"telephone", telephone}, {"pincode", portal::kDemoSmsCode}},
          false};
}

class LockedWorldFileTest : public TickingWorldFixture {
 protected:
  void SetUp() override {
    TickingWorldFixture::SetUp();
    // A write meets the held file at once, rather than after waiting for it.
    portal().setWorldFileWait(std::chrono::milliseconds(0));
  }
  static ClientWrite messageOf(const std::string& from, const std::string& toName) {
    return {from, portal::kSendMsgPath, {{"uid", from}, {"uName", toName}, {"msgContent", kLockedMessage}}};
  }
  static ClientWrite replyOf(const std::string& uid) {
    return {uid, kLockedReplyPath, {{"fid", ""}, {"tid", kLockedThread}, {"uid", uid}, {"postmessage", kLockedReply}, {"type", "2"}, {"image_name", ""}}};
  }
  std::string nameOf(const std::string& uid) {
    return platform::plainTextOf(parsed(send({uid, kLockedProfilePath, {{"uid", uid}, {"myuid", uid}}, false}, "")),
                                 "username");
  }
  std::string inbox(const std::string& uid) {
    return send({uid, portal::kMsgListPath, {{"uid", uid}, {"page", "1"}}, false}, "").body;
  }
  std::string threadPages() {
    std::string pages;
    for (int p = 1; p <= 4; ++p)
      pages += getAnswer(std::string("/bbs/bbs_iphone_5.php?tid=") + kLockedThread + "&p=" + std::to_string(p)).body;
    return pages;
  }
  // The answer is the portal's busy one, remembered under no key.
  static void expectBusy(const WorldAnswer& answer, const char* what) {
    EXPECT_EQ(answer.status, portal::kWorldBusyStatus) << what << ": " << answer.body;
    const Value body = parsed(answer);
    EXPECT_EQ(platform::plainTextOf(body, "status"), "0") << what;
    EXPECT_EQ(platform::plainTextOf(body, "msg"), portal::kWorldBusyText) << what;
    EXPECT_FALSE(platform::hasKey(body, "uid")) << what;
  }
};

TEST_F(LockedWorldFileTest, WhileTheFileIsHeldEveryRequestIsBusyAndAfterItTheWorldAnswersWhole) {
  const std::string a = registerPortalMember(portal().baseUrl(), "锁前甲", "13966660001");
  const std::string b = registerPortalMember(portal().baseUrl(), "锁前乙", "13966660002");
  ASSERT_FALSE(a.empty() || b.empty());
  const long long keptBefore = keptRows();

  HeldWorldFile hold(file_);
  ASSERT_TRUE(hold.held());
  testing::internal::CaptureStderr();
  // The write that meets the lock: taken by the world in memory, not kept.
  expectBusy(send(messageOf(a, "锁前乙"), "message-under-lock"), "a message its file could not take");
  // From then on the world is not read back: nothing is answered from it.
  expectBusy(send(replyOf(a), "reply-under-lock"), "a reply, which an empty world would refuse");
  expectBusy(send(verifyOf("13966660003"), "verify-under-lock"), "a newcomer's SMS code");
  expectBusy(send(registrationOf("锁时新人", "13966660003"), "register-under-lock"),
             "a registration, which an empty world would number over 锁前甲");
  expectBusy(send({a, kLockedProfilePath, {{"uid", a}, {"myuid", a}}, false}, ""), "a member's profile");
  expectBusy(send({b, portal::kMsgListPath, {{"uid", b}, {"page", "1"}}, false}, ""), "a member's messages");
  expectBusy(getAnswer("/pic/120x90/7.jpg"), "a picture");
  {
    auto client = portalClient(portal().baseUrl());
    auto answer = client.Get(kLockedProfilePath);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get_header_value(portal::kRetryAfterHeader), std::to_string(portal::kWorldBusyRetrySeconds));
  }
  expectBusy(send(replyOf(a), "reply-under-lock"), "a reply sent again while the file is held");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(timesIn(said, kHeldSaid), 1) << said;
  EXPECT_NE(said.find(file_), std::string::npos) << said;

  hold.letGo();
  // The next request reads the world again: its members are known.
  EXPECT_EQ(nameOf(a), "锁前甲");
  EXPECT_EQ(nameOf(b), "锁前乙");
  // The writes sent again under their keys are judged by the whole world,
  // and each is kept once, however often it is sent.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "sent again once the lock went" : "and once more");
    EXPECT_EQ(platform::plainTextOf(parsed(send(messageOf(a, "锁前乙"), "message-under-lock")), "status"), "1");
    EXPECT_EQ(platform::plainTextOf(parsed(send(replyOf(a), "reply-under-lock")), "status"), "1");
    EXPECT_EQ(timesIn(inbox(b), kLockedMessage), 1) << inbox(b);
    EXPECT_EQ(timesIn(threadPages(), kLockedReply), 1);
    EXPECT_EQ(keptRows(), keptBefore + 2);
  }
  // The newcomer registers under the keys of the lock's tries, as a new member.
  EXPECT_EQ(platform::plainTextOf(parsed(send(verifyOf("13966660003"), "verify-under-lock")), "3"), "1");
  const Value joined = parsed(send(registrationOf("锁时新人", "13966660003"), "register-under-lock"));
  ASSERT_EQ(platform::plainTextOf(joined, "5"), "1") << platform::toJson(joined);
  const std::string newcomer = platform::plainTextOf(joined, "uid");
  EXPECT_NE(newcomer, a);
  EXPECT_NE(newcomer, b);
  EXPECT_EQ(nameOf(a), "锁前甲");
  EXPECT_EQ(nameOf(newcomer), "锁时新人");
  EXPECT_EQ(timesIn(inbox(newcomer), kLockedMessage), 0) << "another member's messages are not the newcomer's";
}

// The same world started while the file is held answers busy, not as a
// world that never was, and reads its world once the lock goes, with no
// start again: the portal as a program of its own, as the client runs it.
TEST_F(LockedWorldFileTest, APortalStartedWhileTheFileIsHeldAnswersBusyUntilItReads) {
  const std::string a = registerPortalMember(portal().baseUrl(), "重启前甲", "13966660011");
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(replyToPortalThread(portal().baseUrl(), kLockedThread, a, "重启前的回复"), "1");
  portal_.reset();

  HeldWorldFile hold(file_);
  ASSERT_TRUE(hold.held());
  const std::string errFile = file_ + ".said";
  PortalProgram program(file_, errFile);
  ASSERT_EQ(program.address().rfind("http://", 0), 0u) << "vorn-portal did not start on a held file";
  auto client = portalClient(program.address());
  auto answerOf = [&client](const std::string& target, const httplib::Headers& headers = {}) {
    auto result = client.Get(target, headers);
    return result ? WorldAnswer{result->status, result->body} : WorldAnswer{};
  };
  const std::string profile = std::string(kLockedProfilePath) + "?uid=" + a + "&myuid=" + a;
  const httplib::Headers registering = {{portal::kWriteKeyHeader, "register-at-a-held-start"}};
  const std::string registration = std::string(portal::kRegisterFromAppPath) +
                                   "?type=reg&uname=%E9%87%8D%E5%90%AF%E6%96%B0%E4%BA%BA&pwd=secret12"
                                   "&telephone=13966660012&pincode=" + portal::kDemoSmsCode;
  const std::string verify = std::string(portal::kRegisterFromAppPath) + "?type=verify&telephone=13966660012";
  expectBusy(answerOf(profile), "a member's profile");
  expectBusy(answerOf(verify, withWriteKey()), "a newcomer's SMS code");
  expectBusy(answerOf(registration, registering), "a registration");
  // Said at the start, and not again for each request.
  const std::string said = platform::readFileText(errFile).value_or("");
  EXPECT_EQ(timesIn(said, kHeldSaid), 1) << said;

  hold.letGo();
  EXPECT_EQ(platform::plainTextOf(parsed(answerOf(profile)), "username"), "重启前甲");
  EXPECT_EQ(platform::plainTextOf(parsed(answerOf(verify, withWriteKey())), "3"), "1");
  const Value joined = parsed(answerOf(registration, registering));
  ASSERT_EQ(platform::plainTextOf(joined, "5"), "1") << platform::toJson(joined);
  EXPECT_NE(platform::plainTextOf(joined, "uid"), a);
  EXPECT_NE(answerOf(std::string("/bbs/bbs_iphone_5.php?tid=") + kLockedThread + "&p=3").body.find("重启前的回复"),
            std::string::npos);
}

}  // namespace
}  // namespace vorn::test
