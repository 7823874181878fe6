// 注册 pressed again is the registration it was while the form is unchanged
// and no answer came: the portal kept the first try while the client gave up
// waiting on it, and the second press, under the first try's key, hears that
// the member was kept and signs them in, with no 注册失败. A changed form, or
// a press after the portal answered, is a new registration under a new key,
// judged by the world as it is then.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RegistrationFixture.h"
#include "core/UserData.h"
#include "net/WriteKey.h"
#include "support/AnswerHeld.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

constexpr char kResendName[] = "重按注册";
constexpr char kResendPassword[] = "secret12";
constexpr char kResendWrongCode[] = "135791";

struct ResendCase {
  const char* what;
  const char* code;             // the code typed
  bool firstAnswerHeld;         // the portal keeps the first try and answers it past the client's patience
  std::function<void(RegisteredUsersViewController&)> change;  // what the member does before pressing again
  bool sameKey;                 // the second press is the first try's write
  bool signedIn;                // the second press signs the member in
  const char* phoneLine;        // the number's line after the second press
};

class RegistrationResendTest : public RegistrationTest {
 protected:
  void fillIn(RegisteredUsersViewController& screen, const char* code) {
    screen.userName_textField()->setText(kResendName);
    screen.password_textField()->setText(kResendPassword);
    screen.phone_textField()->setText(kNewMemberNumber);
    askForCode(screen);
    screen.VerificationCode_textField()->setText(code);
  }
  // 注册 pressed while the portal judges (and keeps) the registration but
  // holds its answer until the client has given up on it.
  void submitPastTheClientsPatience(RegisteredUsersViewController& screen) {
    AnswerHeld held(portal(), kRegisterPath);
    TestDriver::tap(screen.btn_submit());
    ASSERT_TRUE(awaitWithoutTime([&] { return held.judged() == 1; }));
    ASSERT_TRUE(runUntil([&] { return !screen.isRegistering(); })) << "given up";
    held.release();
    ASSERT_TRUE(awaitWithoutTime([&] { return held.answered() == 1; }));
  }
};

TEST_F(RegistrationResendTest, RegisterPressedAgainUnchangedAfterNoAnswerIsTheRegistrationItWas) {
  const ResendCase cases[] = {
      {"unchanged after no answer", kDemoCode, true, [](RegisteredUsersViewController&) {}, true, true, kPhoneHint},
      {"with another password after no answer", kDemoCode, true,
       [](RegisteredUsersViewController& screen) { screen.password_textField()->setText("secret34"); }, false,
       false, "您的手机号码已经在沃恩注册过了。"},
      {"unchanged after a refusal", kResendWrongCode, false, [](RegisteredUsersViewController&) {}, false, false,
       kPhoneHint},
  };
  for (const ResendCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    auto screen = openRegistration();
    ASSERT_TRUE(screen);
    fillIn(*screen, c.code);
    if (c.firstAnswerHeld) {
      submitPastTheClientsPatience(*screen);
    } else {
      submit(*screen);
    }
    if (HasFatalFailure()) return;
    ASSERT_FALSE(notices_.empty());
    // The first press heard nothing it could sign in by: a refusal says the
    // registration failed, no answer only that the network was unsteady.
    EXPECT_EQ(notices_.back(), c.firstAnswerHeld ? kNetworkNoticeText : kRegistrationFailed);
    EXPECT_FALSE(UserData::userDataInit().checkLogin());
    runFor(kRegistrationNoticeSeconds + 0.5);

    notices_.clear();
    c.change(*screen);
    submit(*screen);
    const auto registrations = registrationRequests(kRegisterTypeReg);
    ASSERT_EQ(registrations.size(), 2u);
    const std::string firstKey = registrations[0].header(kHeaderIdempotencyKey);
    EXPECT_TRUE(WriteKey::readsAsKey(firstKey)) << firstKey;
    EXPECT_EQ(registrations[1].header(kHeaderIdempotencyKey) == firstKey, c.sameKey);
    EXPECT_EQ(screen->TipTheTitle3()->text(), c.phoneLine);
    if (c.signedIn) {
      EXPECT_EQ(notices_, std::vector<std::string>{kRegistrationSucceeded});
      const std::string uid = platform::plainTextOf(storedRecord(), kLoginUid);
      EXPECT_EQ(platform::plainTextOf(storedRecord(), kLoginUname), kResendName);
      EXPECT_TRUE(UserData::userDataInit().checkLogin());
      ASSERT_EQ(opener_->reports.size(), 1u);
      EXPECT_EQ(opener_->reports.front().storedUid, uid);
      ASSERT_FALSE(uid.empty());
      EXPECT_TRUE(portal().knowsMember(uid));
      EXPECT_FALSE(portal().knowsMember(std::to_string(std::stoll(uid) + 1))) << "one member";
    } else {
      EXPECT_EQ(notices_, std::vector<std::string>{kRegistrationFailed});
      EXPECT_FALSE(UserData::userDataInit().checkLogin());
      EXPECT_TRUE(opener_->reports.empty());
    }
  }
}

}  // namespace
}  // namespace vorn::test
