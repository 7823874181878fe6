#pragma once
// What the messages screens share: the buttons of their confirmations, and the
// address through which the conversation screens delete a message.

namespace vorn {

inline constexpr char kMessageCancelTitle[] = "取消";
inline constexpr char kMessageConfirmTitle[] = "确定";

inline constexpr char kDeleteMsgPath[] = "/app/5/deleteMsgById.php";

}  // namespace vorn
