#include "application/PreferenceKinds.h"

#include <utility>

#include "core/UserData.h"
#include "forum/compose/SendPostQueue.h"
#include "messages/UnsentMessageStore.h"
#include "net/PendingWrites.h"

namespace vorn {

// The login record only whole (one with a field missing would sign in half a
// member); the drafts, the unsent messages and the writes given up on one by
// one.
const platform::StoredKind* kindOfPreference(std::string_view key) {
  static constexpr std::pair<std::string_view, const platform::StoredKind*> kKinds[] = {
      {kUserLoginInfo, &kLoginRecordKind},   {kDraftListKey, &kDraftListKind},
      {kEditingDraftKey, &kDraftKind},       {kSendingDraftKey, &kDraftKind},
      {kUnsentMessagesKey, &kUnsentMessagesKind}, {kPendingWritesKey, &kPendingWritesKind}};
  for (const auto& [name, kind] : kKinds)
    if (name == key) return kind;
  return &platform::kStoredAnyKind;
}

}  // namespace vorn
