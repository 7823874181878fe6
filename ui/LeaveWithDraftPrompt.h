#pragma once
// The question before a page with an unsent comment is left: "继续编辑" goes
// back to typing, "退出此页" leaves and the draft is lost. One question is up
// at a time. The page stays the dialog's delegate and hands its answer here.
#include <functional>
#include <memory>

namespace platform {
class AlertDialog;
class AlertDialogDelegate;
}  // namespace platform

namespace vorn {

inline constexpr char kLeaveWithDraftMessage[] = "您有写下的内容未发布，退出此页面将丢失。";
inline constexpr char kLeaveWithDraftCancel[] = "继续编辑";
inline constexpr char kLeaveWithDraftLeave[] = "退出此页";

class LeaveWithDraftPrompt {
 public:
  // Shows the question (nothing when it is already up), with the tag the page
  // tells its dialogs apart by.
  void ask(const std::shared_ptr<platform::AlertDialogDelegate>& page, long long tag = 0);
  // The dialog's dismissal: `resume` for "继续编辑", `leave` for "退出此页".
  void answered(platform::AlertDialog& dialog, int buttonIndex, const std::function<void()>& resume,
                const std::function<void()>& leave);
  // Takes the question down as if "继续编辑" had been chosen (nothing when it is not up).
  void dismiss();

 private:
  std::shared_ptr<platform::AlertDialog> alert_;
};

}  // namespace vorn
