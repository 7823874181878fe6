/*
 * Shows the replies a member has received as a paged table and acts on taps in its rows. The
 * paged-list object holds the fetched entries, the offset and the loading state, while this class
 * sends the requests, hands the answers back to the list and builds a fresh row model from an
 * entry when the table or a tap needs one. The model's type text then decides where a tap leads:
 * an article, a thread, or one of two reply forms. Clearing goes through a question first, and the
 * rows go away only after the portal confirms. The screen must be owned by a shared pointer before
 * it is set up, because it gives itself out as button target, table delegate and dialog delegate.
 */
#include "messages/ReplyMeController.h"

#include "core/AppDelegate.h"
#include "core/ModalContainers.h"
#include "core/ModalFlow.h"
#include "core/ParentViewController.h"
#include "core/ScreenOpeners.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "forum/compose/ReplyPostViewController2.h"
#include "forum/thread/PostContentViewController.h"
#include "messages/LoadMoreView.h"
#include "messages/MessageConfirmations.h"
#include "messages/MessageViewController.h"
#include "messages/ReplyCellModel.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "news/NewsContentViewController.h"
#include "news/ReplyNewsController.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// Filled with the thread's id: id 12 gives a path ending in "tid=12".
constexpr char kThreadPathFormat[] = "/bbs/bbs_iphone_5.php?tid=%@";

}  // namespace

// Only the list is configured here. Views wait for setUpScreen, since shared_from_this cannot be
// used while the object is still being constructed. The page size is the same constant that
// getDatasource sends as "limit", so the list and the portal count pages alike.
ReplyMeController::ReplyMeController()
    : list_({.pageSize = kReplyPageSize,
             .listKey = "replyList",
             .emptyPicture = kReplyEmptyPicture,
             .emptyPictureSize = {45, 43},
             .emptyText = kReplyEmptyText,
             .tipMadeWithFirstAnswer = true}) {}

// ---- Building ------------------------------------------------------------------

void ReplyMeController::setUpScreen() {
  // The bar comes first so that the clear button exists by the time the table asks for its row
  // count, and the load comes last so that its answer finds the table already made.
  initNavBar();
  initContentView();
  list_.loadFirstPage();
}

void ReplyMeController::initNavBar() {
  auto self = std::static_pointer_cast<ReplyMeController>(shared_from_this());
  navBar_ = makeTitleBar({.title = kReplyMeTitle,
                          .titleFrame = platform::Rect{0, 0, 320, 50},
                          .titleAlignment = platform::TextAlignment::Center},
                         self, &ReplyMeController::backButtonClicked);
  // Index 0 puts the bar beneath the views already on the page.
  view()->insertSubview(navBar_.bar, 0);
  // Attached to the bar, so the clearing can be reached; hidden while nothing is listed.
  clearButton_ = makeCustomButton({270, 0, 45, 50}, {.title = kClearRepliesTitle, .titleFontSize = 15}, self,
                                  &ReplyMeController::clearButtonClicked);
  clearButton_->setHidden(true);
  navBar_.bar->addSubview(clearButton_);
}

void ReplyMeController::initContentView() {
  list_.makeTableOf(std::static_pointer_cast<ReplyMeController>(shared_from_this()), kTitleBarHeight);
}

// Repaints the page after the base class has handled the change. The parts are tested one by one,
// so the method can also run before setUpScreen has made the table, the bar or the button; the
// page's own background is set in either case.
void ReplyMeController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  const Color background = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  view()->setBackgroundColor(background);
  if (tableView()) tableView()->setBackgroundColor(background);
  if (navBar_.bar) paintTitleBarParts(navBar_);
  if (clearButton_)
    clearButton_->setTitleColor(day ? Color::white() : Color::rgb255(209, 216, 220), platform::ControlState::Normal);
}

// ---- Loading -------------------------------------------------------------------

const AnswerKind kReplyListAnswer{"a page of the replies", {.at = {"replyList"}, .fields = {"replyContent"}}};

void ReplyMeController::getDatasource() {
  // Read before beginLoad and carried to the callback together with the load's number, so the
  // answer is filed as the kind of load it was started as, even if the list has moved on to
  // another load by then.
  const bool more = list_.isLoadingMore();
  const unsigned generation = list_.beginLoad(*view());
  auto& user = UserData::userDataInit();
  const auto parameters = requestParameters({{"iphonecookie", user.getUserCookie()},
                                             {"uid", user.getUserID()},
                                             {"offset", std::to_string(list_.offset())},
                                             {"limit", std::to_string(kReplyPageSize)},
                                             {"ver", AppDelegate::getCurrentVersion()}});
  // The stored copy is not used for the answer, but a new answer is saved. The error argument is
  // left unnamed: the list receives only the answer, and its number and kind, to judge how the
  // load went.
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kReplyListPath), parameters,
                        {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kReplyListAnswer},
                        platform::weakCallback(this, [generation, more](ReplyMeController& self,
                                                                        const ApiAnswer& answer,
                                                                        const std::optional<ApiError>&) {
                          self.list_.answered(generation, more, answer);
                        }));
}

