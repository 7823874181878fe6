#pragma once
// What a cached service's answer holds, named once beside the service's path:
// the brand list a non-empty list of brands, each with its id, name and
// sub-brands, the compared models' parameters a table for at least one of
// the models asked, an advert's picture a whole picture. Any JSON parses, and
// the portal answers a refusal ({"status":"0","msg":"系统繁忙"}) as readily as
// a list: the response cache stores an answer only when it holds its kind,
// and hands a stored one to a screen only when it still does, or a
// cache-first screen would show the refusal, an empty list or records it
// cannot read at every launch instead of asking again.
//
// A JSON kind says what its screen reads of the answer's records
// (AnswerRecords): where they lie, the members a row cannot do without and,
// for a service asked for records by their ids, which ids the request names.
// So a kind tells three readings apart: the service's answer whole, no answer
// of the service at all (a refusal, another service's answer, which a screen
// may still read: it shows the refusal's message), and the service's answer
// whose records its screen cannot read (every one of the asked models
// missing, a record without its name), which no screen can show.
//
// A kind registers itself as it is made, so the kinds the client caches can
// be listed (AnswerKind::registered()). Kinds live as long as the program:
// define each at namespace scope in the source of the service that asks.
//   // CarStroe.h:   extern const AnswerKind kBrandListAnswer;
//   // CarStroe.cpp: const AnswerKind kBrandListAnswer{"the brand list", holdsBrands,
//   //                   {.at = {"letters", "brands"}, .fields = {"id", "name", "subBrands|price"}}};
// A judgement reads the answer's top members and each record's named members
// only: it runs on the main loop for a fresh answer of any size.
#include <vector>

#include "net/ApiAnswer.h"

namespace vorn {

// What a screen reads of the records of a service's answer.
struct AnswerRecords {
  // The members leading from the answer to its records. An array met on the
  // way is gone through, each of its dictionaries leading on. No members:
  // the answer itself is the list (or, `single`, the record).
  std::vector<const char*> at = {};
  // The one member of `at` whose value is a text holding JSON, read as the
  // JSON it holds (the favourites carry their lists so in "msg").
  const char* jsonText = nullptr;
  // The members every record carries, present and not null, that its screen
  // cannot do without (the name a row shows, the id a tap opens): "a|b" for
  // either of two. Anything in a list that is no dictionary is passed over,
  // as the screens pass it over.
  std::vector<const char*> fields = {};
  // The members lead to one record (a dictionary), not to a list of them.
  bool single = false;
  // For a service asked for records by their ids: the request's parameter
  // naming them, joined by `separator`, and the member of a record holding
  // its id. An answer holding none of the ids asked is not the kind; where
  // nothing is asked, an empty list is an answer.
  const char* askedBy = nullptr;
  char separator = ',';
  const char* idField = nullptr;
};

// How an answer reads as a kind.
enum class AnswerReading {
  Holds,          // the service's answer, its records whole
  NotItsAnswer,   // no answer of the service: a refusal, another service's answer, bytes of no kind
  RecordsUnread,  // the service's answer, but its records lack what its screen reads, or the ids asked
};

class AnswerKind {
 public:
  // Whether an answer's JSON (present) is the service's answer at all.
  using JsonHolds = bool (*)(const platform::Value& json);
  // Whether an answer, as the layer read it, holds the kind (pictures, bytes).
  using AnswerHolds = bool (*)(const ApiAnswer& answer);

  // The service's answer is one that leads to its records' list (or record).
  AnswerKind(const char* name, AnswerRecords records);
  // The service's answer is one `answers` takes, its records as declared
  // (none where the members lead nowhere).
  AnswerKind(const char* name, JsonHolds answers, AnswerRecords records);
  // An answer of bytes, which has no records.
  AnswerKind(const char* name, AnswerHolds holds);
  AnswerKind(const AnswerKind&) = delete;
  AnswerKind& operator=(const AnswerKind&) = delete;

  const char* name() const { return name_; }
  // What the kind's screen reads of its records; null for a kind of bytes.
  const AnswerRecords* records() const { return answerHolds_ ? nullptr : &records_; }

  // How the answer, fresh or stored, reads as this kind for a request with
  // these parameters (a dictionary, or null for none). An answer without
  // JSON is no answer of a JSON kind.
  AnswerReading read(const ApiAnswer& answer, const platform::Value& request) const;
  bool heldBy(const ApiAnswer& answer, const platform::Value& request) const {
    return read(answer, request) == AnswerReading::Holds;
  }
  // The same for a request that names no ids.
  bool heldBy(const ApiAnswer& answer) const;

  // Every kind made so far, in the order made.
  static std::vector<const AnswerKind*> registered();

 private:
  AnswerReading readJson(const platform::Value& json, const platform::Value& request) const;

  const char* name_;
  JsonHolds jsonHolds_ = nullptr;
  AnswerHolds answerHolds_ = nullptr;
  AnswerRecords records_;
};

// The judgements most kinds' own answers are made of.
// A dictionary whose `key` is an array (of any length).
bool holdsArrayMember(const platform::Value& json, const char* key);
// A dictionary whose `key` is an array holding at least one dictionary.
bool holdsRecordsMember(const platform::Value& json, const char* key);
// An array whose members are dictionaries (of any length: an empty page is a page).
bool isListOfRecords(const platform::Value& json);
// The answer's bytes are a whole picture of a format the client decodes.
bool holdsWholePicture(const ApiAnswer& answer);

}  // namespace vorn
