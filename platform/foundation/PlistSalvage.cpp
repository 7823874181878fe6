#include "platform/foundation/PlistSalvage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/BinaryPlist.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Text.h"

namespace platform {
namespace {

constexpr std::size_t kHeader = 8;    // "bplist00"
constexpr std::size_t kTrailer = 32;  // sizes, count, top object, table offset
constexpr int kMaxSalvageDepth = 64;
// Objects that read one after the other at a shift no damage explains, fewer
// than this, read so by chance.
constexpr std::size_t kLeastRun = 3;

// An entry of the top dictionary: the objects of its key and of its value.
using TopEntry = std::pair<std::uint64_t, std::uint64_t>;

// What the writer (libplist) lays out, which the rebuilding of a damaged top
// dictionary leans on: the objects in the order a walk from the top meets
// them, each the first time, a dictionary's entries key then value; texts,
// numbers and flags met again are written once and named again, a list or a
// record never.
enum class Shape : unsigned char { Unknown, Text, Scalar, Container };

// The references a damaged top dictionary held, found again among its bytes.
// Bytes put in (at most two runs of them) lose none of its references, they
// only stand between them: every way of setting the runs aside that leaves
// references the writer could have written (each object new where the walk
// meets it first, a key a text, no list or record named twice, every object
// met) explains the bytes, and an entry is taken only when every way that
// explains them names the same key and value.
class TopRebuild {
 public:
  struct Layout {
    const std::uint8_t* bytes;       // where the dictionary's bytes lie now
    std::size_t length;              // how long they are now
    std::size_t original;            // how long the dictionary was
    std::size_t refSize;
    std::uint64_t top;
    const std::vector<Shape>* shapes;        // of each object, by index
    const std::vector<std::uint64_t>* ends;  // the object after each one's own, 0 when not known
    // Whether the objects are all the file's, each one met (false when they
    // were read one after the other up to a lost end, where bytes after the
    // last may read as objects too).
    bool allObjects = true;
  };

  explicit TopRebuild(const Layout& layout) : l_(layout) {}

  // Whether every explanation has the dictionary end where its bytes end,
  // the objects after it following at once.
  bool endsWhereItsBytesEnd() const { return endsWhereItsBytesEnd_; }
  // How many entries the dictionary holds, once run.
  std::size_t entries() const { return n_; }
  // Whether every explanation met each object where the writer put it (no
  // object of unknown length or kind left where the walk stood).
  bool everyObjectPlaced() const { return everyObjectPlaced_; }

  // The entries every explanation agrees on, in order (an entry they differ
  // on left out); nullopt when nothing explains the bytes or trying every way
  // would take too long.
  std::optional<std::vector<TopEntry>> run() {
    if (l_.length < l_.original || !headerFor(l_.original)) return std::nullopt;
    // A dictionary of over a thousand entries is no preferences file: it is left.
    if (n_ == 0 || n_ > kMaxEntries) return std::nullopt;
    shift_ = l_.length - l_.original;
    keys_.assign(n_, 0);
    values_.assign(n_, 0);
    // One run of bytes put in first; two only when one explains nothing.
    for (const bool twoRuns : {false, true}) {
      if (twoRuns && shift_ < 2) break;
      twoRuns_ = twoRuns;
      middle_ = 0;
      if (!explore(0, Segments{0, 2, 0}, State{true, 1})) return std::nullopt;
      if (agreed_) break;
    }
    return agreedEntries();
  }

  // The entries of a dictionary one run of whose bytes was damaged in any
  // way (changed, taken out, or put in over bytes taken out), when no
  // reading of bytes put in alone explains them: the references before the
  // run read where they were written, those after it moved by the length
  // the dictionary gained or lost, and those the run fell on say nothing
  // (each the next object new, or one met before). The runs that spoil the
  // fewest references are tried, and an entry is taken only when every such
  // run leaves its key and value read the same; so a damaged reference that
  // happens to name another object never outweighs the whole ones around it.
  // `pastEnd`: the damage is known to reach past the dictionary's last
  // byte (the object after it does not read), so only runs up to its end
  // are tried, the shortest first, none at all among them.
  std::optional<std::vector<TopEntry>> runDamaged(bool pastEnd = false) {
    if (!headerFor(l_.original)) return std::nullopt;
    if (n_ == 0 || n_ > kMaxEntries) return std::nullopt;
    const std::size_t refs = 2 * n_, width = l_.refSize;
    const auto delta = std::int64_t(l_.length) - std::int64_t(l_.original);
    // The header counts as the reference before the first (position 0).
    const std::size_t places = refs + 1;
    std::size_t steps = 0;
    // (A run over more than half the references leaves no entry whole.)
    for (std::size_t spoiled = pastEnd ? 0 : 1; spoiled <= n_; ++spoiled) {
      // Bytes taken out lie in the references they spoil; bytes put in
      // spoil none by themselves, as a run of its own reads them.
      if (delta < 0 && std::int64_t(spoiled * width) < -delta) continue;
      agreed_.reset();
      endsWhereItsBytesEnd_ = everyObjectPlaced_ = true;
      for (std::size_t from = pastEnd ? places - spoiled : 0; from + spoiled <= places; ++from) {
        steps += places * (spoiled + 1);
        if (steps > kBudget) return std::nullopt;
        tryRun(from, spoiled, delta);
      }
      if (agreed_) break;
    }
    return agreedEntries();
  }

