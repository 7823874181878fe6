// What the response cache keeps reads as its kind, or it is not trusted: over
// every answer the client stores in a tour of every screen, and every kind of
// answer the client names (AnswerKind::registered()). Each kind takes the
// answer its records' declaration describes and refuses it without what its
// screen reads; each stored answer holds a kind the client names; a stored
// answer replaced with the portal's refusal, with another service's answer,
// with its records stripped of what their screen reads or with an empty list
// where its request asked for records by id is never shown, is fetched again
// and stored as its kind once more, home's focus pictures, the hub's picks,
// the brand list and the comparison filling at once; and a portal that
// answers every service with a refusal or another service's answer leaves
// nothing stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CachedListsScript.h"
#include "VornRunFixture.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "app/ShellOptions.h"
#include "app/Tour.h"
#include "cars/compare/CarCompareViewController.h"
#include "cars/series/CarStroe.h"
#include "forum/boards/ForumViewController.h"
#include "forum/boards/HotPostView.h"
#include "home/RootViewController.h"
#include "net/AnswerKind.h"
#include "net/ApiAnswer.h"
#include "net/Vorn5APIClient.h"
#include "net/Vorn5CacheClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

// The portal family's answer when it will not serve a request.
constexpr char kRefusal[] = R"({"status":"0","msg":"系统繁忙"})";

using Kinds = std::set<const AnswerKind*>;

// The kinds the client names that an answer holds, told from its bytes as
// the store reads them (a service's JSON, or a picture's bytes).
Kinds kindsHolding(const std::string& bytes) {
  const auto data = std::make_shared<const platform::Value>(platform::dataValue(bytes));
  const auto parsed = platform::parseJson(std::string_view(bytes));
  const ApiAnswer answer(data, parsed ? std::make_shared<const platform::Value>(*parsed) : nullptr);
  Kinds kinds;
  for (const AnswerKind* kind : AnswerKind::registered())
    if (kind->heldBy(answer)) kinds.insert(kind);
  return kinds;
}

bool shareAKind(const Kinds& a, const Kinds& b) {
  for (const AnswerKind* kind : a)
    if (b.count(kind)) return true;
  return false;
}

std::string kindNames(const Kinds& kinds) {
  std::string names;
  for (const AnswerKind* kind : kinds) names += std::string(names.empty() ? "" : ", ") + kind->name();
  return names;
}

// A stored answer of the tour's home: its file under the home, bytes and kinds.
struct StoredAnswer {
  std::string file;
  std::string bytes;
  Kinds kinds;
};

// The stored answers a home holds (Caches/DataCacheDir, each named by its
// request's key), not the records beside them: no record's name begins as a
// key does.
std::vector<StoredAnswer> storedAnswersIn(const fs::path& home) {
  std::vector<StoredAnswer> answers;
  const fs::path folder = home / platform::kCachesFolder / kDataCacheDir;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file() || entry.path().filename().string().rfind("data", 0) != 0) continue;
    StoredAnswer answer;
    answer.file = fs::relative(entry.path(), home).string();
    answer.bytes = platform::readFileText(entry.path().string()).value_or("");
    answer.kinds = kindsHolding(answer.bytes);
    answers.push_back(std::move(answer));
  }
  std::sort(answers.begin(), answers.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
  return answers;
}

// ---- Records as a kind declares them ------------------------------------------

// Calls `visit` with each list of records (or, for a kind of one record, the
// record) that the kind's members lead to in `json`, which it may change: an
// array on the way is gone through, the member holding JSON text read and
// written back.
void eachRecordHolder(platform::Value& value, const AnswerRecords& records, std::size_t step,
                      const std::function<void(platform::Value&)>& visit) {
  if (step == records.at.size()) {
    if (records.single ? platform::isDictionary(value) : platform::isArray(value)) visit(value);
    return;
  }
  if (platform::isArray(value)) {
    for (auto& element : value)
      if (platform::isDictionary(element)) eachRecordHolder(element, records, step, visit);
    return;
  }
  if (!platform::isDictionary(value)) return;
  const auto member = value.find(records.at[step]);
  if (member == value.end()) return;
  if (records.jsonText && std::strcmp(records.jsonText, records.at[step]) == 0 && member->is_string()) {
    auto inner = platform::parseJson(member->get<std::string>());
    if (!inner) return;
    eachRecordHolder(*inner, records, step + 1, visit);
    *member = platform::toJson(*inner);
    return;
  }
  eachRecordHolder(*member, records, step + 1, visit);
}

