/*
 * Fetches pages of matching car series, keeps their records in userData_ and shows them as table
 * sections that open into models. A request leaves through send, and its answer goes to
 * firstPageArrived or nextPageArrived; both add to the counts, let applyPageRule decide whether
 * more can follow and append the records. openFlags_ runs parallel to userData_, one flag per
 * series, so the two must grow and be emptied together. isLoding_ keeps getData from overlapping a
 * request, while generation_ tells a current answer from a replaced one. The condition strings
 * have to be set before reload, since send reads them as it builds the request.
 */
#include "cars/compare/CarChoosingResultView.h"

#include <algorithm>

#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSectionOpeners.h"
#include "cars/series/CarSeriesCell.h"
#include "cars/series/SnapshotFlight.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "ui/ViewMakers.h"
#include "ui/ViewScreenshot.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Value;

// Keys of the answer's records. rowRecord also writes the three series keys into a model's record,
// so one dictionary serves both levels.
constexpr char kSeriesKey[] = "series";
constexpr char kResultCarsKey[] = "cars";
constexpr char kSeriesIdKey[] = "seriesId";
constexpr char kSeriesNameKey[] = "seriesName";
constexpr char kSeriesImgKey[] = "seriesImg";
constexpr char kResultCarIdKey[] = "carId";
constexpr char kCarNameKey[] = "carName";
// Counted in UTF-16 units by comparisonName, so a common Chinese character is one unit and not its
// three UTF-8 bytes.
constexpr std::size_t kNameHead = 5;

// Both placeholders are "%d", so the order matters: the first replace uses up the series slot and
// the second find lands on the models slot. Counts of 3 and 12 give "已筛选出3个车系 , 12款车型". The format
// must keep two placeholders, because replace throws std::out_of_range when find returns npos.
std::string countText(long long series, long long cars) {
  std::string text = kResultCountFormat;
  text.replace(text.find("%d"), 2, std::to_string(series));
  text.replace(text.find("%d"), 2, std::to_string(cars));
  return text;
}

const Value& seriesListOf(const Value& answer) { return platform::valueFor(answer, kSeriesKey); }

}  // namespace

CarChoosingResultView::CarChoosingResultView(const platform::Rect& frame) : View(frame) {}

// build registered this view by its raw pointer, so the entries are removed before that address
// goes away.
CarChoosingResultView::~CarChoosingResultView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// build calls shared_from_this, which needs an owning shared_ptr and so cannot run in the
// constructor. A view made by the constructor alone has none of its subviews.
std::shared_ptr<CarChoosingResultView> CarChoosingResultView::initWithFrame(const platform::Rect& frame) {
  auto list = std::make_shared<CarChoosingResultView>(frame);
  list->build();
  return list;
}

// ---- Building -------------------------------------------------------------

