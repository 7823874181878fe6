/*
 * Shows the located city and the foldable provinces of the catalogue, and passes taps to the
 * owner. build() reads the provinces once and prepares an open flag and the row paths for each, so
 * a table section number is also the index into provinces_ and indexPathDic_. Folding changes the
 * flag first and then the table's rows, since the table callbacks answer from the flag. A location
 * request goes out through PhoneData and its answer comes back as a notification;
 * isLocationSuccess_ and Mflag_ carry the result to the next tap on the located row. Choices from
 * a row, a header or the located row meet in choose().
 */
#include "dealers/CityChoicePanel.h"

#include <algorithm>

#include "core/PhoneData.h"
#include "core/Theme.h"
#include "dealers/AppInfoData.h"
#include "dealers/CityChangViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// Values of openFlagDic_, compared as text: a section counts as open only when its flag reads "1".
constexpr char kOpen[] = "1";
constexpr char kClosed[] = "0";
// The table ends 20 points above the panel's foot (the status bar's height).
constexpr double kTableInset = 71;
// Has to match the frame that buildLocatedRow gives LocationInfoBtn_ (320 by 50), since UIApply
// paints the button with this size.
constexpr platform::Size kLocatedRowSize{320, 50};
constexpr double kNightCloseAlpha = 0.5;

// The key of a section in openFlagDic_: section 3 is kept under "3".
std::string sectionKey(int section) { return std::to_string(section); }

// A text of a choice's record, or none when the record leaves it out.
std::optional<std::string> optionalText(const platform::Value& record, const char* key) {
  // Null is tested before textOf, which would give a missing value as the text "(null)"; the owner
  // then gets nullopt for an absent province and not that text.
  const platform::Value& value = platform::valueFor(record, key);
  if (value.is_null()) return std::nullopt;
  return platform::textOf(value);
}

void paintButton(platform::Button& button, platform::Size size, const Color& normal, const Color& pressed) {
  setBtnNormal(button, size, float(normal.red), float(normal.green), float(normal.blue), float(normal.alpha));
  setBtnHighlighted(button, size, float(pressed.red), float(pressed.green), float(pressed.blue), float(pressed.alpha));
}

}  // namespace

// Keeps only the look. The parts are made in build(), so a panel constructed without create() has
// null views, which UIApply and the location methods would dereference.
CityChoicePanel::CityChoicePanel(const platform::Rect& frame, CityPanelLook look) : platform::View(frame), look_(look) {}

// The observers were registered under this pointer, so they are taken out before it dangles. The
// two timer lists hold the ids of timers still waiting to run, because each timer removes its own
// entry when it fires.
CityChoicePanel::~CityChoicePanel() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  cancelPendingFailureTexts();
  for (auto id : pendingSpinnerStops_) platform::cancelDispatch(id);
}

std::shared_ptr<CityChoicePanel> CityChoicePanel::create(const platform::Rect& frame, CityPanelLook look) {
  auto panel = std::make_shared<CityChoicePanel>(frame, look);
  // build() hands out shared_from_this(), which throws until a shared_ptr owns the panel; this
  // step therefore cannot move into the constructor.
  panel->build();
  return panel;
}

// The order matters: the catalogue data is in place before the table gets its data source, and
// UIApply comes last because it dereferences every part made by buildTitleBar and buildTable.
void CityChoicePanel::build() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kGetLocationInfo,
                     platform::weakCallback(this, [](CityChoicePanel& self, const platform::Notification& n) {
                       self.doGetLocationInfo(n);
                     }));
  if (look_ == CityPanelLook::Picker) {
    center.addObserver(this, kThemeChangeNotify,
                       platform::weakCallback(this, [](CityChoicePanel& self, const platform::Notification&) {
                         self.UIApply();
                       }));
  }
  // Building a panel of either look can therefore write to the user defaults, when the id or the
  // name of the chosen city is absent or empty.
  CityChangViewController::fillDefaultCity();

  infoData_ = AppInfoData::dataOpen();
  provinces_ = infoData_->getProvinceList();
  openFlagDic_ = platform::dictionary();
  for (std::size_t section = 0; section < provinces_.size(); ++section) {
    openFlagDic_[sectionKey(static_cast<int>(section))] = kClosed;
    // The paths are computed once and reused for each fold. Their number must equal what
    // numberOfRowsInSection returns for the open section, so both come from getCityList. A
    // province in section 2 with three cities gets the paths (2,0), (2,1) and (2,2).
    const auto cities = infoData_->getCityList(platform::plainTextOf(provinces_[section], kProvinceIdKey));
    std::vector<platform::IndexPath> paths;
    for (std::size_t row = 0; row < cities.size(); ++row)
      paths.push_back(platform::IndexPath::forRow(static_cast<int>(row), static_cast<int>(section)));
    indexPathDic_.push_back(std::move(paths));
  }

  setBackgroundColor(Color::clear());
  setUserInteractionEnabled(true);
  buildTitleBar();
  buildTable();
  UIApply();
}

