#pragma once
// What a cached service's answer holds, named once beside the service's path:
// the brand list a non-empty list of brands, the focus pictures their list of
// pictures, an advert's picture a whole picture. Any JSON parses, and the
// portal answers a refusal ({"status":"0","msg":"系统繁忙"}) as readily as a
// list: the response cache stores an answer only when it holds its kind, and
// hands a stored one to a screen only when it still does, or a cache-first
// screen would show the refusal at every launch instead of asking again.
//
// A kind registers itself as it is made, so the kinds the client caches can
// be listed (AnswerKind::registered()). Kinds live as long as the program:
// define each at namespace scope in the source of the service that asks.
//   // CarStroe.h:   extern const AnswerKind kBrandListAnswer;
//   // CarStroe.cpp: const AnswerKind kBrandListAnswer{"the brand list", holdsBrands};
// A judgement reads the answer's top members only (and the first records of
// a list where an empty one is no answer): it runs on the main loop for a
// fresh answer of any size.
#include <vector>

#include "net/ApiAnswer.h"

namespace vorn {

class AnswerKind {
 public:
  // Whether an answer's JSON (present) holds the kind.
  using JsonHolds = bool (*)(const platform::Value& json);
  // Whether an answer, as the layer read it, holds the kind (pictures, bytes).
  using AnswerHolds = bool (*)(const ApiAnswer& answer);

  AnswerKind(const char* name, JsonHolds holds);
  AnswerKind(const char* name, AnswerHolds holds);
  AnswerKind(const AnswerKind&) = delete;
  AnswerKind& operator=(const AnswerKind&) = delete;

  const char* name() const { return name_; }
  // Whether the answer, fresh or stored, is one of this kind. An answer
  // without JSON holds no JSON kind.
  bool heldBy(const ApiAnswer& answer) const;

  // Every kind made so far, in the order made.
  static std::vector<const AnswerKind*> registered();

 private:
  const char* name_;
  JsonHolds jsonHolds_ = nullptr;
  AnswerHolds answerHolds_ = nullptr;
};

// The judgements most kinds are made of.
// A dictionary whose `key` is an array (of any length).
bool holdsArrayMember(const platform::Value& json, const char* key);
// A dictionary whose `key` is an array holding at least one dictionary.
bool holdsRecordsMember(const platform::Value& json, const char* key);
// An array whose members are dictionaries (of any length: an empty page is a page).
bool isListOfRecords(const platform::Value& json);
// The answer's bytes are a whole picture of a format the client decodes.
bool holdsWholePicture(const ApiAnswer& answer);

}  // namespace vorn
