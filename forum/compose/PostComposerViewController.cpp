/*
 * Runs the working parts of a post composer: a header form above a table of photo rows, a toolbar
 * that rides on the keyboard, and the draft record behind them. Typed text goes into dataSource_
 * and photos into commentList_; saveData() joins the two and hands the record to the send queue as
 * the editing draft. The album picker, the camera and the photo editor work on tempCommentList_ or
 * editedComment_, which reach commentList_ when their finish callback comes. Sending, saving and
 * discarding end in doBack(), which sets closed_ and stops the timer.
 */
#include "forum/compose/PostComposerViewController.h"

#include <algorithm>

#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/SaveAct.h"
#include "core/Theme.h"
#include "core/ThemedKeyboard.h"
#include "forum/compose/AssetImages.h"
#include "forum/compose/AssetsLibraryHelper.h"
#include "forum/compose/PostCellModel.h"
#include "forum/compose/SendPostQueue.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBarNotice.h"
#include "ui/PostEmojiKeyBoard.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::IndexPath;
using platform::Value;
using platform::ControlState::Disabled;
using platform::ControlState::Highlighted;
using platform::ControlState::Normal;

constexpr double kNavBarHeight = 51;
constexpr double kToolbarHeight = PostNewPostBottomBar::kHeight;
// Room left under the last photo. It stays on top of the keyboard's height while one is up, so a
// keyboard of 216 points gives a bottom inset of 256.
constexpr double kTableBottomInset = 40;
constexpr double kMinimumVideoSeconds = 5;

// A photo from the camera starts with the explicit turn "0", while one from the album has no turn
// key until it is rotated. Readers of the key must accept both; the conversions of PostCellModel
// take a missing turn as upright.
Value pictureEntry(const std::string& url, bool fromCamera) {
  Value entry = platform::dictionary();
  entry[kDraftPicKey] = url;
  if (fromCamera) entry[kDraftOrientationKey] = "0";
  entry[kDraftPicTextKey] = "";
  return entry;
}

// Whether the keyboard types into `view` or into a view inside it.
bool holdsKeyboard(const platform::View& view) {
  // The first responder may be absent or may be something other than a view. The cast then gives
  // null, the loop does not run and the answer is false.
  auto* first = dynamic_cast<platform::View*>(platform::Responder::currentFirstResponder());
  for (auto* v = first; v; v = v->superview().get())
    if (v == &view) return true;
  return false;
}

// Keeps a missing key apart from an empty text: the first gives no value, the second an empty
// string.
std::optional<std::string> optionalText(const Value& entry, const char* key) {
  if (!platform::hasKey(entry, key)) return std::nullopt;
  return platform::plainTextOf(entry, key);
}

}  // namespace

// A fresh composer holds a complete, empty new-thread record. setDraft() replaces the whole
// record, so what is set here does not carry over into a reopened draft.
PostComposerViewController::PostComposerViewController()
    : dataSource_(platform::dictionary()),
      commentList_(platform::array()),
      tempCommentList_(platform::array()) {
  dataSource_[kDraftTitleKey] = "";
  dataSource_[kDraftContentKey] = "";
  dataSource_[kDraftTypeKey] = kDraftTypeNewThread;
  dataSource_[kDraftPicDataKey] = commentList_;
}

// The observers are removed under the same address that addNotifications() registered them with.
// The class has several bases, and a pointer to one of them could hold another address and match
// nothing, so both places must cast from this class.
PostComposerViewController::~PostComposerViewController() {
  if (timer_) platform::RunLoop::main().cancel(timer_);
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

void PostComposerViewController::setForumId(const std::string& id) {
  forumId_ = id;
  dataSource_[kDraftForumIdKey] = id;
}

// Puts a kept draft in place of the empty record. From then on Cancel asks about saving even if
// nothing was changed, and viewDidAppear() leaves the keyboard down. It may be called before the
// screen exists: reloadData() then does nothing, and setUpScreen() fills the fields later.
void PostComposerViewController::setDraft(const Value& draft) {
  awaysTipSave_ = true;
  draft_ = draft;
  // A draft that is no dictionary becomes an empty record, and photos that are no array become an
  // empty list below, so that later writes by key and by row find the kind of value they need.
  dataSource_ = platform::isDictionary(draft) ? draft : platform::dictionary();
  forumId_ = platform::plainTextOf(dataSource_, kDraftForumIdKey);
  const Value& pictures = platform::valueFor(dataSource_, kDraftPicDataKey);
  commentList_ = platform::isArray(pictures) ? pictures : platform::array();
  reloadData();
}

const std::shared_ptr<PostEmojiKeyBoard>& PostComposerViewController::emojiKeyBoard() {
  if (!emojiKeyBoard_) emojiKeyBoard_ = PostEmojiKeyBoard::init();
  return emojiKeyBoard_;
}

// ---- Building --------------------------------------------------------------------------

void PostComposerViewController::setUpScreen() {
  // The order counts. usingTheme() paints views that the two calls before it create, the keyboard
  // handlers move the toolbar and the table, and reloadData() writes into the finished fields.
  // painted_ is set right after painting, so a later change of theme leaves the open screen alone.
  initNavBar();
  initMain();
  usingTheme();
  painted_ = true;
  addNotifications();
  reloadData();
  // Lets viewDidAppear() raise the keyboard once.
  firstload_ = true;
}

void PostComposerViewController::initNavBar() {
  auto me = self<PostComposerViewController>();
  navBar_ = platform::View::create({0, 0, 320, kNavBarHeight});
  view()->insertSubview(navBar_, 0);
  cancelButton_ = makeCustomButton({10, 0, 50, 50}, {.title = kComposerCancelTitle, .titleFontSize = 15}, me,
                                   &PostComposerViewController::onlyDoBack);
  navBar_->addSubview(cancelButton_);
  titleLabel_ = makeLabel({0, 0, 320, 50},
                          {.fontSize = 20, .alignment = platform::TextAlignment::Center, .text = navTitleText()});
  titleLabel_->setUserInteractionEnabled(false);
  navBar_->addSubview(titleLabel_);
  sendButton_ = makeCustomButton({270, 0, 45, 50}, {.title = kComposerSendTitle, .titleFontSize = 15}, me,
                                 &PostComposerViewController::doPost);
  // Stays off until reloadSendButtonState() finds the record fit to send; the reloadData() at the
  // end of setUpScreen() asks for the first time.
  sendButton_->setEnabled(false);
  navBar_->addSubview(sendButton_);
}

void PostComposerViewController::initMain() {
  auto me = self<PostComposerViewController>();
  const double width = view()->bounds().width();
  tableView_ = platform::TableView::create({0, kNavBarHeight, width, byScreenHeight(409.0, 497.0)});
  // The keyboard changes this inset and not the table's frame: layOutOverKeyboard() enlarges it
  // and keyboardWillHide() puts this value back.
  tableView_->setContentInset({0, 0, kTableBottomInset, 0});
  tableView_->setScrollIndicatorInsets({0, 0, kTableBottomInset, 0});
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(me));
  tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(me));
  view()->addSubview(tableView_);

  header_ = platform::View::create({0, 0, width, kComposerHeaderHeight});
  // Must leave contentView_ and placeholder_ set, as makeBody() does: usingTheme() uses both
  // without a check as soon as the screen is built.
  buildHeaderFields(*header_);
  gapStrip_ = platform::View::create({0, 200, 320, 15});
  header_->addSubview(gapStrip_);
  tableView_->setTableHeaderView(header_);

  const double height = view()->bounds().height();
  // This is the bar's starting place. Once a keyboard has come or gone, its place is worked out
  // from screenBottom() instead.
  bottomBar_ = PostNewPostBottomBar::initWithFrame(
      {0, height - (isSystemSevenOrEight() ? 60.0 : kToolbarHeight), width, kToolbarHeight});
  bottomBar_->setDelegate(std::static_pointer_cast<PostNewPostBottomBarDelegate>(me));
  view()->addSubview(bottomBar_);
}

