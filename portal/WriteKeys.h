#pragma once
// A resend is one write, and a new write is a new write. A client that gave
// up waiting (its time-out ran out while the portal was slow or away, and the
// portal kept the request when it came back) sends the write again; only the
// client knows whether a request is that write again or its member acting
// anew, so it names each write once, when the member acts, with the
// Idempotency-Key request header (the IETF httpapi draft's), and every resend
// of that write carries the same key.
//
// A write the world kept under a key is remembered with its answer, by its
// member and its key (a request speaking for nobody, a guest's comment, by
// its key alone). The same key again from that member with the same path,
// parameters and parts is answered as that write was, and keeps nothing; with
// other content it is refused (kWriteKeyReusedStatus). A request without a
// key, or with one not seen, is a new write, judged by the world as it is now.
//
// A write the world refused in words (refusesInWords) is as done as one it
// kept: the refusal is its key's answer, and the same write sent again under
// that key hears it again, whatever the world has become since (the name it
// wrote to registered, the name it wanted freed, the day it was sent over).
// An answer that says the portal could not complete the write (busy, a
// server error, a time-out) is no answer to the write: sent again, it is
// judged afresh. So is a read that only marked what it showed as read
// (PortalAnswer::readMark). A key is forgotten kWriteKeySeconds (the
// portal's clock) after its write.
//
// Every request the portal's world answers passes through here, those a
// restart replays from the members' store too, each at the time it was
// answered. The store keeps each request with its headers, the key among
// them, and never keeps a resend, so the replayed journal makes the same
// world and the same memory of the kept writes' keys; beside it the store
// keeps each refusal as its key's answer (MembersStore::keepRefusal), kept
// before it goes out as a write is, and remembered again at a start.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "portal/MembersStore.h"
#include "portal/PortalRequest.h"

namespace vorn::portal {

// The request header a client names a write by.
inline constexpr char kWriteKeyHeader[] = "Idempotency-Key";
// How long after its write a key is known: far longer than a client keeps
// a write to send it again.
inline constexpr std::int64_t kWriteKeySeconds = 24 * 60 * 60;
// The answer to a known key with other content: {"status": 0, "msg": ...}.
inline constexpr int kWriteKeyReusedStatus = 422;
inline constexpr char kWriteKeyReusedText[] = "该请求标识已用于另一请求";

// The key `request` names its write by; "" for none. The draft's quoted
// string and a bare token are one key.
std::string writeKeyOf(const ReceivedRequest& request);

// What a resend under a key must share with its write: a digest of the path,
// every parameter and every part as the client sent them. The store keeps a
// write with the names it holds as members' uids, read back as the names
// they go by when it replays, so a replayed write no longer reads as its
// client sent it: the digest is kept with it, under kWrittenContentHeader,
// and the replay compares by that.
std::string writtenContentOf(const ReceivedRequest& request);
inline constexpr char kWrittenContentHeader[] = "X-Vorn-Written-Content";
// The digest a kept write was written with: its kept header, else (a write
// kept before the store kept digests) the request as it replays.
std::string keptContentOf(const ReceivedRequest& replayed);

// Whether `answer` refuses its write by the world's rules: it kept nothing
// and says so in words, with a 4xx status (but 408 and 429, which ask for
// the request again later) or as a JSON object whose "status" is not the
// success 1, or, without a "status", whose results field by field (the
// registration's, portal/MemberRegistration.h) are not all 1. A 5xx, or an
// answer that took the write, refuses nothing.
bool refusesInWords(const PortalAnswer& answer);

class WriteKeys {
 public:
  // The answer to `request` at `at` (the portal's clock): the first answer
  // when its member's key is known with the same content, the refusal when
  // known with other content, else what `answer` gives, remembered under its
  // key when it kept a write. A refusal in words under a key not known is
  // not remembered yet: takeRefusal() gives it, to be kept, then remember()ed. `address` is the portal's own address as this
  // request's client reached it: a first answer names the portal as its own
  // client reached it.
  // `content`: writtenContentOf the request as its client sent it (a replay:
  // keptContentOf).
  std::optional<PortalAnswer> answer(const ReceivedRequest& request, const std::string& content, std::int64_t at,
                                     const std::string& address,
                                     const std::function<std::optional<PortalAnswer>()>& answer);
  // The refusal in words the last answer() gave under a key it did not know,
  // as the store keeps it; nullopt when it gave none. Taken once.
  std::optional<KeptRefusal> takeRefusal();
  // Knows `refusal` as the answer to its key from now on: one just kept, or
  // one the store kept (at a start, after the journal's replay). Of two
  // answers under one member's key, the later stands.
  void remember(const KeptRefusal& refusal);
  // Forgets every key: the world is made afresh.
  void clear();

 private:
  using Name = std::pair<std::string, std::string>;  // the member and the key
  struct Kept {
    std::string content;  // writtenContentOf its write
    std::int64_t at = 0;
    PortalAnswer answer;
  };
  // Forgets the keys of writes more than kWriteKeySeconds before `at`.
  void forgetBefore(std::int64_t at);
  // Knows `kept` under `name` from now on, in place of what was known.
  void know(Name name, Kept kept);

  std::map<Name, Kept> kept_;
  std::multimap<std::int64_t, Name> byTime_;  // each kept key by its write's time
  std::optional<KeptRefusal> refused_;  // what takeRefusal() gives
};

}  // namespace vorn::portal
