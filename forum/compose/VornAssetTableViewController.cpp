/*
 * Shows one album's photos newest first, four to a row, and owns the user's choice, selected_.
 * Building the screen ends in two album enumerations, whose answers fill groups_; the saved photos
 * album also becomes assetsGroup_, from which assets_ and the rows are loaded. didSelectAsset and
 * didDeselectAsset change selected_, then the done count and the thumbnail strip, then the
 * picker's copy, and tell the delegate last. The strip keeps the order of selected_, so one index
 * serves both. Opening another album from the list replaces assets_ but leaves the choice alone.
 */
#include "forum/compose/VornAssetTableViewController.h"

#include <algorithm>

#include "core/Theme.h"
#include "forum/compose/AssetImages.h"
#include "forum/compose/AssetNavTitleButton.h"
#include "forum/compose/AssetsLibraryHelper.h"
#include "forum/compose/VornAssetPickerController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/DropDownMenu.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::services::PhotoAlbum;
using platform::services::PhotoAsset;

constexpr double kContentInsetTop = 9;
// Keeps the strip clear of the done button, which starts 70 points from the bar's right edge.
constexpr double kStripRightGap = 80;
constexpr double kStandardSpacing = 8;
constexpr int kNoticeLines = 5;
constexpr double kNoticeWidth = 304;
constexpr double kNotAllowedMessageWidth = 250;

const Color kPickerBlue = Color::rgb255(53, 160, 217);
const Color kNightBarColor = Color::rgb255(61, 131, 168);
const Color kNightTitleColor = Color::rgb255(209, 216, 220);
const Color kHighlightedTitleColor = Color::rgb255(162, 218, 247);

// A button's background for a state: a picture of its frame's size at the
// screen's scale, in one colour.
void setBackgroundImageFromColor(platform::Button& button, const Color& color, unsigned state) {
  button.setBackgroundImage(platform::Image::imageWithColor(color, button.frame().size), state);
}

// A centred notice text of at most five lines, as high as its text needs.
std::shared_ptr<platform::Label> noticeLabel(const std::string& text, const platform::Font& font, const Color& color,
                                             double width) {
  auto label = platform::Label::create();
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setNumberOfLines(kNoticeLines);
  label->setPreferredMaxLayoutWidth(width);
  label->setText(text);
  // Five times one line's height caps the measurement, so the frame agrees with the label's line
  // limit.
  const double lineHeight = platform::TextMetrics::sizeOfText("国", font).height;
  const auto size = platform::TextMetrics::sizeOfText(text, font, {width, lineHeight * kNoticeLines},
                                                      platform::LineBreakMode::WordWrap);
  label->setFrame({0, 0, width, size.height});
  return label;
}

// Stacks the views with the standard spacing, each centred on the middle line.
std::shared_ptr<platform::View> stackedGroup(const std::vector<std::shared_ptr<platform::View>>& views) {
  double width = 0;
  double height = 0;
  for (const auto& v : views) {
    width = std::max(width, v->frame().width());
    height += v->frame().height();
  }
  // Gaps lie only between the views: three views get two gaps, 16 points in all.
  height += kStandardSpacing * static_cast<double>(views.size() - 1);
  auto group = platform::View::create({0, 0, width, height});
  double y = 0;
  for (const auto& v : views) {
    const auto f = v->frame();
    v->setFrame({(width - f.width()) / 2, y, f.width(), f.height()});
    group->addSubview(v);
    y += f.height() + kStandardSpacing;
  }
  return group;
}

// The name is not compared; folder and kind together decide.
bool sameAlbum(const PhotoAlbum& a, const PhotoAlbum& b) { return a.folder == b.folder && a.kind == b.kind; }

}  // namespace

// The table may outlive this screen if something else still holds it, so it is detached here. It
// is null when the screen was never built.
VornAssetTableViewController::~VornAssetTableViewController() {
  if (tableView_) {
    tableView_->setDelegate({});
    tableView_->setDataSource({});
  }
}

