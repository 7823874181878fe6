#pragma once
// The private-message composer: the recipient's name (preset by the opener,
// or empty) above the message.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "core/UnsentDraftScreen.h"

namespace platform {
class Label;
}

namespace vorn {

class PostNewMsgViewController : public ThemedScreen, public UnsentDraftScreen {
 public:
  PostNewMsgViewController() = default;
  PLATFORM_CLASS_NAME(PostNewMsgViewController)

  const std::string& theContactStr() const { return theContactStr_; }
  void setTheContactStr(const std::string& name);

  // Whether the message text holds unsent text.
  bool checkTheDraft() override;
  // Leaves the screen, asking first when the message text is not empty.
  void onlyDoBack() override;

 protected:
  void setUpScreen() override;

 private:
  std::string theContactStr_;
  std::shared_ptr<platform::Label> contactLbl_;
};

}  // namespace vorn
