#include "cars/series/SeriesSearchIndex.h"

#include <string.h>  // memmem

#include <algorithm>
#include <charconv>

#include "platform/foundation/Text.h"

namespace vorn {
namespace {

// The rows in the table's scan order (the order of the search's own scans),
// with which compared columns are NULL, which are blobs, and whether the brand
// is stored as text (only text equals a bound text).
constexpr char kReadRows[] =
    "SELECT SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME, "
    "(SERIESNAME IS NULL) + 2 * (QUANPIN IS NULL) + 4 * (JIANPIN IS NULL) + 8 * (BRANDNAME IS NULL), "
    "(typeof(SERIESNAME) = 'blob') + 2 * (typeof(QUANPIN) = 'blob') + 4 * (typeof(JIANPIN) = 'blob') + "
    "8 * (typeof(BRANDNAME) = 'blob'), "
    "typeof(PINPAINAME) = 'text' FROM BrandTable";
// Whether this SQLite's LIKE reads a blob as text; some builds never let a
// blob match.
constexpr char kLikeReadsBlobs[] = "SELECT X'41' LIKE 'a'";
// SQLite's own answer for one column; the text goes into the pattern exactly
// as the search's statement puts it there.
constexpr char kLike[] = "SELECT ?2 LIKE '%' || ?1 || '%'";
constexpr std::size_t kComparedColumns = 4;
// Longer texts are left to SQLite, which refuses patterns past its own limit.
constexpr std::size_t kLongestSearchedText = 1000;

// UTF-8 that SQLite reads as a byte-for-byte reader would: well formed, no
// surrogates, no U+FFFE or U+FFFF (SQLite reads those as U+FFFD), and no 0
// byte (SQLite's LIKE stops there).
bool isPlain(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead == 0) return false;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    char32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF))) return false;
    if ((point >= 0xD800 && point <= 0xDFFF) || point == 0xFFFE || point == 0xFFFF) return false;
    i += length;
  }
  return true;
}

void appendAsciiLowered(std::string& out, std::string_view text) {
  for (char c : text) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
}

// Whether every character is ASCII or a CJK ideograph (U+3400 to U+9FFF),
// which have no lower case: such a text is lower-cased letter by letter.
bool isAsciiOrIdeographs(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead < 0xE3 || lead > 0xE9 || i + 2 >= text.size()) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    const auto third = static_cast<unsigned char>(text[i + 2]);
    if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80) return false;
    if (lead == 0xE3 && second < 0x90) return false;  // below U+3400
    i += 3;
  }
  return true;
}

// platform::lowercase, without the trip through UTF-16 for most names.
std::string lowered(const std::string& text) {
  if (isAsciiOrIdeographs(text)) {
    std::string out;
    out.reserve(text.size());
    appendAsciiLowered(out, text);
    return out;
  }
  return platform::lowercase(text);
}

// The longest stretch of the text without a wildcard: every row LIKE finds
// holds it, ASCII letters in either case.
std::string_view longestLiteral(std::string_view text) {
  std::string_view longest;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t to = text.find_first_of("%_", from);
    if (to == std::string_view::npos) to = text.size();
    if (to - from > longest.size()) longest = text.substr(from, to - from);
    from = to + 1;
  }
  return longest;
}

unsigned flags(const platform::SqliteStatement& row, int column) {
  unsigned bits = 0;
  const std::string text = row.textColumn(column);
  std::from_chars(text.data(), text.data() + text.size(), bits);
  return bits;
}

void addLength(std::vector<std::size_t>& lengths, std::size_t length) {
  auto at = std::lower_bound(lengths.begin(), lengths.end(), length);
  if (at == lengths.end() || *at != length) lengths.insert(at, length);
}

std::size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

