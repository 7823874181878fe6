/*
 * Shows the pictures of a series or a model in rows of three thumbnails under a strip of six
 * categories. clickImageType_ holds the selected category; requests, the check on answers, label
 * colours and the browser's title read it. getImageData sends a numbered request, and
 * imagesArrived drops outdated answers, filters the records into picImageArr_ and derives photos_
 * from them in the same order. A tapped thumbnail becomes an index into those lists and opens the
 * photo browser, which asks this screen for its photos.
 */
#include "cars/model/CarInfoImageMoreViewController.h"

#include <any>
#include <string>

#include "cars/model/CarInfoDetail.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/PyxoPhoto.h"
#include "ui/RefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::TextAlignment;

// Each tip start centres the 27-wide tip under its label to within half a point: the first label
// runs from 15 to 45, middle 30, and its tip from 17 to 44, middle 30.5. Series and model requests
// number the last two categories the other way round, so an entry keeps both numbers.
constexpr PictureCategory kCategories[kCategoryCount] = {
    {"整体外观", 17, 1, 1}, {"细节外观", 69, 2, 2}, {"空间座椅", 122, 3, 3},
    {"中控区域", 176, 4, 4}, {"重要细节", 228, 5, 6}, {"其他", 282, 6, 5},
};
constexpr char kPictureTypeParameter[] = "type";
constexpr char kSeriesIdParameter[] = "seriesId";
constexpr double kCategoryWidth = 53;
// The tip is 2 high and fills 88 to 90, the bottom edge of the strip; the dividing line follows at
// 90 and the table at 91.
constexpr double kTipY = 88;
// The pressed category's label when the press ends inside, by day (a shade
// apart from the theme's own blue).
const Color kClickedDayBlue = Color::rgb255(52, 160, 217);

// A function and not a constant, because the theme can change while the screen is open and the
// colour has to be looked up at each use.
Color categoryNormalColor() { return byTheme(Color::rgb255(148, 148, 148), Color::rgb255(209, 216, 220)); }
Color categoryHighlightColor() { return byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170)); }
int categoryOf(const platform::Control& button) { return static_cast<int>(button.tag()) - kCategoryButtonTagBase; }
bool isCategory(int category) { return category >= 1 && category <= kCategoryCount; }

}  // namespace

// A number outside 1 to 6 gets the first category, so the reference is valid in any case.
const PictureCategory& pictureCategory(int category) {
  return kCategories[isCategory(category) ? category - 1 : 0];
}

CarInfoImageMoreViewController::~CarInfoImageMoreViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Both arguments are ignored: what getImageData loads is decided by SubSeriesID_ and
// SeriesOrCarType_, which have to be in place before the first load.
std::shared_ptr<CarInfoImageMoreViewController> CarInfoImageMoreViewController::initWithSeriesId(int, int) {
  auto gallery = std::make_shared<CarInfoImageMoreViewController>();
  // The opener asks for the first pictures before it pushes the screen.
  gallery->view();
  return gallery;
}

// ---- Building -----------------------------------------------------------------------

void CarInfoImageMoreViewController::setUpScreen() {
  platform::services::UsageAnalytics::shared().event(kGalleryEvent);
  observeCover();
  // The background goes in first so that the views added later lie above it.
  img_bgImageView_ = platform::ImageView::create({0, 0, 320, byScreenHeight(480.0, 568.0)});
  view()->addSubview(img_bgImageView_);
  buildTitleBar();
  buildTable();
  buildCategoryStrip();
  buildRefresh();
  // Category 1 matches the place buildCategoryStrip gave the tip.
  clickImageType_ = 1;
}

void CarInfoImageMoreViewController::observeCover() {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kHiddenOrDisplyBGView,
      platform::weakCallback(this, [](CarInfoImageMoreViewController& self, const platform::Notification& note) {
        self.hidordispBGView(note);
      }));
}