void eachRecord(platform::Value& json, const AnswerRecords& records, const std::function<void(platform::Value&)>& visit) {
  eachRecordHolder(json, records, 0, [&](platform::Value& holder) {
    if (records.single) return visit(holder);
    for (auto& record : holder)
      if (platform::isDictionary(record)) visit(record);
  });
}

// The names a declared field stands for ("a|b": both).
std::vector<std::string> namesOf(const char* field) {
  std::vector<std::string> names;
  std::string_view rest(field);
  for (auto bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
    names.emplace_back(rest.substr(0, bar));
    rest.remove_prefix(bar + 1);
  }
  names.emplace_back(rest);
  return names;
}

// The request the answer answered, as far as its kind tells: the ids its records hold.
platform::Value requestAnswered(const AnswerRecords& records, platform::Value json) {
  platform::Value request = platform::dictionary();
  if (!records.askedBy || !records.idField) return request;
  std::string ids;
  eachRecord(json, records, [&](platform::Value& record) {
    if (!platform::hasKey(record, records.idField)) return;
    ids += (ids.empty() ? "" : std::string(1, records.separator)) + platform::plainTextOf(record, records.idField);
  });
  request[records.askedBy] = ids;
  return request;
}

// The answer with every record stripped of what its screen reads (and of its id).
platform::Value withoutWhatTheScreenReads(platform::Value json, const AnswerRecords& records) {
  eachRecord(json, records, [&](platform::Value& record) {
    for (const char* field : records.fields)
      for (const std::string& name : namesOf(field)) record.erase(name);
    if (records.idField) record.erase(records.idField);
  });
  return json;
}

// The answer with its lists of records emptied.
platform::Value emptied(platform::Value json, const AnswerRecords& records) {
  eachRecordHolder(json, records, 0, [](platform::Value& list) { list = platform::array(); });
  return json;
}

ApiAnswer answerOfJson(const platform::Value& json) {
  const std::string bytes = platform::toJson(json);
  return ApiAnswer(std::make_shared<const platform::Value>(platform::dataValue(bytes)),
                   std::make_shared<const platform::Value>(json));
}

// The smallest answer a kind's declaration describes: one record holding
// each field (the first of its alternatives) and its id, but `left` out, at
// the end of its members; `wrapped` says which members' dictionaries lie in
// an array (bit i: the dictionary holding the i-th member), as brands lie in
// their letters. A dictionary answer says it succeeded ("status" 1).
platform::Value declaredAnswer(const AnswerRecords& records, unsigned wrapped, const std::string& left,
                               bool withRecord) {
  platform::Value record = platform::dictionary();
  for (const char* field : records.fields) {
    const std::string name = namesOf(field).front();
    if (name != left) record[name] = "1";
  }
  if (records.idField && left != records.idField) record[records.idField] = "1";
  platform::Value value = records.single ? record : platform::array();
  if (!records.single && withRecord) value.push_back(record);
  for (std::size_t i = records.at.size(); i-- > 0;) {
    platform::Value holder = platform::dictionary();
    const bool text = records.jsonText && std::strcmp(records.jsonText, records.at[i]) == 0;
    holder[records.at[i]] = text ? platform::Value(platform::toJson(value)) : value;
    value = (i > 0 && (wrapped & (1u << i))) ? platform::Value::array({holder}) : holder;
  }
  if (platform::isDictionary(value) && !platform::hasKey(value, "status")) value["status"] = 1;
  return value;
}

