// A refusal is the answer to its key. A write the world refused in words is
// as done as one it kept: sent again under its key, after the world changed
// so that it would now be taken (the name it wrote to registered, the name it
// wanted freed, the next day come), it hears its refusal again and keeps
// nothing, also after the portal started again on its world file or was
// killed. An answer that says the portal could not complete the write (busy,
// a server error, try later) is no answer to it: its resend is judged afresh.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "PortalProgram.h"
#include "WorldFileFixture.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Value.h"
#include "portal/DailySignIn.h"
#include "portal/DemoPortal.h"
#include "portal/MemberCheck.h"
#include "portal/MemberNameRule.h"
#include "portal/MemberRegistration.h"
#include "portal/PrivateMessages.h"
#include "portal/WriteKeys.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kRefusedRenamePath[] = "/app/5/update_user_info.php";
constexpr char kRefusedProfilePath[] = "/app/5/get_user_info.php";
constexpr char kRefusedLoginPath[] = "/bbs/iphone5/login_api.php";
constexpr char kRefusedNewcomerNumber[] = "13978880005";
// From 20:00 in Shanghai, five hours on is the next day there.
constexpr std::int64_t kRefusedNextDaySeconds = 5 * 60 * 60;

ClientWrite refusedMessage(const std::string& from, const std::string& toName, const std::string& text) {
  return {from, portal::kSendMsgPath, {{"uid", from}, {"uName", toName}, {"msgContent", text}}};
}

class RefusalAnswersItsKeyTest : public TickingWorldFixture {
 protected:
  std::string status(const ClientWrite& write, const std::string& key) {
    return platform::plainTextOf(parsed(send(write, key)), "status");
  }
  std::string member(const std::string& name, const std::string& telephone) {
    return registerPortalMember(portal().baseUrl(), name, telephone);
  }
  std::string inbox(const std::string& uid) {
    return getAnswer(std::string(portal::kMsgListPath) + "?page=1&uid=" + uid).body;
  }
  std::string profile(const std::string& uid) {
    return getAnswer(std::string(kRefusedProfilePath) + "?uid=" + uid + "&myuid=" + uid).body;
  }
  // How many refusals the world's file keeps.
  long long refusalRows() const {
    auto db = platform::SqliteDatabase::open(file_, platform::SqliteDatabase::Access::ReadOnly);
    auto count = db ? db->prepare("SELECT count(*) FROM refused_writes") : std::nullopt;
    if (!count || count->step() != platform::SqliteStatement::Step::Row) return -1;
    return count->integerColumn(0);
  }
};

// One refused write: the world as it is when it is refused, the change that
// would have it taken now, and the read that would show it taken.
struct RefusedRow {
  const char* what;
  std::function<ClientWrite()> write;
  std::function<void()> change;
  std::function<std::string()> shown;
  std::string words;  // the refusal's "msg" ("" for one in a status alone)
  const char* outcome = "status";  // where its answer says whether it was taken
};

