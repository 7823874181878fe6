#pragma once
// The name a write is given once, when its member acts: a random UUID
// (version 4) sent as the "Idempotency-Key" request header. Whatever the
// client sends again of that write (a failed message, a queued thread or
// reply, a comment or form pressed again from any screen) goes under the same
// key, also after a restart, so a portal that kept the first try while the
// client had given up on it answers the resend with its first answer and
// keeps nothing twice. A new act of the member after the portal answered,
// even in the very same words, is a new key.
//
// There is no key without an act: a key is made fresh (fresh()), or read back
// from the record a resendable write keeps it in (kept(): a queued draft, an
// unsent message, the pending writes of net/PendingWrites.h).
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kHeaderIdempotencyKey[] = "Idempotency-Key";

class WriteKey {
 public:
  // A new key from the system's random source.
  static WriteKey fresh();
  // A key read back from a stored record; nullopt for text that is not a
  // key this client makes (a record kept before writes had keys: absent).
  static std::optional<WriteKey> kept(std::string_view text);
  // Whether `text` is a key as fresh() writes it: 36 characters, lower-case
  // hex in groups of 8-4-4-4-12, version 4 and the RFC variant.
  static bool readsAsKey(std::string_view text);
  // The key `record` keeps under `field`; a record without one (kept before
  // writes had keys) is given a fresh one there, which its owner then stores
  // with it, so every later resend carries it too.
  static WriteKey ofRecord(platform::Value& record, const char* field);

  const std::string& text() const { return text_; }
  bool operator==(const WriteKey&) const = default;

 private:
  explicit WriteKey(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace vorn
