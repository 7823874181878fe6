/*
 * Checks a value against a declared shape, descending through record fields and list elements and
 * stopping at the first mismatch.
 */
#include "platform/foundation/StoredKind.h"

namespace platform {

bool readsAsKind(const Value& value, const StoredKind& kind) {
  // A value of none of these types gives 0, which shares no bit with any set, so it fails even
  // kStoredAnything.
  const unsigned is = value.is_string()                                   ? kStoredText
                      : value.is_boolean()                                ? kStoredFlag
                      : value.is_number()                                 ? kStoredNumber
                      : value.is_binary()                                 ? kStoredData
                      : value.is_array()                                  ? kStoredList
                      : value.is_object()                                 ? kStoredRecord
                                                                          : 0u;
  if ((is & kind.kinds) == 0) return false;
  if (is == kStoredRecord) {
    for (const StoredField& field : kind.fields) {
      const auto at = value.find(field.key);
      // An absent field matters only when required; a present one whose declared kind is nullptr
      // may hold anything.
      if (at == value.end()) {
        if (field.required) return false;
      } else if (field.kind && !readsAsKind(*at, *field.kind)) {
        return false;
      }
    }
  }
  if (is == kStoredList && kind.element)
    for (const Value& element : value)
      if (!readsAsKind(element, *kind.element)) return false;
  return true;
}

}  // namespace platform