void CarInfoImageMoreViewController::buildTitleBar() {
  auto self = std::static_pointer_cast<CarInfoImageMoreViewController>(shared_from_this());
  TitleBar bar = makeTitleBar({}, self, &CarInfoImageMoreViewController::doBack);
  titlebgImage_ = bar.bar;
  btn_back_ = bar.backButton;
  titleLbl_ = makeLabel({63, 15, 170, 22}, {.fontSize = 20, .text = kGalleryTitle});
  titlebgImage_->addSubview(titleLbl_);
  view()->addSubview(titlebgImage_);
}

// The table, the empty tip and the spinner share one area, the latter two added later to lie above
// the table. The table starts right below the strip and ends at 459 or 547, depending on the
// screen height.
void CarInfoImageMoreViewController::buildTable() {
  auto self = std::static_pointer_cast<CarInfoImageMoreViewController>(shared_from_this());
  tableview_ = platform::TableView::create({0, 91, 320, byScreenHeight(368.0, 456.0)}, platform::TableViewStyle::Plain);
  tableview_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableview_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  // Taps are taken by the buttons inside the rows, so the rows themselves need no selection.
  tableview_->setAllowsSelection(false);
  tableview_->setBackgroundColor(Color::clear());
  tableview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  view()->addSubview(tableview_);

  noDataTip_ = makeLabel({80, byScreenHeight(224.0, 268.0), 153, 44},
                         {.fontSize = 14, .alignment = TextAlignment::Center, .text = kNoCategoryPicturesText,
                          .tag = kNoDataTipTag});
  noDataTip_->setHidden(true);
  view()->addSubview(noDataTip_);

  loadingview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
  loadingview_->setFrame({146, byScreenHeight(224.0, 268.0), 20, 20});
  loadingview_->setHidesWhenStopped(true);
  view()->addSubview(loadingview_);
}

// Six buttons of 53 fill 318 of the 320 points. Touch down previews a category, a release inside
// selects it, and a release outside or a cancelled touch goes back to the selection. Buttons and
// labels are stored in category order, which categoryButton and categoryLabel rely on when they
// index with category - 1.
void CarInfoImageMoreViewController::buildCategoryStrip() {
  auto self = std::static_pointer_cast<CarInfoImageMoreViewController>(shared_from_this());
  img_btnImageBG_ = platform::ImageView::create({0, 51, 320, 39});
  view()->addSubview(img_btnImageBG_);
  for (int k = 1; k <= kCategoryCount; ++k) {
    auto button = makeCustomButton({kCategoryWidth * (k - 1), 51, kCategoryWidth, 39},
                                   {.tag = kCategoryButtonTagBase + k});
    button->addTarget(self, &CarInfoImageMoreViewController::typeBtnDown, platform::ControlEvent::TouchDown);
    button->addTarget(self, &CarInfoImageMoreViewController::typeBtnClick, platform::ControlEvent::TouchUpInside);
    button->addTarget(self, &CarInfoImageMoreViewController::typeBtnUp,
                      platform::ControlEvent::TouchUpOutside | platform::ControlEvent::TouchCancel);
    view()->addSubview(button);
    categoryButtons_.push_back(button);
  }
  for (int k = 1; k <= kCategoryCount; ++k) {
    auto label = makeLabel({15 + kCategoryWidth * (k - 1), 53, 30, 35},
                           {.fontSize = 14, .alignment = TextAlignment::Center, .text = pictureCategory(k).name,
                            .tag = kCategoryLabelTagBase + k});
    label->setNumberOfLines(2);
    label->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    view()->addSubview(label);
    categoryLabels_.push_back(label);
  }
  img_btnTypeTip_ = platform::ImageView::create({pictureCategory(1).tipX, kTipY, 27, 2});
  view()->addSubview(img_btnTypeTip_);
  img_typeBtnDownLine_ = platform::ImageView::create({0, 90, 320, 1});
  view()->addSubview(img_typeBtnDownLine_);
}

