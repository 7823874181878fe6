#pragma once
// What a stored value of one kind holds, said by the store that keeps it: a
// value taken back from damaged bytes is trusted only when it reads as its
// kind, so a record whose bytes changed into another type of value (a text
// read as a number) is set aside rather than carried over.
#include <span>

#include "platform/foundation/Value.h"

namespace platform {

// The kinds of value a stored field may hold, as a set: a login record keeps
// its uid as the portal sent it, a text or a number.
enum StoredValueKinds : unsigned {
  kStoredText = 1u << 0,
  kStoredNumber = 1u << 1,
  kStoredFlag = 1u << 2,
  kStoredData = 1u << 3,
  kStoredList = 1u << 4,
  kStoredRecord = 1u << 5,
  kStoredAnything = (1u << 6) - 1,
};

struct StoredKind;
// A field of a record: its key, what it holds, and whether every record has it.
struct StoredField {
  const char* key;
  const StoredKind* kind;
  bool required = false;
};
// What a stored value of one kind holds: its own kinds, the fields of a record
// (a record may hold others, which are not looked at), the kind of a list's
// elements.
struct StoredKind {
  unsigned kinds = kStoredAnything;
  std::span<const StoredField> fields = {};
  const StoredKind* element = nullptr;
};
inline constexpr StoredKind kStoredTextKind{kStoredText};
inline constexpr StoredKind kStoredNumberKind{kStoredNumber};
inline constexpr StoredKind kStoredFlagKind{kStoredFlag};
inline constexpr StoredKind kStoredScalarKind{kStoredText | kStoredNumber | kStoredFlag};
inline constexpr StoredKind kStoredAnyKind{};

// Whether `value` is of `kind`: one of its kinds, each field it declares that
// the record holds of the field's kind, no required field missing, and every
// element of a list of the element's kind.
bool readsAsKind(const Value& value, const StoredKind& kind);

}  // namespace platform
