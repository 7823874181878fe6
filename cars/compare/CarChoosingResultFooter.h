#pragma once
// The one-line footer under the last series of the condition results: it says
// whether more series can be loaded, shows a spinner while they come, and asks
// for them when tapped (while it takes taps).
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class Label;
}  // namespace platform

namespace vorn {

class CarChoosingResultFooter;

class CarChoosingResultFooterDelegate {
 public:
  virtual ~CarChoosingResultFooterDelegate() = default;
  virtual void CarChoosingResultFooterTapped(CarChoosingResultFooter& footer) = 0;
};

inline constexpr int kResultFooterBackgroundTag = 100;
inline constexpr int kResultFooterButtonTag = 101;
inline constexpr int kResultFooterLabelTag = 102;

class CarChoosingResultFooter : public platform::View {
 public:
  explicit CarChoosingResultFooter(const platform::Rect& frame);
  static std::shared_ptr<CarChoosingResultFooter> initWithTitle(const std::string& title);
  std::string className() const override { return "CarChoosingResultFooter"; }

  void setDelegate(std::weak_ptr<CarChoosingResultFooterDelegate> delegate) { delegate_ = std::move(delegate); }
  // The text, and whether the footer takes taps.
  void updateWithInfo(const std::string& info, bool tappable);
  void startAnimating();
  void stopAnimating();
  void Item_Click();

  const std::shared_ptr<platform::Label>& label() const { return label_; }
  const std::shared_ptr<platform::Button>& button() const { return button_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }

 private:
  void build(const std::string& title);

  std::weak_ptr<CarChoosingResultFooterDelegate> delegate_;
  std::shared_ptr<platform::Button> button_;
  std::shared_ptr<platform::Label> label_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
};

}  // namespace vorn
