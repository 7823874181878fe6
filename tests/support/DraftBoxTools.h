#pragma once
// The tool row of a draft box's newest draft, as a member opens it: a tap on
// the draft, and the row's slide let run; and the composer its 编辑 brings up.
#include <gtest/gtest.h>

#include <memory>

#include "application/VornAppDelegate.h"
#include "core/ModalContainers.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/DraftBoxToolCell.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"

namespace vorn::test {

inline std::shared_ptr<DraftBoxToolCell> newestDraftsToolsIn(DraftBoxController& box) {
  box.tableView()->layoutIfNeeded();
  platform::TestDriver::tap(box.tableView()->cellForRowAtIndexPath({0, 0}));
  platform::RunLoop::main().runFor(0.6);
  box.tableView()->layoutIfNeeded();
  return std::dynamic_pointer_cast<DraftBoxToolCell>(box.tableView()->cellForRowAtIndexPath({0, 1}));
}

// The composer 编辑 on a draft's tool row brings up (null, a failure
// recorded, when none comes up).
inline std::shared_ptr<PostNewPostViewController2> composerEditing(DraftBoxToolCell& tools) {
  platform::TestDriver::tap(tools.editButton());
  platform::RunLoop::main().runFor(0.6);
  auto flow = VornAppDelegate::shared()->modalContainers().postNewPostNavController();
  if (!flow) {
    ADD_FAILURE() << "编辑 brought up no composer";
    return nullptr;
  }
  return std::dynamic_pointer_cast<PostNewPostViewController2>(flow->childViewControllers().front());
}

}  // namespace vorn::test
