/*
 * Writes the HTML of thread pages and finds places in it again, by plain text search and without a
 * parser. The writing and the reading half depend on each other's exact markup: the class and
 * anchor of a floor's div, the bold author and the paragraphs without a class that floorHtml
 * writes are what openingOfFloor, floorAuthor and floorText look for. Offsets are byte positions
 * in the page they were found in, so they no longer hold once text is inserted before them. No
 * state is kept between calls.
 */
#include "portal/ThreadPageHtml.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "portal/ForumPosting.h"
#include "portal/PortalRequest.h"
#include "portal/PortalText.h"
#include "portal/ShownNames.h"
#include "portal/SharedContent.h"
#include "portal/ThreadModeration.h"

namespace vorn::portal {
namespace {

constexpr char kPreviousPageText[] = "上一页";
constexpr char kPhotoOpen[] = "[img]";
constexpr char kPhotoClose[] = "[/img]";
// Left open after the class, so that it also matches a div with further attributes, such as the id
// floorHtml adds.
constexpr char kFloorOpening[] = "<div class=\"floor\"";
constexpr char kFloorClosing[] = "</div>";
// The space at the end matters: it keeps a link text like "回复2楼" from matching.
constexpr char kRepliesStated[] = "回复 ";

}  // namespace

// Walks the message from marker to marker. With P an accepted address, "a[img]P[/img]b" gives the
// text "a", the photo P and its caption "b".
DemoFloor sentFloor(std::string id, std::string uid, std::string author, const std::string& message,
                    std::int64_t date) {
  DemoFloor floor{std::move(id), std::move(uid), std::move(author), "", date, false, {}};
  // The client sends the text, then each photo as "[img]address[/img]" with
  // what the member wrote under it right after: that text stays the photo's.
  auto written = [&floor]() -> std::string& {
    // Asked anew at each use, since the target moves on with every photo and a kept reference
    // could dangle when photoTexts grows.
    return floor.photoTexts.empty() ? floor.text : floor.photoTexts.back();
  };
  std::size_t at = 0;
  while (at < message.size()) {
    const auto open = message.find(kPhotoOpen, at);
    // Without the npos test the sum would wrap round and search from near the start. sizeof counts
    // the closing null, hence the 1 taken off: "[img]" is 5 long.
    const auto close = open == std::string::npos ? std::string::npos
                                                 : message.find(kPhotoClose, open + sizeof kPhotoOpen - 1);
    // An opening without its closing is no photo: the rest of the message, marker included, stays
    // as text.
    if (close == std::string::npos) {
      written() += message.substr(at);
      break;
    }
    written() += message.substr(at, open - at);
    const std::string address = message.substr(open + sizeof kPhotoOpen - 1, close - open - (sizeof kPhotoOpen - 1));
    // The portal's own address is kept as "{{portal}}": the photo still opens
    // once the portal listens elsewhere.
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0 ||
        address.rfind(kPortalPlaceholder, 0) == 0) {
      // photos and photoTexts grow together, as floorHtml pairs them by index. An address that
      // fails the test is dropped with its markers, and the text after it joins what came before.
      floor.photos.push_back(address);
      floor.photoTexts.emplace_back();
    }
    at = close + sizeof kPhotoClose - 1;
  }
  return floor;
}

