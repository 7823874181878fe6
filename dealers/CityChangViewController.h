#pragma once
// The city picker: a modal screen on which the person chooses the app-wide
// selected city, from the located city or from the provinces of the catalogue.
// It tells its delegate first, then stores the choice as the selected city and
// closes itself; the close button only tells the delegate. Every screen that
// offers a city opens it with openCityPicker, which keeps it as the application
// delegate's cityChangController while it is up (one picker at a time).
//
// It also owns the selected city ("selectCityID"/"selectCityName" in the user
// defaults): the readers give the stored values as "%@" text ("(null)" when
// nothing is stored; they add no default of their own). The launch, and
// building a picker or the first-run chooser, first fill in a key that is
// absent or empty: from the other key when that one names a catalogue city
// (preferences salvaged from a damaged file can keep one half of the pair),
// else with "475"/"北京".
#include <memory>
#include <string>

#include "core/PreferStatusBarViewController.h"
#include "dealers/CityChangViewControllerDelegate.h"
#include "dealers/CityChoicePanel.h"

namespace vorn {

// Whether an opener keeps the picker as the application delegate's
// cityChangController (and so opens none while one is up). The profile screen
// opens its picker for the member's region without it.
enum class CityPickerHolding { AppDelegate, None };

class CityChangViewController : public PreferStatusBarViewController, public CityChoicePanelOwner {
 public:
  PLATFORM_CLASS_NAME(CityChangViewController)

  // The selected city.
  static std::string getCityID();
  static std::string getCityName();
  // Keeps a city the person chose as one saved act (core/SaveAct.h), written
  // at once. False when the disk refused it: the person has been told, and
  // the city kept before stands, so a screen that asked shows no other.
  static bool setCityId(const std::string& cityId, const std::string& cityName);
  // Whether a chosen city is stored: an id or a name that is not "".
  static bool keepsCity();
  // Fills each key that is absent or holds "": with the kept key's catalogue
  // city when the other key names one, else with "475" / "北京". The default
  // city filled in before any city was chosen is marked as such (the flag
  // "0"), never taken for a choice.
  static void fillDefaultCity();
  // The kept city made whole: a key that names no city of the catalogue (lost,
  // or an id such as "0") is taken from the city the other names. False when
  // neither names one: both keys are removed, the city is to be chosen again.
  // A pair of a city number and a name is checked against the catalogue only
  // after a start that found the preferences damaged.
  static bool settleKeptCity();

  // Opens a picker over `host` for `delegate`, locating at once; null when a
  // picker held by the application delegate is already up, or when the host
  // cannot present (it is not on screen, or presents something already).
  static std::shared_ptr<CityChangViewController> openCityPicker(
      platform::ViewController& host, std::weak_ptr<CityChangViewControllerDelegate> delegate,
      CityPickerHolding holding = CityPickerHolding::AppDelegate);

  // Builds the screen: the default city where none is stored, the catalogue
  // with every province closed, and the views.
  CityChangViewController();

  void setDelegate(std::weak_ptr<CityChangViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<CityChangViewControllerDelegate> delegate() const { return delegate_.lock(); }

  // Shows "正在定位城市" and asks the location service again.
  void AgainSatellitePositioning();
  const std::shared_ptr<CityChoicePanel>& panel() const { return panel_; }

  void viewDidLoad() override;

  // The panel's events.
  void cityChosen(const CityChoice& choice) override;
  void closeTapped() override;

 private:
  void close();

  std::shared_ptr<CityChoicePanel> panel_;
  std::weak_ptr<CityChangViewControllerDelegate> delegate_;
  bool closing_ = false;
  // Whether the host browses by the chosen city (every opener but the
  // profile's, which chooses the member's region with it).
  bool choosesBrowsingCity_ = true;
};

}  // namespace vorn
