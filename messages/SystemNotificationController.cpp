/*
 * Shows the portal's notices to the member as a paged table and turns taps on a row's buttons into
 * navigation. The paging state, the table and its footer live in list_. getDatasource takes a
 * generation number from list_, sends the request for the current offset and hands the answer back
 * with that number. Rows hold no lasting models: measuring a row and filling it each build one
 * from the raw record. The table must exist before the first page is asked for, which fixes the
 * order in setUpScreen.
 */
#include "messages/SystemNotificationController.h"

#include "core/AppDelegate.h"
#include "core/ModalContainers.h"
#include "core/ModalFlow.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "forum/thread/PostContentViewController.h"
#include "messages/LoadMoreView.h"
#include "messages/PostNewMsgViewController.h"
#include "messages/SystemNotificationModel.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

}  // namespace

// kNoticePageSize is given to the list here and sent as "limit" by getDatasource. Change the
// constant, not one of its uses, or the list and the portal would count pages differently.
SystemNotificationController::SystemNotificationController()
    : list_({.pageSize = kNoticePageSize,
             .listKey = "noticeList",
             .emptyPicture = kNoticeEmptyPicture,
             .emptyPictureSize = {48, 48},
             .emptyText = kNoticeEmptyText,
             .refreshDelay = kNoticeRefreshDelay,
             .moreDelay = kNoticeMoreDelay,
             .bottomInset = kNoticeBottomInset,
             .moreShift = kNoticeMoreShift}) {}

// ---- Building ------------------------------------------------------------------

void SystemNotificationController::setUpScreen() {
  buildNavBar();
  buildTable();
  list_.loadFirstPage();
}

void SystemNotificationController::buildNavBar() {
  // shared_from_this needs a shared_ptr that already owns the controller, so neither this nor
  // buildTable can be called from the constructor.
  auto self = std::static_pointer_cast<SystemNotificationController>(shared_from_this());
  navBar_ = makeTitleBar({.title = kSystemNoticesTitle,
                          .titleFrame = platform::Rect{0, 0, 320, 50},
                          .titleAlignment = platform::TextAlignment::Center},
                         self, &SystemNotificationController::backButtonClicked);
  // Index 0 puts the bar behind the view's other subviews.
  view()->insertSubview(navBar_.bar, 0);
}

void SystemNotificationController::buildTable() {
  list_.makeTableOf(std::static_pointer_cast<SystemNotificationController>(shared_from_this()), kTitleBarHeight);
}

// The table and the bar are null until setUpScreen has built them, so a theme notice that comes
// earlier colours the view alone.
void SystemNotificationController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  const Color background = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  view()->setBackgroundColor(background);
  if (tableView()) tableView()->setBackgroundColor(background);
  if (navBar_.bar) paintTitleBarParts(navBar_);
}

// ---- Loading -------------------------------------------------------------------

const AnswerKind kNoticeListAnswer{"a page of the notices", {.at = {"noticeList"}, .fields = {"postName"}}};

void SystemNotificationController::getDatasource() {
  // The number is taken before the request goes out and captured by value, so the answer carries
  // the number of its own load even if another has begun meanwhile.
  const unsigned generation = list_.beginLoad(*view());
  const std::string uid = UserData::userDataInit().getUserID();
  const auto parameters = requestParameters({{"uid", uid},
                                             {"offset", std::to_string(list_.offset())},
                                             {"limit", std::to_string(kNoticePageSize)},
                                             {"ver", AppDelegate::getCurrentVersion()},
                                             {"iphonecookie", uid}});
  // The answer is saved to the cache but this request never reads from it, so each load asks the
  // portal. The lambda captures the number alone and gets the controller as an argument, so it
  // holds no owning pointer to the page. The error is not looked at here: a failed request also
  // ends in answered, which is left to judge the answer.
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kNoticeListPath), parameters,
                        {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kNoticeListAnswer},
                        platform::weakCallback(this, [generation](SystemNotificationController& self,
                                                                  const ApiAnswer& answer,
                                                                  const std::optional<ApiError>&) {
                          // A next page is told by the state the answer finds.
                          self.list_.answered(generation, self.list_.isLoadingMore(), answer);
                        }));
}

// A pull while a next page loads is dropped; its header still closes.
void SystemNotificationController::refreshPulled() {
  if (list_.startRefresh()) refreshTriggered();
}

// Does not ask startRefresh itself. A caller that must give way to a next page under way goes
// through refreshPulled.
void SystemNotificationController::refreshTriggered() { list_.scheduleFirstPage(); }

