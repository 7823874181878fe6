/*
 * Checks and converts the small pieces of text that requests, pages and links are made of. Each
 * function works from its arguments alone and keeps nothing between calls. Bad input is reported
 * in the return value: -1 from wholeNumber, which isMobileNumber builds on, and nullopt from
 * readJsonFile.
 */
#include "portal/PortalText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <utility>

#include <unicode/uchar.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "portal/MemberText.h"

namespace vorn::portal {

long long wholeNumber(const std::string& text, std::size_t longestDigits) {
  // Empty text is refused here because the loop would make it 0. The length limit also keeps the
  // sum from overflowing, so a caller's longestDigits must not exceed 18. Leading zeros pass:
  // "007" gives 7.
  if (text.empty() || text.size() > longestDigits) return -1;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool isBlankText(const std::string& text) {
  for (const char32_t c : platform::toCodePoints(text)) {
    const auto cp = static_cast<UChar32>(c);
    // White space alone is too narrow a test: U+200B is a format character, and U+3164 counts as a
    // letter yet is ignorable.
    if (u_isUWhiteSpace(cp) || u_charType(cp) == U_FORMAT_CHAR ||
        u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
      continue;
    return false;
  }
  return true;
}

bool isMobileNumber(const std::string& number) {
  return number.size() == 11 && number[0] == '1' && wholeNumber(number) >= 0;
}

std::string escapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Each input character is looked at once, so the "&" of an entity just written is not escaped
    // again.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string htmlPlainText(const std::string& html) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
  std::string text;
  bool inTag = false, space = false;
  for (std::size_t at = 0; at < html.size(); ++at) {
    const char c = html[at];
    if (inTag || c == '<') {
      inTag = c != '>';
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // A space is only noted here and written before the next visible character, which drops
      // white space at the ends.
      space = !text.empty();
      continue;
    }
    if (space) text += ' ';
    space = false;
    const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                     [&](const auto& e) { return html.compare(at, std::strlen(e.first), e.first) == 0; });
    if (entity == std::end(kEntities)) {
      text += c;
      continue;
    }
    text += entity->second;
    // The loop's own ++at takes the last character: for "&lt;" this adds 3, then the loop 1.
    at += std::strlen(entity->first) - 1;
  }
  return text;
}

// A member's held "{" goes into a link as the "{" it is (portal/MemberText.h).
std::string queryValue(const std::string& text) {
  return platform::percentEscape(withMemberTextGivenBack(text), "-_.~");
}

std::string dateText(std::int64_t seconds) {
  // Shifting first and then formatting as UTC keeps the server's time zone out of it: 0 gives
  // "1970-01-01 08:00".
  std::time_t t = static_cast<std::time_t>(seconds + 8 * 3600);  // Shanghai time
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
  return text;
}

std::string priceText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string threadPageAddress(const std::string& portal, const std::string& tid) {
  return portal + kThreadPagePath + "?tid=" + tid;
}

std::optional<platform::Value> readJsonFile(const std::string& path) {
  const auto text = platform::readFileText(path);
  if (!text) return std::nullopt;
  return platform::parseJson(*text);
}

}  // namespace vorn::portal
