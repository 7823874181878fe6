#pragma once
// A member signed in as the login flows leave one: the login record stored
// under "UserLoginInfo". `bbsAuth` is stored only when given.
#include <string>

#include "core/UserData.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace vorn::test {

inline void storeSignedInMember(const std::string& uid = "777", const std::string& name = "车友甲",
                                const std::string& cookie = "abc", const std::string& bbsAuth = "") {
  platform::Value record = platform::Value::object();
  record[kLoginStatus] = "1";
  record[kLoginUid] = uid;
  record[kLoginUname] = name;
  record[kLoginCookieId] = cookie;
  if (!bbsAuth.empty()) record[kLoginBbsAuth] = bbsAuth;
  platform::UserDefaults::standardUserDefaults().setObject(kUserLoginInfo, record);
}

}  // namespace vorn::test