void CarChoosingResultView::build() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kThemeChangeNotify, platform::weakCallback(this, [](CarChoosingResultView& self, const auto&) {
                       self.UIApply();
                     }));
  center.addObserver(this, kCompareRefreshNotification,
                     platform::weakCallback(this, [](CarChoosingResultView& self, const auto&) { self.doRefreshCompare(); }));
  auto self = std::static_pointer_cast<CarChoosingResultView>(shared_from_this());
  const double width = bounds().width();
  const double h = bounds().height();

  // No field holds the background, the two lines or the strip; UIApply finds them again by tag, so
  // the tags must stay distinct within this view.
  auto background = platform::ImageView::create({0, 0, width, isTallScreen() ? h + 68 : h - 20});
  background->setTag(kResultBackgroundTag);
  addSubview(background);

  tableview_ =
      platform::TableView::create({0, 21, width, isTallScreen() ? h + 38 : h - 50}, platform::TableViewStyle::Plain);
  tableview_->setBackgroundColor(Color::clear());
  tableview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableview_->setSectionHeaderHeight(kResultHeaderHeight);
  tableview_->setDataSource(self);
  tableview_->setDelegate(self);
  // Stays hidden until a page with results arrives, so the loading state shows no empty table.
  tableview_->setHidden(true);

  // Not added as a subview here: viewForHeaderInSection hands this one footer to the table as the
  // header of the extra last section.
  resultFooterinfoview_ = CarChoosingResultFooter::initWithTitle(kFooterFirstTitle);
  resultFooterinfoview_->setDelegate(self);
  // Starts transparent and detached; displayFloating attaches it when a row is added to the
  // comparison.
  floating_imageview_ = platform::ImageView::create({0, 0, 280, 37});
  floating_imageview_->setAlpha(0);
  // Added before the strip, which therefore lies on top where they overlap: the table starts at y
  // 21 and the strip reaches down to 22.
  addSubview(tableview_);

  auto topLine = platform::View::create({0, 0, 320, 1});
  topLine->setTag(kResultTopLineTag);
  addSubview(topLine);
  auto strip = platform::View::create({0, 1, width, 21});
  strip->setTag(kResultCountStripTag);
  addSubview(strip);
  countLabel_ = makeLabel({14, 4, 320, 15}, {.fontSize = 13, .text = kResultLoadingText, .tag = kResultCountLabelTag});
  addSubview(countLabel_);
  auto bottomLine = platform::View::create({0, 21, 320, 1});
  bottomLine->setTag(kResultBottomLineTag);
  addSubview(bottomLine);

  refreshView_ = RefreshView::initWithFrame({110, isTallScreen() ? 159.0 : 115.0, 100, 100});
  refreshView_->setBackgroundColor(Color::clear());
  refreshView_->setHidden(true);
  refreshView_->setDelegate(self);
  addSubview(refreshView_);
  TheCluesLal_ = makeLabel({4, 155, 320, 20},
                           {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kNoResultText});
  TheCluesLal_->setHidden(true);
  addSubview(TheCluesLal_);
  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadingView_->setFrame({150, 110, 20, 20});
  loadingView_->setHidesWhenStopped(true);
  addSubview(loadingView_);
  // Comes last because UIApply uses the labels and the loading view without a null check.
  UIApply();
}

void CarChoosingResultView::UIApply() {
  const bool day = isDayTheme();
  if (auto v = viewWithTag(kResultBackgroundTag)) v->setBackgroundColor(day ? Color::rgb255(244, 244, 244) : Color::rgb255(49, 50, 55));
  if (auto v = viewWithTag(kResultTopLineTag)) v->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::clear());
  if (auto v = viewWithTag(kResultCountStripTag)) v->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(55, 57, 62));
  if (auto v = viewWithTag(kResultBottomLineTag)) {
    v->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::black());
    // The frame is set along with the colour because the line is half a point high in the night
    // theme and a full point in the day theme.
    v->setFrame({0, 21, 320, day ? 1.0 : 0.5});
  }
  const Color grey = day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130);
  countLabel_->setTextColor(grey);
  TheCluesLal_->setTextColor(grey);
  loadingView_->setActivityIndicatorViewStyle(day ? platform::ActivityIndicatorViewStyle::Gray
                                                  : platform::ActivityIndicatorViewStyle::White);
}

// Binds the rows again from the same records. userData_ and openFlags_ are untouched, so open
// series stay open and no request is sent.
void CarChoosingResultView::doRefreshCompare() { tableview_->reloadData(); }

// ---- Loading --------------------------------------------------------------

void CarChoosingResultView::reload() {
  // Unlike getData, a reload does not ask whether a request is out: it replaces that request, and
  // the generation check drops the old answer.
  isLoding_ = true;
  refreshView_->setHidden(true);
  loadingView_->startAnimating();
  seriesNum_ = 0;
  carNum_ = 0;
  iOffset_ = 0;
  noMoreFlag_ = false;
  // Records and flags are emptied together, and before reloadData, which then finds no sections at
  // all, not even the footer's.
  userData_ = platform::array();
  openFlags_.clear();
  tableview_->setHidden(true);
  tableview_->setContentOffset(tableview_->minimumContentOffset());
  tableview_->reloadData();
  countLabel_->setText(kResultLoadingText);
  // Incremented before the call, so the new request carries the new number and an answer still on
  // its way no longer matches.
  send(++generation_, true);
}

void CarChoosingResultView::getData() {
  if (isLoding_) return;
  isLoding_ = true;
  // Keeps the current generation, so a later reload voids this request too. iOffset_ was already
  // moved on when the previous full page arrived.
  send(generation_, false);
}

