#pragma once
// One row of the series search list (320 x 50): a series, as a result or as a
// history entry, with its name on the left and its brand on the right; or,
// without an item, the history's last row "清除历史记录". A button over the row
// takes the tap: a series row opens the series page on the home container and
// records the series in the search history at once; the clear row asks the
// search screen to empty the history. Either way the search screen is then
// asked to put the keyboard away. The row repaints itself on a theme change.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class Label;
class View;
}  // namespace platform

namespace vorn {

inline constexpr char kCarSearchViewCellIdentifier[] = "CarSearchViewCell";
inline constexpr char kClearSearchHistoryText[] = "清除历史记录";
inline constexpr double kCarSearchCellHeight = 50;
inline constexpr int kCarSearchCellButtonTag = 1;
inline constexpr int kCarSearchCellTitleTag = 2;
inline constexpr int kCarSearchCellBrandTag = 5;
inline constexpr int kCarSearchCellClearTag = 6;

// What a row asks of the search screen; a screen answers what it needs.
class CarSearchViewCellCallback {
 public:
  virtual ~CarSearchViewCellCallback() = default;
  virtual void clickCellClearSearchHistory() {}
  virtual void hiddenKeyboard() {}
};

class CarSearchViewCell : public platform::TableViewCell {
 public:
  // `item` null makes the clear row.
  static std::shared_ptr<CarSearchViewCell> initWithItem(const platform::Value& item,
                                                         const std::string& reuseIdentifier);
  explicit CarSearchViewCell(const std::string& reuseIdentifier);
  ~CarSearchViewCell() override;
  std::string className() const override { return "CarSearchViewCell"; }

  void updateWithItem(const platform::Value& item);
  void setCallback(std::weak_ptr<CarSearchViewCellCallback> callback) { callback_ = std::move(callback); }
  const platform::Value& itemInfo() const { return itemInfo_; }

  // The row's tap.
  void Item_Click();
  void saveSearchHistory();

  void whiteTheme();
  void blackTheme();

  const std::shared_ptr<platform::Button>& carBtn() const { return carBtn_; }
  const std::shared_ptr<platform::Label>& titleLbl() const { return titleLbl_; }
  const std::shared_ptr<platform::Label>& brandLbl() const { return brandLbl_; }
  const std::shared_ptr<platform::Label>& clearLbl() const { return clearLbl_; }
  const std::shared_ptr<platform::View>& img_Line() const { return img_Line_; }

 private:
  void build();
  void applyCurrentTheme();
  void openSeriesPage();

  platform::Value itemInfo_;  // null on the clear row
  std::shared_ptr<platform::Button> carBtn_;
  std::shared_ptr<platform::Label> titleLbl_;
  std::shared_ptr<platform::Label> brandLbl_;
  std::shared_ptr<platform::Label> clearLbl_;
  std::shared_ptr<platform::View> img_Line_;
  std::weak_ptr<CarSearchViewCellCallback> callback_;
};

}  // namespace vorn
