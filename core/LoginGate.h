#pragma once
// Putting up the login gate, the same way for every screen that needs a
// signed-in member: the gate (made by the login opener the application
// installs) reports to `delegate`, sits as the root child of a fresh container
// that the application delegate keeps as loginNavController while it is up
// (swipe-back off), fills the screen, and is presented modally from
// `presenter`, animated. The gate closes itself and clears loginNavController.
#include <memory>

namespace platform {
class ViewController;
}

namespace vorn {

class UserLoginViewControllerDelegate;

// How the gate leaves after a login: animated, or at once (for a caller whose
// loginSucBack presents another modal screen straight away).
enum class LoginGateDismissal { Animated, Immediate };

// What the gate offers this function beyond being a screen.
class LoginGateScreen {
 public:
  virtual ~LoginGateScreen() = default;
  // 1 makes the dismissal unanimated; any other value animates it.
  virtual void setMyAnimate(int myAnimate) = 0;
};

// The gate's container, or null when no login opener is installed or the
// presenter could not present it (then loginNavController is left as it was).
std::shared_ptr<platform::ViewController> presentLoginGate(
    platform::ViewController& presenter, std::weak_ptr<UserLoginViewControllerDelegate> delegate,
    LoginGateDismissal dismissal = LoginGateDismissal::Animated);

}  // namespace vorn
