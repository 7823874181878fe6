// A private message sent under a write key shows that key in its sender's
// conversation and nowhere else: not in the recipient's conversation, not in
// either inbox. Each message shows its own key however alike the words, a
// resend under a key adds no message, a message sent without one shows none,
// and the keys show the same once the portal started again on its world.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "portal/PrivateMessages.h"
#include "portal/WriteKeys.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kSameWords[] = "楼下等你";
constexpr char kFirstKey[] = "11111111-1111-4111-8111-111111111111";
constexpr char kSecondKey[] = "22222222-2222-4222-8222-222222222222";
constexpr char kReplyKey[] = "33333333-3333-4333-8333-333333333333";

class SentMessageKeysTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
  }
  // What `uid` asks of `path`, sent under `key` ("" for none).
  std::string asked(const std::string& uid, const char* path, const httplib::Params& params,
                    const std::string& key = "") {
    httplib::Headers headers{{"Cookie", "iphonecookie=c0ffee" + uid}};
    if (!key.empty()) headers.emplace(portal::kWriteKeyHeader, key);
    auto client = portalClient(portal().baseUrl());
    return answerOf(client.Post(path, headers, params)).body;
  }
  Value message(const std::string& from, const std::string& toName, const std::string& text, const std::string& key) {
    return parsed({200, asked(from, portal::kSendMsgPath, {{"uid", from}, {"uName", toName}, {"msgContent", text}}, key)});
  }
  std::string inbox(const std::string& uid) { return asked(uid, portal::kMsgListPath, {{"uid", uid}, {"page", "1"}}); }
  // The conversation of `uid` with `partner`, newest first; null when none.
  Value conversation(const std::string& uid, const std::string& partner) {
    for (const auto& row : parsed({200, inbox(uid)}))
      if (platform::plainTextOf(row, "uId") == partner)
        return parsed({200, asked(uid, portal::kMsgContentByIdPath,
                                  {{"uid", uid}, {"msgid", platform::plainTextOf(row, "msgid")}, {"offset", "0"},
                                   {"limit", "20"}})});
    return nullptr;
  }
};

TEST_F(SentMessageKeysTest, AMessageShowsTheKeyItWasSentUnderToItsSenderAlone) {
  const std::string base = portal().baseUrl();
  const std::string sender = registerPortalMember(base, "键信甲", "13966660001");
  const std::string partner = registerPortalMember(base, "键信乙", "13966660002");
  ASSERT_FALSE(sender.empty() || partner.empty());

  const Value first = message(sender, "键信乙", kSameWords, kFirstKey);
  ASSERT_EQ(platform::plainTextOf(first, "status"), "1");
  EXPECT_EQ(message(sender, "键信乙", kSameWords, kFirstKey), first) << "a resend";
  ASSERT_EQ(platform::plainTextOf(message(sender, "键信乙", kSameWords, kSecondKey), "status"), "1");
  ASSERT_EQ(platform::plainTextOf(message(sender, "键信乙", kSameWords, ""), "status"), "1");
  ASSERT_EQ(platform::plainTextOf(message(partner, "键信甲", "好的", kReplyKey), "status"), "1");

  // Each member's conversation, newest first: whose message, and the key it shows ("" none).
  struct Shown {
    std::string type;
    std::string key;
    bool operator==(const Shown&) const = default;
  };
  const auto shown = [](const Value& messages) {
    std::vector<Shown> list;
    for (const auto& record : messages)
      list.push_back({platform::plainTextOf(record, "type"), platform::plainTextOf(record, portal::kSentUnderKeyField)});
    return list;
  };
  const auto keysShowOnlyToTheirSender = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(shown(conversation(sender, partner)),
              (std::vector<Shown>{{"1", ""}, {"2", ""}, {"2", kSecondKey}, {"2", kFirstKey}}));
    EXPECT_EQ(shown(conversation(partner, sender)),
              (std::vector<Shown>{{"2", kReplyKey}, {"1", ""}, {"1", ""}, {"1", ""}}));
    EXPECT_EQ(platform::toJson(conversation(sender, partner)).find(kReplyKey), std::string::npos);
    for (const char* key : {kFirstKey, kSecondKey})
      EXPECT_EQ(platform::toJson(conversation(partner, sender)).find(key), std::string::npos) << key;
    for (const std::string& uid : {sender, partner})
      for (const char* key : {kFirstKey, kSecondKey, kReplyKey})
        EXPECT_EQ(inbox(uid).find(key), std::string::npos) << uid << " " << key;
  };
  keysShowOnlyToTheirSender("as sent");
  ASSERT_TRUE(startPortal());
  keysShowOnlyToTheirSender("after a restart on the world's file");
  EXPECT_EQ(message(sender, "键信乙", kSameWords, kSecondKey), message(sender, "键信乙", kSameWords, kSecondKey));
  EXPECT_EQ(platform::countOf(conversation(sender, partner)), 4u) << "a resend after the restart adds nothing";
}

}  // namespace
}  // namespace vorn::test
