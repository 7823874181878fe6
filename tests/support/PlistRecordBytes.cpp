/*
 * Works out which bytes of a binary property list each top-level entry depends on, does repeatable
 * damage to such bytes, and tells which entries a damage touches. Ranges and object starts are
 * both read from the undamaged list through its trailer and offset table, and damage positions
 * count in that same list. A test compares them with damageReaches, while damagedBytes makes the
 * bytes to be read back. The random state travels by reference, so the order of calls decides the
 * junk.
 */
#include "support/PlistRecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace vorn::test {

std::map<std::string, std::vector<EntryBytes>> bytesOfEachEntry(const platform::Bytes& b) {
  // Numbers in the list are big-endian: the bytes 01 02 read as 258.
  const auto number = [&](std::size_t at, std::size_t width) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < width; ++i) n = (n << 8) | b.at(at + i);
    return n;
  };
  // The last 32 bytes hold the widths of offsets and references, the object count, the top
  // object's index and the offset table's place.
  const std::size_t trailer = b.size() - 32;
  const std::size_t offsetSize = b.at(trailer + 6), refSize = b.at(trailer + 7);
  const std::size_t top = number(trailer + 16, 8), table = number(trailer + 24, 8);
  const auto startOf = [&](std::size_t index) { return std::size_t(number(table + index * offsetSize, offsetSize)); };
  // An object's count and where what it counts begins.
  const auto counted = [&](std::size_t at) -> std::pair<std::size_t, std::size_t> {
    // A low nibble of 15 means an integer object with the count follows. 5F 10 14 is a text of 20
    // bytes that begins three bytes after the marker.
    if ((b.at(at) & 0x0F) != 0x0F) return {b.at(at) & 0x0F, at + 1};
    const std::size_t width = std::size_t(1) << (b.at(at + 1) & 0x0F);
    return {number(at + 2, width), at + 2 + width};
  };
  const auto endOf = [&](std::size_t at) -> std::size_t {
    const unsigned high = b.at(at) >> 4, low = b.at(at) & 0x0F;
    // These kinds have a payload length fixed by the marker alone: 0x13 is an integer of 2^3 = 8
    // bytes, so it ends at `at + 9`.
    switch (high) {
      case 0x0: return at + 1;
      case 0x1: case 0x2: return at + 1 + (std::size_t(1) << low);
      case 0x3: return at + 9;
      case 0x8: return at + 2 + low;
      default: break;
    }
    const auto [n, from] = counted(at);
    // Counts are of items, not bytes: UTF-16 units take two, array items one reference, dictionary
    // entries two. With one-byte references D3 ends at `at + 7`.
    const std::size_t unit = high == 0x6 ? 2 : high == 0xA ? refSize : high == 0xD ? 2 * refSize : 1;
    return from + n * unit;
  };
  const auto refsOf = [&](std::size_t index) {
    std::vector<std::size_t> refs;
    const std::size_t at = startOf(index);
    const unsigned high = b.at(at) >> 4;
    if (high != 0xA && high != 0xD) return refs;
    const auto [n, from] = counted(at);
    for (std::size_t i = 0; i < (high == 0xD ? 2 * n : n); ++i) refs.push_back(number(from + i * refSize, refSize));
    return refs;
  };
  const auto spanOf = [&](std::size_t index, std::vector<EntryBytes>& spans) {
    // An object can be found only through its offset table slot, so the slot counts as part of it.
    spans.push_back({startOf(index), endOf(startOf(index))});
    spans.push_back({table + index * offsetSize, table + (index + 1) * offsetSize});
  };
  std::vector<EntryBytes> shared{{trailer, b.size()}};
  spanOf(top, shared);
  // Index 1 is the top object's own bytes, because spanOf pushes those before the table slot and
  // the trailer is already at 0.
  shared[1].part = EntryBytes::Part::TopDictionary;
  const std::vector<std::size_t> topRefs = refsOf(top);
  const std::size_t entries = topRefs.size() / 2;
  // The objects in the order the writer meets them, each the first time
  // (a record's entries key then value): a value met before was written for
  // an earlier record.
  std::set<std::size_t> met{top};
  const std::function<void(std::size_t)> meet = [&](std::size_t index) {
    if (!met.insert(index).second) return;
    const std::vector<std::size_t> refs = refsOf(index);
    const bool record = (b.at(startOf(index)) >> 4) == 0xD;
    // A dictionary stores all its keys and then all its values. With three entries this visits
    // references 0, 3, 1, 4, 2, 5.
    for (std::size_t i = 0; i < refs.size(); ++i)
      meet(record ? refs[i % 2 ? refs.size() / 2 + i / 2 : i / 2] : refs[i]);
  };
  const std::size_t refsAt = counted(startOf(top)).second;
  std::map<std::string, std::vector<EntryBytes>> found;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t keyAt = startOf(topRefs[i]);
    const auto [length, textAt] = counted(keyAt);
    EXPECT_EQ(b.at(keyAt) >> 4, 0x5u) << "keys the app writes are ASCII";
    const std::string key(reinterpret_cast<const char*>(b.data()) + textAt, length);
    std::vector<EntryBytes> spans = shared;
    meet(topRefs[i]);
    // Asked after the key is met and before the value is, so a value that is the same object as
    // its own key counts as written before.
    const bool writtenBefore = met.count(topRefs[entries + i]) != 0;
    meet(topRefs[entries + i]);
    // Unlike `met`, this set starts empty for each entry, so an object shared by two entries is
    // listed for both.
    std::set<std::size_t> seen;
    std::vector<std::size_t> pending{topRefs[i], topRefs[entries + i]};
    while (!pending.empty()) {
      const std::size_t index = pending.back();
      pending.pop_back();
      if (!seen.insert(index).second) continue;
      spanOf(index, spans);
      for (const std::size_t child : refsOf(index)) pending.push_back(child);
    }
    if (writtenBefore) {
      // Value references come after all the key references: with 3 entries of 2 bytes, the value
      // of entry 1 is at refsAt + 8.
      const std::size_t at = refsAt + (entries + i) * refSize;
      spans.push_back({at, at + refSize, EntryBytes::Part::ValueWrittenBefore});
    }
    found[key] = std::move(spans);
  }
  return found;
}

