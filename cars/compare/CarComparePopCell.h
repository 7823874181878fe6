#pragma once
// One row of the slot popover's history: the model's name in one line, cut in
// the middle when long, over a thin line.
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
}

namespace vorn {

class CarComparePopCell : public platform::TableViewCell {
 public:
  explicit CarComparePopCell(const std::string& reuseIdentifier);
  static std::shared_ptr<CarComparePopCell> initWithStyle(platform::TableViewCellStyle style,
                                                          const std::string& reuseIdentifier);
  std::string className() const override { return "CarComparePopCell"; }

  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

 private:
  void build();

  std::shared_ptr<platform::Label> titleLabel_;
};

}  // namespace vorn
