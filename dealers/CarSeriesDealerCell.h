#pragma once
// A dealer row of the series page's dealer tab (see dealers/DealerRowCell.h):
// its price reads "priceByDealer" with the unit "万起", its distance is shown
// whenever the record has one, and a tap opens the dealer page with model 0.
#include <memory>
#include <string>

#include "dealers/DealerRowCell.h"

namespace vorn {

inline constexpr char kCarSeriesDealerCellIdentifier[] = "CarSeriesDealerCell";

class CarSeriesDealerCell : public DealerRowCell {
 public:
  static std::shared_ptr<CarSeriesDealerCell> initWithItem(const platform::Value& item,
                                                           const std::string& reuseIdentifier);
  explicit CarSeriesDealerCell(const std::string& reuseIdentifier) : DealerRowCell(Variant::Series, reuseIdentifier) {}
  std::string className() const override { return "CarSeriesDealerCell"; }

  void setCarSeriesID(int seriesId) { carSeriesID_ = seriesId; }
  int carSeriesID() const { return carSeriesID_; }

 private:
  int carSeriesID_ = 0;
};

}  // namespace vorn
