// Requests the demo portal cannot read or should not hold: a length that is
// no number, a body that breaks off or runs past its kind's limit, a thread
// without board, member or text. Each is refused, leaves no thread and no
// upload behind, and the request log holds no more than its bound; the
// client's own posts and pictures still go through.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/DemoPortal.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

constexpr char kHostilePostPath[] = "/bbs/iphone5/post_api.php";
constexpr char kHostileUploadPath[] = "/bbs/iphone5/uploadify_api.php?uid=10001";
constexpr char kHostileBoardList[] = "/bbs/iphone5/bbsGetPostsByForumId.php?forumId=12&type=1&limit=20&offset=0";
constexpr char kHostileBoundary[] = "---------------------------14737809831466499882746641449";
constexpr char kHostileFormType[] = "application/x-www-form-urlencoded";
constexpr char kGoodThread[] = "fid=12&uid=10001&subject=%E6%8F%90%E8%BD%A6&message=%E6%96%B0%E8%BD%A6&type=2";
// Only so that a portal that never answers fails the test instead of hanging it.
constexpr int kHostileReceiveGuardSeconds = 60;

std::string hostileUploadType() { return std::string("multipart/form-data; boundary=") + kHostileBoundary; }

// The body the client uploads a picture in.
std::string hostilePictureBody(const std::string& jpeg) {
  const std::string b = kHostileBoundary;
  return "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"userfile\"; filename=\"ipodfile.jpg\"\r\n" +
         "Content-Type: application/octet-stream\r\n\r\n" + jpeg + "\r\n--" + b + "--\r\n";
}

std::string hostileJpeg(std::size_t bytes) { return "\xFF\xD8\xFF" + std::string(bytes - 3, 'J'); }

std::string hostileRequest(const std::string& target, const std::string& headers, const std::string& body = "") {
  return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n" + body;
}

std::string hostileForm(const std::string& target, const std::string& body) {
  return hostileRequest(
      target,
      std::string("Content-Type: ") + kHostileFormType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n",
      body);
}

struct HostileAnswer {
  int status = 0;  // 0: no answer
  std::string body;
};

// Sends `bytes` on a fresh connection (then ends the sending side when
// `endSending`) and reads one answer: its headers and the body its
// Content-Length names, or everything up to the connection's end.
HostileAnswer hostileExchange(int port, const std::string& bytes, bool endSending) {
  HostileAnswer answer;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return answer;
  timeval guard{kHostileReceiveGuardSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return answer;
  }
  for (std::size_t sent = 0; sent < bytes.size();) {
    const auto n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  if (endSending) shutdown(fd, SHUT_WR);
  std::string in;
  char buffer[16384];
  std::size_t wanted = std::string::npos;
  while (in.size() < wanted) {
    const auto n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    in.append(buffer, static_cast<std::size_t>(n));
    const auto headersEnd = in.find("\r\n\r\n");
    if (wanted != std::string::npos || headersEnd == std::string::npos) continue;
    const auto length = in.find("Content-Length: ");
    if (length != std::string::npos && length < headersEnd)
      wanted = headersEnd + 4 + std::strtoul(in.c_str() + length + 16, nullptr, 10);
  }
  close(fd);
  if (in.rfind("HTTP/1.1 ", 0) != 0) return answer;
  answer.status = std::atoi(in.c_str() + 9);
  const auto headersEnd = in.find("\r\n\r\n");
  if (headersEnd != std::string::npos) answer.body = in.substr(headersEnd + 4);
  return answer;
}

class HostileRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(portal_.start()); }
  std::string boardList() {
    auto c = test::portalClient(portal_.baseUrl());
    auto res = c.Get(kHostileBoardList);
    return res ? res->body : "";
  }
  DemoPortal portal_;
};

