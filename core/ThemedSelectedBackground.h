#pragma once
// The background a table row shows while selected, in the colour of the
// current theme: given its day and night colours when the row is made, it
// takes the other one on every theme switch, so a row made by day and
// selected after night came on shows the night colour.
#include <memory>

#include "platform/ui/View.h"

namespace vorn {

class ThemedSelectedBackground : public platform::View {
 public:
  ThemedSelectedBackground(const platform::Rect& frame, const platform::Color& day, const platform::Color& night);
  ~ThemedSelectedBackground() override;
  static std::shared_ptr<ThemedSelectedBackground> create(const platform::Rect& frame, const platform::Color& day,
                                                          const platform::Color& night) {
    return std::make_shared<ThemedSelectedBackground>(frame, day, night);
  }
  std::string className() const override { return "ThemedSelectedBackground"; }

  // Paints the colour of the current theme.
  void usingTheme();

 private:
  platform::Color day_;
  platform::Color night_;
};

}  // namespace vorn
