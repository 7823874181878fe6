#pragma once
// One city row of the city lists, 320 x 50: the city's name and a line at the
// foot, the whole row one button. A tap tells the delegate which city (and,
// where the row knows it, which province) was chosen. The row follows the
// theme while it lives.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

class CityChangCell;

// Keys of a row's item ("cityName", "cityID" and, in the picker, "ProName" and
// "ProID") and of the choice it reports.
inline constexpr char kCellCityName[] = "cityName";
inline constexpr char kCellCityId[] = "cityID";
inline constexpr char kCellProvinceName[] = "ProName";
inline constexpr char kCellProvinceId[] = "ProID";
inline constexpr char kChoiceCityName[] = "cityName";
inline constexpr char kChoiceCityId[] = "cityId";
inline constexpr char kChoiceProvinceName[] = "ProName";
inline constexpr char kChoiceProvinceId[] = "ProId";
inline constexpr char kCityCellReuseIdentifier[] = "CarChoosResultCell";
inline constexpr int kCityCellLineTag = 43334;
inline constexpr double kCityCellHeight = 50;

class CityChangCellDelegate {
 public:
  virtual ~CityChangCellDelegate() = default;
  // {"cityName", "cityId"} and {"ProName", "ProId"} of the tapped row.
  virtual void CarChoosResultCell(CityChangCell& cell, const platform::Value& cityInfo,
                                  const platform::Value& provincesInfo) = 0;
};

class CityChangCell : public platform::TableViewCell {
 public:
  static std::shared_ptr<CityChangCell> initWithItem(const platform::Value& item, const std::string& reuseIdentifier);
  explicit CityChangCell(const std::string& reuseIdentifier);
  ~CityChangCell() override;
  std::string className() const override { return "CityChangCell"; }

  // A reused row takes another city.
  void updateWithItem(const platform::Value& item);
  const platform::Value& info() const { return info_; }

  int row() const { return row_; }
  void setRow(int row) { row_ = row; }
  int section() const { return section_; }
  void setSection(int section) { section_ = section; }
  void setDelegate(std::weak_ptr<CityChangCellDelegate> delegate) { delegate_ = std::move(delegate); }

  // A tap anywhere on the row.
  void selectionBtn_Cilked();

  const std::shared_ptr<platform::Label>& cityLal() const { return cityLal_; }
  const std::shared_ptr<platform::Button>& selectionBtn() const { return selectionBtn_; }

 private:
  void build();
  void UIApply();

  platform::Value info_;
  int row_ = 0;
  int section_ = 0;
  std::weak_ptr<CityChangCellDelegate> delegate_;
  std::shared_ptr<platform::Button> selectionBtn_;
  std::shared_ptr<platform::Label> cityLal_;
  std::shared_ptr<platform::View> line_;
};

}  // namespace vorn
