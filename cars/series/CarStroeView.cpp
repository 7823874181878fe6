/*
 * Shows a catalogue of brands as a table of letter sections, with a letter strip for jumping and a
 * folder or page behind each logo. The loader answers through getBrandArray, which fills _carStroe
 * and letters_; the table's data source methods read both by section, so the two must keep the
 * same length and order. A logo tap comes in through subCarBtn, which either acts on an entry
 * without sub-brands or opens the table's folder. isShown_ is true from that tap until
 * returnToIdle, and meanwhile further logo taps and letter jumps are ignored.
 */
#include "cars/series/CarStroeView.h"

#include <algorithm>
#include <cctype>

#include "cars/series/CarSectionOpeners.h"
#include "cars/series/CarSeriesViewController.h"
#include "cars/series/CarShortCuts.h"
#include "cars/series/CarStroe.h"
#include "cars/series/CarStroeTableView.h"
#include "cars/series/RecentSeriesHistory.h"
#include "cars/series/SubCarViewController.h"
#include "core/AppDelegate.h"
#include "core/CarSectionState.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/ThemeChangeMethod.h"
#include "core/UsageEvent.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/TrelixPullToRefreshView.h"

namespace vorn {
namespace {

using platform::Color;

constexpr char kBubblePicture[] = "Car_TransparentBox.png";
constexpr double kBubbleSize = 63;
constexpr char kPromotedEvent1[] = "pinpaixuancheguanggao1";
constexpr char kPromotedEvent2[] = "pinpaixuancheguanggao2";
constexpr char kRecentTileEvent[] = "chexingzuijinliulan";
constexpr char kHotCarsTileEvent[] = "remenche";
// A "B" jump also takes the row under this point of the content.
constexpr platform::Point kLetterBPoint{25, 300};

// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string upperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Read afresh at the tap, because the mode can change while the list exists.
int entryType() { return AppDelegate::sharedAppDelegate()->carSection().currentEntryBrandType(); }

}  // namespace

// build runs after make_shared because it calls shared_from_this, which has no owner to return
// inside the constructor.
std::shared_ptr<CarStroeView> CarStroeView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<CarStroeView>(frame);
  view->build();
  return view;
}

// The observers were registered under this object's address, so they have to be removed before it
// goes. A pending bubble timer is cancelled as well.
CarStroeView::~CarStroeView() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (bubbleHide_) platform::cancelDispatch(bubbleHide_);
}

