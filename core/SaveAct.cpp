#include "core/SaveAct.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/AppDelegate.h"
#include "core/StandardDefaults.h"
#include "platform/foundation/Value.h"

namespace vorn {
namespace {

// The act under way (main thread only): how deep acts are nested, and what
// waits for its end.
struct ActUnderWay {
  int depth = 0;
  std::vector<std::function<void()>> afterwards;
  std::vector<std::function<void()>> whenKept;
};

ActUnderWay& act() {
  static ActUnderWay underWay;
  return underWay;
}

// Puts back every key whose value `change` altered, as `before` held it.
void undoChanges(const platform::Value& before) {
  auto& store = defaults();
  const platform::Value after = store.dictionaryRepresentation();
  std::set<std::string> keys;
  for (const auto& [key, value] : before.items()) keys.insert(key);
  for (const auto& [key, value] : after.items()) keys.insert(key);
  for (const auto& key : keys) {
    const platform::Value& was = platform::valueFor(before, key);
    if (was == platform::valueFor(after, key)) continue;
    if (was.is_null())
      store.removeObject(key);
    else
      store.setObject(key, was);
  }
}

}  // namespace

bool saveAct(const std::function<void()>& change) {
  auto& underWay = act();
  if (underWay.depth > 0) {
    change();
    return true;
  }
  auto& store = defaults();
  const platform::Value before = store.dictionaryRepresentation();
  underWay.depth = 1;
  bool kept = false;
  try {
    change();
    kept = store.synchronize();
  } catch (...) {
    underWay = {};
    throw;
  }
  if (!kept) undoChanges(before);
  // Taken before they run: what they do may start an act of its own.
  auto afterwards = std::exchange(underWay.afterwards, {});
  auto whenKept = std::exchange(underWay.whenKept, {});
  underWay.depth = 0;
  if (kept)
    for (auto& then : whenKept) then();
  for (auto& then : afterwards) then();
  if (!kept) tellSaveRefused();
  return kept;
}

bool writeStoreChange() { return act().depth > 0 || defaults().synchronize(); }

void writeStoreChangeSoon() {
  if (act().depth == 0) defaults().synchronizeInBackground();
}

void afterSaveAct(std::function<void()> then) {
  if (act().depth == 0) return then();
  act().afterwards.push_back(std::move(then));
}

void whenSaveActKept(std::function<void()> then) {
  if (act().depth == 0) return then();
  act().whenKept.push_back(std::move(then));
}

void tellSaveRefused() {
  auto app = AppDelegate::sharedAppDelegate();
  // This notice is not dropped for another that is showing: what was not kept
  // must be said.
  if (app->HUD()) app->hudWasHidden();
  app->showNotice(kSaveRefusedNotice);
}

}  // namespace vorn
