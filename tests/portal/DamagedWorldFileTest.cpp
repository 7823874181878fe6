// A world file the portal cannot take (not a database, another program's
// tables, a later layout, a request it cannot read) is set aside as
// FILE.damaged with a line on stderr, and the portal starts afresh on a new
// file, which keeps what members do from then on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Value.h"

namespace vorn::test {
namespace {

constexpr char kDamagedThread[] = "2001";
constexpr char kDamagedReply[] = "坏文件之后的回复";

std::string bytesOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void runSql(const std::string& file, const std::string& sql) {
  auto db = platform::SqliteDatabase::open(file, platform::SqliteDatabase::Access::ReadWriteCreate);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->execute(sql)) << sql;
}

class DamagedWorldFileTest : public WorldFileFixture {
 protected:
  // A world file with one reply of 10002's kept in it.
  void keepOneReply() {
    ASSERT_TRUE(startPortal());
    ASSERT_EQ(replyToPortalThread(portal().baseUrl(), kDamagedThread, "10002", "坏文件之前的回复"), "1");
    portal_.reset();
  }
  std::string lastPageOf2001() { return getAnswer("/bbs/bbs_iphone_5.php?tid=2001&p=3").body; }
};

TEST_F(DamagedWorldFileTest, AFileThePortalCannotTakeIsSetAsideAndTheWorldStartsAfresh) {
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"garbage bytes",
       [this] {
         std::ofstream(file_, std::ios::binary) << std::string(5000, '\x5A') << "not a database";
       }},
      {"another program's tables", [this] { runSql(file_, "CREATE TABLE notes (x TEXT)"); }},
      {"a later layout",
       [this] {
         keepOneReply();
         runSql(file_, "PRAGMA user_version = 3");
       }},
      {"a table taken apart",
       [this] {
         keepOneReply();
         runSql(file_, "DROP TABLE kept_requests; CREATE TABLE kept_requests (id INTEGER PRIMARY KEY)");
       }},
      {"a request that cannot be read",
       [this] {
         keepOneReply();
         runSql(file_, "UPDATE kept_requests SET headers = CAST('9:Host' AS BLOB)");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    c.damage();
    if (HasFatalFailure()) return;
    const std::string damaged = bytesOf(file_);

    testing::internal::CaptureStderr();
    const bool started = startPortal();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    EXPECT_NE(said.find("demo portal: " + file_ + " could not be read; kept aside as " + file_ +
                        ".damaged, starting afresh"),
              std::string::npos)
        << said;
    EXPECT_EQ(bytesOf(file_ + ".damaged"), damaged) << "kept aside as it was";
    // Afresh: nothing of the old world, and the new file keeps the new one.
    EXPECT_EQ(lastPageOf2001().find("坏文件之前的回复"), std::string::npos);
    EXPECT_EQ(replyToPortalThread(portal().baseUrl(), kDamagedThread, "10002", kDamagedReply), "1");
    EXPECT_EQ(keptRows(), 1);
    ASSERT_TRUE(startPortal());
    EXPECT_NE(lastPageOf2001().find(kDamagedReply), std::string::npos);
  }
}

// A file in a folder that is not there cannot be made: the portal does not
// start, says why in the system's words, and nothing is set aside.
TEST_F(DamagedWorldFileTest, AFileThatCannotBeMadeKeepsThePortalFromStarting) {
  file_ = (folder_ / "missing" / "world.sqlite3").string();
  testing::internal::CaptureStderr();
  const bool started = startPortal();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(started);
  EXPECT_NE(said.find("cannot keep the members' world in " + file_), std::string::npos) << said;
  EXPECT_NE(said.find("No such file or directory"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

// The file and the journal SQLite keeps beside it are their owner's alone.
TEST_F(DamagedWorldFileTest, TheWorldFileIsItsOwnersAlone) {
  ASSERT_TRUE(startPortal());
  EXPECT_EQ(replyToPortalThread(portal().baseUrl(), kDamagedThread, "10002", "私有"), "1");
  const auto permissions = std::filesystem::status(file_).permissions();
  EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

}  // namespace
}  // namespace vorn::test
