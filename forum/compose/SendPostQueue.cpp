/*
 * Keeps composed posts in the user defaults under three keys: the draft box list, one editing
 * draft and one sending draft. New and failed records enter the box through saveDraft, which
 * stamps, places and trims them; deletions go through deleteDraftAtIndex. A change to the box is
 * written first and announced afterwards, so a listener that reloads finds the new list. The
 * sending draft leaves its slot only after saveDraft has run when it moves to the box. The mutex
 * guards creating and dropping the shared queue, not the drafts.
 */
#include "forum/compose/SendPostQueue.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

#include "core/SaveAct.h"
#include "core/StandardDefaults.h"
#include "forum/compose/DraftBoxNormalCellModel.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"

namespace vorn {
namespace {

// Only minute precision, so two drafts can carry the same time text; "temp_id" is what tells them
// apart.
constexpr char kDraftTimePattern[] = "yyyy-MM-dd HH:mm";

// Told once the screen's act has ended: a draft box then lists what is
// stored, also after the disk refused the act.
void draftListChanged() {
  afterSaveAct([] { platform::NotificationCenter::defaultCenter().post(kDraftListDidChangedNotification); });
}

std::mutex& queueMutex() {
  static std::mutex mutex;
  return mutex;
}

// Held by shared_ptr because the sending callbacks keep weak references to the queue: emptying the
// slot lets those expire. A reference kept from shareQueue() does not keep the queue alive.
std::shared_ptr<SendPostQueue>& queueSlot() {
  static std::shared_ptr<SendPostQueue> queue;
  return queue;
}

bool holdsTempId(const platform::Value& list, const std::string& id) {
  for (const auto& record : list) {
    if (platform::isDictionary(record) && platform::textOf(record, kDraftTempIdKey) == id) return true;
  }
  return false;
}

}  // namespace

SendPostQueue& SendPostQueue::shareQueue() {
  std::lock_guard lock(queueMutex());
  auto& queue = queueSlot();
  if (!queue) queue = std::shared_ptr<SendPostQueue>(new SendPostQueue());
  return *queue;
}

void SendPostQueue::resetShareQueue() {
  std::lock_guard lock(queueMutex());
  queueSlot().reset();
}

// ---- The draft box ----------------------------------------------------------------

platform::Value SendPostQueue::loadDraft() const {
  return defaults().arrayForKey(kDraftListKey).value_or(platform::Value::array());
}

void SendPostQueue::writeDraftList(const platform::Value& list) const {
  auto& store = defaults();
  store.setObject(kDraftListKey, list);
  writeStoreChange();
}

// "%f" of the save's time, raised by a millionth of a second while a stored
// record has it: two saves in one instant (the launch recovery's two drafts)
// keep two identities.
std::string SendPostQueue::uniqueTempId(const platform::Value& list, double now) const {
  // For 1700000000.25 this gives 1700000000250000 and the id "1700000000.250000"; if that is
  // taken, the next try is "1700000000.250001". The fraction is zero-padded to six digits.
  long long micros = std::llround(now * 1e6);
  for (;;) {
    const std::string id = platform::format("%lld.%06lld", micros / 1000000, micros % 1000000);
    if (!holdsTempId(list, id)) return id;
    ++micros;
  }
}

void SendPostQueue::saveDraft(const platform::Value& record) {
  // Anything but a dictionary is stored as an empty record that still gets a time and an id.
  platform::Value copy = platform::isDictionary(record) ? record : platform::dictionary();
  const double now = platform::dateNow();
  copy[kTimeKey] = platform::formatDate(now, kDraftTimePattern);

  auto& store = defaults();
  // The box is changed where it is kept: a full one is not copied out and
  // replaced whole at every save.
  store.updateObject(kDraftListKey, [&](platform::Value& list) {
    if (!list.is_array()) list = platform::Value::array();
    bool matched = false;
    if (platform::hasKey(copy, kDraftTempIdKey)) {
      const std::string id = platform::textOf(copy, kDraftTempIdKey);
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (platform::textOf(list[i], kDraftTempIdKey) == id) {
          list.erase(i);
          matched = true;
          break;
        }
      }
    }
    // An id that matches nothing in the box is replaced as well: sendPost takes a record out of
    // the box, so when its send fails it returns under a fresh id.
    if (!matched) copy[kDraftTempIdKey] = uniqueTempId(list, now);
    list.insert(list.begin(), std::move(copy));
    // One save adds at most one record, so dropping one is enough: a new draft on a full box makes
    // 31, and the last, oldest one goes.
    if (list.size() > kDraftBoxLimit) list.erase(list.size() - 1);
  });
  store.setBool(kNewSaveFlagKey, true);
  writeStoreChange();
  draftListChanged();
}

