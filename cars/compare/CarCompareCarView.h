#pragma once
// The header tile of one compared car: its picture (a placeholder until the
// picture arrives) above its name in at most three lines, laid out from the
// tile's bottom edge so that both stay there as the header strip shrinks. A
// touch that ends on the tile asks the delegate to offer the slot's actions.
#include <memory>

#include "cars/compare/CarViewModel.h"
#include "net/BackgroundPicture.h"
#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kComparePicturePlaceholder[] = "compareholder.png";

class CarCompareCarView;

class CarCompareCarViewDelegate {
 public:
  virtual ~CarCompareCarViewDelegate() = default;
  virtual void carComparCarViewTouched(CarCompareCarView& view) { (void)view; }
};

class CarCompareCarView : public platform::View {
 public:
  explicit CarCompareCarView(const platform::Rect& frame);
  static std::shared_ptr<CarCompareCarView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "CarCompareCarView"; }

  void setDelegate(std::weak_ptr<CarCompareCarViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Shows the model's name and loads its picture over the placeholder.
  void bindModel(const CarViewModel& model);
  void setModel(const CarViewModel& model) { bindModel(model); }
  const CarViewModel& model() const { return model_; }

  // Across the turned phone the header strip stays low, too low for the
  // picture above three lines of name: the picture shrinks (its proportions
  // kept) above a name of two lines, both inside the tile. Upright again, the
  // layout from the bottom edge returns.
  void layOutAcross(bool across);

  const std::shared_ptr<platform::ImageView>& img_view() const { return img_view_; }
  const std::shared_ptr<platform::Label>& lab_title() const { return lab_title_; }

  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

 private:
  void build();
  void layOutFromTheBottomEdge();
  void loadPicture();

  CarViewModel model_;
  std::weak_ptr<CarCompareCarViewDelegate> delegate_;
  std::shared_ptr<platform::ImageView> img_view_;
  std::shared_ptr<platform::Label> lab_title_;
  LatestPicture picture_;
};

}  // namespace vorn
