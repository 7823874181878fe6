// The demo portal's registration: codes go only to new numbers and at most
// five times, each field is judged as the portal judges it, and an accepted
// member's name and number are taken from then on.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/MemberRegistration.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

// Drives the portal's one registration path, where the "type" parameter chooses between sending a
// code and registering. Answers are objects keyed by field: "1" the name, "2" the password, "3"
// the number, "4" the code and "5" whether the member was registered. Under the first four, 1
// means accepted and other values give the reason for refusal. GoogleTest builds a new fixture for
// each test, so each has its own portal_.
class MemberRegistrationTest : public ::testing::Test {
 protected:
  // A failed start is fatal here, so the test body doesn't run without a portal.
  void SetUp() override { ASSERT_TRUE(portal_.start()); }
  // Passing the parameters as Params lets httplib encode them, so names in Chinese or with a space
  // can be given as written.
  platform::Value ask(const httplib::Params& params) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Get(kRegisterFromAppPath, params, {});
    EXPECT_TRUE(res);
    if (!res) return {};
    return platform::parseJson(res->body).value_or(platform::Value());
  }
  platform::Value verify(const std::string& number) { return ask({{"type", "verify"}, {"telephone", number}}); }
  platform::Value reg(const std::string& name, const std::string& password, const std::string& number,
                      const std::string& code) {
    return ask({{"type", "reg"}, {"uname", name}, {"pwd", password}, {"telephone", number}, {"pincode", code}});
  }
  DemoPortal portal_;
};

TEST_F(MemberRegistrationTest, CodesGoOnlyToNewNumbersAndFiveTimesANumber) {
  EXPECT_EQ(verify(""), platform::parseJson(R"({"3":2})"));
  EXPECT_EQ(verify("1391234567"), platform::parseJson(R"({"3":5})"));
  EXPECT_EQ(verify("13812345678"), platform::parseJson(R"({"3":4})")) << "the demo member's number";
  // Each send up to the limit answers under "3"; the next one is refused under "4" instead.
  for (int n = 0; n < kDemoSmsCodesPerNumber; ++n) EXPECT_EQ(verify("13912345678"), platform::parseJson(R"({"3":1})"));
  EXPECT_EQ(verify("13912345678"), platform::parseJson(R"({"4":5})"));
}

TEST_F(MemberRegistrationTest, EachFieldIsJudgedAndOnlyAllAcceptedRegisters) {
  // A code has to be sent to this number first: the row with 13700000000 gives the same code, but
  // none was sent there, and gets 3 for "4".
  verify("13912345678");
  // The accepted row stands last, since registering takes the number the other rows use. The name
  // limits aren't a plain character count: "abc" is refused with 5, while the two characters of
  // "车友" pass.
  struct Case {
    const char* name;
    const char* password;
    const char* number;
    const char* code;
    const char* answer;
  } cases[] = {
      {"", "", "", "", R"({"1":2,"2":2,"3":2,"4":2,"5":0})"},
      {"abc", "12345", "13912345678", "111111", R"({"1":5,"2":3,"3":1,"4":3,"5":0})"},
      {"车 友", "secret12", "13912345678", kDemoSmsCode, R"({"1":3,"2":1,"3":1,"4":1,"5":0})"},
      {"八个汉字的用户名字", "secret12", "13912345678", kDemoSmsCode, R"({"1":4,"2":1,"3":1,"4":1,"5":0})"},
      {"沃恩车友", "secret12", "13912345678", kDemoSmsCode, R"({"1":6,"2":1,"3":1,"4":1,"5":0})"},
      {"江南小周", "secret12", "13912345678", kDemoSmsCode, R"({"1":6,"2":1,"3":1,"4":1,"5":0})"},
      {"新车友", "secret12", "13700000000", kDemoSmsCode, R"({"1":1,"2":1,"3":1,"4":3,"5":0})"},
      {"车友", "secret12", "13912345678", kDemoSmsCode, R"({"1":1,"2":1,"3":1,"4":1,"5":1})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Value answer = reg(c.name, c.password, c.number, c.code);
    platform::Value judged = answer;
    // Removed from a copy, because uname and uid are still read from the answer below.
    for (const char* field : {"CookieId", "uname", "uid", "icon", "bbs_auth"}) judged.erase(field);
    EXPECT_EQ(judged, platform::parseJson(c.answer));
    if (platform::intValueOf(answer, "5") == 1) {
      EXPECT_EQ(platform::plainTextOf(answer, "uname"), c.name);
      EXPECT_EQ(platform::plainTextOf(answer, "uid"), "70001");
      // Registered once: the name and the number are taken now.
      EXPECT_EQ(platform::intValueOf(reg(c.name, c.password, "15912345678", c.code), "1"), 6);
      EXPECT_EQ(verify(c.number), platform::parseJson(R"({"3":4})"));
    }
  }
}

}  // namespace
}  // namespace vorn::portal