// Every kind the client names takes the answer its records' declaration
// describes, and refuses it where a record lacks a member its screen reads,
// answers none of the ids asked, or where the ids asked meet an empty list;
// a kind asked for nothing takes its empty list. The kinds of bytes (pictures)
// have no records.
TEST(AnswerKindDeclarations, EveryKindTakesWhatItDeclaresAndRefusesItWithoutWhatItsScreenReads) {
  std::string bytesKinds, noFields;
  std::size_t declared = 0;
  for (const AnswerKind* kind : AnswerKind::registered()) {
    SCOPED_TRACE(kind->name());
    const AnswerRecords* records = kind->records();
    if (!records) {
      bytesKinds += std::string(bytesKinds.empty() ? "" : ", ") + kind->name();
      continue;
    }
    ++declared;
    if (records->fields.empty()) noFields += std::string(noFields.empty() ? "" : ", ") + kind->name();
    platform::Value asked = platform::dictionary();
    if (records->askedBy) asked[records->askedBy] = "1";
    std::optional<unsigned> wrapping;
    for (unsigned wrapped = 0; wrapped < (1u << records->at.size()) && !wrapping; wrapped += 2)
      if (kind->heldBy(answerOfJson(declaredAnswer(*records, wrapped, "", true)), asked)) wrapping = wrapped;
    ASSERT_TRUE(wrapping) << "no answer as declared holds the kind: "
                          << platform::toJson(declaredAnswer(*records, 0, "", true));
    for (const char* field : records->fields) {
      const platform::Value without = declaredAnswer(*records, *wrapping, namesOf(field).front(), true);
      EXPECT_FALSE(kind->heldBy(answerOfJson(without), asked)) << "taken without " << field << ": " << platform::toJson(without);
    }
    if (!records->askedBy) continue;
    EXPECT_FALSE(kind->heldBy(answerOfJson(declaredAnswer(*records, *wrapping, records->idField, true)), asked))
        << "taken without the id asked";
    platform::Value other = platform::dictionary();
    other[records->askedBy] = "2";
    EXPECT_FALSE(kind->heldBy(answerOfJson(declaredAnswer(*records, *wrapping, "", true)), other))
        << "taken for another id";
    const platform::Value empty = declaredAnswer(*records, *wrapping, "", false);
    EXPECT_FALSE(kind->heldBy(answerOfJson(empty), asked)) << "an empty list taken for an id asked";
    platform::Value none = platform::dictionary();
    none[records->askedBy] = "";
    EXPECT_TRUE(kind->heldBy(answerOfJson(empty), none)) << "an empty list of nothing asked refused";
  }
  EXPECT_GE(declared, 20u);
  std::cout << "kinds declaring their records: " << declared << "; of bytes: " << bytesKinds
            << "; declaring no member a record must carry: " << noFields << "\n";
}

// Another cached service's answer for one of the kinds `kinds`: the first of
// `pool` that holds a kind, none of them one of `kinds`.
std::optional<std::string> anotherServicesAnswer(const std::vector<StoredAnswer>& pool, const Kinds& kinds) {
  for (const StoredAnswer& other : pool)
    if (!other.kinds.empty() && !shareAKind(other.kinds, kinds)) return other.bytes;
  return std::nullopt;
}

// What takes the place of a service's answer, in the store or on the way:
// no answer of the service, or its answer with records its screen cannot read.
enum class Stranger { Refusal, AnotherServicesAnswer, RecordsWithoutWhatTheirScreenReads, EmptyListWhereIdsWereAsked };

const char* nameOf(Stranger stranger) {
  switch (stranger) {
    case Stranger::Refusal: return "Refusal";
    case Stranger::AnotherServicesAnswer: return "AnotherServicesAnswer";
    case Stranger::RecordsWithoutWhatTheirScreenReads: return "RecordsWithoutWhatTheirScreenReads";
    case Stranger::EmptyListWhereIdsWereAsked: return "EmptyListWhereIdsWereAsked";
  }
  return "?";
}