// Creates the loader, table, spinner and letter bubble, and asks for the catalogue last, when
// everything that getBrandArray touches exists apart from the letter strip, which is made with the
// first answer that has groups.
void CarStroeView::build() {
  auto& notices = platform::NotificationCenter::defaultCenter();
  notices.addObserver(this, kThemeChangeNotify,
                     platform::weakCallback(this, [](CarStroeView& self, const platform::Notification&) {
                       self.UIApply();
                     }));
  notices.addObserver(this, kRemoveCarHistory,
                     platform::weakCallback(this, [](CarStroeView& self, const platform::Notification&) {
                       self.removeCarHistory();
                     }));
  isShown_ = false;
  auto self = std::static_pointer_cast<CarStroeView>(shared_from_this());
  // This record stands for no brand; it serves as the loader, and the delegate has to be set
  // before the request.
  carBrandData_ = CarStroe::initWithAttributes(platform::Value());
  carBrandData_->setCarStroeDelegate(self);

  tabelview_ = CarStroeTableView::create(bounds());
  tabelview_->setDelegate(self);
  tabelview_->setDataSource(self);
  tabelview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tabelview_->setBackgroundColor(Color::clear());
  // Touches stay off until the first answer, empty or not, arrives in getBrandArray.
  tabelview_->setUserInteractionEnabled(false);
  addSubview(tabelview_);
  // A pull waits a second on the main loop before it asks again.
  addPullToRefreshWithActionHandler(tabelview_, platform::weakCallback(this, [](CarStroeView& self) {
                                      platform::dispatchAfter(kStoreRefreshDelaySeconds,
                                                              platform::weakCallback(&self, [](CarStroeView& list) {
                                                                list.refreshTriggered();
                                                              }));
                                    }));
  if (auto header = pullToRefreshController(*tabelview_)) header->setWaitingAnimation(0);

  isNight_ = !isDayTheme();
  loading_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isNight_ ? platform::ActivityIndicatorViewStyle::White : platform::ActivityIndicatorViewStyle::Gray);
  loading_->setFrame({140, 168, 40, 40});
  loading_->setHidesWhenStopped(true);
  loading_->startAnimating();
  addSubview(loading_);

  letterView_ = platform::View::create({0, 0, kBubbleSize, kBubbleSize});
  letterView_->setBackgroundColor(Color::clear());
  const platform::Point c = center();
  letterView_->setCenter({c.x + 3, c.y - 100});
  auto picture = platform::ImageView::create({0, 0, kBubbleSize, kBubbleSize});
  picture->setTag(kBubblePictureTag);
  picture->setImage(platform::Image::imageNamed(kBubblePicture));
  letterView_->addSubview(picture);
  auto letter = platform::Label::create({0, 0, 30, 30});
  letter->setCenter({kBubbleSize / 2, kBubbleSize / 2});
  letter->setTag(kBubbleLetterTag);
  letter->setBackgroundColor(Color::clear());
  letter->setTextAlignment(platform::TextAlignment::Center);
  letter->setFont(platform::Font::systemFont(30));
  letter->setTextColor(Color::rgb255(91, 94, 101));
  letterView_->addSubview(letter);
  letterView_->setHidden(true);
  addSubview(letterView_);
  // Needs the bubble and the spinner, both of which it recolours.
  UIApply();
  carBrandData_->getBrandData(true);  // a stored answer may serve
}

void CarStroeView::UIApply() {
  const bool night = !isDayTheme();
  auto picture = letterView_->viewWithTag(kBubblePictureTag);
  auto letter = std::dynamic_pointer_cast<platform::Label>(letterView_->viewWithTag(kBubbleLetterTag));
  if (night) loading_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
  if (picture) picture->setAlpha(night ? 0.3 : 1.0);
  if (letter) letter->setTextColor(night ? Color::rgb255(208, 216, 220) : Color::rgb255(91, 94, 101));
}

// Passes false, unlike the first load, so a pull asks for a new answer instead of accepting a
// stored one.
void CarStroeView::refreshTriggered() { carBrandData_->getBrandData(false); }

void CarStroeView::machineBallAction() { loading_->stopAnimating(); }

// Closes an open folder first, then reloads. getBrandArray reads the history again, so the
// recently viewed tile is left out once loadRecentSeries returns nothing.
void CarStroeView::removeCarHistory() {
  tabelview_->performClose();
  refreshTriggered();
}

