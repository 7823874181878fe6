#include "portal/ShownNames.h"

#include <cstddef>
#include <functional>
#include <optional>

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

bool isJsonType(const std::string& contentType) { return contentType.find("json") != std::string::npos; }
bool isHtmlType(const std::string& contentType) { return contentType.find("html") != std::string::npos; }

// `text` as the inside of a JSON string.
std::string jsonStringText(const std::string& text) {
  const std::string quoted = platform::toJson(platform::Value(text));
  return quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string();
}

std::string placeholderOf(const std::string& uid) { return kMemberPlaceholderOpening + uid + kMemberPlaceholderClosing; }

// Replaces each name `html` writes after `opening`, up to the first of the
// characters `closing` (a place `follows` accepts), by the placeholder of the
// member it means; `read` gives the name the text written there stands for
// (nullopt: none).
std::string replaceWritten(const std::string& html, const std::string& opening, const std::string& closing,
                           const std::function<bool(const std::string& html, std::size_t after)>& follows,
                           const std::function<std::optional<std::string>(const std::string&)>& read,
                           const WrittenMemberUid& uidOf) {
  std::string out;
  std::size_t copied = 0;
  for (auto at = html.find(opening); at != std::string::npos; at = html.find(opening, at + 1)) {
    const auto from = at + opening.size();
    const auto close = html.find_first_of(closing, from);
    if (close == std::string::npos || close == from || !follows(html, close)) continue;
    const auto name = read(html.substr(from, close - from));
    const std::string uid = name ? uidOf(*name) : std::string();
    if (uid.empty()) continue;
    out.append(html, copied, from - copied);
    out += placeholderOf(uid);
    copied = close;
  }
  if (copied == 0) return html;
  out.append(html, copied, std::string::npos);
  return out;
}

// A floor's label after its author's bold name: "</b> 楼主" or "</b> 12楼".
bool beforeFloorLabel(const std::string& html, std::size_t close) {
  static const std::string bold = "</b> ";
  if (html.compare(close, bold.size(), bold) != 0) return false;
  const auto label = close + bold.size();
  if (html.compare(label, std::string("楼主").size(), "楼主") == 0) return true;
  const auto digits = html.find_first_not_of("0123456789", label);
  return digits != label && digits != std::string::npos && html.compare(digits, std::string("楼").size(), "楼") == 0;
}

// `body` with each placeholder that opens with `opening` and holds a uid
// filled in with what `valueOf` gives for that uid, written as its spot takes
// it: percent-encoded as a value of a query ("...=" before it), else as the
// text of a JSON string in JSON and as HTML text in a page.
std::string withUidPlaceholdersFilled(std::string body, const std::string& opening, const std::string& contentType,
                                      const CurrentMemberName& valueOf) {
  const std::string closing = kMemberPlaceholderClosing;
  auto at = body.find(opening);
  if (at == std::string::npos) return body;
  std::string out;
  std::size_t copied = 0;
  for (; at != std::string::npos; at = body.find(opening, at + 1)) {
    const auto close = body.find(closing, at + opening.size());
    if (close == std::string::npos) break;
    const std::string uid = body.substr(at + opening.size(), close - at - opening.size());
    if (uid.empty() || uid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string value = valueOf ? valueOf(uid) : std::string();
    std::string written;
    if (at > 0 && body[at - 1] == '=') written = queryValue(value);
    else if (isJsonType(contentType)) written = jsonStringText(value);
    else if (isHtmlType(contentType)) written = escapeHtml(value);
    else written = value;
    out.append(body, copied, at - copied);
    out += written;
    copied = close + closing.size();
    at = close;
  }
  out.append(body, copied, std::string::npos);
  return out;
}

// Each floor's head picture on a hand-written page (the avatar cell of its
// writer's table) as the face placeholder of the member its name means: the
// page was drawn with pictures of its own, which a member's upload would
// never replace.
std::string withWrittenFaces(const std::string& html, const WrittenMemberUid& uidOf) {
  static const std::string table = "<table class=\"author\">", tableEnd = "</table>";
  static const std::string name = "<span class=\"name\">", avatar = "<td class=\"avatar\"><img src=\"";
  std::string out;
  std::size_t copied = 0;
  for (auto at = html.find(table); at != std::string::npos; at = html.find(table, at + 1)) {
    const auto end = html.find(tableEnd, at);
    if (end == std::string::npos) break;
    const auto named = html.find(name, at);
    const auto picture = html.find(avatar, at);
    if (named == std::string::npos || named > end || picture == std::string::npos || picture > end) continue;
    const auto nameFrom = named + name.size(), pictureFrom = picture + avatar.size();
    const auto nameEnd = html.find('<', nameFrom), pictureEnd = html.find('"', pictureFrom);
    if (nameEnd == std::string::npos || pictureEnd == std::string::npos || pictureEnd > end || picture < copied) continue;
    const std::string uid = uidOf(htmlPlainText(html.substr(nameFrom, nameEnd - nameFrom)));
    if (uid.empty()) continue;
    out.append(html, copied, pictureFrom - copied);
    out += shownFace(uid);
    copied = pictureEnd;
  }
  if (copied == 0) return html;
  out.append(html, copied, std::string::npos);
  return out;
}

}  // namespace

