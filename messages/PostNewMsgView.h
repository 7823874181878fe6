#pragma once
// The view-based form of the private-message composer: a white 290-point box
// over a dimmed screen with the title, 取消 and 发送, the recipient row, the
// message text and its counter. Its buttons, recipient edits and swipes do
// nothing (it sends no message); only the counter (300 − n, "-n" in red past
// 300) and the input rules (the recipient takes deletions only from 15
// characters on) work. By night it takes the night colours of the
// private-message composer, and repaints when the theme changes.
#include <memory>
#include <vector>

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class GestureRecognizer;
class Label;
}  // namespace platform

namespace vorn {

class PostNewMsgView : public platform::View, public platform::TextViewDelegate, public platform::TextFieldDelegate {
  struct Key {};

 public:
  static std::shared_ptr<PostNewMsgView> initWithFrame(const platform::Rect& frame);
  PostNewMsgView(Key, const platform::Rect& frame);
  ~PostNewMsgView() override;
  std::string className() const override { return "PostNewMsgView"; }

  // The actions, which do nothing.
  void doBack() {}
  void doPost() {}
  void doTextFieldValueChanged() {}
  void handleSwipe(platform::GestureRecognizer&) {}

  void textViewDidChange(platform::TextView& textView) override;
  bool textViewShouldBeginEditing(platform::TextView& textView) override;
  bool shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range,
                                     const std::string& replacement) override;

  const std::shared_ptr<platform::View>& boxView() const { return box_; }
  const std::shared_ptr<platform::TextField>& contactField() const { return contactField_; }
  const std::shared_ptr<platform::TextView>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::Button>& sendButton() const { return sendButton_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

  // Paints the box for the current theme (also on "ThemeChangeNotify").
  void usingTheme();

 private:
  void build();

  std::shared_ptr<platform::View> shade_;
  std::shared_ptr<platform::View> box_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Button> sendButton_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> contactLabel_;
  std::shared_ptr<platform::TextField> contactField_;
  std::shared_ptr<platform::TextView> contentView_;
  std::shared_ptr<platform::Label> countLabel_;
  std::vector<std::shared_ptr<platform::View>> lines_;
  bool counting_ = false;  // the counter has followed a change of the text
  bool over_ = false;      // and the text was over the limit (red in both themes)
};

}  // namespace vorn