  // The entries every reading tried agrees on; nullopt when none was tried.
  std::optional<std::vector<TopEntry>> agreedEntries() const {
    if (!agreed_) return std::nullopt;
    std::vector<TopEntry> out;
    for (const auto& entry : *agreed_)
      if (entry) out.push_back(*entry);
    return out;
  }

 private:
  static constexpr std::size_t kMaxEntries = 1024;
  static constexpr std::size_t kBudget = 1'000'000;

  // The next object the walk meets new, when known; else the least it can be.
  struct State {
    bool known;
    std::uint64_t next;
  };
  // Where the bytes before the current reference stand: each byte of the
  // dictionary lies unmoved (0), moved by the first run (1) or by both (2);
  // keys lie before values, so a key lies no further than the first value.
  struct Segments {
    unsigned char lastKey;      // of the last key's (or the header's) last byte
    unsigned char firstValue;   // of the first value's first byte (2 before it is read)
    unsigned char lastValue;    // of the last value's last byte
  };

  // The header the writer gives a dictionary `length` bytes long: its count
  // in the marker, or in an integer after it.
  bool headerFor(std::size_t length) {
    const std::size_t unit = 2 * l_.refSize;
    if (length >= 1 && (length - 1) % unit == 0 && (length - 1) / unit < 15) {
      n_ = (length - 1) / unit;
      header_ = {std::uint8_t(0xD0 | n_)};
      return true;
    }
    for (const std::size_t width : {1, 2, 4, 8}) {
      if (length < 2 + width || (length - 2 - width) % unit != 0) continue;
      const std::uint64_t n = (length - 2 - width) / unit;
      const std::size_t needed = n < 0x100 ? 1 : n < 0x10000 ? 2 : n < 0x100000000 ? 4 : 8;
      if (n < 15 || needed != width) continue;
      n_ = std::size_t(n);
      header_ = {0xDF, std::uint8_t(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3))};
      for (std::size_t k = width; k-- > 0;) header_.push_back(std::uint8_t(n >> (8 * k)));
      return true;
    }
    return false;
  }

  std::size_t moved(unsigned segment) const { return segment == 0 ? 0 : segment == 1 ? middle_ : shift_; }

  // The state after a key's object, or nullopt when the writer could not
  // have named it there.
  std::optional<State> afterKey(std::uint64_t k, State s) const {
    if (k >= l_.shapes->size() || k == l_.top) return std::nullopt;
    const Shape shape = (*l_.shapes)[std::size_t(k)];
    if (shape != Shape::Text && shape != Shape::Unknown) return std::nullopt;
    if (!s.known) return State{false, std::max(s.next, k + 1)};
    if (k == s.next) return State{true, k + 1};
    if (k < s.next) return s;  // a key a record inside wrote first
    return std::nullopt;
  }

  std::optional<State> afterValue(std::uint64_t v, State s) const {
    if (v >= l_.shapes->size() || v == l_.top) return std::nullopt;
    const Shape shape = (*l_.shapes)[std::size_t(v)];
    const std::uint64_t end = (*l_.ends)[std::size_t(v)];
    const State past = end ? State{true, end} : State{false, v + 1};
    if (s.known) {
      if (v == s.next) return past;
      if (v < s.next && shape != Shape::Container) return s;  // written before, named again
      return std::nullopt;
    }
    // A list or record is never named twice: it is the next object new.
    if (shape == Shape::Container) return v >= s.next ? std::optional<State>(past) : std::nullopt;
    return State{false, std::max(s.next, v + 1)};
  }

  // Tries every way the bytes of reference `t` (0: the header, then key 0,
  // value 0, key 1...) can lie, and each way on from there; false when the
  // budget ran out.
  bool explore(std::size_t t, Segments segments, State state) {
    if (t == 2 * n_ + 1) {
      finish(state, segments);
      return true;
    }
    const bool header = t == 0, key = t % 2 == 1;
    const std::size_t i = header ? 0 : (t - 1) / 2;
    const std::size_t at = header ? 0 : header_.size() + (key ? i : n_ + i) * l_.refSize;
    const std::size_t width = header ? header_.size() : l_.refSize;
    const unsigned lo = header ? 0 : key ? segments.lastKey : i == 0 ? segments.lastKey : segments.lastValue;
    const unsigned hi = key && i > 0 ? segments.firstValue : 2;
    // The bytes unmoved, then moved by the first run, then by both.
    for (std::size_t first = 0; first <= width; ++first) {
      for (std::size_t second = 0; first + second <= width; ++second) {
        const std::size_t third = width - first - second;
        if (shift_ == 0 && first != width) continue;
        if (!twoRuns_ && second != 0) continue;
        if ((first && lo > 0) || (second && (lo > 1 || hi < 1)) || (third && hi < 2)) continue;
        const unsigned firstSegment = first ? 0 : second ? 1 : 2, lastSegment = third ? 2 : second ? 1 : 0;
        const auto attempt = [&]() -> bool {
          if (++steps_ > kBudget) return false;
          const auto byte = [&](std::size_t k) {
            return l_.bytes[at + k + moved(k < first ? 0 : k < first + second ? 1 : 2)];
          };
          std::uint64_t value = 0;
          for (std::size_t k = 0; k < width && !header; ++k) value = (value << 8) | byte(k);
          Segments next = segments;
          std::optional<State> after = state;
          if (header) {
            // (Bytes changed in place leave the count where the table says.)
            for (std::size_t k = 0; k < width && shift_ != 0; ++k)
              if (byte(k) != header_[k]) return true;
            next.lastKey = static_cast<unsigned char>(lastSegment);
          } else if (key) {
            after = afterKey(value, state);
            keys_[i] = value;
            next.lastKey = static_cast<unsigned char>(lastSegment);
          } else {
            after = afterValue(value, state);
            values_[i] = value;
            if (i == 0) next.firstValue = static_cast<unsigned char>(firstSegment);
            next.lastValue = static_cast<unsigned char>(lastSegment);
          }
          return !after || explore(t + 1, next, *after);
        };
        if (second != 0 && middle_ == 0) {
          // The first run's length: every one the second leaves room for.
          for (std::size_t d = 1; d < shift_; ++d) {
            middle_ = d;
            const bool within = attempt();
            middle_ = 0;
            if (!within) return false;
          }
        } else if (!attempt()) {
          return false;
        }
      }
    }
    return true;
  }

