#pragma once
// The member's do-not-disturb choice as the portal keeps it. The choice lives
// on the device under "ReceivedPushOrNot" ("YES" on, "NO" off, absent meaning
// on); the car-data host is told it with "uid" and "type" (1 on, 0 off) and
// nothing else. The sign-in flows (password and Weibo form, QQ web page,
// registration) re-send the stored choice for the member who has just signed
// in and ignore the answer; the settings switch sends a new choice and keeps
// it only when the portal accepts it.
#include <functional>

#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kPushStatusPath[] = "/interface/vornapp/setPushStatus.php";
inline constexpr char kReceivedPushOrNot[] = "ReceivedPushOrNot";
inline constexpr char kReceivedPushOff[] = "NO";
inline constexpr char kReceivedPushOn[] = "YES";

// Whether a failed upload shows the network notice.
enum class PushSettingAlert { Silent, NetworkNotice };

// 0 when "ReceivedPushOrNot" is exactly "NO", else 1.
int storedPushSettingType();

// Sends `type` for the signed-in member ("uid" the integer value of the stored
// id, 0 when it is none), never from or into the response cache. `answer`
// (optional) gets the answer bytes, null after a transport failure.
void uploadPushSetting(int type, PushSettingAlert alert, std::function<void(const ApiAnswer&)> answer = {});

// Re-sends the stored choice silently and ignores the answer.
void resendStoredPushSetting();

}  // namespace vorn
