/*
 * Feeds an array of conversation records to a plain table and forwards a selection to the selected
 * cell. setMessages swaps the array and reloads the table, which pulls the row count and the
 * records back through the data source methods. The factory has to run build() first, since that
 * creates the table and connects this view to it. A theme change repaints only this view's ground,
 * which shows behind the clear table.
 */
#include "messages/ICMessageView.h"

#include "core/Theme.h"
#include "core/ThemedSelectedBackground.h"
#include "messages/ICMessageViewCell.h"
#include "platform/foundation/NotificationCenter.h"

namespace vorn {
namespace {

using platform::Color;

}  // namespace

ICMessageView::ICMessageView(Key, const platform::Rect& frame) : View(frame) {}

ICMessageView::~ICMessageView() {
  // The observer is registered under this object's address, so the entry has to go before the
  // address becomes invalid.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

std::shared_ptr<ICMessageView> ICMessageView::initWithFrame(const platform::Rect& frame) {
  auto list = std::make_shared<ICMessageView>(Key{}, frame);
  // build() calls shared_from_this(), which works only once a shared_ptr owns the object, so it
  // cannot move into the constructor.
  list->build();
  return list;
}

void ICMessageView::build() {
  auto self = std::static_pointer_cast<ICMessageView>(shared_from_this());
  tableView_ = platform::TableView::create(bounds(), platform::TableViewStyle::Plain);
  tableView_->setBackgroundColor(Color::clear());
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  addSubview(tableView_);
  platform::NotificationCenter::defaultCenter().addObserver(
      static_cast<const void*>(this), kThemeChangeNotify,
      platform::weakCallback(this, [](ICMessageView& list, const platform::Notification&) { list.paint(); }));
  // The notification reports later changes only, so the first colour is set here.
  paint();
}

void ICMessageView::paint() {
  setBackgroundColor(byTheme(Color::rgb255(236, 236, 236), Color::rgb255(36, 37, 41)));
}

void ICMessageView::setMessages(const platform::Value& records) {
  // Anything but an array is replaced by an empty one, which keeps messages_ an array for the
  // count and the row lookup.
  messages_ = records.is_array() ? records : platform::Value::array();
  tableView_->reloadData();
}

int ICMessageView::numberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(platform::countOf(messages_)); }

double ICMessageView::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kICMessageRowHeight;
}

std::shared_ptr<platform::TableViewCell> ICMessageView::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ICMessageViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kICMessageViewCellIdentifier));
  if (!cell) {
    cell = ICMessageViewCell::initWithStyle(platform::TableViewCellStyle::Default, kICMessageViewCellIdentifier);
    cell->setSelectedBackgroundView(ThemedSelectedBackground::create(
        {0, 0, 320, kICMessageRowHeight}, Color::rgb255(223, 223, 223), Color::rgb255(42, 43, 48)));
  }
  // A reused cell still carries the row and record it showed before, so all three are set on each
  // pass.
  cell->setCallback(std::static_pointer_cast<ICMessageView>(shared_from_this()));
  cell->setRow(indexPath.row);
  cell->updateInfo(platform::valueAt(messages_, static_cast<std::size_t>(indexPath.row)));
  return cell;
}

void ICMessageView::didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // If the table returns no cell for this row, the cast gives null and the click is skipped.
  if (auto cell = std::dynamic_pointer_cast<ICMessageViewCell>(tableView.cellForRowAtIndexPath(indexPath)))
    cell->Item_Click();
}

}  // namespace vorn
