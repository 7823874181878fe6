#pragma once
// Where the demo portal keeps what its members do: a journal of the requests
// that changed the members' world, in the order they changed it, each with the
// portal's time at which it was answered.
//
// The world itself stays in memory, in the handlers and the generated content
// that answer the requests. Only the writes are kept, and at start the portal
// replays them through those same handlers, its clock pinned to each one's
// time. One code path keeps and replays, so every kind of write the portal
// has or gains is kept without a table of its own, and the replay is exact
// because a handler keeps only what the request and the clock give it.
//
// Rules change: a write kept under earlier ones may be refused by today's. It
// is left out of the world, and the store marks it so, never to be replayed
// again (a later rule could otherwise give it a meaning it never had, in a
// world that went on without it); the rest replays. Beside each write the
// store keeps where the portal's id counters stood after it
// (portal/IdNumbering.h), so a write left out moves no id handed out after it.
//
// Beside the journal the store keeps the refusals the portal answered writes
// named by a key with (portal/WriteKeys.h): a refusal is that key's answer,
// and a restart must know it, or the same write sent again would be judged
// by a world that has changed since. They change nothing of the world, and
// are no part of its journal.
//
// The dispatch calls one store at a time (under the portal's world lock).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn::portal {

// One request that changed the world, as received: enough to answer it again.
struct KeptRequest {
  std::string method;
  std::string path;
  std::string query;  // raw, without "?"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // every byte as sent (a picture upload's too)
  std::int64_t answeredAt = 0;  // the portal's clock, whole seconds since 1970
  // Where the id counters stood once it was answered (IdNumbering::written);
  // "" when the store did not learn it (a write kept before it kept them).
  std::string numbering;
  // Why a replay left it out ("" while it replays); it stays out.
  std::string leftOut;
  // Its place in the store, set by kept(): what noteReplay() names it by.
  std::int64_t place = 0;

  bool operator==(const KeptRequest&) const = default;
};

// A write refused under the key its client named it by: what a resend under
// that key is answered with.
struct KeptRefusal {
  std::string member;   // whom its request spoke for, by uid ("" for nobody)
  std::string key;      // the key, as WriteKeys reads it
  std::string content;  // writtenContentOf its request: what a resend must share with it
  std::int64_t answeredAt = 0;  // the portal's clock, whole seconds since 1970
  int status = 0;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // the portal's own address in it as "{{portal}}"

  bool operator==(const KeptRefusal&) const = default;
};

class MembersStore {
 public:
  virtual ~MembersStore() = default;
  // Keeps one more request after those kept so far; true once it is safely
  // kept (committed), false when it could not be.
  virtual bool keep(const KeptRequest& request) = 0;
  // Every request kept, oldest first (those left out too); nullopt when they
  // cannot be read back.
  virtual std::optional<std::vector<KeptRequest>> kept() = 0;
  // Writes down what a replay learnt of requests kept() gave: the numbering
  // after each and whether it was left out. False when it could not (the
  // next replay learns it again).
  virtual bool noteReplay(const std::vector<KeptRequest>& learnt) = 0;
  // Keeps one refusal, and lets go of those answered before `forgottenBefore`
  // (their keys are forgotten); true once it is safely kept (committed).
  virtual bool keepRefusal(const KeptRefusal& refusal, std::int64_t forgottenBefore) = 0;
  // Every refusal kept, oldest first; nullopt when they cannot be read back.
  virtual std::optional<std::vector<KeptRefusal>> refusals() = 0;
  // How long a call waits for another program that holds the store just now
  // (one reading it, one writing to it) before it fails.
  virtual void waitForOthers(std::chrono::milliseconds wait) { (void)wait; }
  // Whether the last read (kept(), refusals()) failed only because another
  // program held the store then: what it keeps is whole, and reads once that
  // lets go.
  virtual bool failedBusy() const { return false; }
  // Why the last keep() or keepRefusal() that failed could not keep its
  // write, in words that name the cause (a full disk, a folder that may not
  // be written); "" when it cannot tell.
  virtual std::string whyNotKept() const { return {}; }
};

}  // namespace vorn::portal
