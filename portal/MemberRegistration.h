#pragma once
// The member registration of the demo portal ("/bbs/iphone5/registerFromApp.php"):
// "verify" sends a number its SMS code, which is always "246810" here, at most
// five times; "reg" judges a new member's name, password, number and code field
// by field, as the portal does, and keeps an accepted member, whose name and
// number are then taken. A name stays taken while a member goes by it; a
// number, for good.
//
// Its answers are no "status" answers: each says how a field went under that
// field's result (1: it passed), and a registration also how the whole went
// under the overall result (1: the member was kept, 0: refused).
#include <functional>
#include <string>

namespace vorn::portal {

class PortalRoutes;

inline constexpr char kRegisterFromAppPath[] = "/bbs/iphone5/registerFromApp.php";
inline constexpr char kDemoSmsCode[] = "246810";
inline constexpr int kDemoSmsCodesPerNumber = 5;
// The result keys of its answers: name, password, number, code; the whole.
inline constexpr char kRegistrationNameResult[] = "1";
inline constexpr char kRegistrationPasswordResult[] = "2";
inline constexpr char kRegistrationNumberResult[] = "3";
inline constexpr char kRegistrationCodeResult[] = "4";
inline constexpr char kRegistrationOverallResult[] = "5";

// A member registration keeps: uid, name, password, number.
using MemberJoined = std::function<void(const std::string& uid, const std::string& name, const std::string& password,
                                        const std::string& telephone)>;

class MemberRegistration {
 public:
  MemberRegistration() = delete;

  // Registers the handler. `nameTaken` tells whether a member the portal
  // knows goes by a name now (without it, the names registered here stay
  // taken); `joined` keeps an accepted member. Both may be called on any of
  // the server's threads.
  static void install(PortalRoutes& portal, std::function<bool(const std::string&)> nameTaken,
                      MemberJoined joined = {});
};

}  // namespace vorn::portal