// The answer `bytes` of the kinds `kinds` damaged in its records as
// `stranger` says; none when the damage leaves it as it is (a picture, a
// kind asked for no ids, or one whose records carry nothing it names).
std::optional<std::string> withDamagedRecords(const std::string& bytes, const Kinds& kinds, Stranger stranger) {
  const auto parsed = platform::parseJson(std::string_view(bytes));
  if (!parsed) return std::nullopt;
  platform::Value json = *parsed;
  for (const AnswerKind* kind : kinds) {
    const AnswerRecords* records = kind->records();
    if (!records) continue;
    if (stranger == Stranger::RecordsWithoutWhatTheirScreenReads) json = withoutWhatTheScreenReads(json, *records);
    if (stranger == Stranger::EmptyListWhereIdsWereAsked && records->askedBy) json = emptied(json, *records);
  }
  if (json == *parsed) return std::nullopt;
  return platform::toJson(json);
}

// Whether `stranger` still holds one of the kinds `kinds` for the request
// that asked for `original`.
bool holdsAKindAsAsked(const std::string& stranger, const std::string& original, const Kinds& kinds) {
  const auto asked = platform::parseJson(std::string_view(original));
  const auto data = std::make_shared<const platform::Value>(platform::dataValue(stranger));
  const auto parsed = platform::parseJson(std::string_view(stranger));
  const ApiAnswer answer(data, parsed ? std::make_shared<const platform::Value>(*parsed) : nullptr);
  for (const AnswerKind* kind : kinds) {
    const platform::Value request =
        kind->records() && asked ? requestAnswered(*kind->records(), *asked) : platform::dictionary();
    if (kind->heldBy(answer, request)) return true;
  }
  return false;
}

class StoredAnswerKindsTest : public VornRunFixture {
 protected:
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (tourHome_) fs::remove_all(tourHome_->parent_path(), ignored);
    tourHome_.reset();
  }

  // A home as a tour of every screen leaves it, made once for the suite.
  const fs::path& tourHome() {
    if (!tourHome_) {
      const auto run = runVorn({"--out", outDir().string(), "--tour", (dir() / "tour").string()});
      EXPECT_EQ(run.status, 0) << run.err;
      tourHome_ = fs::temp_directory_path() / ("vorn-kinds-home-" + std::to_string(::getpid())) / "home";
      fs::remove_all(tourHome_->parent_path());
      fs::create_directories(tourHome_->parent_path());
      copyHome(dir() / "home", *tourHome_);
    }
    return *tourHome_;
  }

  void copyTourHome() {
    const fs::path& stored = tourHome();
    freshHome();
    copyHome(stored, dir() / "home");
  }

  static inline std::optional<fs::path> tourHome_;
};

// Nothing is stored without a kind the client names, and the tour stores
// the four answers the launch and its first taps trust the store for; the
// kinds no screen of the tour stores are told, for the tests below go
// through the tour's.
TEST_F(StoredAnswerKindsTest, EveryStoredAnswerHoldsAKindTheClientNames) {
  const auto answers = storedAnswersIn(tourHome());
  ASSERT_GE(answers.size(), 10u);
  Kinds stored;
  for (const StoredAnswer& answer : answers) {
    EXPECT_FALSE(answer.kinds.empty()) << answer.file << " holds no kind the client names";
    stored.insert(answer.kinds.begin(), answer.kinds.end());
  }
  for (const AnswerKind* kind : {&kBrandListAnswer, &kFocusPicturesAnswer, &kHotListAnswer, &kCarParametersAnswer})
    EXPECT_TRUE(stored.count(kind)) << "the tour stores no answer of " << kind->name();
  Kinds untoured;
  for (const AnswerKind* kind : AnswerKind::registered())
    if (!stored.count(kind)) untoured.insert(kind);
  std::cout << "kinds the client names: " << AnswerKind::registered().size() << ", stored by the tour: "
            << stored.size() << "; not stored by the tour: " << kindNames(untoured) << "\n";
}

