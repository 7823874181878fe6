/*
 * Holds the open question in alert_ from ask() until answered() clears it; the page has to pass
 * the dismissal on to answered(), or later calls of ask() show nothing.
 */
#include "ui/LeaveWithDraftPrompt.h"

#include "platform/ui/AlertDialog.h"

namespace vorn {

void LeaveWithDraftPrompt::ask(const std::shared_ptr<platform::AlertDialogDelegate>& page, long long tag) {
  if (alert_) return;
  alert_ = platform::AlertDialog::initWithTitle("", kLeaveWithDraftMessage, page, kLeaveWithDraftCancel,
                                                {kLeaveWithDraftLeave});
  alert_->setTag(tag);
  alert_->show();
}

void LeaveWithDraftPrompt::answered(platform::AlertDialog& dialog, int buttonIndex,
                                    const std::function<void()>& resume, const std::function<void()>& leave) {
  // Cleared before the callbacks, so that either of them may ask again.
  alert_ = nullptr;
  if (buttonIndex == dialog.cancelButtonIndex()) resume();
  else leave();
}

void LeaveWithDraftPrompt::dismiss() {
  if (!alert_) return;
  // Keeps the dialog alive through the call even if the dismissal reaches answered(), which drops
  // alert_.
  auto alert = alert_;
  alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), true);
}

}  // namespace vorn