TEST_F(RefusalAnswersItsKeyTest, ARefusedWriteResentAfterTheWorldChangedHearsItsRefusalAgain) {
  const std::string a = member("拒绝甲", "13978880001");
  const std::string holder = member("让不让的名字", "13978880002");
  ASSERT_FALSE(a.empty() || holder.empty());
  ASSERT_EQ(status({a, portal::kSignInPath, {{"uid", a}}, false}, "sign-in-today"), "1");
  const std::string occupier = member("注册前已占用", "13978880004");
  ASSERT_FALSE(occupier.empty());
  ASSERT_EQ(platform::plainTextOf(parsed(send({"", portal::kRegisterFromAppPath,
                                               {{"type", "verify"}, {"telephone", kRefusedNewcomerNumber}}},
                                              "code-for-the-newcomer")),
                                  portal::kRegistrationNumberResult),
            "1");
  std::string newcomer;

  const std::vector<RefusedRow> rows = {
      {"a 私信 to a name nobody held, which a newcomer has registered since",
       [&] { return refusedMessage(a, "尚无此名", "周末一起自驾？"); },
       [&] {
         newcomer = member("尚无此名", "13978880003");
         ASSERT_FALSE(newcomer.empty());
       },
       [&] { return inbox(newcomer); }, portal::kMemberUnknownText},
      {"a rename to a name another member held, which they have left since",
       [&] { return ClientWrite{a, kRefusedRenamePath, {{"uid", a}, {"uName", "让不让的名字"}}}; },
       [&] {
         ASSERT_EQ(status({holder, kRefusedRenamePath, {{"uid", holder}, {"uName", "已让出的名字"}}}, "left"), "1");
       },
       [&] { return profile(a); }, portal::kNameTakenText},
      {"a second daily sign-in, resent the next day",
       [&] { return ClientWrite{a, portal::kSignInPath, {{"uid", a}}, false}; },
       [&] { now_ += kRefusedNextDaySeconds; },
       [&] { return profile(a) + getAnswer(std::string(portal::kSignStatusPath) + "?uid=" + a).body; }, ""},
      {"a registration under a name another member held, which they have left since",
       [&] {
         return ClientWrite{"",
                            portal::kRegisterFromAppPath,
                            {{"type", "reg"},
                             {"uname", "注册前已占用"},
                             {"pwd", "secret12"},
                             {"telephone", kRefusedNewcomerNumber},
                             {"pincode", portal::kDemoSmsCode}}};
       },
       [&] {
         ASSERT_EQ(status({occupier, kRefusedRenamePath, {{"uid", occupier}, {"uName", "占用者改了名"}}}, "vacated"),
                   "1");
       },
       [&] {
         // Asked without a key: a refused sign-in is kept as no key's answer.
         return send({"", kRefusedLoginPath,
                      {{"login_type", "mobile"}, {"uname", kRefusedNewcomerNumber}, {"password", "secret12"}}, false},
                     "")
             .body;
       },
       "", portal::kRegistrationOverallResult},
  };

  std::vector<WorldAnswer> refusals;
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RefusedRow& row = rows[i];
    SCOPED_TRACE(row.what);
    const std::string key = "refused-" + std::to_string(i);
    const long long kept = keptRows(), refused = refusalRows();
    refusals.push_back(send(row.write(), key));
    const Value first = parsed(refusals.back());
    EXPECT_NE(platform::plainTextOf(first, row.outcome), "1") << refusals.back().body;
    EXPECT_EQ(platform::plainTextOf(first, "msg"), row.words);
    EXPECT_EQ(keptRows(), kept) << "a refusal changes nothing";
    EXPECT_EQ(refusalRows(), refused + 1) << "kept as its key's answer before it went out";
    row.change();
    shown.push_back(row.shown());
    const long long changed = keptRows();
    EXPECT_EQ(send(row.write(), key), refusals.back()) << "its resend after the world changed";
    EXPECT_EQ(keptRows(), changed);
    EXPECT_EQ(row.shown(), shown.back());
  }

  // Also after the portal started again on its world file.
  const long long kept = keptRows(), refused = refusalRows();
  now_ += 60;
  ASSERT_TRUE(startTicking());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string(rows[i].what) + ", after a restart");
    EXPECT_EQ(send(rows[i].write(), "refused-" + std::to_string(i)), refusals[i]);
    EXPECT_EQ(rows[i].shown(), shown[i]);
  }
  EXPECT_EQ(keptRows(), kept);
  EXPECT_EQ(refusalRows(), refused) << "a resend keeps nothing, a refusal's neither";

  // The world takes each of them now: sent anew, under a key of its own, it is a new act.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string(rows[i].what) + ", sent anew");
    EXPECT_EQ(platform::plainTextOf(parsed(send(rows[i].write(), "anew-" + std::to_string(i))), rows[i].outcome), "1");
    EXPECT_NE(rows[i].shown(), shown[i]);
  }
}