std::string shownMember(const std::string& uid, const std::string& writtenName) {
  return uid.empty() ? writtenName : placeholderOf(uid);
}

std::string shownFace(const std::string& uid) { return kFacePlaceholderOpening + uid + kMemberPlaceholderClosing; }

std::string withMembersNamed(std::string body, const std::string& contentType, const CurrentMemberName& nameOf) {
  return withUidPlaceholdersFilled(std::move(body), kMemberPlaceholderOpening, contentType, nameOf);
}

std::string withMemberFaces(std::string body, const std::string& contentType, const CurrentMemberFace& faceOf) {
  return withUidPlaceholdersFilled(std::move(body), kFacePlaceholderOpening, contentType, faceOf);
}

std::string withWritersAsMembers(std::string body, const std::string& contentType, const WrittenMemberUid& uidOf) {
  if (!uidOf) return body;
  if (isJsonType(contentType)) {
    if (body.find("\"author\"") == std::string::npos) return body;
    auto answer = platform::parseJson(body);
    if (!answer) return body;
    bool changed = false;
    std::function<void(platform::Value&)> amend = [&](platform::Value& value) {
      if (platform::isDictionary(value) && platform::hasKey(value, "author") && platform::isText(value["author"])) {
        const std::string uid = uidOf(platform::plainTextOf(value, "author"));
        if (!uid.empty()) {
          value["author"] = placeholderOf(uid);
          changed = true;
        }
      }
      if (platform::isDictionary(value) || platform::isArray(value))
        for (auto& child : value) amend(child);
    };
    amend(*answer);
    return changed ? platform::toJson(*answer) : body;
  }
  if (!isHtmlType(contentType)) return body;
  // Only a thread page shows floors.
  if (body.find("class=\"floor\"") == std::string::npos) return body;
  const auto asWritten = [](const std::string& text) -> std::optional<std::string> { return htmlPlainText(text); };
  const auto asQueried = [](const std::string& text) { return platform::percentUnescape(text); };
  const auto anything = [](const std::string&, std::size_t) { return true; };
  // A floor's author in bold before its label, or as its name; the name its
  // links send, percent-encoded, after "?" or "&amp;".
  body = withWrittenFaces(body, uidOf);
  body = replaceWritten(body, "<b>", "<", beforeFloorLabel, asWritten, uidOf);
  body = replaceWritten(body, "<span class=\"name\">", "<", anything, asWritten, uidOf);
  for (const char* link : {"?uname=", ";uname="}) body = replaceWritten(body, link, "&\"#' ", anything, asQueried, uidOf);
  return body;
}

}  // namespace vorn::portal
