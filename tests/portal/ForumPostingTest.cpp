// The demo portal's posting flow: only the client's exact upload body is
// taken, and what it keeps it serves back; new threads get fresh ids; replies
// reach only the threads that exist.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/DemoPortal.h"
#include "portal/pictures/PictureGenerator.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

// The value already begins with dashes; a delimiter line in the body puts two more in front of it,
// while the Content-Type header carries it as it stands.
constexpr char kBoundary[] = "---------------------------14737809831466499882746641449";

// Builds a form body of exactly one part. `opening` is what precedes the first delimiter: the line
// break by default, which the accepted upload has, or "" for a body that starts right at the
// delimiter.
std::string uploadBody(const std::string& name, const std::string& file, const std::string& type,
                       const std::string& data, const std::string& opening = "\r\n") {
  const std::string b = kBoundary;
  // The line break after `data` belongs to the closing delimiter, not to the file, so a picture
  // kept from this body can equal `data` byte for byte.
  return opening + "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + file +
         "\"\r\nContent-Type: " + type + "\r\n\r\n" + data + "\r\n--" + b + "--\r\n";
}

// gtest builds a new fixture, and so a new portal, for each test. The exact picture numbers and
// thread ids expected below rely on that fresh start.
class ForumPostingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(portal_.start()); }
  httplib::Client client() { return test::portalClient(portal_.baseUrl()); }
  DemoPortal portal_;
};

TEST_F(ForumPostingTest, UploadTakesOnlyTheClientsOnePartBodyAndServesWhatItKept) {
  const std::string jpeg = PictureGenerator::jpeg(32, 24, "kept");
  const std::string type = std::string("multipart/form-data; boundary=") + kBoundary;
  struct Case {
    const char* what;
    std::string body;
    std::string contentType;
    int status;
  };
  // Each refused case departs from the accepted body in one respect. The accepted one is the only
  // case that stores a picture, so the upload after the loop must be the second kept.
  const std::vector<Case> cases = {
      {"another field name", uploadBody("file", "ipodfile.jpg", "application/octet-stream", jpeg), type, 400},
      {"another file name", uploadBody("userfile", "a.jpg", "application/octet-stream", jpeg), type, 400},
      {"another part type", uploadBody("userfile", "ipodfile.jpg", "image/jpeg", jpeg), type, 400},
      {"no line break first", uploadBody("userfile", "ipodfile.jpg", "application/octet-stream", jpeg, ""), type, 400},
      {"not a JPEG", uploadBody("userfile", "ipodfile.jpg", "application/octet-stream", "GIF89a"), type, 400},
      {"another boundary", uploadBody("userfile", "ipodfile.jpg", "application/octet-stream", jpeg),
       "multipart/form-data; boundary=x", 400},
      {"the client's body", uploadBody("userfile", "ipodfile.jpg", "application/octet-stream", jpeg), type, 200},
  };
  auto c = client();
  for (const auto& tc : cases) {
    auto res = c.Post("/bbs/iphone5/uploadify_api.php?uid=10001", tc.body, tc.contentType.c_str());
    // A failed connection leaves no response to read, so this ends the test, while a wrong status
    // only marks its case and lets the loop go on.
    ASSERT_TRUE(res) << tc.what;
    EXPECT_EQ(res->status, tc.status) << tc.what;
  }
  // Another picture is kept under a name of its own.
  const std::string other = PictureGenerator::jpeg(32, 24, "kept-too");
  auto res = c.Post("/bbs/iphone5/uploadify_api.php?uid=10001",
                    uploadBody("userfile", "ipodfile.jpg", "application/octet-stream", other), type.c_str());
  ASSERT_TRUE(res);
  const auto answer = platform::parseJson(res->body);
  ASSERT_TRUE(answer);
  // The table's one accepted upload took number 1, so this is 2. Had the six refusals used up
  // numbers as well, it would be 8.
  EXPECT_EQ(platform::textOf(*answer, "url"), portal_.baseUrl() + "/upload/2.jpg");
  auto served = c.Get("/upload/2.jpg");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, other);
  // Number 2 is the last one given out: no refused body was kept under a later name.
  EXPECT_EQ(c.Get("/upload/3.jpg")->status, 404);
}

TEST_F(ForumPostingTest, ThreadsGetFreshIdsAndRepliesReachOnlyExistingThreads) {
  auto c = client();
  std::vector<std::string> ids;
  for (const char* subject : {"a", "c"}) {
    auto res = c.Get(std::string("/bbs/iphone5/post_api.php?fid=12&uid=10001&subject=") + subject +
                     "&message=b&type=2&image_name=&ver=1");
    ASSERT_TRUE(res);
    ids.push_back(platform::textOf(*platform::parseJson(res->body), "postid"));
  }
  // Above every thread id the portal lists or makes, one after another.
  const long long first = DemoContent(portal_.fixturesDir()).catalogue().firstNewThreadId();
  // `first` comes from a separate DemoContent over the same fixtures, so the two posts above do
  // not shift it. The ids must match in order: if it is N, subject "a" got N and "c" got N + 1.
  EXPECT_EQ(ids, (std::vector<std::string>{std::to_string(first), std::to_string(first + 1)}));

  struct Case {
    const char* query;
    std::string status;
    std::string msg;
  };
  // The queries are already percent-encoded: %28null%29 is the text "(null)", which counts as no
  // member just as a missing uid does. A missing tid is answered like an unknown thread.
  const std::vector<Case> cases = {
      {"tid=2001&fid=12&uid=10001&postmessage=a", "1", "回复成功"},
      {"tid=2002&quote_id=24&uname=%E5%BC%A0&uid=10001&postmessage=b", "1", "回复成功"},
      // A floor the thread does not show (501 is 2001's) is no floor to answer.
      {"tid=2002&quote_id=501&uname=%E5%BC%A0&uid=10001&postmessage=b", "0", "回复的楼层不存在或已被删除"},
      {"tid=2003&uid=10001&postmessage=c", "1", "回复成功"},
      {"tid=2004&uid=10001&postmessage=d", "0", "该帖子不存在或已被删除"},
      {"fid=12&uid=10001&postmessage=e", "0", "该帖子不存在或已被删除"},
      // Nothing is kept of a reply without its member or its text.
      {"tid=2001&uid=%28null%29&postmessage=f", "0", "请先登录"},
      {"tid=2001&postmessage=g", "0", "请先登录"},
      {"tid=2001&uid=10001&postmessage=", "0", "内容不能为空"},
  };
  for (const auto& tc : cases) {
    auto res = c.Get((std::string("/bbs/iphone5/reply_api.php?") + tc.query).c_str());
    ASSERT_TRUE(res) << tc.query;
    const auto answer = platform::parseJson(res->body);
    ASSERT_TRUE(answer) << tc.query;
    EXPECT_EQ(platform::textOf(*answer, "status"), tc.status) << tc.query;
    // Every refusal shares status "0", so only the message shows which rule turned the reply away.
    EXPECT_EQ(platform::textOf(*answer, "msg"), tc.msg) << tc.query;
  }
}

}  // namespace
}  // namespace vorn::portal
