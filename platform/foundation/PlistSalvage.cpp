#include "platform/foundation/PlistSalvage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/BinaryPlist.h"
#include "platform/foundation/Text.h"

namespace platform {
namespace {

constexpr std::size_t kHeader = 8;    // "bplist00"
constexpr std::size_t kTrailer = 32;  // sizes, count, top object, table offset
constexpr int kMaxSalvageDepth = 64;

class Salvage {
 public:
  explicit Salvage(const Bytes& b) : b_(b) {}

  bool locate() {
    if (b_.size() < kHeader || std::memcmp(b_.data(), "bplist0", 7) != 0) return false;
    if (fromTable()) return true;
    // No usable table: the objects one after the other, with the reference
    // size of a trailer that reads when they read with it up to its table,
    // else the one that reads furthest.
    std::size_t bestEnd = 0;
    std::vector<std::size_t> best;
    std::size_t bestRef = 1;
    const auto walk = [&](std::size_t ref, std::size_t limit) {
      refSize_ = ref;
      std::vector<std::size_t> starts;
      std::size_t at = kHeader;
      while (at < limit) {
        const auto length = objectLength(at, limit);
        if (!length) break;
        starts.push_back(at);
        at += *length;
      }
      if (at > bestEnd) {
        bestEnd = at;
        best = std::move(starts);
        bestRef = ref;
      }
      return at;
    };
    if (!walkHint_ || walk(walkHint_->first, walkHint_->second) != walkHint_->second)
      for (std::size_t ref : {1, 2, 4}) walk(ref, b_.size());
    refSize_ = bestRef;
    starts_ = std::move(best);
    top_ = 0;
    return !starts_.empty();
  }

  std::vector<Value> arrayElements(std::string_view key) {
    std::vector<Value> out;
    const auto index = indexUnder(key, 0xA);
    if (!index) return out;
    const auto list = container(*index, 0xA);
    for (std::uint64_t k = 0; k < list->first; ++k)
      if (auto element = decode(ref(list->second, k), 1)) out.push_back(std::move(*element));
    return out;
  }

  std::optional<Value> valueUnder(std::string_view key) {
    const auto index = indexUnder(key, std::nullopt);
    return index ? decode(*index, 1) : std::nullopt;
  }

  std::vector<std::pair<std::string, Value>> entries(
      const std::function<const StoredKind*(std::string_view key)>& kindOf) {
    std::vector<std::pair<std::string, Value>> out;
    const auto top = container(top_, 0xD);
    if (!top) return out;
    for (std::uint64_t i = 0; i < top->first; ++i) {
      // Each entry has the bound a read of its key alone would have.
      reads_ = 16 * starts_.size() + 1024;
      auto name = decode(ref(top->second, i), 0);
      if (!name || !name->is_string()) continue;
      const StoredKind* kind = kindOf(name->get_ref<const std::string&>());
      if (!kind) continue;
      const std::uint64_t index = ref(top->second, top->first + i);
      std::optional<Value> value;
      if (kind->kinds == kStoredList && kind->element) {
        // A list of records: each record that reads as its kind, alone.
        if (const auto list = container(index, 0xA)) {
          Value kept = Value::array();
          for (std::uint64_t k = 0; k < list->first; ++k)
            if (auto element = decode(ref(list->second, k), 1); element && readsAsKind(*element, *kind->element))
              kept.push_back(std::move(*element));
          if (!kept.empty()) value = std::move(kept);
        }
      } else if (value = decode(index, 1); value && !readsAsKind(*value, *kind)) {
        value.reset();
      }
      if (value) out.emplace_back(std::move(name->get_ref<std::string&>()), std::move(*value));
    }
    return out;
  }

 private:
  // The object the top dictionary holds under `key` (of that kind, when one is
  // asked for); resets the bound on reads.
  std::optional<std::uint64_t> indexUnder(std::string_view key, std::optional<unsigned> kind) {
    reads_ = 16 * starts_.size() + 1024;
    const auto top = container(top_, 0xD);
    if (!top) return std::nullopt;
    for (std::uint64_t i = 0; i < top->first; ++i) {
      const auto name = decode(ref(top->second, i), 0);
      if (!name || !name->is_string() || name->get_ref<const std::string&>() != key) continue;
      const std::uint64_t index = ref(top->second, top->first + i);
      if (kind && !container(index, *kind)) continue;
      if (!startOf(index)) continue;
      return index;
    }
    return std::nullopt;
  }

