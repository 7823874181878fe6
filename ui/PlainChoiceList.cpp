/*
 * Feeds a one-section table from a vector of names and passes the tapped row's index to a
 * callback. create() fills names_ and choose_ before it connects the table and reloads it, so the
 * first reload already finds its data; setNames() swaps the names and reloads in the same order.
 */
#include "ui/PlainChoiceList.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace vorn {
namespace {

constexpr char kRowIdentifier[] = "PlainChoiceRow";

}  // namespace

std::shared_ptr<PlainChoiceList> PlainChoiceList::create(const platform::Rect& frame, std::vector<std::string> names,
                                                         Choose choose) {
  auto list = std::make_shared<PlainChoiceList>();
  list->names_ = std::move(names);
  list->choose_ = std::move(choose);
  list->tableView_ = platform::TableView::create(frame);
  list->tableView_->setDataSource(list);
  list->tableView_->setDelegate(list);
  list->tableView_->reloadData();
  return list;
}

void PlainChoiceList::setNames(std::vector<std::string> names) {
  names_ = std::move(names);
  tableView_->reloadData();
}

int PlainChoiceList::numberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(names_.size()); }

std::shared_ptr<platform::TableViewCell> PlainChoiceList::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                              const platform::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kRowIdentifier);
  if (!cell) cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, kRowIdentifier);
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A row past the end gets an empty text, which also clears what a reused cell showed before.
  cell->textLabel()->setText(row < names_.size() ? names_[row] : std::string());
  return cell;
}

double PlainChoiceList::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kRowHeight;
}

void PlainChoiceList::didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A negative row turns into a huge std::size_t and fails this test too. An empty choose_ is
  // skipped, as calling an empty std::function throws.
  if (row < names_.size() && choose_) choose_(row);
}

}  // namespace vorn