// Every condition is sent, also an empty one.
void CarChoosingResultView::send(int generation, bool firstPage) {
  // The offset picks the page: 0 after a reload, then 20, 40 and so on as full pages arrive. A
  // dropped answer returns before it touches isLoding_, which by then belongs to the newer
  // request.
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::CarData, kGetCarByConditionPath),
      requestParameters({{"price", price},
                         {"level", level},
                         {"displacement", displacement},
                         {"transmition", transmition},
                         {"frame", structure},
                         {"limit", std::to_string(iLimit_)},
                         {"offset", std::to_string(iOffset_)}}),
      {.loadCache = false, .saveCache = false, .needAlert = true},
      platform::weakCallback(this, [generation, firstPage](CarChoosingResultView& self, const ApiAnswer& answer,
                                                           const std::optional<ApiError>&) {
        // The answer of a reload that a newer one replaced.
        if (generation != self.generation_) return;
        // The flag was captured when the request was sent. The two handlers differ mainly in what
        // a null answer leaves on screen: the refresh view or the footer.
        if (firstPage) {
          self.firstPageArrived(answer);
        } else {
          self.nextPageArrived(answer);
        }
      }));
}

void CarChoosingResultView::addCounts(const Value& answer) {
  // Each page reports its own share, so the totals build up: 20 series and 85 models, then 6 and
  // 14, show as 26 and 99. reload sets both back to zero.
  seriesNum_ += platform::intValueOf(answer, "seriesNum");
  carNum_ += platform::intValueOf(answer, "carNum");
  countLabel_->setText(countText(seriesNum_, carNum_));
}

void CarChoosingResultView::firstPageArrived(const ApiAnswer& answer) {
  // Cleared before the branches, so getData can send again after a failed answer as well.
  isLoding_ = false;
  loadingView_->stopAnimating();
  if (platform::isNull(answer)) {
    countLabel_->setText("");
    tableview_->reloadData();
    // A weak pointer, so the pending timer does not keep the view alive.
    auto self = std::weak_ptr<CarChoosingResultView>(std::static_pointer_cast<CarChoosingResultView>(shared_from_this()));
    // Remembered because a reload may start during the 0.7 second wait; without the check the
    // refresh view would appear over the new request.
    const int generation = generation_;
    platform::RunLoop::main().schedule(kReloadPlaceholderDelay, [self, generation] {
      auto list = self.lock();
      if (!list || generation != list->generation_) return;
      list->loadingView_->stopAnimating();
      list->refreshView_->setHidden(false);
    });
    return;
  }
  // An answer that is no JSON object reads as one without keys.
  auto parsed = parsedAnswer(answer);
  // page may refer into parsed, so parsed is a named local that lives as long as page is used.
  const Value& page = dictionaryOrEmpty(parsed);
  addCounts(page);
  // Decided by the counts the answer reports, not by the length of its list. Either count being
  // zero leads to the no-result text, and the table stays hidden.
  if (platform::intValueOf(page, "seriesNum") != 0 && platform::intValueOf(page, "carNum") != 0) {
    applyPageRule(platform::countOf(seriesListOf(page)));
    appendTableWith(seriesListOf(page));
    tableview_->setHidden(false);
  } else {
    TheCluesLal_->setHidden(false);
  }
}

void CarChoosingResultView::nextPageArrived(const ApiAnswer& answer) {
  isLoding_ = false;
  if (platform::isNull(answer)) {
    // Puts the loading title back to the tappable one. iOffset_ and noMoreFlag_ are left alone, so
    // the next tap or drag asks for the same page again.
    resultFooterinfoview_->updateWithInfo(kFooterMoreTitle, true);
    resultFooterinfoview_->stopAnimating();
    auto self = std::weak_ptr<CarChoosingResultView>(std::static_pointer_cast<CarChoosingResultView>(shared_from_this()));
    platform::RunLoop::main().schedule(kReloadPlaceholderDelay, [self] {
      if (auto list = self.lock()) list->loadingView_->stopAnimating();
    });
    return;
  }
  auto parsed = parsedAnswer(answer);
  const Value& page = dictionaryOrEmpty(parsed);
  addCounts(page);
  applyPageRule(platform::countOf(seriesListOf(page)));
  appendTableWith(seriesListOf(page));
  resultFooterinfoview_->stopAnimating();
  loadingView_->stopAnimating();
  tableview_->setHidden(false);
}

