// Text as labels lay it out and measure it: any bytes (broken UTF-8, line
// breaks of every kind, zero-width and wide characters) lay out at any width,
// in any mode and line limit, into lines that hold within the limit, read back
// as UTF-8, and add up to a finite size; wrapped whole, the lines keep every
// character that takes room.
#include <cmath>
#include <string>

#include "fuzz/FuzzTargets.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"

namespace vorn::fuzz {

namespace {

using platform::LineBreakMode;
namespace metrics = platform::TextMetrics;

bool dropped(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000 || c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029;
}

std::u32string inked(const std::u32string& text) {
  std::u32string out;
  for (char32_t c : text)
    if (!dropped(c)) out.push_back(c);
  return out;
}

}  // namespace

// The first four bytes choose the width, the mode, the line limit and the
// font size; the rest is the text.
int fuzzTextLayout(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const double width = data[0] == 0 ? 0 : 4.0 + data[0] * 2;
  const auto mode = static_cast<LineBreakMode>(data[1] % 6);
  const int maxLines = data[2] % 8;
  const platform::Font font = platform::Font::systemFont(6 + data[3] % 30);
  const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);

  const platform::TextLayout layout = metrics::layoutText(text, font, width, mode, maxLines);
  require(maxLines == 0 || layout.lines.size() <= std::size_t(maxLines), "no more lines than the limit");
  require(text.empty() || !layout.lines.empty(), "a text shows at least one line");
  require(std::isfinite(layout.size.width) && std::isfinite(layout.size.height) && layout.size.width >= 0 &&
              layout.size.height >= 0,
          "the size is finite");
  require(!(width > 0) || layout.size.width <= width, "the size keeps within the width");
  require(std::fabs(layout.size.height - double(layout.lines.size()) * font.lineHeight()) < 1 + 1e-6,
          "the height is that of the lines");
  for (const auto& line : layout.lines) require(platform::isValidUtf8(line), "a line is UTF-8");

  if (width > 0 && (mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap)) {
    const platform::TextLayout whole = metrics::layoutText(text, font, width, mode);
    std::u32string joined;
    for (const auto& line : whole.lines) joined += metrics::decode(line);
    require(inked(joined) == inked(metrics::decode(text)), "wrapping loses or adds no character");
  }

  const platform::Size measured = metrics::sizeOfText(text, font);
  require(std::isfinite(measured.width) && measured.width >= 0, "a measured width is finite");
  require(std::isfinite(metrics::lineWidth(text, font)), "a line width is finite");
  const std::string cut = metrics::truncate(text, font, width, mode);
  require(platform::isValidUtf8(cut), "a truncated text is UTF-8");
  return 0;
}

}  // namespace vorn::fuzz

VORN_FUZZ_ENTRY(vorn::fuzz::fuzzTextLayout)