  // Reads the dictionary with the places [from, from + spoiled) (0: the
  // header; then every key's reference and every value's, as they lie)
  // spoiled, and, when some way through the references passes the checks,
  // agrees its entries with those already found; a spoiled entry is one no
  // way agrees on.
  void tryRun(std::size_t from, std::size_t spoiled, std::int64_t delta) {
    const std::size_t width = l_.refSize, h = header_.size();
    const auto isSpoiled = [&](std::size_t place) { return place >= from && place < from + spoiled; };
    // Where a place's bytes lie now: unmoved before the run, moved after it.
    const auto readAt = [&](std::size_t place, std::size_t at, std::size_t count) -> std::optional<std::uint64_t> {
      const std::int64_t now = std::int64_t(at) + (place >= from + spoiled ? delta : 0);
      if (now < 0 || std::uint64_t(now) + count > l_.length) return std::nullopt;
      std::uint64_t value = 0;
      for (std::size_t k = 0; k < count; ++k) value = (value << 8) | l_.bytes[std::size_t(now) + k];
      return value;
    };
    if (!isSpoiled(0)) {
      for (std::size_t k = 0; k < h; ++k) {
        const auto byte = readAt(0, k, 1);
        if (!byte || *byte != header_[k]) return;
      }
    }
    std::vector<std::optional<std::uint64_t>> read(2 * n_);
    for (std::size_t r = 0; r < 2 * n_; ++r) {
      if (isSpoiled(r + 1)) continue;
      read[r] = readAt(r + 1, h + r * width, width);
      if (!read[r]) return;
    }
    // Every key read whole named once.
    std::vector<std::uint64_t> named;
    for (std::size_t i = 0; i < n_; ++i)
      if (read[i]) named.push_back(*read[i]);
    std::sort(named.begin(), named.end());
    if (std::adjacent_find(named.begin(), named.end()) != named.end()) return;
    // The walk, every way a spoiled reference may have gone.
    std::vector<State> states{State{true, 1}};
    const auto add = [](std::vector<State>& to, State s) {
      for (const State& t : to)
        if (t.known == s.known && t.next == s.next) return;
      to.push_back(s);
    };
    // A reference that names the object the walk meets new is one bytes
    // changed at random hardly give; one that names an object met before
    // may be such bytes as well as not.
    std::vector<bool> trusted(2 * n_, false);
    for (std::size_t i = 0; i < n_ && !states.empty(); ++i) {
      for (const bool key : {true, false}) {
        const std::optional<std::uint64_t>& ref = read[key ? i : n_ + i];
        trusted[key ? i : n_ + i] = ref && std::any_of(states.begin(), states.end(), [&](const State& s) {
          return s.known && *ref == s.next;
        });
        std::vector<State> after;
        // A key whose own bytes were changed into another kind's, where the
        // walk meets it new: its entry names nothing, the walk goes on.
        const auto keyAt = [&](std::uint64_t k, State s) -> std::optional<State> {
          if (auto next = afterKey(k, s)) return next;
          if (s.known && k == s.next && k < l_.shapes->size() && (*l_.shapes)[std::size_t(k)] == Shape::Scalar)
            return State{true, k + 1};
          return std::nullopt;
        };
        for (const State& s : states) {
          if (ref) {
            if (auto next = key ? keyAt(*ref, s) : afterValue(*ref, s)) add(after, *next);
            continue;
          }
          // Met before (or not known), or the next object, new.
          add(after, s);
          if (s.known && s.next < l_.shapes->size())
            if (auto next = key ? keyAt(s.next, s) : afterValue(s.next, s)) add(after, *next);
        }
        states = std::move(after);
      }
    }
    bool passes = false, placed = true;
    for (const State& s : states) {
      if (s.known && l_.allObjects ? s.next != l_.shapes->size() : s.next > l_.shapes->size()) continue;
      passes = true;
      placed = placed && s.known;
    }
    if (!passes) return;
    if (!placed) everyObjectPlaced_ = false;
    // A run over the last reference may reach past the dictionary's end.
    if (from + spoiled == 2 * n_ + 1) endsWhereItsBytesEnd_ = false;
    // The run may reach further than the references that fail: over each
    // beside it that could be changed bytes.
    for (std::size_t place = from; place > 1 && !trusted[place - 2]; --place) read[place - 2].reset();
    for (std::size_t place = from + spoiled; place <= 2 * n_ && !trusted[place - 1]; ++place) read[place - 1].reset();
    std::vector<std::optional<TopEntry>> entries(n_);
    for (std::size_t i = 0; i < n_; ++i)
      if (read[i] && read[n_ + i]) entries[i] = TopEntry{*read[i], *read[n_ + i]};
    if (!agreed_) {
      agreed_ = std::move(entries);
      return;
    }
    for (std::size_t i = 0; i < n_; ++i)
      if ((*agreed_)[i] != entries[i]) (*agreed_)[i].reset();
  }