// Null when there is no parent or the parent is of another type, so the result has to be checked
// before use.
std::shared_ptr<VornAssetPickerController> VornAssetTableViewController::picker() const {
  return std::dynamic_pointer_cast<VornAssetPickerController>(parentViewController());
}

// ---- Building ----------------------------------------------------------------------------

void VornAssetTableViewController::setUpScreen() {
  paintNavigationBar();
  setupTable();
  setupButtons();
  setupBottomBar();
  // The table must exist before this call, because the album callbacks reload it and set its
  // background view.
  setupGroup();
  // Photos handed in before the screen was built are already in selected_; this puts them into the
  // new strip.
  setButtonBarViews();
  setupTitleButton();
}

void VornAssetTableViewController::paintNavigationBar() {
  if (auto p = picker(); p && p->navigationBar())
    p->navigationBar()->setImage(platform::Image::imageWithColor(byTheme(kPickerBlue, kNightBarColor)));
}

void VornAssetTableViewController::setupTable() {
  auto self = std::static_pointer_cast<VornAssetTableViewController>(shared_from_this());
  view()->setBackgroundColor(Color::white());
  tableView_ = platform::TableView::create(view()->bounds());
  tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  tableView_->setBackgroundColor(Color::white());
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  // The bottom inset lets the last row scroll clear of the bottom bar, which lies over the table;
  // the scroll indicators stop above the bar for the same reason.
  tableView_->setContentInset({kContentInsetTop, 0, kBottomBarHeight, 0});
  tableView_->setScrollIndicatorInsets({0, 0, kBottomBarHeight, 0});
  tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

void VornAssetTableViewController::setupButtons() {
  auto p = picker();
  if (!p || !p->showCancelButton() || !p->navigationBar()) return;
  auto self = std::static_pointer_cast<VornAssetTableViewController>(shared_from_this());
  const double barWidth = p->navigationBar()->bounds().width();
  // Ends 5 points from the bar's right edge; 44 points high in a bar of 51, it starts 3.5 from the
  // top.
  cancelButton_ = makeCustomButton({barWidth - 55, (VornAssetPickerController::kNavigationBarHeight - 44) / 2, 50, 44},
                                   {.title = kAssetPickerCancelTitle, .titleFontSize = 15}, self,
                                   &VornAssetTableViewController::dismiss);
  cancelButton_->setTitleColor(byTheme(Color::white(), kNightTitleColor), platform::ControlState::Normal);
  cancelButton_->setTitleColor(kHighlightedTitleColor, platform::ControlState::Highlighted);
  p->navigationBar()->addSubview(cancelButton_);
}

void VornAssetTableViewController::setupBottomBar() {
  auto p = picker();
  // Without a picker no bar is made and doneButton_ stays null, which is what setButtonBarViews
  // tests for.
  if (!p) return;
  auto self = std::static_pointer_cast<VornAssetTableViewController>(shared_from_this());
  const platform::Rect host = p->view()->bounds();
  // Laid out in the picker's coordinates, since the bar is a subview of the picker's view and not
  // of the grid's. The flexible top margin keeps it at the bottom when the height changes.
  bottomBar_ = platform::View::create({0, host.height() - kBottomBarHeight, host.width(), kBottomBarHeight});
  bottomBar_->setBackgroundColor(Color::white().withAlpha(0.8));
  bottomBar_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  p->view()->addSubview(bottomBar_);

  const double w = bottomBar_->bounds().width();
  doneButton_ = makeCustomButton({w - 70, 10, 60, 50}, {}, self, &VornAssetTableViewController::finishPickingAssets);
  // Nothing is chosen through the bar's own setup; setButtonBarViews enables the button if photos
  // are already in the choice.
  doneButton_->setEnabled(false);
  doneButton_->setTitleColor(Color::white(), platform::ControlState::Normal);
  doneButton_->titleLabel()->setNumberOfLines(2);
  doneButton_->titleLabel()->setFont(platform::Font::systemFont(13));
  doneButton_->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
  doneButton_->setTitle(platform::format(kAssetPickerDoneFormat, 0), platform::ControlState::Normal);
  setBackgroundImageFromColor(*doneButton_, kPickerBlue, platform::ControlState::Normal);
  bottomBar_->addSubview(doneButton_);

  bottomScrollBar_ = platform::ScrollView::create({0, 0, w - kStripRightGap, kBottomBarHeight});
  bottomScrollBar_->setBackgroundColor(Color::clear());
  bottomScrollBar_->setShowsHorizontalScrollIndicator(false);
  bottomScrollBar_->setShowsVerticalScrollIndicator(false);
  bottomBar_->addSubview(bottomScrollBar_);
}

void VornAssetTableViewController::setupTitleButton() {
  auto p = picker();
  if (!p || !p->navigationBar()) return;
  auto self = std::static_pointer_cast<VornAssetTableViewController>(shared_from_this());
  const double barWidth = p->navigationBar()->bounds().width();
  meunButton_ = AssetNavTitleButton::create(
      {(barWidth - 130) / 2, (VornAssetPickerController::kNavigationBarHeight - 30) / 2, 130, 30});
  meunButton_->setExclusiveTouch(true);
  meunButton_->setTitleColor(byTheme(Color::white(), kNightTitleColor), platform::ControlState::Normal);
  meunButton_->setTitleColor(kHighlightedTitleColor, platform::ControlState::Highlighted);
  meunButton_->setImage(platform::Image::imageNamed(byTheme(kAssetTriangleDown, kAssetTriangleDownNight)),
                        platform::ControlState::Normal);
  // The selected state stands for the open album list; showMenu and closeMenuButton switch it, and
  // the triangle turns with it.
  meunButton_->setImage(platform::Image::imageNamed(byTheme(kAssetTriangleUp, kAssetTriangleUpNight)),
                        platform::ControlState::Selected);
  meunButton_->setAdjustsImageWhenHighlighted(false);
  meunButton_->titleLabel()->setFont(platform::Font::systemFont(AssetNavTitleButton::kTitleFontSize));
  meunButton_->addTarget(self, &VornAssetTableViewController::showMenu, platform::ControlEvent::TouchUpInside);
  // If the saved photos album arrived before this button existed, its callback could not set the
  // title, so the name is taken from assetsGroup_. Otherwise the callback sets it later.
  if (assetsGroup_) meunButton_->setTitle(assetsGroup_->name, platform::ControlState::Normal);
  p->navigationBar()->addSubview(meunButton_);
}

// ---- The bottom bar ------------------------------------------------------------------------

platform::Rect VornAssetTableViewController::thumbnailFrame(std::size_t index) const {
  // Index 0 lies at x 10 and index 2 at 10 + 2 * kThumbnailStep.
  return {10 + kThumbnailStep * static_cast<double>(index), 10, 50, 50};
}

// Reads the thumbnails back from the strip's subviews instead of keeping a second list, so the
// result cannot drift from what is on the strip. They come in the order they were added, which is
// the order of selected_. The cast passes over subviews of other types.
std::vector<std::shared_ptr<VornThumbnailView>> VornAssetTableViewController::thumbnails() const {
  std::vector<std::shared_ptr<VornThumbnailView>> found;
  if (!bottomScrollBar_) return found;
  for (const auto& v : bottomScrollBar_->subviews())
    if (auto thumb = std::dynamic_pointer_cast<VornThumbnailView>(v)) found.push_back(thumb);
  return found;
}

void VornAssetTableViewController::showDoneCount() {
  doneButton_->setTitle(platform::format(kAssetPickerDoneFormat, static_cast<int>(selected_.size())),
                        platform::ControlState::Normal);
}

void VornAssetTableViewController::setStripContentSize() {
  const double n = static_cast<double>(thumbnails().size());
  const platform::Rect strip = bottomScrollBar_->bounds();
  // The content is at least one point wider than the strip, so it can be scrolled even with few
  // thumbnails. On a bar 320 points wide the strip is 240, and the content stays 241 until the
  // thumbnails need more than 240.
  const double width = n * kThumbnailStep <= strip.width() ? strip.width() + 1 : n * kThumbnailStep;
  bottomScrollBar_->setContentSize({width, strip.height()});
}

// Rebuilds the whole strip from selected_, with no animation and no delegate message. It runs
// while the screen is built and again after each lookup of a photo handed in by the composer.
void VornAssetTableViewController::setButtonBarViews() {
  if (!doneButton_) return;  // the bar is built with the screen, which rebuilds it then
  showDoneCount();
  if (!selected_.empty()) doneButton_->setEnabled(true);
  // thumbnails() returns its own list, so removing views does not disturb the loop.
  for (const auto& thumb : thumbnails()) thumb->removeFromSuperview();
  auto self = std::static_pointer_cast<VornAssetTableViewController>(shared_from_this());
  for (std::size_t i = 0; i < selected_.size(); ++i) {
    // Thumbnail i must stand for selected_[i]; didDeselectAsset finds the view to remove by that
    // index.
    auto thumb = VornThumbnailView::initWithAsset(selected_[i], thumbnailFrame(i));
    thumb->setDelegate(std::weak_ptr<VornThumbnailViewDelegate>(self));
    bottomScrollBar_->addSubview(thumb);
  }
  setStripContentSize();
}

// Touches no view, so it also works before the screen is built; the caller follows it with
// setButtonBarViews to show the photo.
void VornAssetTableViewController::addPreselectedAsset(const PhotoAsset& asset) {
  selected_.push_back(asset);
  if (auto p = picker()) p->setIndexPathsForSelectedItems(selected_);
}

// ---- Albums ---------------------------------------------------------------------------------

void VornAssetTableViewController::setupGroup() {
  // The saved photos are asked for separately because their callback also opens the album and sets
  // the title, while the albums of the second run are only listed.
  auto& library = AssetsLibraryHelper::defaultAssetsLibrary();
  groups_.clear();
  // Both runs share this handler, so a refusal of either brings up the same notice.
  auto refused = platform::weakCallback(
      this, [](VornAssetTableViewController& self, const platform::services::PhotoLibraryError&) { self.showNotAllowed(); });
  library.enumerateAlbums(
      platform::services::kAlbumKindSavedPhotos,
      platform::weakCallback(this,
                             [](VornAssetTableViewController& self, const std::optional<PhotoAlbum>& album) {
                               // A call without an album ends the run; only then can an empty
                               // groups_ be taken to mean that nothing was found.
                               if (!album) return self.reloadData();
                               // The album returned by addGroup is opened, not the one received,
                               // because only the returned one carries the picker's filter.
                               self.setAssetsGroup(self.addGroup(*album));
                               if (self.meunButton_)
                                 self.meunButton_->setTitle(album->name, platform::ControlState::Normal);
                             }),
      refused);
  using namespace platform::services;
  library.enumerateAlbums(
      kAlbumKindLibrary | kAlbumKindAlbum | kAlbumKindEvent | kAlbumKindFaces | kAlbumKindPhotoStream,
      platform::weakCallback(this,
                             [](VornAssetTableViewController& self, const std::optional<PhotoAlbum>& album) {
                               if (!album) return self.reloadData();
                               self.addGroup(*album);
                             }),
      refused);
}

PhotoAlbum VornAssetTableViewController::addGroup(PhotoAlbum album) {
  auto p = picker();
  // Set before the album is counted, stored or returned, so that its count, its poster and its
  // photos are all asked for with the same filter.
  if (p) album.filter = p->assetsFilter();
  // An empty album is kept out of the list unless the picker shows empty groups. It is returned
  // all the same, so setupGroup can still open it and the no-photos notice appears.
  if (album.numberOfAssets() > 0 || (p && p->showEmptyGroups())) {
    groups_.push_back(album);
    loadPoster(album);
  }
  return album;
}

// The album's poster is its newest item's thumbnail, kept for the album list.
void VornAssetTableViewController::loadPoster(const PhotoAlbum& album) {
  auto poster = album.posterAsset();
  if (!poster) return;
  // The callback keeps the folder by value, since the album it was started for may be gone when
  // the picture comes. showMenu looks posters up by the same folder, and an album whose picture
  // has not come yet is listed without one.
  AssetImages::thumbnail(*poster, platform::weakCallback(this, [folder = album.folder](
                                                                   VornAssetTableViewController& self,
                                                                   std::shared_ptr<platform::Image> picture) {
                           if (picture) self.posters_[folder] = std::move(picture);
                         }));
}

void VornAssetTableViewController::reloadData() {
  // Checks the list of albums, not the open album's photos; setupAssets deals with an album that
  // is empty.
  if (groups_.empty()) showNoAssets();
  tableView_->reloadData();
}

void VornAssetTableViewController::setAssetsGroup(const PhotoAlbum& album) {
  assetsGroup_ = album;
  setupAssets();
}

// The library's order is oldest first; the grid shows the newest first.
// The album's folder is read once.
void VornAssetTableViewController::setupAssets() {
  // assetsGroup_ must hold an album by now; setAssetsGroup fills it just before the call.
  assets_ = assetsGroup_->assets();
  // An empty album has no row 0 to scroll to, so it leaves here. The reload still has to happen,
  // or the rows of the album shown before would stay.
  if (assets_.empty()) {
    tableView_->reloadData();
    showNoAssets();
    return;
  }
  // Reversed before the reload, because rows read assets_ by index: photos a, b, c in the library
  // are shown as c, b, a.
  std::reverse(assets_.begin(), assets_.end());
  tableView_->reloadData();
  // A newly opened album starts at its newest photo, wherever the last one had been scrolled to.
  tableView_->scrollToRowAtIndexPath(platform::IndexPath::forRow(0, 0), platform::TableViewScrollPosition::Top, false);
  // Takes away the notice an empty album may have left.
  tableView_->setBackgroundView(nullptr);
}

// ---- Notices --------------------------------------------------------------------------------

void VornAssetTableViewController::showNotice(const std::shared_ptr<platform::View>& group) {
  // The notice becomes the table's background view, so a later notice replaces it and setupAssets
  // removes it by setting null. The group is centred once, for the table's size at this moment.
  auto background = platform::View::create(tableView_->bounds());
  const platform::Rect g = group->frame();
  group->setFrame({(background->bounds().width() - g.width()) / 2, (background->bounds().height() - g.height()) / 2,
                   g.width(), g.height()});
  background->addSubview(group);
  tableView_->setBackgroundView(background);
}

void VornAssetTableViewController::showNotAllowed() {
  setTitle("");
  // With access refused there is no album to choose, so the title button is hidden.
  if (meunButton_) meunButton_->setHidden(true);
  const std::string name = platform::Bundle::mainBundle().displayName();
  const Color grey = Color::rgb255(129, 136, 148);
  auto padlock = platform::ImageView::create();
  padlock->setImage(platform::Image::imageNamed(kAssetsPickerLockedImage));
  // stackedGroup reads each view's frame, so the padlock must have its picture's size by then.
  padlock->sizeToFit();
  // The app's name replaces %@ before the label is made, so the measured height fits the final
  // text.
  auto title = noticeLabel(platform::replaceAll(kAssetPickerNotAllowedTitleFormat, "%@", name),
                           platform::Font::boldSystemFont(15), grey, kNoticeWidth);
  auto message = noticeLabel(platform::replaceAll(kAssetPickerNotAllowedMessageFormat, "%@", name),
                             platform::Font::systemFont(15), grey, kNotAllowedMessageWidth);
  showNotice(stackedGroup({padlock, title, message}));
}

void VornAssetTableViewController::showNoAssets() {
  const Color grey = Color::rgb255(153, 153, 153);
  auto title = noticeLabel(kAssetPickerNoAssetsTitle, platform::Font::systemFont(26), grey, kNoticeWidth);
  auto message = noticeLabel(kAssetPickerNoAssetsMessage, platform::Font::systemFont(18), grey, kNoticeWidth);
  showNotice(stackedGroup({title, message}));
}

// ---- The grid -------------------------------------------------------------------------------

int VornAssetTableViewController::numberOfRowsInSection(platform::TableView&, int) {
  // Rounded up to whole rows: 9 photos give 12 / 4 = 3 rows, and no photos give 3 / 4 = 0.
  return static_cast<int>((assets_.size() + 3) / 4);
}

double VornAssetTableViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<platform::TableViewCell> VornAssetTableViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<VornAssetViewCell>(tableView.dequeueReusableCellWithIdentifier(kAssetViewCellIdentifier));
  if (!cell) cell = VornAssetViewCell::initWithStyle(platform::TableViewCellStyle::Default, kAssetViewCellIdentifier);
  // Set on every use, for reused cells as well as new ones.
  cell->setDelegate(std::weak_ptr<VornAssetViewCellDelegate>(
      std::static_pointer_cast<VornAssetTableViewController>(shared_from_this())));
  // Row r starts at photo 4 * r. With 9 photos, row 2 starts at 8 and the bound below stops it
  // after one photo; a negative row is read as row 0.
  const std::size_t first = static_cast<std::size_t>(std::max(indexPath.row, 0)) * 4;
  std::vector<PhotoAsset> row;
  for (std::size_t i = first; i < std::min(first + 4, assets_.size()); ++i) row.push_back(assets_[i]);
  auto p = picker();
  cell->bind(row, p ? p->selectionFilter() : AssetSelectionFilter{});
  return cell;
}

