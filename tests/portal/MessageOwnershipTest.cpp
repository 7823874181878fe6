// A member's message centre is theirs alone: every service that reads,
// marks or deletes private messages, system notices or replies received
// speaks for the one member its uid or its sign-in cookie names. A request
// naming nobody, or a cookie and a uid of two members, is refused; another
// member asking for a conversation not theirs is refused; either way nothing
// changes, in memory or in the world's file, as the party reads it back.
// Another member asking for a list gets their own, with nothing of the party's.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "portal/MailboxMember.h"
#include "portal/MemberCheck.h"
#include "portal/MemberMailbox.h"
#include "portal/PrivateMessages.h"
#include "portal/RepliesToMe.h"
#include "portal/SystemNotices.h"
#include "portal/UnreadCounts.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

// The party: the demo member, whose boxes are full. The other member's are empty.
constexpr char kParty[] = "10001";
constexpr char kOtherMember[] = "10002";

// Who a request says it comes from: a "uid" parameter and a sign-in cookie,
// each left out when "".
struct Asker {
  const char* what;
  const char* uid;
  const char* cookieUid;
};

enum class Outcome {
  SignedOut,   // refused: names nobody
  Mismatch,    // refused: the cookie and the uid name two members
  NotTheirs,   // refused: the conversation is another member's
  OwnBox,      // answered from the asker's own (empty) box
  PartyServed  // the party's own request
};

struct MailboxRoute {
  const char* path;
  httplib::Params params;
  Outcome otherMember;     // NotTheirs or OwnBox
  const char* partyShows;  // in the party's answer, and in no other's
  bool partyKeeps;         // the party's request changes their boxes
};

std::string routeText(const MailboxRoute& route) {
  return std::string(route.path) + "?" + httplib::detail::params_to_query_str(route.params);
}

class MessageOwnershipTest : public WorldFileFixture {
 protected:
  Value ask(const Asker& asker, const std::string& path, httplib::Params params) {
    if (*asker.uid) params.emplace("uid", asker.uid);
    httplib::Headers headers;
    if (*asker.cookieUid) headers.emplace("Cookie", std::string(portal::kMemberCookieName) + "=" +
                                                        portal::kMemberCookiePrefix + asker.cookieUid);
    auto client = portalClient(portal().baseUrl());
    return parsed(answerOf(client.Post(path, headers, params)));
  }

  // Everything of the party's boxes, read by the party in ways that change
  // nothing: both inbox pages, the counts, the conversations past their
  // newest message (asking for the newest page would read them), the notices
  // past the first page and the replies.
  std::string partyBoxes() {
    const Asker party{"party", kParty, kParty};
    std::string all;
    auto add = [&](const std::string& path, const httplib::Params& params) {
      all += path + " " + platform::toJson(ask(party, path, params)) + "\n";
    };
    add(portal::kMsgListPath, {{"page", "1"}});
    add(portal::kMsgListPath, {{"page", "2"}});
    add(portal::kMsgNumPath, {});
    for (const char* msgid : {"5001", "5002", "5003", "5004"})
      add(portal::kMsgContentByIdPath, {{"msgid", msgid}, {"offset", "1"}, {"limit", "500"}});
    add(portal::kNoticeListPath, {{"offset", "10"}, {"limit", "10"}});
    add(portal::kReplyListPath, {{"offset", "0"}, {"limit", "100"}});
    return all;
  }
};