// Replaces the whole list with the answer. The old groups are dropped before the empty check, so
// an empty answer leaves an empty table rather than the previous brands.
void CarStroeView::getBrandArray(const CarCatalogue& groups) {
  if (auto header = pullToRefreshController(*tabelview_)) header->didFinishRefresh();
  _carStroe.clear();
  letters_.clear();
  if (groups.empty()) {
    // With nothing to show, the spinner runs on for a moment before it stops.
    platform::dispatchAfter(kEmptySpinnerSeconds, platform::weakCallback(this, [](CarStroeView& self) {
                              self.machineBallAction();
                            }));
    // Touches are enabled here too, so that the user can pull to ask again.
    tabelview_->setUserInteractionEnabled(true);
    tabelview_->reloadData();
    return;
  }
  std::shared_ptr<CarStroe> recent;
  // The recently viewed tile is not part of the answer; it is made here from the stored history
  // and recognised later by its name.
  if (auto history = loadRecentSeries()) {
    recent = CarStroe::initWithAttributes(platform::Value());
    recent->setCarStroeName(kRecentSeriesBrandName);
    recent->setCarSubBrandList(platform::valueFor(*history, kSeriesListKey));
  }
  // Null groups are left out, so the data source methods can use a group without testing it.
  for (const auto& group : groups)
    if (group) _carStroe.push_back(group);
  if (recent && !_carStroe.empty()) {
    auto& first = _carStroe.front()->BrandList;
    auto list = first;
    // The recent entry goes to index 1: a list of hot, A, B becomes hot, recent, A, B. With fewer
    // than two entries it goes at the end, which for a single entry is index 1 as well.
    if (list.size() < 2) list.push_back(recent);
    else list.insert(list.begin() + 1, recent);
    first = std::move(list);
  }
  // Built from _carStroe after the null groups are gone, which keeps letters_[i] the letter of
  // section i. Upper case matters because selectedStr compares letters exactly.
  for (const auto& group : _carStroe) letters_.push_back(upperCased(group->Letter));
  if (!_indexView) {
    _indexView = IndexLabelBgView::initWithFrame({bounds().width() - kIndexStripInset, 0, 30, bounds().height()},
                                                 letters_);
    _indexView->setDelegate(std::static_pointer_cast<CarStroeView>(shared_from_this()));
  }
  // While a folder is open the strip sits inside the table, behind the folder; returnToIdle brings
  // it back.
  if (!isShown_) addSubview(_indexView);
  tabelview_->setUserInteractionEnabled(true);
  tabelview_->reloadData();
  loading_->stopAnimating();
}

int CarStroeView::numberOfSectionsInTableView(platform::TableView&) { return static_cast<int>(letters_.size()); }

int CarStroeView::numberOfRowsInSection(platform::TableView&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= _carStroe.size()) return 0;
  const auto count = _carStroe[static_cast<std::size_t>(section)]->BrandList.size();
  // Rounds up so that a partly filled last row counts: 5 brands give (5 + 3) / 4 = 2 rows, and 8
  // give 11 / 4 = 2.
  return static_cast<int>((count + kBrandTilesPerRow - 1) / kBrandTilesPerRow);
}

std::shared_ptr<platform::TableViewCell> CarStroeView::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                             const platform::IndexPath& indexPath) {
  const auto& brands = _carStroe[static_cast<std::size_t>(indexPath.section)]->BrandList;
  // Cuts the row's slice from the section: of 6 brands, row 1 takes indexes 4 and 5, because the
  // end is capped at the list's size.
  const std::size_t from = static_cast<std::size_t>(indexPath.row) * kBrandTilesPerRow;
  const std::size_t to = std::min(brands.size(), from + kBrandTilesPerRow);
  CarStroeCell::Brands row(brands.begin() + static_cast<std::ptrdiff_t>(from),
                           brands.begin() + static_cast<std::ptrdiff_t>(to));
  auto self = std::static_pointer_cast<CarStroeView>(shared_from_this());
  auto cell = std::dynamic_pointer_cast<CarStroeCell>(tableView.dequeueReusableCellWithIdentifier(kCarStroeCellIdentifier));
  if (cell) {
    // A reused row needs the section and row again, since its tags and frames depend on them.
    cell->updateWithItem(row, indexPath.row, self, indexPath.section);
  } else {
    cell = CarStroeCell::initWithInfo(row, kCarStroeCellIdentifier, indexPath.row, self, indexPath.section);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  cell->setCarBrandImgCacheType(1);
  return cell;
}

std::string CarStroeView::titleForHeaderInSection(platform::TableView&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= letters_.size()) return {};
  return letters_[static_cast<std::size_t>(section)];
}

