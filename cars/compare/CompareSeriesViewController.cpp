/*
 * Loads the models of one series and offers them in a sectioned table for picking. setUpScreen()
 * builds the views and calls loadData(); seriesAnswerArrived() either shows the retry views or
 * stores the sections in dataSource_ and reloads the table. The table callbacks read that list
 * through carsOf() and carRecord(). A tap on a row ends in a notice or in handing the car record
 * to the delegate. notice_ holds the notice on show until hudWasHidden() releases it.
 */
#include "cars/compare/CompareSeriesViewController.h"

#include "cars/compare/CompareCarSeriesCell.h"
#include "cars/compare/CompareSeriesViewControllerDelegate.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSeriesHeader.h"
#include "cars/series/CarSeriesViewController.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Value;

constexpr char kSubSeriesKey[] = "subSeries";
// Read from a section, while kCarSeriesNameKey is written into a car record; the two strings are
// equal but serve different dictionaries.
constexpr char kSubSeriesNameKey[] = "seriesName";
constexpr char kSeriesCarsKey[] = "cars";
constexpr char kSeriesCarIdKey[] = "id";
constexpr char kCarSeriesIdKey[] = "seriesId";
constexpr char kCarSeriesNameKey[] = "seriesName";

}  // namespace

CompareSeriesViewController::~CompareSeriesViewController() {
  // A notice may still be on show when the page goes; it is detached so that it does not report to
  // a page being destroyed.
  if (notice_) notice_->setDelegate({});
}

// ---- Building -------------------------------------------------------------

void CompareSeriesViewController::setUpScreen() {
  // The order matters: the spinner is centred on the table, the painting needs the bar and the
  // refresh views, and loadData() starts the spinner. Views added later also lie over the table.
  buildTable();
  buildTitleBar();
  buildRefresh();
  buildLoadingView();
  receivedThemeChangeNotify();
  loadData();
}

void CompareSeriesViewController::buildTable() {
  auto self = std::static_pointer_cast<CompareSeriesViewController>(shared_from_this());
  seriesTable_ =
      platform::TableView::create({0, 50, 320, isTallScreen() ? 498.0 : 410.0}, platform::TableViewStyle::Plain);
  seriesTable_->setBackgroundColor(Color::clear());
  seriesTable_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  seriesTable_->setDataSource(self);
  seriesTable_->setDelegate(self);
  view()->addSubview(seriesTable_);
}

void CompareSeriesViewController::buildTitleBar() {
  auto self = std::static_pointer_cast<CompareSeriesViewController>(shared_from_this());
  auto bar = makeTitleBar({}, self, &CompareSeriesViewController::doBack);
  titleBar_ = bar.bar;
  backButton_ = bar.backButton;
  titleLabel_ = makeLabel({63, 0, 170, kTitleBarHeight}, {.fontSize = 19, .text = SeriesName});
  titleBar_->addSubview(titleLabel_);
  view()->addSubview(titleBar_);
}

void CompareSeriesViewController::buildRefresh() {
  auto self = std::static_pointer_cast<CompareSeriesViewController>(shared_from_this());
  // The button's centre stays 20 points above the table's middle on both screens: the tall table
  // is 88 points longer, so its middle moves from 255 to 299 and the button's from 235 to 279, 44
  // each.
  refreshButton_ =
      makeCustomButton({125, isTallScreen() ? 244.0 : 200.0, 70, 70}, {.picture = kCompareSeriesReloadPicture}, self,
                       &CompareSeriesViewController::refreshCilked);
  refreshButton_->setHidden(true);
  view()->addSubview(refreshButton_);
  refreshLabel_ =
      makeLabel({0, isTallScreen() ? 312.0 : 268.0, 320, 17},
                {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kCompareSeriesReloadText});
  refreshLabel_->setHidden(true);
  view()->addSubview(refreshLabel_);
}

// The spinner's style is chosen once, for the theme of the moment.
void CompareSeriesViewController::buildLoadingView() {
  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadingView_->setHidesWhenStopped(true);
  loadingView_->setCenter(seriesTable_->center());
  view()->addSubview(loadingView_);
}

void CompareSeriesViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  // Without a title bar the views are not built yet; setUpScreen() calls this again once they are.
  // The bar stands for all the views painted below, since they are built in one run.
  if (!titleBar_) return;
  paintTitleBar(*titleBar_);
  backButton_->setAlpha(byTheme(1.0, 0.5));
  titleLabel_->setTextColor(byTheme(Color::white(), Color::rgb255(209, 216, 220)));
  refreshButton_->setAlpha(byTheme(1.0, 0.6));
  refreshLabel_->setTextColor(byTheme(Color::rgb255(148, 148, 148), Color::rgb255(110, 119, 130)));
}

// ---- Loading --------------------------------------------------------------

void CompareSeriesViewController::loadData() {
  loadingView_->startAnimating();
  // The error is not passed on: seriesAnswerArrived() tells a failure by the null answer alone.
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::CarData, kGetSeriesInfoPath),
      requestParameters({{kCompareSeriesIdParameter, std::to_string(SeriesID)}}),
      {.loadCache = true, .saveCache = true, .needAlert = true, .answerKind = &kSeriesInfoAnswer},
      platform::weakCallback(this, [](CompareSeriesViewController& self, const ApiAnswer& answer,
                                      const std::optional<ApiError>&) { self.seriesAnswerArrived(answer); }));
}

