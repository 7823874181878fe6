/*
 * Wraps SQLite connections and prepared statements in move-only owners. A caller opens a database,
 * prepares a statement, binds its parameters, steps through the rows and reads columns of the
 * current one, then resets the statement to run it again. Each owner holds one raw handle, and a
 * moved-from owner holds nullptr, which SQLite's finalize and close calls accept as nothing to do.
 */
#include "platform/foundation/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace platform {

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    // The statement held so far is finalised first, or its handle would leak when overwritten.
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

bool SqliteStatement::bindText(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's view may go away
  // before step().
  return sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
         SQLITE_OK;
}

bool SqliteStatement::bindBlob(int index, std::string_view bytes) {
  // An empty BLOB, not NULL: SQLite reads a null pointer as NULL.
  static const char kNoBytes = 0;
  return sqlite3_bind_blob64(statement_, index, bytes.empty() ? &kNoBytes : bytes.data(), bytes.size(),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqliteStatement::bindInteger(int index, std::int64_t value) {
  return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
}

SqliteStatement::Step SqliteStatement::step() {
  switch (sqlite3_step(statement_)) {
    case SQLITE_ROW: return Step::Row;
    case SQLITE_DONE: return Step::Done;
    default: return Step::Error;
  }
}

std::string SqliteStatement::textColumn(int index) const {
  const unsigned char* text = sqlite3_column_text(statement_, index);
  if (!text) return {};
  // The length is asked for after the text: sqlite3_column_text may convert the value to UTF-8,
  // and the byte count must be that of the converted form. Taking the count also keeps embedded
  // zero bytes.
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
}

std::string SqliteStatement::blobColumn(int index) const {
  const void* bytes = sqlite3_column_blob(statement_, index);
  if (!bytes) return {};
  return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
}

std::int64_t SqliteStatement::integerColumn(int index) const { return sqlite3_column_int64(statement_, index); }

bool SqliteStatement::isInteger(int index) const { return sqlite3_column_type(statement_, index) == SQLITE_INTEGER; }

bool SqliteStatement::isBlob(int index) const { return sqlite3_column_type(statement_, index) == SQLITE_BLOB; }

int SqliteStatement::columnCount() const { return sqlite3_column_count(statement_); }

void SqliteStatement::reset() {
  // sqlite3_reset leaves bindings in place, so they are cleared separately; a parameter not bound
  // again then reads as NULL, not as the previous run's value.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::optional<SqliteDatabase> SqliteDatabase::open(const std::string& path, Access access) {
  const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  sqlite3* db = nullptr;
  // Connections are used by one thread each.
  const int status = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (status != SQLITE_OK) {
    sqlite3_close(db);  // a handle is handed out even when the open fails
    return std::nullopt;
  }
  return SqliteDatabase(db);
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

bool SqliteDatabase::execute(std::string_view sql) {
  if (!db_) return false;
  // sqlite3_exec needs a zero-terminated string, which a string_view does not promise.
  const std::string text(sql);
  return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<SqliteStatement> SqliteDatabase::prepare(std::string_view sql) {
  if (!db_) return std::nullopt;
  sqlite3_stmt* statement = nullptr;
  // Empty or comment-only SQL compiles to SQLITE_OK with a null statement, so that is tested too.
  // Only the first statement in `sql` is compiled; the tail pointer is not asked for.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK ||
      !statement) {
    sqlite3_finalize(statement);
    return std::nullopt;
  }
  return SqliteStatement(statement);
}

// The low byte of an extended code is its primary code: SQLITE_READONLY_DIRECTORY, 1544, gives
// 1544 & 0xff = 8, SQLITE_READONLY.
int SqliteDatabase::errorCode() const { return db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_MISUSE; }

int SqliteDatabase::extendedErrorCode() const { return db_ ? sqlite3_extended_errcode(db_) : SQLITE_MISUSE; }

bool SqliteDatabase::close() {
  if (!db_) return true;
  // Unlike the destructor's sqlite3_close_v2, this refuses while statements are open; db_ is then
  // kept, so the connection stays usable and close() can be tried again.
  if (sqlite3_close(db_) != SQLITE_OK) return false;
  db_ = nullptr;
  return true;
}

}  // namespace platform