  // A way through every reference: each object met, each key once.
  void finish(State state, const Segments& segments) {
    if (state.known && l_.allObjects ? state.next != l_.shapes->size() : state.next > l_.shapes->size()) return;
    if (twoRuns_ && middle_ == 0) return;
    std::vector<std::uint64_t> sorted = keys_;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return;
    // Bytes put in after the dictionary's last byte.
    if (shift_ != 0 && segments.lastValue != 2) endsWhereItsBytesEnd_ = false;
    if (!state.known) everyObjectPlaced_ = false;
    if (!agreed_) {
      agreed_.emplace();
      for (std::size_t i = 0; i < n_; ++i) agreed_->emplace_back(TopEntry{keys_[i], values_[i]});
      return;
    }
    for (std::size_t i = 0; i < n_; ++i)
      if ((*agreed_)[i] && *(*agreed_)[i] != TopEntry{keys_[i], values_[i]}) (*agreed_)[i].reset();
  }

  Layout l_;
  std::size_t n_ = 0;
  std::vector<std::uint8_t> header_;
  std::size_t shift_ = 0;   // the bytes put in, in all
  std::size_t middle_ = 0;  // the first run's, when there are two (0: not chosen yet)
  bool twoRuns_ = false;
  bool endsWhereItsBytesEnd_ = true;
  bool everyObjectPlaced_ = true;
  std::size_t steps_ = 0;
  std::vector<std::uint64_t> keys_, values_;
  std::optional<std::vector<std::optional<TopEntry>>> agreed_;
};

class Salvage {
 public:
  explicit Salvage(const Bytes& b) : b_(b) {}

