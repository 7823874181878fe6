#pragma once
// One row of the parameter table, 320 x 37: the parameter's name at the left
// and its value at the right. The legend's marks ("●", "○", "-", and "0",
// shown as "-") stand centred in a narrow column at the right edge; other
// values are right-aligned, in a wider column once they are six UTF-16 units
// long. A refill sets text, frame and alignment anew, so nothing of the last
// entry remains. The row follows the theme while it lives.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
}  // namespace platform

namespace vorn {

class CarInfoDetail;

inline constexpr char kCarInfoDetailCellIdentifier[] = "carInfoDetailCell";
inline constexpr double kCarInfoDetailRowHeight = 37;
inline constexpr char kNoValueMark[] = "-";

// Where a value goes and how it reads.
struct ParameterValueLayout {
  std::string text;
  platform::Rect frame;
  platform::TextAlignment alignment;
};
ParameterValueLayout parameterValueLayout(const platform::Value& value);

class carInfoDetailCell : public platform::TableViewCell {
 public:
  // `item` may be null: a row without name and value. `lineHidden` changes
  // nothing: every row shows its line.
  static std::shared_ptr<carInfoDetailCell> initWithItem(const std::shared_ptr<CarInfoDetail>& item, bool lineHidden,
                                                         const std::string& reuseIdentifier);
  explicit carInfoDetailCell(const std::string& reuseIdentifier);
  ~carInfoDetailCell() override;
  std::string className() const override { return "carInfoDetailCell"; }

  void updateWithInfo(const std::shared_ptr<CarInfoDetail>& item, bool lineHidden);
  const std::shared_ptr<CarInfoDetail>& carInfoDetailInfo() const { return carInfoDetailInfo_; }

  void whiteTheme();
  void blackTheme();

  const std::shared_ptr<platform::ImageView>& bg_img() const { return bg_img_; }
  const std::shared_ptr<platform::Label>& namelbl() const { return namelbl_; }
  const std::shared_ptr<platform::Label>& valuelbl() const { return valuelbl_; }
  const std::shared_ptr<platform::ImageView>& img_Line() const { return img_Line_; }

 private:
  void build();
  void fill();

  std::shared_ptr<CarInfoDetail> carInfoDetailInfo_;
  std::shared_ptr<platform::ImageView> bg_img_;
  std::shared_ptr<platform::Label> namelbl_;
  std::shared_ptr<platform::Label> valuelbl_;
  std::shared_ptr<platform::ImageView> img_Line_;
};

}  // namespace vorn
