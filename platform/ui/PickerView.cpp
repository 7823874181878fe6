/*
 * Turns the counts, heights and widths asked of the data source and delegate into columns of row
 * views, and turns touches into selected rows. A full reload fills the per-component vectors,
 * which share one index; rebuildRows then redraws a column from them after each selection. Finger
 * touches and the fingerless drag both end in spinToRow, the one place that calls didSelectRow,
 * while selectRow stays silent.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Label.h"

namespace platform {

namespace {
constexpr double kTapSlop = 10;
constexpr double kTitleFontSize = 21;
constexpr double kMinimumFontSize = 12;
constexpr double kIndicatorLine = 0.5;

// The selected row reads black, the rows turned away from the middle fade to
// a grey that still reads on a light panel.
Color titleColor(bool selected) { return selected ? Color::black() : Color::white(0.4); }

// A row's title: a plain label, told apart from the delegate's own views.
class PickerTitleLabel : public Label {
 public:
  using Label::Label;
};

}  // namespace

// The wheel is drawn on whatever panel holds it, as the system's is: a panel
// painted for the night keeps its rows' light titles on dark.
PickerView::PickerView(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::clear());
  setClipsToBounds(true);
}

int PickerView::numberOfRowsInComponent(int component) const {
  if (component < 0 || component >= numberOfComponents()) return 0;
  return rows_[static_cast<std::size_t>(component)];
}

double PickerView::rowHeight(int component) const {
  if (component < 0 || component >= numberOfComponents()) return kDefaultRowHeight;
  return heights_[static_cast<std::size_t>(component)];
}

// Columns stand side by side: widths of 100, 120 and 100 put component 2 at x = 220. The index is
// not checked here, so callers pass one in range, after widths_ is filled.
Rect PickerView::componentRect(int component) const {
  double x = 0;
  for (int c = 0; c < component; ++c) x += widths_[static_cast<std::size_t>(c)];
  return {x, 0, widths_[static_cast<std::size_t>(component)], bounds().height()};
}

Size PickerView::rowSizeForComponent(int component) const {
  if (component < 0 || component >= numberOfComponents()) return {};
  return {widths_[static_cast<std::size_t>(component)], rowHeight(component)};
}

int PickerView::selectedRowInComponent(int component) const {
  if (component < 0 || component >= numberOfComponents()) return -1;
  return selected_[static_cast<std::size_t>(component)];
}

void PickerView::askRows(int component) {
  auto source = dataSource();
  auto d = delegate();
  auto c = static_cast<std::size_t>(component);
  int rows = source ? std::max(0, source->numberOfRowsInComponent(*this, component)) : 0;
  rows_[c] = rows;
  double h = d ? d->rowHeightForComponent(*this, component) : 0;
  heights_[c] = h > 0 ? h : kDefaultRowHeight;
  if (rows == 0) {
    selected_[c] = -1;
  } else {
    // The old selection survives where the rows allow: row 9 becomes 4 when five rows remain. The
    // -1 of a component that had no rows becomes 0 once it has some.
    selected_[c] = std::clamp(selected_[c], 0, rows - 1);
  }
}

void PickerView::reloadAllComponents() {
  auto source = dataSource();
  int count = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
  auto n = static_cast<std::size_t>(count);
  rows_.assign(n, 0);
  // Resized, not assigned like its neighbours, so that components which remain keep their
  // selection over a reload; added ones start at row 0.
  selected_.resize(n, 0);
  heights_.assign(n, kDefaultRowHeight);
  widths_.assign(n, 0);
  for (auto& column : columns_) column->removeFromSuperview();
  columns_.clear();
  rowViews_.assign(n, {});
  loaded_ = true;
  auto d = delegate();
  double given = 0;
  int unsized = 0;
  for (int c = 0; c < count; ++c) {
    askRows(c);
    double w = d ? d->widthForComponent(*this, c) : 0;
    widths_[static_cast<std::size_t>(c)] = w;
    if (w > 0) given += w; else ++unsized;
  }
  // In a 320-point wheel with one component given 120, two unsized ones get (320 - 120) / 2 = 100
  // each. When the given widths exceed the wheel, the share is 0 and not negative.
  double share = unsized > 0 ? std::max(0.0, bounds().width() - given) / unsized : 0;
  for (auto& w : widths_) {
    if (w <= 0) w = share;
  }
  for (int c = 0; c < count; ++c) {
    auto column = View::create(componentRect(c));
    column->setBackgroundColor(Color::clear());
    // Touches are meant for the picker itself, which finds the column from the x coordinate.
    column->setUserInteractionEnabled(false);
    column->setClipsToBounds(true);
    addSubview(column);
    columns_.push_back(column);
    rebuildRows(c);
  }
}

void PickerView::reloadComponent(int component) {
  if (!loaded_) {
    reloadAllComponents();
    return;
  }
  if (component < 0 || component >= numberOfComponents()) return;
  // Refreshes the row count, height and selection; the width stays as the last full reload set it.
  askRows(component);
  rebuildRows(component);
}

void PickerView::rebuildRows(int component) {
  auto c = static_cast<std::size_t>(component);
  auto& column = columns_[c];
  // Moved out before the column is emptied, so the old views stay alive and can be offered to the
  // delegate again.
  auto old = std::move(rowViews_[c]);
  rowViews_[c].clear();
  // Walks a copy of the list, because each removal changes the column's own subviews.
  for (const auto& sub : std::vector<std::shared_ptr<View>>(column->subviews())) sub->removeFromSuperview();
  column->setFrame(componentRect(component));
  int selected = selected_[c];
  double h = heights_[c];
  double middle = bounds().height() / 2;
  // At the default height of 216 with 32-point rows, middle is 108 and reach is floor(3.375) = 3,
  // so at most seven rows are built. Near an end there are fewer: row 1 of ten shows rows 0 to 4.
  if (selected >= 0) {
    // The rows whose middles lie inside the wheel: what a finger can reach.
    int reach = std::max(0, static_cast<int>(std::floor(middle / h)));
    auto d = delegate();
    // The delegate's own views come back to it for reuse; title labels are ours.
    std::vector<std::shared_ptr<View>> reusable;
    for (auto& [row, view] : old) {
      if (!std::dynamic_pointer_cast<PickerTitleLabel>(view)) reusable.push_back(view);
    }
    std::size_t reuse = 0;
    for (int row = std::max(0, selected - reach); row <= std::min(rows_[c] - 1, selected + reach); ++row) {
      std::shared_ptr<View> reusing = reuse < reusable.size() ? reusable[reuse] : nullptr;
      std::shared_ptr<View> view = d ? d->viewForRow(*this, row, component, reusing) : nullptr;
      // An old view counts as used only when the delegate returns that very view; otherwise it is
      // offered again for the next row.
      if (view && view == reusing) ++reuse;
      if (!view) {
        auto title = d ? d->titleForRow(*this, row, component) : std::nullopt;
        auto label = std::make_shared<PickerTitleLabel>();
        label->setText(title.value_or(""));
        label->setFont(Font::systemFont(kTitleFontSize));
        label->setTextAlignment(TextAlignment::Center);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumFontSize(kMinimumFontSize);
        label->setBackgroundColor(Color::clear());
        label->setTextColor(titleColor(row == selected));
        view = label;
      }
      // With middle 108 and h 32 the selected row starts at y = 92 and the next one at 124.
      view->setFrame(Rect(0, middle - h / 2 + (row - selected) * h, widths_[c], h));
      column->addSubview(view);
      rowViews_[c].emplace_back(row, view);
    }
  }
  // Hairlines above and below the middle row mark the selection.
  for (double y : {middle - h / 2, middle + h / 2 - kIndicatorLine}) {
    // For a 32-point row in a 216-point wheel the lines lie at 92 and 123.5, both within the row.
    // They are added after the rows, and also when the component has none.
    auto line = View::create(Rect(0, y, widths_[c], kIndicatorLine));
    line->setBackgroundColor(Color::white(0.8));
    column->addSubview(line);
  }
}

void PickerView::selectRow(int row, int component, bool animated) {
  (void)animated;  // the wheel shows its final place at once
  if (!loaded_) reloadAllComponents();
  if (component < 0 || component >= numberOfComponents()) return;
  int rows = rows_[static_cast<std::size_t>(component)];
  // Without rows the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (rows == 0) return;
  selected_[static_cast<std::size_t>(component)] = std::clamp(row, 0, rows - 1);
  rebuildRows(component);
}

std::shared_ptr<View> PickerView::viewForRow(int row, int component) const {
  if (component < 0 || component >= numberOfComponents()) return nullptr;
  for (const auto& [r, view] : rowViews_[static_cast<std::size_t>(component)]) {
    if (r == row) return view;
  }
  return nullptr;
}

void PickerView::spinToRow(int row, int component) {
  if (!loaded_) reloadAllComponents();
  int before = selectedRowInComponent(component);
  if (before < 0) return;
  selectRow(row, component, true);
  // Read back because selectRow clamps: asking for row 12 while on the last row, 9, leaves 9, and
  // the delegate hears nothing.
  int after = selectedRowInComponent(component);
  if (after != before) {
    // Keeps the wheel alive should the delegate's handler drop its last owner.
    auto keep = shared_from_this();
    if (auto d = delegate()) d->didSelectRow(*this, after, component);
  }
}

void PickerView::dragWithoutFinger(Point at, double dy) {
  if (!loaded_) reloadAllComponents();
  // The first move fixes the wheel and its starting row; later moves turn that wheel even when the
  // point lies over another one. Over no column, or one without rows, nothing starts.
  if (fingerlessComponent_ < 0) {
    const int component = componentAt(at.x);
    const int row = selectedRowInComponent(component);
    if (row < 0) return;
    fingerlessComponent_ = component;
    fingerlessStartRow_ = row;
    fingerlessDistance_ = 0;
  }
  // Rows are counted from the whole distance, so small moves add up: with 32-point rows, moves of
  // 10 points would each round to 0, but two make 20 and turn one row.
  fingerlessDistance_ += dy;
  // As touchesEnded reads a drag: a move up brings later rows to the middle.
  const int rows = static_cast<int>(std::lround(fingerlessDistance_ / rowHeight(fingerlessComponent_)));
  selectRow(fingerlessStartRow_ - rows, fingerlessComponent_, false);
}

void PickerView::endDragWithoutFinger() {
  const int component = fingerlessComponent_;
  fingerlessComponent_ = -1;
  if (component < 0 || component >= numberOfComponents()) return;
  const int stoppedOn = selectedRowInComponent(component);
  // Goes back to the starting row silently, so that spinToRow sees the whole drag as one change. A
  // drag that ends where it began tells the delegate nothing.
  selectRow(fingerlessStartRow_, component, false);
  spinToRow(stoppedOn, component);
}

void PickerView::layoutSubviews() {
  View::layoutSubviews();
  // Waits for a data source: a reload without one sets loaded_ with no components, and later
  // layouts would then not load.
  if (!loaded_ && dataSource()) reloadAllComponents();
}

int PickerView::componentAt(double x) const {
  for (int c = 0; c < numberOfComponents(); ++c) {
    Rect r = componentRect(c);
    // The right edge is excluded, so a point on a shared border belongs to the column on its
    // right.
    if (x >= r.minX() && x < r.maxX()) return c;
  }
  return -1;
}

void PickerView::touchesBegan(const TouchSet& touches, const Event&) {
  if (!loaded_) reloadAllComponents();
  if (touches.empty()) return;
  touchStart_ = touches.front()->locationInView(this);
  touchComponent_ = componentAt(touchStart_.x);
  dragged_ = false;
}

void PickerView::touchesMoved(const TouchSet& touches, const Event&) {
  if (touches.empty() || touchComponent_ < 0) return;
  Point p = touches.front()->locationInView(this);
  // Stays set once the slop is passed, so a finger that returns to its start is not taken for a
  // tap.
  if (std::fabs(p.y - touchStart_.y) > kTapSlop) dragged_ = true;
}

void PickerView::touchesEnded(const TouchSet& touches, const Event&) {
  int component = touchComponent_;
  touchComponent_ = -1;
  if (touches.empty() || component < 0) return;
  Point p = touches.front()->locationInView(this);
  double h = rowHeight(component);
  int selected = selectedRowInComponent(component);
  if (selected < 0) return;
  int target;
  // The lift point is tested as well, for a touch that travelled without a move being reported.
  // With 32-point rows, a drag of -50 rounds to -2 and selects two rows further on.
  if (dragged_ || std::fabs(p.y - touchStart_.y) > kTapSlop) {
    // A finger moving up brings later rows to the middle.
    target = selected - static_cast<int>(std::lround((p.y - touchStart_.y) / h));
  } else {
    // A tap at y = 150 in a 216-point wheel with 32-point rows is 42 below the middle, which
    // rounds to one row on.
    target = selected + static_cast<int>(std::lround((p.y - bounds().height() / 2) / h));
  }
  spinToRow(target, component);
}

// Moves never change the selection, so forgetting the component is enough; a later touchesEnded
// then returns early.
void PickerView::touchesCancelled(const TouchSet&, const Event&) { touchComponent_ = -1; }

}  // namespace platform
