#include "net/PendingWrites.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "net/PortalHosts.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/KeyDerivation.h"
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

std::string hexOf(const unsigned char* bytes, std::size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0f]);
  }
  return text;
}

// This home's salt, made once from the system's random source and kept in
// the defaults beside the entries it salts. Entries kept before it (or under
// a salt lost since) match nothing now: they are let go as it is made.
std::string homeSalt() {
  auto& store = pendingDefaults();
  std::string salt = platform::plainTextOf(store.objectForKey(kPendingWritesSaltKey));
  if (salt.size() == 32) return salt;
  std::array<unsigned char, 16> bytes{};
  if (!platform::randomBytes(bytes.data(), bytes.size())) {
    std::fputs("vorn: no random source to salt the pending writes\n", stderr);
    std::abort();
  }
  salt = hexOf(bytes.data(), bytes.size());
  store.removeObject(kPendingWritesKey);
  // Written with the first entry it salts (a salt no kept entry used may be
  // lost with nothing lost): one write of the preferences, not two, on the
  // member's first write.
  store.setObject(kPendingWritesSaltKey, platform::Value(salt));
  return salt;
}

// A digest of `text` that needs this home's salt and many rounds for every
// guess at what it was made from.
std::string saltedDigest(std::string_view text, int rounds) {
  const std::string salt = homeSalt();
  std::array<unsigned char, 32> digest{};
  if (!platform::pbkdf2HmacSha256(text, salt, rounds, digest.data(), digest.size())) {
    std::fputs("vorn: cannot digest a pending write\n", stderr);
    std::abort();
  }
  return hexOf(digest.data(), digest.size());
}

// `write` digested as `entry` was: an entry kept with the earlier rounds is
// compared with the earlier digests, made only for an entry of the same route.
const PendingWrite& asKept(const platform::Value& entry, const PendingWrite& write) {
  if (platform::hasKey(entry, kPendingRoundsKey)) return write;
  if (platform::plainTextOf(entry, kPendingRouteKey) != write.route) return write;
  return write.earlier();
}

bool isWrite(const platform::Value& entry, const PendingWrite& write) {
  if (platform::plainTextOf(entry, kPendingRouteKey) != write.route) return false;
  const PendingWrite& kept = asKept(entry, write);
  return platform::plainTextOf(entry, kPendingMemberKey) == kept.member &&
         platform::plainTextOf(entry, kPendingContentKey) == kept.content;
}

PendingWrite digested(std::string route, std::string member, std::string content, std::string subject, bool secret,
                      int rounds) {
  PendingWrite write;
  write.route = std::move(route);
  write.member = saltedDigest(member, rounds);
  write.content = saltedDigest(content, secret ? kPendingSecretDigestRounds : rounds);
  write.subject = saltedDigest(subject, rounds);
  write.memberText = std::move(member);
  write.contentText = std::move(content);
  write.subjectText = std::move(subject);
  write.secret = secret;
  return write;
}

// Length-prefixed, so that no two different sequences of texts run together
// into the same bytes.
void appendPiece(std::string& into, std::string_view piece) {
  into += std::to_string(piece.size());
  into += ':';
  into += piece;
}

}  // namespace

PendingWrite PendingWrite::of(std::string_view url, const platform::Value& parameters, std::string_view cookie,
                              const WriteRoute* row) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (platform::isDictionary(parameters))
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
      pairs.emplace_back(it.key(), platform::plainTextOf(it.value()));
  // Content that carries a secret (a password) is digested with many more
  // rounds: a guess at it costs more than asking the portal.
  const bool secret = row && row->secret && platform::hasKey(parameters, row->secret);
  std::sort(pairs.begin(), pairs.end());
  std::string content = "parameters;";
  for (const auto& [name, value] : pairs) {
    appendPiece(content, name);
    appendPiece(content, value);
  }
  std::string route = PortalHosts::stableAddress(url);
  std::string subject = "subject;";
  appendPiece(subject, route);
  if (row)
    for (const char* name : row->subject)
      if (name) appendPiece(subject, platform::plainTextOf(parameters, name));
  return digested(std::move(route), std::string(cookie), std::move(content), std::move(subject), secret,
                  kPendingDigestRounds);
}

PendingWrite PendingWrite::upload(std::string_view url, std::string_view body, std::string_view cookie) {
  std::string content = "upload;";
  appendPiece(content, body);
  std::string route = PortalHosts::stableAddress(url);
  std::string subject = "subject;";
  appendPiece(subject, route);
  return digested(std::move(route), std::string(cookie), std::move(content), std::move(subject), false,
                  kPendingDigestRounds);
}

const PendingWrite& PendingWrite::earlier() const {
  if (!earlierDigests)
    earlierDigests = std::make_shared<PendingWrite>(
        digested(route, memberText, contentText, subjectText, secret, kPendingEarlierDigestRounds));
  return *earlierDigests;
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
  // None leaves before its day is over, however many there are: one let go
  // would make its resend a second act.
  others.push_back(platform::Value{{kPendingRouteKey, write.route},
                                   {kPendingMemberKey, write.member},
                                   {kPendingContentKey, write.content},
                                   {kPendingSubjectKey, write.subject},
                                   {kPendingWriteKeyKey, key.text()},
                                   {kPendingSinceKey, now},
                                   {kPendingRoundsKey, kPendingDigestRounds}});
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
    const bool itself = isWrite(entry, write) && platform::plainTextOf(entry, kPendingWriteKeyKey) == key.text();
    // A later write of the member to the same subject was answered: what
    // the member pressed before it is over.
    const PendingWrite& kept = asKept(entry, write);
    const bool overtaken = !isWrite(entry, write) && platform::plainTextOf(entry, kPendingMemberKey) == kept.member &&
                           platform::plainTextOf(entry, kPendingSubjectKey) == kept.subject;
    if (itself || overtaken) {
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