// Builds the body text and its placeholder. The placeholder lies inside the text view and shares
// its font, so it sits where the typing will start, and it takes no touches, so a tap on it
// reaches the body. reloadData() and textViewDidChange() show it while the body is empty.
void PostComposerViewController::makeBody(platform::View& header, const platform::Rect& frame,
                                          const platform::Rect& placeholderFrame, const std::string& placeholder) {
  contentView_ = platform::TextView::create(frame);
  contentView_->setBackgroundColor(Color::clear());
  contentView_->setReturnKeyType(platform::ReturnKeyType::Default);
  contentView_->setFont(platform::Font::systemFont(14));
  bodyDelegate_ = std::make_shared<BodyDelegate>(*this);
  contentView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(bodyDelegate_));
  header.addSubview(contentView_);
  placeholder_ = makeLabel(placeholderFrame, {.fontSize = 14, .text = placeholder});
  placeholder_->setFont(contentView_->font());
  placeholder_->setUserInteractionEnabled(false);
  contentView_->addSubview(placeholder_);
}

// The line is also kept in lines_, from which usingTheme() colours it. A line made after that
// painting would stay without its colour.
std::shared_ptr<platform::View> PostComposerViewController::makeLine(platform::View& header,
                                                                     const platform::Rect& frame) {
  auto line = platform::View::create(frame);
  header.addSubview(line);
  lines_.push_back(line);
  return line;
}

// Needs the navigation bar, the table and the header form to exist, since it paints them without
// checks. paintFields() comes last, so what it sets wins over the colours given here.
void PostComposerViewController::usingTheme() {
  const bool day = isDayTheme();
  view()->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(49, 50, 55));
  tableView_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  header_->setBackgroundColor(day ? Color::white() : Color::rgb255(49, 50, 55));
  gapStrip_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  navBar_->setBackgroundColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  const Color barText = day ? Color::white() : Color::rgb255(209, 216, 220);
  titleLabel_->setTextColor(barText);
  cancelButton_->setTitleColor(barText, Normal);
  sendButton_->setTitleColor(barText, Normal);
  if (day) {
    cancelButton_->setTitleColor(Color::rgb255(162, 218, 247), Highlighted);
    sendButton_->setTitleColor(Color::rgb255(162, 218, 247), Highlighted);
    sendButton_->setTitleColor(Color::rgb255(162, 218, 247), Disabled);
  } else {
    cancelButton_->setTitleColor(Color::rgb255(151, 178, 193), Disabled);
    sendButton_->setTitleColor(Color::rgb255(49, 50, 55), Highlighted);
    sendButton_->setTitleColor(Color::rgb255(151, 178, 193), Disabled);
  }
  for (const auto& line : lines_) line->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(27, 29, 30));
  placeholder_->setTextColor(day ? Color::rgb255(195, 195, 195) : Color::rgb255(165, 175, 187));
  contentView_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  useThemedKeyboard(*contentView_);
  paintFields(day);
}

// The screen keeps the colours it opened in.
void PostComposerViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  // A notice that comes before the screen is built has nothing to paint; setUpScreen() then paints
  // in the theme of its own moment.
  if (painted_ || !isViewLoaded() || !navBar_) return;
  usingTheme();
  painted_ = true;
}

void PostComposerViewController::addNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // The destructor removes all three observers by this owner.
  const void* owner = static_cast<const void*>(this);
  center.addObserver(owner, platform::kKeyboardWillShowNotification,
                     platform::weakCallback(this, [](PostComposerViewController& me, const platform::Notification& n) {
                       me.keyboardWillShow(n);
                     }));
  center.addObserver(owner, platform::kKeyboardWillHideNotification,
                     platform::weakCallback(this, [](PostComposerViewController& me, const platform::Notification& n) {
                       me.keyboardWillHide(n);
                     }));
  // Whatever its name suggests, this notice ends the editing and so puts the keyboard away.
  center.addObserver(owner, kDisplayKeyboard,
                     platform::weakCallback(this, [](PostComposerViewController& me, const platform::Notification&) {
                       me.view()->endEditing(true);
                     }));
}

