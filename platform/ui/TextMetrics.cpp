#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/ui/LineBreaks.h"
#include "platform/ui/TextMetricsTable.h"

namespace platform::TextMetrics {
namespace {

bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD) ||
         (c >= 0x2000 && c <= 0x2BFF && c != 0x200B && c != 0x200C && c != 0x200D);
}

int units(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return metrics::kAsciiAdvance[c - 0x20];
  if (c < 0x20 || c == 0x7F || c == 0x200B || c == 0x200C || c == 0x200D || c == 0xFEFF) return 0;
  if (c == 0xA0) return metrics::kAsciiAdvance[0];
  return isWide(c) ? metrics::kWideAdvance : metrics::kOtherAdvance;
}

double pointsOf(long long units, const Font& f) { return double(units) * f.pointSize / metrics::kUnitsPerEm; }

double widthOf(const std::u32string& s, std::size_t from, std::size_t to, const Font& f) {
  long long total = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) total += units(s[i]);
  return pointsOf(total, f);
}

double widthOf(const std::u32string& s, const Font& f) { return widthOf(s, 0, s.size(), f); }

bool isWrapSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

std::u32string trimEnd(std::u32string s) {
  while (!s.empty() && isWrapSpace(s.back())) s.pop_back();
  return s;
}

// One wrapped line: its text (spaces at its end left off) and where it starts
// in its paragraph.
struct WrappedLine {
  std::u32string text;
  std::size_t start = 0;
};

// Wraps one paragraph (no line breaks) within `width` at the places the
// line-breaking rules let a line end: between CJK characters and after
// spaces, never inside a word or a number with its brackets and the
// punctuation that closes it. A run wider than the line alone starts a line
// and is cut where the punctuation rules allow, or by characters where even
// that is too wide. Spaces at a break stay at the end of the line they follow,
// and are not measured there. Time and memory are linear in the paragraph's
// length.
std::vector<WrappedLine> wrapParagraph(const std::u32string& p, const Font& f, double width) {
  std::vector<WrappedLine> lines;
  std::u32string line;
  std::size_t lineStart = 0;
  double lineW = 0;
  auto flush = [&](std::size_t nextStart) {
    lines.push_back({trimEnd(std::move(line)), lineStart});
    line.clear();
    lineW = 0;
    lineStart = nextStart;
  };
  // Puts p[from, to) on the current line, or on a line of its own when it
  // does not fit there; false (nothing placed) when it is wider than a line.
  auto place = [&](std::size_t from, std::size_t to) {
    std::size_t inked = to;
    while (inked > from && isWrapSpace(p[inked - 1])) --inked;
    long long inkUnits = 0, spaceUnits = 0;
    for (std::size_t i = from; i < inked; ++i) inkUnits += units(p[i]);
    for (std::size_t i = inked; i < to; ++i) spaceUnits += units(p[i]);
    const double inkW = pointsOf(inkUnits, f);
    const double placedW = pointsOf(inkUnits + spaceUnits, f);
    if (lineW + inkW <= width) {
      line.append(p, from, to - from);
      lineW += placedW;
      return true;
    }
    if (inkW > width) return false;
    if (!line.empty()) flush(from);
    line.assign(p, from, to - from);
    lineStart = from;
    lineW = placedW;
    return true;
  };
  // Places p[from, to) a character at a time.
  auto placeChars = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const char32_t c = p[i];
      const double w = advance(c, f);
      if (lineW + w > width && !line.empty() && !isWrapSpace(c)) flush(i);
      if (line.empty() && !lines.empty() && isWrapSpace(c)) {  // a wrapped line never starts with a space
        lineStart = i + 1;
        continue;
      }
      line.push_back(c);
      lineW += w;
    }
  };
  // A paragraph that fits the line whole is one line whichever places it could
  // break at (the margin is far more than the rounding of the sum of its
  // pieces' widths the walk below compares).
  if (widthOf(p, f) <= width - 1e-6) return {WrappedLine{trimEnd(p), 0}};
  std::vector<std::size_t> ends = lineBreakOpportunities(p);
  ends.push_back(p.size());
  std::size_t i = 0;
  for (std::size_t j : ends) {
    if (!place(i, j)) {
      if (!line.empty()) flush(i);
      lineStart = i;
      std::vector<std::size_t> cuts = characterBreakOpportunities(p.substr(i, j - i));
      cuts.push_back(j - i);
      std::size_t k = i;
      for (std::size_t cut : cuts) {
        if (!place(k, i + cut)) placeChars(k, i + cut);
        k = i + cut;
      }
    }
    i = j;
  }
  if (!line.empty() || lines.empty()) lines.push_back({trimEnd(std::move(line)), lineStart});
  return lines;
}

std::vector<std::u32string> paragraphs(const std::u32string& s) {
  std::vector<std::u32string> out(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c == U'\r' && i + 1 < s.size() && s[i + 1] == U'\n') continue;
    if (c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029) out.emplace_back();
    else out.back().push_back(c);
  }
  return out;
}

