#include "portal/SqliteMembersStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/Files.h"

namespace vorn::portal {
namespace {

// "vorn" in the database header: a file of ours, not one that merely has a
// table of the same name.
constexpr std::int64_t kWorldApplicationId = 0x766F726E;
// Layout 2 keeps beside each request the numbering after it and whether a
// replay left it out; a file of layout 1 gains both (as unknown, and
// replayed) when it opens.
constexpr std::int64_t kWorldLayout = 2;
constexpr std::int64_t kFirstWorldLayout = 1;
constexpr char kDamagedSuffix[] = ".damaged";
// What SQLite keeps beside a database: it would take a stale one for the new
// file's and roll it back into it.
constexpr const char* kBesideTheWorld[] = {"-journal", "-wal", "-shm"};

constexpr char kWorldSchema[] =
    "CREATE TABLE kept_requests ("
    " id INTEGER PRIMARY KEY,"
    " answered_at INTEGER NOT NULL,"
    " method BLOB NOT NULL,"
    " path BLOB NOT NULL,"
    " query BLOB NOT NULL,"
    " headers BLOB NOT NULL,"
    " body BLOB NOT NULL,"
    " numbering BLOB NOT NULL DEFAULT x'',"
    " left_out BLOB NOT NULL DEFAULT x''"
    ") STRICT;";
// The refusals answered under keys (MembersStore::keepRefusal). A table of
// their own beside the journal: a file of layout 2 made before gains it when
// it opens, and a portal made before it reads such a file as ever, and
// leaves the table alone.
constexpr char kRefusalSchema[] =
    "CREATE TABLE IF NOT EXISTS refused_writes ("
    " id INTEGER PRIMARY KEY,"
    " answered_at INTEGER NOT NULL,"
    " member BLOB NOT NULL,"
    " write_key BLOB NOT NULL,"
    " content BLOB NOT NULL,"
    " status INTEGER NOT NULL,"
    " content_type BLOB NOT NULL,"
    " headers BLOB NOT NULL,"
    " body BLOB NOT NULL"
    ") STRICT;";
constexpr char kFromFirstLayout[] =
    "BEGIN IMMEDIATE;"
    "ALTER TABLE kept_requests ADD COLUMN numbering BLOB NOT NULL DEFAULT x'';"
    "ALTER TABLE kept_requests ADD COLUMN left_out BLOB NOT NULL DEFAULT x'';"
    "PRAGMA user_version = 2;"
    "COMMIT;";
constexpr char kInsertKept[] =
    "INSERT INTO kept_requests (answered_at, method, path, query, headers, body, numbering)"
    " VALUES (?, ?, ?, ?, ?, ?, ?)";
constexpr char kSelectKept[] =
    "SELECT id, answered_at, method, path, query, headers, body, numbering, left_out FROM kept_requests ORDER BY id";
constexpr char kNoteReplay[] = "UPDATE kept_requests SET numbering = ?, left_out = ? WHERE id = ?";
constexpr char kInsertRefusal[] =
    "INSERT INTO refused_writes (answered_at, member, write_key, content, status, content_type, headers, body)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
constexpr char kForgetRefusals[] = "DELETE FROM refused_writes WHERE answered_at < ?";
constexpr char kSelectRefusals[] =
    "SELECT answered_at, member, write_key, content, status, content_type, headers, body FROM refused_writes"
    " ORDER BY id";
constexpr char kConnectionSettings[] = "PRAGMA synchronous = FULL;";

// A header list as one BLOB: each name and value as "<length>:<bytes>", so
// that any byte may stand in either.
std::string encodeHeaders(const std::vector<std::pair<std::string, std::string>>& headers) {
  std::string out;
  for (const auto& [name, value] : headers) {
    for (const std::string* text : {&name, &value}) {
      out += std::to_string(text->size());
      out += ':';
      out += *text;
    }
  }
  return out;
}

// One "<length>:<bytes>" from `at`; nullopt when the bytes there are not one.
std::optional<std::string> takeCounted(std::string_view bytes, std::size_t& at) {
  std::size_t length = 0;
  std::size_t digits = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && digits < 12) {
    length = length * 10 + static_cast<std::size_t>(bytes[at] - '0');
    ++at;
    ++digits;
  }
  if (digits == 0 || at >= bytes.size() || bytes[at] != ':' || bytes.size() - at - 1 < length) return std::nullopt;
  std::string text(bytes.substr(at + 1, length));
  at += 1 + length;
  return text;
}

std::optional<std::vector<std::pair<std::string, std::string>>> decodeHeaders(std::string_view bytes) {
  std::vector<std::pair<std::string, std::string>> headers;
  std::size_t at = 0;
  while (at < bytes.size()) {
    auto name = takeCounted(bytes, at);
    if (!name) return std::nullopt;
    auto value = takeCounted(bytes, at);
    if (!value) return std::nullopt;
    headers.emplace_back(std::move(*name), std::move(*value));
  }
  return headers;
}

bool isDamage(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT; }
// Another program holds the file just now: nothing of it is at fault.
bool isBusy(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }

// Why a write to `file` did not go in, for a person to mend. SQLite writes
// the pages a write changes to a journal it makes beside the file first: a
// journal it cannot make is the folder's doing, which the system says why.
std::string whyNotWritten(const std::string& file, int code) {
  const int primary = code & 0xff;
  if (isBusy(primary)) return "held by another process";
  const std::string sqlite = ::sqlite3_errstr(code);
  if (primary == SQLITE_FULL) return "the disk it lies on is full (" + sqlite + ")";
  if (code == SQLITE_READONLY_DIRECTORY || primary == SQLITE_CANTOPEN) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0)
      return std::string("its folder may not be written in (") + std::strerror(errno) +
             "), and SQLite makes each write's journal there";
  }
  return sqlite;
}

