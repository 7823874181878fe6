#pragma once
// The 320 x 21 header of a group of models: the group's name centred and, at
// the left over the column of add buttons, "对比" (hidden where there is nothing
// to add). It repaints itself when the theme changes.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr int kSeriesHeaderBgTag = 100;
inline constexpr int kSeriesHeaderNameTag = 101;
inline constexpr int kSeriesHeaderDuibiTag = 102;
inline constexpr char kSeriesHeaderDuibiText[] = "对比";

class CarSeriesHeader : public platform::View {
 public:
  static std::shared_ptr<CarSeriesHeader> initWithName(const std::string& name, int height, bool hiddenDuibi = false);
  CarSeriesHeader();
  ~CarSeriesHeader() override;
  std::string className() const override { return "CarSeriesHeader"; }

  const std::string& seriesName() const { return seriesName_; }
  int seriesHeight() const { return seriesHeight_; }

  void whiteTheme();
  void blackTheme();

  const std::shared_ptr<platform::Label>& lab_duibi() const { return lab_duibi_; }
  const std::shared_ptr<platform::Label>& nameLbl() const { return nameLbl_; }
  const std::shared_ptr<platform::ImageView>& seriesBg() const { return seriesBg_; }

 private:
  void applyCurrentTheme();

  std::string seriesName_;
  int seriesHeight_ = 0;
  std::shared_ptr<platform::ImageView> seriesBg_;
  std::shared_ptr<platform::Label> lab_duibi_;
  std::shared_ptr<platform::Label> nameLbl_;
};

}  // namespace vorn
