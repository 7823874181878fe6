#pragma once
// The car section's root screen: the catalogue's series in a list. While it is
// on top of its container it keeps the swipe margin by its mode: off while the
// brand list is hidden (choosing by conditions), normal otherwise.
//
// How it was entered (the application delegate's currentEntryBrandType) rules
// its back operation and what choosing a series does: entered from the home
// screen's car band (0) back closes the section through the home screen;
// entered to add a home shortcut (2) choosing a series pins it to the home
// screen's car band, and back (or the choice) pops the screen.
#include <memory>
#include <string>
#include <vector>

#include "cars/series/CarStroeDeleget.h"
#include "core/ThemedScreen.h"

namespace vorn {

class CarStroe;
class PlainChoiceList;
class SectionTitleBar;

inline constexpr char kCarSectionTitle[] = "车型";
// How the section was entered (currentEntryBrandType).
inline constexpr int kCarEntryBrowse = 0;
inline constexpr int kCarEntryAddShortCut = 2;

class CarViewController : public ThemedScreen, public CarStroeDeleget {
 public:
  CarViewController() = default;
  PLATFORM_CLASS_NAME(CarViewController)

  void viewWillAppear(bool animated) override;
  // Leaving by an edge swipe ends the way the section was entered.
  void leftBySwipeBack() override;

  bool isBrandListHidden() const { return brandListHidden_; }

  struct Series {
    std::string seriesId;
    std::string seriesName;
  };
  // The series of the catalogue, in its order (empty until it has arrived).
  const std::vector<Series>& series() const { return series_; }
  void chooseSeries(std::size_t index);
  void doBack();

  void getBrandArray(const CarCatalogue& groups) override;
  const std::shared_ptr<PlainChoiceList>& seriesList() const { return seriesList_; }

 protected:
  void setUpScreen() override;
  bool brandListHidden_ = false;

 private:
  void addShortCut(const Series& series);

  std::shared_ptr<SectionTitleBar> titleBar_;
  std::shared_ptr<PlainChoiceList> seriesList_;
  std::shared_ptr<CarStroe> loader_;
  std::vector<Series> series_;
};

}  // namespace vorn