void PostComposerViewController::viewDidAppear(bool animated) {
  ThemedScreen::viewDidAppear(animated);
  // The screen also appears again when a picker or an editor that covered it closes. firstload_ is
  // false by then, so the keyboard does not jump up after choosing a photo. A reopened draft opens
  // without the keyboard too.
  if (!firstload_ || !platform::isNull(draft_)) return;
  firstload_ = false;
  if (auto field = firstField()) field->becomeFirstResponder();
}

// ---- The record ------------------------------------------------------------------------

void PostComposerViewController::reloadData() {
  // Copies the record into the views, never the other way. Before the view and its body exist
  // there is nothing to fill, which is why setDraft() may call this early.
  if (!isViewLoaded() || !contentView_) return;
  const std::string body = platform::plainTextOf(dataSource_, kDraftContentKey);
  contentView_->setText(body);
  placeholder_->setHidden(!body.empty());
  reloadFields();
  tableView_->reloadData();
  reloadSendButtonState();
}

void PostComposerViewController::reloadSendButtonState() {
  // The button is missing until the navigation bar is built.
  if (sendButton_) sendButton_->setEnabled(checkSendable());
}

void PostComposerViewController::saveData() {
  // Edits of photos and captions change commentList_ alone, so the list is put into the record
  // before the record is handed on. Without this line the editing draft would keep an older list
  // of photos.
  dataSource_[kDraftPicDataKey] = commentList_;
  const bool kept = sendPostQueue().saveEditingDraft(dataSource_);
  if (kept) autosaveRefusalTold_ = false;
  // Remembers the outcome of the latest save for timerEvent(). If one save is kept and the next
  // refused before the timer fires, the refusal is what gets told.
  autosaveKept_ = kept;
  // The first save starts the timer and later ones find it running. The timer saves nothing
  // itself: the record is written at every call of this method, and the timer merely reports how
  // that went.
  if (timer_) return;
  timer_ = platform::RunLoop::main().schedule(
      kComposerAutosaveSeconds, platform::weakCallback(this, [](PostComposerViewController& me) { me.timerEvent(); }),
      kComposerAutosaveSeconds);
}

bool PostComposerViewController::isAutosaveTimerRunning() const {
  return timer_ && platform::RunLoop::main().isScheduled(timer_);
}

// The autosave is said only when the record is on disk; a refused one is
// told once until a save is kept again.
void PostComposerViewController::timerEvent() {
  if (autosaveKept_)
    return platform::StatusBarNotice::shared().showWithStatus(kComposerAutosaveNotice, kComposerAutosaveNoticeSeconds,
                                                              true);
  if (autosaveRefusalTold_) return;
  autosaveRefusalTold_ = true;
  tellSaveRefused();
}

void PostComposerViewController::showNotice(const std::string& text) {
  // One notice at a time: while one is up, another is dropped and not queued. hudWasHidden() makes
  // room for the next.
  if (hud_ || !isViewLoaded()) return;
  hud_ = platform::ProgressHud::showTextNotice(view(), text, kComposerNoticeSeconds,
                                               std::static_pointer_cast<platform::ProgressHudDelegate>(
                                                   self<PostComposerViewController>()));
}

void PostComposerViewController::hudWasHidden(platform::ProgressHud& hud) {
  // A notice other than the current one must not clear hud_, or a second text could be shown over
  // the one still up.
  if (hud_.get() != &hud) return;
  hud_->removeFromSuperview();
  hud_ = nullptr;
}

// ---- The photo table -------------------------------------------------------------------

int PostComposerViewController::numberOfRowsInSection(platform::TableView&, int) {
  // The table believes this count, so commentList_ must be changed before the table is told to
  // delete a row.
  return static_cast<int>(commentList_.size());
}

std::shared_ptr<platform::TableViewCell> PostComposerViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<PostCell>(tableView.dequeueReusableCellWithIdentifier(kPostCellIdentifier));
  // A reused row already has this composer as its delegate, so it is set once, when the row is
  // made.
  if (!cell) {
    cell = PostCell::initWithStyle(platform::TableViewCellStyle::Default, kPostCellIdentifier);
    cell->setDelegate(std::static_pointer_cast<PostCellDelegate>(self<PostComposerViewController>()));
  }
  const Value& entry = platform::valueAt(commentList_, static_cast<std::size_t>(indexPath.row));
  // PostCell ignores a model that it already shows. A new model for every call makes sure that a
  // changed caption or turn is really painted.
  auto model = std::make_shared<PostCellModel>();
  model->setAssetUrl(platform::plainTextOf(entry, kDraftPicKey));
  model->setDescriptionString(platform::plainTextOf(entry, kDraftPicTextKey));
  model->setOrientation(platform::plainTextOf(entry, kDraftOrientationKey));
  // Rows count from 1: the first of three photos gets index 1 and total 3. The row keeps these
  // numbers until it is bound again, which is why deleting and moving reload the rows at the ends.
  cell->setIndex(indexPath.row + 1);
  cell->setTotalIndex(static_cast<std::int32_t>(commentList_.size()));
  cell->bindModel(model);
  return cell;
}

double PostComposerViewController::heightForRowAtIndexPath(platform::TableView&, const IndexPath&) {
  return kPostCellHeight;
}

void PostComposerViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // Only a drag by the finger closes the keyboard. The code also scrolls the table to bring an
  // edited field into sight, and ending the editing then would stop the very editing it scrolls
  // for.
  if (&scrollView == tableView_.get() && tableView_->isDragging()) view()->endEditing(true);
}

