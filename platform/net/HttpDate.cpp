#include "platform/net/HttpDate.h"

#include <climits>

// The rules are those of libcurl's date parser (7.88), which read the
// cookies' expiry dates until the layer had its own; stored cookies keep the
// lifetimes they had, quirks included (a two-digit 70 is 2070, a day past
// the month's end rolls over, up to six parts are read and the rest
// ignored).

namespace platform::net {
namespace {

bool isDateDigit(char c) { return c >= '0' && c <= '9'; }
bool isDateLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

constexpr std::string_view kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::string_view kLongWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                              "Friday", "Saturday", "Sunday"};
constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Zone names and their offsets in minutes west of Greenwich; the military
// letters have their real signs (not RFC 822's reversed ones), and "J",
// the observer's own time, is no zone.
constexpr struct {
  std::string_view name;
  int minutesWest;
} kDateZones[] = {
    {"GMT", 0},     {"UT", 0},      {"UTC", 0},     {"WET", 0},     {"BST", -60},  {"WAT", 60},    {"AST", 240},
    {"ADT", 180},   {"EST", 300},   {"EDT", 240},   {"CST", 360},   {"CDT", 300},  {"MST", 420},   {"MDT", 360},
    {"PST", 480},   {"PDT", 420},   {"YST", 540},   {"YDT", 480},   {"HST", 600},  {"HDT", 540},   {"CAT", 600},
    {"AHST", 600},  {"NT", 660},    {"IDLW", 720},  {"CET", -60},   {"MET", -60},  {"MEWT", -60},  {"MEST", -120},
    {"CEST", -120}, {"MESZ", -120}, {"FWT", -60},   {"FST", -120},  {"EET", -120}, {"WAST", -420}, {"WADT", -480},
    {"CCT", -480},  {"JST", -540},  {"EAST", -600}, {"EADT", -660}, {"GST", -600}, {"NZT", -720},  {"NZST", -720},
    {"NZDT", -780}, {"IDLE", -720}, {"A", 60},      {"B", 120},     {"C", 180},    {"D", 240},     {"E", 300},
    {"F", 360},     {"G", 420},     {"H", 480},     {"I", 540},     {"K", 600},    {"L", 660},     {"M", 720},
    {"N", -60},     {"O", -120},    {"P", -180},    {"Q", -240},    {"R", -300},   {"S", -360},    {"T", -420},
    {"U", -480},    {"V", -540},    {"W", -600},    {"X", -660},    {"Y", -720},   {"Z", 0},
};

// 0 (Monday) to 6, -1 for no weekday: three letters or the whole name.
int weekdayNamed(std::string_view word) {
  if (word.size() < 3) return -1;
  const auto& names = word.size() > 3 ? kLongWeekdays : kWeekdays;
  for (int i = 0; i < 7; ++i) {
    if (sameWord(word, names[i])) return i;
  }
  return -1;
}

// 0 (January) to 11, -1 for no month: three letters only.
int monthNamed(std::string_view word) {
  for (int i = 0; i < 12; ++i) {
    if (sameWord(word, kMonths[i])) return i;
  }
  return -1;
}

// Seconds to add to the zone's wall-clock time for Greenwich's, -1 for no zone.
int zoneOffsetNamed(std::string_view word) {
  for (const auto& zone : kDateZones) {
    if (sameWord(word, zone.name)) return zone.minutesWest * 60;
  }
  return -1;
}

// A number of at most two characters, sign included, after any white space,
// at `at`; `at` moves past it. nullopt (and `at` anywhere) for none.
std::optional<int> twoCharacterNumber(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  std::size_t width = 2;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at++] == '-';
    --width;
  }
  int value = 0;
  std::size_t digits = 0;
  while (digits < width && at < text.size() && isDateDigit(text[at])) {
    value = value * 10 + (text[at++] - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return negative ? -value : value;
}

// "H:M:S" or "H:M" at `at`, each a number of one or two characters (so
// "-5" is a number, and white space may stand before the minutes and the
// seconds); the ranges are checked once the whole date is read. `at` moves
// past the time when there is one.
bool readClock(std::string_view text, std::size_t& at, int& hour, int& minute, int& second) {
  std::size_t p = at;
  const auto h = twoCharacterNumber(text, p);
  if (!h || p >= text.size() || text[p] != ':') return false;
  ++p;
  const auto m = twoCharacterNumber(text, p);
  if (!m) return false;
  std::size_t afterMinutes = p;
  std::optional<int> s;
  if (p < text.size() && text[p] == ':') {
    ++p;
    s = twoCharacterNumber(text, p);
  }
  hour = *h;
  minute = *m;
  second = s.value_or(0);
  at = s ? p : afterMinutes;
  return true;
}

// Seconds since 1970 of a Greenwich time; a day past the month's end counts on.
long long secondsSince1970(int second, int minute, int hour, int day, int month, int year) {
  static constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int leapYears = year - (month <= 1);
  const int leapDays = leapYears / 4 - leapYears / 100 + leapYears / 400 - (1969 / 4 - 1969 / 100 + 1969 / 400);
  const long long days = static_cast<long long>(year - 1970) * 365 + leapDays + kDaysBeforeMonth[month] + day - 1;
  return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

}  // namespace

std::optional<long long> parseHttpDate(std::string_view text) {
  text = text.substr(0, text.find('\0'));  // a NUL ends the text
  int weekday = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1, year = -1;
  int zoneOffset = -1;
  enum class Number { Day, Year } nextNumber = Number::Day;
  std::size_t at = 0;
  // Words and numbers, any non-alphanumeric bytes between them; after the
  // sixth part the rest is not read.
  for (int part = 0; at < text.size() && part < 6; ++part) {
    while (at < text.size() && !isDateDigit(text[at]) && !isDateLetter(text[at])) ++at;
    if (at == text.size()) break;
    if (isDateLetter(text[at])) {
      std::size_t length = 0;
      while (at + length < text.size() && isDateLetter(text[at + length])) ++length;
      const std::string_view word = text.substr(at, length);
      bool found = false;
      if (weekday == -1) found = (weekday = weekdayNamed(word)) != -1;
      if (!found && month == -1) found = (month = monthNamed(word)) != -1;
      if (!found && zoneOffset == -1) found = (zoneOffset = zoneOffsetNamed(word)) != -1;
      if (!found) return std::nullopt;
      at += length;
      continue;
    }
    if (second == -1 && readClock(text, at, hour, minute, second)) continue;
    const std::size_t start = at;
    long long number = 0;
    while (at < text.size() && isDateDigit(text[at])) {
      number = number * 10 + (text[at++] - '0');
      if (number > INT_MAX) return std::nullopt;
    }
    const int value = static_cast<int>(number);
    const std::size_t digits = at - start;
    bool found = false;
    // "+hhmm" or "-hhmm" (up to 1400), a zone when none was named.
    if (zoneOffset == -1 && digits == 4 && value <= 1400 && start > 0 &&
        (text[start - 1] == '+' || text[start - 1] == '-')) {
      found = true;
      zoneOffset = (value / 100 * 60 + value % 100) * 60;
      if (text[start - 1] == '+') zoneOffset = -zoneOffset;
    }
    // "YYYYMMDD" before any other date field.
    if (digits == 8 && year == -1 && month == -1 && day == -1) {
      found = true;
      year = value / 10000;
      month = value % 10000 / 100 - 1;
      day = value % 100;
    }
    if (!found && nextNumber == Number::Day && day == -1) {
      if (value > 0 && value < 32) {
        day = value;
        found = true;
      }
      nextNumber = Number::Year;
    }
    if (!found && nextNumber == Number::Year && year == -1) {
      year = value < 100 ? value + (value > 70 ? 1900 : 2000) : value;
      found = true;
      if (day == -1) nextNumber = Number::Day;
    }
    if (!found) return std::nullopt;
  }
  if (second == -1) hour = minute = second = 0;
  if (day == -1 || month == -1 || year == -1) return std::nullopt;
  // Before the Gregorian calendar, or a field out of its range.
  if (year < 1583 || day > 31 || month > 11 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  const long long seconds =
      secondsSince1970(second, minute, hour, day, month, year) + (zoneOffset == -1 ? 0 : zoneOffset);
  // -1 was the parser's answer for "no date": the second before 1970 read as 1970.
  return seconds == -1 ? 0 : seconds;
}

}  // namespace platform::net