void CarInfoImageMoreViewController::buildRefresh() {
  auto self = std::static_pointer_cast<CarInfoImageMoreViewController>(shared_from_this());
  refresh_btn_ = makeCustomButton({125, byScreenHeight(185.0, 229.0), 70, 70}, {.picture = kReloadPictureName}, self,
                                  &CarInfoImageMoreViewController::refreshCilked);
  refresh_btn_->setBackgroundColor(Color::clear());
  refresh_btn_->setHidden(true);
  view()->addSubview(refresh_btn_);
  refreshLal_ = makeLabel({113, byScreenHeight(253.0, 297.0), 100, 15},
                          {.fontSize = 15, .alignment = TextAlignment::Center, .text = kRefreshViewText});
  refreshLal_->setHidden(true);
  view()->addSubview(refreshLal_);
}

// Null for a number outside 1 to 6. For the others the strip must have been built, since the
// vector is indexed unchecked.
std::shared_ptr<platform::Button> CarInfoImageMoreViewController::categoryButton(int category) const {
  return isCategory(category) ? categoryButtons_[static_cast<std::size_t>(category - 1)] : nullptr;
}

std::shared_ptr<platform::Label> CarInfoImageMoreViewController::categoryLabel(int category) const {
  return isCategory(category) ? categoryLabels_[static_cast<std::size_t>(category - 1)] : nullptr;
}

// ---- Requests -------------------------------------------------------------------------

const AnswerKind kSeriesPicturesAnswer{"a series' pictures", {.at = {kImagesKey}, .fields = {kImageBigKey}}};
// fetch is given the address of this or the series kind, so both live at namespace scope, where
// they outlast the call that starts a request.
const AnswerKind kModelPicturesAnswer{"a model's pictures", {.at = {kImagesKey}, .fields = {kImageBigKey}}};


// Loads the selected category. SubSeriesID_ goes out as the car id when SeriesOrCarType_ is not 0
// and as the series id otherwise, each with its own path, type number and answer kind.
void CarInfoImageMoreViewController::getImageData() {
  // Asking for the view makes sure the screen is built, since the next lines use its parts.
  view();
  loadingview_->startAnimating();
  tableview_->setContentOffset({0, 0});
  showRefresh(false);
  const PictureCategory& category = pictureCategory(clickImageType_);
  const bool modelGallery = SeriesOrCarType_ != 0;
  const std::string id = std::to_string(SubSeriesID_);
  const std::string url = PortalHosts::url(PortalHost::CarData, modelGallery ? kGetImgMoreByModelPath
                                                                             : kGetImgMoreBySeriesPath);
  const platform::Value parameters =
      modelGallery
          ? requestParameters({{kCarIdParameter, id}, {kPictureTypeParameter, std::to_string(category.modelType)}})
          : requestParameters({{kSeriesIdParameter, id}, {kPictureTypeParameter, std::to_string(category.seriesType)}});
  // Each load carries its own number; the answer of a superseded one is dropped.
  const std::uint64_t generation = ++generation_;
  const AnswerKind& kind = modelGallery ? kModelPicturesAnswer : kSeriesPicturesAnswer;
  // The category travels with the request and comes back as type, while the generation is caught
  // in the callback; imagesArrived compares both. An answer that arrives after the screen is gone
  // is dropped by the weak callback.
  Vorn5APIClient::fetch(url, parameters, {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kind},
                        clickImageType_,
                        platform::weakCallback(this, [generation](CarInfoImageMoreViewController& self,
                                                                  const ApiAnswer& answer, int type,
                                                                  const auto&) {
                          self.imagesArrived(answer, type, generation);
                        }));
}

