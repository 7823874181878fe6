#include <gtest/gtest.h>

#include <cmath>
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
  EXPECT_EQ(chars.lines, words.lines) << "by characters a word that fits a line stays whole";

  const std::string six = "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87";  // 中文中文中文
  auto cjk = TextMetrics::layoutText(six, Font::systemFont(14), 50, LineBreakMode::WordWrap);
  EXPECT_EQ(cjk.lines.size(), 2u);  // CJK breaks between any two characters
  EXPECT_EQ(cjk.size.width, 42);
  EXPECT_EQ(cjk.size.height, 33);

  auto longWord = TextMetrics::layoutText("abcdefghijklmnop", f, 40, LineBreakMode::WordWrap);
  EXPECT_GT(longWord.lines.size(), 1u);  // a word wider than the line breaks by characters
  for (auto& l : longWord.lines) EXPECT_LE(TextMetrics::lineWidth(l, f), 40);
}

// At the edge of a line: a text exactly as wide as its line is one line, a
// hair more wraps at a place the rules allow, spaces at the end are not
// measured; and the size asked alone is the size of the lines laid out.
TEST(TextMetricsTest, ATextAsWideAsItsLineIsOneLineAndAnyMoreWraps) {
  const Font cjk = Font::systemFont(14), latin = Font::systemFont(15);
  const std::string five = "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD";  // 中文中文中
  const double hello = TextMetrics::lineWidth("Hello world", latin);
  struct Case {
    std::string text;
    Font font;
    double width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {five, cjk, 70, {five}},
      {five + "\xE6\x96\x87", cjk, 70, {five, "\xE6\x96\x87"}},
      {five + "  ", cjk, 70, {five}},
      {five + "\xE3\x80\x82", cjk, 70, {"\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE3\x80\x82"}},
      {"Hello world", latin, hello, {"Hello world"}},
      {"Hello world", latin, hello - 0.01, {"Hello", "world"}},
      {"Hello world ", latin, hello, {"Hello world"}},
  };
  for (const Case& c : cases) {
    for (const auto mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap}) {
      SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
      const TextLayout laid = TextMetrics::layoutText(c.text, c.font, c.width, mode);
      EXPECT_EQ(laid.lines, c.lines);
      const Size measured = TextMetrics::sizeOfText(c.text, c.font, {c.width, 0}, mode);
      EXPECT_EQ(measured.width, laid.size.width);
      EXPECT_EQ(measured.height, laid.size.height);
    }
  }
}

// Five CJK characters fill a line of 70 points at 14 points; the rules move
// a character along with the punctuation that may not begin or end a line,
// in texts wrapped by words and by characters alike.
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
  for (const auto mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (mode == LineBreakMode::CharWrap ? " by characters" : " by words"));
      EXPECT_EQ(TextMetrics::layoutText(c.text, Font::systemFont(14), 70, mode).lines, c.lines);
    }
  }
  // Every width, every line: a title and a chat line as the screens wrap them
  // by characters.
  const std::u32string noStart = U"、。，：；！？）」』”";
  const std::u32string noEnd = U"（「『“";
  for (const char* text : {"冬季用车必看：电瓶、胎压、防冻液，一个都不能少！", "好的（明天下午三点）到店看车，谢谢。"}) {
    for (double width = 30; width <= 200; width += 1) {
      const auto laid = TextMetrics::layoutText(text, Font::systemFont(14), width, LineBreakMode::CharWrap);
      std::string joined;
      for (std::size_t i = 0; i < laid.lines.size(); ++i) {
        const std::u32string line = TextMetrics::decode(laid.lines[i]);
        joined += laid.lines[i];
        if (line.empty()) continue;
        if (i > 0) {
          EXPECT_EQ(noStart.find(line.front()), std::u32string::npos) << text << " at " << width << ": " << laid.lines[i];
        }
        if (i + 1 < laid.lines.size()) {
          EXPECT_EQ(noEnd.find(line.back()), std::u32string::npos) << text << " at " << width << ": " << laid.lines[i];
        }
      }
      EXPECT_EQ(joined, text);
    }
  }
}

// Chat lines, titles and list rows wrap by characters: a run of Latin letters
// or digits stays on one line with its brackets and the punctuation closing it
// while it fits; lines break between CJK characters and at spaces, and inside
// a run only when the run alone is wider than the line. At 14 points a CJK
// character is 14 wide, a digit about 7.8, a lower-case letter about 6 to 8.
TEST(TextMetricsTest, WrappingByCharactersKeepsWordsAndNumbersWhole) {
  struct Case {
    const char* text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      // Latin words break at spaces only.
      {"Is the car still for sale?", 70, {"Is the car", "still for", "sale?"}},
      // Digits and their brackets stay together, half-width or full-width.
      {"好的，晚上见(after 20:00)", 110, {"好的，晚上见", "(after 20:00)"}},
      {"好的，我们晚上(after 20:00)见", 130, {"好的，我们晚上", "(after 20:00)见"}},
      {"到店时间是本月（25）号", 100, {"到店时间是本月", "（25）号"}},
      {"到店是（25）号", 65, {"到店是", "（25）号"}},
      // A digit and a CJK character after it may part.
      {"报价（25.8万）可以吗？", 70, {"报价（25.8", "万）可以", "吗？"}},
      // A run wider than the line is cut, and only then; what follows it
      // carries on after its last piece.
      {"车架号LFV2A21K8D3012345请核对", 84, {"车架号", "LFV2A21K8D", "3012345请核", "对"}},
      {"（12345678901234567890）", 70, {"（1234567", "890123456", "7890）"}},
      // CJK breaks between any two characters, but closing punctuation keeps
      // to the character before it and opening to the one after.
      {"一二三四五。六七八", 70, {"一二三四", "五。六七八"}},
      {"一二三四（五六）", 70, {"一二三四", "（五六）"}},
      {"一二三四五六七八九十", 70, {"一二三四五", "六七八九十"}},
  };
  const Font f = Font::systemFont(14);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(int(c.width)));
    const auto laid = TextMetrics::layoutText(c.text, f, c.width, LineBreakMode::CharWrap);
    EXPECT_EQ(laid.lines, c.lines);
    for (const auto& line : laid.lines) EXPECT_LE(TextMetrics::lineWidth(line, f), c.width) << line;
    EXPECT_EQ(laid.lines, TextMetrics::layoutText(c.text, f, c.width, LineBreakMode::WordWrap).lines)
        << "by words the same";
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

