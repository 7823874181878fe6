/*
 * Builds a container around one grid screen and passes it the photos chosen beforehand. The grid's
 * controller exists from creation, so lookups can deliver to it before any view is loaded.
 * viewDidLoad then makes the bar first and puts the grid's view beneath it.
 */
#include "forum/compose/VornAssetPickerController.h"

#include "forum/compose/AssetsLibraryHelper.h"
#include "forum/compose/VornAssetTableViewController.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"

namespace vorn {

std::shared_ptr<VornAssetPickerController> VornAssetPickerController::initWithRootViewController(
    const std::shared_ptr<platform::ViewController>&) {
  auto picker = std::make_shared<VornAssetPickerController>();
  picker->assetTableviewController_ = std::make_shared<VornAssetTableViewController>();
  // The grid finds its picker as its parent, so it must be a child before its view loads.
  picker->addChildViewController(picker->assetTableviewController_);
  picker->refreshMarginValue(0);
  return picker;
}

// The grid's view is put in only now, so that it loads (and asks for the
// albums) with the settings its opener made after creating the picker.
void VornAssetPickerController::viewDidLoad() {
  ParentViewController::viewDidLoad();
  view()->setBackgroundColor(platform::Color::white());
  const platform::Rect bounds = view()->bounds();
  navigationBar_ = platform::ImageView::create({0, 0, bounds.width(), kNavigationBarHeight});
  navigationBar_->setUserInteractionEnabled(true);
  navigationBar_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view()->addSubview(navigationBar_);
  // Building the grid's screen reads navigationBar_, so the bar has to be there already.
  auto grid = assetTableviewController_->view();
  grid->setFrame({0, kNavigationBarHeight, bounds.width(), bounds.height() - kNavigationBarHeight});
  grid->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  view()->insertSubviewBelow(grid, navigationBar_);
}

void VornAssetPickerController::setSelectedPhotos(const std::vector<std::string>& urls) {
  selectedPhotos_ = urls;
  // Held weakly, so that a pending lookup does not keep a closed grid alive.
  std::weak_ptr<VornAssetTableViewController> grid = assetTableviewController_;
  for (const auto& url : urls) {
    AssetsLibraryHelper::defaultAssetsLibrary().assetForUrl(
        url,
        [grid](const std::optional<platform::services::PhotoAsset>& asset) {
          auto screen = grid.lock();
          if (!screen) return;
          // Added before the bar is rebuilt, so that the new thumbnail appears in it.
          if (asset) screen->addPreselectedAsset(*asset);
          screen->setButtonBarViews();
        },
        [](const platform::services::PhotoLibraryError&) {});
  }
}

}  // namespace vorn
