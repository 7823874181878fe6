#pragma once
// The daily sign-in on the demo portal: a member's first sign-in of the day
// earns 5 coins ({"status":"1","rice":5,"currentRice":the coins the member
// holds now}), any further one that day answers {"status":"2"}; the sign-in
// state the home screen asks ("isdaka.php") follows it for that member. Days
// run by the portal's own clock in China's time zone.
#include <functional>
#include <string>

namespace vorn::portal {

class PortalRoutes;

inline constexpr char kSignInPath[] = "/app/5/sign_gain.php";
inline constexpr char kSignStatusPath[] = "/app/5/isdaka.php";

class DailySignIn {
 public:
  DailySignIn() = delete;

  // Adds coins to a member's and answers what they hold then.
  using CoinKeeper = std::function<long long(const std::string& uid, int coins)>;

  // Registers the handlers of the flow on the portal; `earn` keeps what a
  // sign-in earns.
  static void install(PortalRoutes& portal, CoinKeeper earn);
};

}  // namespace vorn::portal
