#include "platform/foundation/Date.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {

std::mutex& zoneMutex() {
  static std::mutex m;
  return m;
}
std::string& zoneSetting() {
  static std::string zone = kDefaultTimeZone;
  return zone;
}

std::unique_ptr<icu::TimeZone> makeZone(const std::string& name) {
  std::unique_ptr<icu::TimeZone> tz(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
  if (!tz || *tz == icu::TimeZone::getUnknown()) return nullptr;
  return tz;
}

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(std::string_view pattern, const std::string& zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto formatter = std::make_unique<icu::SimpleDateFormat>(
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
      icu::Locale("en_US_POSIX"), status);
  if (U_FAILURE(status)) return nullptr;
  auto tz = makeZone(zone);
  if (!tz) tz = makeZone(kDefaultTimeZone);
  if (tz) formatter->adoptTimeZone(tz.release());
  return formatter;
}

// Formatters and calendars are costly to make (patterns compiled, locale and
// zone data loaded), so each thread keeps the ones it made, one per pattern and
// zone: ICU's formatters are not to be shared between threads. Few patterns are
// in use; the bound only stops a stream of odd ones from growing the cache.
constexpr std::size_t kCachedPerThread = 64;

template <typename T>
T* cached(std::unordered_map<std::string, std::unique_ptr<T>>& cache, const std::string& key,
          const std::function<std::unique_ptr<T>()>& make) {
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  if (cache.size() >= kCachedPerThread) cache.clear();
  return cache.emplace(key, make()).first->second.get();
}

// `strict`: a formatter for reading, which refuses texts that only nearly fit.
icu::SimpleDateFormat* formatterFor(std::string_view pattern, const std::string& zone, bool strict) {
  thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> cache;
  std::string key;
  key.reserve(pattern.size() + zone.size() + 2);
  key.append(pattern).append(1, '\0').append(zone).append(1, strict ? 's' : 'f');
  return cached<icu::SimpleDateFormat>(cache, key, [&] {
    auto formatter = makeFormatter(pattern, zone);
    if (formatter && strict) formatter->setLenient(false);
    return formatter;
  });
}

icu::Calendar* calendarFor(const std::string& zone) {
  thread_local std::unordered_map<std::string, std::unique_ptr<icu::Calendar>> cache;
  return cached<icu::Calendar>(cache, zone, [&]() -> std::unique_ptr<icu::Calendar> {
    UErrorCode status = U_ZERO_ERROR;
    auto tz = makeZone(zone);
    if (!tz) tz = makeZone(kDefaultTimeZone);
    auto calendar = std::make_unique<icu::GregorianCalendar>(tz.release(), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return nullptr;
    return calendar;
  });
}

int field(double time, UCalendarDateFields which) {
  icu::Calendar* calendar = calendarFor(timeZone());
  if (!calendar) return 0;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(time * 1000.0, status);
  int value = calendar->get(which, status);
  return U_FAILURE(status) ? 0 : value;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The proleptic Gregorian date of a day count from 1970-01-01: the inverse of
// daysFromCivil.
struct CivilDate {
  long long year, month, day;
};
CivilDate civilFromDays(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (month <= 2), month, day};
}

// The zone named `name` as this thread made it (nullptr: no such zone), kept
// for the thread's later dates: a zone's first making reads its rules, about a
// millisecond.
icu::TimeZone* knownZone(const std::string& name) {
  thread_local std::unordered_map<std::string, std::unique_ptr<icu::TimeZone>> cache;
  return cached<icu::TimeZone>(cache, name, [&] { return makeZone(name); });
}

icu::TimeZone* zoneFor(const std::string& zone) {
  icu::TimeZone* tz = knownZone(zone);
  return tz ? tz : knownZone(kDefaultTimeZone);
}

// A time as the zone's clock shows it: the Gregorian date and the second of
// the day, without a calendar (ICU's first one loads its locale data, a few
// milliseconds a launch would pay to know the hour). nullopt for a time that is
// not finite, or whose year is not 1600 to 9999 in the zone: a calendar
// answers for those (its dates are Julian before 1582).
struct LocalTime {
  long long year, month, day, secondOfDay;
};
std::optional<LocalTime> localTime(double time, const std::string& zone) {
  if (!std::isfinite(time) || std::fabs(time) > 2.5e11) return std::nullopt;
  icu::TimeZone* tz = zoneFor(zone);
  if (!tz) return std::nullopt;
  const double utcMs = std::floor(time * 1000.0);
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  tz->getOffset(utcMs, false, raw, dst, status);
  if (U_FAILURE(status)) return std::nullopt;
  const long long localSeconds = static_cast<long long>(std::floor((utcMs + raw + dst) / 1000.0));
  long long days = localSeconds / 86400, secondOfDay = localSeconds % 86400;
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    --days;
  }
  const auto [year, month, day] = civilFromDays(days);
  if (year < 1600 || year > 9999) return std::nullopt;
  return LocalTime{year, month, day, secondOfDay};
}

// A pattern of numbers only (years, months, days, hours, minutes and seconds
// as digits, anything but letters and quotes between them), formatted without
// a formatter: making ICU's first one loads its calendar and locale data, a few
// milliseconds, which a launch would otherwise pay to print today's date.
// nullopt for any other pattern, or a time whose year is not 1600 to 9999 in
// the zone, which the formatter prints.
std::optional<std::string> formatNumericDate(double time, std::string_view pattern, const std::string& zone) {
  for (char c : pattern) {
    if (c == '\'' || (std::isalpha(static_cast<unsigned char>(c)) && !std::strchr("yMdHms", c))) return std::nullopt;
  }
  const auto local = localTime(time, zone);
  if (!local) return std::nullopt;
  const auto [year, month, day, secondOfDay] = *local;

  std::string out;
  out.reserve(pattern.size() + 8);
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    std::size_t count = 1;
    while (i + count < pattern.size() && pattern[i + count] == c) ++count;
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      out.append(pattern.substr(i, count));
      i += count;
      continue;
    }
    long long value = 0;
    switch (c) {
      case 'y': value = count == 2 ? year % 100 : year; break;
      case 'M': value = month; break;
      case 'd': value = day; break;
      case 'H': value = secondOfDay / 3600; break;
      case 'm': value = secondOfDay / 60 % 60; break;
      default: value = secondOfDay % 60; break;
    }
    if (c == 'M' && count > 2) return std::nullopt;  // a month's name
    const std::string digits = std::to_string(value);
    if (digits.size() < count) out.append(count - digits.size(), '0');
    out += digits;
    i += count;
  }
  return out;
}

