/*
 * Turns the brand catalogue into rows of a SQLite search table and reads, checks and replaces the
 * file that holds them. forEachRow is the one walk over the catalogue, so rowsOf in memory and
 * writeRows on disk give the same rows in the same order. rebuild is the full path: a temporary
 * file is created, filled in one transaction, closed and then renamed over the target. Each
 * operation opens its own connection; the state shared between calls is the identity of the last
 * file found sound, which setAsideIfDamaged keeps under a mutex.
 */
#include "cars/series/DatabaseQuery.h"

#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <tuple>

#include "cars/series/CarStroe.h"
#include "core/ConversionData.h"
#include "core/StartupKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace vorn {
namespace {

using platform::SqliteDatabase;

// ROW is an INTEGER PRIMARY KEY that the insert leaves out, so SQLite numbers the rows itself,
// starting at 1 in an empty table. Reading ORDER BY ROW therefore gives back the catalogue order.
constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS BrandTable(ROW INTEGER PRIMARY KEY,SERIESNAME TEXT,SERIESID TEXT,QUANPIN TEXT, "
    "JIANPIN TEXT, BRANDNAME TEXT, PINPAINAME TEXT)";
constexpr char kDeleteRows[] = "DELETE FROM BrandTable";
constexpr char kInsertRow[] =
    "INSERT INTO BrandTable(SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME) VALUES(?, ?, ?, ?, ?, ?)";
// ROW is column 0, so the texts start at column 1. readRows depends on this column order, and
// isSound uses the same statement to test the table's shape.
constexpr char kSelectRows[] =
    "SELECT ROW, SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME FROM BrandTable ORDER BY ROW";
// Initials that the search must not match on (they read as a brand's own name).
constexpr char kIgnoredInitials[] = "bmwz";
// The rebuild's temporary file is named like an atomic write's, so a rebuild
// killed midway leaves nothing the next launch keeps.
constexpr char kRebuildSuffix[] = "rebild";

std::optional<SqliteDatabase> openForWriting(const std::string& path) {
  return SqliteDatabase::open(path, SqliteDatabase::Access::ReadWriteCreate);
}

// Builds one table row; the pinyin and the initials both come from the series name. A name without
// a pinyin conversion gets an empty QUANPIN and its row is still written.
DatabaseQuery::Row rowFor(const platform::Value& series, const std::string& subBrandName, const std::string& brandName) {
  DatabaseQuery::Row row;
  row.SERIESNAME = platform::plainTextOf(series, kSeriesNameKey);
  row.SERIESID = platform::plainTextOf(series, kSeriesIDKey);
  row.QUANPIN = ConversionData::pinyinFromChiniseString(row.SERIESNAME).value_or("");
  row.JIANPIN = ConversionData::to_Shouzimu(row.SERIESNAME);
  // The whole initials string is compared: exactly "bmwz" is cleared, while a longer string that
  // merely contains it is kept.
  if (row.JIANPIN == kIgnoredInitials) row.JIANPIN.clear();
  row.BRANDNAME = subBrandName;
  row.PINPAINAME = brandName;
  return row;
}

// Every series listing in catalogue order: groups, brands, sub-brands, series.
template <class Visit>
bool forEachRow(const CarCatalogue& groups, Visit visit) {
  for (const auto& group : groups) {
    if (!group) continue;
    for (const auto& brand : group->BrandList) {
      if (!brand) continue;
      for (const auto& subBrand : brand->carSubBrandList()) {
        const std::string subBrandName = platform::plainTextOf(subBrand, kSubBrandNameKey);
        const platform::Value& seriesList = platform::valueFor(subBrand, kSeriesListKey);
        if (!platform::isArray(seriesList)) continue;
        for (const auto& series : seriesList) {
          if (!visit(rowFor(series, subBrandName, brand->carStroeName()))) return false;
        }
      }
    }
  }
  return true;
}

// Appends the catalogue's rows in one transaction.
bool writeRows(SqliteDatabase& db, const CarCatalogue& groups, const std::function<bool()>& keepGoing) {
  // Every early return after this point leaves the transaction open, so callers must let the
  // connection close on failure, which rolls the rows back.
  if (!db.execute("BEGIN")) return false;
  auto insert = db.prepare(kInsertRow);
  if (!insert) return false;
  const bool walked = forEachRow(groups, [&](const DatabaseQuery::Row& row) {
    if (keepGoing && !keepGoing()) return false;
    const std::string* values[] = {&row.SERIESNAME, &row.SERIESID, &row.QUANPIN,
                                   &row.JIANPIN,    &row.BRANDNAME, &row.PINPAINAME};
    bool bound = true;
    // SQLite numbers its parameters from 1, hence i + 1. With bound on the right of &&, the
    // remaining values are still bound after one fails.
    for (int i = 0; i < 6; ++i) bound = insert->bindText(i + 1, *values[i]) && bound;
    // A row SQLite refuses is left out; the others still go in.
    if (bound) insert->step();
    // The statement has to be reset before the next row can be bound and stepped. This rewinds it
    // for reuse, unlike insert.reset() below, which destroys it.
    insert->reset();
    return true;
  });
  insert.reset();  // finalised before the commit
  // A walk stopped midway commits nothing: closing the connection drops it.
  return walked && db.execute("COMMIT");
}

}  // namespace

std::string DatabaseQuery::workingCopyPath() {
  return platform::joinPath(platform::documentsDirectory(), kSeriesDatabaseFile);
}

std::optional<std::string> DatabaseQuery::prebuiltCopyPath() {
  return platform::Bundle::mainBundle().pathForResource(kSeriesDatabaseResource, kSeriesDatabaseType);
}

bool DatabaseQuery::opendatabase(const std::string& path) {
  auto db = openForWriting(path);
  return db && db->execute(kCreateTable);
}

// The table must already exist, otherwise the DELETE fails and the result is false. The file
// itself stays, with its table empty.
bool DatabaseQuery::cleanDatabase(const std::string& path) {
  auto db = openForWriting(path);
  return db && db->execute(kDeleteRows);
}

bool DatabaseQuery::writeDatabase(const CarCatalogue& groups, const std::string& path,
                                  const std::function<bool()>& keepGoing) {
  // No table is created here, so opendatabase has to come first; without it the insert cannot be
  // prepared. Existing rows stay, and a second call with the same catalogue adds them all again.
  auto db = openForWriting(path);
  return db && writeRows(*db, groups, keepGoing);
}

bool DatabaseQuery::rebuild(const CarCatalogue& groups, const std::string& path,
                            const std::function<bool()>& keepGoing) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // For "/docs/data.sqlite3" the folder is "/docs/" and the temporary name starts with
  // ".data.sqlite3". Staying in the same folder keeps both names on one file system, which rename
  // needs.
  const std::string temporary = folder + "." + name + platform::kAtomicWriteMarker + kRebuildSuffix;
  const std::string journal = temporary + "-journal";
  // What an earlier rebuild cut short left behind (a journal must not be
  // replayed into the new file).
  platform::removeItem(journal);
  platform::removeItem(temporary);
  bool built = false;
  {
    // The inner block ends the connection before the rename, so the file is not moved while SQLite
    // still has it open. The chain stops at the first failure, and a failed close also counts as
    // not built.
    auto db = openForWriting(temporary);
    // The rename below makes the file whole at once; a journal adds nothing.
    built = db && db->execute("PRAGMA journal_mode=OFF") && db->execute(kCreateTable) && db->execute(kDeleteRows) &&
            writeRows(*db, groups, keepGoing) && db->close();
  }
  // rename replaces an existing target in one step, so a reader opening the path finds either the
  // earlier table or the complete new one.
  if (built) built = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!built) {
    platform::removeItem(temporary);
    platform::removeItem(journal);
  }
  return built;
}