std::shared_ptr<platform::View> CarStroeView::viewForHeaderInSection(platform::TableView&, int section) {
  auto header = platform::View::create({0, 0, 320, kBrandHeaderHeight});
  header->setBackgroundColor(Color::clear());
  auto backing = platform::View::create({0, 0, 320, kBrandHeaderHeight});
  // Coloured from isNight_, the theme as it was when the view was built.
  backing->setBackgroundColor(isNight_ ? Color::rgb255(55, 57, 62) : Color::rgb255(244, 244, 244));
  header->addSubview(backing);
  auto label = platform::Label::create({15, 0, 100, 18});
  label->setTextAlignment(platform::TextAlignment::Left);
  label->setFont(platform::Font::systemFont(13));
  label->setMinimumFontSize(13);
  label->setBackgroundColor(Color::clear());
  label->setTextColor(isNight_ ? Color::rgb255(110, 119, 130) : Color::rgb255(148, 148, 148));
  if (section >= 0 && static_cast<std::size_t>(section) < letters_.size())
    label->setText(letters_[static_cast<std::size_t>(section)]);
  header->addSubview(label);
  return header;
}

double CarStroeView::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kCarStroeRowHeight;
}

double CarStroeView::heightForHeaderInSection(platform::TableView&, int) { return kBrandHeaderHeight; }

// Shows the letter in the bubble, then jumps to its section without animation. The bubble appears
// even when the list is empty.
void CarStroeView::selectedStr(const std::string& letter) {
  if (isShown_) return;
  // Restarts the countdown, so a finger moving along the strip keeps the bubble up.
  if (bubbleHide_) platform::cancelDispatch(bubbleHide_);
  if (auto label = std::dynamic_pointer_cast<platform::Label>(letterView_->viewWithTag(kBubbleLetterTag)))
    label->setText(letter);
  letterView_->setHidden(false);
  bubbleHide_ = platform::dispatchAfter(kBubbleSeconds, platform::weakCallback(this, [](CarStroeView& self) {
                                          // The timer has fired, so its handle is cleared and
                                          // nobody tries to cancel it later.
                                          self.bubbleHide_ = 0;
                                          self.letterView_->setHidden(true);
                                        }));
  if (letters_.empty()) return;
  const auto found = std::find(letters_.begin(), letters_.end(), letter);
  // A letter without a section falls back to the first one.
  const int section = found == letters_.end() ? 0 : static_cast<int>(found - letters_.begin());
  const platform::Rect header = tabelview_->rectForHeaderInSection(section);
  auto rows = tabelview_->indexPathsForRowsInRect(header);
  // Appended at the back, so it becomes the target only when the header's rect touched no row.
  if (letter == "B")
    if (auto under = tabelview_->indexPathForRowAtPoint(kLetterBPoint)) rows.push_back(*under);
  // The offset at which the last content meets the table's foot. With content of 2000 and a table
  // of 460 it is 1540, so a header at 1700 cannot reach the top and the table goes to its end
  // instead.
  const double lowest = tabelview_->contentSize().height - tabelview_->frame().height();
  if (rows.empty()) {
    tabelview_->setContentOffset({0, 0}, false);
  } else if (header.y() > lowest) {
    tabelview_->setContentOffset({0, lowest}, false);
  } else {
    tabelview_->scrollToRowAtIndexPath(rows.front(), platform::TableViewScrollPosition::Top, false);
  }
}

// Moves the strip from this view into the table. The table's content coordinates are shifted by
// the scroll offset, so taking that offset as y keeps the strip where it was on screen. It has to
// happen before the folder opens, so that the pieces are laid over it.
void CarStroeView::letIndexViewToBeTop() {
  if (!_indexView) return;
  const platform::Rect frame = _indexView->frame();
  _indexView->setFrame({frame.x(), tabelview_->contentOffset().y, frame.width(), frame.height()});
  tabelview_->addSubview(_indexView);
}

