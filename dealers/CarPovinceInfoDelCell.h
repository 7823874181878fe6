#pragma once
// The tip row at the head of a dealer list, 320 x 76. With the item
// {"cityFlag": "cityFlag"} it says that the chosen city has no dealer of the
// car and names where the dealers below are: the cities their addresses begin
// with, as the host hands them under "dealersPlace", else the chosen city's
// province (a municipality is its own province, and the portal then lists the
// dealers of its neighbours, so the place has to come from the dealers); with
// {"numFlag": "numFlag"} it promotes telephone inquiries. A tap anywhere on
// its box (its close mark included) stores "AppStartNums" as "1" for the
// promotion (so it stays away for a while) and tells the delegate, which
// takes the row away. It follows the theme while it lives.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform

namespace vorn {

class CarPovinceInfoDelCell;

inline constexpr char kCarPovinceInfoDelCellIdentifier[] = "CarPovinceInfoDelCell";
inline constexpr char kCityFlagKey[] = "cityFlag";
inline constexpr char kNumFlagKey[] = "numFlag";
inline constexpr char kDealersPlaceKey[] = "dealersPlace";
inline constexpr char kNoDealerInCityFormat[] = "%@没有此车的经销商";
inline constexpr char kDealersOfProvinceFormat[] = "以下显示的是%@的经销商";
inline constexpr char kPrizeTipText[] = "电话咨询将有机会赢取千元油卡";
inline constexpr char kPrizeDrawText[] = "每周抽取10人，请保持电话畅通";
inline constexpr double kTipRowHeight = 76;

class CarPovinceInfoDelCellDelegate {
 public:
  virtual ~CarPovinceInfoDelCellDelegate() = default;
  // The row's close button was tapped.
  virtual void CarPovinceInfoDelCell(vorn::CarPovinceInfoDelCell& cell) { (void)cell; }
};

class CarPovinceInfoDelCell : public platform::TableViewCell {
 public:
  static std::shared_ptr<CarPovinceInfoDelCell> initWithItem(const platform::Value& item,
                                                             const std::string& reuseIdentifier);
  explicit CarPovinceInfoDelCell(const std::string& reuseIdentifier);
  ~CarPovinceInfoDelCell() override;
  std::string className() const override { return "CarPovinceInfoDelCell"; }

  void updateWithItem(const platform::Value& item);
  void setDelegate(std::weak_ptr<CarPovinceInfoDelCellDelegate> delegate) { delegate_ = std::move(delegate); }
  void closeTapped();

  const std::shared_ptr<platform::Label>& upLbl() const { return upLbl_; }
  const std::shared_ptr<platform::Label>& downLbl() const { return downLbl_; }
  const std::shared_ptr<platform::Button>& closeBtn() const { return closeBtn_; }
  const std::shared_ptr<platform::Button>& boxBtn() const { return boxBtn_; }
  const std::shared_ptr<platform::View>& boxImg() const { return boxImg_; }

  // The name of the province that holds the city with this id, "" when none does.
  static std::string provinceNameOfCity(const std::string& cityId);
  // Where the listed dealers are: the catalogue's cities their addresses
  // name first, in the order met (at most three), joined by "、"; "" when no
  // address names one.
  static std::string placeOfDealers(const platform::Value& dealers);
  // The city-tip item for a list of these dealers.
  static platform::Value cityTipItem(const platform::Value& dealers);

 private:
  void build();
  void applyTheme();

  platform::Value item_;
  std::weak_ptr<CarPovinceInfoDelCellDelegate> delegate_;
  std::shared_ptr<platform::Label> upLbl_;
  std::shared_ptr<platform::Label> downLbl_;
  std::shared_ptr<platform::Button> closeBtn_;
  std::shared_ptr<platform::Button> boxBtn_;
  std::shared_ptr<platform::View> bgView_;
  std::shared_ptr<platform::View> boxImg_;
  std::shared_ptr<platform::View> lineImg_;
};

}  // namespace vorn
