#pragma once
// The registration screen as the login gate opens it: the gate over an opener
// screen, its "注册沃恩账号" link tapped. The screen is held weakly, as its
// container holds it, so that tests see when it goes.
#include <memory>
#include <string>
#include <vector>

#include "LoginGateFixture.h"
#include "account/RegisteredUsersViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/SystemNotice.h"

namespace vorn::test {

// A number no demo member has, and the demo portal's SMS code.
inline constexpr char kNewMemberNumber[] = "13912345678";
inline constexpr char kDemoCode[] = "246810";

class RegistrationTest : public LoginGateTest {
 protected:
  void SetUp() override {
    LoginGateTest::SetUp();
    platform::setSystemNoticeListener([this](const platform::SystemNotice& notice) {
      if (notice.kind == platform::kNoticeKindHud) notices_.push_back(notice.title);
    });
  }
  void TearDown() override {
    platform::setSystemNoticeListener({});
    platform::Keyboard::shared().reset();
    LoginGateTest::TearDown();
  }

  // Opens the gate and its registration; the returned pointer is the test's
  // only strong hold, to be dropped when a test watches the screen's life.
  std::shared_ptr<RegisteredUsersViewController> openRegistration() {
    if (!gate_) openGate();
    platform::TestDriver::tap(form()->btn_regist());
    runFor(0.6);
    auto screen = std::dynamic_pointer_cast<RegisteredUsersViewController>(topOfGate());
    EXPECT_TRUE(screen);
    return screen;
  }
  std::shared_ptr<platform::ViewController> topOfGate() {
    const auto& container = app_->modalContainers().loginNavController();
    if (!container || container->childViewControllers().empty()) return nullptr;
    return container->childViewControllers()[static_cast<std::size_t>(container->currentChildIndex())];
  }
  // Types into a field as a finger would, once the keyboard and the form have moved.
  void typeInto(const std::shared_ptr<platform::PatternTextField>& field, const std::string& text) {
    platform::TestDriver::tap(field);
    runFor(0.4);
    platform::TestDriver::typeText(text);
  }
  // The portal's answer to the next registration requests.
  void answerWith(const std::string& body) { portal().overrideRoute(kRegisterPath, {.body = body}); }
  std::vector<portal::ReceivedRequest> registrationRequests(const std::string& type) {
    std::vector<portal::ReceivedRequest> found;
    for (const auto& request : portal().requestsTo(kRegisterPath))
      if (request.param("type") == type) found.push_back(request);
    return found;
  }
  // Taps the code button and lets its request go out and come back.
  void askForCode(RegisteredUsersViewController& screen) {
    const std::size_t before = registrationRequests(kRegisterTypeVerify).size();
    platform::TestDriver::tap(screen.btn_VerificationCode());
    runFor(kCodeButtonAnimationSeconds);
    ASSERT_TRUE(runUntil([&] { return registrationRequests(kRegisterTypeVerify).size() > before; }));
    runFor(0.05);
  }
  void submit(RegisteredUsersViewController& screen) {
    platform::TestDriver::tap(screen.btn_submit());
    ASSERT_TRUE(runUntil([&] { return !screen.isRegistering(); }));
  }
  static platform::Value storedRecord() {
    return platform::UserDefaults::standardUserDefaults().objectForKey(kUserLoginInfo);
  }

  std::vector<std::string> notices_;
};

}  // namespace vorn::test
