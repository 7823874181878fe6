/*
 * Answers a read by key from one of two dictionaries, chosen by holderOf, so a written value hides
 * the loaded one without changing the shared answer.
 */
#include "account/ProfileRecord.h"

#include <utility>

namespace vorn {

void ProfileRecord::load(ParsedAnswer answer) {
  loaded_ = answer && answer->is_object() ? std::move(answer) : nullptr;
  written_ = platform::dictionary();
}

void ProfileRecord::set(const std::string& key, platform::Value value) { written_[key] = std::move(value); }

const platform::Value& ProfileRecord::holderOf(std::string_view key) const {
  // A key that neither dictionary holds is looked up in the loaded one and gets the usual result
  // for a missing key.
  return platform::hasKey(written_, key) ? written_ : loaded();
}

bool ProfileRecord::has(std::string_view key) const { return platform::hasKey(holderOf(key), key); }

const platform::Value& ProfileRecord::valueFor(std::string_view key) const {
  return platform::valueFor(holderOf(key), key);
}

std::string ProfileRecord::textOf(std::string_view key) const { return platform::textOf(holderOf(key), key); }

std::string ProfileRecord::plainTextOf(std::string_view key) const {
  return platform::plainTextOf(holderOf(key), key);
}

long long ProfileRecord::intValueOf(std::string_view key) const { return platform::intValueOf(holderOf(key), key); }

void ProfileRecord::forEachMember(
    const std::function<void(const std::string&, const platform::Value&)>& visit) const {
  // With a=1, b=2 loaded and b=3, c=4 written, the visits are a=1, b=3, c=4. The visitor must not
  // write to the record meanwhile.
  for (const auto& [key, value] : loaded().items()) visit(key, valueFor(key));
  for (const auto& [key, value] : written_.items())
    if (!platform::hasKey(loaded(), key)) visit(key, value);
}

}  // namespace vorn
