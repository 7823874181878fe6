#pragma once
// A member's steps on the demo portal as the client takes them, over HTTP:
// registering by the SMS code, replying to a thread.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <utility>

#include "platform/foundation/Value.h"
#include "portal/MemberRegistration.h"
#include "portal/WriteKeys.h"
#include "support/PortalClient.h"

namespace vorn::test {

// `headers` with a key no request of this process was sent with, as the
// client names each act of its member's (portal/WriteKeys.h).
inline httplib::Headers withWriteKey(httplib::Headers headers = {}) {
  static std::atomic<unsigned long long> sent{0};
  headers.emplace(portal::kWriteKeyHeader, "test-" + std::to_string(::getpid()) + "-" + std::to_string(++sent));
  return headers;
}

// Registers `name` with the SMS code sent to `telephone`; the new uid, or ""
// and a failure of the test when the portal refuses.
inline std::string registerPortalMember(const std::string& baseUrl, const std::string& name,
                                        const std::string& telephone, const std::string& password = "secret12") {
  auto client = portalClient(baseUrl);
  client.Get(portal::kRegisterFromAppPath, httplib::Params{{"type", "verify"}, {"telephone", telephone}}, withWriteKey());
  auto res = client.Get(portal::kRegisterFromAppPath,
                        httplib::Params{{"type", "reg"},
                                        {"uname", name},
                                        {"pwd", password},
                                        {"telephone", telephone},
                                        {"pincode", portal::kDemoSmsCode}},
                        withWriteKey());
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
  auto res = client.Post("/bbs/iphone5/reply_api.php", withWriteKey(), httplib::Params{{"fid", ""},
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

// The actions and types the portal's writes take, each with one of the
// other: with everyWriteParameter, a form of each shape reaches every write a
// route takes without a body of its own.
inline constexpr std::pair<const char*, const char*> kPortalWriteShapes[] = {
    {"", "2"}, {"add", "add"}, {"1", "1"}, {"imgcomm", "2"}};

// A form from `uid` with every parameter the portal's writes take, on thread
// 2001 of board 15 and article 1002's picture 5101, `name` wherever the
// client names a member and `other` the member a follow goes to.
inline httplib::Params everyWriteParameter(const std::string& uid, const std::string& name, const std::string& other,
                                           const std::string& action, const std::string& type) {
  return {{"uid", uid},          {"myuid", uid},          {"uname", name},       {"username", name},
          {"uName", name},       {"parent_uname", name},  {"tid", "2001"},       {"fid", "15"},
          {"newsid", "1002"},    {"imageId", "5101"},     {"content", "路过说一句"}, {"subject", "路过的帖子"},
          {"message", "路过的正文"}, {"postmessage", "路过的回复"}, {"msgContent", "路过的消息"}, {"action", action},
          {"type", type},        {"option", "1"},         {"peopleNumber", "1"}, {"followUid", other},
          {"ftid_name", "tid"},  {"ftid_value", "2001"},  {"offset", "0"},       {"gender", "1"}};
}

}  // namespace vorn::test