void CityChoicePanel::buildTitleBar() {
  titlBarImg_ = platform::ImageView::create({0, 0, 320, kTitleBarHeight});
  addSubview(titlBarImg_);

  titleLal_ = makeLabel({63, 0, 200, 50}, {.fontSize = 19, .text = kChooseCityTitle});
  addSubview(titleLal_);

  backBtn_ = makeCustomButton({0, 0, 50, 50}, {.picture = kCityCloseButtonPicture},
                              std::static_pointer_cast<CityChoicePanel>(shared_from_this()),
                              &CityChoicePanel::clickOnCancelButton);
  platform::EscapeKey::pressesControl(backBtn_);
  addSubview(backBtn_);
}

void CityChoicePanel::buildTable() {
  auto self = std::static_pointer_cast<CityChoicePanel>(shared_from_this());
  // The height leaves out kTableInset: a panel 480 points high gets a table of 409.
  myTableView_ = platform::TableView::create({0, kTitleBarHeight, 320, bounds().height() - kTableInset},
                                             platform::TableViewStyle::Plain);
  myTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  myTableView_->setSectionHeaderHeight(kCityHeaderHeight);
  myTableView_->setRowHeight(kCityCellHeight);
  // The panel owns the table, so the table gets weak pointers back; strong ones would form a cycle
  // and neither would be freed.
  myTableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  myTableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  // Creates headerview_, so it has to run before the next line hands that view to the table.
  buildLocatedRow();
  myTableView_->setTableHeaderView(headerview_);
  addSubview(myTableView_);
}

std::shared_ptr<platform::ImageView> CityChoicePanel::band(const platform::Rect& frame, int tag, int labelTag,
                                                           const char* text) {
  auto view = platform::ImageView::create(frame);
  view->setTag(tag);
  auto label = makeLabel(
      {15, 0, 320, 21}, {.fontSize = 12, .text = text, .tag = labelTag});
  // The label must stay the first subview: UIApply finds it with subviews().front() to recolour
  // it.
  view->addSubview(label);
  return view;
}

void CityChoicePanel::buildLocatedRow() {
  // The height is the sum of the three strips below: band 0 to 21, located row 21 to 71, list band
  // 71 to 92. A change to one strip moves those under it and this total.
  headerview_ = platform::View::create({0, 0, 320, 92});
  headerview_->setBackgroundColor(Color::clear());

  locatedBand_ = band({0, 0, 320, 21}, kLocatedBandTag, kLocatedBandLabelTag, kLocatedCityPrompt);
  headerview_->addSubview(locatedBand_);

  LocationInfoBtn_ = makeCustomButton({0, 21, 320, 50}, {},
                                      std::static_pointer_cast<CityChoicePanel>(shared_from_this()),
                                      &CityChoicePanel::btn_cilked);
  headerview_->addSubview(LocationInfoBtn_);

  // Added after the button, as is the spinner, so that both are drawn over the button's painted
  // background.
  LocationInfoLal_ = makeLabel({15, 21, 320, 50}, {.fontSize = 15, .text = kLocatingCityText});
  headerview_->addSubview(LocationInfoLal_);

  loading_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loading_->setFrame({105, 28, 37, 37});
  loading_->setHidesWhenStopped(true);
  // The row looks busy from the start, but building asks for no location; that happens in
  // AgainSatellitePositioning. Until an answer arrives Mflag_ is false and taps on the row do
  // nothing.
  loading_->startAnimating();
  headerview_->addSubview(loading_);

  listBand_ = band({0, 71, 320, 21}, kCityListBandTag, kCityListBandLabelTag, kCityListTitle);
  headerview_->addSubview(listBand_);
}

