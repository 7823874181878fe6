#pragma once
// One row of the brand list (320 x 104): up to four brand tiles side by side
// at x 4, 80, 156 and 232, each a 60-point logo button over the brand's name.
// The logo button of column i is tagged row x 4 + i (the record's index in its
// section), its name label that tag + 20; a tap on a logo goes straight to the
// brand list. The tree is cell > content view > backing > tile > button, and
// the brand list walks it upward from a tapped button.
//
// Tiles of the first section's promoted entries (no sub-brands, or a non-zero
// brand id) wear the promoted frame and keep their logos with the temporary
// pictures; every other tile wears the ordinary frame and keeps its logo with
// the kept pictures. The recently viewed and hot-cars entries show local icons
// and load nothing. The theme is read once, when the row is made; a refill
// rebuilds every tile in that theme.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
}  // namespace platform

namespace vorn {

class CarStroe;

inline constexpr char kCarStroeCellIdentifier[] = "CarStroeCell";
inline constexpr double kCarStroeRowHeight = 104;
inline constexpr double kBrandTileWidth = 76;
inline constexpr double kBrandTileHeight = 96;
inline constexpr double kBrandTileLeft = 4;
inline constexpr int kBrandTilesPerRow = 4;
inline constexpr int kBrandNameTagOffset = 20;
inline constexpr char kBrandLogoPlaceholderPicture[] = "Default_SmallPic.png";

// Who hears a tap on a logo button (the brand list).
class CarStroeLogoTarget {
 public:
  virtual ~CarStroeLogoTarget() = default;
  virtual void subCarBtn(platform::Button& sender) = 0;
};

class CarStroeCell : public platform::TableViewCell {
 public:
  using Brands = std::vector<std::shared_ptr<CarStroe>>;

  static std::shared_ptr<CarStroeCell> initWithInfo(const Brands& brands, const std::string& reuseIdentifier, int row,
                                                    std::weak_ptr<CarStroeLogoTarget> superCarStroe, int section);
  explicit CarStroeCell(const std::string& reuseIdentifier);
  std::string className() const override { return "CarStroeCell"; }

  void updateWithItem(const Brands& brands, int row, std::weak_ptr<CarStroeLogoTarget> superCarStroe, int section);
  // Whether the record of that section wears the promoted tile.
  static bool isRecommendedTile(const CarStroe& brand, int section);

  const Brands& carBrandInfo() const { return carBrandInfo_; }
  const std::shared_ptr<platform::ImageView>& bg_img() const { return bg_img_; }
  bool isNight() const { return isNight_; }
  int flagNum() const { return flagNum_; }
  void setFlagNum(int section) { flagNum_ = section; }
  int carBrandImgCacheType() const { return carBrandImgCacheType_; }
  void setCarBrandImgCacheType(int type) { carBrandImgCacheType_ = type; }
  // The logo view of column i, and the picture folder its logo loads into (-1:
  // a local icon, nothing loaded).
  std::shared_ptr<platform::ImageView> logoView(int column) const;
  int logoCacheType(int column) const;

 private:
  void getInfoView(const Brands& brands);
  void addTile(const CarStroe& brand, int column);
  void UIApply();

  Brands carBrandInfo_;
  std::shared_ptr<platform::ImageView> bg_img_;
  int _row = 0;
  bool isNight_ = false;
  std::weak_ptr<CarStroeLogoTarget> superCarStroe_;
  int carBrandImgCacheType_ = 0;
  int flagNum_ = 0;
  std::vector<std::shared_ptr<platform::ImageView>> logos_;
  std::vector<int> logoCacheTypes_;
};

}  // namespace vorn
