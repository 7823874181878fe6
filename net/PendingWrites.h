#pragma once
// The writes the client gave up on that make something the portal would
// otherwise keep twice (net/WriteRoutes.h: WriteKind::Makes), kept where the
// act is kept: a write whose try got no answer (a time-out, a dropped
// connection, a busy portal) may still have been kept by the portal, so
// whatever screen sends that same write again, opened anew or after a
// restart, sends it under the key of its first try, and the portal answers it
// as that write instead of keeping a second one. A write is the same write
// when it goes to the same route (the address by its host role, so a portal
// at another port is still the same portal), for the same member (the cookie
// it speaks with; nobody signed in is a member of its own) with the same
// content (the parameters, or the bytes of an upload). Its entry goes when
// the portal answers it in words (a refusal too: the portal remembers that as
// the key's answer), when a later write of the same member to the same
// subject was answered, and once the portal's day for keys is over (it
// forgets the key then), by the client's clock; never earlier, however many
// writes are pending.
//
// What an entry holds tells nothing of what was written: the member and the
// content are digests salted with this home's own salt and slow to compute
// (PBKDF2), the content that carries a secret (a password) many times slower
// still, so that a guess at it costs more than asking the portal.
//
// Like the unsent messages the entries live in the user defaults, written at
// once whenever they change, so a restart finds them; a damaged preferences
// file gives back each entry that reads as kPendingWriteKind.
#include <cstddef>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

#include "net/WriteKey.h"
#include "net/WriteRoutes.h"
#include "platform/foundation/StoredKind.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpError.h"

namespace vorn {

inline constexpr char kPendingWritesKey[] = "PendingWrites";
// The salt of this home's digests: random, made at the first pending write.
inline constexpr char kPendingWritesSaltKey[] = "PendingWritesSalt";
// Fields of an entry: the route, digests of the member, the content and the
// subject, the key and when it was made (seconds since 1970, the client's clock).
inline constexpr char kPendingRouteKey[] = "route";
inline constexpr char kPendingMemberKey[] = "member";
inline constexpr char kPendingContentKey[] = "content";
inline constexpr char kPendingSubjectKey[] = "subject";
inline constexpr char kPendingWriteKeyKey[] = "writeKey";
inline constexpr char kPendingSinceKey[] = "since";
// The rounds an entry's digests were made with; absent in entries kept
// before it was written (kPendingEarlierDigestRounds).
inline constexpr char kPendingRoundsKey[] = "rounds";
inline constexpr platform::StoredField kPendingWriteFields[] = {
    {kPendingRouteKey, &platform::kStoredTextKind, true},
    {kPendingMemberKey, &platform::kStoredTextKind, true},
    {kPendingContentKey, &platform::kStoredTextKind, true},
    {kPendingSubjectKey, &platform::kStoredTextKind, true},
    {kPendingWriteKeyKey, &platform::kStoredTextKind, true},
    {kPendingSinceKey, &platform::kStoredNumberKind, true},
    {kPendingRoundsKey, &platform::kStoredNumberKind, false}};
inline constexpr platform::StoredKind kPendingWriteKind{platform::kStoredRecord, kPendingWriteFields};
inline constexpr platform::StoredKind kPendingWritesKind{platform::kStoredList, {}, &kPendingWriteKind};

// How long the portal knows a key after its write (its day for keys): an
// entry older than that would only be refused or judged afresh.
inline constexpr double kPendingWriteSeconds = 24 * 60 * 60;
// The rounds of the digests of what carries no password (a member's cookie,
// a message's words, a write's subject): one salted HMAC, which costs a
// press nothing. A cookie is a random token a guess cannot reach, and the
// rest is no secret the home does not hold anyway.
inline constexpr int kPendingDigestRounds = 1;
// The rounds entries kept without kPendingRoundsKey were digested with; they
// still match their write until their day is over.
inline constexpr int kPendingEarlierDigestRounds = 20000;
inline constexpr int kPendingSecretDigestRounds = 400000;

// One write as the store tells writes apart.
struct PendingWrite {
  std::string route, member, content, subject;
  // What the digests were made from, held in memory only: an entry kept with
  // the earlier rounds is compared with this write digested as it was then.
  std::string memberText, contentText, subjectText;
  bool secret = false;

  // This write's member, content and subject digested with the earlier
  // rounds, once.
  const PendingWrite& earlier() const;

  // A write of `parameters` (a dictionary of texts, or null) to `url`, for the
  // member whose cookie header is `cookie` ("" for nobody). The order the
  // parameters were set in does not count. `row`, the write's row of the
  // table, names its subject and the parameter that carries a secret; without
  // one the route is its subject.
  static PendingWrite of(std::string_view url, const platform::Value& parameters, std::string_view cookie,
                         const WriteRoute* row = nullptr);
  // An upload of `body` to `url`.
  static PendingWrite upload(std::string_view url, std::string_view body, std::string_view cookie);

  // earlier(), once made.
  mutable std::shared_ptr<PendingWrite> earlierDigests;
};

class PendingWrites {
 public:
  PendingWrites() = delete;

  // The key to send `write` under now: `given` when its sender keeps a key
  // with its own record (the store then holds that one for the write too),
  // else the key kept for the same write still pending, else a fresh one,
  // kept from now on.
  static WriteKey keyFor(const PendingWrite& write, const std::optional<WriteKey>& given = std::nullopt);
  // The try of `write` under `key` ended: answered when `error` is none or
  // says the portal answered in words (forget it, unless its entry holds
  // another key by now, and every other write of its member to its subject);
  // kept for a time-out, a lost connection, a busy or failing portal, which
  // remembers nothing under the key.
  static void tried(const PendingWrite& write, const WriteKey& key,
                    const std::optional<platform::net::HttpError>& error);
  // Whether a failed try still heard the portal answer the write in words.
  static bool answeredInWords(const platform::net::HttpError& error);
  // The key kept for `write`, if it is pending.
  static std::optional<WriteKey> pendingKey(const PendingWrite& write);
  // How many writes are pending.
  static std::size_t count();
};

}  // namespace vorn
