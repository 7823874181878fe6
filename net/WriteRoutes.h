#pragma once
// Every route the client writes to, with the shape of its writes and their
// kind: what a write given up on (no answer came) is kept as until it is sent
// again. Only a write that makes something the portal would otherwise keep
// twice is kept, by its content, so that the same content pressed again goes
// under its first try's key; a write that sets a state, an act of its day and
// an ask go under a key of their own each press, since the portal's world
// keeps each of them once by its own rule and answers "already so" with the
// state it holds. A sign-in keeps nothing the portal would keep twice, so
// nothing is kept for it either (its content carries a password).
//
// The sender reads this table for every write it sends (WriteAct), and a
// write no row names is a fault of the client's; the route tests read it to
// find every write route of the portal named here.
#include <array>
#include <span>
#include <string_view>

#include "platform/foundation/Value.h"

namespace vorn {

enum class WriteKind {
  // Makes a record the portal would otherwise keep twice: an inquiry, a
  // registration, a sign-up, a thread, a reply, a comment, a message, an
  // upload. Kept by its content while given up on.
  Makes,
  // Sets a state of its member's: a favourite, a follow, 精华, a name, a
  // field of the profile, a read mark, a deletion, a vote, a rating.
  SetsState,
  // An act of its day: 签到, once a day by the world's rule.
  DayAct,
  // Asks the portal to send something: a code, asked again for another.
  Ask,
  // A sign-in: nothing of it is kept.
  SignIn,
};

// One route's writes of one shape.
struct WriteRoute {
  const char* path;
  WriteKind kind;
  // The parameter that tells this row's writes from the route's others, and
  // its value; none: every write to the path.
  const char* shapeParameter = nullptr;
  const char* shapeValue = nullptr;
  // The parameters that name what the write is about (its subject), besides
  // its route: an answered write ends the acts of its member still pending
  // on the same subject.
  std::array<const char*, 2> subject{};
  // A parameter that carries a secret (a password): what the client keeps
  // of a write holding it takes the slowest digest.
  const char* secret = nullptr;
  // The client sends it as a read (opening what it marks as read).
  bool sentAsRead = false;
};

// The whole table.
std::span<const WriteRoute> writeRoutes();

// The row of a write to `url` (an absolute address or a path; parameters in
// its query count as well as `parameters`), or nullptr when no row names it.
const WriteRoute* writeRouteOf(std::string_view url, const platform::Value& parameters);

// Whether a write of `kind` given up on is kept by its content.
constexpr bool keptByContent(WriteKind kind) { return kind == WriteKind::Makes; }

// A short name of `kind`, for messages.
const char* writeKindName(WriteKind kind);

}  // namespace vorn
