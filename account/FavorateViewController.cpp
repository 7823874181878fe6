/*
 * Runs the favourites page: three tabs for threads, boards and news sharing one table, one edit
 * button and one set of paging fields. infoType_ says which list the table shows; sendList()
 * requests it, listAnswered() sorts the answer to the tab's handler, and the handler stores the
 * records and reloads the table. Each request carries a number, so an answer overtaken by a later
 * request is dropped. Deletions go out by record id and change the list only when the answer
 * confirms them. The views must be built before a list is requested, because loading drives the
 * spinners and the empty text.
 */
#include "account/FavorateViewController.h"

#include <algorithm>
#include <utility>

#include "core/DeviceChecks.h"
#include "core/FavoriteServices.h"
#include "core/ParentViewController.h"
#include "core/ScreenOpeners.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
namespace ControlState = platform::ControlState;

// Plain integers, because infoType_, the tab tags and the type passed through the services are
// compared as int.
constexpr int kThreads = static_cast<int>(FavoriteList::Threads);
constexpr int kBoards = static_cast<int>(FavoriteList::Boards);
constexpr int kNews = static_cast<int>(FavoriteList::News);

// One identifier per kind of row, so a dequeued cell already has the views its row needs. The
// footers have their own for the same reason.
constexpr char kThreadRowIdentifier[] = "SeriesCell";
constexpr char kBoardRowIdentifier[] = "FavorateViewCell";
constexpr char kNewsRowIdentifier[] = "NewsCell";
constexpr char kThreadFooterIdentifier[] = "UITableNewCell";
constexpr char kNewsFooterIdentifier[] = "newsArrayCell";

constexpr double kListTop = 90;
constexpr double kTabWidth = 106.5;
// A drag that ends with no more than this much of the list below the page's
// foot asks for the next page.
constexpr double kFavouritesNextPageDrag = 50;

// A type that is neither threads nor boards gets the news text.
const char* emptyTextOf(int type) {
  return type == kThreads ? kFavoritesNoThreads : type == kBoards ? kFavoritesNoBoards : kFavoritesNoNews;
}

// The first record of `list` whose `key` reads `id`, or the list's size.
std::size_t positionOf(const platform::Value& list, const char* key, const std::string& id) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (platform::plainTextOf(list[i], key) == id) return i;
  return list.size();
}

}  // namespace

// self() cannot be used here: shared_from_this() throws once the last owner is gone. The table is
// told to forget its delegate because other owners may keep it longer than the page.
FavorateViewController::~FavorateViewController() {
  if (tableview_) {
    tableview_->setEditing(false);
    tableview_->setDelegate({});
  }
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

// Valid only while a shared pointer owns the page, so not from a constructor or destructor.
std::shared_ptr<FavorateViewController> FavorateViewController::self() {
  return std::static_pointer_cast<FavorateViewController>(shared_from_this());
}

// ---- Building ---------------------------------------------------------------------

void FavorateViewController::setUpScreen() {
  // The list comes first, so the bars added after it lie above it. The tabs must exist before
  // colourTabs(), and the spinner and empty label before getPostInfo().
  buildList();
  buildTitleBar();
  buildTabBar();
  // The threads tab, its first page asked at once.
  infoType_ = kThreads;
  colourTabs();
  lab_noDataTip_->setText(emptyTextOf(kThreads));
  getPostInfo();
}

void FavorateViewController::buildTitleBar() {
  TitleBar bar = makeTitleBar({.title = kFavoritesTitle, .titleWidth = 170}, self(), &FavorateViewController::doBack);
  // The parts are kept as members because the theme methods repaint them.
  titlebgImage_ = bar.bar;
  btn_back_ = bar.backButton;
  titleLbl_ = bar.title;
  view()->addSubview(titlebgImage_);
  // Ends at 212 + 93 = 305, which leaves 15 to the right edge of the 320-wide page. It stays on
  // screen for an empty list only until showListState() hides it.
  btn_selectType_ = makeCustomButton({212, 0, 93, kTitleBarHeight},
                                     {.title = kFavoritesEdit, .titleFontSize = 14, .tag = kFavoritesEditTag}, self(),
                                     &FavorateViewController::doRightBtnClick);
  btn_selectType_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Right);
  btn_selectType_->setBackgroundColor(Color::clear());
  view()->addSubview(btn_selectType_);
}

