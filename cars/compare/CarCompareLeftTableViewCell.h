#pragma once
// A row of the comparison's fixed left column: the parameter's name in a
// bordered box 77 points wide and one point taller than the row, so that the
// borders of neighbouring rows fall on one line. The cell is clear: the value
// columns show through it to the right of the box.
#include <memory>

#include "cars/compare/CompareCellModels.h"
#include "platform/ui/TableViewCell.h"

namespace vorn {

inline constexpr char kCarCompareLeftCellIdentifier[] = "CarCompareLeftTableViewCell_Identifiyer";

class CarCompareLeftTableViewCell : public platform::TableViewCell {
 public:
  // Always a default-style cell with the left column's reuse identifier.
  CarCompareLeftTableViewCell();
  static std::shared_ptr<CarCompareLeftTableViewCell> create();
  std::string className() const override { return "CarCompareLeftTableViewCell"; }

  void bindModel(const LeftModel& model);
  void setModel(const LeftModel& model) { bindModel(model); }
  const LeftModel& model() const { return model_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

  void layoutSubviews() override;

 private:
  void build();

  LeftModel model_;
  std::shared_ptr<platform::Label> titleLabel_;
};

}  // namespace vorn
