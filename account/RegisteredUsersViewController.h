#pragma once
// The registration screen with an SMS code. Only its entry stands so far: the
// login gate pushes it with entry type 1 and itself as the screen to report a
// registration to.
#include <memory>

#include "platform/ui/ViewController.h"

namespace vorn {

class RegisteredUsersViewController : public platform::ViewController {
 public:
  PLATFORM_CLASS_NAME(RegisteredUsersViewController)

  int entryType() const { return entryType_; }
  void setEntryType(int type) { entryType_ = type; }
  std::shared_ptr<platform::ViewController> superViewController() const { return superViewController_.lock(); }
  void setSuperViewController(std::weak_ptr<platform::ViewController> controller) {
    superViewController_ = std::move(controller);
  }

 private:
  int entryType_ = 0;
  std::weak_ptr<platform::ViewController> superViewController_;
};

}  // namespace vorn