void ReplyMeController::refreshPulled() {
  // When the list declines to start a refresh, nothing else happens: no page is scheduled and the
  // replies are not marked read.
  if (list_.startRefresh()) refreshTriggered();
}

void ReplyMeController::refreshTriggered() {
  // The two steps are independent. Marking the replies read does not wait for the page to arrive,
  // and neither step looks at the other's result.
  list_.scheduleFirstPage();
  cleanMsgStatus(kRepliesReadType);
}

void ReplyMeController::cleanMsgStatus(const std::string& type) {
  const auto parameters = requestParameters({{"uid", UserData::userDataInit().getUserID()}, {"type", type}});
  // The empty callback drops the result, so a failed call changes neither the rows nor the refresh
  // that is under way.
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, "/app/5/cleanMsgStatus.php"), parameters,
                        {.needAlert = true},
                        [](const platform::Value&, const std::optional<ApiError>&) {});
}

void ReplyMeController::loadMore() { list_.loadMore(); }

void ReplyMeController::scrollViewDidScroll(platform::ScrollView& scrollView) { list_.scrolled(scrollView); }

// ---- Rows ----------------------------------------------------------------------

std::shared_ptr<ReplyCellModel> ReplyMeController::modelAt(int row) const {
  // Gives null when the list has no entry for the row, which the callers test for. A new model is
  // built on each call, so the height, the cell and the selection of one row work on separate
  // objects, and a change made to one is not seen by the others.
  const platform::Value* entry = list_.rowAt(row);
  return entry ? ReplyCellModel::modelWithNSDictionary(*entry) : nullptr;
}

int ReplyMeController::numberOfRowsInSection(platform::TableView&, int) {
  const int count = static_cast<int>(list_.count());
  // The clear button follows the row count from here, not from the loading code. Its visibility
  // therefore changes only when the table asks for the count again, as it does on a reload.
  if (clearButton_) clearButton_->setHidden(count == 0);
  return count;
}

double ReplyMeController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  const auto model = modelAt(indexPath.row);
  // The height is computed from the entry without a cell. A row without an entry takes no space.
  return model ? ReplyMeCell::heightForModel(*model) : 0;
}

std::shared_ptr<platform::TableViewCell> ReplyMeController::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                                const platform::IndexPath& indexPath) {
  list_.placeLoadMoreView();
  // The cast gives null both when no cell is waiting for reuse and when the waiting one is of
  // another class; a new cell is made in either case.
  auto cell = std::dynamic_pointer_cast<ReplyMeCell>(tableView.dequeueReusableCellWithIdentifier("CellIdentifier"));
  if (!cell) {
    cell = ReplyMeCell::initWithStyle(platform::TableViewCellStyle::Default, "CellIdentifier");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  // Done for new and reused cells alike. Two casts are needed: the shared pointer is first brought
  // to this class, and only from there can it reach the delegate interface, which is a separate
  // base. The cell keeps the delegate weakly, so page and cells do not own each other.
  cell->setDelegate(std::static_pointer_cast<ReplyMeCellDelegate>(
      std::static_pointer_cast<ReplyMeController>(shared_from_this())));
  if (auto model = modelAt(indexPath.row)) cell->bindModel(model);
  return cell;
}

void ReplyMeController::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  if (auto model = modelAt(indexPath.row)) selectIndexWithModel(*model);
}

// Shared by a tap on the row and a tap on the cell's foot button. Type "1" opens an article, "2"
// and "3" a thread; with another type the page stays null and nothing is opened.
void ReplyMeController::selectIndexWithModel(const ReplyCellModel& model) {
  std::shared_ptr<platform::ViewController> page;
  if (model.type == "1") {
    auto article = std::make_shared<NewsContentViewController>();
    article->setNewsURL(model.webLink);
    article->setNewsId(model._id);
    article->setNewsType("0");
    page = article;
  } else if (model.type == "2" || model.type == "3") {
    auto thread = std::make_shared<PostContentViewController>();
    thread->setPost_Id(model._id);
    thread->setPost_link(
        PortalHosts::url(PortalHost::MobileWeb, platform::fillObjects(kThreadPathFormat, {model._id})));
    // Type "3" alone sets this floor id, while the pid below is set for both thread types from the
    // same quote id.
    if (model.type == "3") thread->setReplyTypeFloor_PostID(model.quote_id);
    thread->setPid(model.quote_id);
    // The page arrives as text and the thread counts from 1, so 0 is turned into 1: "3" opens page
    // 3, "0" opens page 1.
    const int number = static_cast<int>(platform::intValueOf(platform::Value(model.page)));
    thread->setCurrent_page(number == 0 ? 1 : number);
    // Read back from the thread, so both page numbers hold the corrected value.
    thread->setM_page(thread->current_page());
    page = thread;
  }
  if (!page) return;
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(page);
}

