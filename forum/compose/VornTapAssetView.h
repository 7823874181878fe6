#pragma once
// The overlay over a picker tile that shows and toggles its selection: a blue
// frame and a check mark while selected, a white veil while the item may not
// be chosen. A tap on an unselected overlay first asks its delegate whether
// it may select; a selection bounces the check mark in.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ImageView;
}

namespace vorn {

inline constexpr char kAssetCheckedImage[] = "AssetsPickerChecked";
inline constexpr char kAssetCheckedImageOld[] = "AssetsPickerChecked~iOS6";

class VornTapAssetViewDelegate {
 public:
  virtual ~VornTapAssetViewDelegate() = default;
  // A tap has toggled the overlay to `selected`.
  virtual void touchSelect(bool selected) { (void)selected; }
  // A tap is about to select the overlay.
  virtual bool shouldSelect() { return true; }
};

class VornTapAssetView : public platform::View {
 public:
  explicit VornTapAssetView(const platform::Rect& frame);
  static std::shared_ptr<VornTapAssetView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "VornTapAssetView"; }

  bool selected() const { return selected_; }
  // The look at once, without animation; a disabled overlay keeps its veil.
  void setSelected(bool selected);
  bool disabled() const { return disabled_; }
  void setDisabled(bool disabled);
  void setDelegate(std::weak_ptr<VornTapAssetViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

  const std::shared_ptr<platform::ImageView>& selectView() const { return selectView_; }

 private:
  void build();
  void showNormal();
  void showSelected();
  void bounceCheckMark();

  bool selected_ = false;
  bool disabled_ = false;
  std::weak_ptr<VornTapAssetViewDelegate> delegate_;
  std::shared_ptr<platform::ImageView> selectView_;
};

}  // namespace vorn