void CarChoosingResultView::applyPageRule(std::size_t seriesCount) {
  // A full page is taken as a sign that more may follow. 20 series move iOffset_ from 0 to 20,
  // while 13 leave it and set noMoreFlag_. With exactly 40 matches the third request brings no
  // series, and only then does paging end.
  if (seriesCount >= static_cast<std::size_t>(kResultPageSize)) {
    resultFooterinfoview_->updateWithInfo(kFooterMoreTitle, true);
    iOffset_ += kResultPageSize;
  } else {
    resultFooterinfoview_->updateWithInfo(kFooterNoMoreTitle, false);
    noMoreFlag_ = true;
  }
}

void CarChoosingResultView::appendTableWith(const Value& series) {
  // Every record gets its closed flag in the same step, which keeps openFlags_ as long as
  // userData_. Earlier flags are kept, so series opened on previous pages stay open. A value that
  // is no array adds nothing.
  if (platform::isArray(series)) {
    for (const auto& record : series) {
      userData_.push_back(record);
      openFlags_.push_back(false);
    }
  }
  tableview_->reloadData();
}

void CarChoosingResultView::RefreshCurrentView() {
  reload();
  refreshView_->setHidden(true);
}

// ---- Next page --------------------------------------------------------------

void CarChoosingResultView::CarChoosingResultFooterTapped(CarChoosingResultFooter&) { askForNextPage(false); }

void CarChoosingResultView::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
  // Only this table's drags count. With a view height of 427 and content 1200 high, the drag must
  // end at an offset of 813 or more, since 1200 - 813 = 387 = 427 - 40.
  if (&scrollView != tableview_.get()) return;
  if (tableview_->contentSize().height - tableview_->contentOffset().y <= bounds().height() - 40) askForNextPage(true);
}

void CarChoosingResultView::askForNextPage(bool afterDrag) {
  // Once the last page is in, no request is sent until reload clears the flag.
  if (noMoreFlag_) {
    resultFooterinfoview_->updateWithInfo(kFooterNoMoreTitle, false);
    if (afterDrag) resultFooterinfoview_->stopAnimating();
    return;
  }
  resultFooterinfoview_->startAnimating();
  resultFooterinfoview_->updateWithInfo(kFooterLoadingTitle, true);
  getData();
}

// ---- Table ------------------------------------------------------------------

const Value& CarChoosingResultView::carsOf(int section) const {
  // May refer into userData_, so the result must not be held across a reload or an appended page.
  return platform::valueFor(platform::valueAt(userData_, static_cast<std::size_t>(section)), kResultCarsKey);
}

bool CarChoosingResultView::isSectionOpen(int section) const {
  // The footer's section has an index equal to openFlags_.size(), so the range check makes it read
  // as closed and it gets no rows.
  return section >= 0 && static_cast<std::size_t>(section) < openFlags_.size() && openFlags_[static_cast<std::size_t>(section)];
}

int CarChoosingResultView::numberOfSectionsInTableView(platform::TableView&) {
  // The extra section carries the footer: 20 series make 21 sections. An empty list has none, so
  // the footer is not shown alone.
  const std::size_t n = platform::countOf(userData_);
  return n == 0 ? 0 : static_cast<int>(n) + 1;
}

int CarChoosingResultView::numberOfRowsInSection(platform::TableView&, int section) {
  // A closed series reports no rows whatever its record holds; sectionOpened and sectionClosed
  // depend on this when they list rows.
  if (!isSectionOpen(section)) return 0;
  const auto& cars = carsOf(section);
  return platform::isArray(cars) ? static_cast<int>(cars.size()) : 0;
}

std::shared_ptr<platform::View> CarChoosingResultView::viewForHeaderInSection(platform::TableView&, int section) {
  // The one index past the last series belongs to the footer.
  if (static_cast<std::size_t>(section) >= platform::countOf(userData_)) return resultFooterinfoview_;
  const auto& record = platform::valueAt(userData_, static_cast<std::size_t>(section));
  const std::string fullName = platform::plainTextOf(record, kSeriesNameKey);
  Value item = platform::dictionary();
  item["imgURL"] = platform::plainTextOf(record, kSeriesImgKey);
  item["seriesId"] = platform::plainTextOf(record, kSeriesIdKey);
  item["seriesName"] = cutSeriesName(fullName);
  auto header = CarChoosingResultHeader::initWithItem(item, fullName, section, isSectionOpen(section),
                                                      std::static_pointer_cast<CarChoosingResultView>(shared_from_this()));
  // Visible on sections 0 to 2 only.
  header->tuijianImg()->setHidden(section > 2);
  return header;
}