// Asks the table for the row's present place. The index stored in the cell can be out of date
// after a deletion, which rebinds no more than the first and last rows. The result is -1 when the
// table does not know the cell or the list is shorter than its row; callers then do nothing.
int PostComposerViewController::rowOf(const PostCell& cell) const {
  const auto path = tableView_->indexPathForCell(&cell);
  if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= commentList_.size()) return -1;
  return path->row;
}

// ---- Row buttons -----------------------------------------------------------------------

void PostComposerViewController::didClickedDeleteButton(PostCell& cell, platform::Button&) {
  const int row = rowOf(cell);
  if (row >= 0) deleteRow(row);
}

// Expects a valid row; both callers check it. The entry leaves commentList_ before the table
// deletes the row, because the table's new row count must match the list.
void PostComposerViewController::deleteRow(int row) {
  platform::Transaction::begin();
  // Runs after the deletion has finished and gives the new first and last rows their numbers.
  // Deleting the first of four photos leaves three, so rows 0 and 2 are reloaded; the middle row
  // stays a middle row. With one photo left the two are the same row, named once, and with none
  // there is nothing to reload.
  platform::Transaction::setCompletionBlock(platform::weakCallback(this, [](PostComposerViewController& me) {
    const int left = static_cast<int>(me.commentList_.size());
    if (left == 1) me.tableView_->reloadRowsAtIndexPaths({{0, 0}}, platform::TableViewRowAnimation::None);
    if (left >= 2)
      me.tableView_->reloadRowsAtIndexPaths({{0, 0}, {0, left - 1}}, platform::TableViewRowAnimation::None);
  }));
  commentList_.erase(commentList_.begin() + row);
  tableView_->deleteRowsAtIndexPaths({{0, row}}, platform::TableViewRowAnimation::Top);
  platform::Transaction::commit();
  saveData();
  reloadSendButtonState();
}

// Works for neighbouring rows alone. The list is swapped while the table moves a row, and the two
// agree only over a distance of one: taking A from the front of A, B, C to the end gives C, B, A
// by a swap but B, C, A by a move.
void PostComposerViewController::moveRow(int from, int to, bool reloadBoth) {
  platform::Transaction::begin();
  if (reloadBoth) {
    // Both rows are rebound after the movement has finished, in rising order, so that they learn
    // their new places.
    platform::Transaction::setCompletionBlock(platform::weakCallback(this, [from, to](PostComposerViewController& me) {
      me.tableView_->reloadRowsAtIndexPaths({{0, std::min(from, to)}, {0, std::max(from, to)}},
                                            platform::TableViewRowAnimation::None);
    }));
  }
  std::swap(commentList_[static_cast<std::size_t>(from)], commentList_[static_cast<std::size_t>(to)]);
  tableView_->moveRowAtIndexPath({0, from}, {0, to});
  platform::Transaction::commit();
  saveData();
}

void PostComposerViewController::didClickedUpMoveButton(PostCell& cell, platform::Button&) {
  const int row = rowOf(cell);
  // Covers both the first row, which cannot go higher, and the -1 of an unknown one.
  if (row <= 0) return;
  const int last = static_cast<int>(commentList_.size()) - 1;
  // A reload is needed when the move changes which photo is first or last. With four photos that
  // is true going up from row 3 or row 1; from row 2 to row 1 both photos stay in the middle and
  // nothing is reloaded.
  moveRow(row, row - 1, row == last || row == 1);
}

void PostComposerViewController::didClickedDownMoveButton(PostCell& cell, platform::Button&) {
  const int row = rowOf(cell);
  const int last = static_cast<int>(commentList_.size()) - 1;
  // For an empty list last is -1 and the row is -1 too, so this returns before anything is
  // indexed.
  if (row < 0 || row >= last) return;
  // The mirror of the upward case: with four photos, leaving row 0 or arriving at row 3 reloads
  // both rows, while going from 1 to 2 does not.
  moveRow(row, row + 1, row == 0 || row + 1 == last);
}

// ---- Captions --------------------------------------------------------------------------

void PostComposerViewController::descriptionDidChanged(PostCell& cell, const std::string& text) {
  const int row = rowOf(cell);
  if (row < 0) return;
  // The table is not reloaded, as the row already shows the text it has just reported.
  commentList_[static_cast<std::size_t>(row)][kDraftPicTextKey] = text;
  saveData();
}

void PostComposerViewController::descriptionViewBeginEdit(PostCell& cell, platform::TextView&) {
  // The row is remembered, not its caption. layOutOverKeyboard() needs the row to scroll to it,
  // and emojiTarget() finds the caption through it.
  firstResonsderView_ = std::static_pointer_cast<platform::View>(cell.shared_from_this());
  bottomBar_->setShowHidenKeyBoard(true);
  // No photo can be added from the toolbar while a caption is edited. The camera and album buttons
  // come back when the keyboard hides or the body is edited.
  bottomBar_->setShowCamera(false);
  bottomBar_->setShowFace(false);
  bottomBar_->setShowAlumb(false);
  const int row = rowOf(cell);
  if (row >= 0) tableView_->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Top, true);
}

void PostComposerViewController::descriptionViewDidBeginEdit(PostCell&, platform::TextView&) {
  // Set again although the step before editing did so: a field that loses the focus in between
  // switches both off in fieldDidEndEditing().
  bottomBar_->setShowFace(true);
  bottomBar_->setShowHidenKeyBoard(true);
  bottomBar_->reloadButtons();
  followVisibleKeyboard();
}

void PostComposerViewController::descriptionViewDidEndEdit(PostCell&, platform::TextView& view) {
  fieldDidEndEditing(view);
}

