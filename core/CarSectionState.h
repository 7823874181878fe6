#pragma once
// What the car screens leave for one another: how the car section and a series
// page were entered, the open comparison page, whether the results of choosing
// by conditions are sliding in (the tray gives no tile back meanwhile), and the
// state of the series search table (a changed cache stamp asks for a rebuild;
// while it is rebuilt the search reads the prebuilt copy among the resources).
#include <memory>

namespace platform {
class ViewController;
}

namespace vorn {

// How the car section's brand list was entered (currentEntryBrandType).
inline constexpr int kBrandEntryBrowse = 0;
inline constexpr int kBrandEntryPickForComparison = 1;
inline constexpr int kBrandEntryAddShortCut = 2;

class CarSectionState {
 public:
  int currentEntryBrandType() const { return currentEntryBrandType_; }
  void setCurrentEntryBrandType(int type) { currentEntryBrandType_ = type; }
  int currentEntryCarSeriesType() const { return currentEntryCarSeriesType_; }
  void setCurrentEntryCarSeriesType(int type) { currentEntryCarSeriesType_ = type; }
  const std::shared_ptr<platform::ViewController>& carcompareVC() const { return carcompareVC_; }
  void setCarcompareVC(const std::shared_ptr<platform::ViewController>& page) { carcompareVC_ = page; }
  bool isEnterCilked() const { return isEnterCilked_; }
  void setIsEnterCilked(bool sliding) { isEnterCilked_ = sliding; }
  bool TimeStampFlag() const { return TimeStampFlag_; }
  void setTimeStampFlag(bool changed) { TimeStampFlag_ = changed; }
  bool dataConversionFlag() const { return dataConversionFlag_; }
  void setDataConversionFlag(bool converting) { dataConversionFlag_ = converting; }

 private:
  int currentEntryBrandType_ = 0;
  int currentEntryCarSeriesType_ = 0;
  std::shared_ptr<platform::ViewController> carcompareVC_;
  bool isEnterCilked_ = false;
  bool TimeStampFlag_ = false;
  bool dataConversionFlag_ = false;
};

}  // namespace vorn