void CompareSeriesViewController::seriesAnswerArrived(const ApiAnswer& answer) {
  loadingView_->stopAnimating();
  // With no answer the retry views appear, and dataSource_ keeps what it held before.
  if (platform::isNull(answer)) {
    refreshButton_->setHidden(false);
    refreshLabel_->setHidden(false);
    return;
  }
  const auto parsed = parsedAnswer(answer);
  static const ParsedAnswer noSeries = std::make_shared<const platform::Value>(platform::dictionary());
  // An answer that is not a dictionary counts as a series without models, which leads to the
  // notice rather than to the retry button. The shared empty dictionary also keeps seriesInfo_
  // non-null for the next line.
  seriesInfo_ = parsed && platform::isDictionary(*parsed) ? parsed : noSeries;
  const auto& subSeries = platform::valueFor(*seriesInfo_, kSubSeriesKey);
  dataSource_ = platform::isArray(subSeries) ? subSeries : platform::array();
  if (dataSource_.empty()) showNotice(kNoModelToAddText);
  seriesTable_->reloadData();
}

void CompareSeriesViewController::refreshCilked() {
  refreshButton_->setHidden(true);
  refreshLabel_->setHidden(true);
  loadData();
}

void CompareSeriesViewController::doBack() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// ---- Notices ----------------------------------------------------------------

// One notice at a time: the next comes only once the last has gone.
void CompareSeriesViewController::showNotice(const char* text) {
  if (notice_) return;
  notice_ = platform::ProgressHud::showTextNotice(
      view(), text, kCompareSeriesNoticeSeconds,
      std::static_pointer_cast<CompareSeriesViewController>(shared_from_this()));
}

void CompareSeriesViewController::hudWasHidden(platform::ProgressHud& hud) {
  // notice_ still owns the notice while it leaves the view; resetting it first could destroy hud
  // before this call.
  hud.removeFromSuperview();
  if (notice_.get() == &hud) notice_.reset();
}

// ---- Table ------------------------------------------------------------------

// Sections and rows are counted by the lists themselves, never by the counts
// the answer states beside them.
const Value& CompareSeriesViewController::carsOf(int section) const {
  return platform::valueFor(platform::valueAt(dataSource_, static_cast<std::size_t>(section)), kSeriesCarsKey);
}

int CompareSeriesViewController::numberOfSectionsInTableView(platform::TableView&) {
  return static_cast<int>(platform::countOf(dataSource_));
}

int CompareSeriesViewController::numberOfRowsInSection(platform::TableView&, int section) {
  const auto& cars = carsOf(section);
  // A section whose cars are missing or not an array has no rows.
  return platform::isArray(cars) ? static_cast<int>(cars.size()) : 0;
}

double CompareSeriesViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kCompareSeriesCellHeight;
}

Value CompareSeriesViewController::carRecord(int section, int row) const {
  const auto& model = platform::valueAt(carsOf(section), static_cast<std::size_t>(row));
  // Works on a copy, so dataSource_ stays unchanged. A record that is not a dictionary yields one
  // with just the three keys set below.
  Value car = platform::isDictionary(model) ? model : platform::dictionary();
  car[kSeriesCarIdKey] = platform::plainTextOf(model, kSeriesCarIdKey);
  // The series id is the page's own, whatever the record held, so the cell's mark and the check on
  // a tap look up the same pair of ids.
  car[kCarSeriesIdKey] = std::to_string(SeriesID);
  car[kCarSeriesNameKey] =
      platform::plainTextOf(platform::valueAt(dataSource_, static_cast<std::size_t>(section)), kSubSeriesNameKey);
  return car;
}

std::shared_ptr<platform::TableViewCell> CompareSeriesViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CompareCarSeriesCell>(
      tableView.dequeueReusableCellWithIdentifier(kCompareSeriesCellIdentifier));
  if (!cell) cell = CompareCarSeriesCell::initWithStyle(platform::TableViewCellStyle::Default, kCompareSeriesCellIdentifier);
  // Binding on every request is needed, because a reused cell still shows the row it last served.
  cell->bindingData(carRecord(indexPath.section, indexPath.row));
  return cell;
}

std::shared_ptr<platform::View> CompareSeriesViewController::viewForHeaderInSection(platform::TableView&, int section) {
  const std::string name =
      platform::plainTextOf(platform::valueAt(dataSource_, static_cast<std::size_t>(section)), kSubSeriesNameKey);
  return CarSeriesHeader::initWithName(name, static_cast<int>(kCompareSeriesHeaderHeight), true);
}

void CompareSeriesViewController::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  const Value car = carRecord(indexPath.section, indexPath.row);
  CarItem item;
  item._id = platform::plainTextOf(car, kSeriesCarIdKey);
  item.seriesId = platform::plainTextOf(car, kCarSeriesIdKey);
  // The compare list is asked again at the tap, since it may have changed after the row was bound.
  if (CarCompareManager::defaultManager().isContainCar(item)) {
    showNotice(kModelAlreadyComparedText);
    return;
  }
  // The delegate may close this page inside the call; the local reference keeps the controller
  // alive until it returns.
  auto held = shared_from_this();
  if (auto delegate = std::dynamic_pointer_cast<CompareSeriesViewControllerDelegate>(delegate_.lock()))
    delegate->compareSeriesViewControllerDidSelectCar(car);
}

}  // namespace vorn
