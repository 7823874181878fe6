#pragma once
// What the series search compares, read once from an open series table and
// kept in memory, so that a keystroke does not read the whole table again.
//
// The search asks, for every row, whether the series name, full pinyin,
// initials or sub-brand is LIKE '%' || text || '%' (ASCII letters in either
// case; "%" and "_" in the text acting as wildcards; NULL matching nothing).
// The index answers that with the same rows in the table's scan order: it
// looks for the text in one buffer of the four columns, ASCII lower-cased.
// Where a byte search could answer otherwise than SQLite (a wildcard in the
// text, or bytes that are not plain UTF-8 in the text or a row) it asks
// SQLite's own LIKE about the rows in question, so the answers stay the same.
//
// It also answers the fallbacks' questions: the first row whose lower-cased
// series name occurs in a text, the rows whose lower-cased brand occurs in
// it, and the rows of a brand by its exact name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/SqliteDatabase.h"

namespace vorn {

class SeriesSearchIndex {
 public:
  // One row of the table as the search lists it. Texts are "" for NULL.
  struct Row {
    std::string seriesName, seriesID, quanpin, jianpin, brandName, pinpaiName;
    // platform::lowercase of the series name and of the brand.
    std::string loweredSeriesName, loweredPinpaiName;
  };

  // Reads every row of the series table on `db` in its scan order; nullopt
  // when the table cannot be read.
  static std::optional<SeriesSearchIndex> load(platform::SqliteDatabase& db);

  SeriesSearchIndex(SeriesSearchIndex&&) noexcept = default;
  SeriesSearchIndex& operator=(SeriesSearchIndex&&) = delete;

  const std::vector<Row>& rows() const { return rows_; }

  // The rows, in scan order, whose series name, full pinyin, initials or
  // sub-brand is LIKE '%' || text || '%'.
  std::vector<std::size_t> rowsLike(std::string_view text);
  // The first row whose lower-cased series name (not empty) occurs in `text`.
  std::optional<std::size_t> firstRowWhoseNameOccursIn(std::string_view text) const;
  // The rows, in scan order, whose lower-cased brand (not empty) occurs in `text`.
  std::vector<std::size_t> rowsWhoseBrandOccursIn(std::string_view text) const;
  // The rows, in scan order, whose brand is exactly `brand`.
  std::vector<std::size_t> rowsOfBrand(std::string_view brand) const;

 private:
  SeriesSearchIndex() = default;
  void add(Row row, unsigned neverFound, bool brandIsText);
  // Whether SQLite's LIKE finds `text` in a compared column of the row.
  bool sqliteFinds(std::size_t row, std::string_view text);

  std::vector<Row> rows_;
  // The four compared columns of every plain row, ASCII lower-cased, each
  // followed by a 0 byte; rowStart_[i] is where row i begins (one more entry
  // at the end). Rows that are not plain UTF-8 keep no bytes here.
  std::string folded_;
  std::vector<std::size_t> rowStart_;
  // The rows that are not plain UTF-8, and which compared columns of every
  // row LIKE never finds anything in (a bit a column): NULLs, and blobs where
  // this SQLite's LIKE does not read them.
  std::vector<std::size_t> oddRows_;
  std::vector<unsigned char> neverFound_;
  // Rows grouped by one text of theirs, by open addressing over row numbers:
  // the first row of each text and, for every row, the next row with the
  // same text. With the lengths the texts come in.
  struct RowsByText {
    std::string Row::*text;
    bool emptyToo;  // whether an empty text is a text of its own
    std::vector<std::uint32_t> slots;  // a row + 1; 0 for a free slot
    std::vector<std::uint32_t> next;   // a row + 1; 0 after the last
    std::vector<std::size_t> lengths;
    void build(const std::vector<Row>& rows, const std::vector<bool>& kept);
    std::optional<std::size_t> first(const std::vector<Row>& rows, std::string_view key) const;
    std::vector<std::size_t> all(const std::vector<Row>& rows, std::string_view key) const;
    // The first rows of the texts that occur in `text`.
    std::vector<std::size_t> firstRowsOccurringIn(const std::vector<Row>& rows, std::string_view text) const;
  };
  // Lower-cased series names (not empty), lower-cased brands (not empty),
  // and brands stored as text (empty too: an empty text equals them).
  RowsByText byName_{&Row::loweredSeriesName, false, {}, {}, {}};
  RowsByText byLoweredBrand_{&Row::loweredPinpaiName, false, {}, {}, {}};
  RowsByText byBrand_{&Row::pinpaiName, true, {}, {}, {}};
  std::vector<bool> brandIsText_;
  // A connection of its own where SQLite's LIKE answers the rows in question.
  std::optional<platform::SqliteDatabase> likeDb_;
  std::optional<platform::SqliteStatement> like_;
};

}  // namespace vorn
