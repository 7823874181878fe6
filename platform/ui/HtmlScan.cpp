/*
 * Reads a page by plain searches over the text, without building a tree. scanHtml makes a
 * lower-cased copy to search in and cuts its results out of the original at the same offsets,
 * first the title, then the body's bounds, then the links in a walk from tag to tag. Titles and
 * link texts go through visibleText, and link targets through attribute; both decode entities.
 * hasVisibleText runs scanHtml first and then cuts scripts, styles and comments out of the body it
 * found. No state outlives a call.
 */
#include "platform/ui/HtmlScan.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <utility>

namespace platform {

namespace {

// Changes bytes one for one, so the result is as long as the input. scanHtml relies on this when
// it uses an offset found in the copy on the original text.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }


// Text with tags dropped, entities decoded and runs of white space made one space.
std::string visibleText(std::string_view inner) {
  std::string plain;
  bool inTag = false;
  for (char c : inner) {
    if (c == '<') inTag = true;
    else if (c == '>' && inTag) inTag = false;
    else if (!inTag) plain += c;
  }
  // Decoding comes after the tags are dropped: "&lt;b&gt;" must end up as the text "<b>", not be
  // taken for a tag.
  std::string decoded = decodeHtmlEntities(plain);
  std::string out;
  bool space = false;
  for (char c : decoded) {
    if (isSpace(c)) {
      // A space is only noted here and written before the next visible character, so none leads or
      // trails: "  a \n b " gives "a b".
      space = !out.empty();
    } else {
      if (space) out += ' ';
      space = false;
      out += c;
    }
  }
  return out;
}

// The end of a tag that starts at `open` ('<'), quotes respected; npos when unclosed.
std::size_t tagEnd(std::string_view html, std::size_t open) {
  // Holds the quote mark now open, or 0. In <a title="x>y"> the first '>' is passed over because
  // the mark is still set.
  char quote = 0;
  for (std::size_t i = open + 1; i < html.size(); ++i) {
    char c = html[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

// The value of attribute `name` inside a tag's text (between the tag name and '>').
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
  std::size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && (isSpace(tag[i]) || tag[i] == '/')) ++i;
    std::size_t nameStart = i;
    while (i < tag.size() && !isSpace(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
    // Only the tag's side is lower-cased, so `name` must be passed in lower case. Whole names are
    // compared: "data-href" does not answer for "href".
    std::string attr = lowerAscii(tag.substr(nameStart, i - nameStart));
    while (i < tag.size() && isSpace(tag[i])) ++i;
    std::string value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && isSpace(tag[i])) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        char q = tag[i++];
        std::size_t end = tag.find(q, i);
        // A value whose quote is never closed takes the rest of the tag. `i` then lands one past
        // the size, which the loop's test handles.
        if (end == std::string_view::npos) end = tag.size();
        value = std::string(tag.substr(i, end - i));
        i = end + 1;
      } else {
        // An unquoted value ends only at white space, so the slashes in href=/a/b stay part of it.
        std::size_t start = i;
        while (i < tag.size() && !isSpace(tag[i])) ++i;
        value = std::string(tag.substr(start, i - start));
      }
    }
    // The first attribute of that name wins; one written without a value gives "" rather than
    // nullopt.
    if (attr == name) return decodeHtmlEntities(value);
    if (attr.empty() && i == nameStart) ++i;  // a stray character: step over it
  }
  return std::nullopt;
}

// `open` must be the position of a '<' in `lower`. The character after the name is checked too, so
// that "a" does not match <article>; a name cut off by the end of the text counts as a match.
bool tagNamed(const std::string& lower, std::size_t open, std::string_view name) {
  if (lower.compare(open + 1, name.size(), name) != 0) return false;
  std::size_t after = open + 1 + name.size();
  return after >= lower.size() || isSpace(lower[after]) || lower[after] == '>' || lower[after] == '/';
}

}  // namespace

// One pass from left to right, and what was decoded is not read again: "&amp;lt;" gives "&lt;". A
// reference that is not recognised stays as written.
std::string decodeHtmlEntities(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kNamed[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    std::size_t semi = text.find(';', i);
    // At most nine characters may stand between '&' and ';', enough for "#1114111", the highest
    // code point in decimal. A lone '&' in running text is thus kept as it is.
    if (semi == std::string_view::npos || semi - i > 10) {
      out += text[i++];
      continue;
    }
    std::string_view name = text.substr(i + 1, semi - i - 1);
    bool done = false;
    if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t cp = 0;
      // "&#;" never gets here because of the length test, but "&#x;" does: without digits it stays
      // as written.
      bool ok = !digits.empty();
      for (char c : digits) {
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : hex && std::isxdigit(static_cast<unsigned char>(c))
                    ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                    : -1;
        if (d < 0) { ok = false; break; }
        // For "&#x2F;" this goes 2, then 2 * 16 + 15 = 47, which is '/'.
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        if (cp > 0x10FFFF) cp = 0x110000;  // stays out of range without overflowing
      }
      if (ok) {
        platform::appendUtf8(out, cp == 0 ? 0xFFFD : static_cast<char32_t>(cp));
        done = true;
      }
    } else {
      for (const auto& [n, v] : kNamed) {
        if (name == n) {
          out += v;
          done = true;
          break;
        }
      }
    }
    if (done) {
      i = semi + 1;
    } else {
      // Only the '&' is copied, so a reference that begins further on is still found: "&x&lt;"
      // gives "&x<".
      out += text[i++];
    }
  }
  return out;
}

