#pragma once
// One row of the picker's grid: up to four tiles, at x 0, 81, 162 and 243. A
// reused row keeps its tiles, drops those of columns it no longer fills (the
// last column first) and makes a tile only when it holds too few. Which tiles
// show as chosen comes from the grid controller's list of chosen items,
// matched by address, so an item chosen in one album shows chosen in another.
#include <memory>
#include <string>
#include <vector>

#include "forum/compose/VornAssetView.h"
#include "platform/ui/TableViewCell.h"

namespace vorn {

inline constexpr double kAssetColumnStep = 81;

class VornAssetViewCellDelegate {
 public:
  virtual ~VornAssetViewCellDelegate() = default;
  virtual bool shouldSelectAsset(const platform::services::PhotoAsset& asset) {
    (void)asset;
    return true;
  }
  virtual void didSelectAsset(const platform::services::PhotoAsset& asset) { (void)asset; }
  virtual void didDeselectAsset(const platform::services::PhotoAsset& asset) { (void)asset; }
  // The items chosen so far.
  virtual std::vector<platform::services::PhotoAsset> indexPathsForSelectedItems() const { return {}; }
};

class VornAssetViewCell : public platform::TableViewCell, public VornAssetViewDelegate {
 public:
  VornAssetViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);
  static std::shared_ptr<VornAssetViewCell> initWithStyle(platform::TableViewCellStyle style,
                                                          const std::string& reuseIdentifier);
  std::string className() const override { return "VornAssetViewCell"; }

  void setDelegate(std::weak_ptr<VornAssetViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  // Lays the row out for one to four items, in column order.
  void bind(const std::vector<platform::services::PhotoAsset>& assets, const AssetSelectionFilter& selectionFilter);
  // Whether the list holds the item, by address.
  static bool assetsContainsObject(const std::vector<platform::services::PhotoAsset>& assets,
                                   const platform::services::PhotoAsset& asset);

  bool shouldSelectAsset(const platform::services::PhotoAsset& asset) override;
  void tapSelectHandle(bool selected, const platform::services::PhotoAsset& asset) override;

  // The tiles, in column order.
  std::vector<std::shared_ptr<VornAssetView>> tiles() const;

 private:
  std::weak_ptr<VornAssetViewCellDelegate> delegate_;
};

}  // namespace vorn
