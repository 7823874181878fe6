#include "core/PushSettingUpload.h"

#include <string>

#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/UserDefaults.h"

namespace vorn {

int storedPushSettingType() {
  const auto stored = platform::UserDefaults::standardUserDefaults().stringForKey(kReceivedPushOrNot);
  return stored && *stored == kReceivedPushOff ? 0 : 1;
}

void uploadPushSetting(int type, PushSettingAlert alert, std::function<void(const ApiAnswer&)> answer) {
  const long long uid = platform::intValueOf(platform::Value(UserData::userDataInit().getUserID()));
  const platform::Value parameters =
      requestParameters({{"uid", std::to_string(uid)}, {"type", std::to_string(type)}});
  Vorn5APIClient::write(PortalHosts::url(PortalHost::CarData, kPushStatusPath), parameters,
                        {.needAlert = alert == PushSettingAlert::NetworkNotice},
                        [answer = std::move(answer)](const ApiAnswer& bytes, const std::optional<ApiError>&) {
                          if (answer) answer(bytes);
                        });
}

void resendStoredPushSetting() { uploadPushSetting(storedPushSettingType(), PushSettingAlert::Silent); }

}  // namespace vorn