// How many characters from the start of `s` fit within `room`.
std::size_t fittingHead(const std::u32string& s, const Font& f, double room) {
  std::size_t n = 0;
  for (long long used = 0; n < s.size(); ++n) {
    used += units(s[n]);
    if (double(used) * f.pointSize / metrics::kUnitsPerEm > room) break;
  }
  return n;
}

std::u32string truncate32(const std::u32string& s, const Font& f, double width, LineBreakMode mode) {
  if (widthOf(s, f) <= width) return s;
  if (mode != LineBreakMode::TruncateHead && mode != LineBreakMode::TruncateMiddle &&
      mode != LineBreakMode::TruncateTail)
    return s;
  const std::u32string dots = U"\u2026";
  double room = width - widthOf(dots, f);
  if (room <= 0) return dots;
  if (mode == LineBreakMode::TruncateTail) {
    return trimEnd(s.substr(0, fittingHead(s, f, room))) + dots;
  }
  if (mode == LineBreakMode::TruncateHead) {
    std::size_t n = 0;
    for (long long used = 0; n < s.size(); ++n) {
      used += units(s[s.size() - n - 1]);
      if (double(used) * f.pointSize / metrics::kUnitsPerEm > room) break;
    }
    return dots + s.substr(s.size() - n);
  }
  // Middle: characters from both ends in turn, the head first.
  std::size_t head = 0, tail = 0;
  double used = 0;
  for (bool takeHead = true;; takeHead = !takeHead) {
    if (head + tail >= s.size()) break;
    char32_t c = takeHead ? s[head] : s[s.size() - tail - 1];
    double w = advance(c, f);
    if (used + w > room) break;
    used += w;
    (takeHead ? head : tail) += 1;
  }
  return s.substr(0, head) + dots + s.substr(s.size() - tail);
}

// The code point at byte `i` of UTF-8 text, moving `i` past it. A byte that
// does not start a well-formed sequence (stray or cut-off, an overlong form, a
// surrogate, a value past U+10FFFF) reads as U+FFFD and is passed alone, as
// the foundation's text helpers read it: only scalar values come out of here.
char32_t decodeAt(const std::string& text, std::size_t& i) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const unsigned char c = s[i];
  const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > n) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    if ((s[i + k] & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (s[i + k] & 0x3F);
  }
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

// The first `count` code points of a text; `readBytes` is set to the bytes read.
std::u32string decodePrefix(const std::string& text, std::size_t count, std::size_t& readBytes) {
  std::u32string out;
  out.reserve(std::min(count, text.size()));
  std::size_t i = 0;
  while (i < text.size() && out.size() < count) out.push_back(decodeAt(text, i));
  readBytes = i;
  return out;
}

// At most `count` code points from the end of the paragraph that runs on
// from byte `from` (a code point boundary) of a text.
std::u32string paragraphTail(const std::string& text, std::size_t from, std::size_t count) {
  std::size_t end = from;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  while (end < text.size()) {
    const unsigned char c = s[end];
    if (c == '\n' || c == '\r') break;
    if (c == 0xE2 && end + 2 < text.size() && s[end + 1] == 0x80 && (s[end + 2] == 0xA8 || s[end + 2] == 0xA9)) break;
    ++end;
  }
  std::size_t start = end - std::min(end - from, count * 4);
  while (start > from && start < end && (s[start] & 0xC0) == 0x80) ++start;  // to the start of a character
  std::u32string tail;
  for (std::size_t i = start; i < end;) tail.push_back(decodeAt(text, i));
  if (tail.size() > count) tail.erase(0, tail.size() - count);
  return tail;
}

// How many code points a layout of `maxLines` lines of `width` could read and
// still show the same lines: each line holds at most `width` over the
// narrowest advance of a character that takes room, and one line more tells
// whether text is left over. 0: no bound (unlimited lines or width).
std::size_t shownCharsBound(const Font& f, double width, int maxLines) {
  if (maxLines <= 0 || !(width > 0)) return 0;
  static const int narrowestUnits = [] {
    int m = std::min(metrics::kWideAdvance, metrics::kOtherAdvance);
    for (unsigned short a : metrics::kAsciiAdvance)
      if (a > 0) m = std::min(m, int(a));
    return m;
  }();
  const double narrowest = double(narrowestUnits) * f.pointSize / metrics::kUnitsPerEm;
  if (!(narrowest > 0)) return 0;
  const double perLine = std::floor(width / narrowest) + 2;
  const double bound = (double(maxLines) + 2) * perLine + 64;
  if (!(bound < 1e15)) return 0;
  return std::size_t(bound);
}

bool isParagraphEnd(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }

double ceilPoints(double v) {
  // Rounds up, ignoring floating noise just above a whole number.
  double r = std::round(v);
  if (std::fabs(v - r) < 1e-9) return r;
  return std::ceil(v);
}

}  // namespace

