/*
 * Turns a member name into a judgement: the UTF-8 bytes are decoded to code points, each point
 * adds its width or ends the judgement, and only then are the length limits and the name's
 * availability checked. The first rule broken decides the answer, which nameRefusalText maps to
 * its message. Nothing is kept between calls; whether a member holds the name comes from the
 * caller's callback.
 */
#include "portal/MemberNameRule.h"

#include <cstddef>

namespace vorn::portal {
namespace {

constexpr int kLongestName = 15;
constexpr int kShortestName = 4;

// The code points of a UTF-8 text; false for broken bytes.
bool decodeNameUtf8(const std::string& text, std::u32string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    // A sequence cut short by the end of the text fails here, which keeps the loop below within
    // bounds.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return false;
    // The mask leaves the lead byte's payload: E8 BD A6 starts as 8, becomes 0x23D, then 0x8F66.
    char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    out.push_back(point);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

bool isIdeograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
bool isAsciiWordCharacter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

NameJudgement judgeMemberName(const std::string& name, const std::function<bool(const std::string&)>& taken) {
  if (name.empty()) return NameJudgement::Empty;
  std::u32string points;
  if (!decodeNameUtf8(name, points)) return NameJudgement::IllegalCharacter;
  int width = 0;
  for (char32_t c : points) {
    if (isIdeograph(c))
      width += 2;
    else if (isAsciiWordCharacter(c))
      width += 1;
    else
      return NameJudgement::IllegalCharacter;
  }
  // Seven ideographs and a letter make 15 and pass; eight ideographs make 16.
  if (width > kLongestName) return NameJudgement::TooLong;
  if (width < kShortestName) return NameJudgement::TooShort;
  // Labels are refused without asking the callback, and an empty callback means no member holds
  // the name.
  if (isNobodysLabel(name) || (taken && taken(name))) return NameJudgement::Taken;
  return NameJudgement::Accepted;
}

bool isNobodysLabel(const std::string& name) {
  for (const char* label : kNobodysLabels)
    if (name == label) return true;
  return false;
}

const char* nameRefusalText(NameJudgement judgement) {
  switch (judgement) {
    case NameJudgement::Accepted: return "";
    case NameJudgement::Empty: return kNameEmptyText;
    case NameJudgement::IllegalCharacter: return kNameIllegalCharacterText;
    case NameJudgement::TooLong: return kNameTooLongText;
    case NameJudgement::TooShort: return kNameTooShortText;
    case NameJudgement::Taken: return kNameTakenText;
  }
  return "";
}

}  // namespace vorn::portal
