/*
 * Fills a grid row with tiles and relays their taps to the row's delegate. bind reads the chosen
 * items from that delegate, then reuses the tiles already in the content view, removing or adding
 * some to match the item count. The delegate must be set before bind, or no tile shows as chosen.
 * Taps come back through shouldSelectAsset and tapSelectHandle.
 */
#include "forum/compose/VornAssetViewCell.h"

namespace vorn {
namespace {

platform::Rect columnFrame(std::size_t column) {
  return {kAssetColumnStep * static_cast<double>(column), 0, kAssetTileSide, kAssetTileSide};
}

}  // namespace

VornAssetViewCell::VornAssetViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier) {}

std::shared_ptr<VornAssetViewCell> VornAssetViewCell::initWithStyle(platform::TableViewCellStyle style,
                                                                    const std::string& reuseIdentifier) {
  auto cell = std::make_shared<VornAssetViewCell>(style, reuseIdentifier);
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  return cell;
}

// Subview order equals column order because bind appends tiles from left to right and removes them
// only from the right end.
std::vector<std::shared_ptr<VornAssetView>> VornAssetViewCell::tiles() const {
  std::vector<std::shared_ptr<VornAssetView>> found;
  for (const auto& view : contentView()->subviews())
    if (auto tile = std::dynamic_pointer_cast<VornAssetView>(view)) found.push_back(tile);
  return found;
}

void VornAssetViewCell::bind(const std::vector<platform::services::PhotoAsset>& assets,
                             const AssetSelectionFilter& selectionFilter) {
  auto d = delegate_.lock();
  const auto chosen = d ? d->indexPathsForSelectedItems() : std::vector<platform::services::PhotoAsset>{};
  auto held = tiles();
  if (held.size() >= assets.size()) {
    // The test runs before the decrement, so the unsigned index stops after 0 without wrapping.
    // With four tiles and two items, tiles 3 and 2 are removed, then 1 and 0 are rebound. Removal
    // leaves held itself untouched, so its indices stay valid.
    for (std::size_t i = held.size(); i-- > 0;) {
      if (i >= assets.size()) {
        held[i]->removeFromSuperview();
        continue;
      }
      held[i]->setFrame(columnFrame(i));
      held[i]->bind(assets[i], selectionFilter, assetsContainsObject(chosen, assets[i]));
    }
    return;
  }
  auto self = std::static_pointer_cast<VornAssetViewCell>(shared_from_this());
  for (std::size_t i = 0; i < assets.size(); ++i) {
    // With two tiles held and four items, tiles 0 and 1 are reused while 2 and 3 are made at x 162
    // and 243.
    std::shared_ptr<VornAssetView> tile = i < held.size() ? held[i] : nullptr;
    if (!tile) {
      tile = VornAssetView::initWithFrame(columnFrame(i));
      tile->setDelegate(std::weak_ptr<VornAssetViewDelegate>(self));
      contentView()->addSubview(tile);
    }
    tile->setFrame(columnFrame(i));
    tile->bind(assets[i], selectionFilter, assetsContainsObject(chosen, assets[i]));
  }
}

bool VornAssetViewCell::assetsContainsObject(const std::vector<platform::services::PhotoAsset>& assets,
                                             const platform::services::PhotoAsset& asset) {
  for (const auto& entry : assets)
    if (entry.url == asset.url) return true;
  return false;
}

bool VornAssetViewCell::shouldSelectAsset(const platform::services::PhotoAsset& asset) {
  auto d = delegate_.lock();
  return !d || d->shouldSelectAsset(asset);
}

void VornAssetViewCell::tapSelectHandle(bool selected, const platform::services::PhotoAsset& asset) {
  auto d = delegate_.lock();
  // The overlay has already toggled itself by now; without a delegate the tap changes nothing
  // beyond the tile.
  if (!d) return;
  if (selected)
    d->didSelectAsset(asset);
  else
    d->didDeselectAsset(asset);
}

}  // namespace vorn
