// The demo portal's private messages: what a member sends stays in its
// conversation and brings it to the top of the inbox; refusals keep nothing;
// reading a conversation clears its unread count.
#include <httplib.h>

#include <string>

#include "platform/foundation/Value.h"
#include "PortalJson.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

using platform::Value;

class PrivateMessagesTest : public VornTest {
 protected:
  Value fetchJson(const std::string& target) { return portalJsonAt(portal().port(), target); }
  Value send(const std::string& encodedName, const std::string& encodedText) {
    return fetchJson("/app/5/sendMsg.php?uName=" + encodedName + "&uid=10001&msgContent=" + encodedText);
  }
  Value inbox(int page = 1) { return fetchJson("/app/5/getMsgList.php?uid=10001&page=" + std::to_string(page)); }
  Value conversation(const std::string& msgid, int offset = 0) {
    return fetchJson("/app/5/getMsgContentById.php?uid=10001&msgid=" + msgid + "&offset=" + std::to_string(offset) +
                     "&limit=10");
  }
  static std::string msgidOf(const Value& inboxPage, const std::string& name) {
    for (const auto& row : inboxPage)
      if (platform::plainTextOf(row, "uName") == name) return platform::plainTextOf(row, "msgid");
    return "";
  }
};

// 成都胖哥 (the fourth conversation), 山路车手 (a hand-written member with no
// conversation yet) and 电车先锋 (a catalogue member with none).
TEST_F(PrivateMessagesTest, ASentMessageStaysInItsConversationWhichComesFirstInTheInbox) {
  struct Case {
    const char* encodedName;
    const char* name;
    const char* encodedText;
    const char* text;
  };
  const Case cases[] = {
      {"%E6%88%90%E9%83%BD%E8%83%96%E5%93%A5", "成都胖哥", "%E6%98%8E%E5%A4%A9%E8%A7%81", "明天见"},
      {"%E5%B1%B1%E8%B7%AF%E8%BD%A6%E6%89%8B", "山路车手", "%E4%BD%A0%E5%A5%BD", "你好"},
      {"%E7%94%B5%E8%BD%A6%E5%85%88%E9%94%8B", "电车先锋", "hello", "hello"},
  };
  std::string earlier;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Value answer = send(c.encodedName, c.encodedText);
    ASSERT_EQ(platform::intValueOf(answer, "status"), 1);
    const std::string ptid = platform::plainTextOf(answer, "msgid");
    ASSERT_FALSE(ptid.empty());
    EXPECT_NE(ptid, earlier) << "each message has an id of its own";
    earlier = ptid;

    const Value first = inbox();
    ASSERT_GE(platform::countOf(first), 1u);
    const Value& top = platform::valueAt(first, 0);
    EXPECT_EQ(platform::plainTextOf(top, "uName"), c.name);
    EXPECT_EQ(platform::plainTextOf(top, "msgContent"), c.text);
    EXPECT_EQ(platform::plainTextOf(top, "newmsgNum"), "0");

    const Value messages = conversation(platform::plainTextOf(top, "msgid"));
    ASSERT_GE(platform::countOf(messages), 1u);
    const Value& newest = platform::valueAt(messages, 0);
    EXPECT_EQ(platform::plainTextOf(newest, "ptid"), ptid);
    EXPECT_EQ(platform::plainTextOf(newest, "msgContent"), c.text);
    EXPECT_EQ(platform::plainTextOf(newest, "type"), "2");
    // Kept: asked again, the conversation still holds it.
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(conversation(platform::plainTextOf(top, "msgid")), 0), "ptid"),
              ptid);
  }
  // The inbox keeps its page size and every conversation once.
  EXPECT_EQ(platform::countOf(inbox(1)), 10u);
  EXPECT_EQ(platform::countOf(inbox(1)) + platform::countOf(inbox(2)), 16u);

  // A sent message can be deleted by its id.
  const Value deleted = fetchJson("/app/5/deleteMsgById.php?uid=10001&action=1&mid=" + earlier);
  EXPECT_EQ(platform::intValueOf(deleted, "status"), 1);
  const Value rest = conversation(msgidOf(inbox(), "电车先锋"));
  ASSERT_EQ(platform::countOf(rest), 1u);
  EXPECT_FALSE(platform::hasKey(platform::valueAt(rest, 0), "ptid")) << "only the top-reached record is left";
}