// Finds the record behind a tapped logo, marks its name and then acts on it or opens its folder.
// The checks come before isShown_ is set, so a tap that resolves to nothing leaves the list
// usable.
void CarStroeView::subCarBtn(platform::Button& sender) {
  if (isShown_) return;
  auto tile = sender.superview();
  auto backing = tile ? tile->superview() : nullptr;
  std::shared_ptr<platform::TableViewCell> cell;
  // Climbs to the enclosing row however many views lie between it and the backing.
  for (auto up = backing; up && !cell; up = up->superview())
    cell = std::dynamic_pointer_cast<platform::TableViewCell>(up);
  auto indexPath = cell ? tabelview_->indexPathForCell(cell.get()) : std::nullopt;
  // When the table gives no path for the cell, the row under the cell's centre is used, converted
  // to the table's coordinates.
  if (!indexPath && cell && cell->superview()) indexPath = tabelview_->indexPathForRowAtPoint(
      cell->superview()->convertPointToView(cell->center(), tabelview_.get()));
  if (!indexPath || static_cast<std::size_t>(indexPath->section) >= _carStroe.size()) return;
  const auto& brands = _carStroe[static_cast<std::size_t>(indexPath->section)]->BrandList;
  const auto tag = sender.tag();
  // The tag is the record's index in its section: row 1, column 2 is tag 6. It is checked because
  // the list may have been replaced since the tile was made.
  if (tag < 0 || static_cast<std::size_t>(tag) >= brands.size() || !brands[static_cast<std::size_t>(tag)]) return;
  // A copy of the pointer, which keeps the record alive if a new answer clears _carStroe.
  const std::shared_ptr<CarStroe> record = brands[static_cast<std::size_t>(tag)];

  // From here on returnToIdle has to run before the list takes taps again: directly for an entry
  // acted on at once, otherwise through the folder's completion block.
  isShown_ = true;
  letIndexViewToBeTop();
  tabelview_->setScrollEnabled(false);
  auto label = std::dynamic_pointer_cast<platform::Label>(tile->viewWithTag(tag + kBrandNameTagOffset));
  // Kept so that returnToIdle can give the name its ordinary colour back.
  tappedName_ = label;
  if (indexPath->section == 0) {
    const std::size_t tiles = backing->subviews().size();
    // Reports the last two tiles of the first row: tags 2 and 3 when it holds four, 1 and 2 when
    // it holds three. The recent entry inserted at index 1 moves the later tiles by one, hence the
    // two cases.
    if (tiles == 4 && tag == 2) reportUsageEvent(kPromotedEvent1);
    if (tiles == 4 && tag == 3) reportUsageEvent(kPromotedEvent2);
    if (tiles == 3 && tag == 1) reportUsageEvent(kPromotedEvent1);
    if (tiles == 3 && tag == 2) reportUsageEvent(kPromotedEvent2);
  }
  if (label) label->setTextColor(isNight_ ? Color::rgb255(61, 132, 170) : Color::rgb255(53, 160, 217));
  if (record->carStroeName() == kRecentSeriesBrandName) {
    reportUsageEvent(kRecentTileEvent);
    // The history is read again at the tap, since series may have been viewed after the catalogue
    // arrived. The stored dictionary becomes the single element of the list; anything else gives
    // an empty list.
    auto stored = platform::readPlistFile(recentSeriesPath());
    record->setCarSubBrandList(stored && platform::isDictionary(*stored) ? platform::Value::array({*stored})
                                                                        : platform::array());
    flagBrowse_ = kSubCarRecentList;
  } else {
    flagBrowse_ = kSubCarBrand;
  }
  if (record->carStroeName() == kHotCarsBrandName) reportUsageEvent(kHotCarsTileEvent);
  // An entry without sub-brands has nothing to unfold. If the current mode does not handle it,
  // actOnPromotedEntry returns false and the folder opens after all.
  if (record->carSubBrandList().empty() && actOnPromotedEntry(*record)) {
    returnToIdle();
    return;
  }
  // Held in a member so that the controller outlives this call while its view is in the folder.
  subCarViewController_ = SubCarViewController::initWithSubCarBrandInfo(record, flagBrowse_);
  const double x = tile->frame().x();
  // Turns the tile's left edge into its column, 156 giving 2, and has to come before the open
  // call, which places the triangle by it.
  tabelview_->setPositiontye(x == 4 ? 0 : x == 80 ? 1 : x == 156 ? 2 : 3);
  // The completion runs at the end of both closing animations, so returnToIdle must bear being
  // called twice.
  tabelview_->openFolderAtIndexPath(*indexPath, subCarViewController_->view(), tile, {}, {},
                                    platform::weakCallback(this, [](CarStroeView& self) { self.returnToIdle(); }));
}

