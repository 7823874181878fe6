// How an answer reads as its kind: the service's answer whole, no answer of
// the service, or the service's answer whose records its screen cannot read
// (none of the ids asked, a record without a member its rows need).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "net/AnswerKind.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"

namespace vorn {
namespace {

// Models asked by id, each a table: what the comparison asks of its service.
const AnswerKind kAskedModelsKind{"models asked by id", {.at = {"models"},
                                                        .fields = {"config"},
                                                        .askedBy = "ids",
                                                        .separator = '_',
                                                        .idField = "id"}};
// Brands in letter groups, each opening sub-brands or standing for a series.
const AnswerKind kLetterBrandsKind{"brands by letter", [](const platform::Value& json) {
  // Only the outer list is tested here, since a letter may come without brands:
  // {"letters":[{"letter":"A"}]} still holds with no brand to read. What each brand needs is left
  // to the fields, where "subBrands|price" is met by either member, so an empty subBrands list is
  // enough and so is a price alone.
  return holdsArrayMember(json, "letters");
}, {.at = {"letters", "brands"}, .fields = {"id", "subBrands|price"}}};
// A list carried as JSON text in "msg", as the favourites carry theirs.
const AnswerKind kTextListKind{"a list in a text", {.at = {"msg", "posts"}, .jsonText = "msg", .fields = {"postId"}}};
// One record, the answer itself.
const AnswerKind kOneRecordKind{"one record", {.fields = {"name"}, .single = true}};
// A page of records, the answer itself, of any length.
const AnswerKind kRecordPageKind{"a page of records", isListOfRecords, {.fields = {"title"}}};
// A table that may have no groups at all, told by its own test.
const AnswerKind kOptionalGroupsKind{"a table of optional groups", [](const platform::Value& json) {
  // Either key is enough, so {"country":"德国"} holds although the path to its records leads
  // nowhere. The dictionary test comes first, so neither key is looked up in a list or a text.
  return platform::isDictionary(json) && (platform::hasKey(json, "groups") || platform::hasKey(json, "country"));
}, {.at = {"groups"}, .fields = {"rows"}}};
// A picture's bytes, which have no records.
const AnswerKind kPictureBytesKind{"a picture", holdsWholePicture};

// Builds an answer from one body in two forms, its raw bytes and its parsed JSON, so that kinds
// told by bytes and kinds told by members can both be read from it.
ApiAnswer answerOf(const std::string& body) {
  auto parsed = platform::parseJson(std::string_view(body));
  // A body that does not parse, such as "<html>", keeps its bytes but gets a null JSON pointer.
  // The parse result is tested before its value is moved out.
  return ApiAnswer(std::make_shared<const platform::Value>(platform::dataValue(body)),
                   parsed ? std::make_shared<const platform::Value>(std::move(*parsed)) : nullptr);
}

// Turns a reading into text so that a failed expectation prints a word instead of a bare enum
// value.
const char* nameOf(AnswerReading reading) {
  switch (reading) {
    case AnswerReading::Holds: return "Holds";
    case AnswerReading::NotItsAnswer: return "NotItsAnswer";
    case AnswerReading::RecordsUnread: return "RecordsUnread";
  }
  // Reached only by a value outside the three enumerators. With no default label above, a compiler
  // that checks switches can point out an enumerator added later.
  return "?";
}

TEST(AnswerKindReading, EachAnswerReadsAsItsKindNoAnswerOrRecordsItsScreenCannotRead) {
  using R = AnswerReading;
  struct Case {
    const char* what;
    const AnswerKind* kind;
    const char* body;
    // Null leaves "ids" out of the request, while "" puts it in with nothing named. An empty list
    // of models holds in both cases.
    const char* ids;  // the request's "ids", null for none
    R reading;
  };
  // The readings fall in two steps. A body whose list is missing or of the wrong type is
  // NotItsAnswer; once the list is found, its records decide between Holds and RecordsUnread. For
  // "1_2" the ids asked are 1 and 2: finding 2 alone holds, a numeric 2 matches as well as a text
  // one, and finding only 3 is RecordsUnread. One record lacking a needed member spoils the whole
  // answer, even beside a good one, but entries that are no dictionaries, such as 7 or "x", are
  // passed over.
  const Case cases[] = {
      {"every model asked", &kAskedModelsKind, R"({"models":[{"id":"1","config":[]},{"id":2,"config":[]}]})", "1_2", R::Holds},
      {"one of the models asked", &kAskedModelsKind, R"({"models":[{"id":"2","config":[]}]})", "1_2", R::Holds},
      {"an empty list where models were asked", &kAskedModelsKind, R"({"models":[]})", "1_2", R::RecordsUnread},
      {"an empty list where none were asked", &kAskedModelsKind, R"({"models":[]})", "", R::Holds},
      {"an empty list of a request naming nothing", &kAskedModelsKind, R"({"models":[]})", nullptr, R::Holds},
      {"other models only", &kAskedModelsKind, R"({"models":[{"id":"3","config":[]}]})", "1_2", R::RecordsUnread},
      {"a model without its table", &kAskedModelsKind, R"({"models":[{"id":"1"}]})", "1", R::RecordsUnread},
      {"a table that is null", &kAskedModelsKind, R"({"models":[{"id":"1","config":null}]})", "1", R::RecordsUnread},
      {"one model of two without its table", &kAskedModelsKind,
       R"({"models":[{"id":"1","config":[]},{"id":"2"}]})", "1_2", R::RecordsUnread},
      {"odd entries passed over", &kAskedModelsKind, R"({"models":[7,"x",{"id":"1","config":[]}]})", "1", R::Holds},
      {"a refusal", &kAskedModelsKind, R"({"status":"0","msg":"系统繁忙"})", "1", R::NotItsAnswer},
      {"its member of the wrong type", &kAskedModelsKind, R"({"models":"none"})", "1", R::NotItsAnswer},
      {"its member as JSON text", &kAskedModelsKind, R"({"models":"[]"})", "", R::NotItsAnswer},
      {"bytes that are no JSON", &kAskedModelsKind, "<html>", "1", R::NotItsAnswer},

      {"brands opening sub-brands or a series", &kLetterBrandsKind,
       R"({"letters":[{"brands":[{"id":1,"subBrands":[]},{"id":2,"price":"9万"}]},{"letter":"B"}]})", nullptr, R::Holds},
      {"a brand opening nothing", &kLetterBrandsKind,
       R"({"letters":[{"brands":[{"id":1,"subBrands":[]}]},{"brands":[{"id":2}]}]})", nullptr, R::RecordsUnread},
      {"a brand without its id", &kLetterBrandsKind, R"({"letters":[{"brands":[{"price":"9万"}]}]})", nullptr,
       R::RecordsUnread},
      {"letters without brands", &kLetterBrandsKind, R"({"letters":[{"letter":"A"}]})", nullptr, R::Holds},

      {"a list in its text", &kTextListKind, R"({"status":1,"msg":"{\"posts\":[{\"postId\":\"5\"}]}"})", nullptr, R::Holds},
      {"a list in its text without ids", &kTextListKind, R"({"status":1,"msg":"{\"posts\":[{\"title\":\"t\"}]}"})",
       nullptr, R::RecordsUnread},
      {"a text that is a message", &kTextListKind, R"({"status":0,"msg":"请先登录"})", nullptr, R::NotItsAnswer},

      {"the one record", &kOneRecordKind, R"({"name":"沃恩"})", nullptr, R::Holds},
      {"a refusal for the record", &kOneRecordKind, R"({"status":"0","msg":"系统繁忙"})", nullptr, R::NotItsAnswer},
      {"a list for the record", &kOneRecordKind, R"([{"name":"沃恩"}])", nullptr, R::NotItsAnswer},

      {"a page", &kRecordPageKind, R"([{"title":"a"},{"title":"b"}])", nullptr, R::Holds},
      {"an empty page", &kRecordPageKind, "[]", nullptr, R::Holds},
      {"a page of another list", &kRecordPageKind, R"([{"msgid":"1"}])", nullptr, R::RecordsUnread},
      {"a refusal for the page", &kRecordPageKind, R"({"status":"0","msg":"系统繁忙"})", nullptr, R::NotItsAnswer},

      {"a table of groups", &kOptionalGroupsKind, R"({"groups":[{"rows":[]}]})", nullptr, R::Holds},
      {"a table without groups", &kOptionalGroupsKind, R"({"country":"德国"})", nullptr, R::Holds},
      {"a group without rows", &kOptionalGroupsKind, R"({"groups":[{"name":"x"}]})", nullptr, R::RecordsUnread},
  };
  for (const Case& c : cases) {
    // All rows share the expectations below, so the trace is what tells which row failed.
    SCOPED_TRACE(c.what);
    platform::Value request = platform::dictionary();
    if (c.ids) request["ids"] = c.ids;
    const AnswerReading reading = c.kind->read(answerOf(c.body), request);
    // Compares the characters of the two names, not their pointers.
    EXPECT_STREQ(nameOf(reading), nameOf(c.reading));
    // heldBy must agree with read and be true for Holds alone: RecordsUnread counts as not held,
    // just like NotItsAnswer.
    EXPECT_EQ(c.kind->heldBy(answerOf(c.body), request), c.reading == R::Holds);
  }
}

TEST(AnswerKindReading, KindsAreListedWithWhatTheirScreensReadAndKindsOfBytesWithNone) {
  // The kinds above are only constructed, never handed to a list here, so finding them shows that
  // construction is enough to register them.
  const auto kinds = AnswerKind::registered();
  for (const AnswerKind* kind : {&kAskedModelsKind, &kLetterBrandsKind, &kTextListKind, &kOneRecordKind}) {
    SCOPED_TRACE(kind->name());
    // The search compares addresses, so the very constant must be listed; another kind of the same
    // name would not do.
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end());
    // Asserted because the next line dereferences it. A failure ends the whole test, leaving the
    // remaining kinds unchecked.
    ASSERT_TRUE(kind->records());
    EXPECT_FALSE(kind->records()->fields.empty());
  }
  // This kind was given a test of the bytes and no description of records, so there is nothing for
  // it to return.
  EXPECT_FALSE(kPictureBytesKind.records());
}

}  // namespace
}  // namespace vorn