// Every path the portal answers, sent a write by a uid no member has yet:
// whatever it refuses, it refuses again under the same key once that uid is
// a member's, and once the portal started again.
TEST_F(RefusalAnswersItsKeyTest, EveryRouteAnswersAResendWithTheRefusalItsKeyWasGiven) {
  const std::string first = member("拒绝乙", "13978880011");
  ASSERT_FALSE(first.empty());
  const std::string next = std::to_string(std::stoll(first) + 1);
  const auto paths = portal().routePaths();
  ASSERT_FALSE(paths.empty());
  std::map<std::string, WorldAnswer> refusals;
  const long long kept = keptRows();
  for (const auto& path : paths) {
    const WorldAnswer answer = send({next, path, {{"uid", next}}}, "route:" + path);
    portal::PortalAnswer read;
    read.status = answer.status;
    read.body = answer.body;
    if (portal::refusesInWords(read)) refusals[path] = answer;
  }
  EXPECT_EQ(keptRows(), kept);
  for (const char* path : {portal::kSendMsgPath, portal::kSignInPath, kRefusedRenamePath})
    EXPECT_TRUE(refusals.count(path)) << path << " refuses a member it does not know";

  ASSERT_EQ(member("拒绝丙", "13978880012"), next) << "the uid is a member's now";
  const long long joined = keptRows(), refused = refusalRows();
  for (const auto& [path, answer] : refusals)
    EXPECT_EQ(send({next, path, {{"uid", next}}}, "route:" + path), answer) << path;
  ASSERT_TRUE(startTicking());
  for (const auto& [path, answer] : refusals)
    EXPECT_EQ(send({next, path, {{"uid", next}}}, "route:" + path), answer) << path << ", after a restart";
  EXPECT_EQ(keptRows(), joined);
  EXPECT_EQ(refusalRows(), refused) << "a resend keeps nothing";
}

// A write route the portal gains answers its first try as the row says and
// takes the write at every try after.
struct RefusedOrNotRow {
  const char* what;
  int status;
  const char* body;
  bool replayed;  // the resend hears the first answer; else it is judged again
};