// Three outcomes for a current answer: null shows the reload button, a reply without a usable list
// gives an empty gallery with the tip, and a list of records fills the table.
void CarInfoImageMoreViewController::imagesArrived(const ApiAnswer& answer, int type,
                                                   std::uint64_t generation) {
  loadingview_->stopAnimating();
  // If category 3 is loaded twice, as generations 4 and 5, the first answer matches in type, but 4
  // is not 5 and it is dropped. The type check catches answers for a category left in the
  // meantime.
  if (type != clickImageType_ || generation != generation_) return;
  if (answer.is_null()) {
    noDataTip_->setHidden(true);
    showRefresh(true);
    return;
  }
  const auto reply = parsedAnswer(answer);
  const platform::Value& images = reply ? platform::valueFor(*reply, kImagesKey) : platform::Value();
  picImageArr_ = platform::array();
  // Only records can be shown; anything else in the list is left out.
  if (platform::isArray(images))
    for (const auto& record : images)
      if (platform::isDictionary(record)) picImageArr_.push_back(record);
  noDataTip_->setHidden(!picImageArr_.empty());
  showRefresh(false);
  tableview_->reloadData();
  rebuildPhotos();
}

// Makes one photo for each record, in the same order, so that an index worked out from the table
// fits both lists. Has to run again whenever an answer replaces picImageArr_.
void CarInfoImageMoreViewController::rebuildPhotos() {
  photos_.clear();
  for (const auto& record : picImageArr_) {
    auto photo = PyxoPhoto::photoWithURL(platform::plainTextOf(record, kImageBigKey));
    if (platform::hasKey(record, kImageDescKey)) photo->setCaption(platform::plainTextOf(record, kImageDescKey));
    photos_.push_back(std::move(photo));
  }
}

void CarInfoImageMoreViewController::refreshCilked() {
  showRefresh(false);
  getImageData();
}

void CarInfoImageMoreViewController::showRefresh(bool shown) {
  refresh_btn_->setHidden(!shown);
  refreshLal_->setHidden(!shown);
}

// Clears the old pictures before asking for new ones; with an empty list numberOfRowsInSection
// hides the table. photos_ keeps the former category until an answer arrives, but CarMoreImage
// checks against the emptied picImageArr_, so a tap cannot open those photos.
void CarInfoImageMoreViewController::loadSelectedCategory() {
  noDataTip_->setHidden(true);
  picImageArr_ = platform::array();
  tableview_->reloadData();
  getImageData();
}

// Without a container around the screen the tap does nothing.
void CarInfoImageMoreViewController::doBack() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// ---- Categories -----------------------------------------------------------------------

void CarInfoImageMoreViewController::typeBtnDown(platform::Control& sender) {
  // This is a preview: label and tip move to the pressed category, but clickImageType_ stays,
  // which lets typeBtnUp find the way back.
  const int pressed = categoryOf(sender);
  if (!isCategory(pressed)) return;
  for (const auto& label : categoryLabels_) label->setTextColor(categoryNormalColor());
  auto label = categoryLabel(pressed);
  platform::View::animate(kCategoryPressDuration, [this, label, pressed] {
    label->setTextColor(categoryHighlightColor());
    placeTip(pressed);
  });
}

// The press ended outside or was cancelled, so highlight and tip return to clickImageType_, which
// the press has not touched.
void CarInfoImageMoreViewController::typeBtnUp(platform::Control&) {
  for (const auto& label : categoryLabels_) label->setTextColor(categoryNormalColor());
  auto label = categoryLabel(clickImageType_);
  const int selected = clickImageType_;
  platform::View::animate(kCategoryPressDuration, [this, label, selected] {
    label->setTextColor(categoryHighlightColor());
    placeTip(selected);
  });
}