class StoredStrangerTest : public StoredAnswerKindsTest, public ::testing::WithParamInterface<Stranger> {};

// Every stored answer replaced at once while the cache stamp stays intact, so
// that every call that reads the store first finds its stranger: home's focus
// pictures, the hub's picks, the brand list and the comparison fill, the
// requests of those damaged go out, and after a tour every answer is stored
// as its kind again. Damaged in its records, an answer is damaged where its
// kind names what its screen reads or the ids it was asked for.
TEST_P(StoredStrangerTest, EveryStoredAnswerIsFetchedAgainAndTheScreensFill) {
  const auto answers = storedAnswersIn(tourHome());
  ASSERT_FALSE(answers.empty());
  const fs::path stamp = fs::path(platform::kCachesFolder) / kDataCacheDir / kCacheStampRecord;
  ASSERT_TRUE(fs::exists(tourHome() / stamp));
  copyTourHome();
  // Without the advert's own copies of its pictures the launch reads the open
  // button's picture from the stored answers too.
  fs::remove_all(dir() / "home" / platform::kCachesFolder / kAdCacheDir);
  std::map<std::string, std::string> strangers;
  std::set<const AnswerKind*> damaged;
  for (const StoredAnswer& answer : answers) {
    std::optional<std::string> stranger;
    switch (GetParam()) {
      case Stranger::Refusal: stranger = kRefusal; break;
      case Stranger::AnotherServicesAnswer: stranger = anotherServicesAnswer(answers, answer.kinds); break;
      default: stranger = withDamagedRecords(answer.bytes, answer.kinds, GetParam()); break;
    }
    const bool everyAnswer = GetParam() == Stranger::Refusal || GetParam() == Stranger::AnotherServicesAnswer;
    ASSERT_TRUE(stranger || !everyAnswer) << "no other service's answer for " << answer.file;
    if (!stranger) continue;
    ASSERT_FALSE(holdsAKindAsAsked(*stranger, answer.bytes, answer.kinds)) << answer.file << ": " << *stranger;
    std::ofstream(dir() / "home" / answer.file, std::ios::binary | std::ios::trunc) << *stranger;
    strangers[answer.file] = *stranger;
    damaged.insert(answer.kinds.begin(), answer.kinds.end());
  }
  ASSERT_TRUE(damaged.count(&kCarParametersAnswer)) << "the comparison's stored table is damaged";
  ASSERT_TRUE(listTheStoredComparison(dir() / "home"));
  const std::string stampBytes = readText((dir() / "home" / stamp).string());

  const std::string script = cachedListsFetchedAgainScript(damaged);
  const auto run = runScript(script);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(readText((dir() / "home" / stamp).string()), stampBytes) << "the stamp forced nothing";
  clearTheComparison(dir() / "home");

  const auto tour = runVorn({"--out", outDir().string(), "--tour", (dir() / "tour").string()});
  EXPECT_EQ(tour.status, 0) << tour.err;
  for (const StoredAnswer& answer : answers) {
    if (!strangers.count(answer.file)) continue;
    SCOPED_TRACE(answer.file + " (" + kindNames(answer.kinds) + ")");
    const fs::path path = dir() / "home" / answer.file;
    ASSERT_TRUE(fs::exists(path)) << "not stored again";
    const std::string bytes = readText(path.string());
    EXPECT_NE(bytes, strangers[answer.file]) << "the stranger is still stored";
    EXPECT_TRUE(shareAKind(kindsHolding(bytes), answer.kinds)) << "not stored as its kind again";
  }
}

class FreshStrangerTest : public StoredAnswerKindsTest, public ::testing::WithParamInterface<Stranger> {};

// The kinds a rewriting portal damaged the answers of, told across its threads.
struct DamagedKinds {
  std::mutex mutex;
  Kinds kinds;
};