TEST_F(MessageOwnershipTest, OnlyTheMemberWhoseBoxItIsReadsMarksOrDeletesIt) {
  ASSERT_TRUE(startPortal());
  const std::vector<Asker> strangers = {
      {"no member", "", ""},
      {"another member", kOtherMember, kOtherMember},
      {"the party's uid with another member's cookie", kParty, kOtherMember},
      {"another member's uid with the party's cookie", kOtherMember, kParty},
  };
  const Outcome strangerOutcomes[] = {Outcome::SignedOut, Outcome::OwnBox, Outcome::Mismatch, Outcome::Mismatch};
  // In an order that leaves each route something of the party's to touch.
  const std::vector<MailboxRoute> routes = {
      {portal::kMsgListPath, {{"page", "1"}}, Outcome::OwnBox, "江南小周", false},
      {portal::kMsgNumPath, {}, Outcome::OwnBox, "\"msgNum\":123", false},
      // 老陈爱自驾's conversation, twelve unread: its newest page reads it.
      {portal::kMsgContentByIdPath, {{"msgid", "5003"}, {"offset", "0"}, {"limit", "10"}}, Outcome::NotTheirs,
       "老陈爱自驾", true},
      // Two messages are on their way into the first conversation.
      {portal::kMsgNumByIdPath, {{"msgId", "5001"}}, Outcome::NotTheirs, "\"msgNum\":2", true},
      {portal::kSendMsgPath, {{"uName", "江南小周"}, {"msgContent", "周六见"}}, Outcome::OwnBox, "", true},
      {portal::kDeleteMsgByIdPath, {{"action", "1"}, {"mid", "5002002"}}, Outcome::NotTheirs, "\"status\":1", true},
      {portal::kDeleteMsgByIdPath, {{"action", "0"}, {"mid", "5004"}}, Outcome::NotTheirs, "\"status\":1", true},
      {portal::kNoticeListPath, {{"offset", "0"}, {"limit", "10"}}, Outcome::OwnBox, "postName", true},
      {portal::kReplyListPath, {{"offset", "0"}, {"limit", "20"}}, Outcome::OwnBox, "replyContent", false},
      {portal::kCleanMsgStatusPath, {{"type", "2"}}, Outcome::OwnBox, "", true},
      {portal::kDeleteNoticeMsgPath, {{"type", "2"}}, Outcome::OwnBox, "", true},
  };
  for (const auto& route : routes) {
    const std::string before = partyBoxes();
    const long long keptBefore = keptRows();
    for (std::size_t n = 0; n < strangers.size(); ++n) {
      const Asker& asker = strangers[n];
      const Outcome outcome = strangerOutcomes[n] == Outcome::OwnBox ? route.otherMember : strangerOutcomes[n];
      SCOPED_TRACE(routeText(route) + " by " + asker.what);
      const long long keptNow = keptRows();
      const Value answer = ask(asker, route.path, route.params);
      const std::string text = platform::toJson(answer);
      if (outcome == Outcome::OwnBox) {
        if (*route.partyShows) { EXPECT_EQ(text.find(route.partyShows), std::string::npos) << text; }
      } else {
        EXPECT_EQ(platform::plainTextOf(answer, "status"), "0") << text;
        const char* why = outcome == Outcome::SignedOut  ? portal::kMemberSignedOutText
                          : outcome == Outcome::Mismatch ? portal::kMailboxMismatchText
                                                         : portal::kNotYourMessagesText;
        EXPECT_EQ(platform::plainTextOf(answer, "msg"), why) << text;
        EXPECT_EQ(keptRows(), keptNow) << "the world's file keeps nothing of a refusal";
      }
      EXPECT_EQ(partyBoxes(), before) << "the party's boxes are as they were";
    }
    if (route.path == std::string(portal::kSendMsgPath)) { EXPECT_EQ(keptRows(), keptBefore + 1) << "the other member's own message"; }
    const long long keptBeforeParty = keptRows();

    SCOPED_TRACE(routeText(route) + " by the party");
    const Value answer = ask({"the party", kParty, kParty}, route.path, route.params);
    const std::string text = platform::toJson(answer);
    EXPECT_NE(platform::plainTextOf(answer, "status"), "0") << text;
    if (*route.partyShows) { EXPECT_NE(text.find(route.partyShows), std::string::npos) << text; }
    EXPECT_EQ(keptRows(), keptBeforeParty + (route.partyKeeps ? 1 : 0));
    if (route.partyKeeps) { EXPECT_NE(partyBoxes(), before) << "the party's own request changes their boxes"; }
  }
}

// A delete of what its asker took out already (sent again after its answer
// was lost, or from another device) is done as asked, also after a restart,
// and keeps nothing more; to anyone else it is still refused.
TEST_F(MessageOwnershipTest, WhatAMemberDeletedIsDoneWhenAskedAgainAndStaysRefusedToOthers) {
  ASSERT_TRUE(startPortal());
  const Asker party{"the party", kParty, kParty};
  const Asker other{"another member", kOtherMember, kOtherMember};
  const httplib::Params deletes[] = {{{"action", "1"}, {"mid", "5002002"}}, {{"action", "0"}, {"mid", "5004"}}};
  for (const auto& params : deletes) {
    SCOPED_TRACE(routeText({portal::kDeleteMsgByIdPath, params, Outcome::NotTheirs, "", true}));
    ASSERT_EQ(platform::plainTextOf(ask(party, portal::kDeleteMsgByIdPath, params), "status"), "1");
    const long long kept = keptRows();
    const std::string boxes = partyBoxes();
    for (bool restarted : {false, true}) {
      SCOPED_TRACE(restarted ? "after a restart" : "at once");
      if (restarted) {
        ASSERT_TRUE(startPortal());
      }
      const Value again = ask(party, portal::kDeleteMsgByIdPath, params);
      EXPECT_EQ(platform::plainTextOf(again, "status"), "1") << platform::toJson(again);
      EXPECT_EQ(keptRows(), kept) << "nothing more is kept";
      EXPECT_EQ(partyBoxes(), boxes);
      const Value refused = ask(other, portal::kDeleteMsgByIdPath, params);
      EXPECT_EQ(platform::plainTextOf(refused, "status"), "0") << platform::toJson(refused);
    }
  }
}

TEST_F(MessageOwnershipTest, ASignInCookieAloneSpeaksForItsMemberAcrossARestart) {
  ASSERT_TRUE(startPortal());
  const Asker byCookie{"the party's cookie", "", kParty};
  const Value inbox = ask(byCookie, portal::kMsgListPath, {{"page", "1"}});
  ASSERT_EQ(platform::countOf(inbox), static_cast<std::size_t>(portal::kDemoConversationPage));
  EXPECT_EQ(platform::plainTextOf(platform::valueAt(inbox, 1), "msgid"), "5002");

  const Value deleted = ask(byCookie, portal::kDeleteMsgByIdPath, {{"action", "0"}, {"mid", "5002"}});
  EXPECT_EQ(platform::plainTextOf(deleted, "status"), "1") << platform::toJson(deleted);
  for (const auto& row : ask(byCookie, portal::kMsgListPath, {{"page", "1"}}))
    EXPECT_NE(platform::plainTextOf(row, "msgid"), "5002") << "the conversation is gone";
  const std::string after = partyBoxes();

  // Kept with its cookie, the deletion replays as its member's.
  ASSERT_TRUE(startPortal());
  EXPECT_EQ(partyBoxes(), after);
}

}  // namespace
}  // namespace vorn::test
