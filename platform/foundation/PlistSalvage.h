#pragma once
// What can still be read of a damaged binary property list (one cut short,
// with bytes changed, put in or taken out), for stores whose contents must not
// be lost with the file. When the file's end reads as a trailer, the offset
// table is read where it truly lies, just before the trailer, and the file's
// length beyond what the trailer says is the shift of every object after the
// damage: the objects before it are found where the table says, those after
// it that far further on, and the one the damage fell into is set aside.
// Objects between two damages are found at the shift the first gave them.
// When the top dictionary, which names every record, is damaged by bytes put
// in among its references, its entries are found again from its bytes and
// the objects after it, which lie in the order the writer (libplist) gives
// them: only an entry every way of reading them agrees on is taken, so a value
// is never paired with another record's key. Bytes changed or taken out
// among its references spoil those they fall on: the entries around them are
// taken where every shortest run of spoiled references that lets the rest
// pass the checks leaves them read the same, and a reference beside the run
// that names an object met before (as changed bytes may) is left with it. When the end is lost, the
// objects are read one after the other from the start, as they are laid out.
// Only what reads whole, and as its kind, is taken.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/StoredKind.h"
#include "platform/foundation/Value.h"

namespace platform {

// The elements of the array the top dictionary holds under `key` that can be
// read whole and read as `element`, in order; any other is left out. Empty
// when the bytes are not a binary property list, or nothing of that array can
// be read. Never throws; bounded by the bytes' length.
std::vector<Value> salvageArrayElements(const Bytes& bytes, std::string_view key, const StoredKind& element);
// The value the top dictionary holds under `key` when all of it reads whole
// and as `kind`; nullopt otherwise. Never throws; bounded by the bytes' length.
std::optional<Value> salvageValue(const Bytes& bytes, std::string_view key, const StoredKind& kind);
// Every entry of the top dictionary whose key and value read whole, and whose
// value reads as the kind `kindOf` gives its key, in the file's order; an
// entry that does not, or whose key has no kind (nullptr), is left out. A
// list whose elements have a kind of their own (a list of records) keeps the
// elements that read whole and as that kind, and is left out when none does. Empty
// when the bytes are not a binary property list. Never throws; bounded by the
// bytes' length.
std::vector<std::pair<std::string, Value>> salvageEntries(
    const Bytes& bytes, const std::function<const StoredKind*(std::string_view key)>& kindOf);
// The same, with what a copy of the list's last good contents (`lastGood`,
// written beside it) holds under the keys the damaged bytes give no entry
// for, read as their kinds: an entry the damaged bytes name with certainty
// is theirs, never the copy's (the copy may be older). The copy may be
// damaged too: what of it passes the checks is taken, as from the file. A
// copy that gives nothing adds nothing.
std::vector<std::pair<std::string, Value>> salvageEntries(
    const Bytes& bytes, const std::optional<Bytes>& lastGood,
    const std::function<const StoredKind*(std::string_view key)>& kindOf);

}  // namespace platform
