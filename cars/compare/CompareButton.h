#pragma once
// The floating compare button of the car pages: a coloured square (inner
// button) carrying the number of models in the comparison list. It is enabled
// while the list holds a model, and follows every change of the list and of
// the theme by itself; what a tap does is the host's, which adds its own
// action to the inner button. It floats over the lists of its screen, which
// keep room for it below their last rows.
#include <memory>
#include <string>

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
  const std::shared_ptr<platform::Label>& compareNumLbl() const { return compareNumLbl_; }

  // Reads the number of listed models: enabled above 0, the number shown.
  void refreshCompareNum();
  // Paints the square and the number for the current theme.
  void receivedThemeChangeNotify();

 private:
  void build();

  std::shared_ptr<platform::Button> compareBtn_;
  std::shared_ptr<platform::Label> compareNumLbl_;
};

}  // namespace vorn