// A portal that answers every service with the stranger: the tour goes
// through every screen, each taking its failure or empty path, and no answer
// is stored (pictures, which the portal still sends, stay the only ones).
// Damaged in their records, the answers of the kinds damaged are none of
// them stored; the others are, as they came.
TEST_P(FreshStrangerTest, EveryServiceAnsweredWithAStrangerStoresNothing) {
  vorn::portal::DemoPortal portal;
  ASSERT_TRUE(portal.start());
  // The other services' answers: the brand list's and the focus pictures',
  // which hold no kind in common.
  auto strangers = std::make_shared<std::vector<StoredAnswer>>();
  for (const char* fixture : {"cars/brands.json", "news/focus-images.json"}) {
    StoredAnswer answer{fixture, portal.fixture(fixture), {}};
    answer.kinds = kindsHolding(answer.bytes);
    ASSERT_FALSE(answer.kinds.empty()) << fixture;
    strangers->push_back(std::move(answer));
  }
  ASSERT_FALSE(shareAKind(strangers->at(0).kinds, strangers->at(1).kinds));
  std::shared_ptr<const std::vector<StoredAnswer>> pool = strangers;
  const Stranger stranger = GetParam();
  const bool everyAnswer = stranger == Stranger::Refusal || stranger == Stranger::AnotherServicesAnswer;
  auto damaged = std::make_shared<DamagedKinds>();
  portal.rewriteEveryAnswer([pool, stranger, damaged](const std::string&, std::string body) {
    const auto parsed = platform::parseJson(std::string_view(body));
    if (!parsed) return body;
    if (stranger == Stranger::Refusal) return std::string(kRefusal);
    if (stranger == Stranger::AnotherServicesAnswer)
      return anotherServicesAnswer(*pool, kindsHolding(body)).value_or(std::string(kRefusal));
    const Kinds kinds = kindsHolding(body);
    auto records = withDamagedRecords(body, kinds, stranger);
    if (!records) return body;
    std::lock_guard lock(damaged->mutex);
    damaged->kinds.insert(kinds.begin(), kinds.end());
    return *records;
  });

  freshHome();
  shell::Session session(tourOptions(portal.baseUrl()));
  std::string error;
  ASSERT_TRUE(session.prepare(&error)) << error;
  std::ostringstream err;
  const int status =
      shell::runTour(session, (dir() / "tour").string(), std::cout, err, {.screensMayStayShut = true});
  EXPECT_EQ(status, shell::kScriptDone) << err.str();
  EXPECT_GT(portal.requestCount(), 0u);

  std::lock_guard lock(damaged->mutex);
  if (!everyAnswer) {
    EXPECT_TRUE(damaged->kinds.count(&kCarParametersAnswer)) << "the comparison's answer was damaged";
  }
  for (const StoredAnswer& answer : storedAnswersIn(dir() / "home")) {
    SCOPED_TRACE(answer.file);
    if (everyAnswer) {
      EXPECT_FALSE(platform::parseJson(std::string_view(answer.bytes))) << "stored: " << answer.bytes.substr(0, 200);
    } else {
      EXPECT_FALSE(shareAKind(answer.kinds, damaged->kinds)) << "stored: " << answer.bytes.substr(0, 200);
    }
    EXPECT_FALSE(answer.kinds.empty()) << "stored as no kind";
  }
}

INSTANTIATE_TEST_SUITE_P(Strangers, StoredStrangerTest,
                         ::testing::Values(Stranger::Refusal, Stranger::AnotherServicesAnswer,
                                           Stranger::RecordsWithoutWhatTheirScreenReads,
                                           Stranger::EmptyListWhereIdsWereAsked),
                         [](const auto& info) { return std::string(nameOf(info.param)); });
INSTANTIATE_TEST_SUITE_P(Strangers, FreshStrangerTest,
                         ::testing::Values(Stranger::Refusal, Stranger::AnotherServicesAnswer,
                                           Stranger::RecordsWithoutWhatTheirScreenReads,
                                           Stranger::EmptyListWhereIdsWereAsked),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace vorn::test