// ---- Choosing -------------------------------------------------------------------------------

int VornAssetTableViewController::indexPathOfAsset(const PhotoAsset& asset, const std::vector<PhotoAsset>& selected) {
  // Photos are the same when their urls match, even if the asset objects differ. The first match
  // counts, and -1 means the photo is not chosen.
  for (std::size_t i = 0; i < selected.size(); ++i)
    if (selected[i].url == asset.url) return static_cast<int>(i);
  return -1;
}

// Decides without changing the choice. The limit is tested before the filter, so once the choice
// is full, even a photo the filter would refuse brings up the limit notice.
bool VornAssetTableViewController::shouldSelectAsset(const PhotoAsset& asset) {
  auto p = picker();
  if (!p) return false;
  const int maximum = p->maximumNumberOfSelection();
  // With a maximum of 10, the tenth photo passes at size 9 and the eleventh is refused at size 10.
  if (static_cast<int>(selected_.size()) >= maximum) {
    platform::AlertDialog::initWithTitle("", platform::format(kAssetPickerMaximumFormat, maximum),
                                         std::weak_ptr<platform::AlertDialogDelegate>(
                                             std::static_pointer_cast<VornAssetTableViewController>(shared_from_this())),
                                         kAssetPickerMaximumButton)
        ->show();
    if (auto d = p->delegate()) d->assetPickerControllerDidMaximum(*p);
    return false;
  }
  // With no filter set, every photo is accepted and nothing is called.
  return !p->selectionFilter() || p->selectionFilter()(asset);
}