TEST_F(PrivateMessagesTest, RefusedMessagesAreNotKept) {
  struct Case {
    const char* encodedName;
    const char* encodedText;
    const char* reason;
  };
  const char* hu = "%E6%88%90%E9%83%BD%E8%83%96%E5%93%A5";  // 成都胖哥
  const Case cases[] = {
      {hu, "%E7%9C%8Bhttp%3A%2F%2Fexample.com", "站内信不能包含网址"},
      {hu, "%E5%A4%B1%E8%B4%A5", "发送失败，请稍后再试"},  // 失败
      {"nobody", "hi", "该用户不存在"},
  };
  const std::string before = platform::toJson(inbox());
  for (const auto& c : cases) {
    const Value answer = send(c.encodedName, c.encodedText);
    EXPECT_EQ(platform::intValueOf(answer, "status"), 0) << c.encodedText;
    EXPECT_EQ(platform::plainTextOf(answer, "msg"), c.reason);
    EXPECT_FALSE(platform::hasKey(answer, "msgid"));
  }
  EXPECT_EQ(platform::toJson(inbox()), before);
}

TEST_F(PrivateMessagesTest, ReadingAConversationClearsItsUnreadCount) {
  const Value first = inbox();
  const Value& third = platform::valueAt(first, 2);  // 老陈爱自驾, 12 unread
  ASSERT_EQ(platform::plainTextOf(third, "newmsgNum"), "12");
  const std::string msgid = platform::plainTextOf(third, "msgid");
  // An older page leaves the count alone; the newest page reads it.
  conversation(msgid, 10);
  EXPECT_EQ(platform::plainTextOf(platform::valueAt(inbox(), 2), "newmsgNum"), "12");
  conversation(msgid);
  EXPECT_EQ(platform::plainTextOf(platform::valueAt(inbox(), 2), "newmsgNum"), "0");
  EXPECT_EQ(platform::plainTextOf(platform::valueAt(inbox(), 0), "newmsgNum"), "2") << "the others keep theirs";
}

// Every row of the inbox, on every page, shows the newest message its
// conversation holds and its time: as it starts, once messages arrived, and
// once the newest was deleted.
TEST_F(PrivateMessagesTest, EveryInboxRowShowsItsConversationsNewestMessage) {
  auto rowsAgree = [&](const char* when) {
    SCOPED_TRACE(when);
    int rows = 0;
    for (int page = 1; page <= 2; ++page) {
      for (const auto& row : inbox(page)) {
        ++rows;
        const Value newest = platform::valueAt(conversation(platform::plainTextOf(row, "msgid")), 0);
        EXPECT_EQ(platform::plainTextOf(row, "msgContent"), platform::plainTextOf(newest, "msgContent")) << platform::toJson(row);
        EXPECT_EQ(platform::plainTextOf(row, "date"), platform::plainTextOf(newest, "date")) << platform::toJson(row);
      }
    }
    EXPECT_EQ(rows, 14);
  };
  rowsAgree("as the inbox starts");
  const std::string first = platform::plainTextOf(platform::valueAt(inbox(), 0), "msgid");
  ASSERT_EQ(platform::intValueOf(fetchJson("/app/5/getMsgNumById.php?uid=10001&msgId=" + first), "msgNum"), 2);
  rowsAgree("once messages arrived");
  const Value second = platform::valueAt(inbox(), 1);
  const std::string newest = platform::plainTextOf(platform::valueAt(conversation(platform::plainTextOf(second, "msgid")), 0), "ptid");
  ASSERT_EQ(platform::intValueOf(fetchJson("/app/5/deleteMsgById.php?uid=10001&action=1&mid=" + newest), "status"), 1);
  rowsAgree("once the newest was deleted");
}

}  // namespace
}  // namespace vorn::test
