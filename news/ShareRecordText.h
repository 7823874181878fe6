#pragma once
// Filling a share record from an article's or a picture's entry.
#include "platform/foundation/Value.h"

namespace vorn {

// The entry's value under `fromKey`, when present, goes into the share record
// as a text under `toKey`; a missing one stays out.
inline void copyShareText(const platform::Value& from, const char* fromKey, platform::Value& to, const char* toKey) {
  const platform::Value& value = platform::valueFor(from, fromKey);
  if (value.is_null()) return;
  to[toKey] = platform::plainTextOf(value);
}

}  // namespace vorn
