#pragma once
// The writer of the series search table: one row per series listing of the
// brand catalogue (name, id, full pinyin, initials, sub-brand and brand), in the
// SQLite table "BrandTable" of "data.sqlite3". The working copy lives in
// Documents; a prebuilt copy of the same shape ships among the resources.
//
// A rebuild never leaves a half-written working copy behind: the table is built
// in a temporary file beside it, which replaces the working copy by rename only
// once every row is in. Callable from any thread; it touches no app state.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cars/series/CarLetterGroup.h"

namespace vorn {

inline constexpr char kBrandTableName[] = "BrandTable";
// The prebuilt copy among the resources.
inline constexpr char kSeriesDatabaseResource[] = "data";
inline constexpr char kSeriesDatabaseType[] = "sqlite3";
// Posted on the main thread when the table the search reads changes: a rebuild
// has begun (the prebuilt copy serves meanwhile) or has ended.
inline constexpr char kSeriesSearchTableChangedNotification[] = "seriesSearchTableChanged";

class DatabaseQuery {
 public:
  // One row of the table, columns in the table's order (after ROW).
  struct Row {
    std::string SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME;
    bool operator==(const Row&) const = default;
  };

  // Documents/"data.sqlite3".
  static std::string workingCopyPath();
  // The prebuilt copy among the resources; nullopt when it is missing.
  static std::optional<std::string> prebuiltCopyPath();

  // Creates the file and its table when missing.
  static bool opendatabase(const std::string& path);
  // Removes every row.
  static bool cleanDatabase(const std::string& path);
  // Appends the catalogue's rows. `keepGoing` is asked before each row; a false
  // answer stops the walk (and the result is false).
  static bool writeDatabase(const CarCatalogue& groups, const std::string& path,
                            const std::function<bool()>& keepGoing = {});

  // The whole rebuild of the table at `path` from the catalogue; false (and the
  // earlier file untouched) when it could not be finished.
  static bool rebuild(const CarCatalogue& groups, const std::string& path,
                      const std::function<bool()>& keepGoing = {});

  // The rows the catalogue gives, in writing order.
  static std::vector<Row> rowsOf(const CarCatalogue& groups);
  // Whether the table at `path` opens, holds its table and passes SQLite's
  // page check.
  static bool isSound(const std::string& path);
  // A working copy that is there but not sound is moved aside (".damaged",
  // kept for a look, never deleted); true when the copy cannot serve (it
  // was damaged, or something other than a file stands there), false when
  // it can or is absent. A file found sound is checked once: a later call for the same
  // unchanged file answers at once.
  static bool setAsideIfDamaged(const std::string& path);

  // The rows stored at `path` in row order; nullopt when it cannot be read.
  static std::optional<std::vector<Row>> readRows(const std::string& path);
};

}  // namespace vorn
