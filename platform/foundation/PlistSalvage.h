#pragma once
// What can still be read of a damaged binary property list (one cut short, or
// with some bytes changed), for stores whose contents must not be lost with
// the file: the objects are found through the offset table when the file's end
// is whole, else read one after the other from the start, as they are laid
// out, and only the parts that read whole are taken.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"

namespace platform {

// The elements of the array the top dictionary holds under `key` that can be
// read whole, in order; an element that cannot is left out. Empty when the
// bytes are not a binary property list, or nothing of that array can be read.
// Never throws; bounded by the bytes' length.
std::vector<Value> salvageArrayElements(const Bytes& bytes, std::string_view key);
// The value the top dictionary holds under `key` when all of it reads whole;
// nullopt otherwise. Never throws; bounded by the bytes' length.
std::optional<Value> salvageValue(const Bytes& bytes, std::string_view key);
// Every entry of the top dictionary whose key and value read whole, in the
// file's order; an entry that does not is left out. Empty when the bytes are
// not a binary property list. Never throws; bounded by the bytes' length.
std::vector<std::pair<std::string, Value>> salvageEntries(const Bytes& bytes);

}  // namespace platform