void PostComposerViewController::fieldDidEndEditing(platform::View& field) {
  // Takes away an emoji board that stood in for the keyboard, so the field's next editing starts
  // with the system one. The two kinds of text field share no common setter here, hence the two
  // casts; for any other view just the buttons change.
  if (auto* text = dynamic_cast<platform::TextView*>(&field)) {
    text->setInputView(nullptr);
  } else if (auto* line = dynamic_cast<platform::TextField*>(&field)) {
    line->setInputView(nullptr);
  }
  bottomBar_->setShowFace(false);
  bottomBar_->setShowHidenKeyBoard(false);
  bottomBar_->reloadButtons();
}

// ---- The body --------------------------------------------------------------------------

bool PostComposerViewController::textViewShouldBeginEditing(platform::TextView& textView) {
  if (&textView != contentView_.get()) return true;
  // Has to be set before the keyboard's layout runs: layOutOverKeyboard() ignores a keyboard that
  // is not held by the remembered view.
  firstResonsderView_ = contentView_;
  bottomBar_->setShowCamera(true);
  bottomBar_->setShowFace(true);
  bottomBar_->setShowAlumb(true);
  bottomBar_->setShowHidenKeyBoard(true);
  // The header is the table's first content, so the body's top is its offset.
  tableView_->setContentOffset({0, header_->frame().y() + contentView_->frame().y()}, true);
  return true;
}

void PostComposerViewController::textViewDidBeginEditing(platform::TextView& textView) {
  if (&textView != contentView_.get()) return;
  bottomBar_->setShowFace(true);
  bottomBar_->setShowHidenKeyBoard(true);
  bottomBar_->reloadButtons();
  followVisibleKeyboard();
}

void PostComposerViewController::textViewDidEndEditing(platform::TextView& textView) {
  if (&textView == contentView_.get()) fieldDidEndEditing(textView);
}

void PostComposerViewController::textViewDidChange(platform::TextView& textView) {
  if (&textView != contentView_.get()) return;
  placeholder_->setHidden(!contentView_->text().empty());
  // The record takes the new text before it is saved and before the send button is judged.
  dataSource_[kDraftContentKey] = contentView_->text();
  saveData();
  reloadSendButtonState();
}

// ---- Keyboard --------------------------------------------------------------------------

void PostComposerViewController::keyboardWillShow(const platform::Notification& n) {
  layOutOverKeyboard(platform::Keyboard::endFrame(n).height(), platform::Keyboard::animationDuration(n));
}

// The keyboard stays up when the focus moves from one field to another, so a
// field that begins editing over it lays the screen out as a rising one does.
void PostComposerViewController::followVisibleKeyboard() {
  auto& keyboard = platform::Keyboard::shared();
  if (keyboard.isVisible()) layOutOverKeyboard(keyboard.frame().height(), platform::Keyboard::kAnimationDuration);
}

void PostComposerViewController::layOutOverKeyboard(double keyboard, double duration) {
  // With no remembered view, or with the keyboard in a field outside it, the layout below is left
  // as it was.
  auto first = firstResonsderView_.lock();
  // A photo's row is the editing view, and its caption inside it has the keyboard.
  if (!first || !holdsKeyboard(*first)) return;
  const double width = view()->bounds().width();
  // If the screen ends at 568 and the keyboard is 216 high, its top is at 352 and the toolbar's
  // lower edge is set there.
  const double keyboardTop = screenBottom() - keyboard;
  platform::View::animate(duration, [this, first, keyboard, width, keyboardTop] {
    // The inset must grow before the scrolling below. A table scrolls no further than its content
    // plus this inset, so the last photo could otherwise not rise above the keyboard.
    tableView_->setContentInset({0, 0, keyboard + kTableBottomInset, 0});
    bottomBar_->setFrame({0, keyboardTop - kToolbarHeight, width, kToolbarHeight});
    if (auto* cell = dynamic_cast<PostCell*>(first.get())) {
      const int row = rowOf(*cell);
      if (row >= 0) tableView_->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Top, true);
    }
    const platform::Rect resting = bodyRestingFrame();
    if (contentView_->isFirstResponder()) {
      // The height left for the body: on a screen of 568 points with a keyboard of 216 it is 352
      // less the reserve. The body is made smaller if this is below its resting height, and is
      // never stretched beyond it.
      const double left = platform::Screen::mainScreen().bounds().height() - keyboard - kComposerBodyReserve;
      if (left < resting.height())
        contentView_->setFrame({resting.x(), resting.y(), contentView_->frame().width(), left});
    } else if (!(contentView_->frame() == resting)) {
      // The focus is in another field, so a body squeezed earlier gets its full height back.
      contentView_->setFrame(resting);
    }
  });
}

// Where the screen ends, in the view's coordinates: the view may reach below
// it when the container starts under the status bar.
double PostComposerViewController::screenBottom() {
  const double screen = platform::Screen::mainScreen().bounds().height();
  // Outside a window there is nothing to convert from, so the view's own height has to do.
  if (!view()->window()) return view()->bounds().height();
  // A view 568 points high that starts 20 points down a screen of 568 finds the screen's end at
  // 548 in its own coordinates. The smaller of 568 and 548 keeps the toolbar on the screen.
  return std::min(view()->bounds().height(), view()->convertPointFromView({0, screen}, nullptr).y);
}