// Leaves the body open: whoever puts the page together adds the floors and the closing tags.
std::string threadPageHead(const std::string& title, bool dark) {
  return std::string("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head><meta charset=\"utf-8\">"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>") +
         escapeHtml(title) + "</title>\n<link rel=\"stylesheet\" href=\"/bbs/css/thread-" + (dark ? "black" : "white") +
         ".css\">\n</head>\n<body>\n";
}

std::string floorHtml(const std::string& tid, std::size_t index, const DemoFloor& floor) {
  // `index` counts from 0 and the label from 1, so index 1 is "2楼". Written after a space below,
  // the label is one that floorLabels recognises; "楼主" has no digits and is passed over.
  const std::string where = index == 0 ? "楼主" : std::to_string(index + 1) + "楼";
  // The writer and the writer quoted are named by the placeholder of their
  // uid, which the name they go by fills in as the page goes out.
  const std::string author = shownMember(floor.uid, floor.author);
  // The class has to stay the div's first attribute for kFloorOpening to match, and the id in this
  // form is what openingOfFloor looks for.
  std::string html = "<div class=\"floor\" id=\"anchor" + floor.id + "\">\n<p><b>" + escapeHtml(author) + "</b> " +
                     where + " " + dateText(floor.date) + "</p>\n";
  if (!floor.quotedAuthor.empty() || !floor.quotedText.empty())
    html += "<blockquote>" + escapeHtml(shownMember(floor.quotedUid, floor.quotedAuthor)) + "：" +
            escapeHtml(floor.quotedText) + "</blockquote>\n";
  // The floor's own text goes into a paragraph without a class, the kind floorText reads back;
  // captions and tools carry a class and are left out there.
  html += "<p>" + escapeHtml(floor.text) + "</p>\n";
  if (floor.picture) {
    std::string picture = std::string(kPortalPlaceholder) + "/pic/640x480/thread-" + floor.id + ".jpg";
    html += "<p><a href=\"" + picture + (index == 0 ? "?type=authorPic" : "?type=otherPic") + "\"><img src=\"" +
            picture + "\" width=\"300\" height=\"225\" alt=\"\"></a></p>\n";
  }
  // A floor may hold fewer captions than photos, so the caption's index is checked before it is
  // read.
  for (std::size_t i = 0; i < floor.photos.size(); ++i) {
    const std::string& photo = floor.photos[i];
    html += "<p><a href=\"" + escapeHtml(photo) + (index == 0 ? "?type=authorPic" : "?type=otherPic") +
            "\"><img src=\"" + escapeHtml(photo) + "\" width=\"300\" alt=\"\"></a></p>\n";
    // What the member wrote under the photo, under it.
    if (i < floor.photoTexts.size() && !platform::trimWhitespaceAndNewlines(floor.photoTexts[i]).empty())
      html += "<p class=\"photo-text\">" + escapeHtml(floor.photoTexts[i]) + "</p>\n";
  }
  // A member's "uname" is the placeholder, filled in as the page goes out; a writer without a uid
  // is named by the text itself, encoded for a query.
  html += "<p class=\"tools\"><a href=\"/bbs/iphone5/reply_api.php?" + std::string(kQuotedFloorParam) + "=" + floor.id + "&amp;tid=" + tid +
          "&amp;uname=" + (floor.uid.empty() ? queryValue(floor.author) : author) + "\">回复" + (index == 0 ? std::string("本楼") : where) + "</a>";
  // Any floor may be rated, as on the hand-written pages: the service says
  // who may not.
  html += " <a href=\"" + std::string(kRatePath) + "?action=rate&amp;tid=" + tid + "&amp;pid=" + floor.id + "\">评分</a>";
  // Without a uid there is no member to open a page for or write to, so the link is left out.
  if (!floor.uid.empty()) {
    html += " <a href=\"/bbs/member.php?type=sendMsg&amp;uid=" + floor.uid + "&amp;uname=" + author +
            "\">" + (index == 0 ? "楼主资料" : "发消息") + "</a>";
  }
  return html + "</p>\n</div>\n";
}

// This block does not carry the floor class, so endOfLastFloor passes it over and answers a place
// before it when it follows the floors.
std::string moderatorLinks(const std::string& tid) {
  return "<div class=\"moderate\"><p>版主：<a href=\"/bbs/iphone5/digest.php?add_digest=1&amp;tid=" + tid +
         "\">加精华</a>\n<a href=\"/bbs/iphone5/digest.php?cancel_digest=1&amp;tid=" + tid +
         "\">取消精华</a>\n<a href=\"/bbs/iphone5/thread.php?del_thread=1&amp;tid=" + tid + "\">删除帖子</a></p></div>\n";
}

std::string pageLink(const std::string& tid, int p, const char* text) {
  return "<p><a href=\"" + std::string(kThreadPagePath) + "?tid=" + tid + "&amp;p=" + std::to_string(p) + "\">" + text +
         "</a></p>\n";
}

// The first page gets no link back and the last none forward, so a thread of one page gives "".
std::string pageLinks(const std::string& tid, int p, int pages) {
  std::string html;
  if (p > 1) html += pageLink(tid, p - 1, kPreviousPageText);
  if (p < pages) html += pageLink(tid, p + 1, kNextPageText);
  return html;
}

// Counts the divs opened and not yet closed, so `start` must be at the floor's own "<div". In
// "<div><div></div></div>" from 0 the depth goes 1, 2, 1, 0, and the answer is 16, the second
// closing tag.
std::size_t closingOfFloor(const std::string& html, std::size_t start) {
  int depth = 0;
  for (std::size_t at = start; at < html.size();) {
    const auto open = html.find("<div", at);
    const auto close = html.find(kFloorClosing, at);
    if (close == std::string::npos) break;
    if (open != std::string::npos && open < close) {
      ++depth;
      at = open + 4;
      continue;
    }
    if (--depth == 0) return close;
    at = close + sizeof kFloorClosing - 1;
  }
  return std::string::npos;
}

// Never answers npos, so the result can be used to insert at: after the last floor, else before
// "</body>", else at the end of the text.
std::size_t endOfLastFloor(const std::string& html) {
  const auto body = html.rfind("</body>");
  const auto last = html.rfind(kFloorOpening);
  const auto close = last == std::string::npos ? std::string::npos : closingOfFloor(html, last);
  if (close == std::string::npos) return body == std::string::npos ? html.size() : body;
  const auto at = close + sizeof kFloorClosing - 1;
  // Steps over the line break floorHtml ends a floor with, so an inserted floor starts on its own
  // line.
  return at < html.size() && html[at] == '\n' ? at + 1 : at;
}

// The closing quote is part of both searches, so that 12 does not find 123; a rating link
// therefore has to end with its "pid". From the match it goes back to the nearest floor opening
// before it.
std::size_t openingOfFloor(const std::string& html, const std::string& pid) {
  if (pid.empty()) return std::string::npos;
  auto at = html.find("id=\"anchor" + pid + "\"");
  if (at == std::string::npos) at = html.find("pid=" + pid + "\"");
  return at == std::string::npos ? std::string::npos : html.rfind(kFloorOpening, at);
}

std::string floorAuthor(const std::string& floor) {
  struct Mark {
    const char* open;
    const char* close;
  };
  std::string author;
  // npos is larger than any position, so the first mark found is accepted, and the second replaces
  // it only when it stands earlier.
  std::size_t first = std::string::npos;
  for (const Mark& mark : {Mark{"<b>", "</b>"}, Mark{"class=\"name\">", "</span>"}}) {
    const auto open = floor.find(mark.open);
    if (open == std::string::npos || open > first) continue;
    const auto from = open + std::string(mark.open).size();
    const auto close = floor.find(mark.close, from);
    if (close == std::string::npos) continue;
    first = open;
    // Taken as it stands in the page, with its HTML entities undecoded, unlike the text floorText
    // gives.
    author = floor.substr(from, close - from);
  }
  return author;
}

std::string floorText(const std::string& floor) {
  static const std::string kOpening = "<p>", kClosing = "</p>";
  std::string text;
  for (auto at = floor.find(kOpening); at != std::string::npos; at = floor.find(kOpening, at + kOpening.size())) {
    const auto close = floor.find(kClosing, at);
    if (close == std::string::npos) break;
    const std::string inner = floor.substr(at + kOpening.size(), close - at - kOpening.size());
    // Any bold text marks a paragraph as the author's line, while a link counts only at the very
    // start: a paragraph with a link further in is kept.
    if (inner.find("<b>") != std::string::npos || inner.rfind("<a ", 0) == 0) continue;
    const std::string shown = htmlPlainText(inner);
    if (shown.empty()) continue;
    text += (text.empty() ? "" : "\n") + shown;
  }
  return text;
}

std::pair<int, int> floorLabels(const std::string& html) {
  static const std::string kFloorMark = "楼";
  int first = 0, last = 0;
  for (auto at = html.find(kFloorMark); at != std::string::npos; at = html.find(kFloorMark, at + kFloorMark.size())) {
    std::size_t digits = at;
    while (digits > 0 && html[digits - 1] >= '0' && html[digits - 1] <= '9') --digits;
    // Digits must stand right before the mark, at most six of them, with a tag's end or a space in
    // front. "回复2楼" fails on the byte before the 2. The test for position 0 comes before
    // html[digits - 1] is read.
    if (digits == at || at - digits > 6 || digits == 0 || (html[digits - 1] != '>' && html[digits - 1] != ' ')) continue;
    const int n = static_cast<int>(wholeNumber(html.substr(digits, at - digits)));
    if (n <= 0) continue;
    // 0 means no label seen yet, so the minimum starts with the first label: 22, 21 and 30 give
    // {21, 30}.
    first = first == 0 ? n : std::min(first, n);
    last = std::max(last, n);
  }
  return {first, last};
}

// Changes the first count that fits and returns at once: "回复 41" with 3 sent becomes "回复 44". A
// page that states none comes back as it was.
std::string withRepliesStated(std::string html, int sent) {
  const std::string stated = kRepliesStated;
  for (auto at = html.find(stated); at != std::string::npos; at = html.find(stated, at + stated.size())) {
    const std::size_t digits = at + stated.size();
    std::size_t end = digits;
    while (end < html.size() && end - digits < 9 && html[end] >= '0' && html[end] <= '9') ++end;
    // Digits followed by "楼" name a floor and not a count, so the search goes on behind them.
    if (end == digits || html.compare(end, std::string("楼").size(), "楼") == 0) continue;
    return html.replace(digits, end - digits, std::to_string(wholeNumber(html.substr(digits, end - digits)) + sent));
  }
  return html;
}

}  // namespace vorn::portal