// Treats the entry as a series and does what the current entry mode asks for. True means the tap
// is dealt with and the list can go idle; false leaves it to the folder.
bool CarStroeView::actOnPromotedEntry(const CarStroe& record) {
  auto app = AppDelegate::sharedAppDelegate();
  auto container = app->homePageNavigationController();
  const std::string id = std::to_string(record.carID());
  switch (entryType()) {
    case kBrandEntryBrowse: {
      auto page = CarSeriesViewController::initWithSeriesId({id, record.carStroeName()});
      page->setSeriesID(id);
      page->setSeriesName(record.carStroeName());
      if (container) container->pushChildViewController(page);
      // Opening a series this way also records it as recently viewed.
      SaveAdvertisingSeriesToHistory(record);
      return true;
    }
    case kBrandEntryPickForComparison: {
      const auto& open = CarSectionOpeners::shared().compareSeriesPage;
      // Without a registered opener or a container nothing is pushed, yet the tap still counts as
      // dealt with.
      if (open && container)
        if (auto picker = open(record.carStroeName(), static_cast<int>(record.carID())))
          container->pushChildViewController(picker);
      return true;
    }
    case kBrandEntryAddShortCut:
      // Only a successful pin goes back to browsing and leaves the page; after another outcome the
      // mode stays, so the user can choose again.
      if (pinSeriesToHome(id, record.carStroeName()) == ShortCutOutcome::Pinned) {
        app->carSection().setCurrentEntryBrandType(kBrandEntryBrowse);
        if (container) container->popChildViewController();
      }
      return true;
    default:
      return false;
  }
}

// Undoes what subCarBtn set up: scrolling, the isShown_ lock, the strip's place and the name's
// colour.
void CarStroeView::returnToIdle() {
  tabelview_->setScrollEnabled(true);
  isShown_ = false;
  if (_indexView) {
    const platform::Rect frame = _indexView->frame();
    // Back in this view the strip starts at y 0 again, no longer at the scroll offset it had
    // inside the table.
    _indexView->setFrame({frame.x(), 0, frame.width(), bounds().height()});
    addSubview(_indexView);
  }
  tabelview_->reloadData();
  // The reload may have rebuilt the tiles, so the label is reached through a weak pointer and
  // skipped when it is gone.
  if (auto label = tappedName_.lock())
    label->setTextColor(isNight_ ? Color::rgb255(165, 175, 187) : Color::rgb255(69, 69, 69));
}

// Builds a history entry from the record, leaving out the name, price or picture when the record
// has none, and hands it over to be put first. The id is stored as text but passed on as a number.
void CarStroeView::SaveAdvertisingSeriesToHistory(const CarStroe& record) {
  platform::Value entry{{kSeriesIDKey, std::to_string(record.carID())}};
  if (!record.carStroeName().empty()) entry[kSeriesNameKey] = record.carStroeName();
  if (record.carPriceStr()) entry[kSeriesPriceKey] = *record.carPriceStr();
  if (record.carImageURL()) entry[kSeriesIconKey] = *record.carImageURL();
  putRecentSeriesFirst(entry, record.carID());
}

}  // namespace vorn
