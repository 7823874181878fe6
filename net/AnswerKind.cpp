#include "net/AnswerKind.h"

#include <mutex>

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

}  // namespace

AnswerKind::AnswerKind(const char* name, JsonHolds holds) : name_(name), jsonHolds_(holds) { enrol(this); }

AnswerKind::AnswerKind(const char* name, AnswerHolds holds) : name_(name), answerHolds_(holds) { enrol(this); }

bool AnswerKind::heldBy(const ApiAnswer& answer) const {
  if (answerHolds_) return answerHolds_(answer);
  const ParsedAnswer& json = answer.json();
  return json && jsonHolds_ && jsonHolds_(*json);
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
  // answer is no array at all, and a page is never read whole here.
  return platform::isArray(json) && (json.empty() || platform::isDictionary(json.front()));
}

bool holdsWholePicture(const ApiAnswer& answer) {
  return platform::isData(answer.value()) && platform::readsAsWholePicture(answer.value().get_binary());
}

}  // namespace vorn
