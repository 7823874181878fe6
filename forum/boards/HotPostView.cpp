/*
 * Loads the hot threads page by page into one array and shows them in a table, with an extra last
 * row while more may follow. Reload, pull to refresh and next page each go through send, which
 * numbers the request, and come back through answered, which replaces or extends the array and
 * then reloads the table. The offset tells where the next page starts, and the tip type whether
 * the extra row exists. The loading flag holds back next pages only, so a reload or refresh can
 * overtake a load under way.
 */
#include "forum/boards/HotPostView.h"

#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "forum/boards/HotPostCell.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// A drag that ends with the content's end this far above the list's end asks for more.
constexpr double kHotLoadMoreDistance = 20;

}  // namespace

HotPostView::HotPostView(const platform::Rect& frame) : platform::View(frame) {}

// A refresh still waiting for its delay is cancelled with the view; the id 0 stands for no timer.
HotPostView::~HotPostView() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  if (pendingRefresh_) platform::cancelDispatch(pendingRefresh_);
}

// build calls shared_from_this, so the view must already belong to a shared_ptr when it runs.
std::shared_ptr<HotPostView> HotPostView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<HotPostView>(frame);
  view->build();
  return view;
}

void HotPostView::build() {
  auto self = std::static_pointer_cast<HotPostView>(shared_from_this());
  const platform::Rect whole{0, 0, frame().width(), frame().height()};
  // Added before the table, whose clear background lets this colour show through.
  bgImg_ = platform::ImageView::create(whole);
  addSubview(bgImg_);
  myTableView_ = platform::TableView::create(whole, platform::TableViewStyle::Plain);
  myTableView_->setBackgroundColor(Color::clear());
  myTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  // The table gets weak pointers because the view owns the table; strong ones would keep both
  // alive for good.
  myTableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  myTableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  addSubview(myTableView_);
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify,
      platform::weakCallback(this, [](HotPostView& self, const platform::Notification&) { self.UIApply(); }));
  // The handler is stored on behalf of the table that this view owns, so it captures the view
  // weakly. The lock comes after the hop to the main queue, which lets a view that went away in
  // between be skipped.
  std::weak_ptr<HotPostView> weak = self;
  addPullToRefreshWithActionHandler(myTableView_, [weak] {
    platform::dispatchMain([weak] {
      if (auto list = weak.lock()) list->refreshTriggered();
    });
  });
  if (auto header = pullToRefreshController(*myTableView_)) header->setWaitingAnimation(0);
  UIApply();
}

// The label and spinner stay null until moreCell first builds them, hence the checks; moreCell
// calls this again once they exist.
void HotPostView::UIApply() {
  const bool day = isDayTheme();
  bgImg_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  if (nameLbl_) nameLbl_->setTextColor(day ? Color::rgb255(91, 94, 101) : Color::rgb255(110, 119, 130));
  if (loadingIndiView_)
    loadingIndiView_->setActivityIndicatorViewStyle(day ? platform::ActivityIndicatorViewStyle::Gray
                                                        : platform::ActivityIndicatorViewStyle::White);
}

// ---- Loads ------------------------------------------------------------------

void HotPostView::reloadDataList() {
  // Set before the request goes out, so a tap or drag for more is ignored until the first page has
  // been answered.
  isloading_ = true;
  send(Load::Reload);
}

// The request waits half a second. A second pull within that time cancels the first timer, so the
// two send one request.
void HotPostView::refreshTriggered() {
  offset_ = 0;
  if (pendingRefresh_) platform::cancelDispatch(pendingRefresh_);
  pendingRefresh_ = platform::dispatchAfter(0.5, platform::weakCallback(this, [](HotPostView& self) {
                                              // The timer has fired, so its id is dropped before
                                              // anything else could try to cancel it.
                                              self.pendingRefresh_ = 0;
                                              self.GetHotPostList();
                                            }));
}

