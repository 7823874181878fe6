#pragma once
// The compare button with its count badge: an inner button, enabled while the
// comparison list holds a model, and the number of listed models. It follows
// the list's changes and the theme by itself.
#include <memory>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

class CompareButton : public platform::View {
 public:
  static std::shared_ptr<CompareButton> initWithFrame(const platform::Rect& frame);
  explicit CompareButton(const platform::Rect& frame);
  ~CompareButton() override;
  std::string className() const override { return "CompareButton"; }

  const std::shared_ptr<platform::Button>& compareBtn() const { return compareBtn_; }
  const std::shared_ptr<platform::Label>& countLabel() const { return countLabel_; }

  // Reads the list again.
  void refresh();

 private:
  void applyTheme();

  std::shared_ptr<platform::Button> compareBtn_;
  std::shared_ptr<platform::Label> countLabel_;
};

}  // namespace vorn