  // Whether the objects laid out one after the other from the start are
  // `count` of them ending exactly at `end`; `starts` their starts.
  bool walkWhole(std::size_t count, std::size_t end, std::size_t limit, std::vector<std::size_t>& starts) const {
    std::size_t at = kHeader;
    while (starts.size() < count && at < limit) {
      const auto length = objectLength(at, limit);
      if (!length) return false;
      starts.push_back(at);
      at += *length;
    }
    return starts.size() == count && at == end;
  }

  // The objects through the table at the file's end, when the end reads as a
  // trailer and the top object is found through it.
  bool fromTable() {
    if (b_.size() < kHeader + kTrailer) return false;
    const std::size_t trailer = b_.size() - kTrailer;
    const std::size_t offsetSize = b_[trailer + 6];
    refSize_ = b_[trailer + 7];
    const std::uint64_t count = bigEndian(b_, trailer + 8, 8);
    const std::uint64_t top = bigEndian(b_, trailer + 16, 8);
    const std::uint64_t claimedAt = bigEndian(b_, trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize_ < 1 || refSize_ > 8) return false;
    if (count == 0 || top >= count || count > (trailer - kHeader) / offsetSize) return false;
    // The table lies just before the trailer, wherever the trailer says it
    // does: bytes put in or taken out before it move it, and every object
    // after them, by the same length.
    const std::size_t tableAt = trailer - std::size_t(count) * offsetSize;
    walkHint_ = std::make_pair(refSize_, tableAt);
    // Where the objects ended when the table was written (the table itself
    // where the trailer's word for it is lost).
    const std::uint64_t objectsEnd = claimedAt >= kHeader && claimedAt <= trailer ? claimedAt : tableAt;
    const std::int64_t shift = std::int64_t(tableAt) - std::int64_t(objectsEnd);
    const std::size_t n = std::size_t(count);
    std::vector<std::uint64_t> offsets(n);
    for (std::size_t i = 0; i < n; ++i) offsets[i] = bigEndian(b_, tableAt + i * offsetSize, offsetSize);
    // The objects in the order they were laid out. An object is where the
    // table says, unmoved or moved by the shift, only when it reads there and
    // ends where the next one begins (or the table, after the last), as a
    // writer lays them out one after the other. An offset two entries name is
    // trusted for neither.
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return offsets[x] < offsets[y]; });
    const auto placed = [&](std::size_t j, std::int64_t by) -> std::size_t {
      const std::uint64_t from = offsets[order[j]];
      const std::uint64_t next = j + 1 < n ? offsets[order[j + 1]] : objectsEnd;
      if (from > b_.size() + objectsEnd || next <= from || (j > 0 && offsets[order[j - 1]] == from)) return 0;
      const std::int64_t at = std::int64_t(from) + by;
      if (at < std::int64_t(kHeader) || at >= std::int64_t(tableAt)) return 0;
      const auto length = objectLength(std::size_t(at), tableAt);
      return length && from + *length == next ? std::size_t(at) : 0;
    };
    std::vector<std::size_t> unmoved(n), moved(n, 0);
    for (std::size_t j = 0; j < n; ++j) unmoved[j] = placed(j, 0);
    if (shift != 0)
      for (std::size_t j = 0; j < n; ++j) moved[j] = placed(j, shift);

    // The damage lies where the objects stop reading unmoved and start reading
    // moved: the split that finds the most objects. Where several splits find
    // as many, the objects between them read both ways (one by chance) or
    // neither, and are set aside: the damage is among them. The object read
    // unmoved last before the split may hold the damage too, its end read
    // from bytes that were put in or taken out, and is set aside, unless
    // bytes were put in (they damage one object at most) and fell into an
    // object that reads neither way. When none reads moved and some entries
    // lead nowhere, the damage is in the table itself, after every object.
    std::size_t split = n;
    if (shift != 0) {
      std::size_t best = 0, before = 0, after = 0, last = 0;
      for (std::size_t j = 0; j < n; ++j) after += moved[j] != 0;
      for (std::size_t t = 0; t <= n; ++t) {
        if (before + after > best || t == 0) {
          best = before + after;
          split = last = t;
        } else if (before + after == best) {
          last = t;
        }
        if (t < n) {
          before += unmoved[t] != 0;
          after -= moved[t] != 0;
        }
      }
      bool neitherWay = split < last;
      for (std::size_t j = split; j < last; ++j) {
        neitherWay = neitherWay && unmoved[j] == 0 && moved[j] == 0;
        unmoved[j] = moved[j] = 0;
      }
      const bool inTable = split == n && std::find(unmoved.begin(), unmoved.end(), 0) != unmoved.end();
      for (std::size_t j = inTable || (shift > 0 && neitherWay) ? 0 : split; j-- > 0;)
        if (unmoved[j] != 0) {
          unmoved[j] = 0;
          break;
        }
    }
    starts_.assign(n, 0);
    bool anyMoved = false;
    for (std::size_t j = 0; j < n; ++j) {
      starts_[order[j]] = j < split ? unmoved[j] : moved[j];
      anyMoved = anyMoved || (j >= split && moved[j] != 0);
    }
    // Objects that still read one after the other from the start, as many as
    // the trailer counts and ending where it says the table began, are whole
    // when none was found moved: the damage is in the table, and they are
    // taken as laid out. When every entry agrees with them, the bytes were
    // put in or taken out after the last object's start, which is set aside.
    // (Objects moved by bytes put in before them read one after the other
    // only by chance.)
    if (std::vector<std::size_t> walked; !anyMoved && walkWhole(n, std::size_t(objectsEnd), trailer, walked)) {
      const bool agreeing = std::equal(walked.begin(), walked.end(), offsets.begin());
      starts_ = std::move(walked);
      if (agreeing && shift != 0) starts_.back() = 0;
    }
    top_ = top;
    return startOf(top_).has_value();
  }

