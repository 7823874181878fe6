// Every service that names a record by an id answers a request naming no
// record it has as not there: an id nobody has, an empty one, and none at all
// where the route table writes no answer to a request without it; asked by a
// member, so that the services that speak for one judge the id, not the asker. The records they
// do have still answer: a picture's comments, a member's sign-in state, a
// conversation's count.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "PortalMember.h"
#include "PortalRouteTable.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "portal/DailySignIn.h"
#include "portal/PictureComments.h"
#include "portal/PrivateMessages.h"
#include "portal/RecordServices.h"

namespace vorn::test {
namespace {

using platform::Value;

// The demo member, whose inbox opens with conversation 5001.
constexpr char kIdsMember[] = "10001";
constexpr char kIdsConversation[] = "5001";
constexpr char kIdsPicture[] = "5101";

class RecordIdsNotThereTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
  }
  // Whether an answer says its record is not there: 404, or a refusal in the service's words.
  static bool notThere(const WorldAnswer& answer) {
    const Value json = platform::parseJson(answer.body).value_or(Value());
    const bool refused = platform::isDictionary(json) && platform::hasKey(json, "status") &&
                         platform::plainTextOf(json, "status") == "0";
    return answer.status == 404 || refused;
  }
};

TEST_F(RecordIdsNotThereTest, EveryRecordServiceAnswersAnIdNamingNoRecordAsNotThere) {
  int asked = 0;
  for (const auto& service : portal::kRecordServices) {
    const std::string path(service.path), id(service.idParam);
    // The member asking, unless the id is the member.
    const std::string asker = id == "uid" ? std::string() : std::string("uid=") + kIdsMember + "&";
    std::vector<std::string> targets = {path + "?" + asker + id + "=99999999"};
    // A list of ids that names none is the empty list.
    if (service.kind != portal::RecordKind::Models) targets.push_back(path + "?" + asker + id + "=");
    if (service.idAlwaysNamesARecord) targets.push_back(path + "?" + asker.substr(0, asker.empty() ? 0 : asker.size() - 1));
    for (const auto& target : targets) {
      const WorldAnswer answer = getAnswer(target);
      EXPECT_TRUE(notThere(answer)) << target << " answers " << answer.status << " " << answer.body.substr(0, 160);
      ++asked;
    }
  }
  EXPECT_GE(asked, 45);
}

// A service answers a request without its id as not there unless the route
// table writes what such a request is answered with, or its id is a list.
TEST_F(RecordIdsNotThereTest, AServiceAskedWithoutItsIdIsNotThereUnlessTheRouteTableAnswersThat) {
  const auto entries = portalRouteEntries();
  for (const auto& service : portal::kRecordServices) {
    bool written = false;
    for (const auto& [table, route] : entries)
      written = written || (platform::plainTextOf(route, "path") == service.path &&
                            !platform::hasKey(platform::valueFor(route, "match"), std::string(service.idParam)));
    EXPECT_EQ(service.idAlwaysNamesARecord, !written && service.kind != portal::RecordKind::Models) << service.path;
  }
}

TEST_F(RecordIdsNotThereTest, TheRecordsTheLastIdsNameStillAnswer) {
  const std::string joined = registerPortalMember(portal().baseUrl(), "签到状态的车友", "13966660501");
  ASSERT_FALSE(joined.empty());
  for (const std::string& uid : {std::string(kIdsMember), joined}) {
    const Value state = get(portal::kSignStatusPath, {{"uid", uid}});
    EXPECT_EQ(platform::plainTextOf(state, "flag"), "1") << uid << ": not signed in yet, " << platform::toJson(state);
  }
  const Value counted = get(portal::kMsgNumByIdPath, {{"uid", kIdsMember}, {"msgId", kIdsConversation}});
  EXPECT_EQ(platform::plainTextOf(counted, "status"), "1") << platform::toJson(counted);
  EXPECT_TRUE(platform::hasKey(counted, "msgNum"));
  const WorldAnswer comments =
      getAnswer(std::string(portal::kPictureCommentPagePath) + "?picid=" + kIdsPicture);
  EXPECT_EQ(comments.status, 200);
  EXPECT_NE(comments.body.find("条评论"), std::string::npos) << comments.body;
}

}  // namespace
}  // namespace vorn::test