// A call waits this long for another program that holds the file before it
// fails busy (a PRAGMA takes no bound value; the number is ours).
std::string busyTimeoutSetting(std::chrono::milliseconds wait) {
  return "PRAGMA busy_timeout = " + std::to_string(std::max<std::int64_t>(0, wait.count())) + ";";
}

// The one integer a statement without values answers; nullopt (and the
// connection's error) when it cannot be run.
std::optional<std::int64_t> integerAnswer(platform::SqliteDatabase& db, const char* sql) {
  auto statement = db.prepare(sql);
  if (!statement || statement->step() != platform::SqliteStatement::Step::Row) return std::nullopt;
  return statement->integerColumn(0);
}

// Whether the file was made before SQLite opens it, readable by its owner
// alone (SQLite would make it for everyone to read, and its journal alike).
bool madeForItsOwner(const std::string& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

SqliteMembersStore::Opened SqliteMembersStore::open(const std::string& file, std::chrono::milliseconds wait) {
  if (!madeForItsOwner(file)) return {Opening::Unavailable, nullptr, std::strerror(errno)};
  auto db = platform::SqliteDatabase::open(file, platform::SqliteDatabase::Access::ReadWriteCreate);
  if (!db) return {Opening::Unavailable, nullptr, "SQLite cannot open it"};
  // `layoutFault`: the statement that failed is one of ours, which fails to
  // compile (SQLITE_ERROR) only where a table was taken apart.
  auto unreadable = [&db](bool layoutFault = false) -> Opened {
    const int code = db->errorCode();
    if (isBusy(code)) return {Opening::Busy, nullptr, {}};
    if (isDamage(code) || (layoutFault && code == SQLITE_ERROR)) return {Opening::Damaged, nullptr, {}};
    return {Opening::Unavailable, nullptr, ::sqlite3_errstr(code)};
  };
  if (!db->execute(kConnectionSettings) || !db->execute(busyTimeoutSetting(wait))) return unreadable();
  const auto application = integerAnswer(*db, "PRAGMA application_id");
  if (!application) return unreadable();
  if (*application == 0) {
    const auto tables = integerAnswer(*db, "SELECT count(*) FROM sqlite_schema");
    if (!tables) return unreadable();
    // Tables of another program's.
    if (*tables != 0) return {Opening::Damaged, nullptr, {}};
    const std::string made = std::string("BEGIN IMMEDIATE;") + kWorldSchema + kRefusalSchema +
                             "PRAGMA application_id = " +
                             std::to_string(kWorldApplicationId) + "; PRAGMA user_version = " +
                             std::to_string(kWorldLayout) + "; COMMIT;";
    if (!db->execute(made)) {
      Opened failed = unreadable();
      db->execute("ROLLBACK");
      return failed;
    }
  } else if (*application != kWorldApplicationId) {
    return {Opening::Damaged, nullptr, {}};
  }
  auto layout = integerAnswer(*db, "PRAGMA user_version");
  if (!layout) return unreadable();
  if (*layout == kFirstWorldLayout) {
    if (!db->execute(kFromFirstLayout)) {
      // A table taken apart does not take the columns.
      Opened failed = unreadable(true);
      db->execute("ROLLBACK");
      return failed;
    }
    layout = kWorldLayout;
  }
  if (*layout != kWorldLayout) return {Opening::Damaged, nullptr, {}};
  if (!db->execute(kRefusalSchema)) return unreadable();
  // Our own layout, unless a table was taken apart (a statement of ours
  // that does not compile), or the file cannot be read just now.
  if (!db->prepare(kSelectKept) || !db->prepare(kInsertKept) || !db->prepare(kNoteReplay) ||
      !db->prepare(kSelectRefusals) || !db->prepare(kInsertRefusal) || !db->prepare(kForgetRefusals)) {
    return unreadable(true);
  }
  return {Opening::Opened, std::unique_ptr<SqliteMembersStore>(new SqliteMembersStore(file, std::move(*db))), {}};
}

std::optional<std::string> SqliteMembersStore::setAside(const std::string& file) {
  auto moved = platform::moveItemAside(file, kDamagedSuffix);
  if (!moved) return std::nullopt;
  for (const char* beside : kBesideTheWorld) {
    const std::string companion = file + beside;
    if (platform::fileExists(companion)) platform::moveItemAside(companion, kDamagedSuffix);
  }
  return moved;
}

bool SqliteMembersStore::keep(const KeptRequest& request) {
  if (!db_.execute("BEGIN IMMEDIATE")) return writeFailed();
  auto insert = db_.prepare(kInsertKept);
  const bool written = insert && insert->bindInteger(1, request.answeredAt) && insert->bindBlob(2, request.method) &&
                       insert->bindBlob(3, request.path) && insert->bindBlob(4, request.query) &&
                       insert->bindBlob(5, encodeHeaders(request.headers)) && insert->bindBlob(6, request.body) &&
                       insert->bindBlob(7, request.numbering) &&
                       insert->step() == platform::SqliteStatement::Step::Done;
  insert.reset();
  if (written && db_.execute("COMMIT")) return true;
  writeFailed();
  db_.execute("ROLLBACK");
  return false;
}

std::optional<std::vector<KeptRequest>> SqliteMembersStore::kept() {
  readBusy_ = false;
  auto select = db_.prepare(kSelectKept);
  if (!select) return readFailed();
  std::vector<KeptRequest> requests;
  for (;;) {
    const auto step = select->step();
    if (step == platform::SqliteStatement::Step::Done) return requests;
    if (step == platform::SqliteStatement::Step::Error) return readFailed();
    if (!select->isInteger(0) || !select->isInteger(1)) return std::nullopt;
    for (int column = 2; column <= 8; ++column)
      if (!select->isBlob(column)) return std::nullopt;
    KeptRequest request;
    request.place = select->integerColumn(0);
    request.answeredAt = select->integerColumn(1);
    request.method = select->blobColumn(2);
    request.path = select->blobColumn(3);
    request.query = select->blobColumn(4);
    auto headers = decodeHeaders(select->blobColumn(5));
    if (!headers) return std::nullopt;
    request.headers = std::move(*headers);
    request.body = select->blobColumn(6);
    request.numbering = select->blobColumn(7);
    request.leftOut = select->blobColumn(8);
    requests.push_back(std::move(request));
  }
}

bool SqliteMembersStore::noteReplay(const std::vector<KeptRequest>& learnt) {
  if (learnt.empty()) return true;
  if (!db_.execute("BEGIN IMMEDIATE")) return false;
  auto update = db_.prepare(kNoteReplay);
  bool written = update.has_value();
  for (const auto& request : learnt) {
    if (!written) break;
    update->reset();
    written = update->bindBlob(1, request.numbering) && update->bindBlob(2, request.leftOut) &&
              update->bindInteger(3, request.place) && update->step() == platform::SqliteStatement::Step::Done;
  }
  update.reset();
  if (written && db_.execute("COMMIT")) return true;
  db_.execute("ROLLBACK");
  return false;
}

bool SqliteMembersStore::keepRefusal(const KeptRefusal& refusal, std::int64_t forgottenBefore) {
  if (!db_.execute("BEGIN IMMEDIATE")) return writeFailed();
  auto forget = db_.prepare(kForgetRefusals);
  bool written = forget && forget->bindInteger(1, forgottenBefore) && forget->step() == platform::SqliteStatement::Step::Done;
  forget.reset();
  auto insert = written ? db_.prepare(kInsertRefusal) : std::nullopt;
  written = insert && insert->bindInteger(1, refusal.answeredAt) && insert->bindBlob(2, refusal.member) &&
            insert->bindBlob(3, refusal.key) && insert->bindBlob(4, refusal.content) &&
            insert->bindInteger(5, refusal.status) && insert->bindBlob(6, refusal.contentType) &&
            insert->bindBlob(7, encodeHeaders(refusal.headers)) && insert->bindBlob(8, refusal.body) &&
            insert->step() == platform::SqliteStatement::Step::Done;
  insert.reset();
  if (written && db_.execute("COMMIT")) return true;
  writeFailed();
  db_.execute("ROLLBACK");
  return false;
}

std::optional<std::vector<KeptRefusal>> SqliteMembersStore::refusals() {
  readBusy_ = false;
  auto select = db_.prepare(kSelectRefusals);
  if (!select) return readFailed();
  std::vector<KeptRefusal> refusals;
  for (;;) {
    const auto step = select->step();
    if (step == platform::SqliteStatement::Step::Done) return refusals;
    if (step == platform::SqliteStatement::Step::Error) return readFailed();
    if (!select->isInteger(0) || !select->isInteger(4)) return std::nullopt;
    for (int column : {1, 2, 3, 5, 6, 7})
      if (!select->isBlob(column)) return std::nullopt;
    KeptRefusal refusal;
    refusal.answeredAt = select->integerColumn(0);
    refusal.member = select->blobColumn(1);
    refusal.key = select->blobColumn(2);
    refusal.content = select->blobColumn(3);
    refusal.status = static_cast<int>(select->integerColumn(4));
    refusal.contentType = select->blobColumn(5);
    auto headers = decodeHeaders(select->blobColumn(6));
    if (!headers) return std::nullopt;
    refusal.headers = std::move(*headers);
    refusal.body = select->blobColumn(7);
    refusals.push_back(std::move(refusal));
  }
}

void SqliteMembersStore::waitForOthers(std::chrono::milliseconds wait) { db_.execute(busyTimeoutSetting(wait)); }

bool SqliteMembersStore::failedBusy() const { return readBusy_; }

std::string SqliteMembersStore::whyNotKept() const { return whyNotKept_; }

bool SqliteMembersStore::writeFailed() {
  whyNotKept_ = whyNotWritten(file_, db_.extendedErrorCode());
  return false;
}

std::nullopt_t SqliteMembersStore::readFailed() {
  readBusy_ = isBusy(db_.errorCode());
  return std::nullopt;
}

}  // namespace vorn::portal
