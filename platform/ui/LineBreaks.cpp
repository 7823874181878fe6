#include "platform/ui/LineBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <memory>

namespace platform {

std::vector<std::size_t> lineBreakOpportunities(const std::u32string& text) {
  std::vector<std::size_t> out;
  if (text.size() < 2) return out;
  // One iterator a thread: making one reads the rules, setting its text is cheap.
  thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createLineInstance(icu::Locale("zh"), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  if (!iterator) {  // no rules: any character boundary
    for (std::size_t i = 1; i < text.size(); ++i) out.push_back(i);
    return out;
  }
  // The text in UTF-16, in a buffer the thread keeps, which the iterator reads
  // in place (a string set on it would be copied, and one built a character
  // at a time cost as much as the rules' own walk).
  thread_local std::u16string units;
  thread_local std::vector<std::size_t> pointAt;  // the code point index of each UTF-16 unit, and of the end
  units.clear();
  pointAt.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x10000) {
      units.push_back(static_cast<char16_t>(c));
      pointAt.push_back(i);
    } else {
      units.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
      pointAt.insert(pointAt.end(), 2, i);
    }
  }
  pointAt.push_back(text.size());
  const auto length = static_cast<int64_t>(units.size());
  UErrorCode status = U_ZERO_ERROR;
  UText* read = utext_openUChars(nullptr, units.data(), length, &status);
  if (U_SUCCESS(status)) iterator->setText(read, status);
  if (U_FAILURE(status)) {  // nothing read: any character boundary
    utext_close(read);
    for (std::size_t i = 1; i < text.size(); ++i) out.push_back(i);
    return out;
  }
  for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next())
    if (at > 0 && at < length) out.push_back(pointAt[static_cast<std::size_t>(at)]);
  // The iterator keeps a shallow copy of the UText, pointing into the buffer;
  // it reads it only until the next call sets a new text.
  utext_close(read);
  return out;
}

namespace {

// Characters a line never starts with: closing punctuation and marks that
// belong to the character before.
bool mayNotStartLine(char32_t c) {
  if (c > 0x10FFFF) return false;
  switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK)) {
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS:
    case U_LB_EXCLAMATION:
    case U_LB_INFIX_NUMERIC:
    case U_LB_NONSTARTER:
    case U_LB_COMBINING_MARK:
    case U_LB_ZWJ:
    case U_LB_E_MODIFIER:
    case U_LB_GLUE:
      return true;
    default:
      break;
  }
  const auto category = u_charType(static_cast<UChar32>(c));
  return category == U_END_PUNCTUATION || category == U_FINAL_PUNCTUATION;
}

// Characters a line never ends with: opening punctuation and characters
// that hold on to the next one.
bool mayNotEndLine(char32_t c) {
  if (c > 0x10FFFF) return false;
  switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK)) {
    case U_LB_OPEN_PUNCTUATION:
    case U_LB_GLUE:
    case U_LB_ZWJ:
      return true;
    default:
      break;
  }
  const auto category = u_charType(static_cast<UChar32>(c));
  return category == U_START_PUNCTUATION || category == U_INITIAL_PUNCTUATION;
}

}  // namespace

// A look at each character and the one before it: inside a run the line-breaking
// rules keep whole, any character boundary the punctuation allows may do.
std::vector<std::size_t> characterBreakOpportunities(const std::u32string& text) {
  std::vector<std::size_t> out;
  if (text.size() < 2) return out;
  bool endable = !mayNotEndLine(text[0]);
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (endable && !mayNotStartLine(text[i])) out.push_back(i);
    endable = !mayNotEndLine(text[i]);
  }
  return out;
}

}  // namespace platform
