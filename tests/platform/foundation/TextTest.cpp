/*
 * Checks the text helpers against tables of inputs and expected results, mostly where bytes, code
 * points and UTF-16 units give different answers. Substrings and lengths count UTF-16 units, while
 * searches return byte offsets into the original UTF-8. Conversions that can fail return an empty
 * optional, and several tests run a conversion and its inverse to show that nothing is lost.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"

using namespace platform;

TEST(TextTest, Utf16LengthCountsCjkOnceAndEmojiTwice) {
  // Characters up to U+FFFF take one unit and those above take two, so four Chinese characters
  // plus "5.1" make 7.
  struct Case { std::string text; std::size_t units; } cases[] = {
      {"", 0}, {"abc", 3}, {"北京", 2}, {"沃恩汽车5.1", 7}, {"😀", 2}, {"a😀b", 4},
      {"👍🏻", 4},              // emoji with a skin-tone modifier: two pairs
      {"é", 1},                 // U+00E9, two UTF-8 bytes
      {"\xF0\xA0\x80\x80", 2},  // U+20000, a CJK extension B character
      {"\xff", 1},              // an invalid byte counts as one replacement character
      {"\xe5\x8c", 2},          // a truncated sequence: each byte replaced
  };
  for (auto& c : cases) EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

TEST(TextTest, Utf16SubstringTakesWholeCharactersAndClamps) {
  // Start and length are in UTF-16 units. A range that cuts a surrogate pair drops the half, so
  // the result stays valid UTF-8 and may be shorter than asked.
  struct Case { std::string text; std::size_t from, length; std::string expected; } cases[] = {
      {"沃恩汽车论坛", 0, 4, "沃恩汽车"},
      {"沃恩汽车论坛", 4, 2, "论坛"},
      {"沃恩汽车论坛", 4, 100, "论坛"},   // past the end: clamped
      {"沃恩汽车论坛", 9, 2, ""},         // start past the end
      {"a😀b", 0, 3, "a😀"},
      {"a😀b", 0, 2, "a"},                // would cut the pair: the half is left out
      {"a😀b", 2, 2, "b"},                // starts inside the pair
      {"abc", 1, std::string_view::npos, "bc"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(utf16Substring(c.text, c.from, c.length), c.expected) << c.text << " " << c.from;
  }
  EXPECT_EQ(utf16SubstringTo("北京欢迎你", 2), "北京");
  EXPECT_EQ(utf16SubstringFrom("北京欢迎你", 2), "欢迎你");
  // "a" is one byte and one unit, the emoji four bytes and two units, so unit 3 is byte 5, and
  // back.
  EXPECT_EQ(byteOffsetOfUtf16("a😀b", 3), 5u);
  EXPECT_EQ(utf16OffsetOfByte("a😀b", 5), 3u);
  EXPECT_EQ(fromUtf16(toUtf16("a😀北")), "a😀北");
  EXPECT_EQ(toUtf16("😀").size(), 2u);
}

TEST(TextTest, TrimmingRemovesUnicodeSpacesAndNewlines) {
  EXPECT_EQ(trimWhitespaceAndNewlines(" \t\r\n 北京 车 \n"), "北京 车");
  EXPECT_EQ(trimWhitespaceAndNewlines("\u3000全角空格\u3000"), "全角空格");
  EXPECT_EQ(trimWhitespaceAndNewlines("\u00a0x\u2028"), "x");
  EXPECT_EQ(trimWhitespaceAndNewlines(" \n\t "), "");
  // A newline is not whitespace for this variant, so it also shields the spaces behind it.
  EXPECT_EQ(trimWhitespace("\n a \n"), "\n a \n");
  EXPECT_EQ(trimWhitespace("  a b  "), "a b");
}

TEST(TextTest, CaseInsensitiveSearchAndCompare) {
  EXPECT_TRUE(containsIgnoringCase("Hello World", "WORLD"));
  EXPECT_FALSE(containsIgnoringCase("Hello", "x"));
  // Two Chinese characters of three bytes each come before the match.
  EXPECT_EQ(findIgnoringCase("北京BMW宝马", "bmw"), 6u);  // byte offset in the original
  EXPECT_EQ(findIgnoringCase("ÄBC", "äb"), 0u);
  EXPECT_FALSE(findIgnoringCase("abc", "abcd"));
  EXPECT_EQ(compareIgnoringCase("cityName", "CITYNAME"), 0);
  EXPECT_LT(compareIgnoringCase("cityName", "type"), 0);
  EXPECT_LT(compareIgnoringCase("Type", "ver"), 0);
  EXPECT_GT(compareIgnoringCase("ver", "Type"), 0);
  EXPECT_TRUE(equalsIgnoringCase("JPG", "jpg"));
  // A part occurs in a text ignoring case exactly when its folded code points
  // occur in the text's.
  // The same holds for texts of ASCII alone, which fold without ICU (the
  // characters beside A-Z and a-z, and the Kelvin sign that folds to "k").
  const char* texts[] = {"Hello World", "北京BMW宝马", "ÄBC", "Straße", "ΣΊΣΥΦΟΣ", "bad \xE5\xA4 utf", "",
                         "X-Access-TOKEN", "@[`{Z", "@[{", "Kelvin", "\xE2\x84\xAA" "elvin"};
  const char* parts[] = {"world", "bmw", "äb", "STRASSE", "straße", "σίσυφος", "\xE5\xA4", "\xEF\xBF\xBD", "x",
                         "token", "`{z", "@[", "`", "KELVIN", "\xE2\x84\xAA", ""};
  for (const char* text : texts) {
    for (const char* part : parts) {
      SCOPED_TRACE(std::string(text) + " / " + part);
      // Searching the folded forms is the plain definition that containsIgnoringCase must agree
      // with. Folding can change length: "Straße" becomes "strasse", so it contains "STRASSE".
      EXPECT_EQ(caseFolded(text).find(caseFolded(part)) != std::u32string::npos, containsIgnoringCase(text, part));
      const int folded = caseFolded(text).compare(caseFolded(part));
      // compare() may return any negative or positive number, while compareIgnoringCase is held to
      // exactly -1, 0 or 1.
      EXPECT_EQ(compareIgnoringCase(text, part), folded < 0 ? -1 : folded > 0 ? 1 : 0);
    }
  }
  EXPECT_EQ(findIgnoringCase("X-Access-TOKEN", "token"), 9u);
  EXPECT_EQ(findIgnoringCase("abc", ""), 0u);
  EXPECT_EQ(lowercase("A.PNG"), "a.png");
  EXPECT_EQ(uppercase("bmw x5"), "BMW X5");
}

TEST(TextTest, SplitJoinReplace) {
  EXPECT_EQ(split("a//b.c", "//"), (std::vector<std::string>{"a", "b.c"}));
  // Separators at the ends give empty pieces, so two separators always make three pieces.
  EXPECT_EQ(split("/a/", "/"), (std::vector<std::string>{"", "a", ""}));
  EXPECT_EQ(split("", ","), (std::vector<std::string>{""}));
  // An empty separator leaves the text whole, and replaceAll below likewise ignores an empty
  // search text.
  EXPECT_EQ(split("abc", ""), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(join({}, ","), "");
  EXPECT_EQ(replaceAll("5.1.0", ".", ""), "510");
  // Matches are taken from the left and do not overlap: the first two letters become "b" and the
  // third stays.
  EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
  EXPECT_TRUE(hasPrefix("http://x", "http://"));
  EXPECT_FALSE(hasPrefix("ht", "http"));
  EXPECT_TRUE(hasSuffix("a.json", ".json"));
  EXPECT_FALSE(hasSuffix("json", ".json"));
}

TEST(TextTest, QueryComponentEscapingTable) {
  // Besides letters and digits, these rows keep only [ ] . - and _ as they are. The tilde is
  // escaped, although general URL rules would let it stand.
  struct Case { std::string in, out; } cases[] = {
      {"北京", "%E5%8C%97%E4%BA%AC"},
      {"5.1.0", "5.1.0"},
      {"a b", "a%20b"},
      {"a&b=c+d", "a%26b%3Dc%2Bd"},
      {":/?&=;+!@#$()~'", "%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%7E%27"},
      {"[1].x-y_z", "[1].x-y_z"},
      {"100%", "100%25"},
      {"\"<>{}|\\^`", "%22%3C%3E%7B%7D%7C%5C%5E%60"},
      {"😀", "%F0%9F%98%80"},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(escapeQueryComponent(c.in), c.out) << c.in;
  // The second argument lists further characters to leave alone, here the slash.
  EXPECT_EQ(percentEscape("a/b c", "/"), "a/b%20c");
}

TEST(TextTest, PercentUnescapingRejectsBrokenInput) {
  EXPECT_EQ(percentUnescape("%E5%8C%97%E4%BA%AC"), "北京");
  // A plus sign stays a plus sign; it is not read as a space the way form data would be.
  EXPECT_EQ(percentUnescape("a+b%20c"), "a+b c");
  EXPECT_EQ(percentUnescape("%e5%8c%97"), "北");
  // The first four have missing or wrong hex digits. The last two have good digits, but the bytes
  // they give are not valid UTF-8.
  for (const char* bad : {"%", "%2", "%zz", "abc%g1", "%E5%8C", "%FF"}) {
    EXPECT_FALSE(percentUnescape(bad).has_value()) << bad;
  }
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  // Only the first 127 bytes are used, values 1 to 127, because higher ones on their own would not
  // be UTF-8 and unescaping would refuse them.
  std::string utf8 = "北京 😀 " + std::string(all.begin(), all.begin() + 127);
  EXPECT_EQ(percentUnescape(escapeQueryComponent(utf8)), utf8);
}

TEST(TextTest, Gb18030RoundTrip) {
  auto gb = toGB18030("北京");
  ASSERT_TRUE(gb);
  EXPECT_EQ(*gb, "\xB1\xB1\xBE\xA9");
  EXPECT_EQ(fromGB18030(*gb), "北京");
  auto emoji = toGB18030("a😀");  // outside the two-byte range: four bytes
  ASSERT_TRUE(emoji);
  // One byte for "a" and four for the emoji.
  EXPECT_EQ(emoji->size(), 5u);
  EXPECT_EQ(fromGB18030(*emoji), "a😀");
  EXPECT_FALSE(toGB18030("\xff"));
  EXPECT_FALSE(fromGB18030("\xB1"));  // truncated
  // Long input goes through the converter in several buffers.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "汽车";
  // A failed conversion becomes an empty text here, which cannot equal `many`, so it shows as a
  // mismatch.
  EXPECT_EQ(fromGB18030(toGB18030(many).value_or("")), many);
}

TEST(TextTest, FormatAndDigest) {
  EXPECT_EQ(format("%.1fMB", 0.1), "0.1MB");
  EXPECT_EQ(format("%d-%s", 7, "北京"), "7-北京");
  EXPECT_EQ(format("%s", std::string(1000, 'x').c_str()).size(), 1000u);
  EXPECT_EQ(sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // These 56 bytes leave no room in a 64-byte block for SHA-1's padding byte and 8-byte length, so
  // the digest needs a second block.
  EXPECT_EQ(sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  // Each byte gives two digits, so 1 keeps its leading zero.
  EXPECT_EQ(hexOf("\x01\xff"), "01ff");
}

TEST(TextTest, ObjectFillingTakesTextsInTurnAndNeverRefillsThem) {
  struct Case { std::string format; std::vector<std::string> texts; std::string expected; } cases[] = {
      {"您当前所在城市是%@，是否切换到%@？", {"上海", "上海"}, "您当前所在城市是上海，是否切换到上海？"},
      {"%@%@", {"a", "b"}, "ab"},
      {"%@ and %@", {"%@", "x"}, "%@ and x"},  // a text holding "%@" is pasted as it is
      {"%@ and %@", {"one"}, "one and %@"},     // texts run out: the rest is kept
      {"%@", {"a", "b"}, "a"},                  // texts left over are dropped
      {"no marks", {"a"}, "no marks"},
      {"", {}, ""},
  };
  for (auto& c : cases) {
    std::string got;
    // The calls use braced lists, whose length is fixed in the code, so the number of texts
    // selects the call. The default passes exactly two; a row with three would need its own
    // branch.
    switch (c.texts.size()) {
      case 0: got = fillObjects(c.format, {}); break;
      case 1: got = fillObjects(c.format, {c.texts[0]}); break;
      default: got = fillObjects(c.format, {c.texts[0], c.texts[1]}); break;
    }
    EXPECT_EQ(got, c.expected) << c.format;
  }
}
