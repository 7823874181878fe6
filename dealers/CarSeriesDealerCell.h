#pragma once
// A dealer row of a series' dealer list, 320 x 123: the dealer's name, its
// address, its price for the series and, in the distance order, how far away
// it is. The row reads a DealerItem dictionary: "name", "address",
// "priceByDealer", "distance" (kilometres as text), plus "seriesID" and
// "seriesName" that the list writes in before the fill.
#include <memory>
#include <string>

#include "dealers/DealerItem.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
class ViewController;
}  // namespace platform

namespace vorn {

inline constexpr char kCarSeriesDealerCellIdentifier[] = "CarSeriesDealerCell";
inline constexpr double kDealerRowHeight = 123;

class CarSeriesDealerCell : public platform::TableViewCell {
 public:
  static std::shared_ptr<CarSeriesDealerCell> initWithItem(const platform::Value& item,
                                                           const std::string& reuseIdentifier);
  explicit CarSeriesDealerCell(const std::string& reuseIdentifier);
  std::string className() const override { return "CarSeriesDealerCell"; }

  void updateWithItem(const platform::Value& item);
  void setMySuperViewController(std::weak_ptr<platform::ViewController> page) { mySuperViewController_ = std::move(page); }
  void setCarSeriesID(int seriesId) { carSeriesID_ = seriesId; }
  const platform::Value& item() const { return item_; }
  int carSeriesID() const { return carSeriesID_; }

  const std::shared_ptr<platform::Label>& nameLbl() const { return nameLbl_; }
  const std::shared_ptr<platform::Label>& addressLbl() const { return addressLbl_; }
  const std::shared_ptr<platform::Label>& priceLbl() const { return priceLbl_; }
  const std::shared_ptr<platform::Label>& distanceLbl() const { return distanceLbl_; }

 private:
  void build();

  platform::Value item_;
  std::weak_ptr<platform::ViewController> mySuperViewController_;
  int carSeriesID_ = 0;
  std::shared_ptr<platform::Label> nameLbl_;
  std::shared_ptr<platform::Label> addressLbl_;
  std::shared_ptr<platform::Label> priceLbl_;
  std::shared_ptr<platform::Label> distanceLbl_;
  std::shared_ptr<platform::View> lineImg_;
};

}  // namespace vorn
