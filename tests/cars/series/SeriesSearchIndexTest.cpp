// The series search's in-memory index gives the rows the search's SQL gave,
// in the same order: LIKE '%' || text || '%' over name, pinyin, initials and
// sub-brand; the scans for a series name or brand inside the text; and a
// brand's rows by its exact name. Each is checked against SQLite itself on a
// table with wildcards, NULLs, blobs and bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cars/series/DatabaseQuery.h"
#include "cars/series/SeriesSearchIndex.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Text.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

using namespace std::string_literals;
using Ids = std::vector<std::string>;

constexpr char kMain[] =
    "SELECT SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME FROM BrandTable WHERE "
    "SERIESNAME LIKE '%' || ?1 || '%' or QUANPIN LIKE '%' || ?1 || '%' or JIANPIN LIKE '%' || ?1 || '%' or "
    "BRANDNAME LIKE '%' || ?1 || '%'";
constexpr char kScan[] = "SELECT SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME FROM BrandTable ";
constexpr char kBrandRows[] =
    "SELECT SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME FROM BrandTable WHERE PINPAINAME = ?1";

bool occursIn(const std::string& text, const std::string& needle) {
  return !needle.empty() && text.find(needle) != std::string::npos;
}

class SeriesSearchIndexTest : public test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    const std::string path = DatabaseQuery::workingCopyPath();
    ASSERT_TRUE(DatabaseQuery::opendatabase(path));
    db_ = platform::SqliteDatabase::open(path, platform::SqliteDatabase::Access::ReadWriteCreate);
    ASSERT_TRUE(db_);
    auto insert = db_->prepare(
        "INSERT INTO BrandTable(SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME) VALUES(?,?,?,?,?,?)");
    // Rows out of id order, so that order is checked too. An unbound value is NULL.
    const std::vector<std::vector<std::optional<std::string>>> rows = {
        {"帕萨特", "20", "PASATE", "pst", "上汽大众", "大众"},
        {"Model_3", "3", "MODEL_3", "Model_3", "特斯拉", "特斯拉"},
        {"Model 3", "4", "MODEL 3", "Model 3", "特斯拉", "特斯拉"},
        {"100%电动", "5", "100%DIANDONG", "100%dd", "北汽新能源", "北汽"},
        {std::nullopt, "6", std::nullopt, "ab", std::nullopt, std::nullopt},
        {"", "7", "", "", "", ""},
        {"caf\xC3", "8", "CAF\xC3", "c", "残缺\xE5\xA4", "残缺"},          // cut short
        {"x\xEF\xBF\xBEy", "9", "XY", "xy", "非字符", "非字符"},           // U+FFFE
        {"ab\0cd"s, "10", "ABCD", "abcd", "零字节", "零字节"},             // LIKE stops at the 0
        {"\xC0\xAF斜杠", "11", "XIEGANG", "xg", "超长编码", "超长编码"},   // an overlong "/"
        {"Éclair", "12", "ECLAIR", "ecl", "ÉCLAIR汽车", "Éclair"},
        {"帕萨特", "1", "PASATE", "pst", "热门车", "热门车"},
        {"宝马X1", "13", "BAOMAX1", "bmx", "华晨宝马", "宝马"},
        {"宝马X1", "14", "BAOMAX1", "bmx", "进口宝马", "宝马"},
        {"途观L", "15", "TUGUANL", "tgL", "上汽大众", "大众"},
    };
    for (const auto& row : rows) {
      for (int i = 0; i < 6; ++i)
        if (row[static_cast<std::size_t>(i)]) insert->bindText(i + 1, *row[static_cast<std::size_t>(i)]);
      ASSERT_EQ(insert->step(), platform::SqliteStatement::Step::Done);
      insert->reset();
    }
    // A sub-brand and a brand stored as blobs.
    ASSERT_TRUE(db_->execute("INSERT INTO BrandTable(SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME) "
                             "VALUES('Blob车', '16', 'BLOBCHE', 'bc', X'414243', X'E5A4A7E4BC97')"));
    auto index = SeriesSearchIndex::load(*db_);
    ASSERT_TRUE(index);
    index_.emplace(std::move(*index));
  }

  Ids ids(const std::vector<std::size_t>& rows) const {
    Ids found;
    for (std::size_t row : rows) found.push_back(index_->rows()[row].seriesID);
    return found;
  }
  Ids sqlIds(const char* sql, const std::optional<std::string>& value) {
    Ids found;
    auto statement = db_->prepare(sql);
    if (value) statement->bindText(1, *value);
    while (statement->step() == platform::SqliteStatement::Step::Row) found.push_back(statement->textColumn(1));
    return found;
  }

  std::optional<platform::SqliteDatabase> db_;
  std::optional<SeriesSearchIndex> index_;
};

const std::string kTexts[] = {
    "a", "A", "pa", "PASATE", "pAsAtE", "帕萨", "萨特", "x1", "X", "model", "model_", "model 3", "l_3", "_",
    "__", "%", "%%", "1%", "00%d", "%电", "m%3", "m_d", "\\", "'", "ab", "cd", "abcd", "éclair", "ÉCLAIR", "É",
    "e", "caf", "caf\xC3", "\xC3", "\xEF\xBF\xBD", "\xEF\xBF\xBE", "x", "y", "\xC0\xAF", "/", "斜杠", "大众",
    "上汽", "ABC", "abc", "大众汽车", "宝马", "热门", "zzz", "", "a\0b"s, std::string(1200, 'a'),
    "pasate 2016款", "宝马x1 suv", "买大众还是宝马", "éclair汽车",
};

TEST_F(SeriesSearchIndexTest, RowsLikeTheTextAreTheRowsTheStatementFinds) {
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(testing::Message() << "text \"" << text.substr(0, 20) << "\" (" << text.size() << " bytes)");
    EXPECT_EQ(ids(index_->rowsLike(text)), sqlIds(kMain, text));
  }
}

TEST_F(SeriesSearchIndexTest, BrandRowsAreTheRowsOfExactlyThatBrand) {
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(testing::Message() << "text \"" << text.substr(0, 20) << "\" (" << text.size() << " bytes)");
    EXPECT_EQ(ids(index_->rowsOfBrand(text)), sqlIds(kBrandRows, text));
  }
  EXPECT_EQ(ids(index_->rowsOfBrand("大众")), (Ids{"20", "15"})) << "a blob brand is not text";
}

TEST_F(SeriesSearchIndexTest, NamesAndBrandsInsideTheTextAreTheOnesTheScansFind) {
  for (const std::string& typed : kTexts) {
    const std::string text = platform::lowercase(typed);
    SCOPED_TRACE(testing::Message() << "text \"" << text.substr(0, 20) << "\" (" << text.size() << " bytes)");
    std::optional<std::string> firstName;
    Ids brandRows;
    auto scan = db_->prepare(kScan);
    while (scan->step() == platform::SqliteStatement::Step::Row) {
      if (!firstName && occursIn(text, platform::lowercase(scan->textColumn(0)))) firstName = scan->textColumn(1);
      if (occursIn(text, platform::lowercase(scan->textColumn(5)))) brandRows.push_back(scan->textColumn(1));
    }
    const auto first = index_->firstRowWhoseNameOccursIn(text);
    EXPECT_EQ(first ? std::optional(index_->rows()[*first].seriesID) : std::nullopt, firstName);
    EXPECT_EQ(ids(index_->rowsWhoseBrandOccursIn(text)), brandRows);
  }
}

}  // namespace
}  // namespace vorn