// Adds the photo without testing the limit or the filter; that is the part of shouldSelectAsset,
// which has to be asked first.
void VornAssetTableViewController::didSelectAsset(const PhotoAsset& asset) {
  selected_.push_back(asset);
  showDoneCount();
  doneButton_->setEnabled(!selected_.empty());
  // Counted before the new thumbnail is added, so it is the index of the next free place: with
  // three on the strip, the new one gets index 3.
  const std::size_t before = thumbnails().size();
  auto thumb = VornThumbnailView::initWithAsset(asset, thumbnailFrame(before));
  thumb->setDelegate(std::weak_ptr<VornThumbnailViewDelegate>(
      std::static_pointer_cast<VornThumbnailViewDelegate>(std::static_pointer_cast<VornAssetTableViewController>(shared_from_this()))));
  bottomScrollBar_->addSubview(thumb);
  setStripContentSize();
  const double contentWidth = bottomScrollBar_->contentSize().width;
  // Asks for a one-point square at the right end of the content, which brings the newest thumbnail
  // into view. The content size has to be updated first, or the square would lie at the old end.
  bottomScrollBar_->scrollRectToVisible({contentWidth - 1, 1, 1, 1}, true);
  const auto shown = thumbnails();
  platform::View::animate(kThumbnailSlideDuration, [this, shown] {
    // The last thumbnail is the new one and already has its frame, so only those before it are
    // placed and the new one has its transform reset. Writing i + 1 < size() also avoids the
    // wrap-round of size() - 1 on an empty list.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) shown[i]->setFrame(thumbnailFrame(i));
    if (!shown.empty()) shown.back()->setTransform(platform::AffineTransform::identity());
  });
  auto p = picker();
  if (!p) return;
  // Updated before the delegate is told, so that a delegate asking the picker for its choice sees
  // the new photo in it.
  p->setIndexPathsForSelectedItems(selected_);
  if (auto d = p->delegate()) d->didSelectAsset(*p, asset);
}

