/*
 * Keeps the paging state behind a message table and turns answers into rows. A load starts at
 * offset_ through load_, at once or after a single pending timer; beginLoad() then hands out its
 * number, and answered() takes that number back with the answer. isRefreshing_ and isLoadingMore_
 * decide whether a page replaces or extends datasource_, and either one holds off a further next
 * page until an answer clears it. makeTable() has to come first, because loading and answering use
 * tableView_ without a check.
 */
#include "messages/MessagePagedList.h"

#include <algorithm>

#include "core/Theme.h"
#include "messages/LoadMoreView.h"
#include "net/Vorn5APIClient.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

constexpr double kTableHeightLess = 71;

}  // namespace

MessagePagedList::~MessagePagedList() {
  // The timer's block holds its own copy of load_, so it could still send a request after the list
  // is gone.
  if (pendingLoad_) platform::cancelDispatch(pendingLoad_);
}

std::shared_ptr<platform::TableView> MessagePagedList::makeTable(
    platform::View& host, double top, std::weak_ptr<platform::TableViewDataSource> dataSource,
    std::weak_ptr<platform::TableViewDelegate> delegate, std::function<void()> pulled, std::function<void()> load) {
  load_ = std::move(load);
  // The height comes from the screen and not from `top`: on a screen 568 points high the table is
  // 497.
  tableView_ = platform::TableView::create(
      {0, top, host.bounds().width(), platform::Screen::mainScreen().bounds().height() - kTableHeightLess});
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setContentInset({0, 0, look_.bottomInset, 0});
  tableView_->setDataSource(std::move(dataSource));
  tableView_->setDelegate(std::move(delegate));
  host.addSubview(tableView_);
  addPullToRefreshWithActionHandler(tableView_, [pulled = std::move(pulled)] { platform::dispatchMain(pulled); });
  if (auto header = pullToRefreshController(*tableView_)) header->setWaitingAnimation(0);
  return tableView_;
}

// ---- Loading -------------------------------------------------------------------

void MessagePagedList::loadFirstPage() {
  // Set before load_ runs, because answered() replaces the rows only under this flag; with neither
  // flag set it would drop the page.
  isRefreshing_ = true;
  offset_ = 0;
  if (load_) load_();
}

unsigned MessagePagedList::beginLoad(platform::View& host) {
  // A timer that led here has fired, so its id is forgotten and nobody cancels it later.
  pendingLoad_ = 0;
  if (count() == 0) {
    // A visible tip already covers the empty table, so no spinner is shown with it.
    if (!tipView_ || tipView_->isHidden()) {
      if (!loadingView_) {
        loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
            byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
        loadingView_->setHidesWhenStopped(true);
        loadingView_->setCenter(host.center());
        host.addSubview(loadingView_);
      }
      loadingView_->startAnimating();
    }
    // Only answered() turns touches on again, and only for the latest number, so a request begun
    // over an empty list must always be answered, failures included.
    tableView_->setUserInteractionEnabled(false);
  }
  // The first load gets 1. If a second starts before its answer, the counter is 2 and the answer
  // numbered 1 is ignored.
  return ++generation_;
}

bool MessagePagedList::startRefresh() {
  if (isLoadingMore_) {
    // This pull starts no load of its own, so its header is closed at once.
    if (auto header = pullToRefreshController(*tableView_)) header->didFinishRefresh();
    return false;
  }
  isRefreshing_ = true;
  offset_ = 0;
  return true;
}

void MessagePagedList::schedule(double delay) {
  // At most one timer waits: a new call replaces the old one, so two quick calls send one request.
  if (pendingLoad_) platform::cancelDispatch(pendingLoad_);
  pendingLoad_ = platform::dispatchAfter(delay, [load = load_] {
    if (load) load();
  });
}

void MessagePagedList::scheduleFirstPage() { schedule(look_.refreshDelay); }

void MessagePagedList::loadMore() {
  if (isLoadingMore_ || isRefreshing_) return;
  isLoadingMore_ = true;
  // Moved before the request, which reads offset(): with 20 rows a page it goes 0, 20, 40. A
  // failed answer moves it back.
  offset_ += look_.pageSize;
  loadMoreView()->startAnimation();
  tableView_->setContentInset({0, 0, kLoadMoreHeight, 0});
  schedule(look_.moreDelay);
}