TEST_F(HostileRequestTest, WhatCannotBeReadOrHeldIsRefusedAndLeavesNothing) {
  struct Case {
    const char* what;
    std::string bytes;
    bool endSending;
    int status;       // 0: no answer, the connection closed
    const char* msg;  // the reason the portal gives
  };
  const std::string tooLongForm = "fid=12&uid=10001&message=" + std::string(kFormBodyLimit, 'a');
  const std::string tooLongUpload = hostilePictureBody(hostileJpeg(kPictureUploadBodyLimit));
  const std::string post = kHostilePostPath;
  const std::vector<Case> cases = {
      {"an empty body", hostileRequest(post, "Content-Length: 0\r\n"), false, 200, "请选择版块"},
      {"no body and no length", hostileRequest(post, ""), false, 200, "请选择版块"},
      {"bad JSON", hostileRequest(post, "Content-Type: application/json\r\nContent-Length: 12\r\n", R"({"fid": 12, )"),
       false, 200, "请选择版块"},
      {"no board", hostileForm(post, "uid=10001&subject=a&message=b"), false, 200, "请选择版块"},
      {"a board nobody knows", hostileForm(post, "fid=987654&uid=10001&subject=a&message=b"), false, 200, "请选择版块"},
      {"no member", hostileForm(post, "fid=12&subject=a&message=b"), false, 200, "请先登录"},
      {"the signed-out member", hostileForm(post, "fid=12&uid=%28null%29&subject=a&message=b"), false, 200, "请先登录"},
      {"no text", hostileForm(post, "fid=12&uid=10001&subject=a&message="), false, 200, "内容不能为空"},
      {"a length of 10^20", hostileRequest(post, "Content-Length: 100000000000000000000\r\n"), false, 413,
       "请求内容过大"},
      {"a length of -5", hostileRequest(post, "Content-Length: -5\r\n", "fid=12"), false, 400, "请求无法读取"},
      {"a length of 12abc", hostileRequest(post, "Content-Length: 12abc\r\n", "fid=12&uid=1"), false, 400,
       "请求无法读取"},
      // What follows is no request of its own: the connection ends with the answer.
      {"a length of 0abc, a thread behind it",
       hostileRequest(post, "Content-Length: 0abc\r\n",
                      "GET " + post + "?" + kGoodThread + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
       false, 400, "请求无法读取"},
      {"two lengths", hostileRequest(post, "Content-Length: 6\r\nContent-Length: 7\r\n", "fid=12&"), false, 400,
       "请求无法读取"},
      // The client has gone: the library writes no answer to it.
      {"a body that breaks off", hostileRequest(post, "Content-Length: 90\r\n", kGoodThread), true, 0, nullptr},
      {"chunks that are no chunks", hostileRequest(post, "Transfer-Encoding: chunked\r\n", "zz\r\nfid=12\r\n0\r\n\r\n"),
       false, 400, "请求无法读取"},
      {"a form over its limit", hostileForm(post, tooLongForm), false, 413, "请求内容过大"},
      {"a form over its limit, asked first",
       hostileRequest(post, "Expect: 100-continue\r\nContent-Length: " + std::to_string(tooLongForm.size()) + "\r\n"),
       false, 413, "请求内容过大"},
      {"a picture over its limit",
       hostileRequest(kHostileUploadPath,
                      "Content-Type: " + hostileUploadType() +
                          "\r\nContent-Length: " + std::to_string(tooLongUpload.size()) + "\r\n",
                      tooLongUpload),
       false, 413, "请求内容过大"},
  };
  const std::string listBefore = boardList();
  ASSERT_FALSE(listBefore.empty());
  const std::size_t logBefore = portal_.requestLogBytes();
  for (const auto& c : cases) {
    const HostileAnswer answer = hostileExchange(portal_.port(), c.bytes, c.endSending);
    EXPECT_EQ(answer.status, c.status) << c.what;
    if (!c.msg) continue;
    const auto failure = platform::parseJson(answer.body);
    ASSERT_TRUE(failure) << c.what << ": " << answer.body;
    EXPECT_EQ(platform::textOf(*failure, "status"), "0") << c.what;
    EXPECT_EQ(platform::textOf(*failure, "msg"), c.msg) << c.what;
  }
  // Nothing of them stays: the log grew by the few small requests the
  // handlers turned down, no thread id nor upload was used up.
  EXPECT_LT(portal_.requestLogBytes() - logBefore, std::size_t{4096});
  EXPECT_EQ(boardList(), listBefore);
  const HostileAnswer thread = hostileExchange(portal_.port(), hostileForm(post, kGoodThread), false);
  const auto posted = platform::parseJson(thread.body);
  ASSERT_TRUE(posted) << thread.body;
  EXPECT_EQ(platform::textOf(*posted, "msg"), "发帖成功");
  EXPECT_EQ(platform::textOf(*posted, "postid"),
            std::to_string(DemoContent(portal_.fixturesDir()).catalogue().firstNewThreadId()));
  EXPECT_NE(boardList(), listBefore);
  auto c = test::portalClient(portal_.baseUrl());
  auto uploaded = c.Post(kHostileUploadPath, hostilePictureBody(hostileJpeg(64)), hostileUploadType().c_str());
  ASSERT_TRUE(uploaded);
  EXPECT_EQ(platform::textOf(*platform::parseJson(uploaded->body), "url"), portal_.baseUrl() + "/upload/1.jpg");
}

// A picture near its limit is taken and served back whole; the log keeps its
// first bytes only, and the length it had.
TEST_F(HostileRequestTest, ALargePictureIsTakenWholeButLoggedCutShort) {
  const std::string jpeg = hostileJpeg(kPictureUploadBodyLimit - 1024);
  const std::string body = hostilePictureBody(jpeg);
  auto c = test::portalClient(portal_.baseUrl());
  auto res = c.Post(kHostileUploadPath, body, hostileUploadType().c_str());
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  auto served = c.Get("/upload/1.jpg");
  ASSERT_TRUE(served);
  EXPECT_TRUE(served->body == jpeg) << "the picture as sent";

  const auto logged = portal_.requestsTo("/bbs/iphone5/uploadify_api.php");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].bodySize, body.size());
  EXPECT_EQ(logged[0].body.size(), kLoggedBodyLimit);
  EXPECT_EQ(logged[0].body, body.substr(0, kLoggedBodyLimit));
  ASSERT_EQ(logged[0].parts.size(), 1u);
  EXPECT_EQ(logged[0].parts[0].filename, "ipodfile.jpg");
  EXPECT_TRUE(logged[0].parts[0].data.empty());
  EXPECT_EQ(logged[0].param("uid"), "10001");
  EXPECT_LT(portal_.requestLogBytes(), kLoggedBodyLimit + 4096);
}

}  // namespace
}  // namespace vorn::portal
