#pragma once
// A row of the profile editor: the title at the left, the value 5 points after
// the title's measured text, and the arrow at the right edge when the row can
// be tapped. The editor sets the separator line's frame for each row. The look
// follows the theme at every layout.
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
class View;
}  // namespace platform

namespace vorn {

struct SelfInfoCellModel;

inline constexpr double kSelfInfoRowHeight = 50;
inline constexpr char kSelfInfoArrowPicture[] = "Maintenance_Right.png";

class SelfInfoCell : public platform::TableViewCell {
 public:
  explicit SelfInfoCell(const std::string& reuseIdentifier);
  static std::shared_ptr<SelfInfoCell> initWithStyle(const std::string& reuseIdentifier);
  std::string className() const override { return "SelfInfoCell"; }

  const std::shared_ptr<SelfInfoCellModel>& model() const { return model_; }
  // Keeps the model and fills the row from it.
  void setModel(std::shared_ptr<SelfInfoCellModel> model);
  const std::shared_ptr<platform::View>& sepLine() const { return sepLine_; }
  void setSepLine(std::shared_ptr<platform::View> line);

  void layoutSubviews() override;
  void usingTheme();

  const std::shared_ptr<platform::Label>& titleLable() const { return titleLable_; }
  const std::shared_ptr<platform::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::ImageView>& accessView() const { return accessView_; }

 private:
  void build();

  std::shared_ptr<SelfInfoCellModel> model_;
  std::shared_ptr<platform::Label> titleLable_;
  std::shared_ptr<platform::Label> contentLabel_;
  std::shared_ptr<platform::ImageView> accessView_;
  std::shared_ptr<platform::View> sepLine_;
  std::shared_ptr<platform::View> selectionView_;
};

}  // namespace vorn
