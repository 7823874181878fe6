#pragma once
// An answer of the portal's services as a callback receives it: the answer as
// the HTTP layer read it (the body's bytes as a data value; for a ".json"
// address the parsed value) and the JSON it holds, both made off the main loop
// when the answer is large and shared with the layer, never copied: handing a
// screen a megabyte's parsed list costs two pointers. Screens that read the
// bytes (pictures, pages) take the answer as the value it always was.
#include <initializer_list>
#include <memory>

#include "platform/foundation/Value.h"

namespace vorn {

// The JSON an answer holds, shared with it; null for no answer or bytes that
// are not JSON.
using ParsedAnswer = std::shared_ptr<const platform::Value>;

// The named members of a dictionary answer copied out of it, into a dictionary
// of their own (empty when the answer is no dictionary): a screen that keeps
// what it reads keeps them, never a copy of the rest of a large answer.
platform::Value membersOf(const ParsedAnswer& parsed, std::initializer_list<const char*> names);
// The parsed value, or a null value when there is none.
const platform::Value& parsedOrNull(const ParsedAnswer& parsed);
// The answer's JSON when it is a dictionary, else an empty one: read in place,
// never copied (it lives as long as the answer).
const platform::Value& dictionaryOrEmpty(const ParsedAnswer& parsed);

class ApiAnswer {
 public:
  // No answer: a null value, no JSON.
  ApiAnswer() = default;
  ApiAnswer(std::shared_ptr<const platform::Value> value, ParsedAnswer json)
      : value_(std::move(value)), json_(std::move(json)) {}
  // An answer made from a value on the spot, its JSON read now on this thread:
  // a data value's bytes parsed, any other value (not null) its own JSON.
  static ApiAnswer fromValue(platform::Value value);
  // Stored bytes as the answer they were stored for: a ".json" address's
  // parsed value was stored as a property list (`storedAsPropertyList`).
  static ApiAnswer fromStoredBytes(platform::Bytes bytes, bool storedAsPropertyList);

  // The answer as the layer read it; a null value for no answer.
  const platform::Value& value() const;
  operator const platform::Value&() const { return value(); }
  bool is_null() const { return value().is_null(); }
  // The same value, shared (to write it into the store on a worker).
  const std::shared_ptr<const platform::Value>& sharedValue() const { return value_; }
  const ParsedAnswer& json() const { return json_; }
  // The bytes of a data value (0 for any other value): how large the answer is.
  std::size_t byteCount() const;
  // Whether the answer was read from the store, not from the portal now (a
  // failed request falls back to the one stored for it, telling nobody):
  // what it says may have changed since.
  bool stored() const { return stored_; }

 private:
  std::shared_ptr<const platform::Value> value_;
  ParsedAnswer json_;
  bool stored_ = false;
};

}  // namespace vorn
