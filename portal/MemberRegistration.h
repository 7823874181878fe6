#pragma once
// The member registration of the demo portal ("/bbs/iphone5/registerFromApp.php"):
// "verify" sends a number its SMS code, which is always "246810" here, at most
// five times; "reg" judges a new member's name, password, number and code field
// by field, as the portal does, and keeps an accepted member, whose name and
// number are then taken.
#include <functional>
#include <string>

namespace vorn::portal {

class PortalRoutes;

inline constexpr char kRegisterFromAppPath[] = "/bbs/iphone5/registerFromApp.php";
inline constexpr char kDemoSmsCode[] = "246810";
inline constexpr int kDemoSmsCodesPerNumber = 5;

class MemberRegistration {
 public:
  MemberRegistration() = delete;

  // Registers the handler. `nameTaken` tells whether a member the portal
  // knows already goes by a name; `joined` keeps an accepted member (uid,
  // name, password). Both may be called on any of the server's threads.
  static void install(PortalRoutes& portal, std::function<bool(const std::string&)> nameTaken,
                      std::function<void(const std::string&, const std::string&, const std::string&)> joined = {});
};

}  // namespace vorn::portal