Value CarChoosingResultView::rowRecord(int section, int row) const {
  const auto& series = platform::valueAt(userData_, static_cast<std::size_t>(section));
  const auto& car = platform::valueAt(carsOf(section), static_cast<std::size_t>(row));
  // A model that is no dictionary still yields a record with the series fields. The three writes
  // below replace entries of the same key in the model.
  Value record = platform::isDictionary(car) ? car : platform::dictionary();
  record[kSeriesIdKey] = platform::plainTextOf(series, kSeriesIdKey);
  record[kSeriesImgKey] = platform::plainTextOf(series, kSeriesImgKey);
  record[kSeriesNameKey] = platform::plainTextOf(series, kSeriesNameKey);
  return record;
}

std::shared_ptr<platform::TableViewCell> CarChoosingResultView::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                                      const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CarSeriesCell>(tableView.dequeueReusableCellWithIdentifier(kSeriesCellIdentifier));
  // Reached both when the table has no cell to reuse and when the reused one is of another type.
  if (!cell) cell = CarSeriesCell::initWithStyle(platform::TableViewCellStyle::Default, kSeriesCellIdentifier);
  cell->bindingData(rowRecord(indexPath.section, indexPath.row));
  const int section = indexPath.section;
  const int row = indexPath.row;
  // Set on every binding, because a reused cell would otherwise still add the row it showed
  // before.
  cell->setAddBlock(platform::weakCallback(this, [section, row](CarChoosingResultView& self, CarSeriesCell& added,
                                                                platform::Button& button) {
    self.addToComparison(added, button, section, row);
  }));
  return cell;
}

void CarChoosingResultView::didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const Value record = rowRecord(indexPath.section, indexPath.row);
  const auto& open = CarSectionOpeners::shared().modelPage;
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  // Without a registered opener or a navigation controller, the tap only deselects the row.
  if (!open || !home) return;
  const std::string title = platform::plainTextOf(record, kSeriesNameKey) + " " + platform::plainTextOf(record, kCarNameKey);
  if (auto page = open(static_cast<int>(platform::intValueOf(record, kSeriesIdKey)),
                       static_cast<int>(platform::intValueOf(record, kResultCarIdKey)),
                       platform::plainTextOf(record, kSeriesImgKey), title))
    home->pushChildViewController(page);
}

// ---- Opening and closing a series ---------------------------------------------

void CarChoosingResultView::sectionOpened(CarChoosingResultHeader&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= openFlags_.size()) return;
  // Set before the rows are listed, because numberOfRowsInSection gives 0 for a closed series. The
  // data source thus already reports the new count when the rows are inserted.
  openFlags_[static_cast<std::size_t>(section)] = true;
  std::vector<platform::IndexPath> rows;
  for (int j = 0; j < numberOfRowsInSection(*tableview_, section); ++j) rows.push_back(platform::IndexPath::forRow(j, section));
  tableview_->insertRowsAtIndexPaths(rows, platform::TableViewRowAnimation::Fade);
  keepHeaderInView(section);
}

void CarChoosingResultView::sectionClosed(CarChoosingResultHeader&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= openFlags_.size()) return;
  // Runs while the rows are still there; deleting them shortens the content above the current
  // scroll position.
  keepHeaderInView(section);
  // The reverse order of opening: the paths are collected while the flag is still true, then the
  // flag is cleared, then the rows go. With six models that is rows 0 to 5; clearing first would
  // give an empty list.
  std::vector<platform::IndexPath> rows;
  for (int j = 0; j < numberOfRowsInSection(*tableview_, section); ++j) rows.push_back(platform::IndexPath::forRow(j, section));
  openFlags_[static_cast<std::size_t>(section)] = false;
  tableview_->deleteRowsAtIndexPaths(rows, platform::TableViewRowAnimation::Fade);
}