void FavorateViewController::buildTabBar() {
  switchView_ = platform::View::create({0, kTitleBarHeight, 320, 39});
  view()->addSubview(switchView_);
  // Each entry holds the address of a label member, so the loop can fill forumLbl_, msgLbl_ and
  // meLbl_ in turn. Two tabs of 106.5 reach 213, and the last takes 107 to end at 320.
  const struct {
    std::shared_ptr<platform::Label>* label;
    platform::Rect frame;
    const char* text;
    int tag;
  } tabs[] = {
      {&forumLbl_, {0, 0, kTabWidth, 39}, kFavoritesThreadsTab, kFavoritesThreadsTabTag},
      {&msgLbl_, {kTabWidth, 0, kTabWidth, 39}, kFavoritesBoardsTab, kFavoritesBoardsTabTag},
      {&meLbl_, {213, 0, 107, 39}, kFavoritesNewsTab, kFavoritesNewsTabTag},
  };
  // The label only draws the text; the clear button added after it covers the same frame and takes
  // the tap. The label's tag is the button's plus 100, so a lookup by tag can tell the two apart.
  for (const auto& tab : tabs) {
    *tab.label = makeLabel(tab.frame, {.fontSize = 15,
                                       .alignment = platform::TextAlignment::Center,
                                       .text = tab.text,
                                       .tag = tab.tag + 100});
    switchView_->addSubview(*tab.label);
    auto button = makeCustomButton(tab.frame, {.tag = tab.tag}, self(), &FavorateViewController::switchBtnClicked);
    button->setBackgroundColor(Color::clear());
    switchView_->addSubview(button);
  }
  verticalLine_ = platform::ImageView::create({kTabWidth, 12, 1, 15});
  switchView_->addSubview(verticalLine_);
  secondverticalLine_ = platform::ImageView::create({213, 12, 1, 15});
  switchView_->addSubview(secondverticalLine_);
  switchDownLine_ = platform::ImageView::create({0, 38, 320, 1});
  switchView_->addSubview(switchDownLine_);
}

void FavorateViewController::buildList() {
  const bool tall = isTallScreen();
  // The list ends at 90 + 458 = 548 on a tall screen and at 90 + 370 = 460 otherwise.
  tableview_ = platform::TableView::create({0, kListTop, 320, tall ? 458.0 : 370.0});
  tableview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableview_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self()));
  tableview_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self()));
  view()->addSubview(tableview_);
  loadview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  // The tall list is 88 higher, so the spinner and the empty label each sit half of that, 44,
  // lower: 279 against 235, and 269 against 225.
  loadview_->setFrame({150, tall ? 279.0 : 235.0, 20, 20});
  loadview_->setHidesWhenStopped(true);
  view()->addSubview(loadview_);
  lab_noDataTip_ = makeLabel({0, tall ? 269.0 : 225.0, 320, 17},
                             {.fontSize = 15, .alignment = platform::TextAlignment::Center});
  lab_noDataTip_->setHidden(true);
  view()->addSubview(lab_noDataTip_);
}

void FavorateViewController::viewWillAppear(bool animated) {
  ThemedScreen::viewWillAppear(animated);
  // The guard covers an appearance before setUpScreen() has made the table. Reloading builds the
  // rows again from the lists in memory, without a request.
  if (tableview_) tableview_->reloadData();
}