const char* nameOf(ByteDamage how) {
  switch (how) {
    case ByteDamage::Overwrite: return "changed";
    case ByteDamage::Insert: return "put in";
    case ByteDamage::Remove: return "taken out";
  }
  return "";
}

platform::Bytes damagedBytes(const platform::Bytes& whole, const Damage& damage, std::uint32_t& seed) {
  platform::Bytes junk(damage.length);
  // One step of the generator per byte, taking bits 16 to 23: a seed of 1 gives 198 first. A
  // removal draws its junk too and so moves the seed on.
  for (auto& byte : junk) byte = std::uint8_t((seed = seed * 1103515245 + 12345) >> 16);
  platform::Bytes out = whole;
  const auto at = out.begin() + std::ptrdiff_t(damage.at);
  // Overwrite and Remove need `at + length` to lie within the bytes; Insert may also go at the
  // very end.
  switch (damage.how) {
    case ByteDamage::Overwrite: std::copy(junk.begin(), junk.end(), at); break;
    case ByteDamage::Insert: out.insert(at, junk.begin(), junk.end()); break;
    case ByteDamage::Remove: out.erase(at, at + std::ptrdiff_t(damage.length)); break;
  }
  return out;
}

std::vector<std::size_t> objectStarts(const platform::Bytes& b) {
  std::vector<std::size_t> starts;
  const std::size_t trailer = b.size() - 32;
  const std::size_t offsetSize = b.at(trailer + 6);
  std::size_t count = 0, table = 0;
  for (std::size_t i = 0; i < 8; ++i) count = (count << 8) | b.at(trailer + 8 + i);
  for (std::size_t i = 0; i < 8; ++i) table = (table << 8) | b.at(trailer + 24 + i);
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < offsetSize; ++i) at = (at << 8) | b.at(table + k * offsetSize + i);
    starts.push_back(at);
  }
  // The table is in index order, but the binary search in damageReaches needs rising offsets.
  std::sort(starts.begin(), starts.end());
  return starts;
}

bool damageReaches(const Damage& damage, const std::vector<EntryBytes>& spans,
                   const std::vector<std::size_t>& objectStarts) {
  // Bytes taken out reach back to the start of the object they begin in, and
  // so to the end of the one before it.
  const auto after = std::upper_bound(objectStarts.begin(), objectStarts.end(), damage.at);
  // With starts 8, 20 and 35, a damage at 25 goes back to 20. One in the offset table or trailer
  // goes back to the last object.
  const std::size_t from = after == objectStarts.begin() ? damage.at : *std::prev(after);
  const std::size_t at = damage.at, end = damage.at + (damage.how == ByteDamage::Insert ? 0 : damage.length);
  return std::any_of(spans.begin(), spans.end(), [&](const EntryBytes& s) {
    switch (damage.how) {
      // Ranges are half-open: for the span 20 to 35, changing byte 34 reaches it and changing byte
      // 35 does not.
      case ByteDamage::Overwrite: return s.from < end && at < s.to;
      case ByteDamage::Insert:
        switch (s.part) {
          // Bytes put in at 20 only push the span 20 to 35 along whole; at 35 they count as
          // reaching it.
          case EntryBytes::Part::Own: return s.from < at && at <= s.to;
          case EntryBytes::Part::TopDictionary: return false;
          case EntryBytes::Part::ValueWrittenBefore: return s.from <= at && at <= s.to;
        }
        return true;
      // The `<=` brings in the object before: a removal at 20 reaches the span 8 to 20 as well as
      // 20 to 35.
      case ByteDamage::Remove: return s.from < end && from <= s.to;
    }
    return true;
  });
}

bool damageReaches(const std::vector<Damage>& damages, const std::vector<EntryBytes>& spans,
                   const std::vector<std::size_t>& objectStarts) {
  return std::any_of(damages.begin(), damages.end(),
                     [&](const Damage& damage) { return damageReaches(damage, spans, objectStarts); });
}

platform::Bytes damagedBytes(const platform::Bytes& whole, std::vector<Damage> damages, std::uint32_t& seed) {
  // The last first: each damage then finds the bytes before it where the
  // whole list had them.
  std::sort(damages.begin(), damages.end(), [](const Damage& x, const Damage& y) { return x.at > y.at; });
  platform::Bytes out = whole;
  // The seed runs on through the list, so junk is drawn for the highest position first.
  for (const Damage& damage : damages) out = damagedBytes(out, damage, seed);
  return out;
}

}  // namespace vorn::test
