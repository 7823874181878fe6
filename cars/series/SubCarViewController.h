#pragma once
// The content of an opened brand folder: the brand's series in one section per
// sub-brand (a 21-point header with the sub-brand's name, 71-point series
// rows). Given the recently viewed pseudo-brand it lists the stored history
// and ends with the row that clears it. The view takes the height its counts
// ask for (see heightFor), built once with the theme of the moment; it never
// repaints, and it lives only while its folder is open.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

class CarStroe;

inline constexpr char kClearRecentSeriesText[] = "清除最近浏览记录";
inline constexpr double kSubCarHeaderHeight = 21;
inline constexpr double kSubCarRowHeight = 71;
inline constexpr double kSubCarClearButtonHeight = 45;
// The folder's tall height: on a 640 x 1136 screen, and on any other.
inline constexpr double kSubCarTallHeightLong = 274;
inline constexpr double kSubCarTallHeight = 230;
// subFlag values.
inline constexpr int kSubCarBrand = 0;
inline constexpr int kSubCarRecentList = 1;

class SubCarViewController : public platform::ViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
 public:
  static std::shared_ptr<SubCarViewController> initWithSubCarBrandInfo(const std::shared_ptr<CarStroe>& brand,
                                                                       int flag);
  std::string className() const override { return "SubCarViewController"; }
  void viewDidLoad() override;

  // The view's height for series counts per section (the recent list's count
  // without its clear row) on a screen that is tall or not.
  static double heightFor(const std::vector<std::size_t>& seriesPerSection, int subFlag, bool tallScreen);
  // The price figure and whether "万" follows it: the text before the first "万".
  struct PriceSplit {
    std::string figure;
    bool hasUnit = false;
  };
  static PriceSplit splitPrice(const std::string& price);

  const std::shared_ptr<CarStroe>& subDouble() const { return subDouble_; }
  const std::string& flagStr() const { return flagStr_; }
  int subFlag() const { return subFlag_; }
  const std::vector<std::string>& groupHeadNam() const { return groupHeadNam_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::Button>& removeBtn() const { return removeBtn_; }
  const std::shared_ptr<platform::Label>& removeLal() const { return removeLal_; }

  // The clear row's action: empties the history; only a list that was written
  // empty is announced ("removeCarHistory"), so a failed write leaves the
  // folder open on the list as it was.
  void removeHistoryList();

  int numberOfSectionsInTableView(platform::TableView&) override;
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForHeaderInSection(platform::TableView&, int) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;

 private:
  std::shared_ptr<platform::TableViewCell> seriesRow(platform::TableView& tableView, int section, int row);
  std::shared_ptr<platform::TableViewCell> clearRow(platform::TableView& tableView);

  std::shared_ptr<CarStroe> subDouble_;
  platform::Value subCarBrandArray_ = platform::array();
  std::string flagStr_;
  int subFlag_ = kSubCarBrand;
  std::vector<std::string> groupHeadNam_;
  std::vector<platform::Value> subModelsInfo_;
  bool isNight_ = false;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::Label> removeLal_;
  std::shared_ptr<platform::Button> removeBtn_;
};

}  // namespace vorn
