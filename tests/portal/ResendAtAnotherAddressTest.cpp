// The portal can be reached at more than one address, and at another one
// after it starts again on its world's file (a standalone portal listens
// where it is started). A thread whose photo the portal named at one address,
// sent again under its keys at another, names the photo where the portal is
// reached now: it is the same write, compared as the portal keeps it, with
// its own address written as "{{portal}}".
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/WriteKeys.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kAddressedUploadPath[] = "/bbs/iphone5/uploadify_api.php";
constexpr char kAddressedPostPath[] = "/bbs/iphone5/post_api.php";
constexpr char kAddressedBoard[] = "15";
constexpr char kUploadKey[] = "5f0c2a9e-7b1d-4c3e-8a2f-1d9e6b4c7a01";
constexpr char kThreadKey[] = "5f0c2a9e-7b1d-4c3e-8a2f-1d9e6b4c7a02";

class ResendAtAnotherAddressTest : public WorldFileFixture {
 protected:
  // What the client sends and reads, for `uid`, under `key`, to the portal
  // reached as `host` ("127.0.0.1:PORT", "localhost:PORT"): bodies as they
  // come, the portal's address in them as the client reached it.
  httplib::Headers as(const std::string& host, const std::string& key) const {
    return {{"Host", host}, {"Cookie", "iphonecookie=c0ffee" + uid_}, {portal::kWriteKeyHeader, key}};
  }
  std::string port() const { return portal_->baseUrl().substr(portal_->baseUrl().rfind(':') + 1); }
  // The photo's address as the upload's answer names it.
  std::string uploaded(const std::string& host, const std::string& key) {
    auto client = portalClient(portal_->baseUrl());
    auto res = client.Post(std::string(kAddressedUploadPath) + "?uid=" + uid_, as(host, key),
                           worldUploadBody(everyByteJpeg('h')),
                           std::string("multipart/form-data; boundary=") + kWorldUploadBoundary);
    return res ? platform::plainTextOf(platform::parseJson(res->body).value_or(Value()), "url") : std::string();
  }
  WorldAnswer thread(const std::string& host, const std::string& key, const std::string& photo,
                     const std::string& words = "看图") {
    auto client = portalClient(portal_->baseUrl());
    auto res = client.Post(kAddressedPostPath, as(host, key),
                           httplib::Params{{"fid", kAddressedBoard},
                                           {"uid", uid_},
                                           {"subject", "换了地址的帖子"},
                                           {"message", words + "[img]" + photo + "[/img]"},
                                           {"type", "2"},
                                           {"image_name", photo}});
    return res ? WorldAnswer{res->status, res->body} : WorldAnswer{};
  }

  std::string uid_;
};

TEST_F(ResendAtAnotherAddressTest, AThreadResentWhereThePortalIsReachedNowIsTheWriteItKept) {
  ASSERT_TRUE(startPortal());
  uid_ = registerPortalMember(portal().baseUrl(), "换址的车友", "13977771111");
  ASSERT_FALSE(uid_.empty());
  const std::string before = "127.0.0.1:" + port();
  const std::string photo = uploaded(before, kUploadKey);
  ASSERT_EQ(photo, "http://" + before + "/upload/1.jpg");
  const WorldAnswer first = thread(before, kThreadKey, photo);
  ASSERT_EQ(first.status, 200);
  const std::string tid = platform::plainTextOf(platform::parseJson(first.body).value_or(Value()), "postid");
  ASSERT_FALSE(tid.empty()) << first.body;
  const long long kept = keptRows();

  struct Case {
    const char* what;
    bool restart;
  } cases[] = {{"reached by another name", false}, {"started again, reached elsewhere", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.restart) {
      ASSERT_TRUE(startPortal());
    }
    // "localhost" names another address than "127.0.0.1" whatever the port.
    const std::string now = "localhost:" + port();
    const std::string again = uploaded(now, kUploadKey);
    EXPECT_EQ(again, "http://" + now + "/upload/1.jpg") << "the first answer, naming the portal as reached now";
    EXPECT_EQ(thread(now, kThreadKey, again), first);
    EXPECT_EQ(keptRows(), kept) << "nothing kept twice";
    // The key with other words is another write, refused as before.
    EXPECT_EQ(thread(now, kThreadKey, again, "改过的话").status, portal::kWriteKeyReusedStatus);
  }
}

}  // namespace
}  // namespace vorn::test
