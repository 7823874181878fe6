#pragma once
// The writes the client gave up on, kept where the act is kept: a write whose
// try got no answer (a time-out, a dropped connection, a busy portal) may
// still have been kept by the portal, so whatever screen sends that same
// write again, opened anew or after a restart, sends it under the key of its
// first try, and the portal answers it as that write instead of keeping a
// second one. A write is the same write when it goes to the same route (the
// address by its host role, so a portal at another port is still the same
// portal), for the same member (the cookie it speaks with; nobody signed in is
// a member of its own) with the same content (the parameters, or the bytes of
// an upload). Its entry goes when the portal answers it in words (a refusal
// too: the portal remembers that as the key's answer), and once the portal's
// day for keys is over (it forgets the key then), by the client's clock.
// Other content, another member or another route is another write, under a
// key of its own.
//
// Like the unsent messages the entries live in the user defaults, written at
// once whenever they change, so a restart finds them; a damaged preferences
// file gives back each entry that reads as kPendingWriteKind.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "net/WriteKey.h"
#include "platform/foundation/StoredKind.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpError.h"

namespace vorn {

inline constexpr char kPendingWritesKey[] = "PendingWrites";
// Fields of an entry: digests of the route, the member and the content, the
// key and when it was made (seconds since 1970, the client's clock).
inline constexpr char kPendingRouteKey[] = "route";
inline constexpr char kPendingMemberKey[] = "member";
inline constexpr char kPendingContentKey[] = "content";
inline constexpr char kPendingWriteKeyKey[] = "writeKey";
inline constexpr char kPendingSinceKey[] = "since";
inline constexpr platform::StoredField kPendingWriteFields[] = {
    {kPendingRouteKey, &platform::kStoredTextKind, true},
    {kPendingMemberKey, &platform::kStoredTextKind, true},
    {kPendingContentKey, &platform::kStoredTextKind, true},
    {kPendingWriteKeyKey, &platform::kStoredTextKind, true},
    {kPendingSinceKey, &platform::kStoredNumberKind, true}};
inline constexpr platform::StoredKind kPendingWriteKind{platform::kStoredRecord, kPendingWriteFields};
inline constexpr platform::StoredKind kPendingWritesKind{platform::kStoredList, {}, &kPendingWriteKind};

// How long the portal knows a key after its write (its day for keys): an
// entry older than that would only be refused or judged afresh.
inline constexpr double kPendingWriteSeconds = 24 * 60 * 60;
// At most this many entries are kept; the oldest leave first.
inline constexpr std::size_t kPendingWritesLimit = 100;

// One write as the store tells writes apart.
struct PendingWrite {
  std::string route, member, content;

  // A write of `parameters` (a dictionary of texts, or null) to `url`, for the
  // member whose cookie header is `cookie` ("" for nobody). The order the
  // parameters were set in does not count.
  static PendingWrite of(std::string_view url, const platform::Value& parameters, std::string_view cookie);
  // An upload of `body` to `url`.
  static PendingWrite upload(std::string_view url, std::string_view body, std::string_view cookie);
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
  // another key by now); kept for a time-out, a lost connection, a busy or
  // failing portal, which remembers nothing under the key.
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
