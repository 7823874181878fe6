#pragma once
// The small text work every part of the portal does alike: numbers read from
// parameters and ids, text put into a page or a link, dates as pages show
// them, the fixtures' JSON read whole. One copy here, so that a page's escaping
// or an id's reading never differs between two services.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace vorn::portal {

// The value of `text` when it is a plain decimal number of at most
// `longestDigits` digits (no sign, no spaces); -1 for any other text, so that a
// parameter or an id nobody could have handed out matches nothing.
long long wholeNumber(const std::string& text, std::size_t longestDigits = 12);

// Whether `text` says nothing a reader could see: it is empty, or made only
// of white space (spaces of every width, tabs, line breaks, NBSP) and
// characters that show nothing (the zero-width and format characters: U+200B,
// U+200D, U+FEFF, U+2060...). Every text a write takes is refused when blank.
bool isBlankText(const std::string& text);

// `text` with "&", "<", ">" and '"' as HTML entities: safe in a page's text and
// in a quoted attribute.
std::string escapeHtml(const std::string& text);

// Whether `number` is a mobile number a member can be reached at: eleven
// digits, the first a 1.
bool isMobileNumber(const std::string& number);

// What a reader sees of a piece of the portal's own HTML: its tags left out,
// the entities the pages write ("&amp;", "&lt;", "&gt;", "&quot;", "&#39;",
// "&nbsp;") as their characters, each run of white space as one space, and
// none at either end. A quote of a hand-written record is read through it.
std::string htmlPlainText(const std::string& html);

// `text` percent-encoded as a value in a link's query (letters, digits and
// "-_.~" kept).
std::string queryValue(const std::string& text);

// "2026-12-10 21:30": the portal's time (whole seconds since 1970, UTC) as its
// pages write it, in Shanghai time.
std::string dateText(std::int64_t seconds);

// A price in 万元 with two decimals ("12.80").
std::string priceText(double value);

// Where a thread's pages are read ("tid", and "p" from 1).
// What a route answers to a form it cannot read or an action it does not know.
inline constexpr char kBadRequestText[] = "参数错误";
inline constexpr char kThreadPagePath[] = "/bbs/bbs_iphone_5.php";
// The address of a thread's first page on the portal at `portal` (an address
// or the placeholder the answers are written with).
std::string threadPageAddress(const std::string& portal, const std::string& tid);

// A fixture file's JSON; nullopt when it cannot be read or is no JSON.
std::optional<platform::Value> readJsonFile(const std::string& path);

}  // namespace vorn::portal
