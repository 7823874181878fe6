// `vorn-portal --data FILE` as a program of its own, killed outright (SIGKILL,
// no say in it) while members write: started again on the same file, every
// write it answered with success is there.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PortalProgram.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kKilledBoard[] = "15";
// Threads answered before the kill comes.
constexpr int kAnsweredBeforeTheKill = 12;

class MembersWorldKillTest : public WorldFileFixture {};

TEST_F(MembersWorldKillTest, EveryWriteAnsweredBeforeAKillIsThereAfterIt) {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> answered;  // (thread id, its text)
  {
    PortalProgram first(file_);
    ASSERT_EQ(first.address().rfind("http://", 0), 0u) << "vorn-portal did not start";
    // A stream of new threads; the kill comes right after an answer, with
    // further threads on their way.
    std::thread writer([&] {
      auto client = portalClient(first.address());
      for (int n = 0;; ++n) {
        const std::string text = "杀不掉的帖子" + std::to_string(n);
        auto res = client.Post("/bbs/iphone5/post_api.php", httplib::Params{{"fid", kKilledBoard},
                                                                           {"subject", text},
                                                                           {"message", text},
                                                                           {"uid", "10002"}});
        if (!res) break;
        const Value answer = platform::parseJson(res->body).value_or(Value());
        if (platform::plainTextOf(answer, "status") != "1") continue;
        std::lock_guard<std::mutex> lock(mutex);
        answered.emplace_back(platform::plainTextOf(answer, "postid"), text);
        if (answered.size() == kAnsweredBeforeTheKill) first.kill(SIGKILL);
      }
    });
    writer.join();
  }
  ASSERT_GE(answered.size(), static_cast<std::size_t>(kAnsweredBeforeTheKill));

  PortalProgram second(file_);
  ASSERT_EQ(second.address().rfind("http://", 0), 0u) << "vorn-portal did not start again";
  auto client = portalClient(second.address());
  for (const auto& [tid, text] : answered) {
    auto page = client.Get("/bbs/bbs_iphone_5.php?tid=" + tid);
    ASSERT_TRUE(page) << tid;
    EXPECT_NE(page->body.find(text), std::string::npos) << "thread " << tid << " lost";
  }
}

}  // namespace
}  // namespace vorn::test