  bool locate() {
    if (b_.size() < kHeader || std::memcmp(b_.data(), "bplist0", 7) != 0) return false;
    if (fromTable()) return true;
    // No usable table: the objects one after the other. The reference size
    // is the trailer's when they read with it up to its table; else each is
    // tried, and the one whose top dictionary's references pass the checks
    // is taken, the one that reads furthest among those (a wrong size reads
    // the dictionary at a wrong length, and what follows as objects by
    // chance, often further than the right one reads up to a lost end).
    struct Reading {
      std::size_t ref = 1, end = 0;
      std::vector<std::size_t> starts;
      std::vector<TopEntry> entries;
      bool certain = false;
    };
    std::optional<Reading> best;
    const auto readWith = [&](std::size_t refSize, std::size_t limit) {
      Reading r;
      r.ref = refSize;
      refSize_ = refSize;
      for (std::size_t at = kHeader; at < limit;) {
        const auto length = objectLength(at, limit);
        if (!length) break;
        r.starts.push_back(at);
        at += *length;
        r.end = at;
      }
      starts_ = r.starts;
      top_ = 0;
      topEntries_.clear();
      certain_ = false;
      if (const auto length = starts_.empty() ? std::nullopt : objectLength(starts_[0], b_.size())) {
        // References to objects past the lost end name objects not known;
        // as many as references of two bytes can name, or the bytes' length.
        const std::uint64_t most = std::max<std::uint64_t>(b_.size(), 1 << 16);
        if (const auto top = container(0, 0xD))
          for (std::uint64_t i = 0; i < 2 * top->first; ++i)
            if (const auto x = ref(top->second, i); x >= starts_.size() && x < most) starts_.resize(std::size_t(x) + 1, 0);
        checkTopEntries(starts_[0], *length, false);
      }
      r.starts = starts_;
      r.entries = topEntries_;
      r.certain = certain_;
      const auto rank = [](const Reading& x) { return std::make_pair(!x.entries.empty(), x.end); };
      if (!best || rank(r) > rank(*best)) best = std::move(r);
      return best->end;
    };
    if (!walkHint_ || readWith(walkHint_->first, walkHint_->second) != walkHint_->second || best->entries.empty())
      for (std::size_t refSize : {1, 2, 4}) readWith(refSize, b_.size());
    refSize_ = best->ref;
    starts_ = std::move(best->starts);
    topEntries_ = std::move(best->entries);
    certain_ = best->certain;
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

  bool namesCertainly() const { return certain_; }

  // `partial`: the keys of lists of records some of whose records were left out.
  std::vector<std::pair<std::string, Value>> entries(
      const std::function<const StoredKind*(std::string_view key)>& kindOf, std::vector<std::string>* partial = nullptr) {
    std::vector<std::pair<std::string, Value>> out;
    for (const auto& [keyIndex, index] : topEntries_) {
      // Each entry has the bound a read of its key alone would have.
      reads_ = 16 * starts_.size() + 1024;
      auto name = decode(keyIndex, 0);
      if (!name || !name->is_string()) continue;
      const StoredKind* kind = kindOf(name->get_ref<const std::string&>());
      if (!kind) continue;
      std::optional<Value> value;
      if (kind->kinds == kStoredList && kind->element) {
        // A list of records: each record that reads as its kind, alone.
        if (const auto list = container(index, 0xA)) {
          Value kept = Value::array();
          for (std::uint64_t k = 0; k < list->first; ++k)
            if (auto element = decode(ref(list->second, k), 1); element && readsAsKind(*element, *kind->element))
              kept.push_back(std::move(*element));
          if (partial && kept.size() != list->first) partial->push_back(name->get<std::string>());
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
    for (const auto& [keyIndex, index] : topEntries_) {
      const auto name = decode(keyIndex, 0);
      if (!name || !name->is_string() || name->get_ref<const std::string&>() != key) continue;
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

  // Where the table said the object `j`-th in the file's order began, and
  // where the one after it began (the end of the objects after the last).
  std::uint64_t offsetOf(std::size_t j) const { return offsets_[order_[j]]; }
  std::uint64_t offsetAfter(std::size_t j) const { return j + 1 < order_.size() ? offsetOf(j + 1) : objectsEnd_; }

  // Where the object `j`-th in the file's order lies when it was moved `by`
  // bytes and lies whole within [lo, hi): it reads there and ends where the
  // next one begins, as a writer lays them out one after the other; 0 when
  // it does not. An offset two entries name is trusted for neither.
  std::size_t placedAt(std::size_t j, std::int64_t by, std::size_t lo, std::size_t hi) const {
    const std::uint64_t from = offsetOf(j), next = offsetAfter(j);
    if (from > b_.size() + objectsEnd_ || next <= from || (j > 0 && offsetOf(j - 1) == from)) return 0;
    const std::int64_t at = std::int64_t(from) + by;
    if (at < std::int64_t(lo) || at >= std::int64_t(hi)) return 0;
    const auto length = objectLength(std::size_t(at), hi);
    return length && from + *length == next ? std::size_t(at) : 0;
  }

  // The objects through the table at the file's end, when the end reads as a
  // trailer and the top object is found through it (or its entries are found
  // again without it).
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
    tableAt_ = trailer - std::size_t(count) * offsetSize;
    walkHint_ = std::make_pair(refSize_, tableAt_);
    // Where the objects ended when the table was written (the table itself
    // where the trailer's word for it is lost).
    objectsEnd_ = claimedAt >= kHeader && claimedAt <= trailer ? claimedAt : tableAt_;
    const std::int64_t shift = std::int64_t(tableAt_) - std::int64_t(objectsEnd_);
    const std::size_t n = std::size_t(count);
    offsets_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) offsets_[i] = bigEndian(b_, tableAt_ + i * offsetSize, offsetSize);
    // The objects in the order they were laid out.
    order_.resize(n);
    for (std::size_t i = 0; i < n; ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::size_t x, std::size_t y) { return offsets_[x] < offsets_[y]; });
    std::vector<std::size_t> unmoved(n), moved(n, 0);
    for (std::size_t j = 0; j < n; ++j) unmoved[j] = placedAt(j, 0, kHeader, tableAt_);
    if (shift != 0)
      for (std::size_t j = 0; j < n; ++j) moved[j] = placedAt(j, shift, kHeader, tableAt_);
    // A run of objects that reads at a shift only by chance (a flag is one
    // byte): short, and joined to neither end of the objects. Those that read
    // whole lie in runs from the start unmoved or up to the table moved, and
    // between two damages in long runs of their own.
    const auto dropChance = [&](std::vector<std::size_t>& found, bool fromStart, bool toTable) {
      for (std::size_t j = 0, k = 0; j < n; j = k) {
        for (k = j; k < n && found[k] != 0;) ++k;
        if (k == j) {
          ++k;
        } else if (k - j < kLeastRun && !(j == 0 && fromStart) && !(k == n && toTable)) {
          std::fill(found.begin() + std::ptrdiff_t(j), found.begin() + std::ptrdiff_t(k), 0);
        }
      }
    };
    dropChance(unmoved, true, shift == 0);
    if (shift != 0) dropChance(moved, false, true);

    // The damage lies where the objects stop reading unmoved and start reading
    // moved: the split that finds the most objects. Where several splits find
    // as many, the objects between them read both ways (one by chance) or
    // neither, and are set aside: the damage is among them. The object read
    // unmoved last before the split may hold the damage too, its end read
    // from bytes that were put in or taken out, and is set aside, unless
    // bytes were put in (they damage one object at most) and fell into an
    // object that reads neither way (one object: two damages leave more, and
    // the objects between them are found at a shift of their own below).
    // When none reads moved and some entries lead nowhere, the damage is in
    // the table itself, after every object.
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
      // (Bytes put in at one place leave one object reading neither way.)
      bool neitherWay = last - split == 1;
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
    std::vector<std::size_t> at(n);
    bool anyMoved = false;
    for (std::size_t j = 0; j < n; ++j) {
      at[j] = j < split ? unmoved[j] : moved[j];
      anyMoved = anyMoved || (j >= split && moved[j] != 0);
    }
    if (shift != 0 && placeBetweenDamages(at, shift)) anyMoved = true;
    starts_.assign(n, 0);
    for (std::size_t j = 0; j < n; ++j) starts_[order_[j]] = at[j];
    // Objects that still read one after the other from the start, as many as
    // the trailer counts and ending where it says the table began, are whole
    // when none was found moved: the damage is in the table, and they are
    // taken as laid out. When every entry agrees with them, the bytes were
    // put in or taken out after the last object's start, which is set aside.
    // (Objects moved by bytes put in before them read one after the other
    // only by chance.)
    // Where the table lies where it was written, a walk that reads an object
    // it found elsewhere went through damaged objects by chance, and is left.
    const auto keepsFound = [&](const std::vector<std::size_t>& walked) {
      for (std::size_t x = 0; x < n && shift == 0; ++x)
        if (starts_[x] != 0 && starts_[x] != walked[x]) return false;
      return true;
    };
    if (std::vector<std::size_t> walked;
        !anyMoved && walkWhole(n, std::size_t(objectsEnd_), trailer, walked) && keepsFound(walked)) {
      const bool agreeing = std::equal(walked.begin(), walked.end(), offsets_.begin());
      starts_ = std::move(walked);
      if (agreeing && shift != 0) starts_.back() = 0;
    }
    top_ = top;
    if (const auto start = startOf(top_)) {
      if (const auto length = objectLength(*start, b_.size())) checkTopEntries(*start, *length, true);
      return true;
    }
    // The top dictionary is damaged where the objects after it are whole: its
    // entries are found again from them. The table is trusted once it finds
    // most objects; the objects are then not read one after the other from
    // the start, through the damaged dictionary.
    if (rebuildTopEntries()) return true;
    const auto found = std::size_t(std::count_if(starts_.begin(), starts_.end(), [](std::size_t s) { return s != 0; }));
    return 2 * found > n;
  }

  // Between the objects found unmoved one after the other from the start and
  // those found moved one after the other up to the table, a run of objects
  // that reads at another shift was moved by a length of its own: two damages
  // lie around it, each moving what follows it. It is found at the one shift
  // under which at least kLeastRun objects read one after the other, from just
  // after the first damage to just before the second (one object each damage
  // fell into, and one set aside before the first); whatever else was found
  // between, by chance, goes. The object before each damage is set aside as
  // above, unless bytes were put in and the object after it reads no way.
  // `at`: each object's place in the file's order (0: not found). True when
  // such a run is found.
  bool placeBetweenDamages(std::vector<std::size_t>& at, std::int64_t shift) {
    const std::size_t n = at.size();
    std::size_t a = 0, b = n;
    while (a < n && at[a] != 0 && at[a] == offsetOf(a)) ++a;
    while (b > a && at[b - 1] != 0 && std::int64_t(at[b - 1]) == std::int64_t(offsetOf(b - 1)) + shift) --b;
    if (b - a < kLeastRun) return false;
    const std::size_t lo = a == 0 ? kHeader : std::size_t(offsetOf(a));
    const std::size_t hi = b == n ? tableAt_ : at[b];
    if (hi <= lo) return false;
    const auto readsAt = [&](std::size_t j, std::int64_t by) { return placedAt(j, by, lo, hi) != 0; };
    std::int64_t by = 0;
    std::size_t from = 0, to = 0, ways = 0;
    // The shifts under which a run from one of the first three objects to
    // one of the last two lies between them (no object lies further than the
    // file's length from where it was).
    if (offsetOf(std::min(a + 2, b - 1)) > b_.size() || offsetAfter(b - 2) > b_.size()) return false;
    const auto size = std::int64_t(b_.size());
    const std::int64_t least = std::max(std::int64_t(lo) - std::int64_t(offsetOf(std::min(a + 2, b - 1))), -size);
    const std::int64_t most = std::min(std::int64_t(hi) - std::int64_t(offsetAfter(b - 2)), size);
    for (std::int64_t s = least; s <= most && ways < 2; ++s) {
      if (s == 0 || s == shift) continue;
      for (std::size_t c = a; c < std::min(a + 3, b); ++c) {
        if (!readsAt(c, s)) continue;
        std::size_t d = c;
        while (d + 1 < b && readsAt(d + 1, s)) ++d;
        if (d + 1 - c >= kLeastRun && d + 2 >= b) {
          ++ways;
          by = s;
          from = c;
          to = d;
          break;
        }
      }
    }
    if (ways != 1) return false;
    std::fill(at.begin() + std::ptrdiff_t(a), at.begin() + std::ptrdiff_t(b), 0);
    for (std::size_t j = from; j <= to; ++j) at[j] = std::size_t(std::int64_t(offsetOf(j)) + by);
    // Before the first damage: the object before the run, unless bytes were
    // put in and fell into an object between that reads no way; the object
    // before that one, set aside above, is then whole.
    if (from == a && a > 0) {
      at[a - 1] = 0;
    } else if (by > 0 && from == a + 2) {
      at[a] = placedAt(a, 0, lo, hi);
    }
    // Before the second: the run's last object, unless bytes were put in and
    // fell into the object after it.
    if (to + 1 == b || shift < by) at[to] = 0;
    return true;
  }

  // What each object found is, and the object after its own (its own, and
  // those it holds that it is the first to name, as the writer lays them
  // out; 0 when not known).
  void describeObjects(std::vector<Shape>& shapes, std::vector<std::uint64_t>& ends) const {
    const std::size_t count = starts_.size();
    shapes.assign(count, Shape::Unknown);
    for (std::size_t x = 0; x < count; ++x) {
      const auto start = startOf(x);
      if (!start || x == top_) continue;
      const unsigned high = b_[*start] >> 4;
      shapes[x] = high == 0x5 || high == 0x6 ? Shape::Text : high == 0xA || high == 0xD ? Shape::Container : Shape::Scalar;
    }
    ends.assign(count, 0);
    for (std::size_t x = count; x-- > 0;) {
      if (shapes[x] == Shape::Unknown) continue;
      if (shapes[x] != Shape::Container) {
        ends[x] = x + 1;
        continue;
      }
      const bool dictionary = (b_[*startOf(x)] >> 4) == 0xD;
      const auto [size, refsAt] = *countAt(*startOf(x), b_.size());
      std::uint64_t cursor = x + 1;
      bool known = true, sound = true;
      for (std::uint64_t c = 0; c < (dictionary ? 2 * size : size) && known && sound; ++c) {
        // A record's entries key then value, as the walk meets them.
        const std::uint64_t child = ref(refsAt, dictionary ? (c % 2 ? size + c / 2 : c / 2) : c);
        if (child >= count || child == x || child == top_) {
          sound = false;
        } else if (child == cursor) {
          cursor = ends[std::size_t(child)];
          known = cursor != 0;
        } else if (child > cursor || shapes[std::size_t(child)] == Shape::Container) {
          sound = false;
        }
      }
      if (!sound) shapes[x] = Shape::Unknown;
      else if (known) ends[x] = cursor;
    }
  }

  // The entries of a top dictionary that reads where it lies, in a file that
  // does not: its references are taken only when they pass the checks a
  // rebuilt one passes (every object met in the writer's order, each key a
  // text named once), since bytes changed among them, or taken out, leave a
  // dictionary of the same count whose references name other records' keys
  // and values. One whose references do not pass names nothing.
  void checkTopEntries(std::size_t from, std::size_t length, bool allObjects) {
    topEntries_.clear();
    if (from > b_.size() || length > b_.size() - from) return;
    std::vector<Shape> shapes;
    std::vector<std::uint64_t> ends;
    describeObjects(shapes, ends);
    const TopRebuild::Layout layout{b_.data() + from, length, length, refSize_, top_, &shapes, &ends, allObjects};
    const std::vector<Shape> placedShapes = shapes;
    const std::vector<std::uint64_t> placedEnds = ends;
    TopRebuild::Layout strictLayout = layout;
    strictLayout.shapes = &placedShapes;
    strictLayout.ends = &placedEnds;
    // The object after it not read where the table says: the damage that
    // reached it may have begun among the dictionary's last references.
    if (allObjects) {
      const auto jt = std::size_t(std::find(order_.begin(), order_.end(), top_) - order_.begin());
      if (jt + 1 < order_.size() && at(jt + 1) == 0) {
        if (auto checked = TopRebuild(strictLayout).runDamaged(true)) {
          // (Not every object placed: the damaged one is among them.)
          topEntries_ = std::move(*checked);
          return;
        }
      }
    }
    if (TopRebuild strict(layout); auto checked = strict.run()) {
      topEntries_ = std::move(*checked);
      certain_ = strict.everyObjectPlaced();
      return;
    }
    // Every object read where the table says: the damage is among the
    // dictionary's own references, and those around it are taken, unless
    // explaining the references so spoils most of them: a list or record
    // whose own references were changed then tells a wrong end of what it
    // holds, and the walk is checked again below without it.
    const auto found = [&](std::size_t x) { return x < starts_.size() && starts_[x] != 0; };
    bool placed = allObjects;
    for (std::size_t x = 0; x < shapes.size() && placed; ++x)
      placed = found(x) && (x == top_ || shapes[x] != Shape::Unknown);
    if (placed) {
      TopRebuild around(strictLayout);
      auto checked = around.runDamaged();
      if (checked && 2 * checked->size() >= around.entries()) {
        topEntries_ = std::move(*checked);
        return;
      }
    }
    // A list or record with bytes changed among its own references may still
    // read, and then tells a wrong end of what it holds; and bytes changed
    // over several objects may leave the last of them reading as another
    // kind, just before the next whole one. The references are checked again
    // with no list's or record's end known, and nothing known of an object
    // beside one that does not read, as where such objects do not read.
    for (std::size_t x = 0; x < shapes.size(); ++x) {
      if (shapes[x] == Shape::Container) ends[x] = 0;
      if (x != top_ && ((x > 0 && x - 1 != top_ && !found(x - 1)) || (x + 1 < shapes.size() && !found(x + 1)))) {
        shapes[x] = Shape::Unknown;
        ends[x] = 0;
      }
    }
    if (auto checked = TopRebuild(layout).run()) {
      topEntries_ = std::move(*checked);
      return;
    }
    // Some of its references no reading passes: those around them are taken
    // (where every object is known; read up to a lost end, the dictionary
    // lies whole before the cut, or not at all).
    if (!allObjects) return;
    if (auto checked = TopRebuild(strictLayout).runDamaged()) topEntries_ = std::move(*checked);
  }

  // The entries of a top dictionary that does not read, found again from its
  // bytes and the objects after it, which lie as the writer laid them out.
  bool rebuildTopEntries() {
    const std::size_t n = order_.size();
    const auto jt = std::size_t(std::find(order_.begin(), order_.end(), top_) - order_.begin());
    if (jt + 1 >= n) return false;
    // Where its bytes begin now: after the object before it, or where the
    // table says when it is the first.
    if (offsetOf(jt) > b_.size() || offsetOf(jt + 1) - offsetOf(jt) > b_.size()) return false;
    std::size_t from = std::size_t(offsetOf(jt));
    if (jt > 0) {
      if (at(jt - 1) == 0) return false;
      from = at(jt - 1) + std::size_t(offsetOf(jt) - offsetOf(jt - 1));
    }
    // Where they end: at the first object found after it, less what lay
    // between them.
    std::size_t k = jt + 1;
    while (k < n && at(k) == 0) ++k;
    if (k == n || offsetOf(k) - offsetOf(jt + 1) > at(k) || at(k) - (offsetOf(k) - offsetOf(jt + 1)) < from) return false;
    const std::size_t end = at(k) - std::size_t(offsetOf(k) - offsetOf(jt + 1));

    std::vector<Shape> shapes;
    std::vector<std::uint64_t> ends;
    describeObjects(shapes, ends);
    const TopRebuild::Layout layout{b_.data() + from, end - from, std::size_t(offsetAfter(jt) - offsetOf(jt)),
                                    refSize_, top_, &shapes, &ends};
    TopRebuild rebuild(layout);
    auto rebuilt = rebuild.run();
    if (!rebuilt) {
      // Bytes taken out, or changed besides: the references around them.
      rebuild = TopRebuild(layout);
      rebuilt = rebuild.runDamaged();
    }
    if (!rebuilt) return false;
    topEntries_ = std::move(*rebuilt);
    // Objects between the dictionary and the first object found after it
    // (set aside as they read both unmoved, among the dictionary's bytes, and
    // moved, right after them) lie after them, when no explanation puts bytes
    // between. Nor does one when the first of them is the dictionary's first
    // key (every explanation names it so, as the writer does) and what lies
    // where the dictionary's bytes ended when written begins no text: bytes
    // put in after the dictionary leave that key where it was, or leave it
    // whole just after them.
    const std::size_t firstAfter = from + std::size_t(offsetAfter(jt) - offsetOf(jt));
    const bool keyAfter = order_[jt + 1] == 1 && firstAfter < b_.size() && (b_[firstAfter] >> 4) != 0x5 &&
                          (b_[firstAfter] >> 4) != 0x6;
    if (rebuild.endsWhereItsBytesEnd() || keyAfter) {
      const std::int64_t by = std::int64_t(end) - std::int64_t(offsetOf(jt + 1));
      for (std::size_t j = jt + 1; j < k; ++j) {
        const std::size_t place = placedAt(j, by, end, at(k));
        if (place == 0) break;
        starts_[order_[j]] = place;
      }
    }
    return true;
  }

  // Where the object `j`-th in the file's order was found (0: not found).
  std::size_t at(std::size_t j) const { return starts_[order_[j]]; }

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
  std::vector<TopEntry> topEntries_;
  // Whether the top dictionary's references passed every check with every
  // object it names placed where the writer put it.
  bool certain_ = false;
  mutable std::size_t reads_ = 0;
  // Through the table: where it lies, where the objects ended when it was
  // written, the offsets it gives by index, and the indices in the file's order.
  std::size_t tableAt_ = 0;
  std::uint64_t objectsEnd_ = 0;
  std::vector<std::uint64_t> offsets_;
  std::vector<std::size_t> order_;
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

std::vector<std::pair<std::string, Value>> salvageEntries(
    const Bytes& bytes, const std::optional<Bytes>& lastGood,
    const std::function<const StoredKind*(std::string_view key)>& kindOf) {
  std::vector<std::pair<std::string, Value>> damaged;
  std::vector<std::string> partial;
  Salvage salvage(bytes);
  const bool located = salvage.locate();
  if (located) damaged = salvage.entries(kindOf, &partial);
  if (!lastGood) return damaged;
  // The copy may be damaged too (both written when the disk failed): what
  // of it passes the checks, as for the file. A copy that is no binary list
  // is read as it is.
  std::vector<std::pair<std::string, Value>> kept;
  std::vector<std::string> copyPartial;
  Salvage copySalvage(*lastGood);
  if (copySalvage.locate()) kept = copySalvage.entries(kindOf, &copyPartial);
  const bool copyRead = kept.empty();
  if (copyRead) {
    const auto copy = parsePlist(*lastGood);
    if (!copy || !copy->is_object()) return damaged;
    for (const auto& [key, value] : copy->items()) {
      const StoredKind* kind = kindOf(key);
      if (!kind) continue;
      if (kind->kinds == kStoredList && kind->element && value.is_array()) {
        Value records = Value::array();
        for (const Value& element : value)
          if (readsAsKind(element, *kind->element)) records.push_back(element);
        if (!records.empty()) kept.emplace_back(key, std::move(records));
      } else if (readsAsKind(value, *kind)) {
        kept.emplace_back(key, value);
      }
    }
  }
  // The damaged bytes' own entries win when their dictionary named them with
  // certainty, a list of records that lost some of them aside; otherwise
  // (references checked with objects around them unplaced, which bytes
  // changed at random may pass) the copy's do when it named them so, the
  // damaged bytes adding what the copy does not hold. Where neither is
  // certain, the file's, which is the newer.
  const auto holds = [](const auto& entries, const std::string& key) {
    return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == key; });
  };
  const auto lists = [](const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  const bool certain = located && salvage.namesCertainly();
  std::vector<std::pair<std::string, Value>> out;
  for (auto& entry : damaged) {
    const bool fileSure = certain && !lists(partial, entry.first);
    const bool copySure = (copyRead || copySalvage.namesCertainly()) && !lists(copyPartial, entry.first);
    if (fileSure || !copySure || !holds(kept, entry.first)) out.push_back(std::move(entry));
  }
  for (auto& entry : kept)
    if (!holds(out, entry.first)) out.push_back(std::move(entry));
  return out;
}

}  // namespace platform