// Can be run again at any time after build(): it sets colours and pictures on existing parts and
// keeps the open flags and the location state.
void CityChoicePanel::UIApply() {
  const bool day = isDayTheme();
  const bool firstRun = look_ == CityPanelLook::FirstRun;
  paintTitleBar(*titlBarImg_);
  titleLal_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  // Only the picker at night dims the close button, to 0.5; the first-run look keeps it at full
  // strength.
  backBtn_->setAlpha(day || firstRun ? 1.0 : kNightCloseAlpha);

  const Color bandColor = day ? Color::rgb255(244, 244, 244) : Color::rgb255(55, 57, 62);
  const Color bandText = day ? Color::rgb255(166, 166, 166) : Color::rgb255(110, 119, 130);
  // The first-run chooser's bands wear their light bar picture by day only: at
  // night it would lay a light grey under the grey texts. By night both looks
  // show the bands as the other section headers are, dark with grey text.
  const auto bandPicture =
      firstRun && day ? platform::Image::imageNamed(kCityTitleBarPicture) : nullptr;
  for (const auto& view : {locatedBand_, listBand_}) {
    view->setBackgroundColor(bandColor);
    // A null picture removes the image, leaving the plain band colour set just above.
    view->setImage(bandPicture);
    if (auto label = std::dynamic_pointer_cast<platform::Label>(view->subviews().front()))
      label->setTextColor(bandText);
  }

  const Color rowPressed = day ? Color::rgb255(221, 221, 221)
                               : (firstRun ? Color::rgb255(155, 155, 155, 0.5) : Color::rgb255(100, 100, 100, 0.1));
  paintButton(*LocationInfoBtn_, kLocatedRowSize, day ? Color::rgb255(236, 236, 236) : Color::rgb255(49, 50, 55),
              rowPressed);
  LocationInfoLal_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  loading_->setActivityIndicatorViewStyle(day ? platform::ActivityIndicatorViewStyle::Gray
                                              : platform::ActivityIndicatorViewStyle::White);
  // The dark table background is for the picker at night only; by day, or in the first-run look,
  // it is light.
  myTableView_->setBackgroundColor(day || firstRun ? Color::rgb255(221, 221, 221) : Color::rgb255(36, 37, 41));
  // Headers are made afresh for every layout pass; this repaints the visible ones.
  myTableView_->reloadData();
}

// ---- Locating ---------------------------------------------------------------

void CityChoicePanel::AgainSatellitePositioning() {
  LocationInfoLal_->setText(kLocatingCityText);
  loading_->startAnimating();
  // The id and name of an earlier answer stay in their members, but btn_cilked does not use them
  // until this flag is true again.
  isLocationSuccess_ = false;
  Mflag_ = false;
  // Kept in a member so that the request object outlives this call; a new request replaces the
  // earlier one.
  phoneRequest_ = PhoneData::openData();
  phoneRequest_->askLocationInfo();
}

void CityChoicePanel::doGetLocationInfo(const platform::Notification& notification) {
  // Each answer, good or bad, queues its own stop of the spinner.
  pendingSpinnerStops_.push_back(platform::dispatchAfter(
      kLocationAnswerDelay, platform::weakCallback(this, [](CityChoicePanel& self) { self.StopLoadingView(); })));
  // Means that an answer has come, not that it was a good one; after a failure it is what lets a
  // tap try again.
  Mflag_ = true;
  // The pointer form of any_cast gives null, where the reference form would throw, if the
  // notification carries no record. The record is dereferenced only after namesCity has accepted
  // it.
  const auto* record = std::any_cast<platform::Value>(&notification.object);
  if (PhoneData::namesCity(record)) {
    // A failure text still waiting would replace the city's name: a failure at 0 s is due to show
    // at 1.0 s, so a city named at 0.4 s has to cancel it.
    cancelPendingFailureTexts();
    loading_->stopAnimating();
    locatedCityName_ = platform::plainTextOf(*record, kLocationCityName);
    LocationInfoId_ = platform::textOf(*record, kLocationCityId);
    LocationInfoLal_->setText(locatedCityName_);
    isLocationSuccess_ = true;
    // Called last, so that an owner reading the panel during the call finds the new city already
    // in place.
    if (auto owner = owner_.lock()) owner->locationNamedCity(*record);
    return;
  }
  isLocationSuccess_ = false;
  pendingFailureTexts_.push_back(platform::dispatchAfter(
      kLocationAnswerDelay, platform::weakCallback(this, [](CityChoicePanel& self) { self.ChangeTheName(); })));
}

