/*
 * Checks, compares, trims and shares whole values, keeping nodes still to visit in a
 * heap-allocated list of pointers. Those pointers lead into the caller's values, so nothing may
 * change a value while it is being walked. Trimming is layered: rows are cut down to named keys,
 * and each member kept passes through the null-removing copy.
 */
#include "platform/foundation/ValueCopy.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/FreedOffMainLoop.h"

namespace platform {

bool holdsNull(const Value& value) {
  std::vector<const Value*> pending{&value};
  while (!pending.empty()) {
    const Value* v = pending.back();
    pending.pop_back();
    if (v->is_null()) return true;
    if (v->is_array() || v->is_object()) {
      for (const auto& item : *v) pending.push_back(&item);
    }
  }
  return false;
}

Value withoutNulls(const Value& value) {
  if (value.is_null()) return Value();
  Value out;
  // Each pair: a source container and its copy, already in place in `out`. A
  // copy's children are all added before any of them is filled, so the
  // addresses held for them stay valid.
  std::vector<std::pair<const Value*, Value*>> pending;
  // Containers come back empty, so their nulls are never copied and their children are filled in
  // later; anything else is copied whole.
  auto shell = [](const Value& v) {
    if (v.is_object()) return Value::object();
    if (v.is_array()) return Value::array();
    return v;
  };
  out = shell(value);
  if (value.is_array() || value.is_object()) pending.emplace_back(&value, &out);
  while (!pending.empty()) {
    auto [source, copy] = pending.back();
    pending.pop_back();
    // Runs parallel to the copy's children. For [1, null, [2]], kept points at 1 and [2] while the
    // copy is [1, []], so index 1 pairs the empty array with its source.
    std::vector<const Value*> kept;
    for (auto it = source->begin(); it != source->end(); ++it) {
      if (it.value().is_null()) continue;
      kept.push_back(&it.value());
      if (source->is_object()) copy->emplace(it.key(), shell(it.value()));
      else copy->push_back(shell(it.value()));
    }
    // The copy holds the kept children in the source's order.
    std::size_t i = 0;
    for (auto it = copy->begin(); it != copy->end(); ++it, ++i)
      if (it->is_array() || it->is_object()) pending.emplace_back(kept[i], &*it);
  }
  return out;
}

bool sameContent(const Value& a, const Value& b) {
  std::vector<std::pair<const Value*, const Value*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    // Kinds are compared before contents, so values of different types never reach the != below.
    if (x->type() != y->type()) return false;
    if (x->is_object()) {
      // With equal sizes, finding every key of x in y is enough; without this check {a} would
      // match {a, b}.
      if (x->size() != y->size()) return false;
      for (auto it = x->begin(); it != x->end(); ++it) {
        auto found = y->find(it.key());
        if (found == y->end()) return false;
        pending.emplace_back(&it.value(), &*found);
      }
    } else if (x->is_array()) {
      if (x->size() != y->size()) return false;
      for (std::size_t i = 0; i < x->size(); ++i) pending.emplace_back(&(*x)[i], &(*y)[i]);
    } else if (*x != *y) {
      return false;
    }
  }
  return true;
}

Value withOnlyKeys(const Value& dictionary, std::span<const char* const> keys) {
  Value kept = Value::object();
  if (!dictionary.is_object()) return kept;
  for (const char* key : keys) {
    // An absent key and a null member end alike: the key is missing from the result.
    const auto found = dictionary.find(key);
    if (found != dictionary.end() && !found->is_null()) kept[key] = withoutNulls(*found);
  }
  return kept;
}

void appendWithOnlyKeys(Value& rows, const Value& list, std::span<const char* const> keys) {
  if (!rows.is_array()) rows = Value::array();
  if (!list.is_array()) return;
  // An element that is not a dictionary still adds an empty one, so rows grows by exactly the
  // length of list.
  for (const auto& element : list) rows.push_back(withOnlyKeys(element, keys));
}

bool holdsOtherKeys(const Value& dictionary, std::span<const char* const> keys) {
  if (!dictionary.is_object()) return false;
  for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
    const std::string_view key = it.key();
    // Compares the characters, not the pointers. With no keys named, any member counts as another
    // one.
    if (std::none_of(keys.begin(), keys.end(), [key](const char* named) { return key == named; })) return true;
  }
  return false;
}

std::shared_ptr<const Value> shareValue(Value value, std::size_t sourceBytes) {
  // The limit itself counts as large: 65536 bytes goes this way, 65535 does not.
  if (sourceBytes >= kLargeValueSourceBytes) return shareFreedOffMainLoop(std::move(value));
  return std::make_shared<const Value>(std::move(value));
}

}  // namespace platform