// A paragraph of 100,000 characters: words, Chinese and punctuation, no
// line break. Laid out whole it wraps without losing a character; laid out
// in a few lines (as a label shows it) the lines are the whole layout's first
// ones, and the truncated line takes its ends from the paragraph's true ends.
std::string longParagraph() {
  const std::string pieces[] = {"Hello ", "world, ", "\xE4\xB8\xAD\xE6\x96\x87", "\xE3\x80\x82", "12345 ", "abcdefghijklmnopqrstuvwxyz "};
  std::string text;
  for (std::size_t chars = 0, k = 0; chars < 100000; ++k) {
    const std::string& piece = pieces[k % 6];
    text += piece;
    chars += TextMetrics::decode(piece).size();
  }
  return text + "THE END";
}

TEST(TextMetricsTest, ALongParagraphIsLaidOutWholeOrByItsFirstLines) {
  const std::string text = longParagraph();
  ASSERT_GE(TextMetrics::decode(text).size(), 100000u);
  const Font f = Font::systemFont(15);
  const double width = 120;

  const TextLayout whole = TextMetrics::layoutText(text, f, width, LineBreakMode::WordWrap);
  ASSERT_GT(whole.lines.size(), 1000u);
  std::string joined;
  for (const auto& l : whole.lines) {
    EXPECT_LE(TextMetrics::lineWidth(l, f), width) << l;
    ASSERT_FALSE(!l.empty() && l.front() == ' ') << l;
    joined += l;
  }
  std::string textNoSpaces, joinedNoSpaces;
  for (char c : text) if (c != ' ') textNoSpaces += c;
  for (char c : joined) if (c != ' ') joinedNoSpaces += c;
  EXPECT_EQ(joinedNoSpaces, textNoSpaces);  // nothing lost or doubled
  EXPECT_EQ(whole.size.height, std::ceil(double(whole.lines.size()) * f.lineHeight()));

  const std::string dots = kEllipsis;
  auto endsWith = [](const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  };
  for (int maxLines : {1, 2, 3}) {
    SCOPED_TRACE(maxLines);
    const TextLayout wrapped = TextMetrics::layoutText(text, f, width, LineBreakMode::WordWrap, maxLines);
    EXPECT_EQ(wrapped.lines, std::vector<std::string>(whole.lines.begin(), whole.lines.begin() + maxLines));
    EXPECT_EQ(wrapped.size.height, std::ceil(maxLines * f.lineHeight()));

    const TextLayout tail = TextMetrics::layoutText(text, f, width, LineBreakMode::TruncateTail, maxLines);
    ASSERT_EQ(tail.lines.size(), std::size_t(maxLines));
    EXPECT_TRUE(endsWith(tail.lines.back(), dots)) << tail.lines.back();
    EXPECT_EQ(tail.lines.front().substr(0, 5), "Hello");

    const TextLayout head = TextMetrics::layoutText(text, f, width, LineBreakMode::TruncateHead, maxLines);
    ASSERT_EQ(head.lines.size(), std::size_t(maxLines));
    EXPECT_EQ(head.lines.back().substr(0, dots.size()), dots);
    EXPECT_TRUE(endsWith(head.lines.back(), "THE END")) << head.lines.back();

    const TextLayout middle = TextMetrics::layoutText(text, f, width, LineBreakMode::TruncateMiddle, maxLines);
    ASSERT_EQ(middle.lines.size(), std::size_t(maxLines));
    EXPECT_NE(middle.lines.back().find(dots), std::string::npos);
    EXPECT_TRUE(endsWith(middle.lines.back(), "END")) << middle.lines.back();
    for (const auto* l : {&tail, &head, &middle})
      EXPECT_LE(TextMetrics::lineWidth(l->lines.back(), f), width);
  }
  // Measured within a height, as cells size their titles: the lines that fit.
  const Size within = TextMetrics::sizeOfText(text, f, {width, 5000}, LineBreakMode::WordWrap);
  EXPECT_EQ(within.height, std::ceil(std::floor(5000 / f.lineHeight()) * f.lineHeight()));
  // One line unconstrained: the width of all of it.
  EXPECT_EQ(TextMetrics::sizeOfText(text, f).width, std::ceil(TextMetrics::lineWidth(text, f) - 1e-9));
}

TEST(TextMetricsTest, BrokenUtf8MeasuresAsReplacementCharacters) {
  auto cps = TextMetrics::decode(std::string("a\xFF\xE4\xB8", 4));
  EXPECT_EQ(cps, (std::u32string{U'a', 0xFFFD, 0xFFFD, 0xFFFD}));
  EXPECT_EQ(TextMetrics::encode(TextMetrics::decode("\xE4\xB8\xAD" "x")), "\xE4\xB8\xAD" "x");
}

}  // namespace
}  // namespace platform
