#include "portal/ShownNames.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <regex>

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

// Replaces each match of `pattern` in `html`: its group `group` (a written
// name, read through `read`) by the placeholder of the member it means.
std::string replaceWritten(const std::string& html, const std::regex& pattern, int group,
                           const std::function<std::optional<std::string>(const std::string&)>& read,
                           const WrittenMemberUid& uidOf) {
  std::string out;
  std::size_t copied = 0;
  for (std::sregex_iterator it(html.begin(), html.end(), pattern), end; it != end; ++it) {
    const auto& m = *it;
    const auto name = read(m[group].str());
    const std::string uid = name ? uidOf(*name) : std::string();
    if (uid.empty()) continue;
    const auto at = static_cast<std::size_t>(m.position(group));
    out.append(html, copied, at - copied);
    out += placeholderOf(uid);
    copied = at + static_cast<std::size_t>(m.length(group));
  }
  if (copied == 0) return html;
  out.append(html, copied, std::string::npos);
  return out;
}

}  // namespace

std::string shownMember(const std::string& uid, const std::string& writtenName) {
  return uid.empty() ? writtenName : placeholderOf(uid);
}

std::string withMembersNamed(std::string body, const std::string& contentType, const CurrentMemberName& nameOf) {
  const std::string opening = kMemberPlaceholderOpening;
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
    const std::string name = nameOf ? nameOf(uid) : std::string();
    std::string written;
    if (at > 0 && body[at - 1] == '=') written = queryValue(name);
    else if (isJsonType(contentType)) written = jsonStringText(name);
    else if (isHtmlType(contentType)) written = escapeHtml(name);
    else written = name;
    out.append(body, copied, at - copied);
    out += written;
    copied = close + closing.size();
    at = close;
  }
  out.append(body, copied, std::string::npos);
  return out;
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
  // A floor's author in bold before its label ("楼主", "2楼"), or as its name.
  static const std::regex bold(R"re(<b>([^<]+)</b> (?:楼主|[0-9]+楼))re");
  static const std::regex named(R"re(<span class="name">([^<]+)</span>)re");
  // The name a floor's links send ("uname=%E5%B7..."), percent-encoded.
  static const std::regex linked(R"re([?&;]uname=([^&"#]+))re");
  const auto asWritten = [](const std::string& text) -> std::optional<std::string> { return htmlPlainText(text); };
  const auto asQueried = [](const std::string& text) { return platform::percentUnescape(text); };
  if (body.find("</b> ") != std::string::npos) body = replaceWritten(body, bold, 1, asWritten, uidOf);
  if (body.find("class=\"name\"") != std::string::npos) body = replaceWritten(body, named, 1, asWritten, uidOf);
  if (body.find("uname=") != std::string::npos) body = replaceWritten(body, linked, 1, asQueried, uidOf);
  return body;
}

}  // namespace vorn::portal
