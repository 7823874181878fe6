/*
 * Lists the stored drafts and lets the member reopen, send or delete them. datasource_ is a
 * working copy of the store's list; while a draft is open it holds one extra placeholder right
 * after that draft, so table rows and list elements keep the same numbers and the tool row is
 * selectedIndex_ + 1. A tap changes the copy first and the table next, and a deletion reaches the
 * store when the table's transaction completes. Failed sends and store changes come back as
 * notifications that reload the copy and close the tool row.
 */
#include "forum/compose/DraftBoxController.h"

#include <exception>

#include "core/DeviceChecks.h"
#include "core/ModalFlow.h"
#include "core/ParentViewController.h"
#include "core/SaveAct.h"
#include "core/ScreenOpeners.h"
#include "core/Theme.h"
#include "forum/compose/DraftBoxNormalCellModel.h"
#include "forum/compose/PostCellModel.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "forum/compose/ReplyPostViewController2.h"
#include "forum/compose/SendPostQueue.h"
#include "net/PortalHosts.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::IndexPath;
using platform::Value;

// byScreenHeight picks one of these for the table; the tall one shows 88 points more of the list.
constexpr double kShortTableHeight = 409;
constexpr double kTallTableHeight = 497;

// Null when the notification carries no dictionary. The pointer leads into the notification's own
// object, so it must not be kept after the callback.
const Value* recordOf(const platform::Notification& n) {
  const auto* value = std::any_cast<Value>(&n.object);
  return value && value->is_object() ? value : nullptr;
}

// The range is tested before the element is read, so callers may pass a row worked out from a cell
// that has since moved. A placeholder text fails the dictionary test.
bool isDraft(const Value& list, int row) {
  return row >= 0 && static_cast<std::size_t>(row) < list.size() && platform::isDictionary(list[row]);
}

// Removes the draft the member chose from the store: by its "temp_id", or, for
// a record stored without one, the stored record equal to it.
void removeFromStore(const Value& record) {
  const std::string tempId = platform::plainTextOf(record, kDraftTempIdKey);
  if (!tempId.empty()) return sendPostQueue().removeDraftWithTempId(tempId);
  const Value stored = sendPostQueue().loadDraft();
  // Stops at the first equal record, so of two identical drafts without an id one stays stored.
  // With no equal record nothing is deleted.
  for (std::size_t i = 0; i < stored.size(); ++i)
    if (stored[i] == record) return sendPostQueue().deleteDraftAtIndex(static_cast<std::ptrdiff_t>(i));
}

// The member's deletion, as an act: when the disk refuses it the draft stays
// stored, the store's change notice brings its row back, and the member is
// told.
void removeChosenDraft(const Value& record) {
  // The record is captured by reference, so the act has to run before this function returns.
  saveAct([&record] { removeFromStore(record); });
}

}  // namespace

// The list is loaded before there are views, so initNavBar can already decide whether the clear
// button shows.
DraftBoxController::DraftBoxController() : datasource_(sendPostQueue().loadDraft()) {}

// The observers were added under this same address and are removed by it. The table is missing if
// the screen was never built; otherwise it is detached, in case something else still holds it.
DraftBoxController::~DraftBoxController() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  if (tableView_) {
    tableView_->setDelegate({});
    tableView_->setDataSource({});
  }
}

// ---- Building ----------------------------------------------------------------------------

void DraftBoxController::setUpScreen() {
  // The order matters: the table is inserted relative to the title bar, and usingTheme paints the
  // bar, its label and buttons and the table without testing them for null. Notifications come
  // last, when a reload finds the views in place.
  initNavBar();
  initMainView();
  usingTheme();
  addNotifications();
}

void DraftBoxController::initNavBar() {
  auto self = std::static_pointer_cast<DraftBoxController>(shared_from_this());
  TitleBar bar = makeTitleBar({}, self, &DraftBoxController::backButtonClicked);
  topBar_ = bar.bar;
  backButton_ = bar.backButton;
  backButton_->setBackgroundColor(Color::clear());
  titleLabel_ = makeLabel({0, 0, 320, 50},
                          {.fontSize = 20, .alignment = platform::TextAlignment::Center, .text = kDraftBoxTitle});
  // The label covers x 0 to 320 over 50 points of height, so it goes under the back button rather
  // than on top of it.
  topBar_->insertSubviewBelow(titleLabel_, backButton_);
  clearButton_ = makeCustomButton({270, 0, 45, 50}, {.title = kDraftBoxClearTitle, .titleFontSize = 15}, self,
                                  &DraftBoxController::clearButtonClicked);
  clearButton_->setHidden(datasource_.empty());
  topBar_->addSubview(clearButton_);
  view()->insertSubview(topBar_, 0);
}

