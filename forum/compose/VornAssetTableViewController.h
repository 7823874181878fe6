#pragma once
// The picker's one screen: the items of one album, newest first, four to a
// row, with the album list behind the title button and the bottom bar of
// chosen photos. It keeps the choice (the chosen items in the order they
// joined) and decides every tap: the limit, the picker's filter, what a choice
// or a removal changes in the bar, and what the picker's delegate is told.
//
// Albums: the saved photos are asked for first and shown first; the other
// kinds follow. An album that holds nothing under the picker's filter is left
// out of the list unless the picker shows empty albums. A refused library
// shows the no-permission notice, an empty one the no-photo notice.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ThemedScreen.h"
#include "forum/compose/VornAssetViewCell.h"
#include "forum/compose/VornThumbnailView.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/TableView.h"

namespace platform {
class Button;
class DropDownMenu;
class Image;
class ScrollView;
class View;
}  // namespace platform

namespace vorn {

class AssetNavTitleButton;
class VornAssetPickerController;

inline constexpr char kAssetViewCellIdentifier[] = "kAssetViewCellIdentifier";
inline constexpr char kAssetPickerCancelTitle[] = "取消";
inline constexpr char kAssetPickerDoneFormat[] = "确定\n(%d/10)";
inline constexpr char kAssetPickerMaximumFormat[] = "最多只能添加%d张照片呦";
inline constexpr char kAssetPickerMaximumButton[] = "知道了";
inline constexpr char kAssetPickerAlbumCountFormat[] = "共%ld张图片";
inline constexpr char kAssetPickerNotAllowedTitleFormat[] = "%@没有权限访问您的照片";
inline constexpr char kAssetPickerNotAllowedMessageFormat[] = "请进入系统“设置>隐私>照片”，允许“%@”访问您的照片。";
inline constexpr char kAssetPickerNoAssetsTitle[] = "没有照片";
inline constexpr char kAssetPickerNoAssetsMessage[] = "您可以使用相机拍些照片";
inline constexpr char kAssetsPickerLockedImage[] = "AssetsPickerLocked";
inline constexpr char kAssetTriangleDown[] = "Contrast_Triangle_down.png";
inline constexpr char kAssetTriangleUp[] = "Contrast_Triangle_up.png";
inline constexpr char kAssetTriangleDownNight[] = "Contrast_Triangle_down_b.png";
inline constexpr char kAssetTriangleUpNight[] = "Contrast_Triangle_up_b.png";

class VornAssetTableViewController : public ThemedScreen,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public VornAssetViewCellDelegate,
                                     public VornThumbnailViewDelegate,
                                     public platform::AlertDialogDelegate {
 public:
  static constexpr double kRowHeight = 81;
  static constexpr double kBottomBarHeight = 70;
  static constexpr double kThumbnailStep = 60;
  static constexpr double kThumbnailSlideDuration = 0.25;
  static constexpr double kPosterHeight = 77;

  VornAssetTableViewController() = default;
  ~VornAssetTableViewController() override;
  PLATFORM_CLASS_NAME(VornAssetTableViewController)

  // Rebuilds the bottom bar from the choice (after each pre-selection look-up).
  void setButtonBarViews();
  // Shows an album: its items, newest first, from the top.
  void setAssetsGroup(const platform::services::PhotoAlbum& album);
  // Appends a pre-selected item to the choice (no select message).
  void addPreselectedAsset(const platform::services::PhotoAsset& asset);

  const std::vector<platform::services::PhotoAlbum>& groups() const { return groups_; }
  const std::optional<platform::services::PhotoAlbum>& assetsGroup() const { return assetsGroup_; }
  const std::vector<platform::services::PhotoAsset>& assets() const { return assets_; }

  // The title button's action, the cancel button's and the done button's.
  void showMenu();
  void dismiss();
  void finishPickingAssets();

  // The position of the item in the list by address, or -1.
  static int indexPathOfAsset(const platform::services::PhotoAsset& asset,
                              const std::vector<platform::services::PhotoAsset>& selected);

  // The rows and the bar's thumbnails.
  bool shouldSelectAsset(const platform::services::PhotoAsset& asset) override;
  void didSelectAsset(const platform::services::PhotoAsset& asset) override;
  void didDeselectAsset(const platform::services::PhotoAsset& asset) override;
  std::vector<platform::services::PhotoAsset> indexPathsForSelectedItems() const override { return selected_; }
  void didTapDeleteButton(VornThumbnailView& view, const platform::services::PhotoAsset& asset) override;

  // Table.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<AssetNavTitleButton>& meunButton() const { return meunButton_; }
  const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::Button>& doneButton() const { return doneButton_; }
  const std::shared_ptr<platform::View>& bottomBar() const { return bottomBar_; }
  const std::shared_ptr<platform::ScrollView>& bottomScrollBar() const { return bottomScrollBar_; }
  const std::shared_ptr<platform::DropDownMenu>& menu() const { return menu_; }
  // The bar's thumbnails, in the order of the choice.
  std::vector<std::shared_ptr<VornThumbnailView>> thumbnails() const;

 protected:
  void setUpScreen() override;
  // The picker keeps the theme it was opened in.
  void receivedThemeChangeNotify() override {}

 private:
  std::shared_ptr<VornAssetPickerController> picker() const;
  void paintNavigationBar();
  void setupTable();
  void setupButtons();
  void setupBottomBar();
  void setupTitleButton();
  void setupGroup();
  // The album under the picker's filter, listed when it holds an item or the
  // picker lists empty albums.
  platform::services::PhotoAlbum addGroup(platform::services::PhotoAlbum album);
  void loadPoster(const platform::services::PhotoAlbum& album);
  void setupAssets();
  void reloadData();
  void showNotAllowed();
  void showNoAssets();
  void showNotice(const std::shared_ptr<platform::View>& group);
  void showDoneCount();
  void setStripContentSize();
  platform::Rect thumbnailFrame(std::size_t index) const;
  void closeMenuButton(bool selected);

  std::vector<platform::services::PhotoAsset> selected_;
  std::vector<platform::services::PhotoAlbum> groups_;
  std::optional<platform::services::PhotoAlbum> assetsGroup_;
  std::vector<platform::services::PhotoAsset> assets_;
  // Album posters by folder, as their thumbnails arrive.
  std::map<std::string, std::shared_ptr<platform::Image>> posters_;

  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::DropDownMenu> menu_;
  std::shared_ptr<AssetNavTitleButton> meunButton_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Button> doneButton_;
  std::shared_ptr<platform::View> bottomBar_;
  std::shared_ptr<platform::ScrollView> bottomScrollBar_;
};

}  // namespace vorn