void VornAssetTableViewController::didDeselectAsset(const PhotoAsset& asset) {
  const int index = indexPathOfAsset(asset, selected_);
  // A photo that is not in the choice changes nothing and sends no message.
  if (index < 0) return;
  const auto position = static_cast<std::size_t>(index);
  selected_.erase(selected_.begin() + index);
  showDoneCount();
  doneButton_->setEnabled(!selected_.empty());
  auto shown = thumbnails();
  // The same index finds the photo and its thumbnail. The test guards against a strip that holds
  // fewer thumbnails than selected_ holds photos.
  if (position < shown.size()) {
    shown[position]->removeFromSuperview();
    shown.erase(shown.begin() + index);
  }
  platform::View::animate(kThumbnailSlideDuration, [this, shown, position] {
    // Only thumbnails behind the gap move: taking out index 1 of four slides the old 2 and 3 to
    // places 1 and 2.
    for (std::size_t i = position; i < shown.size(); ++i) shown[i]->setFrame(thumbnailFrame(i));
  });
  // Counts the strip's thumbnails again, so it must follow the removal.
  setStripContentSize();
  auto p = picker();
  if (!p) return;
  p->setIndexPathsForSelectedItems(selected_);
  if (auto d = p->delegate()) d->didDeselectAsset(*p, asset);
}

