#pragma once
// The new-thread composer. Only its entries stand so far: a board's thread list
// presents it in the new-thread flow's container with the board's id, and the
// draft box with a kept draft of a new thread, whose title and text it shows.
// Its "取消" closes the flow; writing and sending come with the composers.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "platform/foundation/Value.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kNewPostTitle[] = "发布新帖";
inline constexpr char kNewPostCancelTitle[] = "取消";

class PostNewPostViewController2 : public ThemedScreen {
 public:
  PostNewPostViewController2() = default;
  PLATFORM_CLASS_NAME(PostNewPostViewController2)

  const std::string& forumId() const { return forumId_; }
  void setForumId(const std::string& id) { forumId_ = id; }
  // The draft reopened from the draft box (null for a fresh thread).
  const platform::Value& draft() const { return draft_; }
  void setDraft(const platform::Value& draft);

  // Closes the composer's container.
  void cancel();

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  std::string forumId_;
  platform::Value draft_;

  std::shared_ptr<platform::View> titleBar_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> draftTitle_;
  std::shared_ptr<platform::Label> draftContent_;
};

}  // namespace vorn