void FavorateViewController::doBack() {
  // Without a container there is nothing to pop, and the tap has no effect.
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// ---- Tabs and edit look -----------------------------------------------------------------

void FavorateViewController::switchBtnClicked(platform::Control& sender) { selectTab(static_cast<int>(sender.tag())); }

void FavorateViewController::selectTab(int tag) {
  // The threads tab's tag gives 1 and the next tag 2, so the tab tags must be consecutive and in
  // the order of the list types. A tag outside that range is ignored below.
  const int type = tag - kFavoritesThreadsTabTag + 1;
  if (type < kThreads || type > kNews) return;
  lab_noDataTip_->setHidden(true);
  // Tapping the current tab asks for nothing; it only puts the empty text back, which was hidden a
  // line earlier, if the list has no records.
  if (type == infoType_) {
    lab_noDataTip_->setHidden(countOf(type) != 0);
    return;
  }
  // The edit look does not carry over to another tab. Title and flag change together, as
  // doRightBtnClick() derives the next title from the flag.
  btn_selectType_->setTitle(kFavoritesEdit, ControlState::Normal);
  modfiyFlag_ = false;
  infoType_ = type;
  colourTabs();
  lab_noDataTip_->setText(emptyTextOf(type));
  // offset_ and lastFlag_ are shared by threads and news, so the new tab must start from page one.
  // Boards come in one piece and leave both fields untouched.
  if (type != kBoards) {
    offset_ = 0;
    lastFlag_ = "0";
  }
  // The table shows the chosen tab's list from now on, never another's rows,
  // and from its top: an offset left from a longer list would show nothing.
  tableview_->reloadData();
  tableview_->setContentOffset({0, tableview_->minimumContentOffset().y});
  // A load of the tab left behind gives way: its answer is dropped by its
  // number, and this tab asks at once.
  isLoading_ = false;
  // The dropped answer returns before it reaches the spinners, so they have to be stopped here.
  stopSpinners();
  if (type == kThreads)
    getPostInfo();
  else if (type == kBoards)
    getForumInfo();
  else
    getNewsInfo();
}

// The reload is what shows the change: the flag reaches the rows as a mark that
// cellForRowAtIndexPath() copies into each record.
void FavorateViewController::doRightBtnClick() {
  modfiyFlag_ = !modfiyFlag_;
  btn_selectType_->setTitle(modfiyFlag_ ? kFavoritesDone : kFavoritesEdit, ControlState::Normal);
  tableview_->reloadData();
}

// ---- Lists ------------------------------------------------------------------------------

void FavorateViewController::getPostInfo() { sendList(Load::First); }
void FavorateViewController::getForumInfo() { sendList(Load::First); }
void FavorateViewController::getNewsInfo() { sendList(Load::First); }
void FavorateViewController::getMorePostInfo() { sendList(Load::Next); }
void FavorateViewController::getMoreNewsInfo() { sendList(Load::Next); }

// Requests the current tab's list, either from the start or the next page. The caller must have
// set infoType_ and offset_ beforehand, since both are read here at the time of sending.
void FavorateViewController::sendList(Load load) {
  // One load at a time: a second drag during a load would otherwise ask for the same offset again
  // and append the page twice. The flag is cleared by listAnswered() or by a tab change.
  if (isLoading_) return;
  isLoading_ = true;
  // The centred spinner belongs to first loads; for a further page askNextPage() starts the one in
  // the footer row.
  if (load == Load::First) loadview_->startAnimating();
  // If threads went out as number 3 and a tab change then sends news as 4, the threads answer
  // still carries 3 and is dropped when it arrives.
  const unsigned generation = ++listGeneration_;
  auto answered = platform::weakCallback(
      this, [load, generation](FavorateViewController& page, const ApiAnswer& answer, int type,
                               const std::optional<ApiError>&) {
        if (generation != page.listGeneration_) return;
        page.listAnswered(load, type, answer);
      });
  const int type = infoType_;
  if (type == kThreads) {
    FavoriteServices::sendThreadList(offset_, type, answered);
  } else if (type == kBoards) {
    FavoriteServices::sendBoardList(type, answered);
  } else if (load == Load::First) {
    FavoriteServices::sendNewsList(offset_, type, answered);
  } else {
    // This form of the call answers without a list type, so the wrapper adds the one noted at
    // sending and both forms end in the same handler.
    FavoriteServices::sendNewsList(offset_, [answered, type](const ApiAnswer& answer,
                                                             const std::optional<ApiError>& error) {
      answered(answer, type, error);
    });
  }
}

void FavorateViewController::stopSpinners() {
  loadview_->stopAnimating();
  // The footer spinner exists only after a footer row has been built.
  if (loadingIndiView_) loadingIndiView_->stopAnimating();
}

// Takes an answer whose number is still current. The loading state is cleared before anything can
// return, or a failed load would block the later ones.
void FavorateViewController::listAnswered(Load load, int type, const ApiAnswer& answer) {
  // Keeps the page alive until the answer is dealt with, even if a call below releases its last
  // other owner.
  auto protector = self();
  stopSpinners();
  isLoading_ = false;
  if (type != infoType_) return;
  if (answer.is_null()) {
    // A first load without an answer empties the lists of the three tabs, not just the current
    // one. A further page without an answer leaves the rows already shown.
    if (load == Load::First) {
      postArray_ = platform::Value::array();
      fourmArray_ = platform::Value::array();
      newsArray_ = platform::Value::array();
      tableview_->reloadData();
    }
    return;
  }
  if (type == kThreads)
    threadsAnswered(load, answer);
  else if (type == kBoards)
    boardsAnswered(answer);
  else
    newsAnswered(load, answer);
}

// Handles a first page, which replaces the list, and a further page, which is appended. Having no
// records here means the answer was refused, which differs from an accepted but empty list.
void FavorateViewController::threadsAnswered(Load load, const ApiAnswer& answer) {
  auto records = FavoriteServices::threadRecords(answer);
  if (load == Load::First) {
    postArray_ = records ? std::move(*records) : platform::Value::array();
    if (records) {
      // On the first page the page is the whole list, so its size is passed both as the total and
      // as the page count.
      lastFlag_ = FavoriteServices::hasMorePages(postArray_.size(), postArray_.size(), true) ? "1" : "0";
      // The offset moves by the full page size, not by the number of records received. An empty
      // first page leaves it where it was.
      if (!postArray_.empty()) offset_ += kFavoritePageSize;
      showListState();
    }
    // Also after a refusal: the emptied list must not leave rows behind.
    tableview_->reloadData();
    return;
  }
  // A refused page changes neither offset_ nor lastFlag_, so the next drag asks for the same page
  // again.
  if (!records) return;
  const std::size_t pageCount = records->size();
  for (auto& record : *records) postArray_.push_back(std::move(record));
  // Here the two counts differ: the grown list is the total, and pageCount is only what this
  // answer brought.
  lastFlag_ = FavoriteServices::hasMorePages(postArray_.size(), pageCount, false) ? "1" : "0";
  offset_ += kFavoritePageSize;
  lab_noDataTip_->setHidden(true);
  tableview_->reloadData();
}

void FavorateViewController::boardsAnswered(const ApiAnswer& answer) {
  auto records = FavoriteServices::boardRecords(answer);
  // A refused answer keeps the boards already held. An accepted one replaces them whole, so there
  // is no offset to move.
  if (!records) return;
  fourmArray_ = std::move(*records);
  showListState();
  tableview_->reloadData();
}

void FavorateViewController::newsAnswered(Load load, const ApiAnswer& answer) {
  // Unlike threads and boards, no refusal is told apart here: whatever records come back are taken
  // as the list, and none means the empty text.
  platform::Value records = FavoriteServices::newsRecords(answer);
  if (load == Load::First) {
    newsArray_ = std::move(records);
    lastFlag_ = FavoriteServices::hasMorePages(newsArray_.size(), newsArray_.size(), true) ? "1" : "0";
    if (!newsArray_.empty()) offset_ += kFavoritePageSize;
    showListState();
  } else {
    const std::size_t pageCount = records.size();
    for (auto& record : records) newsArray_.push_back(std::move(record));
    lastFlag_ = FavoriteServices::hasMorePages(newsArray_.size(), pageCount, false) ? "1" : "0";
    // As with threads, the offset advances by a whole page even if fewer records came.
    offset_ += kFavoritePageSize;
    lab_noDataTip_->setHidden(true);
  }
  tableview_->reloadData();
}

// Sets the empty text and the edit button together, as an empty list has nothing to edit. It reads
// infoType_, so the list of the current tab must be stored first.
void FavorateViewController::showListState() {
  const bool empty = countOf(infoType_) == 0;
  lab_noDataTip_->setText(emptyTextOf(infoType_));
  lab_noDataTip_->setHidden(!empty);
  btn_selectType_->setHidden(empty);
}

// Reached from a tap on the footer row and from the end of a drag. The boards test is needed
// because selectTab() leaves lastFlag_ as the former tab set it, possibly "1".
void FavorateViewController::askNextPage() {
  if (lastFlag_ != "1" || infoType_ == kBoards) return;
  // If a load is already running, sendList() sends nothing more, and that load's answer stops this
  // spinner.
  if (loadingIndiView_) loadingIndiView_->startAnimating();
  if (infoType_ == kThreads)
    getMorePostInfo();
  else
    getMoreNewsInfo();
}

platform::Value& FavorateViewController::listOf(int type) {
  return type == kThreads ? postArray_ : type == kBoards ? fourmArray_ : newsArray_;
}

std::size_t FavorateViewController::countOf(int type) const {
  const platform::Value& list = type == kThreads ? postArray_ : type == kBoards ? fourmArray_ : newsArray_;
  // A list that is not an array counts as empty, so the index checks built on this count also
  // cover a list that was never loaded.
  return list.is_array() ? list.size() : 0;
}

bool FavorateViewController::isFooterRow(int row) const {
  // With 20 threads, rows 0 to 19 are records and row 20 is the footer. Boards have no footer.
  return infoType_ != kBoards && row >= 0 && static_cast<std::size_t>(row) >= countOf(infoType_);
}

// ---- Deleting -----------------------------------------------------------------------------

void FavorateViewController::delPostCell(const std::string& postId) {
  FavoriteServices::sendThreadChange(
      false, postId,
      platform::weakCallback(this, [postId](FavorateViewController& page, const ApiAnswer& answer,
                                            const std::optional<ApiError>&) {
        // With no answer the row stays and no notice appears.
        if (answer.is_null()) return;
        page.deleteAnswered(kThreads, "postId", postId, FavoriteServices::changeHolds(answer, false),
                            FavoriteServices::changeMessage(answer));
      }));
}

void FavorateViewController::delFourmCell(const std::string& fid) {
  FavoriteServices::sendBoardChange(
      false, fid,
      platform::weakCallback(this, [fid](FavorateViewController& page, const ApiAnswer& answer,
                                         const std::optional<ApiError>&) {
        if (answer.is_null()) return;
        // The notice is the message carried by the answer, shown whether or not the board was
        // removed.
        page.deleteAnswered(kBoards, "fid", fid, FavoriteServices::changeHolds(answer, false),
                            FavoriteServices::changeMessage(answer));
      }));
}

void FavorateViewController::delFavorateNewsData(const std::string& newsId) {
  FavoriteServices::sendNewsChange(
      false, newsId,
      platform::weakCallback(this, [newsId](FavorateViewController& page, const ApiAnswer& answer,
                                            const std::optional<ApiError>&) {
        if (answer.is_null()) return;
        const bool done = FavoriteServices::changeHolds(answer, false);
        // News takes one of two fixed texts, chosen by the outcome, instead of the message in the
        // answer.
        page.deleteAnswered(kNews, "newsId", newsId, done, done ? kFavoritesNewsRemoved : kFavoritesNewsFailed);
      }));
}

// The common end of the three kinds of deletion. The type comes from the request, not from the
// screen, so the right list is changed even after a tab switch.
void FavorateViewController::deleteAnswered(int type, const std::string& key, const std::string& id, bool done,
                                            const std::string& notice) {
  if (done) {
    platform::Value& list = listOf(type);
    const std::size_t position = positionOf(list, key.c_str(), id);
    // A record no longer in the list, say after a reload, gives a position equal to the size, and
    // nothing is erased.
    if (position < list.size()) list.erase(position);
    tableview_->reloadData();
    // The empty text and edit button speak for the tab on screen only.
    if (type == infoType_) {
      const bool empty = countOf(type) == 0;
      btn_selectType_->setHidden(empty);
      if (empty) {
        lab_noDataTip_->setText(emptyTextOf(type));
        lab_noDataTip_->setHidden(false);
      }
    }
  }
  if (!notice.empty()) showNotice(notice);
}

void FavorateViewController::showNotice(const std::string& text) {
  // One notice at a time: a text that arrives while another is up is dropped, not queued.
  // hudWasHidden() frees the place again.
  if (HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(view(), text, kFavoritesNoticeSeconds,
                                               std::static_pointer_cast<platform::ProgressHudDelegate>(self()));
}

void FavorateViewController::hudWasHidden(platform::ProgressHud& hud) {
  // Only the notice held by the page is cleared, so a late call from another one cannot remove it.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

// ---- Table -------------------------------------------------------------------------------

int FavorateViewController::numberOfRowsInSection(platform::TableView&, int) {
  const std::size_t count = countOf(infoType_);
  if (infoType_ == kBoards) return static_cast<int>((count + 1) / 2);
  return count == 0 ? 0 : static_cast<int>(count) + 1;
}

double FavorateViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  // The footer row gets the same height as the records of its tab.
  return infoType_ == kThreads ? kMyPostCellHeight : infoType_ == kBoards ? kFavorateViewCellHeight
                                                                           : kFavorateNewsCellHeight;
}

double FavorateViewController::heightForHeaderInSection(platform::TableView&, int) { return 0; }

// Builds or refills the cell for one row: a pair of boards, a footer, or a single thread or
// article. The delegate is set on both paths, new and reused.
std::shared_ptr<platform::TableViewCell> FavorateViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  const int row = indexPath.row;
  const std::string editing = modfiyFlag_ ? "1" : "0";
  // Works on a copy, so the edit mark and position never enter the stored lists. An entry that is
  // not a dictionary becomes an empty one, which can still take the marks. The position is that of
  // the list at this moment.
  auto record = [&](const platform::Value& list, std::size_t at, bool indexed) {
    platform::Value copy = platform::isDictionary(list[at]) ? list[at] : platform::dictionary();
    copy[kFavorateEditing] = editing;
    if (indexed) copy[kFavorateIndex] = std::to_string(at);
    return copy;
  };

  if (infoType_ == kBoards) {
    const std::size_t left = static_cast<std::size_t>(std::max(row, 0)) * 2;
    const std::size_t count = countOf(kBoards);
    const platform::Value leftRecord = left < count ? record(fourmArray_, left, false) : platform::dictionary();
    // With 5 boards, row 2 has left 4 and no entry at 5. The right record is then a null value,
    // and the cell hides that half.
    const platform::Value rightRecord = left + 1 < count ? record(fourmArray_, left + 1, false) : platform::Value();
    auto cell = std::dynamic_pointer_cast<FavorateViewCell>(tableView.dequeueReusableCellWithIdentifier(kBoardRowIdentifier));
    if (cell) {
      // The cell gets the list position, not the table row, so the index it reports plus 0 or 1
      // points straight into fourmArray_.
      cell->updateWithLeftItem(leftRecord, rightRecord, static_cast<int>(left));
    } else {
      cell = FavorateViewCell::initWithLeftItem(leftRecord, rightRecord, kBoardRowIdentifier, static_cast<int>(left));
      cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    cell->setDelegate(std::static_pointer_cast<FavorateViewCellDelegate>(self()));
    return cell;
  }

  if (isFooterRow(row)) {
    const bool threads = infoType_ == kThreads;
    const char* identifier = threads ? kThreadFooterIdentifier : kNewsFooterIdentifier;
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
      const bool day = isDayTheme();
      cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, identifier);
      cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
      cell->contentView()->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
      auto label = makeLabel({15, threads ? 32.0 : 20.0, 290, 16},
                             {.fontSize = 14, .alignment = platform::TextAlignment::Center});
      label->setNumberOfLines(0);
      label->setTextColor(day ? Color::rgb255(91, 94, 101) : Color::rgb255(110, 119, 130));
      label->setTag(kFavoritesFooterLabelTag);
      cell->contentView()->addSubview(label);
      // Kept in a member so that askNextPage() can start it and stopSpinners() can stop it without
      // looking for the cell.
      loadingIndiView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
          day ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
      loadingIndiView_->setHidesWhenStopped(true);
      // The label's centre is at 15 + 290 / 2 = 160, which puts the spinner at x 60, left of the
      // centred text.
      loadingIndiView_->setCenter({label->center().x - 100, label->center().y});
      cell->contentView()->addSubview(loadingIndiView_);
    }
    // The text is set on each pass, not just at creation, because a reused footer may still show
    // the words of an earlier paging state. The tag is how the label is found in a reused cell.
    if (auto label =
            std::dynamic_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(kFavoritesFooterLabelTag)))
      label->setText(lastFlag_ == "0" ? kFavoritesNoMore : kFavoritesLoadMore);
    return cell;
  }

  const auto at = static_cast<std::size_t>(row);
  if (infoType_ == kThreads) {
    const platform::Value item = record(postArray_, at, true);
    auto cell = std::dynamic_pointer_cast<MyPostCell>(tableView.dequeueReusableCellWithIdentifier(kThreadRowIdentifier));
    if (cell) {
      cell->updateWithItem(item);
    } else {
      cell = MyPostCell::initWithItem(item, kThreadRowIdentifier);
      cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    cell->setDelegate(std::static_pointer_cast<MyPostCellDelegate>(self()));
    return cell;
  }
  const platform::Value item = record(newsArray_, at, true);
  auto cell = std::dynamic_pointer_cast<FavorateNewsCell>(tableView.dequeueReusableCellWithIdentifier(kNewsRowIdentifier));
  if (cell) {
    cell->updateWithItem(item);
  } else {
    cell = FavorateNewsCell::initWithItem(item, kNewsRowIdentifier);
    // Only news rows show a tint when selected; the other kinds switch the selection style off.
    auto selected = platform::View::create({0, 0, 320, kFavorateNewsCellHeight});
    selected->setBackgroundColor(Color::rgb255(150, 150, 150).withAlpha(0.1));
    cell->setSelectedBackgroundView(selected);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
  }
  cell->setDelegate(std::static_pointer_cast<FavorateNewsCellDelegate>(self()));
  return cell;
}

void FavorateViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                     const platform::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // The buttons inside a board row handle its taps, so selecting the row itself does nothing.
  if (infoType_ == kBoards) return;
  if (isFooterRow(indexPath.row)) return askNextPage();
  // The tap is handed to the cell. A row without a cell gives null, both casts fail, and nothing
  // happens.
  auto cell = tableView.cellForRowAtIndexPath(indexPath);
  if (auto thread = std::dynamic_pointer_cast<MyPostCell>(cell))
    thread->doClickCell();
  else if (auto article = std::dynamic_pointer_cast<FavorateNewsCell>(cell))
    article->doClickCell();
}

bool FavorateViewController::canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  // Swiping is off in the edit look, for boards and for the footer, which has no record behind it.
  return !modfiyFlag_ && infoType_ != kBoards && !isFooterRow(indexPath.row) && indexPath.row >= 0;
}

void FavorateViewController::commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle style,
                                                const platform::IndexPath& indexPath) {
  if (style != platform::TableViewCellEditingStyle::Delete || indexPath.row < 0) return;
  const auto at = static_cast<std::size_t>(indexPath.row);
  // The position is checked again against the list. A footer row equals the count, so it fails
  // both tests.
  if (infoType_ == kThreads && at < countOf(kThreads))
    delPostCell(platform::plainTextOf(postArray_[at], "postId"));
  else if (infoType_ == kNews && at < countOf(kNews))
    delFavorateNewsData(platform::plainTextOf(newsArray_[at], "newsId"));
}

