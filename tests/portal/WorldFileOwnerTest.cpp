// A members' world file has one portal at a time. Two portals on one file
// would each keep a world of their own, hand out the same new ids and mix
// their journals; so a second one is refused (a second vorn-portal says why
// and ends), the first goes on answering and keeping writes, and once the
// first has ended, however it ended, another portal takes the file. The
// file is one file whatever its name: a hard link to it, or a path through a
// linked folder, reaches the same owner.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PortalMember.h"
#include "PortalProgram.h"
#include "WorldFileFixture.h"
#include "app/PortalProcess.h"
#include "portal/DemoPortal.h"

namespace vorn::test {
namespace {

constexpr char kOwnedThread[] = "2001";
constexpr char kOwnedLastPage[] = "/bbs/bbs_iphone_5.php?tid=2001&p=3";

std::string ownerTestText(const std::string& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WorldFileOwnerTest : public WorldFileFixture {};

TEST_F(WorldFileOwnerTest, ASecondPortalOnTheFileIsRefusedUntilTheFirstEnds) {
  ASSERT_TRUE(startPortal());
  ASSERT_EQ(replyToPortalThread(portal().baseUrl(), kOwnedThread, "10002", "第一个门户的回复"), "1");

  portal::DemoPortal second;
  second.setClock([] { return kWorldNow; });
  second.keepWorldIn(file_);
  EXPECT_FALSE(second.start());
  EXPECT_TRUE(second.worldInUse());
  EXPECT_FALSE(second.isRunning());

  // The first is unharmed: it answers, and keeps what members write.
  EXPECT_EQ(replyToPortalThread(portal().baseUrl(), kOwnedThread, "10002", "拒绝之后的回复"), "1");
  EXPECT_EQ(keptRows(), 2);

  // Once the first has ended, the one refused takes the file and its world.
  portal_.reset();
  ASSERT_TRUE(second.start());
  EXPECT_FALSE(second.worldInUse());
  auto page = portalClient(second.baseUrl()).Get(kOwnedLastPage);
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("第一个门户的回复"), std::string::npos);
  EXPECT_NE(page->body.find("拒绝之后的回复"), std::string::npos);
}

TEST_F(WorldFileOwnerTest, ASecondPortalProgramSaysTheFileIsInUseAndAKilledOneLetsItGo) {
  const std::string said = (folder_ / "second.err").string();
  PortalProgram first(file_);
  ASSERT_EQ(first.address().rfind("http://", 0), 0u) << "vorn-portal did not start";
  ASSERT_EQ(replyToPortalThread(first.address(), kOwnedThread, "10002", "杀掉之前的回复"), "1");
  {
    PortalProgram second(file_, said);
    ASSERT_EQ(second.address(), "") << "a second portal started on the file";
    EXPECT_EQ(second.exitStatus(), shell::kPortalWorldInUseStatus);
  }
  EXPECT_NE(ownerTestText(said).find("vorn-portal: " + file_ + " is in use by another portal\n"), std::string::npos)
      << ownerTestText(said);
  EXPECT_EQ(replyToPortalThread(first.address(), kOwnedThread, "10002", "第二个被拒之后的回复"), "1");

  // Killed outright, the first has no say: the lock goes with its process.
  first.kill(SIGKILL);
  PortalProgram third(file_);
  ASSERT_EQ(third.address().rfind("http://", 0), 0u) << "vorn-portal did not take the file after a kill";
  auto page = portalClient(third.address()).Get(kOwnedLastPage);
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("杀掉之前的回复"), std::string::npos);
  EXPECT_NE(page->body.find("第二个被拒之后的回复"), std::string::npos);
}

// Another name for the world file of `fixture`'s folder, made beside it.
struct OtherPath {
  const char* what;
  std::string (*make)(const std::filesystem::path& folder, const std::string& file);
};

const OtherPath kOtherPaths[] = {
    {"a hard link",
     [](const std::filesystem::path& folder, const std::string& file) {
       const auto link = folder / "linked-world.sqlite3";
       std::filesystem::create_hard_link(file, link);
       return link.string();
     }},
    {"a path through a linked folder",
     [](const std::filesystem::path& folder, const std::string& file) {
       const auto linkedFolder = folder / "linked-folder";
       std::filesystem::create_directory_symlink(folder, linkedFolder);
       return (linkedFolder / std::filesystem::path(file).filename()).string();
     }},
};

TEST_F(WorldFileOwnerTest, AnotherPathToTheFileFindsItInUse) {
  for (const auto& other : kOtherPaths) {
    SCOPED_TRACE(other.what);
    ASSERT_TRUE(startPortal());
    const std::string path = other.make(folder_, file_);
    ASSERT_EQ(replyToPortalThread(portal().baseUrl(), kOwnedThread, "10002", "第一个门户的回复"), "1");
    const long long kept = keptRows();

    portal::DemoPortal second;
    second.setClock([] { return kWorldNow; });
    second.keepWorldIn(path);
    EXPECT_FALSE(second.start());
    EXPECT_TRUE(second.worldInUse());
    // The refused one let nothing of the first's go: it answers and keeps on.
    EXPECT_EQ(replyToPortalThread(portal().baseUrl(), kOwnedThread, "10002", "拒绝之后的回复"), "1");
    EXPECT_EQ(keptRows(), kept + 1);

    portal_.reset();
    std::filesystem::remove(path);
  }
}

TEST_F(WorldFileOwnerTest, ASecondPortalProgramOnAHardLinkSaysItIsInUse) {
  const std::string said = (folder_ / "linked.err").string();
  PortalProgram first(file_);
  ASSERT_EQ(first.address().rfind("http://", 0), 0u) << "vorn-portal did not start";
  const std::string link = kOtherPaths[0].make(folder_, file_);
  {
    PortalProgram second(link, said);
    ASSERT_EQ(second.address(), "") << "a second portal started on the file";
    EXPECT_EQ(second.exitStatus(), shell::kPortalWorldInUseStatus);
  }
  EXPECT_NE(ownerTestText(said).find("vorn-portal: " + link + " is in use by another portal\n"), std::string::npos)
      << ownerTestText(said);
  EXPECT_EQ(replyToPortalThread(first.address(), kOwnedThread, "10002", "链接被拒之后的回复"), "1");
}

// A damaged file is set aside and a new one made in its place: the new file
// is its portal's too, by any name.
TEST_F(WorldFileOwnerTest, TheFileMadeInPlaceOfADamagedOneIsHeldToo) {
  {
    std::ofstream damaged(file_, std::ios::binary);
    damaged << "not a database at all, but long enough to be taken for one";
  }
  ASSERT_TRUE(startPortal());
  ASSERT_TRUE(std::filesystem::exists(file_ + ".damaged"));
  const std::string link = kOtherPaths[0].make(folder_, file_);
  portal::DemoPortal second;
  second.setClock([] { return kWorldNow; });
  second.keepWorldIn(link);
  EXPECT_FALSE(second.start());
  EXPECT_TRUE(second.worldInUse());
}

}  // namespace
}  // namespace vorn::test