// Leaves the offset alone, so it must be 0 before the answer comes, as refreshTriggered sees to.
// With 40 left over, a full first page would make it 60 and the next load would skip items 20 to
// 59.
void HotPostView::GetHotPostList() {
  isloading_ = true;
  send(Load::Refresh);
}

// Reached from the last row's button and from a drag. The flag keeps the two from asking for the
// same offset twice; the spinner is missing as long as no last row has been built.
void HotPostView::getMore() {
  if (isloading_) return;
  isloading_ = true;
  if (loadingIndiView_) loadingIndiView_->startAnimating();
  send(Load::More);
}

// A thread opens by its number; a row without its title shows none.
const AnswerKind kHotListAnswer{"a page of a thread list", {.at = {"posts"}, .fields = {kHubItemId}}};

void HotPostView::send(Load load) {
  // The number is compared for equality only, so wrapping round to 0 after the largest unsigned
  // does no harm.
  const unsigned generation = ++generation_;
  // First pages ask for 0 whatever the offset holds; only a next page uses it.
  const std::string offset = load == Load::More ? std::to_string(offset_) : "0";
  const auto parameters = requestParameters({{"type", kHotListType},
                                             {"limit", std::to_string(kHotPageSize)},
                                             {"offset", offset},
                                             {"ver", AppDelegate::getCurrentVersion()}});
  // Only a reload may be answered from the cache, while a refresh or next page asks for new data.
  // Each kind of load lets its answer be stored.
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Forum, kHotListPath), parameters,
                        {.loadCache = load == Load::Reload, .saveCache = true, .needAlert = true,
                         .answerKind = &kHotListAnswer},
                        platform::weakCallback(this, [load, generation](HotPostView& self, const ApiAnswer& answer,
                                                                        const std::optional<ApiError>& error) {
                          self.answered(load, generation, answer, Vorn5APIClient::isCacheMarker(error));
                        }));
}

// Spinner and refresh header are stopped before the number is checked, so a load that was
// overtaken still ends its own animation. The list, the flag and the offset change after that
// check.
void HotPostView::answered(Load load, unsigned generation, const ApiAnswer& answer, bool cached) {
  // Keeps the view alive to the end of the method, even if one of the calls below makes its last
  // other owner let go.
  auto protector = shared_from_this();
  if (load == Load::More && loadingIndiView_) loadingIndiView_->stopAnimating();
  if (load == Load::Refresh)
    if (auto header = pullToRefreshController(*myTableView_)) header->didFinishRefresh();
  // A load sent before the latest one changes nothing: the latest owns the list.
  if (generation != generation_) return;
  // Reached by the latest load alone: an older answer leaves the flag set, because the newer
  // request is still under way.
  isloading_ = false;
  const auto parsed = parsedAnswer(answer);
  // An answer that can't be parsed leaves rows, tip type and offset as they were, so another try
  // for more asks for the same page.
  if (!parsed) return;
  const platform::Value& posts = platform::valueFor(*parsed, "posts");
  // Anything but a list counts as an empty page: a first page then clears the table, a next page
  // adds nothing, and both remove the extra row.
  const platform::Value received = posts.is_array() ? posts : platform::Value::array();
  if (load == Load::More) {
    for (const auto& item : received) infoArr_.push_back(item);
  } else {
    infoArr_ = received;
  }
  // A short page means the end. After 20 items the offset goes from 0 to 20 and the extra row
  // stays; if 7 follow, the row goes and the offset remains 20. When the total is an exact
  // multiple of 20, one more load returns nothing and ends the list.
  if (received.size() < static_cast<std::size_t>(kHotPageSize)) {
    tipType_ = 0;
  } else {
    tipType_ = 1;
    offset_ += kHotPageSize;
  }
  // Comes after the array and tip type are settled, since the table's row count and cells are read
  // from them.
  myTableView_->reloadData();
  // Only a first page taken from the cache is moved to this offset; one from the network stays
  // where it is.
  if (load == Load::Reload && cached) myTableView_->setContentOffset({0, kCachedPageOffset}, false);
}

