/*
 * Pairs an answer's value with its JSON and reads members out of that JSON, falling back to an
 * empty or null value where there is none. Values made on the spot and stored bytes both end in
 * answerOf, which decides whether the JSON is the value itself or must be parsed from its bytes.
 */
#include "net/ApiAnswer.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/foundation/Plist.h"
#include "platform/foundation/ValueCopy.h"
#include "platform/net/JsonBodyOperation.h"

namespace vorn {
namespace {

std::string_view bytesView(const platform::Value& data) {
  const auto& bytes = data.get_binary();
  // Borrows the bytes: the view holds only while `data` lives.
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// `value` as an answer, read from `sourceBytes` bytes: a large one's tree is
// let go off the main loop, whoever holds it last.
ApiAnswer answerOf(platform::Value value, std::size_t sourceBytes) {
  if (value.is_null()) return {};
  auto shared = platform::shareValue(std::move(value), sourceBytes);
  // One tree serves as both value and JSON, so the two pointers share it.
  if (!platform::isData(*shared)) return {shared, shared};
  return {shared, platform::net::JsonBodyOperation::parseBody(bytesView(*shared))};
}

}  // namespace

platform::Value membersOf(const ParsedAnswer& parsed, std::initializer_list<const char*> names) {
  platform::Value members = platform::dictionary();
  if (!parsed || !parsed->is_object()) return members;
  // A name the answer lacks is left out, not set to null.
  for (const char* name : names)
    if (const auto member = parsed->find(name); member != parsed->end()) members[name] = *member;
  return members;
}

const platform::Value& parsedOrNull(const ParsedAnswer& parsed) {
  // Static, since the caller gets a reference that must outlive this call.
  static const platform::Value none;
  return parsed ? *parsed : none;
}

const platform::Value& dictionaryOrEmpty(const ParsedAnswer& parsed) {
  static const platform::Value empty = platform::dictionary();
  return parsed && parsed->is_object() ? *parsed : empty;
}

ApiAnswer ApiAnswer::fromValue(platform::Value value) { return answerOf(std::move(value), 0); }

ApiAnswer ApiAnswer::fromStoredBytes(platform::Bytes bytes, bool storedAsPropertyList) {
  // Taken first: the bytes may be moved away below.
  const std::size_t stored = bytes.size();
  auto parsed = storedAsPropertyList ? platform::parsePlist(bytes) : std::nullopt;
  // A property list that does not parse is kept as raw bytes.
  ApiAnswer answer = parsed ? answerOf(std::move(*parsed), stored)
                            : answerOf(platform::Value::binary(std::move(bytes)), stored);
  answer.stored_ = true;
  return answer;
}

const platform::Value& ApiAnswer::value() const {
  static const platform::Value none;
  return value_ ? *value_ : none;
}

std::size_t ApiAnswer::byteCount() const { return value_ && value_->is_binary() ? value_->get_binary().size() : 0; }

}  // namespace vorn
