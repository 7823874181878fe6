#pragma once
// The name a conversation's partner goes by now. A message names its
// recipient by name alone, and reaches whoever goes by that name when it
// arrives; members rename, and a name one gave up can be taken by another.
// Every answer that names the partner (each page of the conversation, the
// inbox row it was opened from) names them as they go by when the portal
// makes it, so a conversation sends to the name its latest answer gave, and
// to the one it was opened with while no answer has named the partner yet.
//
// Answers are ranked by when their request left: an answer to an earlier
// request that comes in late does not bring back a name a later one
// replaced. A stored page a failed request fell back to names nobody: it may
// be from a visit before the rename.
// A rename after the latest answer reaches the conversation with the next
// one only; until then a reply goes to the name the latest answer gave, as
// the request cannot name the member any other way.
#include <optional>
#include <string>

#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"

namespace vorn {

// Posted by the inbox with every list the portal answers: a dictionary of the
// request's place in the order of asks ("ask") and its rows ("rows", each with
// "msgid" and "uName" alone, namedRows). An open conversation takes its
// partner's name from its own row.
inline constexpr char kConversationRowsNamedNotification[] = "ConversationRowsNamed";
inline constexpr char kNamedRowsAskKey[] = "ask";
inline constexpr char kNamedRowsKey[] = "rows";
// What a row posted with the notification holds of its record: the
// conversation and the name its partner goes by.
inline constexpr char kNamedRowConversationKey[] = "msgid";
inline constexpr char kNamedRowNameKey[] = "uName";
inline constexpr const char* kNamedRowFields[] = {kNamedRowConversationKey, kNamedRowNameKey};

class PartnerName {
 public:
  PartnerName() = default;
  explicit PartnerName(std::optional<std::string> opened) : name_(std::move(opened)) {}

  // The place of a request whose answer may name a partner, among all such
  // requests of the run (the inbox's and every conversation's).
  static unsigned ask();
  // Takes `named` from the answer to the request placed at `ask`, unless it
  // names nobody or an answer to a later request named the partner already;
  // whether the name changed.
  bool answered(unsigned ask, const std::optional<std::string>& named);
  const std::optional<std::string>& name() const { return name_; }

 private:
  std::optional<std::string> name_;
  unsigned answeredAsk_ = 0;
};

// The partner's name in a page of their conversation (records newest first):
// what their own messages are signed with; none when the page holds none of
// theirs (one's own messages are signed with one's own name).
std::optional<std::string> partnerNameInPage(const platform::Value& records);

// The partner's name in a page answered by the portal now; none from a page
// read from the store, which may name them as they went by long ago.
std::optional<std::string> partnerNameInAnswer(const ApiAnswer& page);

// The rows posted with kConversationRowsNamedNotification for an inbox list:
// each record's kNamedRowFields, without the rest of the answer (a copy of a
// large one would cost the main loop milliseconds).
platform::Value namedRows(const platform::Value& list);

// The partner's name in the inbox rows posted with
// kConversationRowsNamedNotification, for the conversation `msgid`.
std::optional<std::string> partnerNameInRows(const platform::Value& rows, const std::string& msgid);

}  // namespace vorn
