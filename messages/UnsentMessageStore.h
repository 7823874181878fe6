#pragma once
// Private messages that have not reached the portal, kept in the home until
// they do: a send that failed leaves its text here with the member who wrote
// it, the conversation it was for and the time it was written, so the
// conversation shows it again, marked failed and with its resend, after a
// refresh or a restart. Like the forum's draft box the list lives in the user
// defaults, whose file is written whole and atomically, the member's alone,
// and at once (not on a worker) whenever the list changes. A message leaves
// when a resend is accepted or the member deletes its row.
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kUnsentMessagesKey[] = "UnsentPrivateMessages";
// Fields of a kept message.
inline constexpr char kUnsentIdKey[] = "unsentId";
inline constexpr char kUnsentMemberKey[] = "member";
inline constexpr char kUnsentConversationKey[] = "msgid";
inline constexpr char kUnsentTextKey[] = "msgContent";
inline constexpr char kUnsentDateKey[] = "date";

class UnsentMessageStore {
 public:
  // The messages `member` wrote in conversation `msgId` that are still unsent,
  // in the order they were kept.
  static std::vector<platform::Value> messagesOf(const std::string& member, const std::string& msgId);
  // Keeps a message under a new id, which it answers. A write that fails
  // leaves the change pending in the defaults, written with their next one.
  static std::string keep(const std::string& member, const std::string& msgId, const std::string& text,
                          const std::string& date);
  // Takes the message with that id out (nothing for an id not kept).
  static void remove(const std::string& id);
};

}  // namespace vorn