HtmlPage scanHtml(std::string_view html) {
  HtmlPage page;
  std::string lower = lowerAscii(html);
  constexpr auto npos = std::string::npos;

  std::size_t titleOpen = npos;
  // Goes on past longer names that merely begin with "title" until a whole one matches.
  for (std::size_t at = lower.find("<title"); at != npos; at = lower.find("<title", at + 1)) {
    if (tagNamed(lower, at, "title")) { titleOpen = at; break; }
  }
  if (titleOpen != npos) {
    std::size_t end = tagEnd(html, titleOpen);
    if (end != npos) {
      std::size_t close = lower.find("</title", end);
      // A title that is never closed runs to the end of the page.
      page.title = visibleText(html.substr(end + 1, (close == npos ? html.size() : close) - end - 1));
    }
  }

  std::size_t bodyOpen = npos;
  for (std::size_t at = lower.find("<body"); at != npos; at = lower.find("<body", at + 1)) {
    if (tagNamed(lower, at, "body")) { bodyOpen = at; break; }
  }
  std::size_t innerStart = 0;
  std::size_t innerEnd = html.size();
  if (bodyOpen != npos) {
    std::size_t end = tagEnd(html, bodyOpen);
    innerStart = end == npos ? html.size() : end + 1;
    // The last closing mark is taken, so an earlier "</body" inside a script's string does not cut
    // the body short. One before innerStart is ignored, as the length computed below would wrap
    // around.
    std::size_t close = lower.rfind("</body");
    if (close != npos && close >= innerStart) innerEnd = close;
  } else {
    // Without a body tag the inside starts after </head>, else after the <html ...> tag, else at
    // the very beginning.
    std::size_t headClose = lower.find("</head>");
    if (headClose != npos) {
      innerStart = headClose + 7;
    } else if (std::size_t htmlOpen = lower.find("<html"); htmlOpen != npos && tagNamed(lower, htmlOpen, "html")) {
      std::size_t end = tagEnd(html, htmlOpen);
      innerStart = end == npos ? html.size() : end + 1;
    }
    std::size_t htmlClose = lower.rfind("</html");
    if (htmlClose != npos && htmlClose >= innerStart) innerEnd = htmlClose;
  }
  page.bodyInner = std::string(html.substr(innerStart, innerEnd - innerStart));

  // The links are gathered from the whole page, not just from bodyInner.
  std::size_t i = 0;
  while ((i = lower.find('<', i)) != npos) {
    if (lower.compare(i, 4, "<!--") == 0) {
      std::size_t end = lower.find("-->", i + 4);
      i = end == npos ? lower.size() : end + 3;
      continue;
    }
    // Script and style contents are stepped over, so that a '<' or a link written in them is not
    // read as markup.
    if (tagNamed(lower, i, "script") || tagNamed(lower, i, "style")) {
      std::string close = tagNamed(lower, i, "script") ? "</script" : "</style";
      std::size_t end = lower.find(close, i + 1);
      // One past the closing mark's '<', so the next search moves on to the tag after it.
      i = end == npos ? lower.size() : end + 1;
      continue;
    }
    std::size_t end = tagEnd(html, i);
    if (end == npos) break;
    if (tagNamed(lower, i, "a")) {
      auto href = attribute(html.substr(i + 2, end - i - 2), "href");
      std::size_t close = lower.find("</a", end);
      std::size_t nextOpen = end + 1;
      for (nextOpen = lower.find("<a", nextOpen); nextOpen != npos && !tagNamed(lower, nextOpen, "a");
           nextOpen = lower.find("<a", nextOpen + 1)) {
      }
      // The text ends at whichever comes first: "</a", the next link's tag or the end of the page.
      // A link left unclosed therefore does not swallow the one after it. npos is the largest
      // value and drops out of the minimum.
      std::size_t textEnd = std::min({close, nextOpen, lower.size()});
      if (href) page.links.push_back({*href, visibleText(html.substr(end + 1, textEnd - end - 1))});
      // Stops on the next link's '<' rather than past it, so the loop reads that link too.
      i = textEnd;
      continue;
    }
    i = end + 1;
  }
  return page;
}

bool hasVisibleText(std::string_view html) {
  const std::string inner = scanHtml(html).bodyInner;
  const std::string lower = lowerAscii(inner);
  std::string shown;
  std::size_t from = 0;
  // What is between <script>, <style> and comment marks is never drawn.
  while (from < inner.size()) {
    std::size_t next = std::string::npos;
    std::string_view close;
    for (const auto& [open, end] : {std::pair<std::string_view, std::string_view>{"<script", "</script"},
                                    {"<style", "</style"}, {"<!--", "-->"}}) {
      // Of the three kinds the one that opens first is cut; npos, being the largest, never wins.
      const std::size_t at = lower.find(open, from);
      if (at < next) {
        next = at;
        close = end;
      }
    }
    shown.append(inner, from, next == std::string::npos ? std::string::npos : next - from);
    if (next == std::string::npos) break;
    // The search for '>' below starts at the mark's last character: for "-->" that is the '>'
    // itself, for "</script" the 't'. In "a<!--x-->b" the mark is at 6, its '>' at 8, and reading
    // resumes at 9 with "b".
    const std::size_t end = lower.find(close, next + 1);
    // Past the end mark's own ">" ("</script >" included).
    const std::size_t past = end == std::string::npos ? std::string::npos : lower.find('>', end + close.size() - 1);
    // A part that is never closed hides the rest of the body.
    from = past == std::string::npos ? inner.size() : past + 1;
  }
  return !visibleText(shown).empty();
}

}  // namespace platform