void DraftBoxController::initMainView() {
  auto self = std::static_pointer_cast<DraftBoxController>(shared_from_this());
  tableView_ = platform::TableView::create(
      {0, kTitleBarHeight, view()->bounds().width(), byScreenHeight(kShortTableHeight, kTallTableHeight)});
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  // Both links are weak because the controller owns the table; strong ones would keep the two
  // alive in a cycle.
  tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  view()->insertSubviewBelow(tableView_, topBar_);
}

void DraftBoxController::usingTheme() {
  const Color background = byTheme(Color::rgb255(236, 236, 236), Color::rgb255(36, 37, 41));
  view()->setBackgroundColor(background);
  tableView_->setBackgroundColor(background);
  paintTitleBar(*topBar_);
  const Color title = byTheme(Color::white(), Color::rgb255(209, 216, 220));
  titleLabel_->setTextColor(title);
  clearButton_->setTitleColor(title, platform::ControlState::Normal);
  backButton_->setAlpha(byTheme(1.0, 0.5));
}

void DraftBoxController::addNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kSendPostSuccessNotification,
                     platform::weakCallback(this, [](DraftBoxController& self, const platform::Notification& n) {
                       self.reciveSendPostSuccessNotification(n);
                     }));
  // Either notice can mean that the stored list differs from the copy, so the list is read again
  // as a whole instead of being patched.
  for (const char* name : {kSendPostFaildNotification, kDraftListDidChangedNotification})
    center.addObserver(this, name, platform::weakCallback(this, [](DraftBoxController& self, const platform::Notification&) {
                         self.reloadData();
                       }));
}

// The empty list's picture and words, made the first time the list is empty.
void DraftBoxController::showTipView(bool shown) {
  // Hiding a tip that was never made needs no view, so a box that always has drafts doesn't build
  // one.
  if (!tipView_ && !shown) return;
  if (!tipView_) {
    const platform::Rect bounds = tableView_->bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    tipView_ = platform::View::create(bounds);
    tipView_->setBackgroundColor(tableView_->backgroundColor());
    tipView_->setHidden(true);
    // Picture and words are both centred across. In a table of 320 by 409 the picture covers x 137
    // to 183 and y 123.5 to 185.5, and the words start at y 204.5, 19 points below it.
    auto picture = platform::ImageView::create({w / 2 - 23, h / 2 - 81, 46, 62});
    picture->setImage(platform::Image::imageNamed(kDraftBoxEmptyImage));
    picture->setAlpha(byTheme(1.0, 0.5));
    tipView_->addSubview(picture);
    auto words = makeLabel({w / 2 - 90, h / 2, 180, 40}, {.fontSize = 14,
                                                          .alignment = platform::TextAlignment::Center,
                                                          .text = kDraftBoxEmptyText,
                                                          .textColor = Color::lightGray()});
    words->setNumberOfLines(0);
    words->setLineBreakMode(platform::LineBreakMode::CharWrap);
    tipView_->addSubview(words);
    tableView_->addSubview(tipView_);
  }
  tipView_->setHidden(!shown);
}

// ---- Table -------------------------------------------------------------------------------

int DraftBoxController::numberOfRowsInSection(platform::TableView&, int) {
  // Answering the row count also keeps the clear button and the empty tip in step with the list.
  // The count includes the placeholder, which gives the open tool row its place. showTipView reads
  // the table's bounds, so tableView_ must be set by now.
  const bool empty = datasource_.empty();
  if (clearButton_) clearButton_->setHidden(empty);
  showTipView(empty);
  return static_cast<int>(datasource_.size());
}