bool readDigits(std::string_view text, std::size_t& i, int count, int& out) {
  out = 0;
  for (int k = 0; k < count; ++k, ++i) {
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

bool expect(std::string_view text, std::size_t& i, char c) {
  if (i < text.size() && text[i] == c) {
    ++i;
    return true;
  }
  return false;
}

}  // namespace

bool setTimeZone(const std::string& name) {
  // Made on this thread (the main loop's, which shows dates) once, for its dates.
  if (!knownZone(name)) return false;
  std::lock_guard<std::mutex> lock(zoneMutex());
  zoneSetting() = name;
  return true;
}

std::string timeZone() {
  std::lock_guard<std::mutex> lock(zoneMutex());
  return zoneSetting();
}

double dateNow() { return RunLoop::main().now(); }

long long epochSeconds(double time) { return static_cast<long long>(std::floor(time)); }

long long currentEpochSeconds() { return epochSeconds(dateNow()); }

std::string formatDate(double time, std::string_view pattern) {
  return formatDate(time, pattern, timeZone());
}

std::string formatDate(double time, std::string_view pattern, const std::string& zone) {
  if (auto numeric = formatNumericDate(time, pattern, zone)) return *numeric;
  icu::SimpleDateFormat* formatter = formatterFor(pattern, zone, false);
  if (!formatter) return "";
  icu::UnicodeString out;
  formatter->format(static_cast<UDate>(time * 1000.0), out);
  std::string text;
  out.toUTF8String(text);
  return text;
}

std::optional<double> parseDate(std::string_view text, std::string_view pattern) {
  icu::SimpleDateFormat* formatter = formatterFor(pattern, timeZone(), true);
  if (!formatter) return std::nullopt;
  icu::UnicodeString input =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  icu::ParsePosition position(0);
  UDate date = formatter->parse(input, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  return date / 1000.0;
}

int hourOf(double time) {
  const auto local = localTime(time, timeZone());
  return local ? static_cast<int>(local->secondOfDay / 3600) : field(time, UCAL_HOUR_OF_DAY);
}
int yearOf(double time) {
  const auto local = localTime(time, timeZone());
  return local ? static_cast<int>(local->year) : field(time, UCAL_YEAR);
}
int currentHour() { return hourOf(dateNow()); }
int currentYear() { return yearOf(dateNow()); }

std::optional<double> parseIso8601(std::string_view text) {
  std::size_t i = 0;
  int year, month, day, hour, minute, second = 0;
  if (!readDigits(text, i, 4, year) || !expect(text, i, '-') || !readDigits(text, i, 2, month) ||
      !expect(text, i, '-') || !readDigits(text, i, 2, day)) {
    return std::nullopt;
  }
  if (!(expect(text, i, 'T') || expect(text, i, ' ')) || !readDigits(text, i, 2, hour) ||
      !expect(text, i, ':') || !readDigits(text, i, 2, minute)) {
    return std::nullopt;
  }
  if (expect(text, i, ':') && !readDigits(text, i, 2, second)) return std::nullopt;
  double fraction = 0;
  if (expect(text, i, '.')) {
    double scale = 0.1;
    std::size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      fraction += (text[i] - '0') * scale;
      scale /= 10;
      ++i;
    }
    if (i == start) return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  // Reject days past the month's end (2026-02-30).
  long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  long long nextMonthDays = month == 12 ? daysFromCivil(year + 1, 1, 1)
                                        : daysFromCivil(year, static_cast<unsigned>(month + 1), 1);
  if (days >= nextMonthDays) return std::nullopt;
  double local = static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second + fraction;

  if (i == text.size()) {
    // No offset: the wall-clock time in the zone.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    auto t = parseDate(buffer, "yyyy-MM-dd HH:mm:ss");
    if (!t) return std::nullopt;
    return *t + fraction;
  }
  if (expect(text, i, 'Z')) return i == text.size() ? std::optional<double>(local) : std::nullopt;
  int sign = 0;
  if (expect(text, i, '+')) sign = 1;
  else if (expect(text, i, '-')) sign = -1;
  else return std::nullopt;
  int offH, offM = 0;
  if (!readDigits(text, i, 2, offH)) return std::nullopt;
  expect(text, i, ':');
  if (i < text.size() && !readDigits(text, i, 2, offM)) return std::nullopt;
  if (i != text.size() || offH > 23 || offM > 59) return std::nullopt;
  return local - sign * (offH * 3600.0 + offM * 60.0);
}

}  // namespace platform