bool DatabaseQuery::isSound(const std::string& path) {
  if (!platform::isRegularFile(path)) return false;
  auto db = SqliteDatabase::open(path, SqliteDatabase::Access::ReadOnly);
  // Preparing the select compiles it against the file's schema, so a missing table or column is
  // caught here without reading a row.
  if (!db || !db->prepare(kSelectRows)) return false;
  auto check = db->prepare("PRAGMA quick_check");
  // quick_check answers with a single row "ok" when it finds nothing wrong; otherwise its rows
  // describe the problems.
  return check && check->step() == platform::SqliteStatement::Step::Row && check->textColumn(0) == "ok";
}

bool DatabaseQuery::setAsideIfDamaged(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return true;  // no table, and nothing of ours to move
  // The file last found sound: a rebuild puts a new file in its place.
  using Identity = std::tuple<std::string, dev_t, ino_t, off_t, long long, long long>;
  static std::mutex lock;
  static Identity lastSound;
  // Taken before the check, so a file replaced while the check runs has another identity and is
  // checked on the next call. Only one identity is remembered: alternating between two paths
  // checks each of them again.
  const Identity identity{path, info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
  {
    // The lock covers only the comparison and, further down, the store. The slow page check runs
    // outside it, so two threads may check the same file at once, and both reach their own answer.
    std::lock_guard<std::mutex> held(lock);
    if (identity == lastSound) return false;
  }
  if (isSound(path)) {
    std::lock_guard<std::mutex> held(lock);
    lastSound = identity;
    return false;
  }
  platform::moveItemAside(path, platform::kDamagedFileSuffix);
  return true;
}

std::vector<DatabaseQuery::Row> DatabaseQuery::rowsOf(const CarCatalogue& groups) {
  std::vector<Row> rows;
  forEachRow(groups, [&](Row row) {
    rows.push_back(std::move(row));
    return true;
  });
  return rows;
}

// An empty table gives an empty vector; nullopt means the file, the table or a read failed. An
// error midway discards the rows already read, so a caller never gets a partial list.
std::optional<std::vector<DatabaseQuery::Row>> DatabaseQuery::readRows(const std::string& path) {
  if (!platform::isRegularFile(path)) return std::nullopt;
  auto db = SqliteDatabase::open(path, SqliteDatabase::Access::ReadOnly);
  if (!db) return std::nullopt;
  auto select = db->prepare(kSelectRows);
  if (!select) return std::nullopt;
  std::vector<Row> rows;
  for (;;) {
    const auto step = select->step();
    if (step == platform::SqliteStatement::Step::Done) break;
    if (step == platform::SqliteStatement::Step::Error) return std::nullopt;
    // The values fill Row in the order its fields are declared, so the select's columns and the
    // struct must change together.
    rows.push_back({select->textColumn(1), select->textColumn(2), select->textColumn(3), select->textColumn(4),
                    select->textColumn(5), select->textColumn(6)});
  }
  return rows;
}

}  // namespace vorn