  // The count of the object at `at` (in its marker, or in the integer after
  // it) and where its contents start.
  std::optional<std::pair<std::uint64_t, std::size_t>> countAt(std::size_t at, std::size_t limit) const {
    const unsigned low = b_[at] & 0x0F;
    if (low != 0x0F) return std::make_pair(std::uint64_t(low), at + 1);
    if (at + 1 >= limit || (b_[at + 1] & 0xF0) != 0x10) return std::nullopt;
    const std::size_t n = std::size_t(1) << (b_[at + 1] & 0x0F);
    if (n > 8 || n > limit - at - 2) return std::nullopt;
    return std::make_pair(bigEndian(b_, at + 2, n), at + 2 + n);
  }

  // The length of the object at `at` when it is one that ends before `limit`.
  std::optional<std::size_t> objectLength(std::size_t at, std::size_t limit) const {
    if (at >= limit) return std::nullopt;
    const unsigned char marker = b_[at];
    const unsigned high = marker >> 4, low = marker & 0x0F;
    std::size_t from = at + 1;
    std::uint64_t body = 0;
    switch (high) {
      case 0x0:
        if (marker != 0x00 && marker != 0x08 && marker != 0x09 && marker != 0x0F) return std::nullopt;
        break;
      case 0x1:
      case 0x2:
        if (low > 4) return std::nullopt;
        body = std::uint64_t(1) << low;
        break;
      case 0x3:
        if (marker != 0x33) return std::nullopt;
        body = 8;
        break;
      case 0x8:
        body = low + 1;
        break;
      case 0x4:
      case 0x5:
      case 0x6:
      case 0xA:
      case 0xC:
      case 0xD: {
        const auto count = countAt(at, limit);
        if (!count) return std::nullopt;
        from = count->second;
        const std::uint64_t unit = high == 0x6 ? 2 : high == 0x4 || high == 0x5 ? 1 : high == 0xD ? 2 * refSize_ : refSize_;
        if (count->first > (limit - from) / unit) return std::nullopt;
        body = count->first * unit;
        break;
      }
      default:
        return std::nullopt;
    }
    if (body > limit - from) return std::nullopt;
    return std::size_t(from - at + body);
  }

  std::uint64_t ref(std::size_t refsAt, std::uint64_t i) const {
    return bigEndian(b_, std::size_t(refsAt + i * refSize_), refSize_);
  }

  // The start of an object that was found, or nullopt.
  std::optional<std::size_t> startOf(std::uint64_t index) const {
    if (index >= starts_.size() || starts_[std::size_t(index)] == 0) return std::nullopt;
    return starts_[std::size_t(index)];
  }

  // An array (0xA) or dictionary (0xD): its count and where its references start.
  std::optional<std::pair<std::uint64_t, std::size_t>> container(std::uint64_t index, unsigned kind) const {
    const auto at = startOf(index);
    if (!at || (b_[*at] >> 4) != kind) return std::nullopt;
    return countAt(*at, b_.size());
  }

