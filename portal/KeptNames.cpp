/*
 * Rewrites the member names in a request as uids before it is stored, and turns them back into
 * names when it is replayed. The first direction splits the query and form body into items, looks
 * up the naming parameters, replaces those whose values all resolved and lists them in a header.
 * The second takes that header off and translates just the listed parameters, so the header is all
 * that links the two.
 */
#include "portal/KeptNames.h"

#include <algorithm>
#include <map>
#include <set>
#include <strings.h>
#include <utility>
#include <vector>

#include "platform/foundation/Text.h"

namespace vorn::portal {
namespace {

// The parameters the client names a member by name in.
constexpr const char* kNamingParams[] = {"uname", "username", "uName", "parent_uname"};
// Where a member names themselves: registration and a rename.
constexpr const char* kOwnNamePaths[] = {"/bbs/iphone5/registerFromApp.php", "/app/5/update_user_info.php"};
constexpr char kFormContentType[] = "application/x-www-form-urlencoded";

bool isNamingParam(const std::string& name) {
  return std::any_of(std::begin(kNamingParams), std::end(kNamingParams), [&](const char* p) { return name == p; });
}

// Compares lengths first, since strncasecmp over a.size() characters alone would accept a prefix.
bool sameHeaderName(const std::string& a, const char* b) {
  return a.size() == std::char_traits<char>::length(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// A form value as the portal reads it ("+" a space); nullopt when it does not decode.
std::optional<std::string> formDecoded(std::string text) {
  // Plus signs go before the percent escapes, so an escaped plus (%2B) stays a plus.
  std::replace(text.begin(), text.end(), '+', ' ');
  return platform::percentUnescape(text);
}

// One "name=value" of a query or a form body.
struct FormItem {
  // The item as sent; joinedItems writes this, so untouched items come back byte for byte.
  std::string raw;
  std::optional<std::string> name, value;
};

// Keeps empty items too, as in "a=1&&b=2" or after a trailing "&", so that joining the items gives
// the same text again.
std::vector<FormItem> formItems(const std::string& text) {
  std::vector<FormItem> items;
  std::size_t at = 0;
  while (at <= text.size()) {
    const auto amp = text.find('&', at);
    FormItem item;
    item.raw = text.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
    const auto eq = item.raw.find('=');
    item.name = formDecoded(item.raw.substr(0, eq));
    item.value = formDecoded(eq == std::string::npos ? std::string() : item.raw.substr(eq + 1));
    items.push_back(std::move(item));
    if (amp == std::string::npos) break;
    at = amp + 1;
  }
  return items;
}

std::string joinedItems(const std::vector<FormItem>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += '&';
    text += items[i].raw;
  }
  return text;
}

std::string headerValue(const std::vector<std::pair<std::string, std::string>>& headers, const char* name) {
  for (const auto& [key, value] : headers)
    if (sameHeaderName(key, name)) return value;
  return {};
}

}  // namespace

void nameMembersByUid(KeptRequest& kept, const MemberHolder& holder, const std::map<std::string, std::string>& answered) {
  // Comes before the early returns: a header the sender set itself would make the replay read its
  // parameters as uids.
  std::erase_if(kept.headers, [](const auto& header) { return sameHeaderName(header.first, kKeptMembersHeader); });
  if (!holder) return;
  if (std::any_of(std::begin(kOwnNamePaths), std::end(kOwnNamePaths), [&](const char* p) { return kept.path == p; }))
    return;
  // Matches the start only, so a charset may follow; a body of another type is stored unchanged.
  const bool form = headerValue(kept.headers, "Content-Type").rfind(kFormContentType, 0) == 0;
  std::vector<FormItem> query = formItems(kept.query);
  std::vector<FormItem> body = form ? formItems(kept.body) : std::vector<FormItem>{};
  // Each naming parameter with the uid of each of its values; one that holds
  // a name nobody goes by is kept as sent, all its values alike.
  std::map<std::string, bool> allMembers;
  // Keyed by parameter, a zero byte and the decoded value, as one parameter may come several times
  // with different names.
  std::map<std::string, std::string> uidOf;
  for (auto* items : {&query, &body}) {
    for (const auto& item : *items) {
      if (!item.name || !isNamingParam(*item.name)) continue;
      std::optional<std::string> uid;
      // An answered record settles the uid without asking the holder; an empty uid there leaves
      // the parameter unresolved.
      if (const auto record = answered.find(*item.name); record != answered.end()) {
        if (!record->second.empty()) uid = record->second;
      } else if (item.value && !item.value->empty()) {
        uid = holder(*item.value);
      }
      auto [entry, first] = allMembers.emplace(*item.name, uid.has_value());
      // One unresolved value turns the whole parameter off: the header lists parameters, not
      // values, so the replay could not tell a uid from a name.
      if (!first) entry->second = entry->second && uid.has_value();
      if (uid) uidOf[*item.name + '\0' + item.value.value_or("")] = *uid;
    }
  }
  std::string named;
  for (const auto& [param, members] : allMembers) {
    if (!members) continue;
    // If the holder gives 10001 for Ann, "username=Ann&text=hi" becomes "username=10001&text=hi"
    // and the header reads "username".
    named += (named.empty() ? "" : ",") + param;
    for (auto* items : {&query, &body})
      for (auto& item : *items)
        if (item.name && *item.name == param)
          item.raw = item.raw.substr(0, item.raw.find('=')) + "=" + uidOf[param + '\0' + item.value.value_or("")];
  }
  if (named.empty()) return;
  kept.query = joinedItems(query);
  if (form) kept.body = joinedItems(body);
  kept.headers.emplace_back(kKeptMembersHeader, named);
}

void nameMembersAgain(ReceivedRequest& request, const MemberNameNow& nameOf) {
  std::string named;
  for (auto it = request.headers.begin(); it != request.headers.end();) {
    if (sameHeaderName(it->first, kKeptMembersHeader)) {
      // The header goes even when nameOf is null; of several, the last one counts.
      named = it->second;
      it = request.headers.erase(it);
    } else {
      ++it;
    }
  }
  if (named.empty() || !nameOf) return;
  std::set<std::string> params;
  for (const auto& param : platform::split(named, ",")) params.insert(param);
  for (auto& [name, value] : request.params)
    if (params.count(name)) value = nameOf(value);
}

}  // namespace vorn::portal