// ---- Table ------------------------------------------------------------------

int HotPostView::numberOfSectionsInTableView(platform::TableView&) { return infoArr_.empty() ? 0 : 1; }

// With 20 threads and more to come this gives 21 rows, the last being the one for loading more.
int HotPostView::numberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(infoArr_.size()) + (tipType_ == 1 ? 1 : 0);
}

// The same for thread rows and the extra row; it has to match the 80 points HotPostCell lays its
// parts out in.
double HotPostView::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) { return kHotRowHeight; }

std::shared_ptr<platform::TableViewCell> HotPostView::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) {
  // Thread rows have the indexes below the array's size. With 20 threads, index 20 is the extra
  // row.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= infoArr_.size()) return moreCell(tableView);
  auto cell = std::dynamic_pointer_cast<HotPostCell>(tableView.dequeueReusableCellWithIdentifier(kHotPostCellIdentifier));
  if (!cell) cell = HotPostCell::initWithStyle(platform::TableViewCellStyle::Default, kHotPostCellIdentifier);
  cell->setBackgroundColor(Color::clear());
  // New and reused cells are both filled here, so the row's content follows the array at its
  // index.
  cell->setInfoDic(infoArr_[static_cast<std::size_t>(indexPath.row)]);
  return cell;
}

// The extra row has an identifier of its own, so its cells are not mixed with the thread cells in
// the reuse queue.
std::shared_ptr<platform::TableViewCell> HotPostView::moreCell(platform::TableView& tableView) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kHotMoreCellIdentifier);
  if (!cell) {
    cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, kHotMoreCellIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->contentView()->setBackgroundColor(isDayTheme() ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  }
  // The list has one label, spinner and button; the first row built takes them
  // and later rows leave them where they are.
  if (!nameLbl_) {
    nameLbl_ = platform::Label::create({15, 40, 290, 16});
    nameLbl_->setFont(platform::Font::systemFont(14));
    nameLbl_->setTextAlignment(platform::TextAlignment::Center);
    nameLbl_->setNumberOfLines(0);
    nameLbl_->setBackgroundColor(Color::clear());
    nameLbl_->setText(kLoadMoreText);
    cell->contentView()->addSubview(nameLbl_);
    loadingIndiView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
        platform::ActivityIndicatorViewStyle::Gray);
    // Makes the spinner visible only between getMore starting it and answered stopping it.
    loadingIndiView_->setHidesWhenStopped(true);
    // The label's centre is at x 15 + 145 = 160 and y 40 + 8 = 48, which puts the spinner at 60,
    // 48.
    loadingIndiView_->setCenter({nameLbl_->center().x - 100, nameLbl_->center().y});
    cell->contentView()->addSubview(loadingIndiView_);
    // Added last, so it lies over label and spinner and receives the taps.
    cellBtn_ = makeCustomButton({0, 0, 320, 95});
    cellBtn_->addTarget(std::static_pointer_cast<HotPostView>(shared_from_this()), &HotPostView::getMore,
                        platform::ControlEvent::TouchUpInside);
    cell->contentView()->addSubview(cellBtn_);
    // Gives the new label and spinner the current theme's colours, which earlier calls had to pass
    // over.
    UIApply();
  }
  return cell;
}

// For 21 rows the content is 1680 high. In a table of 400 the list's end is reached at y 1280, and
// a drag released at 1300 or beyond loads more. The test for y above 0 keeps a pull at the top
// from counting, and the tip type stops requests after the last page.
void HotPostView::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
  const double y = scrollView.contentOffset().y;
  if (scrollView.contentSize().height - y <= scrollView.frame().height() - kHotLoadMoreDistance && y > 0 &&
      tipType_ == 1)
    getMore();
}

}  // namespace vorn
