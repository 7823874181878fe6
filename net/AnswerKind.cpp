#include "net/AnswerKind.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/ui/ImageDownloadCache.h"

namespace vorn {
namespace {

struct KindRegistry {
  std::mutex mutex;
  std::vector<const AnswerKind*> kinds;
};

// Made on first use: kinds are made during static initialisation, in any order.
KindRegistry& kindRegistry() {
  static KindRegistry registry;
  return registry;
}

void enrol(const AnswerKind* kind) {
  auto& registry = kindRegistry();
  std::lock_guard lock(registry.mutex);
  registry.kinds.push_back(kind);
}

// A member present and not null; "a|b" is either.
bool carries(const platform::Value& record, std::string_view field) {
  while (true) {
    const auto bar = field.find('|');
    const std::string_view name = field.substr(0, bar);
    if (platform::hasKey(record, name) && !platform::isNull(platform::valueFor(record, name))) return true;
    if (bar == std::string_view::npos) return false;
    field.remove_prefix(bar + 1);
  }
}

// The ids a request names under `records.askedBy`, none when it names none.
std::vector<std::string> idsAsked(const AnswerRecords& records, const platform::Value& request) {
  std::vector<std::string> ids;
  if (!records.askedBy || !platform::hasKey(request, records.askedBy)) return ids;
  const std::string joined = platform::plainTextOf(request, records.askedBy);
  std::size_t start = 0;
  while (start <= joined.size()) {
    const std::size_t end = std::min(joined.find(records.separator, start), joined.size());
    if (end > start) ids.push_back(joined.substr(start, end - start));
    start = end + 1;
  }
  return ids;
}

// Goes from `value` along the members from `step` on, and calls `reached`
// with each list (or record) the members lead to.
template <class Reached>
void walkToRecords(const AnswerRecords& records, const platform::Value& value, std::size_t step, bool readText,
                   Reached& reached) {
  if (readText && platform::isText(value)) {
    if (auto inner = platform::parseJson(value.get_ref<const std::string&>()))
      walkToRecords(records, *inner, step, false, reached);
    return;
  }
  if (step == records.at.size()) {
    if (records.single ? platform::isDictionary(value) : platform::isArray(value)) reached(value);
    return;
  }
  if (platform::isArray(value)) {
    for (const auto& element : value)
      if (platform::isDictionary(element)) walkToRecords(records, element, step, false, reached);
    return;
  }
  if (!platform::isDictionary(value)) return;
  const char* name = records.at[step];
  const auto member = value.find(name);
  const bool holdsText = records.jsonText && std::string_view(records.jsonText) == name;
  if (member != value.end()) walkToRecords(records, *member, step + 1, holdsText, reached);
}

}  // namespace

AnswerKind::AnswerKind(const char* name, AnswerRecords records) : name_(name), records_(std::move(records)) {
  enrol(this);
}

AnswerKind::AnswerKind(const char* name, JsonHolds answers, AnswerRecords records)
    : name_(name), jsonHolds_(answers), records_(std::move(records)) {
  enrol(this);
}

AnswerKind::AnswerKind(const char* name, AnswerHolds holds) : name_(name), answerHolds_(holds) { enrol(this); }

AnswerReading AnswerKind::read(const ApiAnswer& answer, const platform::Value& request) const {
  if (answerHolds_) return answerHolds_(answer) ? AnswerReading::Holds : AnswerReading::NotItsAnswer;
  const ParsedAnswer& json = answer.json();
  if (!json) return AnswerReading::NotItsAnswer;
  return readJson(*json, request);
}

bool AnswerKind::heldBy(const ApiAnswer& answer) const {
  static const platform::Value noRequest;
  return heldBy(answer, noRequest);
}

AnswerReading AnswerKind::readJson(const platform::Value& json, const platform::Value& request) const {
  if (jsonHolds_ && !jsonHolds_(json)) return AnswerReading::NotItsAnswer;
  const std::vector<std::string> asked = idsAsked(records_, request);
  bool reachedAny = false;
  bool whole = true;
  bool answersAsked = asked.empty();
  auto judge = [&](const platform::Value& record) {
    if (!whole || !platform::isDictionary(record)) return;
    for (const char* field : records_.fields)
      if (!carries(record, field)) {
        whole = false;
        return;
      }
    if (!answersAsked && records_.idField)
      answersAsked = std::find(asked.begin(), asked.end(), platform::plainTextOf(record, records_.idField)) != asked.end();
  };
  auto reached = [&](const platform::Value& list) {
    reachedAny = true;
    if (records_.single) return judge(list);
    for (const auto& record : list) {
      if (!whole) return;
      judge(record);
    }
  };
  walkToRecords(records_, json, 0, false, reached);
  if (!reachedAny) {
    // Where the kind's own test took the answer, members that lead nowhere
    // hold no records (a model's page of its country only); else nothing
    // says the answer is the service's at all.
    if (!jsonHolds_) return AnswerReading::NotItsAnswer;
    return answersAsked ? AnswerReading::Holds : AnswerReading::RecordsUnread;
  }
  // A record that is the answer itself and lacks what its screen reads is
  // no answer of the service: the portal's refusal is such a dictionary.
  if (!whole && records_.single && records_.at.empty()) return AnswerReading::NotItsAnswer;
  return whole && answersAsked ? AnswerReading::Holds : AnswerReading::RecordsUnread;
}

std::vector<const AnswerKind*> AnswerKind::registered() {
  auto& registry = kindRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.kinds;
}

bool holdsArrayMember(const platform::Value& json, const char* key) {
  return platform::isDictionary(json) && platform::isArray(platform::valueFor(json, key));
}

bool holdsRecordsMember(const platform::Value& json, const char* key) {
  if (!holdsArrayMember(json, key)) return false;
  for (const auto& record : platform::valueFor(json, key))
    if (platform::isDictionary(record)) return true;
  return false;
}

bool isListOfRecords(const platform::Value& json) {
  // The first record stands for the page: a refusal or another service's
  // answer is no array at all.
  return platform::isArray(json) && (json.empty() || platform::isDictionary(json.front()));
}

bool holdsWholePicture(const ApiAnswer& answer) {
  return platform::isData(answer.value()) && platform::readsAsWholePicture(answer.value().get_binary());
}

}  // namespace vorn