void FavorateViewController::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
  // In a view 568 high with 1000 of content, a drag that ends at offset 482 or more asks, since
  // 1000 - 482 = 518 = 568 - 50. A list shorter than that asks after any drag, and askNextPage()
  // decides whether there is more.
  if (scrollView.contentSize().height - scrollView.contentOffset().y <=
      view()->frame().height() - kFavouritesNextPageDrag)
    askNextPage();
}

// ---- Rows ---------------------------------------------------------------------------------

void FavorateViewController::index(MyPostCell&, int index) {
  // The position was written into the row when it was built and the list may have shrunk since, so
  // it is checked before use.
  if (index < 0 || static_cast<std::size_t>(index) >= countOf(kThreads)) return;
  const platform::Value& thread = postArray_[static_cast<std::size_t>(index)];
  const auto& opener = ScreenOpeners::shared().threadPage;
  auto container = ParentViewController::containerOf(*this);
  // The screen opens only if an opener is registered and the page sits in a container; otherwise
  // the tap is ignored.
  if (!opener || !container) return;
  container->pushChildViewController(
      opener(platform::plainTextOf(thread, "postId"), platform::plainTextOf(thread, "postLink_2_3"), 1));
}

void FavorateViewController::delCell(MyPostCell&, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= countOf(kThreads)) return;
  delPostCell(platform::plainTextOf(postArray_[static_cast<std::size_t>(index)], "postId"));
}