void CityChoicePanel::StopLoadingView() {
  // The timers share one delay and so fire in the order they were queued; the front id is that of
  // the timer running now.
  if (!pendingSpinnerStops_.empty()) pendingSpinnerStops_.erase(pendingSpinnerStops_.begin());
  loading_->stopAnimating();
}

void CityChoicePanel::ChangeTheName() {
  // Front first, as in StopLoadingView. Cancelling empties this list, so it holds only failures
  // that are still due.
  if (!pendingFailureTexts_.empty()) pendingFailureTexts_.erase(pendingFailureTexts_.begin());
  LocationInfoLal_->setText(kLocatingFailedText);
}

void CityChoicePanel::cancelPendingFailureTexts() {
  for (auto id : pendingFailureTexts_) platform::cancelDispatch(id);
  pendingFailureTexts_.clear();
}

// ---- Choosing ---------------------------------------------------------------

void CityChoicePanel::btn_cilked() {
  // Three cases: with no answer yet the tap is ignored, after an answer without a city it locates
  // again, and after one with a city it chooses that city.
  if (!Mflag_) return;
  if (!isLocationSuccess_) {
    AgainSatellitePositioning();
    return;
  }
  choose({LocationInfoId_, locatedCityName_, std::nullopt, std::nullopt, CityChoiceSource::LocatedRow});
}

void CityChoicePanel::clickOnCancelButton() {
  if (auto owner = owner_.lock()) owner->closeTapped();
}

void CityChoicePanel::MySuperViewSelectionCityInfo(const platform::Value& info) {
  // Reads the same keys that viewForHeaderInSection writes into the header's item for a province
  // with one city.
  choose({platform::textOf(info, kHeaderCityId), platform::textOf(info, kHeaderCityName),
          optionalText(info, kHeaderProvinceId), optionalText(info, kHeaderProvinceName),
          CityChoiceSource::OneCityHeader});
}

void CityChoicePanel::CarChoosResultCell(CityChangCell&, const platform::Value& cityInfo,
                                         const platform::Value& provincesInfo) {
  choose({platform::textOf(cityInfo, kChoiceCityId), platform::textOf(cityInfo, kChoiceCityName),
          optionalText(provincesInfo, kChoiceProvinceId), optionalText(provincesInfo, kChoiceProvinceName),
          CityChoiceSource::CityRow});
}

void CityChoicePanel::choose(CityChoice choice) {
  // The locked pointer keeps the owner alive through the call, even if it closes its screen there.
  // The choice is a copy, so a later location answer cannot change it. Without an owner the tap
  // has no effect.
  if (auto owner = owner_.lock()) owner->cityChosen(choice);
}

// ---- Provinces --------------------------------------------------------------

std::string CityChoicePanel::provinceIdAt(int section) const {
  return platform::plainTextOf(platform::valueAt(provinces_, static_cast<std::size_t>(section)), kProvinceIdKey);
}

bool CityChoicePanel::isProvinceOpen(int section) const {
  return platform::textOf(openFlagDic_, sectionKey(section)) == kOpen;
}

void CityChoicePanel::sectionOpened(CityChangHeader&, int section) {
  // Guards the indexing of indexPathDic_ below, which checks no bounds itself.
  if (section < 0 || section >= static_cast<int>(indexPathDic_.size())) return;
  // Set before the insertion, because the table counts rows through this flag. For a province of
  // three cities the count must go from 0 to 3 as three paths are inserted; with the old flag it
  // would stay 0 and contradict them.
  openFlagDic_[sectionKey(section)] = kOpen;
  myTableView_->insertRowsAtIndexPaths(indexPathDic_[section], platform::TableViewRowAnimation::Fade);
  bringHeaderToTop(section);
}

void CityChoicePanel::sectionClosed(CityChangHeader&, int section) {
  if (section < 0 || section >= static_cast<int>(indexPathDic_.size())) return;
  // As in opening, the flag changes first, so that the row count is already 0 when the rows are
  // deleted.
  openFlagDic_[sectionKey(section)] = kClosed;
  // Done before the deletion, which shortens the content under the current scroll position.
  bringHeaderToTop(section);
  myTableView_->deleteRowsAtIndexPaths(indexPathDic_[section], platform::TableViewRowAnimation::Fade);
}