std::shared_ptr<platform::TableViewCell> DraftBoxController::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                                   const IndexPath& indexPath) {
  auto self = std::static_pointer_cast<DraftBoxController>(shared_from_this());
  const int row = indexPath.row;
  // The tool row is recognised by position alone. heightForRowAtIndexPath makes the same test, and
  // the two must agree or a row gets the other kind's height.
  if (selectedIndex_ != kNoSelectedDraft && row == selectedIndex_ + 1) {
    auto cell = std::dynamic_pointer_cast<DraftBoxToolCell>(tableView.dequeueReusableCellWithIdentifier(kDraftToolCellIdentifier));
    if (!cell) cell = makeToolRow();
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // Set for reused cells as well as new ones, whereas the Escape handling in makeToolRow is set
    // up once, when a cell is made.
    cell->setDelegate(std::weak_ptr<DraftBoxToolCellDelegate>(self));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<DraftBoxNormalCell>(tableView.dequeueReusableCellWithIdentifier(kDraftNormalCellIdentifier));
  if (!cell) cell = DraftBoxNormalCell::initWithStyle(platform::TableViewCellStyle::Default, kDraftNormalCellIdentifier);
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  cell->setDelegate(std::weak_ptr<DraftBoxNormalCellDelegate>(self));
  const Value& record = platform::valueAt(datasource_, static_cast<std::size_t>(row));
  // The row serves directly as the index because the placeholder fills the tool row's slot: with
  // draft 1 open, row 2 is the tool row and row 3 shows element 3.
  cell->setModel(DraftBoxNormalCellModel::fromDraft(record, row == selectedIndex_));
  cell->setIndex(row);
  return cell;
}

double DraftBoxController::heightForRowAtIndexPath(platform::TableView&, const IndexPath& indexPath) {
  if (selectedIndex_ != kNoSelectedDraft && indexPath.row == selectedIndex_ + 1) return kDraftToolCellHeight;
  return kDraftNormalCellHeight;
}

// With a tool row open no row can be edited, so commitEditingStyle may erase a single element
// without leaving a placeholder behind or having to shift selectedIndex_.
bool DraftBoxController::canEditRowAtIndexPath(platform::TableView&, const IndexPath&) {
  return selectedIndex_ == kNoSelectedDraft;
}

void DraftBoxController::commitEditingStyle(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                                            const IndexPath& indexPath) {
  if (style != platform::TableViewCellEditingStyle::Delete) return;
  const int row = indexPath.row;
  if (!isDraft(datasource_, row)) return;
  // Copied before the erase, since the completion block needs the record after it has left the
  // list.
  const Value chosen = datasource_[row];
  try {
    datasource_.erase(static_cast<std::size_t>(row));
    if (datasource_.empty()) {
      clearButton_->setHidden(true);
      tableView.setEditing(false);
    }
    platform::Transaction::begin();
    // The store is changed only when the transaction completes: its change notice leads to
    // reloadData, which would otherwise replace the rows while the deletion is still running.
    platform::Transaction::setCompletionBlock([chosen] { removeChosenDraft(chosen); });
    tableView.beginUpdates();
    tableView.deleteRowsAtIndexPaths({{0, row}}, platform::TableViewRowAnimation::Top);
    tableView.endUpdates();
    platform::Transaction::commit();
  } catch (const std::exception&) {
    // A list out of step with the table is set right by the store's reload.
  }
}

void DraftBoxController::didSelectRowAtIndexPath(platform::TableView&, const IndexPath& indexPath) {
  selectRow(indexPath.row, false);
}

// A tap on draft `row`: opens its tool row, closes it, or moves it there. The
// marker's tap does the same without the scroll, reloading the draft it leaves.
void DraftBoxController::selectRow(int row, bool fromMarker) {
  const int old = selectedIndex_;
  // A tap on the tool row itself changes nothing. This return and the two below come before
  // Transaction::begin, so none of them leaves a transaction open.
  if (old != kNoSelectedDraft && row == old + 1) return;
  if (old != kNoSelectedDraft && row == old) {
    // Selection and list are changed before the table is told, because the table's questions about
    // rows are answered from them.
    selectedIndex_ = kNoSelectedDraft;
    if (static_cast<std::size_t>(row + 1) < datasource_.size()) datasource_.erase(static_cast<std::size_t>(row + 1));
    tableView_->deleteRowsAtIndexPaths({{0, row + 1}}, platform::TableViewRowAnimation::Automatic);
    return;
  }
  if (row < 0 || static_cast<std::size_t>(row) >= datasource_.size()) return;
  std::weak_ptr<DraftBoxController> weak = std::static_pointer_cast<DraftBoxController>(shared_from_this());
  platform::Transaction::begin();
  if (old == kNoSelectedDraft) {
    selectedIndex_ = row;
    // For row 2 the placeholder becomes element 3, pushing the later drafts down by one. It is
    // found through selectedIndex_, not by its content.
    datasource_.insert(datasource_.begin() + row + 1, kDraftBoxHolder);
    if (!fromMarker)
      platform::Transaction::setCompletionBlock([weak, row] {
        // The screen may be gone, or its list reloaded and shorter, by the time the block runs;
        // hence the weak pointer and the size test.
        auto self = weak.lock();
        if (self && self->datasource_.size() > static_cast<std::size_t>(row + 1)) self->showToolRowIfHidden(row + 1);
      });
    tableView_->insertRowsAtIndexPaths({{0, row + 1}}, platform::TableViewRowAnimation::Automatic);
  } else {
    // Taking out the old placeholder moves the drafts below it up by one. With draft 1 open and
    // row 4 tapped, element 2 goes, the tapped draft becomes 3 and the new placeholder 4. With
    // draft 4 open and row 1 tapped, the draft stays 1 and the placeholder goes in at 2.
    const int moved = old < row ? row - 1 : row;
    datasource_.erase(static_cast<std::size_t>(old + 1));
    datasource_.insert(datasource_.begin() + moved + 1, "");
    selectedIndex_ = moved;
    if (!fromMarker)
      platform::Transaction::setCompletionBlock([weak] {
        auto self = weak.lock();
        if (self && self->selectedIndex_ != kNoSelectedDraft) self->showToolRowIfHidden(self->selectedIndex_ + 1);
      });
    tableView_->beginUpdates();
    // The deletion is given in the numbering before the update and the insertion in the numbering
    // after it: in the first case above, row 2 goes and row 4 comes.
    tableView_->deleteRowsAtIndexPaths({{0, old + 1}}, platform::TableViewRowAnimation::Top);
    tableView_->insertRowsAtIndexPaths({{0, moved + 1}}, platform::TableViewRowAnimation::Top);
    // Also numbered as before the update, so it names the draft being left even when the new tool
    // row opens above it.
    if (fromMarker) tableView_->reloadRowsAtIndexPaths({{0, old}}, platform::TableViewRowAnimation::None);
    tableView_->endUpdates();
  }
  platform::Transaction::commit();
}

// A tool row opens in place under its draft: while it is open, Escape closes
// it as a tap on its draft does, and only then leaves the box.
std::shared_ptr<DraftBoxToolCell> DraftBoxController::makeToolRow() {
  auto cell = DraftBoxToolCell::initWithStyle(platform::TableViewCellStyle::Default, kDraftToolCellIdentifier);
  // The last function asks whether a tool row is open, not whether the cell exists, because the
  // table can keep a closed row's cell for reuse.
  platform::EscapeKey::leavesBy(
      cell, platform::weakCallback(this, [](DraftBoxController& self) { self.closeToolRow(); }),
      [weak = platform::weakSelf(this)] {
        auto self = weak.lock();
        return self && self->selectedIndex_ != kNoSelectedDraft;
      });
  return cell;
}

// Closes the open tool row as a tap on its draft does.
void DraftBoxController::closeToolRow() {
  // Passing the open draft's own row takes selectRow's closing branch, which returns before
  // fromMarker is read.
  if (selectedIndex_ != kNoSelectedDraft) selectRow(selectedIndex_, false);
}

// Scrolls the tool row up to the table's lower edge when part of it is hidden there.
void DraftBoxController::showToolRowIfHidden(int toolRow) {
  // This runs from a completion block, when a reload may already have removed the row.
  if (toolRow >= tableView_->numberOfRowsInSection(0)) return;
  const platform::Rect rowRect = tableView_->rectForRowAtIndexPath({0, toolRow});
  // Height of the row's part above the table's lower edge, negative if the row lies wholly below
  // it. At offset 100, height 409 and row top 480 it is 29, so a row 60 high is scrolled up.
  const double shown = tableView_->contentOffset().y + tableView_->frame().height() - rowRect.y();
  if (shown < rowRect.height())
    tableView_->scrollToRowAtIndexPath({0, toolRow}, platform::TableViewScrollPosition::Bottom, true);
}

// ---- Rows ----------------------------------------------------------------------------------

void DraftBoxController::draftBoxNormalCellDidClicked(DraftBoxNormalCell& cell) {
  // The table is asked for the row because a tool row opening or closing above a cell changes its
  // number while the cell stays on screen.
  if (auto path = tableView_->indexPathForCell(&cell)) selectRow(path->row, true);
}

// The draft is the row above its tool cell: tool row 3 gives 2. The result is -1 when the cell is
// no longer in the table or no draft stands above it, and the callers then do nothing.
int DraftBoxController::draftRowOf(DraftBoxToolCell& cell) const {
  auto path = tableView_->indexPathForCell(&cell);
  if (!path) return -1;
  const int row = path->row - 1;
  return isDraft(datasource_, row) ? row : -1;
}

void DraftBoxController::editButtonClicked(DraftBoxToolCell& cell, platform::Button&) {
  const int row = draftRowOf(cell);
  if (row >= 0) clickedCellAtIndexPath(row);
}

// Reopens the draft in its composer, presented over the box. The draft stays
// in the store; what the composer saves or sends comes back as a store change.
void DraftBoxController::clickedCellAtIndexPath(int row) {
  // A reference into datasource_, so it must not be used once something may have reloaded the
  // list. A draft of a type other than new thread, or of none, opens in the reply composer.
  const Value& draft = datasource_[row];
  if (platform::plainTextOf(draft, kDraftTypeKey) == kDraftTypeNewThread) {
    auto composer = std::make_shared<PostNewPostViewController2>();
    composer->setDraft(draft);
    presentModalFlow(*this, composer, &ModalContainers::setPostNewPostNavController);
  } else {
    auto composer = std::make_shared<ReplyPostViewController2>();
    composer->setDraft(draft);
    presentModalFlow(*this, composer, &ModalContainers::setReplyPostNavController);
  }
}

void DraftBoxController::deleteButtonClicked(DraftBoxToolCell& cell, platform::Button&) {
  const int row = draftRowOf(cell);
  if (row < 0) return;
  // Same order as in commitEditingStyle: copy the record, set the completion block, change list
  // and table, and let the commit lead to the store's deletion.
  const Value chosen = datasource_[row];
  platform::Transaction::begin();
  platform::Transaction::setCompletionBlock([chosen] { removeChosenDraft(chosen); });
  removeDraftAndToolRow(row);
  platform::Transaction::commit();
}

void DraftBoxController::sendButtonClicked(DraftBoxToolCell& cell, platform::Button&) {
  // Asked before the row is touched, so a refused draft stays listed with its tool row open. An
  // answer without a case of its own ends the tap without a notice.
  switch (sendPostQueue().canSendPost()) {
    case kSendPostBusy:
      return showNotice(kDraftBoxBusyNotice);
    case kSendPostTooSoon:
      return showNotice(kDraftBoxTooSoonNotice);
    case kSendPostAllowed:
      break;
    default:
      return;
  }
  const int row = draftRowOf(cell);
  if (row < 0) return;
  // The copy is needed because the list entry goes first. The rows are taken off before sending,
  // since a store change can reload the list and row would then mean another draft.
  const Value draft = datasource_[row];
  removeDraftAndToolRow(row);
  // The queue takes the draft out of the store by its "temp_id" and puts it
  // back with its reason if sending fails; both come back as store changes.
  sendPostQueue().sendPost(draft);
}

// Takes a draft and its open tool row off the list and the table.
void DraftBoxController::removeDraftAndToolRow(int draftRow) {
  // Expects the tool row to be open right under draftRow. The higher element is erased first so
  // that the lower index still holds: for draft 2, element 3 goes and then 2. The selection is
  // dropped before endUpdates, so the table finds no tool row when it asks again.
  tableView_->beginUpdates();
  datasource_.erase(static_cast<std::size_t>(draftRow + 1));
  datasource_.erase(static_cast<std::size_t>(draftRow));
  tableView_->deleteRowsAtIndexPaths({{0, draftRow}, {0, draftRow + 1}}, platform::TableViewRowAnimation::Top);
  selectedIndex_ = kNoSelectedDraft;
  tableView_->endUpdates();
}

// ---- Whole list ------------------------------------------------------------------------------

void DraftBoxController::reloadData() {
  // The stored list has no placeholder, so the selection must be dropped along with the old copy,
  // or the draft after the selected one would be drawn as a tool row. Before the table exists only
  // the data is refreshed.
  datasource_ = sendPostQueue().loadDraft();
  selectedIndex_ = kNoSelectedDraft;
  if (!tableView_) return;
  tableView_->setEditing(false);
  clearButton_->setHidden(datasource_.empty());
  tableView_->reloadData();
}

void DraftBoxController::clearButtonClicked() {
  auto dialog = platform::AlertDialog::initWithTitle(
      "", kDraftBoxClearQuestion,
      std::static_pointer_cast<platform::AlertDialogDelegate>(std::static_pointer_cast<DraftBoxController>(shared_from_this())),
      kDraftBoxClearCancel, {kDraftBoxClearConfirm});
  // The tag lets didDismissWithButtonIndex tell this question from another dialog that reports to
  // the same delegate.
  dialog->setTag(kDraftBoxClearDialogTag);
  dialog->show();
}

void DraftBoxController::didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // Index 0 is the cancel button; the one other button confirms.
  if (dialog.tag() != kDraftBoxClearDialogTag || buttonIndex == 0) return;
  // Refused, the drafts stay stored and listed; the notice has said so.
  if (!saveAct([] { sendPostQueue().clearDraftBox(); })) return;
  clearButton_->setHidden(true);
  datasource_ = Value::array();
  tableView_->reloadData();
}