  std::optional<Value> decode(std::uint64_t index, int depth) const {
    const auto start = startOf(index);
    // Objects shared by many parents are read once per parent: a bound on the
    // reads keeps a list made to fan out from taking for ever.
    if (!start || depth > kMaxSalvageDepth || reads_ == 0) return std::nullopt;
    --reads_;
    const std::size_t at = *start;
    const unsigned char marker = b_[at];
    const unsigned high = marker >> 4, low = marker & 0x0F;
    switch (high) {
      case 0x0:
        if (marker == 0x08 || marker == 0x09) return Value(marker == 0x09);
        return std::nullopt;
      case 0x1: {
        const std::size_t n = std::size_t(1) << low;
        const std::uint64_t u = n == 16 ? bigEndian(b_, at + 9, 8) : bigEndian(b_, at + 1, n);
        return Value(static_cast<long long>(u));
      }
      case 0x2: {
        const std::uint64_t u = bigEndian(b_, at + 1, std::size_t(1) << low);
        if (low == 2) {
          float f = 0;
          const auto u32 = static_cast<std::uint32_t>(u);
          std::memcpy(&f, &u32, 4);
          return Value(double(f));
        }
        if (low != 3) return std::nullopt;
        double d = 0;
        std::memcpy(&d, &u, 8);
        return Value(d);
      }
      case 0x3: {
        const std::uint64_t u = bigEndian(b_, at + 1, 8);
        double d = 0;
        std::memcpy(&d, &u, 8);
        return Value(d + kPlistEpochOffset);
      }
      case 0x8:
        return Value(static_cast<long long>(bigEndian(b_, at + 1, low + 1)));
      default:
        break;
    }
    const auto count = countAt(at, b_.size());
    if (!count) return std::nullopt;
    const auto [n, from] = *count;
    switch (high) {
      case 0x4:
        return dataValue(std::string_view(reinterpret_cast<const char*>(b_.data()) + from, std::size_t(n)));
      case 0x5:
        return writableText(std::string(reinterpret_cast<const char*>(b_.data()) + from, std::size_t(n)));
      case 0x6:
        return writableText(utf16ToUtf8(from, std::size_t(n)));
      case 0xA: {
        Value out = Value::array();
        for (std::uint64_t i = 0; i < n; ++i) {
          auto item = decode(ref(from, i), depth + 1);
          if (!item) return std::nullopt;
          out.push_back(std::move(*item));
        }
        return out;
      }
      case 0xD: {
        Value out = Value::object();
        for (std::uint64_t i = 0; i < n; ++i) {
          auto name = decode(ref(from, i), depth + 1);
          auto item = decode(ref(from, n + i), depth + 1);
          if (!name || !name->is_string() || !item) return std::nullopt;
          out[name->get<std::string>()] = std::move(*item);
        }
        return out;
      }
      default:
        return std::nullopt;
    }
  }

  // A text that can be written back (UTF-8, no NUL); a changed byte that
  // breaks it makes the text, and what holds it, unreadable.
  static std::optional<Value> writableText(std::string text) {
    if (text.find('\0') != std::string::npos || !isValidUtf8(text)) return std::nullopt;
    return Value(std::move(text));
  }

  std::string utf16ToUtf8(std::size_t from, std::size_t units) const {
    std::string out;
    auto put = [&](char32_t c) { appendUtf8(out, c); };
    for (std::size_t i = 0; i < units; ++i) {
      const char32_t u = char32_t(bigEndian(b_, from + 2 * i, 2));
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
        const char32_t next = char32_t(bigEndian(b_, from + 2 * i + 2, 2));
        if (next >= 0xDC00 && next <= 0xDFFF) {
          put(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
          ++i;
          continue;
        }
      }
      put(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
    return out;
  }

  const Bytes& b_;
  std::size_t refSize_ = 1;
  std::vector<std::size_t> starts_;  // the start of each object by index; 0: not found
  std::uint64_t top_ = 0;
  mutable std::size_t reads_ = 0;
  // A trailer that reads: its reference size, and where its table lies.
  std::optional<std::pair<std::size_t, std::size_t>> walkHint_;
};

}  // namespace

std::vector<Value> salvageArrayElements(const Bytes& bytes, std::string_view key, const StoredKind& element) {
  Salvage salvage(bytes);
  if (!salvage.locate()) return {};
  std::vector<Value> out = salvage.arrayElements(key);
  std::erase_if(out, [&](const Value& v) { return !readsAsKind(v, element); });
  return out;
}

std::optional<Value> salvageValue(const Bytes& bytes, std::string_view key, const StoredKind& kind) {
  Salvage salvage(bytes);
  if (!salvage.locate()) return std::nullopt;
  auto value = salvage.valueUnder(key);
  if (value && !readsAsKind(*value, kind)) return std::nullopt;
  return value;
}

std::vector<std::pair<std::string, Value>> salvageEntries(
    const Bytes& bytes, const std::function<const StoredKind*(std::string_view key)>& kindOf) {
  Salvage salvage(bytes);
  if (!salvage.locate()) return {};
  return salvage.entries(kindOf);
}

}  // namespace platform
