/*
 * Checks how Value trees are read leniently and how JSON text is parsed into them and written
 * back. The readers answer a wrong type or a missing key with a fallback such as 0, "(null)" or a
 * null value, so callers can chain valueFor(), valueAt() and textOf() without checking each step.
 * parseJson() reports malformed text through an empty result and an error message. The later tests
 * press it with deep nesting and large texts, where the limit and the size must not change what
 * counts as valid.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Value.h"

using namespace platform;

TEST(ValueTest, TextFormMatchesThePlatformRendering) {
  Value d = {{"i", 12}, {"r", 2.5}, {"whole", 3.0}, {"s", "北京"}, {"n", nullptr}, {"b", true}};
  struct Case { const char* key; const char* text; } cases[] = {
      {"i", "12"}, {"r", "2.5"}, {"whole", "3"}, {"s", "北京"}, {"n", "<null>"}, {"b", "1"}, {"missing", "(null)"}};
  // A null that is present reads "<null>" and an absent key "(null)", so the two can be told
  // apart; plainTextOf() below turns both into empty text.
  for (auto& c : cases) EXPECT_EQ(textOf(d, c.key), c.text) << c.key;
  EXPECT_EQ(plainTextOf(d, "n"), "");
  EXPECT_EQ(plainTextOf(d, "missing"), "");
  EXPECT_EQ(textOf(Value("x"), "k"), "(null)");  // not a dictionary
}

TEST(ValueTest, IntegerValueReadsTheLeadingNumber) {
  struct Case { Value v; long long expected; } cases[] = {
      {"12abc", 12}, {"abc", 0}, {" 7", 7}, {"-3x", -3}, {"", 0}, {3.9, 3}, {-3.9, -3},
      {true, 1}, {nullptr, 0}, {Value::array({1}), 0}, {"99999999999999999999", INT64_MAX}};
  // Fractions are cut toward zero (-3.9 gives -3), a number too large for 64 bits stops at
  // INT64_MAX, and a list counts as 0 even when it holds a number.
  for (auto& c : cases) EXPECT_EQ(intValueOf(c.v), c.expected) << c.v.dump();
  EXPECT_DOUBLE_EQ(doubleValueOf(Value("2.5km")), 2.5);
  // C's strtod reads this text as a NaN; here it has to come out as 0.
  EXPECT_DOUBLE_EQ(doubleValueOf(Value("nan")), 0.0);
  EXPECT_TRUE(boolValueOf(Value("YES")));
  EXPECT_TRUE(boolValueOf(Value("1")));
  EXPECT_FALSE(boolValueOf(Value("NO")));
  EXPECT_FALSE(boolValueOf(Value("0")));
}

TEST(ValueTest, MalformedJsonIsAnErrorValueNotAnException) {
  for (const char* bad : {"", "{", "{\"a\":}", "[1,2", "\xff\xfe", "nul"}) {
    // A fresh string for each text, so a message left by an earlier one cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(parseJson(std::string_view(bad), &error).has_value()) << bad;
    EXPECT_FALSE(error.empty());
  }
  auto ok = parseJson(std::string_view(R"({"b":1,"a":[true,null]})"));
  ASSERT_TRUE(ok);
  // Keys in sorted order would put "a" first.
  EXPECT_EQ(ok->begin().key(), "b");  // insertion order kept
  EXPECT_TRUE(isNull(valueAt(valueFor(*ok, "a"), 1)));
  // Index 7 lies past the end of a list of two and reads as null, just like the real null at index
  // 1.
  EXPECT_TRUE(isNull(valueAt(valueFor(*ok, "a"), 7)));
}

TEST(ValueTest, JsonNestedDeeperThanTheLimitIsMalformed) {
  // Depth 2 with '{' and "1" inside gives {"a":{"a":1}}; with '[' it gives [[1]].
  auto nested = [](std::size_t depth, char open, char close, const char* inner) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open == '{' ? std::string("{\"a\":") : std::string(1, open);
    text += inner;
    text += std::string(depth, close);
    return text;
  };
  for (auto [open, close] : {std::pair{'{', '}'}, std::pair{'[', ']'}}) {
    EXPECT_TRUE(parseJson(nested(kMaxJsonDepth, open, close, "1"))) << open;
    // One level past the limit pins the exact bound; 100000 levels show that far deeper text gets
    // the same plain refusal.
    for (std::size_t depth : {kMaxJsonDepth + 1, std::size_t{100000}}) {
      std::string error;
      EXPECT_FALSE(parseJson(nested(depth, open, close, "1"), &error)) << open << depth;
      EXPECT_FALSE(error.empty());
    }
  }
  // Depth is counted down again as each one closes: many siblings at the limit are no deeper.
  std::string siblings = "[";
  for (int i = 0; i < 300; ++i) {
    const bool object = i % 2;
    // The enclosing list is a level itself, so each sibling nests one less than the limit and
    // reaches it exactly. A count that never came down would pass the limit at the second sibling.
    siblings += (i ? "," : "") + nested(kMaxJsonDepth - 1, object ? '{' : '[', object ? '}' : ']', "1");
  }
  siblings += "]";
  auto wide = parseJson(siblings);
  ASSERT_TRUE(wide);
  EXPECT_EQ(countOf(*wide), 300u);
  // Brackets inside texts are not nesting.
  const std::string brackets = "[\"" + std::string(5000, '[') + "\\\"{\"]";
  auto v = parseJson(brackets);
  ASSERT_TRUE(v);
  // 5000 brackets, the escaped quote and the brace make 5002 characters; the escaped quote does
  // not end the text, so the brace after it is still inside.
  EXPECT_EQ(textOf(valueAt(*v, 0)).size(), 5002u);
}

TEST(ValueTest, DataSerialisesAsBase64) {
  // Base64 appears in the JSON text alone; the bytes read back from the value below are the
  // original ones.
  EXPECT_EQ(toJson(Value{{"d", dataValue(std::string_view("hi!"))}}), R"({"d":"aGkh"})");
  EXPECT_EQ(bytesAsString(dataValue(std::string_view("abc"))), "abc");
}

namespace {

// An answer of many small records, as a long list of members comes: some
// 1.2 MB, hundreds of thousands of values once parsed.
std::string answerOfSmallRecords(int records) {
  std::string text = R"({"code":0,"list":[)";
  for (int i = 0; i < records; ++i) {
    // Starting at 100000 keeps the numbers at six digits for the counts used here, so the records
    // are equally long and the text's size follows from their count.
    const std::string n = std::to_string(100000 + i);
    if (i) text += ',';
    text += R"({"id":)" + n + R"(,"uid":")" + n + R"(","nick":"车友)" + n + R"(","on":1})";
  }
  return text + "]}";
}

}  // namespace

// A text of 64 KB or more readies the heap before its parse: the parse reads
// it whole either way, and a fault anywhere in it still makes it malformed.
TEST(ValueTest, ALargeTextParsesWholeAndAFaultAnywhereInItIsMalformed) {
  const std::string large = answerOfSmallRecords(22000);
  struct Case {
    const char* what;
    std::string text;
    std::size_t records;  // 0: malformed
  };
  // The faults sit at different places: the cut ends inside the list, ",}" follows a complete
  // document, and the inserted comma gives {"code":0,,"list" near the start.
  const Case cases[] = {
      {"a small answer", answerOfSmallRecords(50), 50},
      {"a large answer", large, 22000},
      {"a large answer cut short", large.substr(0, 900000), 0},
      {"a large answer with a fault near its end", large + ",}", 0},
      {"a large answer with a fault near its start", std::string(large).insert(large.find(','), ","), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto parsed = parseJson(c.text, &error);
    ASSERT_EQ(parsed.has_value(), c.records > 0);
    if (!parsed) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    const auto& list = valueFor(*parsed, "list");
    ASSERT_EQ(countOf(list), c.records);
    // The first and last records stand for the whole list; c.records is above 0 here, as malformed
    // cases have already moved on, so the subtraction cannot wrap.
    for (const std::size_t i : {std::size_t{0}, c.records - 1}) {
      const std::string n = std::to_string(100000 + i);
      EXPECT_EQ(intValueOf(valueAt(list, i), "id"), 100000 + static_cast<long long>(i));
      EXPECT_EQ(textOf(valueAt(list, i), "nick"), "车友" + n);
    }
  }
}
