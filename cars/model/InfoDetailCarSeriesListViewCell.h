#pragma once
// One model row of the model switcher, 320 x 49: the model's name, its engine
// and gearbox, and its guide price ("指导价:", the number and "万" for a price
// in ten thousands; a price in other words alone at the right). The whole row
// is a button; a tap announces the model as picked ("getDetailData"). The row
// follows the theme while it lives.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kGetDetailDataNotification[] = "getDetailData";
// Keys of the notification's dictionary.
inline constexpr char kPickedCarIdKey[] = "carID";
inline constexpr char kPickedCarNameKey[] = "carName";
inline constexpr char kCancleFlagKey[] = "cancleFlag";
inline constexpr char kPickFlag[] = "0";
inline constexpr char kCancelFlag[] = "1";
// Keys of a car of the series reply.
inline constexpr char kModelIdKey[] = "id";
inline constexpr char kModelNameKey[] = "name";
inline constexpr char kModelGuidePriceKey[] = "guidePrice";
inline constexpr char kModelEngineKey[] = "engine";
inline constexpr char kModelTransmissionKey[] = "transmission";
inline constexpr char kGuidePriceTitle[] = "指导价:";
inline constexpr char kSeriesCellTenThousandUnit[] = "万";
inline constexpr char kNoQuotePrice[] = "暂无报价";
inline constexpr char kListViewCellIdentifier[] = "listViewCell";
inline constexpr double kModelRowHeight = 49;

class InfoDetailCarSeriesListViewCell : public platform::TableViewCell {
 public:
  static std::shared_ptr<InfoDetailCarSeriesListViewCell> initWithItem(const platform::Value& item,
                                                                       const std::string& reuseIdentifier);
  explicit InfoDetailCarSeriesListViewCell(const std::string& reuseIdentifier);
  ~InfoDetailCarSeriesListViewCell() override;
  std::string className() const override { return "InfoDetailCarSeriesListViewCell"; }

  void updateWithItem(const platform::Value& item);
  const platform::Value& itemInfo() const { return itemInfo_; }

  // A tap on the row.
  void Item_Click();

  void whiteTheme();
  void blackTheme();

  const std::shared_ptr<platform::Button>& carBtn() const { return carBtn_; }
  const std::shared_ptr<platform::Label>& titleLbl() const { return titleLbl_; }
  const std::shared_ptr<platform::Label>& lab_Engine() const { return lab_Engine_; }
  const std::shared_ptr<platform::Label>& lab_ShoudongorZidong() const { return lab_ShoudongorZidong_; }
  const std::shared_ptr<platform::Label>& lab_ZhiDaojia() const { return lab_ZhiDaojia_; }
  const std::shared_ptr<platform::Label>& priceLbl() const { return priceLbl_; }
  const std::shared_ptr<platform::Label>& lab_Wan() const { return lab_Wan_; }

 private:
  void build();
  void fill();
  void showPrice(const std::string& price);

  platform::Value itemInfo_;
  std::shared_ptr<platform::Button> carBtn_;
  std::shared_ptr<platform::ImageView> img_line_;
  std::shared_ptr<platform::Label> titleLbl_;
  std::shared_ptr<platform::Label> lab_Engine_;
  std::shared_ptr<platform::Label> lab_ShoudongorZidong_;
  std::shared_ptr<platform::Label> lab_ZhiDaojia_;
  std::shared_ptr<platform::Label> priceLbl_;
  std::shared_ptr<platform::Label> lab_Wan_;
};

}  // namespace vorn
