/*
 * Turns the counts, heights, titles and cells of its data source and delegate into a scrolling
 * list that holds cells for the rows in view. Loading is lazy: setNeedsReload clears loaded_, and
 * the next layout or geometry question runs reloadData, which rebuilds sections_ and calls tile.
 * Scrolling calls tile too, which trades cells between visible_ and the reuse pool. Insertions,
 * deletions, reloads and moves gather in pending_ between beginUpdates and endUpdates; applyUpdate
 * then checks them against the data source, which must hold the changed data by that time.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace platform {
namespace {
constexpr double kPlainHeaderHeight = 22;
constexpr double kGroupedHeaderHeight = 28;
// Height of a header or footer in a grouped table when it has neither a view nor a title and the
// delegate names no height.
constexpr double kGroupedGap = 10;
constexpr double kIndexWidth = 15;
const Color kPlainHeaderColor = Color::rgb255(247, 247, 247);

// The header or footer the table builds for a section title.
std::shared_ptr<View> titleView(const std::string& title, double width, double height) {
  auto view = View::create({0, 0, width, height});
  view->setBackgroundColor(kPlainHeaderColor);
  // Leaves 15 points free on each side; a table narrower than 30 gets a label of width 0, not a
  // negative one.
  auto label = Label::create({15, 0, std::max(0.0, width - 30), height});
  label->setFont(Font::boldSystemFont(15));
  label->setText(title);
  view->addSubview(label);
  return view;
}

// The strip of section index titles at the right edge.
class SectionIndexView : public View {
 public:
  SectionIndexView(TableView* table) : table_(table) {}
  std::string className() const override { return "TableViewIndex"; }
  void setTitles(const std::vector<std::string>& titles, const Color& color) {
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
    count_ = static_cast<int>(titles.size());
    // Titles share the height evenly: 26 of them in 520 points get 20 each. The view's frame must
    // therefore be set before its titles.
    double h = count_ ? bounds().height() / count_ : 0;
    for (int i = 0; i < count_; ++i) {
      auto label = Label::create({0, h * i, bounds().width(), h});
      label->setFont(Font::boldSystemFont(11));
      label->setTextAlignment(TextAlignment::Center);
      label->setTextColor(color);
      label->setText(titles[i]);
      addSubview(label);
    }
  }
  void touchesBegan(const TouchSet& touches, const Event&) override { pick(*touches.front()); }
  void touchesMoved(const TouchSet& touches, const Event&) override { pick(*touches.front()); }
  void touchesEnded(const TouchSet&, const Event&) override {}
  void touchesCancelled(const TouchSet&, const Event&) override {}

 private:
  void pick(const Touch& touch) {
    // Keeps the division below from meeting a zero count or height.
    if (count_ == 0 || bounds().height() <= 0) return;
    double y = touch.locationInView(this).y;
    // Ten titles in 300 points are 30 tall, so y = 95 gives index 3. A finger dragged past either
    // end is clamped to the first or last title.
    int index = std::clamp(static_cast<int>(std::floor(y / (bounds().height() / count_))), 0, count_ - 1);
    // Moving about within one title must not scroll the table again and again.
    if (index == last_) return;
    last_ = index;
    table_->touchSectionIndex(index);
  }
  // A plain pointer, because the table owns this view; a shared pointer back would keep both
  // alive.
  TableView* table_;
  int count_ = 0;
  int last_ = -1;
};
}  // namespace

// The changes named between beginUpdates and endUpdates. Deleted and reloaded indexes, and the
// places moves start from, count in the table as it was; inserted indexes and move targets count
// in the table as it will be. checkUpdate tests each against the matching counts.
struct TableView::Update {
  std::vector<int> insertedSections, deletedSections, reloadedSections;
  std::vector<std::pair<int, int>> movedSections;
  std::vector<IndexPath> insertedRows, deletedRows, reloadedRows;
  std::vector<std::pair<IndexPath, IndexPath>> movedRows;
  TableViewRowAnimation animation = TableViewRowAnimation::None;
  // The table loaded its rows as the update began: they are the data
  // source's rows after the change already.
  bool loadedWithIt = false;
  bool empty() const {
    return insertedSections.empty() && deletedSections.empty() && reloadedSections.empty() && movedSections.empty() &&
           insertedRows.empty() && deletedRows.empty() && reloadedRows.empty() && movedRows.empty();
  }
};

// Brings the running row ends in line with rowHeights, adding only those that are missing. With
// heights 44, 44, 60 and the end 44 kept, it appends 88 and 148. Ends already there are trusted,
// so whoever changes a height must first cut rowEnds back to that row, as geometryAfter does.
void TableView::SectionInfo::sumRows() {
  rowEnds.resize(std::min(rowEnds.size(), rowHeights.size()));
  double y = rowsHeight();
  for (std::size_t r = rowEnds.size(); r < rowHeights.size(); ++r) {
    y += rowHeights[r];
    rowEnds.push_back(y);
  }
}

// Where an update takes the rows that were there before it. Rows that stay in
// a section that stays keep their order and fill, in turn, the places that no
// inserted or moved row takes; so a row's new place is found from the few rows
// the update names, without going through the others.
class TableView::RowMapping {
 public:
  std::vector<int> newRows;            // rows of each section after the update
  std::vector<int> sectionTo;          // by old section: its new index, -1 when deleted
  std::vector<int> sectionFrom;        // by new section: its old index, -1 when inserted
  std::vector<bool> sectionReloaded;   // by old section
  std::vector<std::vector<int>> removed;   // by old section, ascending: rows deleted or moved away
  std::vector<std::vector<int>> reloaded;  // by old section, ascending
  std::vector<std::vector<int>> placed;    // by new section, ascending: rows inserted or moved there
  std::map<IndexPath, IndexPath> moved;    // rows moved into a section that keeps its rows

  // Whether new section `s` keeps the rows of the section it was.
  bool keepsRows(int s) const { return sectionFrom[s] >= 0 && !sectionReloaded[sectionFrom[s]]; }
  // The place of the row `old` after the update, if it stays with its cell
  // (a reloaded row gets a new cell).
  std::optional<IndexPath> operator()(const IndexPath& old) const {
    // Asked first because a moved row is also listed in removed; the search below would report it
    // as gone.
    if (auto it = moved.find(old); it != moved.end()) return it->second;
    if (old.section < 0 || old.section >= static_cast<int>(sectionTo.size())) return std::nullopt;
    const int to = sectionTo[old.section];
    // A reloaded section has a new index, but its rows get new cells, so none of its old rows maps
    // to a place.
    if (to < 0 || sectionReloaded[old.section]) return std::nullopt;
    const auto& gone = removed[old.section];
    if (std::binary_search(gone.begin(), gone.end(), old.row)) return std::nullopt;
    const auto& again = reloaded[old.section];
    if (std::binary_search(again.begin(), again.end(), old.row)) return std::nullopt;
    return IndexPath{to, placeOfStayingRow(old.section, old.row)};
  }
  // The new row of old row `row` of old section `section`, which stays.
  int placeOfStayingRow(int section, int row) const {
    const auto& gone = removed[section];
    // First closes the gaps above the row, then opens the places taken by new rows. Take rows 0 to
    // 3 with row 1 deleted and rows inserted at 0 and 2: old row 2 drops to 1, the place 0 pushes
    // it to 2, the place 2 pushes it to 3.
    int place = row - static_cast<int>(std::lower_bound(gone.begin(), gone.end(), row) - gone.begin());
    for (int taken : placed[sectionTo[section]]) {
      // The places are ascending and each push can make the next one count, so the walk may stop
      // at the first place beyond the row.
      if (taken > place) break;
      ++place;
    }
    return place;
  }
};

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Plain ? kPlainHeaderHeight : kGroupedHeaderHeight),
      sectionFooterHeight_(style == TableViewStyle::Plain ? kPlainHeaderHeight : kGroupedHeaderHeight) {
  setAlwaysBounceVertical(true);
  setBackgroundColor(style == TableViewStyle::Plain ? Color::white() : Color::rgb255(239, 239, 244));
}

// Defined here, where Update is complete: destroying the pending_ pointer needs the full type.
TableView::~TableView() = default;

void TableView::didMoveToSuperview() {
  ScrollView::didMoveToSuperview();
  // This runs at each change of superview, but the recogniser must be added once. It is kept in
  // swipe_ so that gestureRecognizerShouldBegin can tell it from the scroll view's own
  // recognisers.
  if (!swipe_) {
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->setDirection(SwipeDirection::Left);
    swipe->addTarget([this](GestureRecognizer&) { handleSwipe(); });
    swipe_ = swipe;
    addGestureRecognizer(swipe_);
  }
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  setNeedsReload();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  auto strong = delegate.lock();
  // The same object also serves as the scroll view's delegate, so it gets the scrolling calls as
  // well. An empty or expired pointer leaves both without a delegate.
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(std::shared_ptr<ScrollViewDelegate>(strong)));
  tableDelegate_ = std::move(delegate);
  setNeedsReload();
}

// Marks the content stale without asking the data source anything now. Several setters in a row
// thus cost one reload, done by layoutSubviews or by the first question that needs geometry.
void TableView::setNeedsReload() {
  loaded_ = false;
  setNeedsLayout();
}

// Lets const questions load the table on demand. The reloading_ test matters when a data source or
// delegate asks the table something while it is being loaded: the answer then comes from whatever
// geometry is installed, instead of starting another load.
void TableView::ensureLoaded() const {
  if (!loaded_ && !reloading_) const_cast<TableView*>(this)->reloadData();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
  separatorStyle_ = style;
  // Cells in view are changed here; later ones take the stored style and colour in makeCell.
  for (auto& [p, cell] : visible_) cell->setSeparatorShown(style != TableViewCellSeparatorStyle::None, separatorColor_);
}

void TableView::setSeparatorColor(const Color& color) {
  separatorColor_ = color;
  // Setting the style again passes the new colour on to the visible cells.
  setSeparatorStyle(separatorStyle_);
}

void TableView::setSectionIndexBackgroundColor(const Color& c) {
  sectionIndexBackgroundColor_ = c;
  if (indexView_) indexView_->setBackgroundColor(c);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  setNeedsReload();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  setNeedsReload();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_ == view) return;
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  placeBackgroundView();
}

// Keeps the background as large as the bounds and behind everything else. It has to run after
// tile, because tile inserts new cells at index 0, which would put them behind the background.
void TableView::placeBackgroundView() {
  if (!backgroundView_) return;
  if (backgroundView_->frame() != bounds()) backgroundView_->setFrame(bounds());
  if (backgroundView_->superview().get() != this)
    insertSubview(backgroundView_, 0);
  else if (subviews().front() != backgroundView_)
    sendSubviewToBack(backgroundView_);
}

void TableView::setEditing(bool editing, bool animated) {
  editing_ = editing;
  // Leaving editing also closes a row's open delete button, which tells the delegate that the
  // row's editing ended.
  if (!editing) hideDeleteConfirmation();
  for (auto& [p, cell] : visible_) cell->setEditing(editing, animated);
}

int TableView::numberOfRowsInSection(int section) const {
  ensureLoaded();
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[section].rowHeights.size());
}

// ---- Loading --------------------------------------------------------------------

void TableView::reloadData() {
  // A data source that calls reloadData from inside one of its callbacks is ignored, as the reload
  // under way would otherwise be torn down beneath itself.
  if (reloading_) return;
  reloading_ = true;
  // Old cells go to the pool before anything is asked, so the data source can dequeue them for the
  // new rows when tile runs.
  for (auto& [p, cell] : visible_) enqueue(cell);
  visible_.clear();
  for (auto& [s, v] : headers_) v->removeFromSuperview();
  for (auto& [s, v] : footers_) v->removeFromSuperview();
  headers_.clear();
  footers_.clear();
  // No button is left to hide: enqueue has put it away with the cell.
  swiped_.reset();
  rebuildGeometry();
  loaded_ = true;
  // A selection that no longer exists is forgotten.
  if (selected_ && (selected_->section >= numberOfSections() ||
                    selected_->row >= static_cast<int>(sections_[selected_->section].rowHeights.size())))
    selected_.reset();
  // Needs the new geometry, and must come before tile, which moves the index strip and brings it
  // to the front.
  updateIndexView();
  tile();
  reloading_ = false;
}

// Fills heights[from] up to, but not including, heights[to]; the vector must already be that long.
// A negative answer means the table's own rowHeight_, so -1 with a rowHeight_ of 44 gives 44,
// while 0 is kept as a row without height.
void TableView::askRowHeights(int section, std::vector<double>& heights, int from, int to) {
  auto d = tableDelegate();
  for (int r = from; r < to; ++r) {
    double h = d ? d->heightForRowAtIndexPath(*this, {section, r}) : kTableViewAutomaticDimension;
    heights[static_cast<std::size_t>(r)] = h < 0 ? rowHeight_ : h;
  }
}

void TableView::rebuildGeometry() {
  auto ds = dataSource();
  int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
  // Built aside and handed over when complete, so questions asked by the callbacks meanwhile see
  // the former sections_ and not a half-filled list. Negative counts are taken as 0, and without a
  // data source there are no sections.
  std::vector<SectionInfo> sections(static_cast<std::size_t>(count));
  for (int s = 0; s < count; ++s) {
    int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
    sections[s].rowHeights.resize(rows);
    askRowHeights(s, sections[s].rowHeights, 0, rows);
  }
  installGeometry(std::move(sections));
}

// Makes `sections`, whose row heights must be filled in, the table's geometry. Header and footer
// views are asked for afresh, since a section's index may now mean another section; then the
// offsets are summed. Both a full reload and an update end up here.
void TableView::installGeometry(std::vector<SectionInfo> sections) {
  auto ds = dataSource();
  auto d = tableDelegate();
  sections_ = std::move(sections);
  for (auto& [s, v] : headers_) v->removeFromSuperview();
  for (auto& [s, v] : footers_) v->removeFromSuperview();
  headers_.clear();
  footers_.clear();
  double width = bounds().width();
  const int count = ds ? numberOfSections() : 0;
  for (int s = 0; s < count; ++s) {
    SectionInfo& info = sections_[s];
    // Has to precede computeOffsets, which stacks the sections by their heights.
    info.sumRows();
    std::shared_ptr<View> header = d ? d->viewForHeaderInSection(*this, s) : nullptr;
    std::string headerTitle = ds->titleForHeaderInSection(*this, s);
    double hh = d ? d->heightForHeaderInSection(*this, s) : kTableViewAutomaticDimension;
    // A negative height lets the table choose: the default when there is a view or a title,
    // otherwise 10 in a grouped table and 0 in a plain one. Zero or more from the delegate is used
    // as it is.
    if (hh < 0) {
      if (header || !headerTitle.empty()) hh = sectionHeaderHeight_;
      else hh = style_ == TableViewStyle::Grouped ? kGroupedGap : 0;
    }
    info.headerHeight = hh;
    // A height of 0 suppresses the title. A view from the delegate is still stored, but
    // placeHeaders does not show it without a height.
    if (!header && !headerTitle.empty() && hh > 0) header = titleView(headerTitle, width, hh);
    if (header) headers_[s] = header;
    std::shared_ptr<View> footer = d ? d->viewForFooterInSection(*this, s) : nullptr;
    std::string footerTitle = ds->titleForFooterInSection(*this, s);
    double fh = d ? d->heightForFooterInSection(*this, s) : kTableViewAutomaticDimension;
    if (fh < 0) {
      if (footer || !footerTitle.empty()) fh = sectionFooterHeight_;
      else fh = style_ == TableViewStyle::Grouped ? kGroupedGap : 0;
    }
    info.footerHeight = fh;
    if (!footer && !footerTitle.empty() && fh > 0) footer = titleView(footerTitle, width, fh);
    if (footer) footers_[s] = footer;
  }
  computeOffsets();
}

double TableView::contentTop() const { return tableHeaderView_ ? tableHeaderView_->frame().height() : 0; }

// Stacks the sections from top to bottom. With a table header of 50 and sections of 110 and 66,
// their tops are 50 and 160 and the content is 226 high, plus the table footer. It must run again
// whenever a height changes.
void TableView::computeOffsets() {
  double y = contentTop();
  for (auto& s : sections_) {
    s.top = y;
    y += s.height();
  }
  if (tableFooterView_) y += tableFooterView_->frame().height();
  ScrollView::setContentSize({bounds().width(), y});
  placeTableHeaderAndFooter();
}

void TableView::setContentSize(Size size) { ScrollView::setContentSize(size); }

void TableView::placeTableHeaderAndFooter() {
  // While no shared pointer owns the table, as in its constructor, it takes no subviews.
  // updateIndexView and tile make the same test.
  if (weak_from_this().expired()) return;
  if (tableHeaderView_) {
    Rect f = tableHeaderView_->frame();
    // Width follows the table and height stays the view's own, because contentTop and
    // computeOffsets have counted on that height.
    tableHeaderView_->setFrame({0, 0, bounds().width(), f.height()});
    if (tableHeaderView_->superview().get() != this) addSubview(tableHeaderView_);
  }
  if (tableFooterView_) {
    Rect f = tableFooterView_->frame();
    // Directly below the last section, so the section tops must be up to date; with no sections it
    // follows the table header.
    double y = sections_.empty() ? contentTop() : sections_.back().top + sections_.back().height();
    tableFooterView_->setFrame({0, y, bounds().width(), f.height()});
    if (tableFooterView_->superview().get() != this) addSubview(tableFooterView_);
  }
}

void TableView::updateIndexView() {
  auto ds = dataSource();
  indexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
  if (indexTitles_.empty()) {
    if (indexView_) indexView_->removeFromSuperview();
    indexView_.reset();
    return;
  }
  if (weak_from_this().expired()) return;
  if (!indexView_) indexView_ = std::make_shared<SectionIndexView>(this);
  indexView_->setBackgroundColor(sectionIndexBackgroundColor_);
  Point o = contentOffset();
  // The strip lies in the scrolled content, so its frame includes the offset to make it stand
  // still on screen: offset 200 with a top inset of 64 puts it at y = 264. tile repeats this as
  // the table scrolls.
  indexView_->setFrame({o.x + bounds().width() - kIndexWidth, o.y + contentInset().top, kIndexWidth,
                        std::max(0.0, bounds().height() - contentInset().top - contentInset().bottom)});
  // Comes after setFrame, since the labels divide up the strip's height. The cast holds because
  // the strip is created above as a SectionIndexView.
  static_cast<SectionIndexView&>(*indexView_).setTitles(indexTitles_, sectionIndexColor_);
  addSubview(indexView_);
}

void TableView::touchSectionIndex(int index) {
  ensureLoaded();
  auto ds = dataSource();
  // The test for no sections protects the clamp below, which would otherwise get an upper limit of
  // -1.
  if (!ds || index < 0 || index >= static_cast<int>(indexTitles_.size()) || sections_.empty()) return;
  int section = ds->sectionForSectionIndexTitle(*this, indexTitles_[index], index);
  section = std::clamp(section, 0, numberOfSections() - 1);
  double y = std::min(rectForHeaderInSection(section).y() - contentInset().top, maximumContentOffset().y);
  // The lower limit is applied last, so it wins should the two limits cross.
  setContentOffset({contentOffset().x, std::max(y, minimumContentOffset().y)}, false);
}

// ---- Cells ----------------------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  // Hands out the cell returned last, and calls prepareForReuse now rather than when the cell was
  // returned. Null means the data source has to make a new cell.
  auto it = reusePool_.find(identifier);
  if (it == reusePool_.end() || it->second.empty()) return nullptr;
  auto cell = it->second.back();
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

// Takes a cell off the screen and clears its delete button, so that it cannot turn up on another
// row. A cell without an identifier can't be asked for again and is not pooled.
void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  cell->removeFromSuperview();
  cell->hideDeleteButton();
  if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& path) {
  auto ds = dataSource();
  std::shared_ptr<TableViewCell> cell = ds ? ds->cellForRowAtIndexPath(*this, path) : nullptr;
  // A data source that answers no cell gets an empty row rather than a fault.
  if (!cell) cell = TableViewCell::create(TableViewCellStyle::Default, {});
  // A reused cell still carries the state of its last row, so frame, selection, editing and
  // separator are all set again. willDisplayCell comes after them, which lets the delegate's
  // changes stand.
  cell->setFrame(rectForRowAtIndexPath(path));
  cell->setSelected(selected_ == path);
  cell->setEditing(editing_);
  cell->setSeparatorShown(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_);
  if (auto d = tableDelegate()) d->willDisplayCell(*this, *cell, path);
  return cell;
}

// Makes visible_ match the rows in the current view. It works from the installed geometry, keeps
// the cells that are still wanted and creates only the missing ones, so it can run at each scroll
// step.
void TableView::tile(bool forceAll) {
  (void)forceAll;
  if (weak_from_this().expired()) return;
  Rect visible(contentOffset(), bounds().size);
  std::set<IndexPath> wanted;
  for (const auto& p : indexPathsForRowsInRect(visible)) {
    // indexPathsForRowsInRect also returns a row that starts exactly at the foot, so each row's
    // rectangle is tested again.
    if (!rectForRowAtIndexPath(p).intersects(visible)) continue;
    wanted.insert(p);
  }
  // Cells leave before new ones are made: a row scrolling in can then reuse the cell of one that
  // has just scrolled out. erase returns the next entry, which keeps the iterator usable.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (!wanted.count(it->first)) {
      enqueue(it->second);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& p : wanted) {
    if (visible_.count(p)) continue;
    auto cell = makeCell(p);
    // At the back, so a new cell never covers a header, a footer or the index strip.
    insertSubview(cell, 0);
    cell->layoutIfNeeded();
    visible_[p] = cell;
  }
  placeHeaders();
  if (indexView_) {
    Point o = contentOffset();
    Rect f = indexView_->frame();
    indexView_->setFrame({o.x + bounds().width() - kIndexWidth, o.y + contentInset().top, f.width(), f.height()});
    bringSubviewToFront(indexView_);
  }
}

void TableView::placeHeaders() {
  Rect visible(contentOffset(), bounds().size);
  double pinTop = contentOffset().y + contentInset().top;
  auto place = [&](std::map<int, std::shared_ptr<View>>& views, bool header) {
    for (auto& [s, view] : views) {
      if (s >= numberOfSections()) continue;
      Rect r = header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
      if (header && style_ == TableViewStyle::Plain) {
        // Pinned to the top while its section is in view.
        Rect section = rectForSection(s);
        // A section from 100 to 210 with a 22-point header, scrolled to 150, shows the header at
        // 150. At 200 the limit 210 - 22 holds it at 188, so the end of the section pushes it out.
        double y = std::min(std::max(r.y(), pinTop), section.maxY() - r.height());
        // Keeps the header from rising above its natural place, for instance when the section is
        // shorter than its header.
        r = Rect(r.x(), std::max(y, r.y()), r.width(), r.height());
      }
      if (r.intersects(visible) && r.height() > 0) {
        view->setFrame(r);
        raiseAboveRows(view);
      } else if (view->superview().get() == this) {
        view->removeFromSuperview();
      }
    }
  };
  // Footers go first: each view is raised in front of the others, so the headers placed afterwards
  // end up in front of the footers.
  place(footers_, false);
  place(headers_, true);
}

// Tells which subviews belong to the layer of rows: cells, section headers and footers, and the
// table's own header and footer. Others, such as the index strip, don't count and so can stay in
// front of a raised header.
bool TableView::isRowLayerView(const View* view) const {
  if (dynamic_cast<const TableViewCell*>(view) || view == tableHeaderView_.get() || view == tableFooterView_.get())
    return true;
  for (const auto* views : {&headers_, &footers_})
    for (const auto& [s, v] : *views)
      if (v.get() == view) return true;
  return false;
}

void TableView::raiseAboveRows(const std::shared_ptr<View>& view) {
  const auto& subs = subviews();
  std::size_t above = 0;  // just past the frontmost other row, header or footer
  std::optional<std::size_t> at;
  for (std::size_t i = 0; i < subs.size(); ++i) {
    if (subs[i] == view) at = i;
    else if (isRowLayerView(subs[i].get())) above = i + 1;
  }
  // Not a subview yet, so no index shifts.
  if (!at) return insertSubview(view, above);
  if (*at == above) return;  // right in front of the rows already
  // Taking the view out shifts what lies in front of it down by one. In cell, header, cell, index
  // strip the header is at 1 and `above` is 3, so it goes to 2: behind the strip, in front of both
  // cells.
  insertSubview(view, *at < above ? above - 1 : above);
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Here a reload requested through setNeedsReload is carried out, before the cell frames are
  // computed from the geometry.
  ensureLoaded();
  // A width change reshapes every row.
  for (auto& [p, cell] : visible_) {
    Rect r = rectForRowAtIndexPath(p);
    if (cell->frame() != r) cell->setFrame(r);
  }
  tile();
  placeBackgroundView();
}

void TableView::contentOffsetDidChange() {
  // Before loading there is nothing to tile, and tile's own questions would start a load in the
  // middle of a scroll.
  if (loaded_) tile();
  placeBackgroundView();
}

// ---- Geometry -------------------------------------------------------------------

bool TableView::hasRow(const IndexPath& p) const {
  return p.section >= 0 && p.section < numberOfSections() && p.row >= 0 && p.row < numberOfRowsInSection(p.section);
}

// Like the other rectangle questions it answers in content coordinates, not shifted by the scroll
// offset, and gives an empty rectangle for an index that is out of range.
Rect TableView::rectForSection(int section) const {
  ensureLoaded();
  if (section < 0 || section >= numberOfSections()) return {};
  return {0, sections_[section].top, bounds().width(), sections_[section].height()};
}

Rect TableView::rectForHeaderInSection(int section) const {
  ensureLoaded();
  if (section < 0 || section >= numberOfSections()) return {};
  return {0, sections_[section].top, bounds().width(), sections_[section].headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const {
  ensureLoaded();
  if (section < 0 || section >= numberOfSections()) return {};
  const SectionInfo& s = sections_[section];
  return {0, s.top + s.height() - s.footerHeight, bounds().width(), s.footerHeight};
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) const {
  ensureLoaded();
  if (path.section < 0 || path.section >= numberOfSections()) return {};
  const SectionInfo& s = sections_[path.section];
  if (path.row < 0 || path.row >= static_cast<int>(s.rowHeights.size())) return {};
  return {0, s.top + s.headerHeight + s.rowTop(path.row), bounds().width(), s.rowHeights[path.row]};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
  ensureLoaded();
  if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
  for (int s = 0; s < numberOfSections(); ++s) {
    const SectionInfo& info = sections_[s];
    // The first row that ends below the point, if it starts at or above it.
    const double y = point.y - info.top - info.headerHeight;
    // Finds the first end greater than y, so a shared edge belongs to the lower row: with ends 44
    // and 88, y = 44 gives row 1. Rows without height are passed over.
    const auto end = std::upper_bound(info.rowEnds.begin(), info.rowEnds.end(), y);
    if (end == info.rowEnds.end()) continue;
    const int r = static_cast<int>(end - info.rowEnds.begin());
    // Fails when the point is above the rows, in this section's header or before the section; the
    // search then goes on.
    if (info.rowTop(r) <= y) return IndexPath{s, r};
  }
  return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) const {
  ensureLoaded();
  std::vector<IndexPath> out;
  for (int s = 0; s < numberOfSections(); ++s) {
    const SectionInfo& info = sections_[s];
    if (info.top > rect.maxY() || info.top + info.height() <= rect.minY()) continue;
    // From the first row ending below the rectangle's top to the last one
    // starting at or above its foot.
    const double rowsTop = info.top + info.headerHeight;
    // Binary search skips the rows above the rectangle, so a long section costs little more than
    // the rows it returns.
    const auto first = std::upper_bound(info.rowEnds.begin(), info.rowEnds.end(), rect.minY() - rowsTop);
    for (int r = static_cast<int>(first - info.rowEnds.begin()); r < static_cast<int>(info.rowHeights.size()); ++r) {
      if (rowsTop + info.rowTop(r) > rect.maxY()) break;
      out.push_back({s, r});
    }
  }
  return out;
}

// Searches the visible cells only; a cell that has scrolled away or waits in the pool has no path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
  for (auto& [p, c] : visible_)
    if (c.get() == cell) return p;
  return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) const {
  auto it = visible_.find(path);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [p, c] : visible_) out.push_back(c);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> out;
  for (auto& [p, c] : visible_) out.push_back(p);
  return out;
}

// The view may be off screen: headers_ keeps it while placeHeaders takes it out of the table.
std::shared_ptr<View> TableView::headerViewForSection(int section) const {
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) const {
  auto it = footers_.find(section);
  return it == footers_.end() ? nullptr : it->second;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated) {
  if (!hasRow(path)) return;
  Rect r = rectForRowAtIndexPath(path);
  // The height left between the insets. With bounds of 600, a top inset of 64 and a row from 1000
  // to 1044, h is 536 and the offset is 936 for Top, 690 for Middle and 444 for Bottom, before
  // clamping.
  double h = bounds().height() - contentInset().top - contentInset().bottom;
  double y;
  switch (position) {
    case TableViewScrollPosition::Top: y = r.y() - contentInset().top; break;
    case TableViewScrollPosition::Middle: y = r.midY() - h / 2 - contentInset().top; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - h - contentInset().top; break;
    default: scrollRectToVisible(r, animated); return;
  }
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
}

// ---- Selection ------------------------------------------------------------------

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& path, bool animated,
                                     TableViewScrollPosition position) {
  // The old selection goes first, so an absent or invalid path simply leaves nothing selected. No
  // delegate call is made here; touchesEnded sends those, and selecting from code stays silent.
  if (selected_) {
    if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false, animated);
  }
  selected_.reset();
  if (!path || !hasRow(*path)) return;
  selected_ = path;
  if (auto cell = cellForRowAtIndexPath(*path)) cell->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
  if (auto cell = cellForRowAtIndexPath(path)) cell->setSelected(false, animated);
  if (selected_ == path) selected_.reset();
}

void TableView::touchesBegan(const TouchSet& touches, const Event&) {
  if (touches.empty()) return;
  if (swiped_) {
    // A touch anywhere while the delete button shows only puts it away.
    hideDeleteConfirmation();
    pressed_.reset();
    return;
  }
  if (!allowsSelection_ || editing_) return;
  pressed_ = indexPathForRowAtPoint(touches.front()->locationInView(this));
  if (pressed_) {
    if (auto cell = cellForRowAtIndexPath(*pressed_)) cell->setHighlighted(true);
  }
}

void TableView::touchesMoved(const TouchSet& touches, const Event&) {
  if (!pressed_ || touches.empty()) return;
  // Leaving the row cancels the press for good: pressed_ is cleared, so sliding back does not
  // restore it.
  if (indexPathForRowAtPoint(touches.front()->locationInView(this)) != pressed_) {
    if (auto cell = cellForRowAtIndexPath(*pressed_)) cell->setHighlighted(false);
    pressed_.reset();
  }
}

void TableView::touchesEnded(const TouchSet&, const Event&) {
  if (!pressed_) return;
  // The delegate may release the table in any of the calls below.
  auto keep = shared_from_this();
  IndexPath path = *pressed_;
  // Cleared before the delegate is called, so a callback that looks at or changes the table finds
  // no press under way.
  pressed_.reset();
  if (auto cell = cellForRowAtIndexPath(path)) cell->setHighlighted(false);
  auto d = tableDelegate();
  // The delegate can refuse with an empty answer or name another row, which is why the target is
  // checked with hasRow again.
  std::optional<IndexPath> target = d ? d->willSelectRowAtIndexPath(*this, path) : std::optional<IndexPath>(path);
  if (!target || !hasRow(*target)) return;
  // Tapping the row that is already selected sends no deselect calls, yet didSelectRowAtIndexPath
  // is still sent.
  if (selected_ && selected_ != target) {
    IndexPath old = *selected_;
    std::optional<IndexPath> deselect = d ? d->willDeselectRowAtIndexPath(*this, old) : std::optional<IndexPath>(old);
    if (deselect) {
      deselectRowAtIndexPath(*deselect, false);
      if (d) d->didDeselectRowAtIndexPath(*this, *deselect);
    }
  }
  selectRowAtIndexPath(*target, false, TableViewScrollPosition::None);
  if (d) d->didSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesCancelled(const TouchSet&, const Event&) {
  if (pressed_) {
    if (auto cell = cellForRowAtIndexPath(*pressed_)) cell->setHighlighted(false);
  }
  pressed_.reset();
}

// ---- Swipe-to-delete ----------------------------------------------------------------

bool TableView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  // Without a data source a deletion could not be carried out, and in editing mode the swipe stays
  // off.
  if (&recognizer == swipe_.get()) return !editing_ && dataSource() != nullptr;
  return ScrollView::gestureRecognizerShouldBegin(recognizer);
}

void TableView::handleSwipe() {
  if (!swipe_ || swipe_->state() != GestureRecognizerState::Ended) return;
  auto path = indexPathForRowAtPoint(swipe_->locationInView(this));
  if (path) showDeleteConfirmation(*path);
}

void TableView::showDeleteConfirmation(const IndexPath& path) {
  auto ds = dataSource();
  auto d = tableDelegate();
  auto cell = cellForRowAtIndexPath(path);
  // The row needs a cell in view to carry the button, and the data source must allow editing it. A
  // delegate can still refuse by naming a style other than Delete; with no delegate the row counts
  // as deletable.
  if (!ds || !cell || !ds->canEditRowAtIndexPath(*this, path)) return;
  if (d && d->editingStyleForRowAtIndexPath(*this, path) != TableViewCellEditingStyle::Delete) return;
  // Closes another row's button first, so the delegate hears the end of the old row's editing
  // before the start of the new one.
  hideDeleteConfirmation();
  if (d) d->willBeginEditingRowAtIndexPath(*this, path);
  std::string title = d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, path) : std::string();
  if (title.empty()) title = kDefaultDeleteButtonTitle;
  swiped_ = path;
  std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
  // Serves only as a key: the row is looked up when the button is tapped, because updates may have
  // moved the cell since. If the cell no longer shows, no path is found and nothing is deleted.
  TableViewCell* raw = cell.get();
  cell->showDeleteButton(title, [weak, raw] {
    auto self = weak.lock();
    if (!self) return;
    if (auto p = self->indexPathForCell(raw)) self->commitDelete(*p);
  });
  // Escape puts the delete button away as a touch elsewhere does, before it
  // leaves the screen; the button lives as long as it shows.
  EscapeKey::leavesBy(cell->deleteConfirmationButton(), [weak] {
    if (auto self = weak.lock()) self->hideDeleteConfirmation();
  });
}

void TableView::hideDeleteConfirmation() {
  if (!swiped_) return;
  IndexPath path = *swiped_;
  // Cleared before the delegate is told, so a nested call finds nothing to hide and the end is
  // reported once.
  swiped_.reset();
  if (auto cell = cellForRowAtIndexPath(path)) cell->hideDeleteButton();
  if (auto d = tableDelegate()) d->didEndEditingRowAtIndexPath(*this, path);
}

void TableView::commitDelete(const IndexPath& path) {
  auto keep = shared_from_this();
  // The button is closed while the row still exists; after the commit the path may mean another
  // row.
  hideDeleteConfirmation();
  if (auto ds = dataSource()) ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
}

// ---- Updates --------------------------------------------------------------------

void TableView::beginUpdates() {
  // Noted before ensureLoaded, which may read data that already contains the change. If the source
  // has grown from 3 rows to 4 and the table loads only now, it has 4 rows, and applying the
  // insertion would wrongly expect 5. endUpdates skips such a batch.
  const bool wasLoaded = loaded_;
  ensureLoaded();
  // Nested calls share the outermost batch.
  if (updateDepth_++ == 0) {
    pending_ = std::make_unique<Update>();
    pending_->loadedWithIt = !wasLoaded;
  }
}

void TableView::endUpdates() {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  // Taken out of pending_ before it is applied, so an update started from a callback gets a batch
  // of its own.
  auto update = std::move(pending_);
  if (update && !update->empty() && !update->loadedWithIt) applyUpdate(*update);
}

// Each change opens a batch itself: alone it is applied at once, and between beginUpdates and
// endUpdates it only joins the outer one. The batch has a single animation, so the last change
// named decides it for all.
#define TABLE_UPDATE(body)          \
  do {                              \
    beginUpdates();                 \
    pending_->animation = animation; \
    body;                           \
    endUpdates();                   \
  } while (0)

void TableView::insertSections(const std::vector<int>& s, TableViewRowAnimation animation) {
  TABLE_UPDATE(pending_->insertedSections.insert(pending_->insertedSections.end(), s.begin(), s.end()));
}
void TableView::deleteSections(const std::vector<int>& s, TableViewRowAnimation animation) {
  TABLE_UPDATE(pending_->deletedSections.insert(pending_->deletedSections.end(), s.begin(), s.end()));
}
void TableView::reloadSections(const std::vector<int>& s, TableViewRowAnimation animation) {
  TABLE_UPDATE(pending_->reloadedSections.insert(pending_->reloadedSections.end(), s.begin(), s.end()));
}
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& p, TableViewRowAnimation animation) {
  TABLE_UPDATE(pending_->insertedRows.insert(pending_->insertedRows.end(), p.begin(), p.end()));
}
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& p, TableViewRowAnimation animation) {
  TABLE_UPDATE(pending_->deletedRows.insert(pending_->deletedRows.end(), p.begin(), p.end()));
}
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& p, TableViewRowAnimation animation) {
  TABLE_UPDATE(pending_->reloadedRows.insert(pending_->reloadedRows.end(), p.begin(), p.end()));
}
void TableView::moveSection(int section, int newSection) {
  // The macro reads a variable of this name, which the move methods don't have as a parameter.
  auto animation = TableViewRowAnimation::Automatic;
  TABLE_UPDATE(pending_->movedSections.push_back({section, newSection}));
}
void TableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to) {
  auto animation = TableViewRowAnimation::Automatic;
  TABLE_UPDATE(pending_->movedRows.push_back({from, to}));
}
#undef TABLE_UPDATE

// Compares the batch with the data source's new counts while sections_ still holds the old ones,
// and fills `m` on the way. On false, `problem` says why and `m` may be half filled, so it must
// not be used. Nothing in the table has changed by then.
bool TableView::checkUpdate(const Update& u, RowMapping& m, std::string& problem) {
  auto ds = dataSource();
  if (!ds) {
    problem = "no data source";
    return false;
  }
  int oldCount = numberOfSections();
  int newCount = std::max(0, ds->numberOfSectionsInTableView(*this));
  m.newRows.assign(newCount, 0);
  for (int s = 0; s < newCount; ++s) m.newRows[s] = std::max(0, ds->numberOfRowsInSection(*this, s));
  auto oldRows = [this](int s) { return static_cast<int>(sections_[s].rowHeights.size()); };

  // Sets drop an index named twice, which would otherwise spoil the count below.
  std::set<int> deleted(u.deletedSections.begin(), u.deletedSections.end());
  std::set<int> reloaded(u.reloadedSections.begin(), u.reloadedSections.end());
  std::set<int> inserted(u.insertedSections.begin(), u.insertedSections.end());
  std::set<int> movedFrom, movedTo;
  for (auto [a, b] : u.movedSections) {
    movedFrom.insert(a);
    movedTo.insert(b);
  }
  for (int s : deleted) if (s < 0 || s >= oldCount) return problem = "deleted section out of range", false;
  for (int s : reloaded) if (s < 0 || s >= oldCount) return problem = "reloaded section out of range", false;
  for (int s : movedFrom) if (s < 0 || s >= oldCount) return problem = "moved section out of range", false;
  for (int s : inserted) if (s < 0 || s >= newCount) return problem = "inserted section out of range", false;
  for (int s : movedTo) if (s < 0 || s >= newCount) return problem = "section moved out of range", false;
  // Moves leave the count alone: 3 sections with 1 deleted and 2 inserted must give 4.
  if (oldCount - static_cast<int>(deleted.size()) + static_cast<int>(inserted.size()) != newCount)
    return problem = "section count disagrees with the data source", false;

  // Sections: inserted ones and move targets take their places; the others keep their order.
  m.sectionFrom.assign(newCount, -1);
  m.sectionTo.assign(oldCount, -1);
  m.sectionReloaded.assign(oldCount, false);
  for (int s : reloaded) m.sectionReloaded[s] = true;
  std::vector<bool> taken(newCount, false);
  for (int s : inserted) taken[s] = true;
  for (auto [a, b] : u.movedSections) {
    // Also catches a section moved to a place that an inserted one takes.
    if (taken[b]) return problem = "two sections moved to one place", false;
    taken[b] = true;
    m.sectionFrom[b] = a;
  }
  // Deals the remaining sections out to the free places in order. With three sections, 0 deleted
  // and one inserted at 2, old 1 goes to 0 and old 2 to 1, so sectionFrom becomes 1, 2, -1.
  int next = 0;
  for (int s = 0; s < oldCount; ++s) {
    if (deleted.count(s) || movedFrom.count(s)) continue;
    while (next < newCount && taken[next]) ++next;
    if (next >= newCount) return problem = "section count disagrees with the data source", false;
    m.sectionFrom[next] = s;
    taken[next] = true;
  }
  // Turns the table round, so each old section finds its new index; deleted ones stay at -1.
  for (int ns = 0; ns < newCount; ++ns)
    if (m.sectionFrom[ns] >= 0) m.sectionTo[m.sectionFrom[ns]] = ns;

  // Rows of each section that stays.
  std::set<IndexPath> delRows(u.deletedRows.begin(), u.deletedRows.end());
  std::set<IndexPath> relRows(u.reloadedRows.begin(), u.reloadedRows.end());
  std::set<IndexPath> insRows(u.insertedRows.begin(), u.insertedRows.end());
  std::set<IndexPath> moveFromRows, moveToRows;
  for (auto& [a, b] : u.movedRows) {
    moveFromRows.insert(a);
    moveToRows.insert(b);
  }
  auto oldValid = [&](const IndexPath& p) {
    return p.section >= 0 && p.section < oldCount && p.row >= 0 && p.row < oldRows(p.section);
  };
  auto newValid = [&](const IndexPath& p) {
    return p.section >= 0 && p.section < newCount && p.row >= 0 && p.row < m.newRows[p.section];
  };
  for (auto& p : delRows) if (!oldValid(p)) return problem = "deleted row out of range", false;
  for (auto& p : relRows) if (!oldValid(p)) return problem = "reloaded row out of range", false;
  for (auto& p : moveFromRows) if (!oldValid(p)) return problem = "moved row out of range", false;
  for (auto& p : insRows) if (!newValid(p)) return problem = "inserted row out of range", false;
  for (auto& p : moveToRows) if (!newValid(p)) return problem = "row moved out of range", false;

  // The sets are ordered by section, then row: each section's rows come out ascending.
  m.removed.assign(oldCount, {});
  m.reloaded.assign(oldCount, {});
  m.placed.assign(newCount, {});
  // A moved row counts as removed where it was and as placed where it goes, even within one
  // section.
  std::set<IndexPath> gone = delRows;
  gone.insert(moveFromRows.begin(), moveFromRows.end());
  for (auto& p : gone) m.removed[p.section].push_back(p.row);
  for (auto& p : relRows) m.reloaded[p.section].push_back(p.row);
  std::set<IndexPath> placed = insRows;
  for (auto& [a, b] : u.movedRows) {
    if (!m.keepsRows(b.section)) continue;  // a new or reloaded section: every row is new
    if (!placed.insert(b).second) return problem = "two rows moved to one place", false;
    m.moved[a] = b;
  }
  for (auto& p : placed) m.placed[p.section].push_back(p.row);
  // The rows that stay fill the places no inserted or moved row takes, exactly.
  for (int ns = 0; ns < newCount; ++ns) {
    if (!m.keepsRows(ns)) continue;
    const int os = m.sectionFrom[ns];
    // With 5 rows, 1 deleted and 2 inserted, 4 stay and the source must report 6. Reloaded rows
    // count as staying, since they keep their place.
    const auto staying = oldRows(os) - static_cast<int>(m.removed[os].size());
    if (staying != m.newRows[ns] - static_cast<int>(m.placed[ns].size()))
      return problem = "row count disagrees with the data source", false;
  }
  return true;
}

// Builds the new row heights and asks the delegate only about rows that are new, moved or
// reloaded. The old sections are moved out, so sections_ is empty until installGeometry gets the
// result.
std::vector<TableView::SectionInfo> TableView::geometryAfter(const RowMapping& m) {
  std::vector<SectionInfo> old = std::move(sections_);
  sections_.clear();
  std::vector<SectionInfo> next(m.newRows.size());
  for (int ns = 0; ns < static_cast<int>(next.size()); ++ns) {
    auto& heights = next[ns].rowHeights;
    const int rows = m.newRows[ns];
    // An inserted or reloaded section has no heights to carry over, so every row is asked about.
    if (!m.keepsRows(ns)) {
      heights.resize(static_cast<std::size_t>(rows));
      askRowHeights(ns, heights, 0, rows);
      continue;
    }
    const int os = m.sectionFrom[ns];
    SectionInfo& before = old[os];
    const auto& gone = m.removed[os];
    const auto& again = m.reloaded[os];
    const auto& taken = m.placed[ns];
    // Rows above the first one the update names stay where they were, as they were.
    int first = static_cast<int>(before.rowHeights.size());
    if (!gone.empty()) first = std::min(first, gone.front());
    if (!again.empty()) first = std::min(first, again.front());
    if (!taken.empty()) first = std::min(first, taken.front());
    first = std::min(first, rows);
    // A copy is needed because the old vector is reused and overwritten below. Take heights 44,
    // 50, 60, 70 with row 1 deleted and one inserted at 2: `first` is 1 and the tail is 50, 60,
    // 70. Row 1 skips the deleted one and takes 60, row 2 is asked for, and row 3 takes 70.
    std::vector<double> tail(before.rowHeights.begin() + first, before.rowHeights.end());
    heights = std::move(before.rowHeights);
    next[ns].rowEnds = std::move(before.rowEnds);
    heights.resize(static_cast<std::size_t>(rows));
    // Drops the ends from the first changed row on, so sumRows resumes there.
    next[ns].rowEnds.resize(std::min(next[ns].rowEnds.size(), static_cast<std::size_t>(first)));
    auto nextTaken = std::lower_bound(taken.begin(), taken.end(), first);
    auto nextGone = std::lower_bound(gone.begin(), gone.end(), first);
    int oldRow = first;
    for (int r = first; r < rows; ++r) {
      if (nextTaken != taken.end() && *nextTaken == r) {
        ++nextTaken;
        askRowHeights(ns, heights, r, r + 1);
        continue;
      }
      while (nextGone != gone.end() && *nextGone == oldRow) ++nextGone, ++oldRow;
      if (std::binary_search(again.begin(), again.end(), oldRow)) askRowHeights(ns, heights, r, r + 1);
      else heights[static_cast<std::size_t>(r)] = tail[static_cast<std::size_t>(oldRow - first)];
      ++oldRow;
    }
  }
  return next;
}

void TableView::applyUpdate(const Update& u) {
  auto keep = shared_from_this();
  RowMapping mapping;
  std::string problem;
  // A batch that doesn't fit the data can't be mapped; a full reload still brings the table in
  // line with its source.
  if (!checkUpdate(u, mapping, problem)) {
    std::cerr << "TableView: invalid update (" << problem << "); reloading the table instead\n";
    reloadData();
    return;
  }
  // Must come before visible_ is rekeyed, because it finds the cell by its old path.
  hideDeleteConfirmation();
  // Cells of rows that stay follow their rows; the others fade away.
  std::map<IndexPath, std::shared_ptr<TableViewCell>> survivors;
  std::vector<std::shared_ptr<TableViewCell>> leaving;
  for (auto& [p, cell] : visible_) {
    if (auto to = mapping(p)) survivors[*to] = cell;
    else leaving.push_back(cell);
  }
  // The selection follows its row. If the row was deleted or reloaded, the mapping is empty and so
  // is the selection.
  if (selected_) selected_ = mapping(*selected_);
  // The cells are now filed under their new paths but still have their old frames, which is where
  // moveCells slides them from.
  visible_ = std::move(survivors);
  installGeometry(geometryAfter(mapping));
  bool animated = u.animation != TableViewRowAnimation::None;
  // Remembers which paths already had a cell, so that only cells tile adds later fade in.
  std::set<IndexPath> before;
  for (auto& [p, c] : visible_) before.insert(p);
  auto moveCells = [this] {
    for (auto& [p, cell] : visible_) cell->setFrame(rectForRowAtIndexPath(p));
  };
  if (animated) View::animate(kUpdateAnimationDuration, moveCells);
  else moveCells();
  for (auto& cell : leaving) {
    if (!animated) {
      enqueue(cell);
      continue;
    }
    // A leaving cell is no longer in visible_ but stays a subview until its fade ends. Only then
    // does it enter the pool, with its alpha restored so that its next row isn't invisible; if the
    // table is gone, the cell is just removed.
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
    View::animate(kUpdateAnimationDuration, [cell] { cell->setAlpha(0); }, [weak, cell](bool) {
      cell->setAlpha(1);
      if (auto self = weak.lock()) self->enqueue(cell);
      else cell->removeFromSuperview();
    });
  }
  // Runs after the surviving cells are filed, so it makes cells only for rows that have none, and
  // retires those moved out of view.
  tile();
  if (animated) {
    for (auto& [p, cell] : visible_) {
      if (before.count(p)) continue;
      cell->setAlpha(0);
      View::animate(kUpdateAnimationDuration, [c = cell] { c->setAlpha(1); });
    }
  }
  updateIndexView();
}

}  // namespace platform