void CarInfoImageMoreViewController::typeBtnClick(platform::Control& sender) {
  const int pressed = categoryOf(sender);
  if (!isCategory(pressed)) return;
  for (const auto& label : categoryLabels_) label->setTextColor(categoryNormalColor());
  categoryLabel(pressed)->setTextColor(byTheme(kClickedDayBlue, Color::rgb255(61, 132, 170)));
  placeTip(pressed);
  // Tapping the selected category again repaints it but loads nothing.
  if (pressed == clickImageType_) return;
  // Set before the handlers run, so that a load started from here asks for the new category and
  // imagesArrived refuses answers for the old one.
  clickImageType_ = pressed;
  tableview_->setContentSize({0, 0});
  switch (pressed) {
    case 1: btnallClick(); break;
    case 2: btndetailClick(); break;
    case 3: btnspaceClick(); break;
    case 4: btncontrolClick(); break;
    case 5: btnimportClick(); break;
    // isCategory has limited pressed to 1 to 6, so category 6 ends up here.
    default: btnotherClick(); break;
  }
}

void CarInfoImageMoreViewController::placeTip(int category) {
  img_btnTypeTip_->setFrame({pictureCategory(category).tipX, kTipY, 27, 2});
}

// ---- Table ------------------------------------------------------------------------------

int CarInfoImageMoreViewController::numberOfRowsInSection(platform::TableView& tableView, int) {
  // Rounds up: 7 records give (7 + 2) / 3 = 3 rows, 6 give 2 and none gives 0. The table's
  // visibility is set here too, so it follows the list whenever the rows are counted.
  const int rows = static_cast<int>((picImageArr_.size() + kImagesPerRow - 1) / kImagesPerRow);
  tableView.setHidden(rows == 0);
  return rows;
}

std::shared_ptr<platform::TableViewCell> CarInfoImageMoreViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  // Row 2 starts at record 6. With 7 records its middle and right would be 7 and 8, past the end,
  // and have to come as null, which the cell takes for empty. The left one is in range because the
  // row count comes from the same list.
  const auto first = static_cast<std::size_t>(indexPath.row) * kImagesPerRow;
  const platform::Value& left = platform::valueAt(picImageArr_, first);
  const platform::Value& middle = platform::valueAt(picImageArr_, first + 1);
  const platform::Value& right = platform::valueAt(picImageArr_, first + 2);
  auto cell = std::dynamic_pointer_cast<CarInfoImageMoreCell>(
      tableView.dequeueReusableCellWithIdentifier(kImageMoreCellIdentifier));
  if (cell) {
    cell->updateWithLeftItem(left, middle, right, indexPath.row);
  } else {
    cell = CarInfoImageMoreCell::initWithLeftItem(left, middle, right, kImageMoreCellIdentifier, indexPath.row);
  }
  // Set for new and reused cells alike. The cell holds it weakly, so the rows do not keep the
  // screen alive.
  cell->setDelegate(std::static_pointer_cast<CarInfoImageMoreViewController>(shared_from_this()));
  return cell;
}

double CarInfoImageMoreViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kImageMoreRowHeight;
}

// ---- The photo browser ------------------------------------------------------------------

void CarInfoImageMoreViewController::CarMoreImage(CarInfoImageMoreCell&, int index, int row) {
  // Reverses the layout of cellForRowAtIndexPath: row 2, position 0 is picture 6. With 7 records,
  // position 1 gives 7 and is refused, which is how taps on empty positions are ignored. index is
  // tested by itself because row 1 with -1 would give 2, a picture of another row.
  const long long picture = static_cast<long long>(row) * kImagesPerRow + index;
  if (index < 0 || picture < 0 || picture >= static_cast<long long>(picImageArr_.size())) return;
  auto container = ParentViewController::containerOf(*this);
  if (!container) return;
  if (bigBGView_) bigBGView_->removeFromSuperview();
  // The black cover is made here but not added; hidordispBGView does that when a notification asks
  // for it. It spans -500 to 1000, well past both sides of the 320-wide page.
  bigBGView_ = platform::View::create({-500, 0, 1500, 1500});
  bigBGView_->setBackgroundColor(Color::black());
  auto browser =
      PyxoPhotoBrowser::initWithDelegate(std::static_pointer_cast<CarInfoImageMoreViewController>(shared_from_this()));
  browser->setDisplayActionButton(true);
  browser->setDisplayNavArrows(false);
  browser->setZoomPhotosToFill(true);
  browser->setDisplayCommentButton(false);
  browser->setCurrentPhotoIndex(static_cast<unsigned>(picture));
  browser->setUpCaptionTitle(pictureCategory(clickImageType_).name);
  container->pushChildViewController(browser);
}

