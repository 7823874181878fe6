#pragma once
// A demo portal that keeps its members' world in a file of a fresh temporary
// folder, started again on that file the way a person starts the client
// again: a new DemoPortal object each time, on a port of its own. Its answers
// come back with the portal's own address written as "{{portal}}", so that
// the answers of two portals on two ports compare. Each request names itself
// with a key of its own, as the client names each act of its member's.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "PortalMember.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "support/PortalClient.h"

namespace vorn::test {

// 2026-12-13 20:00 in Shanghai: what the portals of these tests date with.
inline constexpr std::int64_t kWorldNow = 1797163200;
// The boundary of the client's picture uploads.
inline constexpr char kWorldUploadBoundary[] = "---------------------------14737809831466499882746641449";

// The one body the portal takes a picture in.
inline std::string worldUploadBody(const std::string& jpeg) {
  const std::string b = kWorldUploadBoundary;
  return "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"userfile\"; filename=\"ipodfile.jpg\"\r\n" +
         "Content-Type: application/octet-stream\r\n\r\n" + jpeg + "\r\n--" + b + "--\r\n";
}

// A JPEG's first bytes, then every byte there is (NULs too): what must come
// back byte for byte.
inline std::string everyByteJpeg(char mark) {
  std::string bytes = "\xFF\xD8\xFF";
  bytes += mark;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  bytes.append(3, '\0');
  return bytes;
}

struct WorldAnswer {
  int status = 0;
  std::string body;
  bool operator==(const WorldAnswer&) const = default;
};

inline void PrintTo(const WorldAnswer& answer, std::ostream* out) { *out << answer.status << " " << answer.body; }

class WorldFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vorn-world-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    file_ = (folder_ / "world.sqlite3").string();
  }
  void TearDown() override {
    portal_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Stops the portal running (if any) and starts a new one on the file.
  bool startPortal(std::int64_t now = kWorldNow) {
    portal_.reset();
    portal_ = std::make_unique<portal::DemoPortal>();
    portal_->setClock([now] { return now; });
    portal_->keepWorldIn(file_);
    return portal_->start();
  }
  portal::DemoPortal& portal() { return *portal_; }

  WorldAnswer answerOf(const httplib::Result& result) const {
    if (!result) return {};
    return {result->status, platform::replaceAll(result->body, portal_->baseUrl(), portal::kPortalPlaceholder)};
  }
  WorldAnswer getAnswer(const std::string& target) {
    auto client = portalClient(portal_->baseUrl());
    return answerOf(client.Get(target, withWriteKey()));
  }
  WorldAnswer postAnswer(const std::string& path, const httplib::Params& params) {
    auto client = portalClient(portal_->baseUrl());
    return answerOf(client.Post(path, withWriteKey(), params));
  }
  platform::Value get(const std::string& path, const httplib::Params& params) {
    return parsed(getAnswer(path + "?" + httplib::detail::params_to_query_str(params)));
  }
  platform::Value post(const std::string& path, const httplib::Params& params) {
    return parsed(postAnswer(path, params));
  }
  // A form as the client sends it for the member `uid`, who is named by the
  // cookie a login hands out (the moderators' services name no member).
  platform::Value postAs(const std::string& uid, const std::string& path, const httplib::Params& params) {
    auto client = portalClient(portal_->baseUrl());
    return parsed(answerOf(client.Post(path, withWriteKey({{"Cookie", "iphonecookie=c0ffee" + uid}}), params)));
  }
  // A picture upload of `jpeg` to `path` (with its query).
  platform::Value upload(const std::string& target, const std::string& jpeg) {
    auto client = portalClient(portal_->baseUrl());
    return parsed(answerOf(client.Post(target, withWriteKey(), worldUploadBody(jpeg),
                                       std::string("multipart/form-data; boundary=") + kWorldUploadBoundary)));
  }
  static platform::Value parsed(const WorldAnswer& answer) {
    return platform::parseJson(answer.body).value_or(platform::Value(answer.body));
  }

  // How many requests the world's file keeps.
  long long keptRows() const {
    auto db = platform::SqliteDatabase::open(file_, platform::SqliteDatabase::Access::ReadOnly);
    if (!db) return -1;
    auto count = db->prepare("SELECT count(*) FROM kept_requests");
    if (!count || count->step() != platform::SqliteStatement::Step::Row) return -1;
    return count->integerColumn(0);
  }

  std::filesystem::path folder_;
  std::string file_;
  std::unique_ptr<portal::DemoPortal> portal_;
};


// One request as the client sends it: for `uid` (its sign-in cookie; none
// for ""), a form when `form`, else a GET.
struct ClientWrite {
  std::string uid;
  std::string path;
  httplib::Params params;
  bool form = true;
};

// The world's portal on a clock the test moves: `now_`, read at each request.
class TickingWorldFixture : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startTicking());
  }
  // A portal on the world's file whose clock reads `now_`.
  bool startTicking() {
    portal_.reset();
    portal_ = std::make_unique<portal::DemoPortal>();
    portal_->setClock([this] { return now_.load(); });
    portal_->keepWorldIn(file_);
    return portal_->start();
  }
  // `write` sent under `key` ("" for none).
  WorldAnswer send(const ClientWrite& write, const std::string& key) {
    httplib::Headers headers;
    if (!write.uid.empty()) headers.emplace("Cookie", "iphonecookie=c0ffee" + write.uid);
    if (!key.empty()) headers.emplace(portal::kWriteKeyHeader, key);
    auto client = portalClient(portal_->baseUrl());
    return answerOf(write.form ? client.Post(write.path, headers, write.params)
                               : client.Get(write.path, write.params, headers));
  }

  std::atomic<std::int64_t> now_{kWorldNow};
};

}  // namespace vorn::test
