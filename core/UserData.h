#pragma once
// Who is signed in. The record is what the login, registration and web-login
// flows keep of their answer under "UserLoginInfo" (the fields below, nothing
// else the portal sent); every other part of the client reads it only through
// here, afresh on every call.
#include <array>
#include <iterator>
#include <optional>
#include <string>

#include "platform/foundation/StoredKind.h"
#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kUserLoginInfo[] = "UserLoginInfo";
inline constexpr char kICIconURL[] = "ICIconURL";
// Posted when the personal centre has shown a fresh head picture.
inline constexpr char kChangeRefreshICIcon[] = "changeRefreshICIcon";
inline constexpr char kUserAccountNameKey[] = "UserAccountNameKey";
// A rename of the member's the client gave up on, waiting for the portal's
// word (account/UnansweredRename.h): the member's, so a sign-out removes it.
inline constexpr char kUnansweredRenameKey[] = "UnansweredRename";
// Fields of the record.
inline constexpr char kLoginStatus[] = "status";
inline constexpr char kLoginUid[] = "uid";
inline constexpr char kLoginUname[] = "uname";
inline constexpr char kLoginIcon[] = "icon";
inline constexpr char kLoginCookieId[] = "CookieId";
inline constexpr char kLoginBbsAuth[] = "bbs_auth";
inline constexpr char kLoginMsg[] = "msg";
// Every field the client reads of the record; the rest of an answer is not kept.
inline constexpr const char* kLoginRecordFields[] = {kLoginStatus, kLoginMsg,    kLoginCookieId,
                                                     kLoginUname,  kLoginUid,    kLoginIcon,
                                                     kLoginBbsAuth};
// What the record holds: each field as the portal sent it, a text or a number.
// A record taken back from damaged preferences reads as this.
inline constexpr auto kLoginRecordKindFields = [] {
  std::array<platform::StoredField, std::size(kLoginRecordFields)> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = {kLoginRecordFields[i], &platform::kStoredScalarKind};
  return fields;
}();
inline constexpr platform::StoredKind kLoginRecordKind{platform::kStoredRecord, kLoginRecordKindFields};
inline constexpr char kUserCookieFormat[] = "iphonecookie=";

class UserData {
 public:
  static UserData& userDataInit();
  // The record a sign-in answer leaves: its read fields, a null one left out
  // (a property list holds no nulls). The head picture's address is kept by
  // its stable name where the portal named it (PortalHosts::stableAddress),
  // so that it reaches the portal at the next start, whatever its port then.
  static platform::Value loginRecordOf(const platform::Value& answer);
  // Where a head picture's address as the client keeps it (its stable name,
  // or an address kept whole before such names were) is reached today.
  static std::string reachableHeadIcon(const std::string& kept);

  // Whether a record is stored whose "status" reads "1" (text or number).
  bool checkLogin();
  bool isLoginOrNot() const { return isLoginOrNot_; }

  std::string getUserID() const;    // "" when absent
  // The id as a request writes it: "(null)" while nobody is signed in, as the
  // portal has always received it from signed-out clients (never shown).
  std::string getUserIDForRequest() const;
  std::string getUserName() const;  // "" when absent
  std::string getbbs_auth() const;  // "" when absent
  // The head picture's address where it is reached now; nullopt when absent.
  std::optional<std::string> getUserHeadIcon() const;
  std::optional<std::string> getUserIconURL() const;   // the same
  // "iphonecookie=" and the cookie id; "(null)" stands in for a missing id, as
  // the portal has always received it from signed-out clients.
  std::string getUserCookie() const;

  // Rewrite one field of the record (creating a record with just that field
  // when none is stored) and synchronise (inside a screen's saveAct, with the
  // act's write). The head picture's address is kept as a sign-in keeps it
  // (loginRecordOf).
  void setUserName(const std::string& name);
  void setHeadImageUrl(const std::string& url);

  // Signs out: removes the record, "ICIconURL" and a rename that waits, deletes the mobile-web host's
  // cookies, clears the push alias and tags, and sets both badges to 0. Inside
  // a screen's saveAct the removal is the act's, and the rest follows only
  // once the act was kept.
  void Logout();


 private:
  UserData() = default;
  void rewriteField(const char* field, const std::string& value);

  bool isLoginOrNot_ = false;
};

// Whether a member is signed in now.
inline bool memberSignedIn() { return UserData::userDataInit().checkLogin(); }

}  // namespace vorn
