#pragma once
// The row of one model (58 points): its name, guide price ("指导价：" before the
// number and "万" after it when the price is in ten thousands), engine and
// transmission, and at the left the button that adds the model to the
// comparison, enabled only while the model is not listed. The row repaints
// itself when the theme changes. Screens that show it give a model dictionary
// with "carId", "seriesId", "carName", "carPrice", "engine", "transmission".
#include <functional>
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

inline constexpr char kSeriesCellIdentifier[] = "SeriesCell";
inline constexpr double kSeriesCellHeight = 58;
// Keys of the model dictionary the row reads.
inline constexpr char kModelCarIdKey[] = "carId";
inline constexpr char kModelSeriesIdKey[] = "seriesId";
inline constexpr char kModelSeriesNameKey[] = "seriesName";
inline constexpr char kModelCarNameKey[] = "carName";
inline constexpr char kModelCarPriceKey[] = "carPrice";
inline constexpr char kModelEngineKey[] = "engine";
inline constexpr char kModelTransmissionKey[] = "transmission";
inline constexpr char kGuidePriceText[] = "指导价：";
inline constexpr char kWanText[] = "万";
inline constexpr char kNoQuoteText[] = "暂无报价";

class CarSeriesCell : public platform::TableViewCell {
 public:
  using AddBlock = std::function<void(CarSeriesCell& cell, platform::Button& button)>;

  static std::shared_ptr<CarSeriesCell> initWithStyle(platform::TableViewCellStyle style,
                                                      const std::string& reuseIdentifier);
  explicit CarSeriesCell(const std::string& reuseIdentifier);
  ~CarSeriesCell() override;
  std::string className() const override { return "CarSeriesCell"; }

  void bindingData(const platform::Value& model) { setModel(model); }
  void setModel(const platform::Value& model);
  const platform::Value& model() const { return model_; }
  void setAddBlock(AddBlock block) { addBlock_ = std::move(block); }
  const AddBlock& addBlock() const { return addBlock_; }

  // The add button's action.
  void comBtn_Click();

  void whiteTheme();
  void blackTheme();

  const std::shared_ptr<platform::Button>& comBtn() const { return comBtn_; }
  const std::shared_ptr<platform::Label>& titleLbl() const { return titleLbl_; }
  const std::shared_ptr<platform::Label>& lab_ZhiDaojia() const { return lab_ZhiDaojia_; }
  const std::shared_ptr<platform::Label>& priceLbl() const { return priceLbl_; }
  const std::shared_ptr<platform::Label>& lab_Wan() const { return lab_Wan_; }
  const std::shared_ptr<platform::Label>& lab_Engine() const { return lab_Engine_; }
  const std::shared_ptr<platform::Label>& lab_ShoudongorZidong() const { return lab_ShoudongorZidong_; }

 private:
  void build();
  void applyCurrentTheme();
  void placePrice(const std::string& price);
  void placeDetails();
  double priceTextLeft() const;

  platform::Value model_ = platform::dictionary();
  // The width the price text takes in its label, as measured when it was placed.
  double priceTextWidth_ = 0;
  AddBlock addBlock_;
  std::shared_ptr<platform::Button> comBtn_;
  std::shared_ptr<platform::Label> titleLbl_;
  std::shared_ptr<platform::Label> lab_ZhiDaojia_;
  std::shared_ptr<platform::Label> priceLbl_;
  std::shared_ptr<platform::Label> lab_Wan_;
  std::shared_ptr<platform::Label> lab_Engine_;
  std::shared_ptr<platform::Label> lab_ShoudongorZidong_;
  std::shared_ptr<platform::View> img_Line_;
  std::shared_ptr<platform::View> selectionView_;
};

}  // namespace vorn
