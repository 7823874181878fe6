#pragma once
// One message of a private conversation as its bubble row shows it, made
// afresh from the page's row record each time a row is built or measured: the
// record's values in their text form ("(null)" for a missing key, as the page
// sends and compares them; the message text, which the reader sees, is empty
// instead) and the two flags of a message sent during the visit. One's own
// messages show one's own head as it is now.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kMessageSendingKey[] = "KMessageSendingKey";
inline constexpr char kMessageSendFaildKey[] = "KMessageSendFaildKey";
// "type" of a message from the other member; any other value is the reader's own.
inline constexpr char kReceivedMessageType[] = "1";

// The head picture of one's own message: the head the signed-in member has
// now, as the client keeps it in the login record (a head change rewrites it),
// whatever address an older record of the portal names; `recorded` while no
// head is kept.
std::string ownHeadIcon(const std::string& recorded);

class MessageContentCellModel {
 public:
  static std::shared_ptr<MessageContentCellModel> messageContentCellModelFromNSDictionary(const platform::Value& record);

  std::string date;
  std::string headIcon;
  std::string msgContent;
  std::string ptid;
  std::string type;
  std::string username;
  bool isSendFaild = false;
  bool isSending = false;
};

}  // namespace vorn
