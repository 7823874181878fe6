#pragma once
// The reply composer: a body and up to ten photos answering a thread
// ("kTypeKey" "2") or one of its floors ("3"). The thread page, the floor reply
// command and the replies-to-me screen make it, call the setters (each writes
// the record at once) and present it in a fresh container kept as the
// application delegate's replyPostNavController; the draft box reopens a kept
// reply with setDraft. Sending needs a body or a photo; there is no title.
#include <memory>
#include <string>

#include "forum/compose/PostComposerViewController.h"

namespace vorn {

inline constexpr char kReplyTitle[] = "回复";
inline constexpr char kReplyThreadPlaceholder[] = "回复楼主：";
inline constexpr char kReplyFloorPlaceholderFormat[] = "回复%@：";

class ReplyPostViewController2 : public PostComposerViewController {
 public:
  ReplyPostViewController2();
  PLATFORM_CLASS_NAME(ReplyPostViewController2)

  const std::string& post_Id() const { return post_Id_; }
  void setPost_Id(const std::string& id);
  const std::string& post_titleStr() const { return post_titleStr_; }
  void setPost_titleStr(const std::string& title);
  const std::string& post_link() const { return post_link_; }
  void setPost_link(const std::string& link);
  const std::string& author() const { return author_; }
  void setAuthor(const std::string& author);
  // 1 a reply to the thread, 2 to a floor.
  unsigned replyType() const { return replyType_; }
  void setReplyType(unsigned type);
  // The screen's title instead of "回复"; read once, when the view loads.
  const std::string& navTitle() const { return navTitle_; }
  void setNavTitle(const std::string& title) { navTitle_ = title; }

  void setDraft(const platform::Value& draft) override;

  // The text shown while the body is empty, by the record's kind.
  std::string placeholderText() const;

  // A body or a photo (white space counts).
  bool checkSendable() const override;
  bool shouldSave() const override;

 protected:
  std::string navTitleText() const override { return navTitle_.empty() ? kReplyTitle : navTitle_; }
  void buildHeaderFields(platform::View& header) override;
  platform::Rect bodyRestingFrame() const override { return {6, 0, 308, 200}; }
  void reloadFields() override;
  void savedIntoDraftBox() override;
  void clearContainerSlot() override;
  void openEditorForPhoto(const std::string& assetUrl, std::int32_t orientation) override;

 private:
  std::string post_Id_;
  std::string post_link_;
  std::string post_titleStr_;
  std::string author_;
  unsigned replyType_ = 0;
  std::string navTitle_;
};

}  // namespace vorn
