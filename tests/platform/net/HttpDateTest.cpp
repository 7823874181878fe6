// The dates of cookie "Expires" attributes in the forms servers write them.
// The table holds the answers the cookie store has always had (those of
// libcurl's date parser), odd ones included, so that no stored cookie starts
// to live longer or shorter than it did.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/net/HttpDate.h"

using namespace platform::net;

namespace {

struct HttpDateCase {
  std::string text;
  std::optional<long long> seconds;  // nullopt: not a date
};

TEST(HttpDate, ServersDateFormsReadAsSecondsSince1970) {
  const HttpDateCase cases[] = {
      // RFC 1123, RFC 850, asctime and the Netscape cookie form, then the
      // looser spellings: any case and separators, parts left out or swapped.
      {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
      {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
      {"Sun Nov  6 08:49:37 1994", 784111777},
      {"Sun, 06-Nov-1994 08:49:37 GMT", 784111777},
      {"sun, 06 nov 1994 08:49:37 gmt", 784111777},
      {"Sun,06-Nov-1994/08:49:37/GMT", 784111777},
      {"06 Nov 1994 08:49:37", 784111777},
      {"1994 Nov 6", 784080000},
      {"Nov 6 94", 784080000},
      {"6 94 Nov", 784080000},
      {"20040912 15:05:58 -0700", 1095026758},
      {"Sun, 06 Nov 1994 8:9:7 GMT", 784109347},
      {"Sun, 06 Nov 1994 08:49 GMT", 784111740},
      // Two-digit years: 71 to 99 in the 1900s, 00 to 70 in the 2000s.
      {"Thu, 01-Jan-70 00:00:00 GMT", 3155760000},
      {"Wed, 01-Jan-69 00:00:00 GMT", 3124224000},
      {"Fri, 01-Jan-71 00:00:00 GMT", 31536000},
      {"Sat, 01-Jan-00 00:00:00 GMT", 946684800},
      {"Sun, 01-Jan-99 00:00:00 GMT", 915148800},
      {"Sun, 01-Jan-100 00:00:00 GMT", std::nullopt},
      // Zones: numeric offsets up to 1400, named zones, military letters.
      {"Sun, 06 Nov 1994 16:49:37 +0800", 784111777},
      {"Sun, 06 Nov 1994 07:19:37 -0130", 784111777},
      {"Sun, 06 Nov 1994 08:49:37 +1400", 784061377},
      {"Sun, 06 Nov 1994 08:49:37 +1401", std::nullopt},
      {"Sun, 06 Nov 1994 09:49:37 CET", 784111777},
      {"Sun, 06 Nov 1994 08:49:37 CST", 784133377},
      {"Sun, 06 Nov 1994 08:49:37 Z", 784111777},
      {"Sun, 06 Nov 1994 08:49:37 UT", 784111777},
      {"Sun, 06 Nov 1994 08:49:37 J", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 +08:00", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 GMT+0800", 784111777},
      {"+0100 Nov 6 1994", 784076400},
      // Field ranges: a leap second is taken, a day past the month's end
      // rolls over, years before 1583 are refused.
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 23:60:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 23:59:60 GMT", 784166400},
      {"Sun, 06 Nov 1994 23:59:61 GMT", std::nullopt},
      {"Sun, 32 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 00 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 31 Feb 1994 08:49:37 GMT", 762684577},
      {"20040900", 1093910400},
      {"20040932", std::nullopt},
      {"20041312", std::nullopt},
      {"Sat, 06 Nov 1582 08:49:37 GMT", std::nullopt},
      {"Sat, 06 Nov 1583 08:49:37 GMT", -12185824223},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
      {"Wed, 31 Dec 1969 23:59:59 GMT", 0},
      {"Wed, 31 Dec 1969 23:59:58 GMT", -2},
      {"Tue, 19 Jan 2038 03:14:08 GMT", 2147483648},
      {"Fri, 31 Dec 9999 23:59:59 GMT", 253402300799},
      {"Sun, 06 Nov 2147483647 08:49:37 GMT", 67767976228726177},
      {"Sun, 06 Nov 2147483648 08:49:37 GMT", std::nullopt},
      // Garbage, unknown words, and words past the sixth part, which are not read.
      {"", std::nullopt},
      {"garbage", std::nullopt},
      {"0", std::nullopt},
      {"Nov 1994", std::nullopt},
      {"06 November 1994", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37.5 GMT", std::nullopt},
      {"06 Nov 1994 08:49:37 GMT later", std::nullopt},
      {"Sunday, 06-Nov-94 08:49:37 GMT later", 784111777},
      {"Sun, 06 Nov 1994 08:49:37 GMT; Path=/", 784111777},
      {"Sun, 06 Nov 1994 08:49:37 GMT GMT", 784111777},
      {"Nov 6 1994 10:00:00 10:00:00", std::nullopt},
      {"6 Nov 1994 1:", std::nullopt},
      {"Mon, Sun, 06 Nov 1994", std::nullopt},
      {"Nov Dec 6 1994", std::nullopt},
      // A NUL byte ends the text.
      {std::string("06 Nov 1994") + '\0' + " 08:49:37", 784080000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseHttpDate(c.text), c.seconds) << c.text;
  }
}

}  // namespace