// A province whose header has scrolled partly off the top starts at the top again.
void CityChoicePanel::bringHeaderToTop(int section) {
  const double headerTop = myTableView_->rectForHeaderInSection(section).y();
  // With the header at 300 and the table scrolled to 340, the offset goes back to 300; scrolled to
  // 250, the header is still below the top edge and nothing moves.
  if (myTableView_->contentOffset().y > headerTop) myTableView_->setContentOffset({0, headerTop});
}

int CityChoicePanel::numberOfSectionsInTableView(platform::TableView&) {
  return static_cast<int>(provinces_.size());
}

int CityChoicePanel::numberOfRowsInSection(platform::TableView&, int section) {
  if (!isProvinceOpen(section)) return 0;
  // cityArray_ is a scratch copy shared by the table callbacks and holds the cities of whichever
  // section was asked for last. Each callback refills it before reading, and none may count on
  // what another left there.
  cityArray_ = infoData_->getCityList(provinceIdAt(section));
  return static_cast<int>(cityArray_.size());
}

std::shared_ptr<platform::TableViewCell> CityChoicePanel::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                              const platform::IndexPath& indexPath) {
  const platform::Value& province = platform::valueAt(provinces_, static_cast<std::size_t>(indexPath.section));
  cityArray_ = infoData_->getCityList(provinceIdAt(indexPath.section));
  const platform::Value& city = platform::valueAt(cityArray_, static_cast<std::size_t>(indexPath.row));
  platform::Value item = platform::dictionary();
  item[kCellCityName] = platform::plainTextOf(city, kPlaceNameKey);
  item[kCellCityId] = platform::plainTextOf(city, kCityIdKey);
  if (look_ == CityPanelLook::Picker) {
    item[kCellProvinceName] = platform::plainTextOf(province, kPlaceNameKey);
    item[kCellProvinceId] = platform::plainTextOf(province, kProvinceIdKey);
  }
  std::shared_ptr<CityChangCell> cell =
      std::dynamic_pointer_cast<CityChangCell>(tableView.dequeueReusableCellWithIdentifier(kCityCellReuseIdentifier));
  // A reused cell still carries its former city, so the item, row, section and delegate are all
  // set again, whichever branch supplied the cell.
  if (cell) {
    cell->updateWithItem(item);
  } else {
    cell = CityChangCell::initWithItem(item, kCityCellReuseIdentifier);
  }
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  cell->setRow(indexPath.row);
  cell->setSection(indexPath.section);
  cell->setDelegate(std::weak_ptr<CityChangCellDelegate>(
      std::static_pointer_cast<CityChoicePanel>(shared_from_this())));
  return cell;
}

std::shared_ptr<platform::View> CityChoicePanel::viewForHeaderInSection(platform::TableView&, int section) {
  const platform::Value& province = platform::valueAt(provinces_, static_cast<std::size_t>(section));
  cityArray_ = infoData_->getCityList(provinceIdAt(section));
  // A province without cities shows no header but still counts as a section, so the numbers of the
  // sections after it keep matching provinces_.
  if (cityArray_.empty()) return nullptr;
  const std::string name = platform::plainTextOf(province, kPlaceNameKey);
  platform::Value item = platform::dictionary();
  item[kHeaderProvinceId] = provinceIdAt(section);
  item[kHeaderProvinceName] = name;
  // A single city travels in the header's item, so the header can report it as a choice through
  // MySuperViewSelectionCityInfo without a row being shown.
  const bool oneCity = cityArray_.size() == 1;
  if (oneCity) {
    item[kHeaderCityName] = platform::plainTextOf(cityArray_[0], kPlaceNameKey);
    item[kHeaderCityId] = platform::plainTextOf(cityArray_[0], kCityIdKey);
  }
  // The header gets the open state at creation, so one made after a reload agrees with
  // openFlagDic_.
  return CityChangHeader::initWithItem(
      item, name, section, isProvinceOpen(section),
      std::weak_ptr<CityChangHeaderDelegate>(std::static_pointer_cast<CityChoicePanel>(shared_from_this())),
      oneCity ? OneCityProvince::Yes : OneCityProvince::No);
}

}  // namespace vorn
