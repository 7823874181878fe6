#include "platform/foundation/PlistSalvage.h"

#include <cstdint>
#include <cstring>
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
    // size that reads furthest.
    std::size_t bestEnd = 0;
    std::vector<std::size_t> best;
    std::size_t bestRef = 1;
    for (std::size_t ref : {1, 2, 4}) {
      refSize_ = ref;
      std::vector<std::size_t> starts;
      std::size_t at = kHeader;
      while (at < b_.size()) {
        const auto length = objectLength(at, b_.size());
        if (!length) break;
        starts.push_back(at);
        at += *length;
      }
      if (at > bestEnd) {
        bestEnd = at;
        best = std::move(starts);
        bestRef = ref;
      }
    }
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

  std::vector<std::pair<std::string, Value>> entries() {
    std::vector<std::pair<std::string, Value>> out;
    const auto top = container(top_, 0xD);
    if (!top) return out;
    for (std::uint64_t i = 0; i < top->first; ++i) {
      // Each entry has the bound a read of its key alone would have.
      reads_ = 16 * starts_.size() + 1024;
      auto name = decode(ref(top->second, i), 0);
      if (!name || !name->is_string()) continue;
      if (auto value = decode(ref(top->second, top->first + i), 1))
        out.emplace_back(std::move(name->get_ref<std::string&>()), std::move(*value));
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

  // The offsets of the table at the file's end, when the end reads as a trailer.
  bool fromTable() {
    if (b_.size() < kHeader + kTrailer) return false;
    const std::size_t trailer = b_.size() - kTrailer;
    const std::size_t offsetSize = b_[trailer + 6];
    refSize_ = b_[trailer + 7];
    const std::uint64_t count = bigEndian(b_, trailer + 8, 8);
    const std::uint64_t top = bigEndian(b_, trailer + 16, 8);
    const std::uint64_t tableAt = bigEndian(b_, trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize_ < 1 || refSize_ > 8) return false;
    if (count == 0 || top >= count || tableAt < kHeader || tableAt > trailer) return false;
    if (count > (trailer - tableAt) / offsetSize) return false;
    starts_.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t at = bigEndian(b_, std::size_t(tableAt + i * offsetSize), offsetSize);
      // An offset that does not lead to an object reads as a missing object.
      starts_.push_back(at >= kHeader && at < tableAt && objectLength(std::size_t(at), std::size_t(tableAt))
                            ? std::size_t(at)
                            : 0);
    }
    top_ = top;
    return true;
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
};

}  // namespace

std::vector<Value> salvageArrayElements(const Bytes& bytes, std::string_view key) {
  Salvage salvage(bytes);
  if (!salvage.locate()) return {};
  return salvage.arrayElements(key);
}

std::optional<Value> salvageValue(const Bytes& bytes, std::string_view key) {
  Salvage salvage(bytes);
  if (!salvage.locate()) return std::nullopt;
  return salvage.valueUnder(key);
}

std::vector<std::pair<std::string, Value>> salvageEntries(const Bytes& bytes) {
  Salvage salvage(bytes);
  if (!salvage.locate()) return {};
  return salvage.entries();
}

}  // namespace platform
