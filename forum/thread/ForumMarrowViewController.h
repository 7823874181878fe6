#pragma once
// The moderator's digest screen "加精华" for one thread, pushed by the thread
// page's digest link. So far it stands as a titled screen with a back button;
// the categories, ticks and the digest request come with the moderator tools.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kDigestTitle[] = "加精华";

class ForumMarrowViewController : public ThemedScreen {
 public:
  static std::shared_ptr<ForumMarrowViewController> initWithFrame(const platform::Rect& frame,
                                                                  const std::string& postId);
  PLATFORM_CLASS_NAME(ForumMarrowViewController)

  const std::string& postID() const { return postID_; }
  void doBack();

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  platform::Rect frame_;
  std::string postID_;
  std::shared_ptr<platform::View> titleBar_;
  std::shared_ptr<platform::Button> backButton_;
  std::shared_ptr<platform::Label> titleLabel_;
};

}  // namespace vorn
