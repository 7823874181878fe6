#include "application/PreferenceKinds.h"

#include <utility>

#include "account/UnansweredRename.h"
#include "core/UserData.h"
#include "forum/compose/SendPostQueue.h"
#include "messages/UnsentMessageStore.h"
#include "net/PendingWrites.h"

namespace vorn {

// The login record and a rename that waits only whole (one with a field
// missing would sign in half a member, or rename nobody); the drafts, the
// unsent messages and the writes given up on one by one.
const platform::StoredKind* kindOfPreference(std::string_view key) {
  static constexpr std::pair<std::string_view, const platform::StoredKind*> kKinds[] = {
      {kUserLoginInfo, &kLoginRecordKind},   {kDraftListKey, &kDraftListKind},
      {kEditingDraftKey, &kDraftKind},       {kSendingDraftKey, &kDraftKind},
      {kUnsentMessagesKey, &kUnsentMessagesKind}, {kPendingWritesKey, &kPendingWritesKind},
      {kUnansweredRenameKey, &kUnansweredRenameKind}};
  for (const auto& [name, kind] : kKinds)
    if (name == key) return kind;
  return &platform::kStoredAnyKind;
}

}  // namespace vorn
