#pragma once
// The replies-to-me page ("收到的回复"). Only what the inbox needs of it
// stands so far: made with init, its delegate told each time it is about to
// disappear, and its title and way back.
#include <memory>

#include "core/ThemedScreen.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

class ReplyMeController;

inline constexpr char kReplyMeTitle[] = "收到的回复";

class ReplyMeControllerDelegate {
 public:
  virtual ~ReplyMeControllerDelegate() = default;
  virtual void replyMeControllerWillDisappear(ReplyMeController& page) { (void)page; }
};

class ReplyMeController : public ThemedScreen {
 public:
  ReplyMeController() = default;
  PLATFORM_CLASS_NAME(ReplyMeController)

  void setDelegate(std::weak_ptr<ReplyMeControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewWillDisappear(bool animated) override {
    ThemedScreen::viewWillDisappear(animated);
    if (auto d = delegate_.lock()) d->replyMeControllerWillDisappear(*this);
  }

 protected:
  // Until the page itself is built: its title and the way back.
  void setUpScreen() override { view()->addSubview(SectionTitleBar::createLeaving(kReplyMeTitle, *this)); }

 private:
  std::weak_ptr<ReplyMeControllerDelegate> delegate_;
};

}  // namespace vorn