std::optional<SeriesSearchIndex> SeriesSearchIndex::load(platform::SqliteDatabase& db) {
  auto read = db.prepare(kReadRows);
  if (!read) return std::nullopt;
  SeriesSearchIndex index;
  index.likeDb_ = platform::SqliteDatabase::open(":memory:", platform::SqliteDatabase::Access::ReadWriteCreate);
  if (!index.likeDb_) return std::nullopt;
  index.like_ = index.likeDb_->prepare(kLike);
  auto blobs = index.likeDb_->prepare(kLikeReadsBlobs);
  if (!index.like_ || !blobs || blobs->step() != platform::SqliteStatement::Step::Row) return std::nullopt;
  const bool likeReadsBlobs = blobs->textColumn(0) == "1";
  index.rowStart_.push_back(0);
  for (;;) {
    const auto step = read->step();
    if (step == platform::SqliteStatement::Step::Done) break;
    if (step == platform::SqliteStatement::Step::Error) return std::nullopt;
    Row row;
    row.seriesName = read->textColumn(0);
    row.seriesID = read->textColumn(1);
    row.quanpin = read->textColumn(2);
    row.jianpin = read->textColumn(3);
    row.brandName = read->textColumn(4);
    row.pinpaiName = read->textColumn(5);
    index.add(std::move(row), flags(*read, 6) | (likeReadsBlobs ? 0 : flags(*read, 7)), read->textColumn(8) == "1");
  }
  index.byName_.build(index.rows_, {});
  index.byLoweredBrand_.build(index.rows_, {});
  index.byBrand_.build(index.rows_, index.brandIsText_);
  return index;
}

void SeriesSearchIndex::add(Row row, unsigned neverFound, bool brandIsText) {
  const std::size_t at = rows_.size();
  const std::string* compared[kComparedColumns] = {&row.seriesName, &row.quanpin, &row.jianpin, &row.brandName};
  if (std::all_of(std::begin(compared), std::end(compared), [](const std::string* text) { return isPlain(*text); })) {
    for (std::size_t column = 0; column < kComparedColumns; ++column) {
      if (!(neverFound & (1u << column))) appendAsciiLowered(folded_, *compared[column]);
      folded_.push_back('\0');
    }
  } else {
    oddRows_.push_back(at);
  }
  rowStart_.push_back(folded_.size());
  neverFound_.push_back(static_cast<unsigned char>(neverFound));

  row.loweredSeriesName = lowered(row.seriesName);
  row.loweredPinpaiName = lowered(row.pinpaiName);
  brandIsText_.push_back(brandIsText);
  rows_.push_back(std::move(row));
}

std::vector<std::size_t> SeriesSearchIndex::rowsLike(std::string_view text) {
  std::vector<std::size_t> found;
  const bool plainText = text.size() <= kLongestSearchedText && isPlain(text);
  const bool wildcards = text.find_first_of("%_") != std::string_view::npos;
  const std::string_view literal = plainText ? longestLiteral(text) : std::string_view();
  if (literal.empty()) {
    // Nothing to look for byte by byte: SQLite answers every row.
    for (std::size_t row = 0; row < rows_.size(); ++row)
      if (sqliteFinds(row, text)) found.push_back(row);
    return found;
  }
  std::string needle;
  appendAsciiLowered(needle, literal);
  // The plain rows that hold the literal, merged in order with the rows that
  // are not plain; a byte search answers for a plain row and a text without
  // wildcards, SQLite for the rest.
  auto odd = oddRows_.begin();
  auto take = [&](std::size_t row, bool holdsLiteral) {
    if ((holdsLiteral && !wildcards) || sqliteFinds(row, text)) found.push_back(row);
  };
  const char* begin = folded_.data();
  std::size_t from = 0;
  while (from < folded_.size()) {
    const void* hit = memmem(begin + from, folded_.size() - from, needle.data(), needle.size());
    if (!hit) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - begin);
    const auto row =
        static_cast<std::size_t>(std::upper_bound(rowStart_.begin(), rowStart_.end(), at) - rowStart_.begin()) - 1;
    for (; odd != oddRows_.end() && *odd < row; ++odd) take(*odd, false);
    take(row, true);
    from = rowStart_[row + 1];
  }
  for (; odd != oddRows_.end(); ++odd) take(*odd, false);
  return found;
}

