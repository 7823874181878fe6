#pragma once
// The events screen, opened by the home screen's event band. Its sign button
// reads "已签到" once today's sign-in is done; its back operation closes the
// section through the home screen.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"

namespace platform {
class Button;
}

namespace vorn {

class SectionTitleBar;

inline constexpr char kEventScreenTitle[] = "活动";
inline constexpr char kEventSignedTitle[] = "已签到";
inline constexpr char kEventSignTitle[] = "签到";

class EventViewController : public ThemedScreen {
 public:
  EventViewController() = default;
  PLATFORM_CLASS_NAME(EventViewController)

  // Whether today's sign-in is done.
  bool signFlag() const { return signFlag_; }
  void setSignFlag(bool done);
  void doBack();

  const std::shared_ptr<platform::Button>& signButton() const { return signButton_; }

 protected:
  void setUpScreen() override;

 private:
  void showSignState();

  bool signFlag_ = false;
  std::shared_ptr<SectionTitleBar> titleBar_;
  std::shared_ptr<platform::Button> signButton_;
};

}  // namespace vorn