void SendPostQueue::saveFailDraft(const platform::Value& record, const std::string& reason) {
  platform::Value copy = platform::isDictionary(record) ? record : platform::dictionary();
  copy[kDraftFailReasonKey] = reason;
  saveDraft(copy);
  // Clears the sending slot whatever it holds, so this must not be called for a record refused
  // while another send is in flight.
  removeTempDraft();
}

void SendPostQueue::deleteDraftAtIndex(std::ptrdiff_t index) {
  platform::Value list = loadDraft();
  // Returning here also skips the write and the notification.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
  list.erase(static_cast<std::size_t>(index));
  writeDraftList(list);
  draftListChanged();
}

void SendPostQueue::removeDraftWithTempId(const std::string& tempId) {
  const platform::Value list = loadDraft();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (platform::isDictionary(list[i]) && platform::textOf(list[i], kDraftTempIdKey) == tempId) {
      // The index comes from this copy while deleteDraftAtIndex loads the list again, so the box
      // must not change in between.
      deleteDraftAtIndex(static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void SendPostQueue::clearDraftBox() {
  auto& store = defaults();
  store.removeObject(kDraftListKey);
  writeStoreChange();
  draftListChanged();
}

bool SendPostQueue::hasNewSave() const { return defaults().boolForKey(kNewSaveFlagKey); }

void SendPostQueue::clearNewSaveFlag() {
  auto& store = defaults();
  store.setBool(kNewSaveFlagKey, false);
  writeStoreChange();
  draftListChanged();
}

// ---- The editing draft ------------------------------------------------------------

bool SendPostQueue::saveEditingDraft(const platform::Value& record) {
  auto& store = defaults();
  store.removeObject(kEditingDraftKey);
  store.setObject(kEditingDraftKey, record);
  return writeStoreChange();
}

bool SendPostQueue::hasEditingDraft() const { return defaults().hasObjectForKey(kEditingDraftKey); }

platform::Value SendPostQueue::getEditingDraft() const { return defaults().objectForKey(kEditingDraftKey); }

void SendPostQueue::removeEditingDraft() {
  defaults().removeObject(kEditingDraftKey);
  writeStoreChange();
}

// ---- The sending draft ------------------------------------------------------------

void SendPostQueue::saveTempDraft(const platform::Value& record) {
  // There is a single slot: a second call replaces the record kept before.
  defaults().setObject(kSendingDraftKey, record);
  writeStoreChange();
}

// A stored value that is not a dictionary counts as no sending draft.
bool SendPostQueue::hasSendingTempDraft() const { return defaults().dictionaryForKey(kSendingDraftKey).has_value(); }

void SendPostQueue::removeTempDraft() {
  defaults().removeObject(kSendingDraftKey);
  writeStoreChange();
}

void SendPostQueue::setSendingTempDraftToNormalDraft() {
  const auto sending = defaults().dictionaryForKey(kSendingDraftKey);
  if (!sending) return;
  // Saved before the slot is cleared, so the record is never in neither place; unlike
  // saveFailDraft, this adds no reason.
  saveDraft(*sending);
  removeTempDraft();
}

}  // namespace vorn
