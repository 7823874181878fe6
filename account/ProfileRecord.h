#pragma once
// The signed-in member's profile as the profile editor and the rename screen
// keep it: the profile service's answer as it came, shared with it and never
// copied, and the few fields the screens write over it (a new gender, birthday,
// region, name, head picture, the rename's books). Reading a key gives the
// written value, else the answer's; a change to the portal carries every key
// of the answer with the written values over it, then the written keys the
// answer lacks, in the order they were first written.
#include <functional>
#include <string>
#include <string_view>

#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"

namespace vorn {

class ProfileRecord {
 public:
  // A fresh load: the answer when it is a dictionary (else none), nothing written.
  void load(ParsedAnswer answer);
  void set(const std::string& key, platform::Value value);

  bool has(std::string_view key) const;
  // The value under `key`, null when neither holds it.
  const platform::Value& valueFor(std::string_view key) const;
  // The value's "%@" text, "(null)" for a key neither holds.
  std::string textOf(std::string_view key) const;
  // The text for showing or storing, "" for a missing or null value.
  std::string plainTextOf(std::string_view key) const;
  long long intValueOf(std::string_view key) const;

  // Every member, as a change sends them.
  void forEachMember(const std::function<void(const std::string&, const platform::Value&)>& visit) const;

  // The answer as loaded (an empty dictionary before one) and what was written since.
  const platform::Value& loaded() const { return dictionaryOrEmpty(loaded_); }
  const platform::Value& written() const { return written_; }

 private:
  // The dictionary that holds `key`: the written fields first.
  const platform::Value& holderOf(std::string_view key) const;

  ParsedAnswer loaded_;
  platform::Value written_ = platform::dictionary();
};

}  // namespace vorn