void DraftBoxController::backButtonClicked() {
  // Outside a container there is nothing to pop, and the tap has no effect.
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

void DraftBoxController::viewDidDisappear(bool animated) {
  ThemedScreen::viewDidDisappear(animated);
  // Cleared on leaving rather than on arrival, so that drafts saved while the box was showing are
  // covered too.
  sendPostQueue().clearNewSaveFlag();
}

// ---- Notices and the result banner ------------------------------------------------------------

// One notice at a time: a refusal asked for while one is up shows nothing.
void DraftBoxController::showNotice(const std::string& text) {
  if (HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(
      view(), text, kDraftBoxNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(std::static_pointer_cast<DraftBoxController>(shared_from_this())));
}

void DraftBoxController::hudWasHidden(platform::ProgressHud& hud) {
  // Only the notice held in HUD_ is let go. The reset is what allows showNotice to show another,
  // and hud must not be used after it, as this may have been its last owner.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

void DraftBoxController::reciveSendPostSuccessNotification(const platform::Notification& n) {
  // A notice without a dictionary, or with a result of another type, shows no banner. The list
  // isn't touched here; its changes come with the store's own notice.
  const Value* result = recordOf(n);
  if (result && platform::plainTextOf(*result, kSendResultTypeKey) == kSendResultPost) showSentBanner(*result);
}

void DraftBoxController::showSentBanner(const Value& payload) {
  auto banner = PostQueueTipView::initWithFrame({0, kTitleBarHeight, view()->bounds().width(), kDraftBoxBannerHeight});
  // Placed under the title bar in the view order, so the bar covers whatever part of the banner
  // overlaps it. The payload goes along and comes back in didClickedViewData when the banner is
  // tapped.
  view()->insertSubviewBelow(banner, topBar_);
  banner->showWithmessage(kDraftBoxPostSentText, kDraftBoxBannerSeconds,
                          std::static_pointer_cast<PostQueueTipViewDelegate>(
                              std::static_pointer_cast<DraftBoxController>(shared_from_this())),
                          true, payload);
}

void DraftBoxController::postQueueTipViewDidDismissed(PostQueueTipView&) {
  tableView_->setContentInset({0, 0, 0, 0});
}

void DraftBoxController::didClickedViewData(PostQueueTipView&, const Value& data) {
  if (platform::plainTextOf(data, kSendResultTypeKey) != kSendResultPost) return;
  // The opener is looked up at the tap and may be unset. Without it, without a container, or if it
  // returns no page, the tap does nothing.
  const auto& open = ScreenOpeners::shared().threadPage;
  auto container = ParentViewController::containerOf(*this);
  if (!open || !container) return;
  const std::string postId = platform::textOf(data, kSendResultPostIdKey);
  if (auto page = open(postId, PortalHosts::urlWithId(PortalHost::MobileWeb, kDraftBoxThreadPathFormat, postId), 1))
    container->pushChildViewController(page);
}

}  // namespace vorn
