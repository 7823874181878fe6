/*
 * Puts a backdrop with a table on it over a host view, fades both in, and fades them out again
 * after a choice or a tap on the backdrop. The static showInView sets selection, titles and
 * delegate before it shows the list, because the titles give the width that layoutSubviews later
 * uses to place the table. The view acts as its own data source, table delegate and gesture
 * delegate, so a shared_ptr must own it before build runs; create sees to that.
 */
#include "news/NewsAbsView.h"

#include <algorithm>

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "news/NewsAbsViewCell.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Color.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Touch.h"

namespace vorn {

using platform::Color;
using platform::Rect;

namespace {

// Rows count from 0 but are numbered from 1: row 0 titled "Intro" reads "1.Intro".
std::string rowText(std::size_t row, const std::string& title) {
  return platform::format(kAbsRowFormat, static_cast<int>(row + 1), title.c_str());
}

}  // namespace

NewsAbsView::NewsAbsView() : View(Rect()) {}

std::shared_ptr<NewsAbsView> NewsAbsView::create() {
  auto view = std::make_shared<NewsAbsView>();
  view->build();
  return view;
}

void NewsAbsView::build() {
  auto self = std::static_pointer_cast<NewsAbsView>(shared_from_this());
  setBackgroundColor(Color::black());
  std::weak_ptr<NewsAbsView> weak = self;
  // The weak capture keeps the tap's closure from holding the list alive.
  auto tap = platform::EscapeKey::tapBesideCloses(self, [weak] {
    if (auto list = weak.lock()) list->dismiss();
  });
  tap->setDelegate(std::static_pointer_cast<platform::GestureRecognizerDelegate>(self));

  _tableView = platform::TableView::create();
  _tableView->layer().cornerRadius = 3;
  _tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  _tableView->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  _tableView->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  addSubview(_tableView);
  usingTheme();
}

std::shared_ptr<NewsAbsView> NewsAbsView::showInView(const std::shared_ptr<platform::View>& view,
                                                     const std::vector<std::string>& dataSource,
                                                     std::size_t selectedIndex,
                                                     std::weak_ptr<NewsAbsViewDelegate> delegate) {
  auto list = create();
  list->setSelectedIndex(selectedIndex);
  list->setDataSource(dataSource);
  list->setDelegate(std::move(delegate));
  list->showInView(view);
  return list;
}

void NewsAbsView::setDataSource(const std::vector<std::string>& titles) {
  dataSource_ = titles;
  const platform::Font font = platform::Font::systemFont(14);
  double widest = _finalWidth;
  for (std::size_t i = 0; i < dataSource_.size(); ++i) {
    // The number in front is measured too, since the row shows it. On a new list a widest row of
    // 200 points gives a width of 220, and one of 305 is capped at 310.
    const auto size = platform::TextMetrics::sizeOfText(rowText(i, dataSource_[i]), font, {320, kAbsRowHeight},
                                           platform::LineBreakMode::WordWrap);
    widest = std::max(widest, size.width);
  }
  _finalWidth = std::min(widest + 20, kAbsMaxWidth);
  _tableView->reloadData();
  setNeedsLayout();
}

void NewsAbsView::usingTheme() {
  const bool day = isDayTheme();
  _tableView->setBackgroundColor(day ? Color::white() : Color::rgb255(49, 50, 55));
}

void NewsAbsView::showInView(const std::shared_ptr<platform::View>& view) {
  if (!view) return;
  _parentView = view;
  const Rect host = view->bounds();
  // These systems place the page's view under the status bar: cover that too.
  setFrame(isSystemSevenOrEight() ? Rect(0, -20, host.width(), host.height() + 20) : host);
  setBackgroundColor(Color::clear());
  // The table starts transparent, like the backdrop above, so that the fade has a state to start
  // from.
  _tableView->setAlpha(0);
  view->addSubview(shared_from_this());
  auto self = shared_from_this();
  auto table = _tableView;
  View::animate(kAbsFadeSeconds, [self, table] {
    self->setBackgroundColor(Color::rgba(0, 0, 0, kAbsBackdropAlpha));
    table->setAlpha(1);
  });
  setNeedsLayout();
}

// The list leaves its host only when the fade has ended, as removing it at once would cut the fade
// off. The closures hold it strongly because the host may have the only other lasting reference.
void NewsAbsView::dismiss() {
  auto self = shared_from_this();
  auto table = _tableView;
  View::animate(
      kAbsFadeSeconds,
      [self, table] {
        self->setBackgroundColor(Color::clear());
        table->setAlpha(0);
      },
      [self](bool) { self->removeFromSuperview(); });
}

void NewsAbsView::layoutSubviews() {
  View::layoutSubviews();
  const double n = static_cast<double>(dataSource_.size());
  auto parent = _parentView.lock();
  // The host's bounds are preferred to the list's own, which showInView may have made 20 points
  // taller.
  const Rect host = parent ? parent->bounds() : bounds();
  const bool tall = isTallScreen();
  // At 40 points a row, a tall screen takes 9 rows (360) as short and 10 (400) as long; other
  // screens take 7 (280) as short and 8 (320) as long. A long list gets a fixed height and
  // scrolls.
  const bool isLong = n * kAbsRowHeight > (tall ? 388 : 300);
  Rect frame;
  if (isLong) {
    frame = tall ? Rect(host.width() - _finalWidth - 5, 142, _finalWidth, 344)
                 : Rect(host.width() - _finalWidth - 5, 98, _finalWidth, 300);
  } else {
    // A short list is as high as its rows and ends 51 points above the host's bottom: 5 rows in a
    // host 480 high start at 480 - 200 - 51 = 229.
    frame = Rect(host.width() - _finalWidth - 5, host.height() - n * kAbsRowHeight - 51, _finalWidth,
                 n * kAbsRowHeight);
  }
  // Cancels the −20 origin of the backdrop on those systems.
  if (isSystemSevenOrEight()) frame.origin.y += 20;
  _tableView->setFrame(frame);
  _tableView->setScrollEnabled(isLong);
}

int NewsAbsView::numberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(dataSource_.size()); }

std::shared_ptr<platform::TableViewCell> NewsAbsView::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) {
  auto reused = std::dynamic_pointer_cast<NewsAbsViewCell>(tableView.dequeueReusableCellWithIdentifier(kAbsCellIdentifier));
  auto cell = reused ? reused : NewsAbsViewCell::initWithStyle(platform::TableViewCellStyle::Default, kAbsCellIdentifier);
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  const auto row = static_cast<std::size_t>(indexPath.row);
  // Title and highlight are set for each cell handed out, as a reused one still carries those of
  // its former row.
  cell->setTitle(row < dataSource_.size() ? rowText(row, dataSource_[row]) : std::string());
  cell->setIsSelected(row == selectedIndex_);
  return cell;
}

double NewsAbsView::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) { return kAbsRowHeight; }

void NewsAbsView::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  dismiss();
  // The delegate is held weakly; if it is gone, the list still closes and nothing is reported.
  if (auto d = delegate_.lock()) d->didSelectIndex(*this, static_cast<std::size_t>(indexPath.row) + 1);
}

// A touch on the table or a row belongs to another view and is refused, so tapping a row selects
// it instead of setting off the closing gesture.
bool NewsAbsView::shouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch& touch) {
  return touch.view().get() == this;
}

}  // namespace vorn
