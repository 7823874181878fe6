#pragma once
// One model row of the model picker (320 x 58): the add mark at the left (a
// picture: the whole row takes the tap), the model's name, its engine and
// transmission, and its guide price ending at x 310 after "指导价：". A price
// that is not in ten thousands (no "万", such as "暂无报价") shows as it is,
// without "指导价：". The mark shows whether the model is already compared.
// The row takes its colours when it is made.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kCompareSeriesCellIdentifier[] = "CompareSeriesCell";
inline constexpr double kCompareSeriesCellHeight = 58;
inline constexpr char kCompareAddMark[] = "Models_Car_Btn_Add01.png";
inline constexpr char kCompareAddMarkNight[] = "Models_Car_Btn_Add01_black.png";
inline constexpr char kCompareAddedMark[] = "Models_Car_Btn_Add02.png";
inline constexpr char kCompareAddedMarkNight[] = "Models_Car_Btn_Add02_black.png";

class CompareCarSeriesCell : public platform::TableViewCell {
 public:
  explicit CompareCarSeriesCell(const std::string& reuseIdentifier);
  static std::shared_ptr<CompareCarSeriesCell> initWithStyle(platform::TableViewCellStyle style,
                                                             const std::string& reuseIdentifier);
  std::string className() const override { return "CompareCarSeriesCell"; }

  // Fills the row from a car record of the picker.
  void bindingData(const platform::Value& car);
  void layoutSubviews() override;

  bool showsAdded() const { return added_; }
  const std::shared_ptr<platform::ImageView>& addMark() const { return addMark_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::Label>& engineLabel() const { return engineLabel_; }
  const std::shared_ptr<platform::Label>& transmissionLabel() const { return transmissionLabel_; }
  const std::shared_ptr<platform::Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<platform::Label>& guidePriceLabel() const { return guidePriceLabel_; }
  const std::shared_ptr<platform::Label>& unitLabel() const { return unitLabel_; }

 private:
  void build();
  void placeSecondLine();

  bool added_ = false;
  std::shared_ptr<platform::View> background_;
  std::shared_ptr<platform::ImageView> addMark_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> engineLabel_;
  std::shared_ptr<platform::Label> transmissionLabel_;
  std::shared_ptr<platform::Label> priceLabel_;
  std::shared_ptr<platform::Label> guidePriceLabel_;
  std::shared_ptr<platform::Label> unitLabel_;
};

}  // namespace vorn
