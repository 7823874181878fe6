#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/ui/TextMetrics.h"

namespace platform {
namespace {

TEST(TextMetricsTest, SingleLineSizesAreTheSameEverywhere) {
  struct Case { const char* text; double size; double w; double h; };
  const Case cases[] = {
      {"", 14, 0, 0},
      {"Hello", 15, 35, 18},                 // 34.97 rounded up
      {"\xE4\xB8\xAD\xE6\x96\x87", 14, 28, 17},  // "中文": one em each
      {"a\nbb", 17, 20, 40},                 // two lines, the wider decides
      {"\xEF\xBC\x8C" "1", 10, 16, 12},          // full-width comma and a digit
  };
  for (auto& c : cases) {
    Size s = TextMetrics::sizeOfText(c.text, Font::systemFont(c.size));
    EXPECT_EQ(s.width, c.w) << c.text;
    EXPECT_EQ(s.height, c.h) << c.text;
  }
  // A guard on the table itself: all printable ASCII at 17 points.
  std::string ascii;
  for (char c = 0x20; c < 0x7F; ++c) ascii.push_back(c);
  EXPECT_DOUBLE_EQ(TextMetrics::lineWidth(ascii, Font::systemFont(17)), 99996.0 * 17 / 2048);
  EXPECT_EQ(TextMetrics::lineWidth(ascii, Font::boldSystemFont(17)), TextMetrics::lineWidth(ascii, Font::systemFont(17)));
}

TEST(TextMetricsTest, WrappingBreaksAtWordsOrCharactersWithinTheWidth) {
  Font f = Font::systemFont(15);
  auto words = TextMetrics::layoutText("Hello world", f, 60, LineBreakMode::WordWrap);
  EXPECT_EQ(words.lines, (std::vector<std::string>{"Hello", "world"}));
  EXPECT_EQ(words.size.width, 39);
  EXPECT_EQ(words.size.height, 36);

  auto chars = TextMetrics::layoutText("Hello world", f, 60, LineBreakMode::CharWrap);
  EXPECT_EQ(chars.lines.size(), 2u);
  EXPECT_EQ(chars.lines[0], "Hello wo");

  const std::string six = "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87";  // 中文中文中文
  auto cjk = TextMetrics::layoutText(six, Font::systemFont(14), 50, LineBreakMode::WordWrap);
  EXPECT_EQ(cjk.lines.size(), 2u);  // CJK breaks between any two characters
  EXPECT_EQ(cjk.size.width, 42);
  EXPECT_EQ(cjk.size.height, 33);

  auto longWord = TextMetrics::layoutText("abcdefghijklmnop", f, 40, LineBreakMode::WordWrap);
  EXPECT_GT(longWord.lines.size(), 1u);  // a word wider than the line breaks by characters
  for (auto& l : longWord.lines) EXPECT_LE(TextMetrics::lineWidth(l, f), 40);
}

// Five CJK characters fill a line of 70 points at 14 points; the rules move
// a character along with the punctuation that may not begin or end a line.
TEST(TextMetricsTest, ChineseLinesNeverStartWithClosingOrEndWithOpeningPunctuation) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"一二三四五、六七", {"一二三四", "五、六七"}},
      {"一二三四五。六七", {"一二三四", "五。六七"}},
      {"一二三四五：六七", {"一二三四", "五：六七"}},
      {"一二三四五，六七", {"一二三四", "五，六七"}},
      {"（一二三四）五六", {"（一二三", "四）五六"}},
      {"一二三四五」六七", {"一二三四", "五」六七"}},
      {"一二三四（五）", {"一二三四", "（五）"}},
      {"一二三四「五」", {"一二三四", "「五」"}},
      {"一二三四五六七", {"一二三四五", "六七"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextMetrics::layoutText(c.text, Font::systemFont(14), 70, LineBreakMode::WordWrap).lines, c.lines);
  }
}

TEST(TextMetricsTest, WordsAndNumbersStayWholeAndNoWrappedLineStartsWithASpace) {
  struct Case {
    const char* text;
    double width;
    const char* whole;  // shown on one line
  } cases[] = {
      {"新款 iPhone 客户端上线了", 60, "iPhone"},
      {"指导价1234567890元起", 100, "1234567890"},
      {"我们 like 汽车 and cars 很多", 45, "like"},
      {"Hello   world   again and again", 50, "world"},
      {"第一句。  第二句，第三句", 56, "第二句，"},
  };
  const Font f = Font::systemFont(14);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto layout = TextMetrics::layoutText(c.text, f, c.width, LineBreakMode::WordWrap);
    ASSERT_GT(layout.lines.size(), 1u);
    bool whole = false;
    std::string joined, original;
    for (const auto& line : layout.lines) {
      ASSERT_FALSE(line.empty());
      EXPECT_NE(line.front(), ' ') << line;
      EXPECT_NE(line.back(), ' ') << line;
      EXPECT_LE(TextMetrics::lineWidth(line, f), c.width) << line;
      whole |= line.find(c.whole) != std::string::npos;
      joined += line;
    }
    EXPECT_TRUE(whole);
    for (const char* p = c.text; *p; ++p)
      if (*p != ' ') original += *p;
    std::string joinedNoSpaces;
    for (char ch : joined)
      if (ch != ' ') joinedNoSpaces += ch;
    EXPECT_EQ(joinedNoSpaces, original);  // nothing lost or doubled
  }
}

TEST(TextMetricsTest, TruncationKeepsTheShownLinesAndMarksWhatIsLeftOut) {
  Font f = Font::systemFont(14);
  const std::string six = "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87";
  EXPECT_EQ(TextMetrics::truncate(six, f, 50, LineBreakMode::TruncateTail), "\xE4\xB8\xAD\xE6\x96\x87\xE2\x80\xA6");
  EXPECT_EQ(TextMetrics::truncate(six, f, 50, LineBreakMode::TruncateHead), "\xE2\x80\xA6\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(TextMetrics::truncate(six, f, 50, LineBreakMode::Clip), six);
  EXPECT_EQ(TextMetrics::truncate(six, f, 200, LineBreakMode::TruncateTail), six);

  auto two = TextMetrics::layoutText("one\ntwo\nthree", f, 100, LineBreakMode::TruncateTail, 2);
  EXPECT_EQ(two.lines, (std::vector<std::string>{"one", "two\xE2\x80\xA6"}));
  // A height for one line and a half shows one line.
  Size s = TextMetrics::sizeOfText("one\ntwo", f, {100, 25}, LineBreakMode::WordWrap);
  EXPECT_EQ(s.height, 17);
  // A height beyond any count of lines limits nothing.
  Size all = TextMetrics::sizeOfText("one\ntwo", f, {100, std::numeric_limits<double>::max()}, LineBreakMode::WordWrap);
  EXPECT_EQ(all.height, TextMetrics::sizeOfText("one\ntwo", f, {100, 0}, LineBreakMode::WordWrap).height);
  EXPECT_GT(all.height, s.height);
}

TEST(TextMetricsTest, BrokenUtf8MeasuresAsReplacementCharacters) {
  auto cps = TextMetrics::decode(std::string("a\xFF\xE4\xB8", 4));
  EXPECT_EQ(cps, (std::u32string{U'a', 0xFFFD, 0xFFFD, 0xFFFD}));
  EXPECT_EQ(TextMetrics::encode(TextMetrics::decode("\xE4\xB8\xAD" "x")), "\xE4\xB8\xAD" "x");
}

}  // namespace
}  // namespace platform