std::u32string decode(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) out.push_back(decodeAt(text, i));
  return out;
}

std::string encode(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;  // no character: never written as one
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

double advance(char32_t c, const Font& font) { return double(units(c)) * font.pointSize / metrics::kUnitsPerEm; }

double lineWidth(const std::string& text, const Font& font) {
  long long total = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = decodeAt(text, i);
    if (c != U'\n' && c != U'\r') total += units(c);
  }
  return double(total) * font.pointSize / metrics::kUnitsPerEm;
}

Size sizeOfText(const std::string& text, const Font& font) {
  if (text.empty()) return {0, 0};
  long long widest = 0, current = 0;
  std::size_t count = 1;
  char32_t previous = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = decodeAt(text, i);
    if (isParagraphEnd(c)) {
      if (!(c == U'\n' && previous == U'\r')) {  // "\r\n" ends one paragraph
        widest = std::max(widest, current);
        current = 0;
        ++count;
      }
    } else {
      current += units(c);
    }
    previous = c;
  }
  widest = std::max(widest, current);
  const double w = double(widest) * font.pointSize / metrics::kUnitsPerEm;
  return {ceilPoints(w), ceilPoints(double(count) * font.lineHeight())};
}

namespace {

// The lines' texts are made only when `withText`; a measure needs their widths alone.
TextLayout layOut(const std::string& text, const Font& font, double width, LineBreakMode mode, int maxLines,
                  bool withText) {
  TextLayout layout;
  if (text.empty()) return layout;
  const bool unlimited = !(width > 0);
  // A few lines of a long text are laid out from the text's start only, as
  // far as those lines (and one more) could hold.
  const std::size_t bound = unlimited ? 0 : shownCharsBound(font, width, maxLines);
  std::size_t readBytes = text.size();
  const std::u32string read = bound > 0 ? decodePrefix(text, bound, readBytes) : decode(text);
  const bool cut = readBytes < text.size();
  const std::vector<std::u32string> paras = paragraphs(read);
  struct Line {
    std::u32string text;
    std::size_t para = 0, start = 0;
  };
  std::vector<Line> lines;
  for (std::size_t k = 0; k < paras.size(); ++k) {
    if (maxLines > 0 && lines.size() > std::size_t(maxLines)) break;  // text is left over; enough read
    if (unlimited) {
      lines.push_back({paras[k], k, 0});
      continue;
    }
    for (auto& l : wrapParagraph(paras[k], font, width))
      lines.push_back({std::move(l.text), k, l.start});
  }
  if (maxLines > 0 && (lines.size() > std::size_t(maxLines) || cut)) {
    lines.resize(std::min(lines.size(), std::size_t(maxLines)));
    const Line& last = lines.back();
    // The last shown line's text to its paragraph's end.
    std::u32string rest = paras[last.para].substr(std::min(last.start, paras[last.para].size()));
    if (cut && last.para + 1 == paras.size() &&
        (mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle))
      rest += paragraphTail(text, readBytes, bound);  // its end, beyond what was read
    if (mode == LineBreakMode::TruncateTail) {
      // Text is left over, so the last line ends in "…" even when its own
      // paragraph would fit.
      const std::u32string dots = U"\u2026";
      lines.back().text = trimEnd(rest.substr(0, fittingHead(rest, font, width - widthOf(dots, font)))) + dots;
    } else if (mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle) {
      lines.back().text = truncate32(rest, font, width, mode);
    }
  } else if (!unlimited && lines.size() == 1) {
    lines[0].text = truncate32(lines[0].text, font, width, mode);
  }
  double w = 0;
  if (withText) layout.lines.reserve(lines.size());
  for (auto& l : lines) {
    w = std::max(w, widthOf(l.text, font));
    if (withText) layout.lines.push_back(encode(l.text));
  }
  if (!unlimited) w = std::min(w, width);
  layout.size = {ceilPoints(w), ceilPoints(double(lines.size()) * font.lineHeight())};
  return layout;
}

}  // namespace

TextLayout layoutText(const std::string& text, const Font& font, double width, LineBreakMode mode, int maxLines) {
  return layOut(text, font, width, mode, maxLines, true);
}

Size sizeOfText(const std::string& text, const Font& font, Size constraint, LineBreakMode mode) {
  // A height of more lines than an int counts (the largest double, say) sets no limit.
  int maxLines = 0;
  const double lines = std::floor(constraint.height / font.lineHeight() + 1e-9);
  if (constraint.height > 0 && lines < double(std::numeric_limits<int>::max())) maxLines = std::max(1, int(lines));
  return layOut(text, font, constraint.width, mode, maxLines, false).size;
}

std::string truncate(const std::string& text, const Font& font, double width, LineBreakMode mode) {
  return encode(truncate32(decode(text), font, width, mode));
}

}  // namespace platform::TextMetrics
