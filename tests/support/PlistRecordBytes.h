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
  enum class Part {
    Own,
    // The top dictionary's own bytes: bytes put in among them leave every
    // reference it holds whole, and the objects after it as they were written.
    TopDictionary,
    // The reference in the top dictionary to a value written first for an
    // earlier record (a text, number or flag met again is written once):
    // bytes put in beside it may read as it, as they may name any object
    // written before.
    ValueWrittenBefore,
  };
  std::size_t from;
  std::size_t to;
  Part part = Part::Own;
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
// told from bytes put in just before its end), but not the top dictionary,
// whose references all stay, unless they go in beside a reference to a value
// written before (at either end); where bytes are taken out, the whole object they
// begin in and the one before it (bytes taken out from an object's start
// cannot be told from bytes taken out at the end of the one before).
bool damageReaches(const Damage& damage, const std::vector<EntryBytes>& spans,
                   const std::vector<std::size_t>& objectStarts);
// The same for damages done at once, each `at` where the whole list had it.
bool damageReaches(const std::vector<Damage>& damages, const std::vector<EntryBytes>& spans,
                   const std::vector<std::size_t>& objectStarts);
// The bytes with every damage done, each at its place in the whole list.
platform::Bytes damagedBytes(const platform::Bytes& whole, std::vector<Damage> damages, std::uint32_t& seed);

}  // namespace vorn::test
