/*
 * Exercises the SQLite wrapper on files in the test's own home folder. Texts go in through bound
 * parameters and come back through a select, and failures are expected as empty results or false.
 * A statement is prepared once, then bound, stepped and reset for each row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/SqliteDatabase.h"
#include "support/VornTest.h"

namespace platform {
namespace {

class SqliteDatabaseTest : public vorn::test::VornTest {
 protected:
  std::string path(const char* name) const { return (homeDir() / name).string(); }
};

TEST_F(SqliteDatabaseTest, BoundTextsAreStoredExactlyAsGiven) {
  auto db = SqliteDatabase::open(path("t.sqlite3"), SqliteDatabase::Access::ReadWriteCreate);
  ASSERT_TRUE(db.has_value());
  ASSERT_TRUE(db->execute("CREATE TABLE T(A TEXT, B TEXT)"));
  const std::string texts[] = {"it's", "'); DROP TABLE T; --", "速腾", ""};
  auto insert = db->prepare("INSERT INTO T(A, B) VALUES(?, ?)");
  ASSERT_TRUE(insert.has_value());
  for (const auto& text : texts) {
    EXPECT_TRUE(insert->bindText(1, text));
    // This temporary is gone before step() runs, so the binding must not depend on the caller's
    // text staying alive.
    EXPECT_TRUE(insert->bindText(2, std::string(text) + "\n"));
    EXPECT_EQ(insert->step(), SqliteStatement::Step::Done);
    // SQLite refuses new bindings on a stepped statement until it is reset.
    insert->reset();
  }
  // Ordering by rowid returns rows as inserted, so they can be compared with `texts` in turn. The
  // literal NULL must read as an empty text.
  auto select = db->prepare("SELECT A, B, NULL FROM T ORDER BY rowid");
  ASSERT_TRUE(select.has_value());
  for (const auto& text : texts) {
    ASSERT_EQ(select->step(), SqliteStatement::Step::Row);
    EXPECT_EQ(select->textColumn(0), text);
    EXPECT_EQ(select->textColumn(1), text + "\n");
    EXPECT_EQ(select->textColumn(2), "");
  }
  EXPECT_EQ(select->step(), SqliteStatement::Step::Done);
}

TEST_F(SqliteDatabaseTest, FailuresAreAnswersNotCrashes) {
  EXPECT_FALSE(SqliteDatabase::open(path("missing.sqlite3"), SqliteDatabase::Access::ReadOnly).has_value());
  // Opening for reading only must not leave a new file behind.
  EXPECT_FALSE(std::filesystem::exists(homeDir() / "missing.sqlite3"));
  EXPECT_FALSE(SqliteDatabase::open(path("no/such/folder.sqlite3"), SqliteDatabase::Access::ReadWriteCreate).has_value());
  auto db = SqliteDatabase::open(path("t.sqlite3"), SqliteDatabase::Access::ReadWriteCreate);
  ASSERT_TRUE(db.has_value());
  EXPECT_FALSE(db->execute("NOT SQL"));
  EXPECT_FALSE(db->prepare("SELECT * FROM Missing").has_value());
  SqliteDatabase moved = std::move(*db);
  EXPECT_FALSE(db->execute("CREATE TABLE T(A)"));  // NOLINT(bugprone-use-after-move): a moved-from handle is closed
  // The same statement works through the new owner, which also shows that the attempt above
  // created no table.
  EXPECT_TRUE(moved.execute("CREATE TABLE T(A)"));
  EXPECT_TRUE(moved.close());
}

}  // namespace
}  // namespace platform