void FavorateViewController::ClickItem(FavorateViewCell&, int index, int row) {
  // `index` is the left board's position and `row` the half: 4 and 1 open the board at 5.
  const int at = index + row;
  if (at < 0 || static_cast<std::size_t>(at) >= countOf(kBoards)) return;
  const platform::Value& board = fourmArray_[static_cast<std::size_t>(at)];
  const auto& opener = ScreenOpeners::shared().boardThreads;
  auto container = ParentViewController::containerOf(*this);
  if (!opener || !container) return;
  container->pushChildViewController(opener(platform::plainTextOf(board, "name"), platform::plainTextOf(board, "fid")));
}

void FavorateViewController::deleteBoard(FavorateViewCell&, int index, int row) {
  const int at = index + row;
  // Guards against a row drawn before an earlier deletion shortened the list.
  if (at < 0 || static_cast<std::size_t>(at) >= countOf(kBoards)) return;
  delFourmCell(platform::plainTextOf(fourmArray_[static_cast<std::size_t>(at)], "fid"));
}

void FavorateViewController::delNewsCell(FavorateNewsCell&, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= countOf(kNews)) return;
  delFavorateNewsData(platform::plainTextOf(newsArray_[static_cast<std::size_t>(index)], "newsId"));
}

// ---- Look ---------------------------------------------------------------------------------

void FavorateViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  if (isDayTheme())
    whiteTheme();
  else
    blackTheme();
}

// Depends on both the theme and infoType_, so it runs after a change of either one.
void FavorateViewController::colourTabs() {
  const bool day = isDayTheme();
  const Color selected = day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170);
  const Color other = day ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187);
  forumLbl_->setTextColor(infoType_ == kThreads ? selected : other);
  msgLbl_->setTextColor(infoType_ == kBoards ? selected : other);
  meLbl_->setTextColor(infoType_ == kNews ? selected : other);
}

void FavorateViewController::whiteTheme() {
  view()->setBackgroundColor(Color::rgb255(236, 236, 236));
  paintTitleBar(*titlebgImage_);
  titleLbl_->setTextColor(Color::rgb255(250, 250, 250));
  btn_selectType_->setTitleColor(Color::white(), ControlState::Normal);
  btn_selectType_->setTitleColor(Color::rgb255(162, 218, 247), ControlState::Highlighted);
  btn_back_->setAlpha(1.0);
  switchView_->setBackgroundColor(Color::white());
  verticalLine_->setBackgroundColor(Color::rgb255(223, 223, 223));
  secondverticalLine_->setBackgroundColor(Color::rgb255(223, 223, 223));
  switchDownLine_->setBackgroundColor(Color::rgb255(227, 227, 227));
  tableview_->setBackgroundColor(Color::rgb255(236, 236, 236));
  lab_noDataTip_->setTextColor(Color::rgb255(148, 148, 148));
  // The spinner was given its style when it was built, so a later theme change has to set it
  // again.
  loadview_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::Gray);
  colourTabs();
}

void FavorateViewController::blackTheme() {
  view()->setBackgroundColor(Color::rgb255(36, 37, 41));
  paintTitleBar(*titlebgImage_);
  titleLbl_->setTextColor(Color::rgb255(209, 216, 220));
  btn_selectType_->setTitleColor(Color::rgb255(209, 216, 220), ControlState::Normal);
  btn_selectType_->setTitleColor(Color::rgb255(49, 50, 55), ControlState::Highlighted);
  // The back button is dimmed by its alpha in the night look, which is why the day look sets it
  // back to 1.0.
  btn_back_->setAlpha(0.5);
  switchView_->setBackgroundColor(Color::rgb255(49, 50, 55));
  verticalLine_->setBackgroundColor(Color::rgb255(74, 75, 83));
  secondverticalLine_->setBackgroundColor(Color::rgb255(74, 75, 83));
  switchDownLine_->setBackgroundColor(Color::rgb255(36, 37, 41));
  tableview_->setBackgroundColor(Color::rgb255(36, 37, 41));
  lab_noDataTip_->setTextColor(Color::rgb255(110, 119, 130));
  loadview_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
  colourTabs();
}

}  // namespace vorn
