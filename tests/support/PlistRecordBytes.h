#pragma once
// Where each record of a binary property list lies, and damages to its bytes
// as a crash, a full disk or another program leaves them: for tests of what
// can still be read of a damaged list.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace vorn::test {

// Where each top-level entry of a binary property list lies: the bytes of the
// objects its key and value are made of (shared ones too) with their entries in
// the offset table, and what every entry needs, the top dictionary and the
// trailer. An entry whose bytes a damage misses can be read whole.
struct EntryBytes {
  std::size_t from;
  std::size_t to;
};
std::map<std::string, std::vector<EntryBytes>> bytesOfEachEntry(const platform::Bytes& bytes);

// `length` bytes changed from `at`, put in at `at`, or taken out from `at`.
enum class ByteDamage { Overwrite, Insert, Remove };
struct Damage {
  ByteDamage how;
  std::size_t at;
  std::size_t length;
};
const char* nameOf(ByteDamage how);
// The bytes with the damage done; bytes changed or put in are drawn from `seed`.
platform::Bytes damagedBytes(const platform::Bytes& whole, const Damage& damage, std::uint32_t& seed);
// Where the objects of a whole binary property list begin, in order.
std::vector<std::size_t> objectStarts(const platform::Bytes& bytes);
// Whether the damage reaches an entry's bytes (`objectStarts` of the whole
// list): those it changes or takes out; where bytes are put in, the object
// that ends where they go in too (bytes put in at an object's end cannot be
// told from bytes put in just before its end); where bytes are taken out, the
// whole object they begin in and the one before it (bytes taken out from an
// object's start cannot be told from bytes taken out at the end of the one
// before).
bool damageReaches(const Damage& damage, const std::vector<EntryBytes>& spans,
                   const std::vector<std::size_t>& objectStarts);

}  // namespace vorn::test
