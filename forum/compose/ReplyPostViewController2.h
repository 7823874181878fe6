#pragma once
// The reply composer as the thread page opens it: made with make_shared, told
// the board, the thread, its title, the address a floor reply goes to, the
// member answered and the kind of reply, then installed as the root of a fresh
// container stored as the application delegate's replyPostNavController and
// presented. A reply to a floor shows "回复%@：" with the member's name.
//
// The draft box reopens a kept reply with its record and shows its text.
// So far the composer holds the reply's record and its text; writing,
// pictures and sending come with the composers.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "platform/foundation/Value.h"

namespace platform {
class Button;
class Label;
class TextView;
}  // namespace platform

namespace vorn {

inline constexpr char kReplyFloorPlaceholderFormat[] = "回复%@：";

class ReplyPostViewController2 : public ThemedScreen {
 public:
  PLATFORM_CLASS_NAME(ReplyPostViewController2)

  const std::string& forumId() const { return forumId_; }
  void setForumId(const std::string& id) { forumId_ = id; }
  const std::string& post_Id() const { return post_Id_; }
  void setPost_Id(const std::string& id) { post_Id_ = id; }
  const std::string& post_titleStr() const { return post_titleStr_; }
  void setPost_titleStr(const std::string& title) { post_titleStr_ = title; }
  const std::string& post_link() const { return post_link_; }
  void setPost_link(const std::string& link) { post_link_ = link; }
  const std::string& author() const { return author_; }
  void setAuthor(const std::string& author) { author_ = author; }
  unsigned replyType() const { return replyType_; }
  void setReplyType(unsigned type) { replyType_ = type; }

  // A kept reply reopened from the draft box: its board, thread, title, floor
  // address, member answered, kind and text.
  const platform::Value& draft() const { return draft_; }
  void setDraft(const platform::Value& draft);

  // The draft record of the reply as it stands (a reopened draft keeps its
  // other keys, its "temp_id" among them) ("kTypeKey": "2" a reply to the
  // thread, "3" a reply to a floor).
  platform::Value draftRecord() const;
  // The text shown while the reply is empty.
  std::string placeholderText() const;

  // Closes the composer's container.
  void cancel();

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  std::string forumId_;
  std::string post_Id_;
  std::string post_titleStr_;
  std::string post_link_;
  std::string author_;
  unsigned replyType_ = 0;
  platform::Value draft_;

  std::shared_ptr<platform::View> titleBar_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::TextView> contentView_;
  std::shared_ptr<platform::Label> placeholder_;
};

}  // namespace vorn
