#pragma once
// The paging the message lists share, for a page that owns one table under its
// bar: the table with its pull-to-refresh header, the first page after a pull,
// the next page once the reader drags past the last row, the paging footer,
// the spinner while an empty list loads and the empty tip ("没有内容" under a
// picture) over a table with no rows. The page owns the request: it sends it
// for offset() when `load` is called and hands the answer to answered().
//
// Each load carries its own number: only the answer of the latest load
// changes the list.
#include <cstddef>
#include <functional>
#include <memory>

#include "net/ApiAnswer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

namespace platform {
class ActivityIndicatorView;
class ScrollView;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class View;
}  // namespace platform

namespace vorn {

class LoadMoreView;

struct MessagePagedListLook {
  int pageSize = 20;
  const char* listKey = "";  // the answer's list of rows
  const char* emptyPicture = "";
  platform::Size emptyPictureSize;
  const char* emptyText = "";
  // The tip is made (hidden) with the first answer, so a footer made later
  // lies over it; otherwise it is made the first time the list is empty.
  bool tipMadeWithFirstAnswer = false;
  double refreshDelay = 0.5;
  double moreDelay = 2.0;
  // The table's bottom inset while no footer shows, and the shift of a next page.
  double bottomInset = 5;
  double moreShift = 35;
};

class MessagePagedList {
 public:
  explicit MessagePagedList(const MessagePagedListLook& look) : look_(look) {}
  ~MessagePagedList();
  MessagePagedList(const MessagePagedList&) = delete;
  MessagePagedList& operator=(const MessagePagedList&) = delete;

  // The table at `top`, as tall as the screen less 71 points (bar and status), in
  // `host`; a pull runs `pulled` on a later turn. `load` sends the page's
  // request for offset().
  std::shared_ptr<platform::TableView> makeTable(platform::View& host, double top,
                                                 std::weak_ptr<platform::TableViewDataSource> dataSource,
                                                 std::weak_ptr<platform::TableViewDelegate> delegate,
                                                 std::function<void()> pulled, std::function<void()> load);

  // The table of `page`, which is its data source and delegate: a pull runs
  // its refreshPulled() and a load its getDatasource().
  template <class Page>
  std::shared_ptr<platform::TableView> makeTableOf(const std::shared_ptr<Page>& page, double top) {
    std::weak_ptr<Page> weak = page;
    return makeTable(
        *page->view(), top, std::weak_ptr<platform::TableViewDataSource>(page),
        std::weak_ptr<platform::TableViewDelegate>(page),
        [weak] {
          if (auto strong = weak.lock()) strong->refreshPulled();
        },
        [weak] {
          if (auto strong = weak.lock()) strong->getDatasource();
        });
  }

  // The first load of the page: the first page, now.
  void loadFirstPage();
  // At the start of a request: over an empty list, the spinner in `host` and a
  // still table. Answers the load's number.
  unsigned beginLoad(platform::View& host);
  // A pull: false (and the header closed) while a next page loads; otherwise
  // the list refreshes from the first page and true.
  bool startRefresh();
  // The first page, after the refresh delay.
  void scheduleFirstPage();
  // The next page, after the footer's delay.
  void loadMore();
  // The answer of load `generation`; `more` tells whether it was of a next page.
  void answered(unsigned generation, bool more, const ApiAnswer& answer);
  // Empties the list and shows the tip.
  void clear();
  void showTipViewIfEmpty();
  // The footer, made on first use and placed under the last row.
  std::shared_ptr<LoadMoreView> loadMoreView();
  // Places the footer again when there is one.
  void placeLoadMoreView();
  void scrolled(platform::ScrollView& scrollView);

  const platform::Value& datasource() const { return datasource_; }
  std::size_t count() const { return datasource_.is_array() ? datasource_.size() : 0; }
  const platform::Value* rowAt(int row) const;
  int offset() const { return offset_; }
  bool isRefreshing() const { return isRefreshing_; }
  bool isLoadingMore() const { return isLoadingMore_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::View>& tipView() const { return tipView_; }
  const std::shared_ptr<LoadMoreView>& existingLoadMoreView() const { return loadMoreView_; }

 private:
  void schedule(double delay);
  std::shared_ptr<platform::View> makeTipView();

  MessagePagedListLook look_;
  std::function<void()> load_;
  platform::Value datasource_;  // null before the first answer
  int offset_ = 0;
  bool isRefreshing_ = false;
  bool isLoadingMore_ = false;
  unsigned generation_ = 0;
  platform::TimerId pendingLoad_ = 0;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::View> tipView_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<LoadMoreView> loadMoreView_;
};

}  // namespace vorn
