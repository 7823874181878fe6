/*
 * Turns the untyped advert record kept in the user defaults into a plain value of strings.
 */
#include "news/AdInfo.h"

#include "core/StartupKeys.h"
#include "platform/foundation/UserDefaults.h"

namespace vorn {

AdInfo AdInfo::fromDictionary(const platform::Value& record) {
  AdInfo info;
  // Anything but a dictionary, such as a missing entry passed on by stored(), gives an AdInfo
  // whose fields are all empty.
  if (!platform::isDictionary(record)) return info;
  info.status = platform::plainTextOf(record, "status");
  info.imgUrl = platform::plainTextOf(record, "imgUrl");
  info.AdTitle = platform::plainTextOf(record, "AdTitle");
  info.AdImgUrl = platform::plainTextOf(record, "AdImgUrl");
  info.AdLinkUrl = platform::plainTextOf(record, "AdLinkUrl");
  info.time = platform::plainTextOf(record, "time");
  return info;
}

AdInfo AdInfo::stored() {
  return fromDictionary(platform::UserDefaults::standardUserDefaults().objectForKey(kNewsAdvertKey));
}

}  // namespace vorn