unsigned CarInfoImageMoreViewController::numberOfPhotosInPhotoBrowser(PyxoPhotoBrowser&) {
  return static_cast<unsigned>(photos_.size());
}

// The browser counts and fetches from the same photos_; an index past the end gets null.
std::shared_ptr<PyxoPhotoProtocol> CarInfoImageMoreViewController::photoAtIndex(PyxoPhotoBrowser&, unsigned index) {
  return index < photos_.size() ? photos_[index] : nullptr;
}

void CarInfoImageMoreViewController::hidordispBGView(const platform::Notification& notification) {
  // Until a first picture has been opened there is no cover, and the notification is ignored.
  if (!bigBGView_) return;
  // The pointer form of any_cast gives null for an object of another type instead of throwing; a
  // default Value is then used.
  const auto* info = std::any_cast<platform::Value>(&notification.object);
  const platform::Value object = info ? *info : platform::Value();
  bigBGView_->setHidden(platform::plainTextOf(object, kBGViewFlagKey) == "hidden");
  if (platform::plainTextOf(object, kBGViewAddViewKey) == "YES") view()->addSubview(bigBGView_);
}

// ---- Theme --------------------------------------------------------------------------------

void CarInfoImageMoreViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  isDayTheme() ? whiteTheme() : blackTheme();
}

// Paints views that setUpScreen created, so the screen must be built first. The category labels
// take their colours through byTheme, so they follow the current theme and not the method called.
void CarInfoImageMoreViewController::whiteTheme() {
  img_bgImageView_->setBackgroundColor(Color::rgb255(236, 236, 236));
  paintTitleBar(*titlebgImage_);
  titleLbl_->setTextColor(Color::rgb255(250, 250, 250));
  noDataTip_->setTextColor(Color::rgb255(159, 159, 159));
  refreshLal_->setTextColor(Color::rgb255(159, 159, 159));
  img_btnImageBG_->setBackgroundColor(Color::rgb255(250, 250, 250));
  img_btnTypeTip_->setBackgroundColor(Color::rgb255(53, 160, 217));
  img_typeBtnDownLine_->setBackgroundColor(Color::rgb255(223, 223, 223));
  refresh_btn_->setAlpha(1.0);
  btn_back_->setAlpha(1.0);
  loadingview_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::Gray);
  paintCategories();
}

void CarInfoImageMoreViewController::blackTheme() {
  img_bgImageView_->setBackgroundColor(Color::rgb255(36, 37, 41));
  paintTitleBar(*titlebgImage_);
  titleLbl_->setTextColor(Color::rgb255(209, 216, 220));
  noDataTip_->setTextColor(Color::rgb255(110, 119, 130));
  refreshLal_->setTextColor(Color::rgb255(110, 119, 130));
  img_btnImageBG_->setBackgroundColor(Color::rgb255(49, 50, 55));
  img_btnTypeTip_->setBackgroundColor(Color::rgb255(61, 132, 170));
  // This is the night background's own colour, so the line does not stand out; by day it is darker
  // than both strip and background.
  img_typeBtnDownLine_->setBackgroundColor(Color::rgb255(36, 37, 41));
  refresh_btn_->setAlpha(0.6);
  btn_back_->setAlpha(0.5);
  loadingview_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
  paintCategories();
}

// Relies on clickImageType_ for the one highlighted label, so a repaint keeps the selection
// visible.
void CarInfoImageMoreViewController::paintCategories() {
  for (int k = 1; k <= kCategoryCount; ++k)
    categoryLabel(k)->setTextColor(k == clickImageType_ ? categoryHighlightColor() : categoryNormalColor());
}

}  // namespace vorn
