#pragma once
// The multi-photo picker the composers present: a navigation container whose
// only screen is the grid of one album's photos (VornAssetTableViewController),
// under a top bar with the album's name (a tap lists every album) and "取消",
// over a bottom bar with a thumbnail of each chosen photo and the done button.
//
// The composer sets the limits and filters, hands in the photos it already has
// (looked up in the library, they show chosen without any select message),
// follows every select and deselect message and takes the result from the
// finish message; the picker then dismisses itself. It stores nothing: its
// selection goes with it.
#include <memory>
#include <string>
#include <vector>

#include "core/ParentViewController.h"
#include "forum/compose/VornAssetView.h"
#include "platform/services/PhotoLibrary.h"

namespace platform {
class ImageView;
}

namespace vorn {

class VornAssetPickerController;
class VornAssetTableViewController;

class VornAssetPickerControllerDelegate {
 public:
  virtual ~VornAssetPickerControllerDelegate() = default;
  // The done button, with the chosen photos in the order they were chosen.
  virtual void didFinishPickingAssets(VornAssetPickerController& picker,
                                      const std::vector<platform::services::PhotoAsset>& assets) = 0;
  virtual void assetPickerControllerDidCancel(VornAssetPickerController& picker) { (void)picker; }
  // A photo the user chose, or took out of the choice.
  virtual void didSelectAsset(VornAssetPickerController& picker, const platform::services::PhotoAsset& asset) {
    (void)picker;
    (void)asset;
  }
  virtual void didDeselectAsset(VornAssetPickerController& picker, const platform::services::PhotoAsset& asset) {
    (void)picker;
    (void)asset;
  }
  // A tap refused because the choice is full, after the limit notice.
  virtual void assetPickerControllerDidMaximum(VornAssetPickerController& picker) { (void)picker; }
  // The done button with fewer photos than the minimum (the finish follows).
  virtual void assetPickerControllerDidMinimum(VornAssetPickerController& picker) { (void)picker; }
};

class VornAssetPickerController : public ParentViewController {
 public:
  static constexpr int kDefaultMaximumNumberOfSelection = 10;

  // The argument is ignored: the picker makes its own grid screen as its root.
  static std::shared_ptr<VornAssetPickerController> initWithRootViewController(
      const std::shared_ptr<platform::ViewController>& ignored = nullptr);
  std::string className() const override { return "VornAssetPickerController"; }

  void viewDidLoad() override;

  platform::services::AssetsFilter assetsFilter() const { return assetsFilter_; }
  void setAssetsFilter(platform::services::AssetsFilter filter) { assetsFilter_ = filter; }
  int maximumNumberOfSelection() const { return maximumNumberOfSelection_; }
  void setMaximumNumberOfSelection(int n) { maximumNumberOfSelection_ = n; }
  int minimumNumberOfSelection() const { return minimumNumberOfSelection_; }
  void setMinimumNumberOfSelection(int n) { minimumNumberOfSelection_ = n; }
  // Items it refuses show veiled and cannot be chosen; empty accepts all.
  const AssetSelectionFilter& selectionFilter() const { return selectionFilter_; }
  void setSelectionFilter(AssetSelectionFilter filter) { selectionFilter_ = std::move(filter); }
  bool showCancelButton() const { return showCancelButton_; }
  void setShowCancelButton(bool on) { showCancelButton_ = on; }
  bool showEmptyGroups() const { return showEmptyGroups_; }
  void setShowEmptyGroups(bool on) { showEmptyGroups_ = on; }
  bool isFinishDismissViewController() const { return isFinishDismissViewController_; }
  void setIsFinishDismissViewController(bool on) { isFinishDismissViewController_ = on; }

  // The photos to show as already chosen (asset addresses); each is looked up
  // in the library, and one the library still holds joins the choice.
  const std::vector<std::string>& selectedPhotos() const { return selectedPhotos_; }
  void setSelectedPhotos(const std::vector<std::string>& urls);

  // The choice as it stands after the last change.
  const std::vector<platform::services::PhotoAsset>& indexPathsForSelectedItems() const {
    return indexPathsForSelectedItems_;
  }
  void setIndexPathsForSelectedItems(const std::vector<platform::services::PhotoAsset>& items) {
    indexPathsForSelectedItems_ = items;
  }

  const std::shared_ptr<VornAssetTableViewController>& assetTableviewController() const {
    return assetTableviewController_;
  }
  std::shared_ptr<VornAssetPickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VornAssetPickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The top bar the grid screen puts its title button and "取消" into.
  const std::shared_ptr<platform::ImageView>& navigationBar() const { return navigationBar_; }
  static constexpr double kNavigationBarHeight = 51;

 private:
  platform::services::AssetsFilter assetsFilter_ = platform::services::AssetsFilter::AllAssets;
  int maximumNumberOfSelection_ = kDefaultMaximumNumberOfSelection;
  int minimumNumberOfSelection_ = 0;
  AssetSelectionFilter selectionFilter_;
  bool showCancelButton_ = true;
  bool showEmptyGroups_ = false;
  bool isFinishDismissViewController_ = true;
  std::vector<std::string> selectedPhotos_;
  std::vector<platform::services::PhotoAsset> indexPathsForSelectedItems_;
  std::shared_ptr<VornAssetTableViewController> assetTableviewController_;
  std::weak_ptr<VornAssetPickerControllerDelegate> delegate_;
  std::shared_ptr<platform::ImageView> navigationBar_;
};

}  // namespace vorn
