/*
 * Shows a table of models grouped by sub-series over a dimmed layer, and turns a tap below the
 * last row into a cancel notification. seriesArray_ is the one source for sections, rows, headers
 * and the size of the tap area, so setData stores it first, then reloads the table, then places
 * that area. A tap on a model is handled by the cell itself, which posts the same notification
 * with another flag.
 */
#include "cars/model/InfoDetailCarSeriesListView.h"

#include "cars/model/InfoDetailCarSeriesListViewCell.h"
#include "cars/series/CarSeriesHeader.h"
#include "core/DeviceChecks.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/EscapeKey.h"

namespace vorn {
using platform::Color;

InfoDetailCarSeriesListView::InfoDetailCarSeriesListView(const platform::Rect& frame) : platform::View(frame) {}

// build runs only after make_shared because it calls shared_from_this, which needs an owning
// pointer that does not exist yet inside the constructor.
std::shared_ptr<InfoDetailCarSeriesListView> InfoDetailCarSeriesListView::initWithFrame(const platform::Rect& frame) {
  auto list = std::make_shared<InfoDetailCarSeriesListView>(frame);
  list->build();
  return list;
}

void InfoDetailCarSeriesListView::build() {
  setBackgroundColor(Color::clear());
  // The subviews have fixed heights, so without clipping they would still show when the list is
  // closed to height 0.
  setClipsToBounds(true);
  setExclusiveTouch(true);
  dimLayer_ = platform::View::create({0, 0, 320, isSystemSevenOrEight() ? 505.0 : 465.0});
  dimLayer_->setBackgroundColor(Color::black().withAlpha(0.65));
  addSubview(dimLayer_);

  auto self = std::static_pointer_cast<InfoDetailCarSeriesListView>(shared_from_this());
  tableview_ = platform::TableView::create({0, 0, 320, byScreenHeight(415.0, 503.0)},
                                           platform::TableViewStyle::Plain);
  tableview_->setBackgroundColor(Color::clear());
  tableview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  // Weak, because this view owns the table; strong pointers back to it would keep both alive for
  // good.
  tableview_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableview_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  addSubview(tableview_);

  // Starts with no height, so there is nothing to tap until setTouchViewFrame gives it room. As a
  // subview of the table it is placed in the table's coordinates, directly under the rows.
  touchView_ = platform::View::create({0, 0, 320, 0});
  touchView_->setBackgroundColor(Color::clear());
  platform::EscapeKey::tapBesideCloses(
      touchView_, platform::weakCallback(this, [](InfoDetailCarSeriesListView& list) { list.doCancle(); }));
  tableview_->addSubview(touchView_);
}

void InfoDetailCarSeriesListView::setData(const platform::Value& seriesArray) {
  // Anything but an array is shown as an empty list: no sections, and a tap area that fills the
  // table.
  seriesArray_ = platform::isArray(seriesArray) ? seriesArray : platform::Value::array();
  tableview_->reloadData();
  setTouchViewFrame();
}

void InfoDetailCarSeriesListView::setTouchViewFrame() {
  int cars = 0;
  for (const auto& subSeries : seriesArray_) cars += static_cast<int>(carsOf(subSeries).size());
  // Must agree with heightForRowAtIndexPath and heightForHeaderInSection, or the tap area would
  // cover the last rows or leave a gap. Two sub-series with three cars in all give three row
  // heights plus 2 * 19 = 38.
  const int height = static_cast<int>(kModelRowHeight) * cars +
                     static_cast<int>(kSubSeriesHeaderHeight) * static_cast<int>(seriesArray_.size());
  // With a table 415 high, a list of 200 leaves 215, so the area starts at y 200 and is 215 tall.
  // A list of 500 gives -85, and the area shrinks to nothing.
  const int free = static_cast<int>(tableview_->frame().height() - height);
  // A list taller than the table leaves no room to tap below it.
  touchView_->setFrame(free >= 0 ? platform::Rect{0, static_cast<double>(height), 320, static_cast<double>(free)}
                                 : platform::Rect{0, 0, 320, 0});
}

void InfoDetailCarSeriesListView::doCancle() {
  platform::Value cancel = platform::dictionary();
  // Id "0" stands in for a model; the flag on the next line is what marks the post as a cancel.
  cancel[kPickedCarIdKey] = "0";
  cancel[kCancleFlagKey] = kCancelFlag;
  platform::NotificationCenter::defaultCenter().post(kGetDetailDataNotification, cancel);
}

// Row counts, cell lookup and the height sum all go through here, so they agree on a sub-series
// without a proper list: it has no cars. The empty array is static because a reference to it is
// returned.
const platform::Value& InfoDetailCarSeriesListView::carsOf(const platform::Value& subSeries) {
  static const platform::Value none = platform::Value::array();
  const platform::Value& cars = platform::valueFor(subSeries, kSubSeriesCarsKey);
  return platform::isArray(cars) ? cars : none;
}

int InfoDetailCarSeriesListView::numberOfSectionsInTableView(platform::TableView&) {
  return static_cast<int>(seriesArray_.size());
}

int InfoDetailCarSeriesListView::numberOfRowsInSection(platform::TableView&, int section) {
  return static_cast<int>(carsOf(platform::valueAt(seriesArray_, static_cast<std::size_t>(section))).size());
}

std::shared_ptr<platform::TableViewCell> InfoDetailCarSeriesListView::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  const platform::Value& car = platform::valueAt(
      carsOf(platform::valueAt(seriesArray_, static_cast<std::size_t>(indexPath.section))),
      static_cast<std::size_t>(indexPath.row));
  if (auto reused = std::dynamic_pointer_cast<InfoDetailCarSeriesListViewCell>(
          tableView.dequeueReusableCellWithIdentifier(kListViewCellIdentifier))) {
    // A reused cell only gets new contents; its tap target and theme observer were set when it was
    // made.
    reused->updateWithItem(car);
    return reused;
  }
  auto cell = InfoDetailCarSeriesListViewCell::initWithItem(car, kListViewCellIdentifier);
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  return cell;
}

double InfoDetailCarSeriesListView::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kModelRowHeight;
}

double InfoDetailCarSeriesListView::heightForHeaderInSection(platform::TableView&, int) {
  return kSubSeriesHeaderHeight;
}

std::shared_ptr<platform::View> InfoDetailCarSeriesListView::viewForHeaderInSection(platform::TableView& tableView,
                                                                                     int section) {
  const platform::Value& subSeries = platform::valueAt(seriesArray_, static_cast<std::size_t>(section));
  // The header is given the table's own header height; its slot is the one above whatever it is given.
  return CarSeriesHeader::initWithName(platform::plainTextOf(subSeries, kSubSeriesNameKey),
                                       static_cast<int>(tableView.sectionHeaderHeight()), true);
}

}  // namespace vorn
