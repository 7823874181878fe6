#pragma once
// The message-centre inbox. The community hub embeds its view as the message
// tab. Only what the hub asks of it stands so far: a refresh goes back to page 1
// and, half a second later, asks for the unread counts again.
#include "core/ThemedScreen.h"
#include "platform/foundation/RunLoop.h"

namespace platform {
class Label;
}

namespace vorn {

inline constexpr char kGetMessageListNotification[] = "GetMessageList";
inline constexpr char kMessageCentreTitle[] = "消息中心";
inline constexpr double kMessageRefreshDelay = 0.5;

class MessageViewController : public ThemedScreen {
 public:
  MessageViewController() = default;
  ~MessageViewController() override;
  PLATFORM_CLASS_NAME(MessageViewController)

  void refreshTriggered();

  int page() const { return page_; }
  // Refreshes that have reached their reload.
  int reloads() const { return reloads_; }

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void reload();

  int page_ = 1;
  int reloads_ = 0;
  platform::TimerId pendingReload_ = 0;
  std::shared_ptr<platform::Label> titleLbl_;
};

}  // namespace vorn
