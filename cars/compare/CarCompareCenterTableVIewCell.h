#pragma once
// A row of the comparison's value table: one bordered box per car, 121 points
// apart, for at most four cars. A box is one point wider than the column pitch
// and one taller than the row, so neighbouring borders coincide. Boxes beyond
// the bound cars stay hidden.
#include <array>
#include <memory>
#include <vector>

#include "cars/compare/CompareCellModels.h"
#include "platform/ui/TableViewCell.h"

namespace vorn {

inline constexpr char kCarCompareCenterCellIdentifier[] = "CarCompareCenterTableVIewCellIdentifier";
inline constexpr std::size_t kCompareValueColumns = 4;
inline constexpr double kCompareColumnPitch = 121;

class CarCompareCenterTableVIewCell : public platform::TableViewCell {
 public:
  // Always a default-style cell with the value table's reuse identifier.
  CarCompareCenterTableVIewCell();
  static std::shared_ptr<CarCompareCenterTableVIewCell> create();
  std::string className() const override { return "CarCompareCenterTableVIewCell"; }

  // Shows the first four values in the theme current now; an empty list shows no box.
  void bindModels(const std::vector<CenterModel>& models);
  void setModels(const std::vector<CenterModel>& models) { bindModels(models); }
  const std::vector<CenterModel>& models() const { return models_; }
  const std::array<std::shared_ptr<platform::Label>, kCompareValueColumns>& titleLabels() const {
    return titleLabels_;
  }

 private:
  void build();

  std::vector<CenterModel> models_;
  std::array<std::shared_ptr<platform::Label>, kCompareValueColumns> titleLabels_;
};

}  // namespace vorn
