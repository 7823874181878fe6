#pragma once
// What the screen that opens the rename screen hears: the portal took the new
// name. The rename screen does not close itself; its opener takes it away.
#include <string>

namespace vorn {

class ModifyUserNameController;

class ModifyUserNameControllerDelegate {
 public:
  virtual ~ModifyUserNameControllerDelegate() = default;
  virtual void modifyUserNameSuccess(ModifyUserNameController& screen, const std::string& modifiedUserName) = 0;
};

}  // namespace vorn