void PostComposerViewController::keyboardWillHide(const platform::Notification& n) {
  const double width = view()->bounds().width();
  const double bottom = screenBottom();
  platform::View::animate(platform::Keyboard::animationDuration(n), [this, width, bottom] {
    bottomBar_->setShowAlumb(true);
    bottomBar_->setShowCamera(true);
    bottomBar_->setShowFace(false);
    bottomBar_->reloadButtons();
    bottomBar_->setFrame({0, bottom - kToolbarHeight, width, kToolbarHeight});
    // The inset goes back before the scroll limits are read below, since the largest offset
    // depends on it.
    tableView_->setContentInset({0, 0, kTableBottomInset, 0});
    // The body has already given the keyboard up here; only it was squeezed.
    contentView_->setFrame(bodyRestingFrame());
    // The form comes back within its ends: scrolled for the keyboard, it would
    // keep the title out of sight, or a blank band under the last photo.
    const platform::Point offset = tableView_->contentOffset();
    const platform::Point low = tableView_->minimumContentOffset(), high = tableView_->maximumContentOffset();
    // If the largest offset is 300, a table left at 420 comes back to 300. A form shorter than the
    // table can have a largest offset below the smallest, and std::clamp is undefined for such
    // bounds; taking the greater as the upper bound, 0 for limits of 0 and -80, keeps them in
    // order.
    const double restingY = std::clamp(offset.y, low.y, std::max(low.y, high.y));
    if (restingY != offset.y) tableView_->setContentOffset({offset.x, restingY});
  });
  // Each new editing starts on the system keyboard.
  auto first = firstResonsderView_.lock();
  // When a photo's row is remembered neither cast matches; its caption is reset in
  // fieldDidEndEditing() instead.
  if (auto* text = dynamic_cast<platform::TextView*>(first.get())) {
    text->setInputView(nullptr);
    text->reloadInputViews();
  } else if (auto* line = dynamic_cast<platform::TextField*>(first.get())) {
    line->setInputView(nullptr);
    line->reloadInputViews();
  }
}

// ---- Toolbar ---------------------------------------------------------------------------

std::shared_ptr<platform::TextView> PostComposerViewController::emojiTarget() const {
  // Finds the text view that emoji should go into: the body itself, or the caption of the
  // remembered row. A single-line field gives null, and the face button then does nothing.
  auto first = firstResonsderView_.lock();
  if (auto text = std::dynamic_pointer_cast<platform::TextView>(first)) return text;
  if (auto cell = std::dynamic_pointer_cast<PostCell>(first)) return cell->descriptionField();
  return nullptr;
}

void PostComposerViewController::didClickedFaceButton(PostNewPostBottomBar&, platform::Button& button) {
  auto target = emojiTarget();
  if (!target) return;
  // The button's selected state decides: selected hands the field to the emoji board, otherwise
  // the board lets go and the system keyboard returns. Reloading the input views makes the change
  // show while the field keeps the focus.
  if (button.isSelected()) {
    emojiKeyBoard()->setTextView(target);
  } else {
    emojiKeyBoard()->setTextView(nullptr);
    target->setInputView(nullptr);
  }
  target->reloadInputViews();
}

void PostComposerViewController::didClickedHidenKeyBoardButton(PostNewPostBottomBar&, platform::Button&) {
  // For a photo's row the request is passed on to its caption.
  if (auto first = firstResonsderView_.lock()) first->resignFirstResponder();
}

void PostComposerViewController::didClickedPhotoAlumbButton(PostNewPostBottomBar&, platform::Button&) {
  view()->endEditing(true);
  auto picker = VornAssetPickerController::initWithRootViewController(nullptr);
  picker->setMaximumNumberOfSelection(static_cast<int>(kComposerPhotoLimit));
  picker->setAssetsFilter(platform::services::AssetsFilter::AllPhotos);
  picker->setShowEmptyGroups(false);
  picker->setDelegate(std::static_pointer_cast<VornAssetPickerControllerDelegate>(self<PostComposerViewController>()));
  tempSelectArray_.clear();
  for (const auto& entry : commentList_) {
    const std::string url = platform::plainTextOf(entry, kDraftPicKey);
    if (!url.empty()) tempSelectArray_.push_back(url);
  }
  // The picker's choices are gathered here and replace commentList_ in didFinishPickingAssets().
  // Entries already present are taken along whole, so their captions and turns survive another
  // round of picking.
  tempCommentList_ = commentList_;
  picker->setSelectedPhotos(tempSelectArray_);
  picker->setSelectionFilter([](const platform::services::PhotoAsset& asset) {
    // Limits videos alone, by length: one of 4.9 seconds cannot be chosen, one of exactly 5 can.
    return asset.type != platform::services::AssetType::Video || asset.duration >= kMinimumVideoSeconds;
  });
  presentViewController(picker, true);
}

void PostComposerViewController::didSelectAsset(VornAssetPickerController&,
                                                const platform::services::PhotoAsset& asset) {
  // A photo that is already part of the choice gets no second entry, which would also have an
  // empty caption.
  if (std::find(tempSelectArray_.begin(), tempSelectArray_.end(), asset.url) != tempSelectArray_.end()) return;
  tempSelectArray_.push_back(asset.url);
  tempCommentList_.push_back(pictureEntry(asset.url, false));
}

void PostComposerViewController::didDeselectAsset(VornAssetPickerController&,
                                                  const platform::services::PhotoAsset& asset) {
  auto it = std::find(tempSelectArray_.begin(), tempSelectArray_.end(), asset.url);
  if (it == tempSelectArray_.end()) return;
  // The position is worked out before the erase, which makes the iterator invalid.
  const auto index = static_cast<std::size_t>(it - tempSelectArray_.begin());
  tempSelectArray_.erase(it);
  if (index < tempCommentList_.size()) tempCommentList_.erase(tempCommentList_.begin() + static_cast<long>(index));
}

void PostComposerViewController::didFinishPickingAssets(VornAssetPickerController&,
                                                        const std::vector<platform::services::PhotoAsset>&) {
  commentList_ = tempCommentList_;
  // Any number of entries may have come or gone, so the whole table is reloaded instead of single
  // rows.
  tableView_->reloadData();
  saveData();
  reloadSendButtonState();
}

void PostComposerViewController::assetPickerControllerDidCancel(VornAssetPickerController&) {
  // commentList_ was not touched during the picking, so dropping the gathered choice is enough.
  tempSelectArray_.clear();
  tempCommentList_ = platform::array();
}