// A header pushed up past the top comes back to the top of the table.
void CarChoosingResultView::keepHeaderInView(int section) {
  // With the section's top at 300, an offset of 420 is set back to 300, while an offset of 200
  // stays as it is.
  const double top = tableview_->rectForSection(section).minY();
  if (tableview_->contentOffset().y > top) tableview_->setContentOffset({tableview_->contentOffset().x, top});
}

// ---- Adding to the comparison ---------------------------------------------------

std::string CarChoosingResultView::cutSeriesName(const std::string& seriesName) {
  // The dash is cut first and the parenthesis is searched in what remains, so "Foo-Bar-2(new)"
  // gives "Bar-2". Only the ASCII "(" ends the name; a full-width "（" is kept.
  std::string rest = seriesName;
  if (const auto dash = rest.find('-'); dash != std::string::npos) rest = rest.substr(dash + 1);
  if (const auto paren = rest.find('('); paren != std::string::npos) rest = rest.substr(0, paren);
  return rest;
}

std::string CarChoosingResultView::comparisonName(const std::string& carName, const std::string& seriesName) {
  // "2014款 1.8T" with the series "Foo-Bar(new)" gives "2014款Bar 1.8T", as the first five units are
  // the four digits and 款.
  return platform::utf16Substring(carName, 0, kNameHead) + cutSeriesName(seriesName) +
         platform::utf16SubstringFrom(carName, kNameHead);
}

void CarChoosingResultView::addToComparison(CarSeriesCell& cell, platform::Button& button, int section, int row) {
  auto& store = CarCompareManager::defaultManager();
  // Checked before anything changes: a full comparison leaves the store as it is and the button
  // usable.
  if (store.allCarItems().size() >= kCompareLimit) {
    AppDelegate::sharedAppDelegate()->responseCompareFull();
    button.setEnabled(true);
    return;
  }
  // Disabled before the car is stored, so a second tap on this button does not add it again.
  button.setEnabled(false);
  const Value record = rowRecord(section, row);
  CarItem car;
  car._id = platform::plainTextOf(record, kResultCarIdKey);
  car.seriesId = platform::plainTextOf(record, kSeriesIdKey);
  car.name = comparisonName(platform::plainTextOf(record, kCarNameKey), platform::plainTextOf(record, kSeriesNameKey));
  car.imgUrl = platform::plainTextOf(record, kSeriesImgKey);
  store.addCompareCar(car);

  // The picture has to be taken before reloadRowsAtIndexPaths below, which has the row bound anew.
  floating_imageview_->setImage(screenshot(*cell.contentView()));
  // Measured now, because the table may scroll during the 0.1 second before the flight starts.
  const int offset = getOffset(row, section);
  auto self = std::weak_ptr<CarChoosingResultView>(std::static_pointer_cast<CarChoosingResultView>(shared_from_this()));
  platform::RunLoop::main().schedule(0.1, [self, offset] {
    if (auto list = self.lock()) list->displayFloating(offset);
  });
  tableview_->reloadRowsAtIndexPaths({platform::IndexPath::forRow(row, section)}, platform::TableViewRowAnimation::None);
}

int CarChoosingResultView::getOffset(int row, int section) const {
  // Sums the headers and open rows of the sections before this one, then the rows above in its
  // own, less the scrolled distance. For section 2, row 1, with three models open in section 0 and
  // 100 scrolled, it is two header heights plus 174 + 58 + 4 - 100 = 136. The section's own header
  // is not in the sum.
  double offset = 0;
  for (int s = 0; s < section; ++s) {
    offset += kResultHeaderHeight;
    if (isSectionOpen(s)) offset += kResultRowHeight * static_cast<double>(platform::countOf(carsOf(s)));
  }
  offset += kResultRowHeight * row + 4 - tableview_->contentOffset().y;
  return static_cast<int>(offset);
}

// Into the host's compare button at the bottom right.
void CarChoosingResultView::displayFloating(int offset) {
  addSubview(floating_imageview_);
  const double o = offset;
  // The first two frames follow the row: an offset of 136 puts them at y 246 and 226. The last one
  // is fixed by the screen size alone.
  startAnimationCycle(floating_imageview_, {10, o + 110, 280, 35}, {0, o + 90, 320, 50},
                      {300, isTallScreen() ? 381.0 : 293.0, 10, 20}, 2.0, true);
}

}  // namespace vorn
