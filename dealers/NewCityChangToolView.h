#pragma once
// The city chooser as a view, laid over the whole window at the first launch
// (view type 1) before any city is known. It lists the located city and the
// provinces as the city picker does. In its first-run type a located city is
// taken over without a tap (the selected city and "flag" "1"), and a choice
// also becomes the located city ("currentCityID"/"currentCityName") and ends
// the first run; the chooser then slides off the bottom of the screen in 0.2 s
// and removes itself, and from then on, as type 0, stores nothing on later
// location answers. It paints the theme once, when it is made.
#include <memory>
#include <string>

#include "dealers/CityChangViewControllerDelegate.h"
#include "dealers/CityChoicePanel.h"

namespace vorn {

// The view type of the launch's first-run chooser.
inline constexpr int kCityViewTypeFirstRun = 1;
// Seconds the chooser takes to slide away after a choice.
inline constexpr double kCityChooserLeaveSeconds = 0.2;

class NewCityChangToolView : public CityChoicePanel, public CityChoicePanelOwner {
 public:
  static std::shared_ptr<NewCityChangToolView> initWithFrame(const platform::Rect& frame);
  explicit NewCityChangToolView(const platform::Rect& frame);
  std::string className() const override { return "NewCityChangToolView"; }

  // The selected city, as CityChangViewController reads it.
  static std::string getCityID();
  static std::string getCityName();

  int viewType() const { return ViewType_; }
  // Type 1 hides the close button and moves the title to the left edge; any
  // other type shows the close button.
  void setViewType(int type);
  void setDelegate(std::weak_ptr<CityChangViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // The panel's events.
  void cityChosen(const CityChoice& choice) override;
  void closeTapped() override;
  void locationNamedCity(const platform::Value& record) override;

 private:
  void slideAway();
  void keepFirstRunEnd(const CityChoice& choice);
  void endFirstRun(const CityChoice& choice);
  void tellDelegate(const CityChoice& choice);

  int ViewType_ = 0;
  std::weak_ptr<CityChangViewDelegate> delegate_;
  // Set by the first choice: taps that reach the chooser while it slides away
  // choose nothing more.
  bool leaving_ = false;
};

}  // namespace vorn
