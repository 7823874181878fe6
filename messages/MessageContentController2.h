#pragma once
// A conversation with one member.
#include <string>

#include "core/ThemedScreen.h"
#include "core/UnsentDraftScreen.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

class MessageContentController2 : public ThemedScreen, public UnsentDraftScreen {
 public:
  MessageContentController2() = default;
  PLATFORM_CLASS_NAME(MessageContentController2)

  // Whether the message text holds unsent text.
  bool checkTheDraft() override;
  // Leaves the screen, asking first when the message text is not empty.
  void onlyDoBack() override;

 protected:
  // Until the page itself is built: its title and the way back.
  void setUpScreen() override { view()->addSubview(SectionTitleBar::createLeaving("", *this)); }
};

}  // namespace vorn
