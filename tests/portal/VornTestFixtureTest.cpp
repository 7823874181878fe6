// The shared test fixture gives each test what it promises: a fresh home
// folder, the virtual clock at its start, and a running portal whose answers
// reach the main loop.
#include <httplib.h>

#include <fstream>
#include <memory>

#include "net/PortalHosts.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "support/VornTest.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

// Checks the fixture from inside, since each test body runs after its SetUp and before its
// TearDown. The home folder and user defaults are read as found, then dirtied and put through an
// extra TearDown and SetUp by hand. Time moves only as the tests run the main loop, and the last
// test sends a real HTTP request from a background task and waits on that loop for the answer.
class VornTestFixtureTest : public VornTest {};

TEST_F(VornTestFixtureTest, HomeFolderIsFreshAndHasTheSandboxFolders) {
  ASSERT_TRUE(std::filesystem::is_directory(homeDir()));
  EXPECT_EQ(platform::homeDirectory(), homeDir().string());
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().hasObjectForKey("flag"));
  for (const char* folder : {"Documents", "Library/Caches", "Library/Preferences", "tmp"}) {
    EXPECT_TRUE(std::filesystem::is_directory(homeDir() / folder)) << folder;
  }
  // Only regular files count, so the sandbox folders themselves leave the total at 0.
  std::size_t entries = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(homeDir());
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file()) ++entries;
  }
  EXPECT_EQ(entries, 0u);
}

TEST_F(VornTestFixtureTest, HomeFolderIsRemovedAfterTheTest) {
  // A copy of the path, as it is compared after SetUp has given the fixture another home.
  auto home = homeDir();
  std::ofstream(home / "Documents" / "note.txt") << "x";
  platform::UserDefaults::standardUserDefaults().setString("flag", "1");
  ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
  TearDown();
  EXPECT_FALSE(std::filesystem::exists(home));
  SetUp();  // the framework tears down once more
  EXPECT_NE(homeDir(), home);
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().hasObjectForKey("flag"));
}

TEST_F(VornTestFixtureTest, EveryHostRolePointsAtTheTestsPortal) {
  for (auto role : {PortalHost::CarData, PortalHost::MobileWeb, PortalHost::Forum, PortalHost::Member,
                    PortalHost::Comment, PortalHost::NewCar, PortalHost::Dealer}) {
    EXPECT_EQ(PortalHosts::baseUrl(role), portal().baseUrl()) << PortalHosts::roleName(role);
  }
}

TEST_F(VornTestFixtureTest, ClockIsVirtualAndStartsAtTheFixedInstant) {
  EXPECT_TRUE(platform::RunLoop::main().isVirtual());
  EXPECT_DOUBLE_EQ(now(), kTestStartEpochSeconds);
  bool fired = false;
  platform::dispatchAfter(15, [&] { fired = true; });
  // The callback is due at 15 s: after 14.9 s it is still 0.1 s away, and the next run makes up
  // the rest.
  runFor(14.9);
  EXPECT_FALSE(fired);
  runFor(0.1);
  EXPECT_TRUE(fired);
  EXPECT_DOUBLE_EQ(now(), kTestStartEpochSeconds + 15);
}

TEST_F(VornTestFixtureTest, PortalAnswerReachesTheMainLoop) {
  ASSERT_TRUE(portal().isRunning());
  auto answer = std::make_shared<std::string>();
  bool arrived = false;
  auto work = std::make_shared<platform::RunLoop::ExternalWork>(platform::RunLoop::main());
  // The port is taken by value here, so the background task needs nothing from the fixture.
  platform::dispatchBackground([port = portal().port(), answer, work, &arrived] {
    auto client = portalClient(port);
    auto res = client.Get("/pic/20x10/fixture.png");
    // A failed request still yields a text, so the wait ends and the comparison below shows
    // "failed" instead of running into a timeout.
    std::string body = res ? res->get_header_value("Content-Type") : "failed";
    platform::dispatchMain([answer, body, work, &arrived]() mutable {
      *answer = body;
      arrived = true;
      work.reset();
    });
  });
  ASSERT_TRUE(runUntil([&] { return arrived; }));
  EXPECT_EQ(*answer, "image/png");
  EXPECT_EQ(portal().requestsTo("/pic/20x10/fixture.png").size(), 1u);
}

}  // namespace
}  // namespace vorn::test
