#pragma once
// A thin owner of SQLite's C interface: a database connection closed when its
// owner goes, and prepared statements finalised the same way. Values always go
// into statements as bound parameters, never pasted into the text. A statement
// must not outlive the database it was prepared on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStatement {
 public:
  enum class Step { Row, Done, Error };

  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  // Binds text to the 1-based parameter `index`; false when SQLite refuses.
  bool bindText(int index, std::string_view text);
  // Binds bytes as they are (a BLOB), any bytes at all.
  bool bindBlob(int index, std::string_view bytes);
  bool bindInteger(int index, std::int64_t value);
  Step step();
  // The text of a column of the current row (0-based); "" for NULL.
  std::string textColumn(int index) const;
  // The bytes of a column of the current row, as stored; "" for NULL.
  std::string blobColumn(int index) const;
  std::int64_t integerColumn(int index) const;
  // Whether the column of the current row holds a value of that storage class.
  bool isInteger(int index) const;
  bool isBlob(int index) const;
  int columnCount() const;
  // Ready to run again with fresh bindings.
  void reset();

 private:
  friend class SqliteDatabase;
  explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
 public:
  enum class Access { ReadOnly, ReadWriteCreate };

  // Opens the file (creating it when `access` allows); nullopt when it cannot.
  static std::optional<SqliteDatabase> open(const std::string& path, Access access);

  SqliteDatabase(SqliteDatabase&& other) noexcept;
  SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase();

  // Runs SQL that takes no values (one or more statements); false on any error.
  bool execute(std::string_view sql);
  // One statement ready to bind and step; nullopt when it does not compile.
  std::optional<SqliteStatement> prepare(std::string_view sql);
  // Closes now; false when SQLite could not (a statement still open).
  bool close();
  // The primary result code of the last call that failed on this connection
  // (SQLITE_NOTADB, SQLITE_BUSY...): what tells a damaged file from a busy one.
  int errorCode() const;
  // The same code with its detail (SQLITE_READONLY_DIRECTORY...).
  int extendedErrorCode() const;

 private:
  explicit SqliteDatabase(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

}  // namespace platform