void SystemNotificationController::loadMore() { list_.loadMore(); }

void SystemNotificationController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  list_.scrolled(scrollView);
}

// ---- Rows ----------------------------------------------------------------------

int SystemNotificationController::numberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(list_.count());
}

// Builds a model just for measuring. cellForRowAtIndexPath builds its own from the same record,
// and the two must stay alike, or a row's height would no longer fit its text.
double SystemNotificationController::heightForRowAtIndexPath(platform::TableView&,
                                                             const platform::IndexPath& indexPath) {
  // rowAt can answer null. An empty object then takes the record's place, so the model has none of
  // the four types and no text, and the row can still be measured.
  const platform::Value* notice = list_.rowAt(indexPath.row);
  return SystemNotificationCell::heigthForModel(
      *SystemNotificationModel::systemNotificationModelFromDictionary(notice ? *notice : platform::Value::object()));
}

std::shared_ptr<platform::TableViewCell> SystemNotificationController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  // The cast gives null both when no cell waits for reuse and when the cell is of another class.
  // Either way a new one is made below.
  auto cell =
      std::dynamic_pointer_cast<SystemNotificationCell>(tableView.dequeueReusableCellWithIdentifier(kNoticeCellIdentifier));
  if (!cell) {
    cell = SystemNotificationCell::initWithStyle(platform::TableViewCellStyle::Default, kNoticeCellIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  // The cell's delegate interface is a separate base of this class, so the pointer is first cast
  // down to the controller and then up to the interface. It is set on reused cells too.
  cell->setDelegate(std::static_pointer_cast<SystemNotificationCellDelegate>(
      std::static_pointer_cast<SystemNotificationController>(shared_from_this())));
  const platform::Value* notice = list_.rowAt(indexPath.row);
  cell->bindModel(
      SystemNotificationModel::systemNotificationModelFromDictionary(notice ? *notice : platform::Value::object()));
  // Placed again with each row made, so the footer is brought up to date as rows come into view.
  list_.placeLoadMoreView();
  return cell;
}

// A rating opens the rated post on its page, on this page's container; a
// digest notice opens the thread's first page on the home container.
void SystemNotificationController::checkButtonClicked(SystemNotificationCell& cell, platform::Button&) {
  const auto model = cell.model();
  if (!model) return;
  auto thread = std::make_shared<PostContentViewController>();
  thread->setPost_Id(model->postId());
  // The link names the thread alone: post id "123" fills the path as
  // "/bbs/bbs_iphone_5.php?tid=123". The rated post and its page travel through setPid and
  // setCurrent_page.
  thread->setPost_link(PortalHosts::url(PortalHost::MobileWeb, platform::fillObjects(kNoticeThreadPathFormat,
                                                                                      {model->postId()})));
  if (model->isReply()) {
    thread->setPid(model->pid());
    // The page arrives as text. "3" opens page 3, while a value of 0 becomes 1, since threads open
    // at page 1.
    const int page = static_cast<int>(platform::intValueOf(platform::Value(model->page())));
    thread->setCurrent_page(page == 0 ? 1 : page);
    thread->setM_page(page == 0 ? 1 : page);
    // Without a container nothing opens. The return below keeps a rating from going on to the home
    // container.
    if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(thread);
    return;
  }
  thread->setCurrent_page(1);
  if (auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController())
    home->pushChildViewController(thread);
}

void SystemNotificationController::replyButtonClicked(SystemNotificationCell& cell, platform::Button&) {
  const auto model = cell.model();
  if (!model) return;
  auto composer = std::make_shared<PostNewMsgViewController>();
  // The composer is given the rater's name, not the uId.
  composer->setTheContactStr(model->uName());
  presentModalFlow(*this, composer, &ModalContainers::setPostNewMsgNavController);
}

// ---- Leaving -------------------------------------------------------------------

void SystemNotificationController::backButtonClicked() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
  // Cancels by the same URL that getDatasource requests. Both build it from kNoticeListPath, and
  // they must stay equal for the cancelling to find the request.
  Vorn5APIClient::sharedClient().cancelAllHTTPOperations("", PortalHosts::url(PortalHost::Member, kNoticeListPath));
}

// Does not cancel the list request. That belongs to backButtonClicked, so a page that disappears
// another way leaves its load running. The delegate is held weakly and is skipped once it is gone.
void SystemNotificationController::viewWillDisappear(bool animated) {
  ThemedScreen::viewWillDisappear(animated);
  if (auto d = delegate_.lock()) d->systemNotificationControllerWillDisappear(*this);
}

}  // namespace vorn
