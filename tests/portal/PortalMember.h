#pragma once
// A member's steps on the demo portal as the client takes them, over HTTP:
// registering by the SMS code, replying to a thread.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "platform/foundation/Value.h"
#include "portal/MemberRegistration.h"
#include "support/PortalClient.h"

namespace vorn::test {

// Registers `name` with the SMS code sent to `telephone`; the new uid, or ""
// and a failure of the test when the portal refuses.
inline std::string registerPortalMember(const std::string& baseUrl, const std::string& name,
                                        const std::string& telephone, const std::string& password = "secret12") {
  auto client = portalClient(baseUrl);
  client.Get(portal::kRegisterFromAppPath, httplib::Params{{"type", "verify"}, {"telephone", telephone}}, {});
  auto res = client.Get(portal::kRegisterFromAppPath,
                        httplib::Params{{"type", "reg"},
                                        {"uname", name},
                                        {"pwd", password},
                                        {"telephone", telephone},
                                        {"pincode", portal::kDemoSmsCode}},
                        {});
  const platform::Value joined =
      res ? platform::parseJson(res->body).value_or(platform::Value()) : platform::Value();
  EXPECT_EQ(platform::plainTextOf(joined, "5"), "1") << name;
  return platform::plainTextOf(joined, "uid");
}

// Replies to thread `tid` as member `uid`, with the parameters the client
// sends; the answer's "status".
inline std::string replyToPortalThread(const std::string& baseUrl, const std::string& tid, const std::string& uid,
                                       const std::string& message) {
  auto client = portalClient(baseUrl);
  auto res = client.Post("/bbs/iphone5/reply_api.php", httplib::Params{{"fid", ""},
                                                                         {"tid", tid},
                                                                         {"uid", uid},
                                                                         {"postmessage", message},
                                                                         {"type", "2"},
                                                                         {"image_name", ""},
                                                                         {"ver", "5.2.1"}});
  EXPECT_TRUE(res && res->status == 200);
  return res ? platform::plainTextOf(platform::parseJson(res->body).value_or(platform::Value()), "status")
             : std::string();
}

}  // namespace vorn::test
