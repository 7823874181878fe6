#pragma once
// A conversation with one member. So far the inbox's entry stands: the
// conversation's id, the other member's name and id and the unread count,
// its delegate told when it goes, its title (the member's name) and the way
// back.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "core/UnsentDraftScreen.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

class MessageContentController2;

class MessageContentController2Delegate {
 public:
  virtual ~MessageContentController2Delegate() = default;
  virtual void messageContentController2WillDisapper(MessageContentController2& page) { (void)page; }
};

class MessageContentController2 : public ThemedScreen, public UnsentDraftScreen {
 public:
  MessageContentController2() = default;
  PLATFORM_CLASS_NAME(MessageContentController2)

  void setDelegate(std::weak_ptr<MessageContentController2Delegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& msgId() const { return msgId_; }
  void setMsgId(const std::string& id) { msgId_ = id; }
  const std::string& username() const { return username_; }
  void setUsername(const std::string& name) { username_ = name; }
  const std::string& uid() const { return uid_; }
  void setUid(const std::string& uid) { uid_ = uid; }
  const std::string& noReadMsgNum() const { return noReadMsgNum_; }
  void setNoReadMsgNum(const std::string& count) { noReadMsgNum_ = count; }

  // Whether the message text holds unsent text.
  bool checkTheDraft() override;
  // Leaves the screen, asking first when the message text is not empty.
  void onlyDoBack() override;
  void viewWillDisappear(bool animated) override;

 protected:
  // Until the page itself is built: its title and the way back.
  void setUpScreen() override { view()->addSubview(SectionTitleBar::createLeaving(username_, *this)); }

 private:
  std::weak_ptr<MessageContentController2Delegate> delegate_;
  std::string msgId_;
  std::string username_;
  std::string uid_;
  std::string noReadMsgNum_;
};

}  // namespace vorn
