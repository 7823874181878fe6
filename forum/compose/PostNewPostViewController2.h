#pragma once
// The new-thread composer "发布新帖": a title (required, at most 30 characters
// when sent), a body and up to ten photos for one board. A board's thread list
// opens it with the board's id, the draft box with a kept new thread; both
// present it in a fresh container kept as the application delegate's
// postNewPostNavController, which the composer empties when it closes.
#include <memory>
#include <string>

#include "forum/compose/PostComposerViewController.h"

namespace vorn {

inline constexpr char kNewPostTitle[] = "发布新帖";
inline constexpr char kNewPostCancelTitle[] = "取消";
inline constexpr char kNewPostTitlePlaceholder[] = "标题（必填，最多30字）";
inline constexpr char kNewPostBodyPlaceholder[] = "内容";
inline constexpr char kNewPostTitleTooLong[] = "亲，标题不能超过30个字哟";
inline constexpr char kNewPostTitleBlank[] = "不要淘气 把标题写好嘛";

class PostNewPostViewController2 : public PostComposerViewController, public platform::TextFieldDelegate {
 public:
  PostNewPostViewController2() = default;
  PLATFORM_CLASS_NAME(PostNewPostViewController2)

  // Closes the way "取消" does.
  void cancel() { onlyDoBack(); }

  // A title, and a body or a photo (white space counts).
  bool checkSendable() const override;
  bool shouldSave() const override;

  const std::shared_ptr<platform::TextField>& titleField() const { return titleField_; }
  void doTextFieldValueChanged();

  bool textFieldShouldBeginEditing(platform::TextField& field) override;
  void textFieldDidBeginEditing(platform::TextField& field) override;
  void textFieldDidEndEditing(platform::TextField& field) override;
  bool textFieldShouldReturn(platform::TextField& field) override;

 protected:
  std::string navTitleText() const override { return kNewPostTitle; }
  void buildHeaderFields(platform::View& header) override;
  platform::Rect bodyRestingFrame() const override { return {6, 46, 308, 147}; }
  void reloadFields() override;
  std::shared_ptr<platform::View> firstField() const override { return titleField_; }
  bool passesSendChecks() override;
  void savedIntoDraftBox() override;
  void clearContainerSlot() override;
  void openEditorForPhoto(const std::string& assetUrl, std::int32_t orientation) override;
  void paintFields(bool day) override;

 private:
  std::shared_ptr<platform::TextField> titleField_;
};

}  // namespace vorn