void PostComposerViewController::didClickedCameraButton(PostNewPostBottomBar&, platform::Button&) {
  view()->endEditing(true);
  // A camera photo does not pass through the album picker and its limit, so the count is checked
  // here.
  if (commentList_.size() >= kComposerPhotoLimit) {
    showNotice(kComposerTooManyPhotos);
    return;
  }
  if (!platform::ImagePickerController::isSourceTypeAvailable(platform::ImagePickerSourceType::Camera)) return;
  auto picker = std::make_shared<platform::ImagePickerController>();
  picker->setDelegate(std::static_pointer_cast<platform::ImagePickerControllerDelegate>(self<PostComposerViewController>()));
  picker->setSourceType(platform::ImagePickerSourceType::Camera);
  picker->setAllowsEditing(false);
  picker->setNavigationBarHidden(true);
  camera_ = picker;
  presentViewController(picker, true);
}

// The photo goes into the saved photos first: the post names photos by their
// library address. One that cannot be written or found again adds nothing.
void PostComposerViewController::didFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                               const platform::ImagePickerMediaInfo& info) {
  platform::Application::sharedApplication().setStatusBarHidden(false);
  // Writing the photo takes time and answers later. The weak reference lets that answer notice
  // that the camera screen has gone, in which case nothing is added to the post.
  auto weakPicker = std::weak_ptr<platform::ImagePickerController>(
      std::static_pointer_cast<platform::ImagePickerController>(picker.shared_from_this()));
  const auto& bytes = info.originalImage.bytes;
  int orientation = platform::services::kAssetOrientationUp;
  // The turn is read from the picture's own bytes. Bytes that cannot be decoded count as upright
  // and are still handed to the library.
  if (auto decoded = platform::Image::imageWithData(std::string(bytes.begin(), bytes.end())))
    orientation = static_cast<int>(decoded->imageOrientation());
  auto giveUp = [weakPicker] {
    if (auto open = weakPicker.lock()) open->dismissViewController(true);
  };
  AssetsLibraryHelper::defaultAssetsLibrary().writeImageToSavedPhotosAlbum(
      bytes, orientation,
      platform::weakCallback(this, [weakPicker, giveUp](PostComposerViewController& me, const std::string& url,
                                                        const std::optional<platform::services::PhotoLibraryError>&
                                                            error) {
        auto open = weakPicker.lock();
        if (!open) return;
        // An empty address is treated like an error, since an entry without one could not name its
        // photo.
        if (error || url.empty()) return giveUp();
        me.photoTaken(*open, url);
      }));
}

void PostComposerViewController::photoTaken(platform::ImagePickerController& picker, const std::string& url) {
  auto weakPicker = std::weak_ptr<platform::ImagePickerController>(
      std::static_pointer_cast<platform::ImagePickerController>(picker.shared_from_this()));
  // Looks the new photo up by its address before adding it, then opens the editor on top of the
  // camera screen.
  AssetsLibraryHelper::defaultAssetsLibrary().assetForUrl(
      url,
      platform::weakCallback(this, [weakPicker, url](PostComposerViewController& me,
                                                     const std::optional<platform::services::PhotoAsset>& asset) {
        auto open = weakPicker.lock();
        if (!open) return;
        if (!asset) {
          open->dismissViewController(true);
          return;
        }
        // The new entry goes to the end of the temporary list, where didClickedRotateButton()
        // expects it. Unless the editor reports that it has finished, commentList_ does not
        // receive the photo.
        me.tempCommentList_ = me.commentList_;
        me.tempCommentList_.push_back(pictureEntry(url, true));
        auto editor = std::make_shared<PhotoHandleController>();
        // The photo is already in the library; writing it again would leave a second copy there.
        editor->setShouldWriteImageToAlbum(false);
        editor->setDelegate(std::static_pointer_cast<PhotoHandleControllerDelegate>(
            me.self<PostComposerViewController>()));
        open->pushViewController(editor, true);
        // The full-size picture may arrive after the editor has been closed, and is then dropped.
        AssetImages::fullScreenImage(*asset, [weakEditor = std::weak_ptr<PhotoHandleController>(editor)](
                                                 const std::shared_ptr<platform::Image>& image) {
          if (auto shown = weakEditor.lock()) shown->setImage(image);
        });
      }),
      [giveUp = [weakPicker] {
         if (auto open = weakPicker.lock()) open->dismissViewController(true);
       }](const platform::services::PhotoLibraryError&) { giveUp(); });
}

// ---- Photo editor ----------------------------------------------------------------------

void PostComposerViewController::didClickEditButton(PostCell& cell, platform::Button&) {
  const int row = rowOf(cell);
  if (row < 0) return;
  // The row and its entry are remembered for the editor's callbacks. Turns are collected in
  // editedComment_ and written back to this row when the editor finishes, so leaving it otherwise
  // keeps the old turn.
  editedRow_ = row;
  editedComment_ = commentList_[static_cast<std::size_t>(row)];
  const auto orientation = static_cast<std::int32_t>(
      PostCellModel::stringToOrientation(optionalText(editedComment_, kDraftOrientationKey)));
  openEditorForPhoto(platform::plainTextOf(editedComment_, kDraftPicKey), orientation);
}

// Editors for existing rows show the delete button, and the callbacks below use exactly this to
// tell them from the camera's editor.
std::shared_ptr<PhotoHandleController> PostComposerViewController::makeRowEditor(std::int32_t orientation) {
  auto editor = std::make_shared<PhotoHandleController>();
  editor->setDelegate(std::static_pointer_cast<PhotoHandleControllerDelegate>(self<PostComposerViewController>()));
  editor->setShouldWriteImageToAlbum(false);
  editor->setShowDeleteButton(true);
  editor->setImageOrientation(orientation);
  return editor;
}