void MessagePagedList::answered(unsigned generation, bool more, const ApiAnswer& answer) {
  // A load sent before the latest one changes nothing: the latest owns the list.
  if (generation != generation_) return;
  if (auto header = pullToRefreshController(*tableView_)) header->didFinishRefresh();
  tableView_->setUserInteractionEnabled(true);
  if (loadMoreView_) loadMoreView_->stopAnimation();
  if (loadingView_) loadingView_->stopAnimating();
  tableView_->setContentInset({0, 0, look_.bottomInset, 0});
  const platform::Point at = tableView_->contentOffset();
  // A next page scrolls the content on by moreShift; the null branch below takes the same amount
  // off again.
  if (more) tableView_->setContentOffset({at.x, at.y + look_.moreShift});
  if (answer.is_null()) {
    // No answer at all: the rows stay, and the offset steps back, say from 40 to 20, so that the
    // next drag asks for the same page again.
    isRefreshing_ = false;
    if (loadMoreView_) loadMoreView_->setHasMore(true);
    if (more) {
      offset_ -= look_.pageSize;
      isLoadingMore_ = false;
      const platform::Point now = tableView_->contentOffset();
      tableView_->setContentOffset({now.x, now.y - look_.moreShift});
    }
    showTipViewIfEmpty();
    return;
  }
  const auto parsed = parsedAnswer(answer);
  if (parsed && parsed->is_object()) {
    const platform::Value& list = platform::valueFor(*parsed, look_.listKey);
    // A missing or wrong list counts as an empty page, which on a refresh empties the table.
    const platform::Value page = list.is_array() ? list : platform::Value::array();
    // A full page suggests another: 20 rows of 20 keep paging open, 19 end it. Before a footer
    // exists, scrolled() judges by count() instead.
    if (loadMoreView_) loadMoreView_->setHasMore(page.size() >= static_cast<std::size_t>(look_.pageSize));
    if (isRefreshing_ && !isLoadingMore_) {
      datasource_ = page;
    } else if (isLoadingMore_ && !isRefreshing_) {
      // Null until a first answer has come, and appending needs an array.
      if (!datasource_.is_array()) datasource_ = platform::Value::array();
      for (const auto& entry : page) datasource_.push_back(entry);
    }
  } else if (more) {
    // An answer that is not an object ends the paging; after a pull, the old rows simply stay.
    offset_ -= look_.pageSize;
    if (loadMoreView_) loadMoreView_->setHasMore(false);
  }
  isRefreshing_ = false;
  isLoadingMore_ = false;
  tableView_->reloadData();
  // After reloadData(), since the footer's place is read from the content height.
  placeLoadMoreView();
  showTipViewIfEmpty();
}

void MessagePagedList::clear() {
  datasource_ = platform::Value::array();
  tableView_->reloadData();
  showTipViewIfEmpty();
}

// ---- The tip and the footer ------------------------------------------------------

void MessagePagedList::showTipViewIfEmpty() {
  const bool empty = count() == 0;
  if (!tipView_ && (empty || look_.tipMadeWithFirstAnswer)) tipView_ = makeTipView();
  if (!tipView_) return;
  // Over what the table shows now, wherever its content stood.
  if (empty) tipView_->setFrame(tableView_->bounds());
  tipView_->setHidden(!empty);
}

std::shared_ptr<platform::View> MessagePagedList::makeTipView() {
  const platform::Rect bounds = tableView_->bounds();
  const double width = bounds.width();
  const double height = bounds.height();
  auto tip = platform::View::create({0, 0, width, height});
  tip->setHidden(true);
  tip->setBackgroundColor(tableView_->backgroundColor());
  auto picture = platform::ImageView::create(
      {width / 2 - 23, height / 2 - 51, look_.emptyPictureSize.width, look_.emptyPictureSize.height});
  picture->setImage(platform::Image::imageNamed(look_.emptyPicture));
  picture->setAlpha(byTheme(1.0, 0.5));
  tip->addSubview(picture);
  auto label = makeLabel({width / 2 - 90, height / 2, 180, 40}, {.fontSize = 14,
                                                                  .alignment = platform::TextAlignment::Center,
                                                                  .text = look_.emptyText,
                                                                  .textColor = platform::Color::lightGray()});
  label->setNumberOfLines(0);
  label->setLineBreakMode(platform::LineBreakMode::CharWrap);
  tip->addSubview(label);
  tableView_->addSubview(tip);
  return tip;
}

std::shared_ptr<LoadMoreView> MessagePagedList::loadMoreView() {
  if (!loadMoreView_) {
    loadMoreView_ = LoadMoreView::initWithFrame({});
    tableView_->addSubview(loadMoreView_);
  }
  const double height = tableView_->frame().height();
  // Under the last row, or against the table's bottom edge when the rows do not fill it.
  loadMoreView_->setFrame({0, std::max(tableView_->contentSize().height, height - kLoadMoreHeight),
                           tableView_->frame().width(), kLoadMoreHeight});
  return loadMoreView_;
}

void MessagePagedList::placeLoadMoreView() {
  // loadMoreView() also places the footer; the check keeps this call from creating one.
  if (loadMoreView_) loadMoreView();
}

void MessagePagedList::scrolled(platform::ScrollView& scrollView) {
  if (&scrollView != tableView_.get()) return;
  const double height = scrollView.frame().height();
  // How far the view's lower edge is past the content: with 800 points of content in a table of
  // 500, an offset of 300 gives 0 and 310 gives 10.
  const double past = scrollView.contentOffset().y + height - std::max(scrollView.contentSize().height, height);
  if (past > 0 && scrollView.isDragging() && !isLoadingMore_ && !isRefreshing_ &&
      (!loadMoreView_ || loadMoreView_->hasMore()) && count() >= static_cast<std::size_t>(look_.pageSize))
    loadMore();
}

// The pointer leads into datasource_, so it must not be kept past the next answer or clear().
const platform::Value* MessagePagedList::rowAt(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= count()) return nullptr;
  return &datasource_[static_cast<std::size_t>(row)];
}

}  // namespace vorn
