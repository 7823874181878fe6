#pragma once
// The header tile of the empty slot: a grey box with the plus sign above the
// caption "+添加对比车型". A touch that ends on it asks the delegate to offer a
// model for the slot.
#include <memory>

#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kAddCompareCarText[] = "+添加对比车型";
inline constexpr char kAddCompareCarPicture[] = "CarCompareContrast_Add.png";

class CarCompareAddView;

class CarCompareAddViewDelegate {
 public:
  virtual ~CarCompareAddViewDelegate() = default;
  virtual void carCompareAddViewClicked(CarCompareAddView& view) { (void)view; }
};

class CarCompareAddView : public platform::View {
 public:
  explicit CarCompareAddView(const platform::Rect& frame);
  static std::shared_ptr<CarCompareAddView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "CarCompareAddView"; }

  void setDelegate(std::weak_ptr<CarCompareAddViewDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<platform::Label>& addLabel() const { return addLabel_; }
  const std::shared_ptr<platform::Label>& titLabel() const { return titLabel_; }
  const std::shared_ptr<platform::ImageView>& addImgView() const { return addImgView_; }

  void layoutSubviews() override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

 private:
  void build();

  std::weak_ptr<CarCompareAddViewDelegate> delegate_;
  std::shared_ptr<platform::Label> addLabel_;
  std::shared_ptr<platform::Label> titLabel_;
  std::shared_ptr<platform::ImageView> addImgView_;
};

}  // namespace vorn
