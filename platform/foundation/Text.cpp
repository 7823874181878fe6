/*
 * Treats UTF-8 text as a run of code points, with decodeAt as the one reader behind the UTF-16
 * offsets, trimming, case folding, conversions and validity check, so they agree on what a broken
 * byte is and how far it advances. appendUtf8 is the writer on the way back. Comparisons that
 * ignore case take a byte-wise path for pure ASCII and otherwise compare folded code points. Exact
 * searching, splitting and replacing work on bytes, while case mapping goes to ICU and GB 18030 to
 * iconv.
 */
#include "platform/foundation/Text.h"

#include <iconv.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i]; advances i. Invalid or truncated sequences,
// overlong forms and surrogates read as U+FFFD and consume one byte.
char32_t decodeAt(std::string_view text, std::size_t& i) {
  // Bytes are read as unsigned, since a signed char above 0x7F would turn negative and break the
  // range tests below.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra;
  char32_t cp;
  char32_t min;
  // The lead byte gives the number of continuation bytes, the first payload bits and the smallest
  // value that length may encode. For E4 B8 AD: extra is 2 and cp starts at 4, then becomes 0x138
  // and finally 0x4E2D.
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
  else { ++i; return kReplacement; }
  // The last continuation byte sits at i + extra and must lie inside the text. A three-byte lead
  // at offset 5 of a 7-byte text needs offset 7, so it is truncated.
  if (i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` catches overlong forms: C0 80 decodes to 0, below 0x80. Only the lead is consumed, so
  // the 80 after it is read next and gives a second U+FFFD.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}


// Code points past the basic plane take a surrogate pair in UTF-16.
std::size_t unitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

bool isNewline(char32_t c) {
  return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 ||
         c == 0x2029;
}

bool isSpace(char32_t c) {
  // Tab is a control character in Unicode, not a space separator, so it needs its own test.
  return c == 0x09 || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

// Finds the first kept character, then scans forward to the end, moving `end` past each kept one;
// inner spaces therefore survive. For " a b ", begin is 1 and end goes to 2, then 4, giving "a b".
// When everything is dropped, begin reaches the text's size and the result is empty.
std::string trimIf(std::string_view text, bool newlines) {
  auto drop = [&](char32_t c) { return isSpace(c) || (newlines && isNewline(c)); };
  std::size_t begin = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t at = i;
    if (!drop(decodeAt(text, i))) {
      begin = at;
      break;
    }
    begin = i;
  }
  std::size_t end = begin;
  i = begin;
  while (i < text.size()) {
    char32_t c = decodeAt(text, i);
    if (!drop(c)) end = i;
  }
  return std::string(text.substr(begin, end - begin));
}

// Both members have the same length: entry k of `offsets` is where entry k of `chars` started.
// Folding can change a character's byte length, so positions cannot be computed from the folded
// text.
struct Folded {
  std::u32string chars;
  std::vector<std::size_t> offsets;  // byte offset of each code point in the source
};

Folded fold(std::string_view text) {
  Folded f;
  std::size_t i = 0;
  while (i < text.size()) {
    // The offset is stored before decodeAt moves i on to the next character.
    f.offsets.push_back(i);
    f.chars.push_back(static_cast<char32_t>(
        u_foldCase(static_cast<UChar32>(decodeAt(text, i)), U_FOLD_CASE_DEFAULT)));
  }
  return f;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Converts the whole input or nothing: an unknown encoding name, an unconvertible sequence or a
// truncated one gives nullopt, and output made so far is discarded.
std::optional<std::string> convert(std::string_view input, const char* to, const char* from) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  // iconv takes its input through a non-const pointer, so it is given a copy.
  std::string in(input);
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  std::array<char, 4096> buffer{};
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    std::size_t r = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    // E2BIG only means the buffer is full. Its contents have just been appended and iconv has
    // advanced inPtr and inLeft, so the next round carries on from there with an empty buffer.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;  // EILSEQ (cannot convert) or EINVAL (truncated input)
      break;
    }
  }
  if (ok) {
    // A call without input makes iconv write out anything it still holds and return to its initial
    // state.
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
  }
  ::iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  // Replacing these first keeps the output valid UTF-8; the branches below do not test for them.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // U+1F600 gives F0 9F 98 80: three bits go in the lead byte and six in each byte after it.
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// ---- UTF-16 view -------------------------------------------------------------

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) units += unitsOf(decodeAt(text, i));
  return units;
}

std::string utf16Substring(std::string_view text, std::size_t from, std::size_t length) {
  // Adding the default length, npos, to a non-zero `from` would wrap round: from 3 would end at 2.
  // Such a sum is clamped to npos, meaning the end of the text.
  std::size_t end = length > std::string_view::npos - from ? std::string_view::npos : from + length;
  std::string out;
  std::size_t unit = 0;
  std::size_t i = 0;
  while (i < text.size() && unit < end) {
    std::size_t at = i;
    char32_t cp = decodeAt(text, i);
    std::size_t n = unitsOf(cp);
    // Whole characters only: a pair is kept when both of its units are in range.
    if (unit >= from && unit + n <= end) out.append(text.substr(at, i - at));
    // Units are counted for skipped characters too, so `unit` stays the position in the whole
    // text.
    unit += n;
  }
  return out;
}

std::string utf16SubstringTo(std::string_view text, std::size_t to) {
  return utf16Substring(text, 0, to);
}

std::string utf16SubstringFrom(std::string_view text, std::size_t from) {
  return utf16Substring(text, from);
}

// An offset in the middle of a surrogate pair lands after the whole character: for an emoji of
// four bytes, 1 unit gives byte 4. The result is therefore never inside a character.
std::size_t byteOffsetOfUtf16(std::string_view text, std::size_t units) {
  std::size_t unit = 0;
  std::size_t i = 0;
  while (i < text.size() && unit < units) unit += unitsOf(decodeAt(text, i));
  return i;
}

// A byte offset inside a character counts that character in full: byte 1 of a three-byte character
// gives 1 unit.
std::size_t utf16OffsetOfByte(std::string_view text, std::size_t bytes) {
  std::size_t unit = 0;
  std::size_t i = 0;
  while (i < text.size() && i < bytes) unit += unitsOf(decodeAt(text, i));
  return unit;
}

std::u16string toUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input, since no byte yields more than one unit: four bytes make a pair, and a
  // broken byte makes one U+FFFD.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = decodeAt(text, i);
    if (cp >= 0x10000) {
      // The 20 bits left after the subtraction are split in two halves. U+1F600 leaves 0xF600,
      // giving 0xD83D from the upper ten and 0xDE00 from the lower ten.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string fromUtf16(std::u16string_view text) {
  std::string out;
  // The worst case is three bytes for a unit; a surrogate pair needs only four for its two.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Only a high surrogate directly followed by a low one is joined. A lone surrogate goes on
    // unchanged and appendUtf8 writes it as U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::u32string toCodePoints(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) out += decodeAt(text, i);
  return out;
}

std::string fromCodePoints(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t at = i;
    // U+FFFD may also be spelled out in the text. The genuine character consumes the three bytes
    // EF BF BD, whereas a decoding error consumes one, which tells them apart.
    if (decodeAt(text, i) == kReplacement && !(i - at == 3 && text.substr(at, 3) == "\xEF\xBF\xBD")) {
      return false;
    }
  }
  return true;
}

// ---- Trimming, comparing, searching ----------------------------------------

std::string trimWhitespace(std::string_view text) { return trimIf(text, false); }
std::string trimWhitespaceAndNewlines(std::string_view text) { return trimIf(text, true); }

bool hasPrefix(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

namespace {
// Texts of ASCII alone (header names, keys, most searches) fold without ICU:
// no other character folds to an ASCII one unless one of them is not ASCII.
bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
unsigned char asciiFolded(char c) {
  return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}
bool sameAsciiFolded(char a, char b) { return asciiFolded(a) == asciiFolded(b); }
}  // namespace

int compareIgnoringCase(std::string_view a, std::string_view b) {
  if (isAscii(a) && isAscii(b)) {
    // The four-iterator mismatch stops at the end of the shorter text. If `a` ends there and `b`
    // does not, `a` is a prefix and sorts first; "abc" against "ABD" is decided by c before d,
    // giving -1.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(), sameAsciiFolded);
    if (ia == a.end()) return ib == b.end() ? 0 : -1;
    if (ib == b.end()) return 1;
    return asciiFolded(*ia) < asciiFolded(*ib) ? -1 : 1;
  }
  Folded fa = fold(a);
  Folded fb = fold(b);
  // Orders by folded code point value, the same order the ASCII path gives, not by the rules of
  // any language.
  int c = fa.chars.compare(fb.chars);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return compareIgnoringCase(a, b) == 0;
}

std::optional<std::size_t> findIgnoringCase(std::string_view text, std::string_view part) {
  if (isAscii(text) && isAscii(part)) {
    const auto at = std::search(text.begin(), text.end(), part.begin(), part.end(), sameAsciiFolded);
    // An empty part is found at offset 0, even in an empty text, where the search returns end()
    // although it succeeded.
    if (at == text.end() && !part.empty()) return std::nullopt;
    return static_cast<std::size_t>(at - text.begin());
  }
  Folded ft = fold(text);
  Folded fp = fold(part);
  std::size_t at = ft.chars.find(fp.chars);
  if (at == std::u32string::npos) return std::nullopt;
  // The hit is an index in code points and is turned back into a byte offset. Searching "Été" for
  // "T" hits index 1, which is byte 2, as É takes two bytes.
  return at < ft.offsets.size() ? ft.offsets[at] : text.size();
}

std::u32string caseFolded(std::string_view text) { return fold(text).chars; }

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  return findIgnoringCase(text, part).has_value();
}

std::string lowercase(std::string_view text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  s.toLower(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

std::string uppercase(std::string_view text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // Full case mapping can lengthen the text, as "ß" becomes "SS", so offsets into the source do
  // not carry over.
  s.toUpper(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would match at every position without moving `pos`, and the loop would not
  // end.
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // The search resumes after the match in the source, so inserted text is not searched again:
    // replacing "a" by "aa" ends normally.
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(separator, pos);
    if (hit == std::string_view::npos) break;
    pieces.emplace_back(text.substr(pos, hit - pos));
    pos = hit + separator.size();
  }
  // The rest after the last separator is added even when empty, so "a," gives "a" and "", and the
  // result has at least one piece.
  pieces.emplace_back(text.substr(pos));
  return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) out.append(separator);
    out.append(pieces[i]);
  }
  return out;
}

// ---- Percent-escaping -------------------------------------------------------

std::string percentEscape(std::string_view text, std::string_view unescaped) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Works byte by byte: 中 becomes %E4%B8%AD. A zero byte or one above 0x7F is escaped even if
    // `unescaped` lists it.
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                (c < 0x80 && c != 0 && unescaped.find(ch) != std::string_view::npos);
    if (keep) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string escapeQueryComponent(std::string_view text) {
  return percentEscape(text, kQueryComponentUnescaped);
}

// A "+" is copied as it stands, not turned into a space.
std::optional<std::string> percentUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text, so a "%" with fewer than two characters after it
    // fails.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexValue(text[i + 1]);
    int lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>((hi << 4) | lo);
    i += 2;
  }
  // Checked once everything is decoded, because one character may be spread over several escapes.
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

// ---- Encodings ----------------------------------------------------------------

std::optional<std::string> toGB18030(std::string_view utf8) {
  // Input is held to decodeAt's rules before iconv sees it.
  if (!isValidUtf8(utf8)) return std::nullopt;
  return convert(utf8, "GB18030", "UTF-8");
}

std::optional<std::string> fromGB18030(std::string_view gb18030) {
  return convert(gb18030, "UTF-8", "GB18030");
}

// ---- Formatting and digests -------------------------------------------------

std::string format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures. It works on a copy because vsnprintf uses up the argument list,
  // which the second pass needs from the start. A negative result, a formatting error, leaves the
  // text empty.
  int n = std::vsnprintf(nullptr, 0, pattern, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    // One byte more for the terminating zero vsnprintf writes, cut off again afterwards.
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), pattern, args);
    out.resize(static_cast<std::size_t>(n));
  }
  va_end(args);
  return out;
}

std::string hexOf(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    // Unsigned, so the shift gives 0 to 15; a negative char would index outside kHex.
    unsigned char c = static_cast<unsigned char>(ch);
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
  }
  return out;
}

}  // namespace platform
