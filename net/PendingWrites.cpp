#include "net/PendingWrites.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "net/PortalHosts.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

namespace vorn {
namespace {

platform::UserDefaults& pendingDefaults() { return platform::UserDefaults::standardUserDefaults(); }

// The entries that read as entries, the day's stale ones left out.
platform::Value storedEntries(double now) {
  platform::Value kept = platform::Value::array();
  const auto list = pendingDefaults().arrayForKey(kPendingWritesKey);
  if (!list) return kept;
  for (const auto& entry : *list) {
    if (!platform::readsAsKind(entry, kPendingWriteKind)) continue;
    if (!WriteKey::kept(platform::plainTextOf(entry, kPendingWriteKeyKey))) continue;
    const double since = platform::doubleValueOf(entry, kPendingSinceKey);
    // A time ahead of the clock (the clock set back) ages from now on.
    if (now - since >= kPendingWriteSeconds) continue;
    kept.push_back(entry);
  }
  return kept;
}

void writeEntries(platform::Value list) {
  auto& store = pendingDefaults();
  const bool had = store.hasObjectForKey(kPendingWritesKey);
  if (list.empty()) {
    if (!had) return;
    store.removeObject(kPendingWritesKey);
  } else {
    store.setObject(kPendingWritesKey, std::move(list));
  }
  store.synchronize();
}

bool isWrite(const platform::Value& entry, const PendingWrite& write) {
  return platform::plainTextOf(entry, kPendingRouteKey) == write.route &&
         platform::plainTextOf(entry, kPendingMemberKey) == write.member &&
         platform::plainTextOf(entry, kPendingContentKey) == write.content;
}

// Length-prefixed, so that no two different sequences of texts run together
// into the same bytes.
void appendPiece(std::string& into, std::string_view piece) {
  into += std::to_string(piece.size());
  into += ':';
  into += piece;
}

}  // namespace

PendingWrite PendingWrite::of(std::string_view url, const platform::Value& parameters, std::string_view cookie) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (platform::isDictionary(parameters))
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
      pairs.emplace_back(it.key(), platform::plainTextOf(it.value()));
  std::sort(pairs.begin(), pairs.end());
  std::string content = "parameters;";
  for (const auto& [name, value] : pairs) {
    appendPiece(content, name);
    appendPiece(content, value);
  }
  return {PortalHosts::stableAddress(url), platform::sha1Hex(cookie), platform::sha1Hex(content)};
}

PendingWrite PendingWrite::upload(std::string_view url, std::string_view body, std::string_view cookie) {
  std::string content = "upload;";
  appendPiece(content, body);
  return {PortalHosts::stableAddress(url), platform::sha1Hex(cookie), platform::sha1Hex(content)};
}

WriteKey PendingWrites::keyFor(const PendingWrite& write, const std::optional<WriteKey>& given) {
  const double now = platform::dateNow();
  platform::Value list = storedEntries(now);
  std::optional<WriteKey> kept;
  platform::Value others = platform::Value::array();
  for (auto& entry : list) {
    if (isWrite(entry, write)) {
      kept = WriteKey::kept(platform::plainTextOf(entry, kPendingWriteKeyKey));
      if (!given || (kept && *kept == *given)) return *kept;
      continue;
    }
    others.push_back(std::move(entry));
  }
  const WriteKey key = given ? *given : WriteKey::fresh();
  others.push_back(platform::Value{{kPendingRouteKey, write.route},
                                   {kPendingMemberKey, write.member},
                                   {kPendingContentKey, write.content},
                                   {kPendingWriteKeyKey, key.text()},
                                   {kPendingSinceKey, now}});
  // Kept in the order they were made: the oldest leave first.
  if (others.size() > kPendingWritesLimit) others.erase(others.begin(), others.end() - kPendingWritesLimit);
  writeEntries(std::move(others));
  return key;
}

bool PendingWrites::answeredInWords(const platform::net::HttpError& error) {
  using platform::net::HttpErrorKind;
  // A refusal with a status the portal keeps as the key's answer; 408 and 429
  // ask for the request later, and a 5xx (busy, failing) keeps nothing.
  if (error.kind == HttpErrorKind::BadStatus)
    return error.status >= 400 && error.status < 500 && error.status != 408 && error.status != 429;
  // A complete answer that was not the JSON its reader wanted is still the
  // portal's answer to the write.
  return error.kind == HttpErrorKind::NotJson && error.status >= 200 && error.status < 300;
}

void PendingWrites::tried(const PendingWrite& write, const WriteKey& key,
                          const std::optional<platform::net::HttpError>& error) {
  if (error && !answeredInWords(*error)) return;
  const double now = platform::dateNow();
  platform::Value list = storedEntries(now);
  platform::Value left = platform::Value::array();
  bool gone = false;
  for (auto& entry : list) {
    if (isWrite(entry, write) && platform::plainTextOf(entry, kPendingWriteKeyKey) == key.text()) {
      gone = true;
      continue;
    }
    left.push_back(std::move(entry));
  }
  const auto stored = pendingDefaults().arrayForKey(kPendingWritesKey);
  // Stale entries left out on the way are let go with it.
  if (gone || (stored && stored->size() != left.size())) writeEntries(std::move(left));
}

std::optional<WriteKey> PendingWrites::pendingKey(const PendingWrite& write) {
  for (const auto& entry : storedEntries(platform::dateNow()))
    if (isWrite(entry, write)) return WriteKey::kept(platform::plainTextOf(entry, kPendingWriteKeyKey));
  return std::nullopt;
}

std::size_t PendingWrites::count() { return storedEntries(platform::dateNow()).size(); }

}  // namespace vorn
