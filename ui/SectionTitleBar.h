#pragma once
// The bar across the top of a section screen (320x51): the screen's title in
// white on the title colour of the current theme, and a back button on its left
// that runs the screen's back operation. It repaints on "ThemeChangeNotify".
// A screen whose own page is not built yet still offers its way back through
// one of the leaving bars.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
class ViewController;
}  // namespace platform

namespace vorn {

class SectionTitleBar : public platform::View {
 public:
  explicit SectionTitleBar(platform::ConstructionKey<SectionTitleBar>);
  ~SectionTitleBar() override;
  static std::shared_ptr<SectionTitleBar> create(const std::string& title, std::function<void()> back);
  // A bar whose back button takes `screen` off the plain way: popped, or its
  // modal flow closed when it is the flow's first screen.
  static std::shared_ptr<SectionTitleBar> createLeaving(const std::string& title, platform::ViewController& screen);
  std::string className() const override { return "SectionTitleBar"; }

  static constexpr double kHeight = 51;

  const std::shared_ptr<platform::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  void receivedThemeChangeNotify();

 private:
  void backTapped();
  std::function<void()> back_;
  std::shared_ptr<platform::Button> backButton_;
  std::shared_ptr<platform::Label> titleLabel_;
};

}  // namespace vorn