bool SeriesSearchIndex::sqliteFinds(std::size_t row, std::string_view text) {
  const Row& r = rows_[row];
  const std::string* compared[kComparedColumns] = {&r.seriesName, &r.quanpin, &r.jianpin, &r.brandName};
  for (std::size_t column = 0; column < kComparedColumns; ++column) {
    if (neverFound_[row] & (1u << column)) continue;
    like_->reset();
    if (!like_->bindText(1, text) || !like_->bindText(2, *compared[column])) continue;
    const bool likes = like_->step() == platform::SqliteStatement::Step::Row && like_->textColumn(0) == "1";
    like_->reset();
    if (likes) return true;
  }
  return false;
}

void SeriesSearchIndex::RowsByText::build(const std::vector<Row>& rows, const std::vector<bool>& kept) {
  std::size_t size = 16;
  while (size < 2 * rows.size()) size *= 2;
  slots.assign(size, 0);
  next.assign(rows.size(), 0);
  std::vector<std::uint32_t> lastOfSlot(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::string& key = rows[row].*text;
    if ((key.empty() && !emptyToo) || (!kept.empty() && !kept[row])) continue;
    std::size_t slot = hashOf(key) & mask;
    while (slots[slot] && rows[slots[slot] - 1].*text != key) slot = (slot + 1) & mask;
    const auto number = static_cast<std::uint32_t>(row + 1);
    if (!slots[slot]) {
      slots[slot] = number;
      addLength(lengths, key.size());
    } else {
      next[lastOfSlot[slot] - 1] = number;
    }
    lastOfSlot[slot] = number;
  }
}

std::optional<std::size_t> SeriesSearchIndex::RowsByText::first(const std::vector<Row>& rows,
                                                                std::string_view key) const {
  if (slots.empty()) return std::nullopt;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t slot = hashOf(key) & mask; slots[slot]; slot = (slot + 1) & mask)
    if (rows[slots[slot] - 1].*text == key) return slots[slot] - 1;
  return std::nullopt;
}

std::vector<std::size_t> SeriesSearchIndex::RowsByText::all(const std::vector<Row>& rows,
                                                            std::string_view key) const {
  std::vector<std::size_t> found;
  for (auto row = first(rows, key); row; row = next[*row] ? std::optional<std::size_t>(next[*row] - 1) : std::nullopt)
    found.push_back(*row);
  return found;
}

std::vector<std::size_t> SeriesSearchIndex::RowsByText::firstRowsOccurringIn(const std::vector<Row>& rows,
                                                                             std::string_view text) const {
  std::vector<std::size_t> found;
  for (std::size_t length : lengths) {
    if (length > text.size()) break;
    for (std::size_t from = 0; from + length <= text.size(); ++from)
      if (auto row = first(rows, text.substr(from, length))) found.push_back(*row);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::optional<std::size_t> SeriesSearchIndex::firstRowWhoseNameOccursIn(std::string_view text) const {
  const std::vector<std::size_t> found = byName_.firstRowsOccurringIn(rows_, text);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<std::size_t> SeriesSearchIndex::rowsWhoseBrandOccursIn(std::string_view text) const {
  std::vector<std::size_t> rows;
  for (std::size_t first : byLoweredBrand_.firstRowsOccurringIn(rows_, text))
    for (std::size_t row = first + 1; row; row = byLoweredBrand_.next[row - 1]) rows.push_back(row - 1);
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<std::size_t> SeriesSearchIndex::rowsOfBrand(std::string_view brand) const {
  return byBrand_.all(rows_, brand);
}

}  // namespace vorn