TEST_F(RefusalAnswersItsKeyTest, AnAnswerThatCouldNotCompleteTheWriteIsJudgedAgain) {
  const std::string busy = platform::toJson(Value{{"status", 0}, {"msg", portal::kWorldBusyText}});
  const RefusedOrNotRow rows[] = {
      {"busy", portal::kWorldBusyStatus, busy.c_str(), false},
      {"a server error without words", 502, "Bad Gateway", false},
      {"unavailable", 503, R"({"status":0,"msg":"维护中"})", false},
      {"asked to try again after a time-out", 408, R"({"status":0,"msg":"请求超时"})", false},
      {"asked to try again later", 429, R"({"status":0,"msg":"操作太频繁"})", false},
      {"an answer that took nothing and refused nothing", 200, R"({"status":1})", false},
      {"a bad request", 400, R"({"status":0,"msg":"参数错误"})", true},
      {"a target not there", 404, R"({"status":0,"msg":"不存在"})", true},
      {"a conflict without words of its own", 409, "Conflict", true},
      {"refused in words", 200, R"({"status":0,"msg":"您已经投过票了"})", true},
      {"refused by a status of the service's own", 200, R"({"status":"2"})", true},
  };
  const std::string taken = platform::toJson(Value{{"status", 1}, {"msg", "写入成功"}});
  std::vector<WorldAnswer> firsts;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const RefusedOrNotRow& row = rows[i];
    SCOPED_TRACE(row.what);
    const std::string path = "/refusal-test/route-" + std::to_string(i) + ".php";
    auto tries = std::make_shared<std::atomic<int>>(0);
    portal().addHandler(path, [row, tries, taken](const portal::ReceivedRequest&) {
      portal::PortalAnswer answer;
      if ((*tries)++ == 0) {
        answer.status = row.status;
        answer.body = row.body;
      } else {
        answer.body = taken;
      }
      return answer;
    });
    const ClientWrite write{"10001", path, {{"uid", "10001"}, {"text", "同一次写"}}};
    firsts.push_back(send(write, "could-not-" + std::to_string(i)));
    ASSERT_EQ(firsts.back(), (WorldAnswer{row.status, row.body}));
    const WorldAnswer again = send(write, "could-not-" + std::to_string(i));
    EXPECT_EQ(again, row.replayed ? firsts.back() : (WorldAnswer{200, taken}));
    EXPECT_EQ(tries->load(), row.replayed ? 1 : 2);
  }
  // The refusals outlast the route: the portal started again has no handler there.
  ASSERT_TRUE(startTicking());
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (!rows[i].replayed) continue;
    SCOPED_TRACE(std::string(rows[i].what) + ", after a restart");
    const ClientWrite write{"10001", "/refusal-test/route-" + std::to_string(i) + ".php",
                            {{"uid", "10001"}, {"text", "同一次写"}}};
    EXPECT_EQ(send(write, "could-not-" + std::to_string(i)), firsts[i]);
  }

  // A refusal the world's file could not take is answered busy, and is no answer.
  const std::string a = member("拒绝丁", "13978880021");
  ASSERT_FALSE(a.empty());
  const long long refused = refusalRows();
  const std::filesystem::path journal = file_ + "-journal";
  ASSERT_TRUE(std::filesystem::create_directory(journal)) << "where the store's commit must write";
  const ClientWrite message = refusedMessage(a, "还没人叫这个", "你好");
  const WorldAnswer unkept = send(message, "unkept");
  EXPECT_EQ(unkept.status, portal::kWorldBusyStatus);
  EXPECT_EQ(platform::plainTextOf(parsed(unkept), "msg"), portal::kWorldBusyText);
  std::filesystem::remove(journal);
  EXPECT_EQ(refusalRows(), refused);
  const std::string newcomer = member("还没人叫这个", "13978880022");
  ASSERT_FALSE(newcomer.empty());
  EXPECT_EQ(status(message, "unkept"), "1") << "judged by the world as it is now";
  EXPECT_NE(inbox(newcomer).find("你好"), std::string::npos);
}

// Killed outright right after it refused, the portal started again on its
// file answers the resend with that refusal.
TEST_F(RefusalAnswersItsKeyTest, ARefusalAnsweredBeforeAKillIsTheAnswerAfterIt) {
  portal_.reset();
  const auto sendTo = [](const std::string& address, const ClientWrite& write) {
    auto client = portalClient(address);
    auto res = client.Post(write.path,
                           {{"Cookie", "iphonecookie=c0ffee" + write.uid}, {portal::kWriteKeyHeader, "before-the-kill"}},
                           write.params);
    return res ? WorldAnswer{res->status, res->body} : WorldAnswer{};
  };
  WorldAnswer refused;
  ClientWrite message;
  {
    PortalProgram first(file_);
    ASSERT_EQ(first.address().rfind("http://", 0), 0u) << "vorn-portal did not start";
    const std::string a = registerPortalMember(first.address(), "拒绝戊", "13978880031");
    ASSERT_FALSE(a.empty());
    message = refusedMessage(a, "杀后之名", "还在吗");
    refused = sendTo(first.address(), message);
    ASSERT_EQ(platform::plainTextOf(parsed(refused), "msg"), portal::kMemberUnknownText);
    first.kill(SIGKILL);
  }
  PortalProgram second(file_);
  ASSERT_EQ(second.address().rfind("http://", 0), 0u) << "vorn-portal did not start again";
  ASSERT_FALSE(registerPortalMember(second.address(), "杀后之名", "13978880032").empty());
  EXPECT_EQ(sendTo(second.address(), message), refused);
}

}  // namespace
}  // namespace vorn::test