void PostComposerViewController::presentEditor(const std::shared_ptr<PhotoHandleController>& editor) {
  // An editor may be ready only after the composer has begun to close, and must not be put over it
  // then.
  if (closed_) return;
  presentViewController(editor, true);
}

void PostComposerViewController::didClickedRotateButton(PhotoHandleController& controller, platform::Button&) {
  if (controller.showDeleteButton()) {
    // A photo without a stored turn becomes "1" at the first tap and "2" at the second; from "3"
    // it goes back to "0".
    editedComment_[kDraftOrientationKey] =
        PostCellModel::orientationIncrease(platform::plainTextOf(editedComment_, kDraftOrientationKey));
    return;
  }
  // Taking the last element of an empty list is not allowed.
  if (tempCommentList_.empty()) return;
  Value& last = tempCommentList_.back();
  last[kDraftOrientationKey] = PostCellModel::orientationIncrease(platform::plainTextOf(last, kDraftOrientationKey));
}

// The picture handed over is not used: the record names the photo by address and takes over just
// its entry, with the turn chosen in the editor.
void PostComposerViewController::didFinishModifyImage(PhotoHandleController& controller,
                                                      const std::shared_ptr<platform::Image>&) {
  if (controller.showDeleteButton()) {
    // The row was remembered when the editor opened, so it is checked against the list as it is
    // now.
    if (editedRow_ < 0 || static_cast<std::size_t>(editedRow_) >= commentList_.size()) return;
    commentList_[static_cast<std::size_t>(editedRow_)] = editedComment_;
  } else {
    commentList_ = tempCommentList_;
  }
  tableView_->reloadData();
  saveData();
  reloadSendButtonState();
}

void PostComposerViewController::didClickedDeleteButton(PhotoHandleController&, platform::Button&) {
  // deleteRow() does no check of its own, so the remembered row is tested first.
  if (editedRow_ >= 0 && static_cast<std::size_t>(editedRow_) < commentList_.size()) deleteRow(editedRow_);
}

// ---- Send ------------------------------------------------------------------------------

// A closing composer sends nothing more: a second tap while it slides away
// would otherwise meet the busy queue's notice, or send the record twice.
void PostComposerViewController::doPost() {
  if (closed_) return;
  view()->endEditing(true);
  if (!passesSendChecks()) return;
  // A busy queue, or one that wants more time between posts, leaves the composer open with the
  // record untouched, and the member can try again.
  switch (sendPostQueue().canSendPost()) {
    case kSendPostBusy:
      return showNotice(kComposerBusyNotice);
    case kSendPostTooSoon:
      return showNotice(kComposerTooSoonNotice);
    case kSendPostAllowed:
      break;
    default:
      return;
  }
  sendPostQueue().removeEditingDraft();
  // The photos are kept apart from the record and have to be written into it before it is sent.
  dataSource_[kDraftPicDataKey] = commentList_;
  // A reopened draft keeps its keys and its photos theirs: the queue keeps
  // each while what it sends is unchanged, so a draft the portal kept while
  // the client gave up on it is sent again as that write, and what the member
  // changed goes as a new one.
  sendPostQueue().sendPost(dataSource_);
  doBack();
}

// ---- Cancel and close ------------------------------------------------------------------

void PostComposerViewController::onlyDoBack() {
  if (closed_) return;
  // A reopened draft asks even when shouldSave() finds nothing worth keeping. The sheet's answer
  // arrives in didDismissWithButtonIndex().
  if (shouldSave() || awaysTipSave_) {
    view()->endEditing(true);
    auto sheet = platform::ActionSheet::initWithTitle(
        kComposerSheetTitle, std::static_pointer_cast<platform::ActionSheetDelegate>(self<PostComposerViewController>()),
        kComposerCancelTitle, kComposerSheetDiscard, {kComposerSheetSave});
    sheet->showInView(view());
    return;
  }
  // With nothing to ask about, an editing draft left by the autosave is dropped and the composer
  // closes at once.
  if (sendPostQueue().hasEditingDraft()) sendPostQueue().removeEditingDraft();
  doBack();
}

void PostComposerViewController::didDismissWithButtonIndex(platform::ActionSheet& actionSheet, int buttonIndex) {
  const bool save = buttonIndex == actionSheet.firstOtherButtonIndex();
  const bool discard = buttonIndex == actionSheet.destructiveButtonIndex();
  // Any other button, such as Cancel, leaves the composer open as it was.
  if (!save && !discard) return;
  if (save) {
    dataSource_[kDraftFailReasonKey] = "";
    dataSource_[kDraftPicDataKey] = commentList_;
    const bool kept = saveAct([this] {
      // The draft is saved before the editing draft is removed, so at no moment is the record
      // missing from both.
      sendPostQueue().saveDraft(dataSource_);
      if (sendPostQueue().hasEditingDraft()) sendPostQueue().removeEditingDraft();
    });
    // What the disk refused is not in the draft box: the composer stays
    // with everything typed, and the notice has said so.
    if (!kept) return;
    savedIntoDraftBox();
  }
  // After a successful save the editing draft is normally gone already; for a discard this is the
  // step that removes it.
  if (sendPostQueue().hasEditingDraft()) sendPostQueue().removeEditingDraft();
  doBack();
}

void PostComposerViewController::doBack() {
  if (closed_) return;
  // Set before anything else, so that a second call arriving during the steps below returns at
  // once, and doPost() and presentEditor() refuse from here on.
  closed_ = true;
  view()->endEditing(true);
  // Comes after the end of editing, because a last change reported there could start the timer
  // through saveData(). The 0 stands for no timer, so the destructor has nothing left to cancel.
  if (timer_) platform::RunLoop::main().cancel(timer_);
  timer_ = 0;
  clearContainerSlot();
  // A composer that is not inside a container has nothing to dismiss here.
  if (auto container = ParentViewController::containerOf(*this)) container->dismissViewController(true);
}

}  // namespace vorn