void VornAssetTableViewController::didTapDeleteButton(VornThumbnailView&, const PhotoAsset& asset) {
  const PhotoAsset item = asset;  // the thumbnail holding it goes away
  didDeselectAsset(item);
  // This change came from the strip and not from a cell, so the rows are loaded again to bring the
  // grid in line with the choice.
  tableView_->reloadData();
}

// ---- The album list ------------------------------------------------------------------------

void VornAssetTableViewController::closeMenuButton(bool selected) {
  if (!meunButton_) return;
  // Undoes the disabling in showMenu once the list has opened or closed, or an album was picked;
  // the argument tells whether the list is open.
  meunButton_->setEnabled(true);
  meunButton_->setSelected(selected);
}

// Toggles the album list: an open one is closed, otherwise a new one is built from groups_ and
// posters_ as they stand now, so albums and pictures that arrived since the last time are
// included.
void VornAssetTableViewController::showMenu() {
  auto p = picker();
  if (!p || !meunButton_) return;
  meunButton_->setSelected(!meunButton_->isSelected());
  // Off until closeMenuButton runs, so that a second tap cannot start another opening or closing
  // in between.
  meunButton_->setEnabled(false);
  if (menu_ && menu_->isOpen()) {
    menu_->close(platform::weakCallback(this, [](VornAssetTableViewController& self) { self.closeMenuButton(false); }));
    return;
  }
  std::vector<std::shared_ptr<platform::DropDownMenuItem>> items;
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    const PhotoAlbum& album = groups_[i];
    std::shared_ptr<const platform::Image> poster;
    if (auto found = posters_.find(album.folder); found != posters_.end() && found->second->pixelHeight() > 0)
      poster = found->second->withScale(found->second->pixelHeight() / kPosterHeight);
    auto item = platform::DropDownMenuItem::initWithTitle(
        album.name, platform::format(kAssetPickerAlbumCountFormat, static_cast<long>(album.numberOfAssets())), poster,
        poster, platform::weakCallback(this, [i](VornAssetTableViewController& self, platform::DropDownMenuItem& chosen) {
          // The item remembers only an index, so it is checked against groups_ as it is at the
          // time of the tap. Picking the album already open loads nothing and keeps the scroll
          // position.
          if (i < self.groups_.size() && !(self.assetsGroup_ && sameAlbum(*self.assetsGroup_, self.groups_[i])))
            self.setAssetsGroup(self.groups_[i]);
          self.closeMenuButton(false);
          // meunButton_ is not null here, since showMenu returns before making items without it.
          // Both states get the name, so the title reads the same whether the list is open or
          // closed.
          self.meunButton_->setTitle(chosen.title(), platform::ControlState::Normal);
          self.meunButton_->setTitle(chosen.title(), platform::ControlState::Selected);
        }));
    item->setTag(static_cast<std::int64_t>(i));
    items.push_back(item);
  }
  menu_ = platform::DropDownMenu::initWithItems(std::move(items));
  menu_->setCornerRadius(4);
  menu_->setShadowColor(Color::black());
  menu_->setShadowOffset({0, 1});
  menu_->setShadowOpacity(1);
  menu_->setImageOffset({5, -1});
  // Runs showMenu again, which takes the closing branch while the list is open.
  menu_->setWayOut(platform::weakCallback(this, [](VornAssetTableViewController& self) { self.showMenu(); }));
  menu_->showInView(p->view(), VornAssetPickerController::kNavigationBarHeight,
                    platform::weakCallback(this, [](VornAssetTableViewController& self) { self.closeMenuButton(true); }));
  // The list slides out from under the bar, not over it.
  p->view()->bringSubviewToFront(p->navigationBar());
}

// ---- Done and cancel ----------------------------------------------------------------------

// A second tap while the picker slides away tells nobody again.
void VornAssetTableViewController::finishPickingAssets() {
  auto p = picker();
  if (!p || p->isBeingDismissed()) return;
  // Held for the whole method, so the delegate stays alive through both messages.
  auto d = p->delegate();
  if (d && static_cast<int>(selected_.size()) < p->minimumNumberOfSelection()) d->assetPickerControllerDidMinimum(*p);
  // Sent before the dismissal, while the picker and its choice are still in place. With a minimum
  // of 2 and one photo chosen, the delegate gets the minimum message and then this one with that
  // single photo.
  if (d) d->didFinishPickingAssets(*p, selected_);
  // With the flag off, the picker stays on screen after the finish message.
  if (p->isFinishDismissViewController()) p->dismissViewController(true);
}

void VornAssetTableViewController::dismiss() {
  auto p = picker();
  if (!p || p->isBeingDismissed()) return;
  if (auto d = p->delegate()) d->assetPickerControllerDidCancel(*p);
  // Cancelling does not look at isFinishDismissViewController: it dismisses the picker even when
  // finishing would leave it open.
  p->dismissViewController(true);
}

}  // namespace vorn