void ReplyMeController::enterButtonClicked(ReplyMeCell& cell, platform::Button&) {
  // Uses the model the cell is showing instead of looking up a row index, so the tap acts on what
  // the reader sees.
  if (cell.model()) selectIndexWithModel(*cell.model());
}

void ReplyMeController::headImageClicked(ReplyMeCell& cell) {
  // The opener is a replaceable function that may be unset, so it is tested before the call, and
  // the page it returns is tested after it.
  if (!cell.model() || !ScreenOpeners::shared().memberCentre) return;
  auto centre = ScreenOpeners::shared().memberCentre(cell.model()->uId);
  if (!centre) return;
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(centre);
}

// A comment is answered in the article's reply form; a thread or a floor in
// the reply composer, as a reply to that floor.
void ReplyMeController::replyButtonClicked(ReplyMeCell& cell, platform::Button&) {
  // A copy of the shared pointer, not a reference, so the model stays alive and unchanged in
  // identity even if the cell is bound to another row meanwhile.
  const auto model = cell.model();
  if (!model) return;
  if (model->type == "1") {
    auto form = std::make_shared<ReplyNewsController>();
    form->set_id(model->_id);
    form->setUName(model->uName);
    form->setUId(model->uId);
    form->setReplyContent(model->replyContent);
    form->setPublishContent(model->publishContent);
    form->setQuote_id(model->quote_id);
    form->setWebLink(model->webLink);
    form->setCmid(model->cmid);
    presentModalFlow(*this, form, &ModalContainers::setPostNewPostNavController);
    return;
  }
  // Other types have no reply form and are ignored, just as selectIndexWithModel ignores them.
  if (model->type != "2" && model->type != "3") return;
  auto composer = std::make_shared<ReplyPostViewController2>();
  composer->setNavTitle(kReplyTitle);
  composer->setForumId(model->_id);
  composer->setPost_Id(model->_id);
  composer->setAuthor(model->uName);
  // Escaped once here; the send queue sends the address as it is.
  composer->setPost_link(PortalHosts::url(
      PortalHost::Forum, platform::percentEscape(platform::fillObjects(kFloorReplyPathFormat,
                                                                       {model->_id, model->quote_id, model->uName}),
                                                 platform::kUrlStringUnescaped)));
  composer->setReplyType(2);
  presentModalFlow(*this, composer, &ModalContainers::setReplyPostNavController);
}

// ---- Clearing and leaving --------------------------------------------------------

void ReplyMeController::clearButtonClicked() {
  // Only asks. The deletion is sent from didDismissWithButtonIndex once the dialog has closed.
  auto dialog =
      platform::AlertDialog::initWithTitle("", kClearRepliesQuestion,
                                           std::static_pointer_cast<platform::AlertDialogDelegate>(
                                               std::static_pointer_cast<ReplyMeController>(shared_from_this())),
                                           kMessageCancelTitle, {kMessageConfirmTitle});
  dialog->show();
}

void ReplyMeController::didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // Any button but cancel counts as a yes, which holds because the dialog has one other button.
  // The dialog itself is not checked, so a second question with this page as delegate would have
  // to be told apart here.
  if (buttonIndex == dialog.cancelButtonIndex()) return;
  auto& user = UserData::userDataInit();
  const auto parameters =
      requestParameters({{"uid", user.getUserID()}, {"cookie", user.getUserCookie()}, {"type", kRepliesReadType}});
  // It changes the portal: never answered from the store.
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kDeleteNoticeMsgPath), parameters,
                        {.needAlert = true},
                        platform::weakCallback(this, [](ReplyMeController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          // The rows stay unless the answer parses to an object whose status is
                          // "1". The order of the tests matters: the parsed value must exist
                          // before it is looked into.
                          const auto parsed = parsedAnswer(answer);
                          if (!parsed || !parsed->is_object() || platform::plainTextOf(*parsed, "status") != "1")
                            return;
                          self.list_.clear();
                        }));
}

void ReplyMeController::backButtonClicked() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

void ReplyMeController::viewWillDisappear(bool animated) {
  ThemedScreen::viewWillDisappear(animated);
  // The delegate is held weakly; if it is already gone, nobody is told.
  if (auto d = delegate_.lock()) d->replyMeControllerWillDisappear(*this);
}

}  // namespace vorn
