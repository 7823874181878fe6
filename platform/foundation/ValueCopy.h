#pragma once
// Walks over whole values that came from outside (answers, stored files), done
// without recursion: however deep a value nests, the stack stays flat.
#include <cstddef>
#include <memory>
#include <span>

#include "platform/foundation/Value.h"

namespace platform {

// True when a null stands anywhere in the value (a property list cannot hold one).
bool holdsNull(const Value& value);
// A copy with every null in a dictionary or array left out, at any depth.
Value withoutNulls(const Value& value);
// Whether the two hold the same: the same kinds and values, arrays in the same
// order, dictionaries with the same keys in any order (as a property list
// treats them).
bool sameContent(const Value& a, const Value& b);
// The named members of a dictionary (nulls left out, at any depth), without
// the rest: an empty dictionary for anything else.
Value withOnlyKeys(const Value& dictionary, std::span<const char* const> keys);
// Appends to the array `rows` each element of the array `list` with only the
// named members (withOnlyKeys): what a screen keeps of a page of records.
void appendWithOnlyKeys(Value& rows, const Value& list, std::span<const char* const> keys);
// Whether the dictionary holds a member not named in `keys`.
bool holdsOtherKeys(const Value& dictionary, std::span<const char* const> keys);

// From this many bytes read (an answer's body, a stored file), a value's tree
// is large: freeing it costs the main loop milliseconds.
inline constexpr std::size_t kLargeValueSourceBytes = 64 * 1024;
// `value`, read from `sourceBytes` bytes, shared among its holders. A large
// one is let go on a background worker when its last holder lets go on the
// main loop's thread (shareFreedOffMainLoop), whoever holds it.
std::shared_ptr<const Value> shareValue(Value value, std::size_t sourceBytes);

}  // namespace platform
