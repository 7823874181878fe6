#pragma once
// A dealer row of the model page's dealer quotes (see dealers/DealerRowCell.h):
// its price reads "price" with the unit "万", its distance shows only in the
// distance order ("btnClickType" "2"), and "hiddenAll" "1" blanks the row
// while a position is awaited.
#include <memory>
#include <string>

#include "dealers/DealerRowCell.h"

namespace vorn {

inline constexpr char kCarInforCellIdentifier[] = "CarInforCell";

class CarInforCell : public DealerRowCell {
 public:
  static std::shared_ptr<CarInforCell> initWithItem(const platform::Value& item, const std::string& reuseIdentifier);
  explicit CarInforCell(const std::string& reuseIdentifier) : DealerRowCell(Variant::Model, reuseIdentifier) {}
  std::string className() const override { return "CarInforCell"; }

  void setCarID(int carId) { carID_ = carId; }
  int carID() const { return carID_; }

 private:
  int carID_ = 0;
};

}  // namespace vorn
