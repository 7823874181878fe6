#pragma once
// A head picture chosen as a member chooses one: the profile editor's head
// button, 从相册选择, and the library's picker answering with `picture` (a
// file). The photo editor is then up; its accept is the caller's, who may do
// something first. `runFor` moves the fixture's clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "account/SelfInfoController.h"
#include "core/ParentViewController.h"
#include "platform/services/ImagePickerAnswers.h"
#include "platform/ui/TestDriver.h"

namespace vorn::test {

// Whether the picker came up and was answered.
inline bool pickHeadPictureFromTheLibrary(SelfInfoController& editor, ParentViewController& container,
                                          const std::string& picture, const std::function<void(double)>& runFor) {
  platform::TestDriver::tap(editor.headImageButton());
  runFor(0.4);
  platform::TestDriver::tap(platform::TestDriver::findByText(kHeadPictureLibrary));
  runFor(0.6);
  if (!container.presentedViewController()) {
    ADD_FAILURE() << "no picker";
    return false;
  }
  platform::services::ImagePickerAnswers::shared().answer(platform::services::ImagePickerSource::PhotoLibrary,
                                                         {false, {{picture, ""}}});
  runFor(0.6);
  return true;
}

}  // namespace vorn::test
