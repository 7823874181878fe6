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
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kNavBarHeight = 51;

}  // namespace

SystemNotificationController::~SystemNotificationController() {
  if (pendingLoad_) platform::cancelDispatch(pendingLoad_);
}

// ---- Building ------------------------------------------------------------------

void SystemNotificationController::setUpScreen() {
  buildNavBar();
  buildTable();
  isRefreshing_ = true;
  offset_ = 0;
  getDatasource();
}

void SystemNotificationController::buildNavBar() {
  auto self = std::static_pointer_cast<SystemNotificationController>(shared_from_this());
  navBar_ = platform::View::create({0, 0, 320, kNavBarHeight});
  view()->insertSubview(navBar_, 0);
  btn_back_ = makeCustomButton({0, 0, 50, 50}, {.picture = kBackButtonPicture}, self,
                               &SystemNotificationController::backButtonClicked);
  navBar_->addSubview(btn_back_);
  titleLabel_ = makeLabel({0, 0, 320, 50},
                          {.fontSize = 20, .alignment = platform::TextAlignment::Center, .text = kSystemNoticesTitle});
  navBar_->insertSubview(titleLabel_, 0);
}

void SystemNotificationController::buildTable() {
  auto self = std::static_pointer_cast<SystemNotificationController>(shared_from_this());
  const double height = platform::Screen::mainScreen().bounds().height() - 71;
  tableView_ = platform::TableView::create({0, kNavBarHeight, view()->bounds().width(), height});
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setContentInset({0, 0, kNoticeBottomInset, 0});
  tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  std::weak_ptr<SystemNotificationController> weak = self;
  addPullToRefreshWithActionHandler(tableView_, [weak] {
    platform::dispatchMain([weak] {
      if (auto page = weak.lock()) page->refreshPulled();
    });
  });
  if (auto header = pullToRefreshController(*tableView_)) header->setWaitingAnimation(0);
}

void SystemNotificationController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  const Color background = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  view()->setBackgroundColor(background);
  if (tableView_) tableView_->setBackgroundColor(background);
  if (navBar_) paintTitleBar(*navBar_);
  if (titleLabel_) titleLabel_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  if (btn_back_ && !day) btn_back_->setAlpha(0.5);
}

// ---- Loading -------------------------------------------------------------------

void SystemNotificationController::getDatasource() {
  pendingLoad_ = 0;
  if (!datasource_.is_array() || datasource_.empty()) {
    if (!(tipView_ && !tipView_->isHidden())) {
      if (!loadingView_) {
        loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
            byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
        loadingView_->setHidesWhenStopped(true);
        loadingView_->setCenter(view()->center());
        view()->addSubview(loadingView_);
      }
      loadingView_->startAnimating();
    }
    tableView_->setUserInteractionEnabled(false);
  }
  const std::string uid = UserData::userDataInit().getUserID();
  const auto parameters = requestParameters({{"uid", uid},
                                             {"offset", std::to_string(offset_)},
                                             {"limit", std::to_string(kNoticePageSize)},
                                             {"ver", AppDelegate::getCurrentVersion()},
                                             {"iphonecookie", uid}});
  const unsigned generation = ++generation_;
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kNoticeListPath), parameters,
                        {.loadCache = false, .saveCache = true, .needAlert = true},
                        platform::weakCallback(this, [generation](SystemNotificationController& self,
                                                                  const platform::Value& answer,
                                                                  const std::optional<ApiError>&) {
                          self.answered(generation, answer);
                        }));
}

// A pull while a next page loads is dropped; its header still closes.
void SystemNotificationController::refreshPulled() {
  if (isLoadingMore_) {
    if (auto header = pullToRefreshController(*tableView_)) header->didFinishRefresh();
    return;
  }
  isRefreshing_ = true;
  offset_ = 0;
  refreshTriggered();
}

void SystemNotificationController::refreshTriggered() {
  if (pendingLoad_) platform::cancelDispatch(pendingLoad_);
  pendingLoad_ = platform::dispatchAfter(kNoticeRefreshDelay, platform::weakCallback(this, [](SystemNotificationController& self) {
                                           self.getDatasource();
                                         }));
}

void SystemNotificationController::loadMore() {
  if (isLoadingMore_ || isRefreshing_) return;
  isLoadingMore_ = true;
  offset_ += kNoticePageSize;
  loadMoreView()->startAnimation();
  tableView_->setContentInset({0, 0, kLoadMoreHeight, 0});
  if (pendingLoad_) platform::cancelDispatch(pendingLoad_);
  pendingLoad_ = platform::dispatchAfter(kNoticeMoreDelay, platform::weakCallback(this, [](SystemNotificationController& self) {
                                           self.getDatasource();
                                         }));
}

void SystemNotificationController::answered(unsigned generation, const platform::Value& answer) {
  // A load sent before the latest one changes nothing: the latest owns the list.
  if (generation != generation_) return;
  if (auto header = pullToRefreshController(*tableView_)) header->didFinishRefresh();
  tableView_->setUserInteractionEnabled(true);
  tableView_->setContentInset({0, 0, kNoticeBottomInset, 0});
  const bool more = isLoadingMore_;
  const platform::Point offset = tableView_->contentOffset();
  if (more) tableView_->setContentOffset({offset.x, offset.y + kNoticeMoreShift});
  if (loadMoreView_) loadMoreView_->stopAnimation();
  if (loadingView_) loadingView_->stopAnimating();

  if (answer.is_null()) {
    isRefreshing_ = false;
    if (loadMoreView_) loadMoreView_->setHasMore(true);
    if (more) {
      offset_ -= kNoticePageSize;
      isLoadingMore_ = false;
      const platform::Point now = tableView_->contentOffset();
      tableView_->setContentOffset({now.x, now.y - kNoticeMoreShift});
    }
    showTipViewIfEmpty();
    return;
  }
  const auto parsed = parsedAnswer(answer);
  if (parsed && parsed->is_object()) {
    const platform::Value& list = platform::valueFor(*parsed, "noticeList");
    const platform::Value page = list.is_array() ? list : platform::Value::array();
    if (loadMoreView_) loadMoreView_->setHasMore(page.size() >= static_cast<std::size_t>(kNoticePageSize));
    if (isRefreshing_ && !isLoadingMore_) {
      datasource_ = page;
    } else if (isLoadingMore_ && !isRefreshing_) {
      if (!datasource_.is_array()) datasource_ = platform::Value::array();
      for (const auto& notice : page) datasource_.push_back(notice);
    }
  } else if (more) {
    offset_ -= kNoticePageSize;
    if (loadMoreView_) loadMoreView_->setHasMore(false);
  }
  isRefreshing_ = false;
  isLoadingMore_ = false;
  tableView_->reloadData();
  if (loadMoreView_) loadMoreView();
  showTipViewIfEmpty();
}

void SystemNotificationController::showTipViewIfEmpty() {
  const bool empty = !datasource_.is_array() || datasource_.empty();
  if (!empty) {
    if (tipView_) tipView_->setHidden(true);
    return;
  }
  if (!tipView_) tipView_ = makeTipView();
  // Over what the table shows now, wherever its content stood.
  tipView_->setFrame(tableView_->bounds());
  tipView_->setHidden(false);
}

std::shared_ptr<platform::View> SystemNotificationController::makeTipView() {
  const platform::Rect bounds = tableView_->bounds();
  const double width = bounds.width();
  const double height = bounds.height();
  auto tip = platform::View::create({0, 0, width, height});
  tip->setHidden(true);
  tip->setBackgroundColor(tableView_->backgroundColor());
  auto picture = platform::ImageView::create({width / 2 - 23, height / 2 - 51, 48, 48});
  picture->setImage(platform::Image::imageNamed(kNoticeEmptyPicture));
  picture->setAlpha(byTheme(1.0, 0.5));
  tip->addSubview(picture);
  auto label = makeLabel({width / 2 - 90, height / 2, 180, 40}, {.fontSize = 14,
                                                                  .alignment = platform::TextAlignment::Center,
                                                                  .text = kNoticeEmptyText,
                                                                  .textColor = Color::lightGray()});
  label->setNumberOfLines(0);
  label->setLineBreakMode(platform::LineBreakMode::CharWrap);
  tip->addSubview(label);
  tableView_->addSubview(tip);
  return tip;
}

std::shared_ptr<LoadMoreView> SystemNotificationController::loadMoreView() {
  if (!loadMoreView_) {
    loadMoreView_ = LoadMoreView::initWithFrame({});
    tableView_->addSubview(loadMoreView_);
  }
  const double height = tableView_->frame().height();
  loadMoreView_->setFrame({0, std::max(tableView_->contentSize().height, height - kLoadMoreHeight),
                           tableView_->frame().width(), kLoadMoreHeight});
  return loadMoreView_;
}

void SystemNotificationController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (&scrollView != tableView_.get()) return;
  const double height = scrollView.frame().height();
  const double past = scrollView.contentOffset().y + height - std::max(scrollView.contentSize().height, height);
  const std::size_t count = datasource_.is_array() ? datasource_.size() : 0;
  if (past > 0 && !isLoadingMore_ && !isRefreshing_ && (!loadMoreView_ || loadMoreView_->hasMore()) &&
      count >= static_cast<std::size_t>(kNoticePageSize) && scrollView.isDragging())
    loadMore();
}

// ---- Rows ----------------------------------------------------------------------

const platform::Value* SystemNotificationController::noticeAt(int row) const {
  if (!datasource_.is_array() || row < 0 || static_cast<std::size_t>(row) >= datasource_.size()) return nullptr;
  return &datasource_[static_cast<std::size_t>(row)];
}

int SystemNotificationController::numberOfRowsInSection(platform::TableView&, int) {
  return datasource_.is_array() ? static_cast<int>(datasource_.size()) : 0;
}

double SystemNotificationController::heightForRowAtIndexPath(platform::TableView&,
                                                             const platform::IndexPath& indexPath) {
  const platform::Value* notice = noticeAt(indexPath.row);
  return SystemNotificationCell::heigthForModel(
      *SystemNotificationModel::systemNotificationModelFromDictionary(notice ? *notice : platform::Value::object()));
}

std::shared_ptr<platform::TableViewCell> SystemNotificationController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  auto cell =
      std::dynamic_pointer_cast<SystemNotificationCell>(tableView.dequeueReusableCellWithIdentifier(kNoticeCellIdentifier));
  if (!cell) {
    cell = SystemNotificationCell::initWithStyle(platform::TableViewCellStyle::Default, kNoticeCellIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  cell->setDelegate(std::static_pointer_cast<SystemNotificationCellDelegate>(
      std::static_pointer_cast<SystemNotificationController>(shared_from_this())));
  const platform::Value* notice = noticeAt(indexPath.row);
  cell->bindModel(
      SystemNotificationModel::systemNotificationModelFromDictionary(notice ? *notice : platform::Value::object()));
  if (loadMoreView_) loadMoreView();
  return cell;
}

// A rating opens the rated post on its page, on this page's container; a
// digest notice opens the thread's first page on the home container.
void SystemNotificationController::checkButtonClicked(SystemNotificationCell& cell, platform::Button&) {
  const auto model = cell.model();
  if (!model) return;
  auto thread = std::make_shared<PostContentViewController>();
  thread->setPost_Id(model->postId());
  thread->setPost_link(PortalHosts::url(PortalHost::MobileWeb, platform::fillObjects(kNoticeThreadPathFormat,
                                                                                      {model->postId()})));
  if (model->isReply()) {
    thread->setPid(model->pid());
    const int page = static_cast<int>(platform::intValueOf(platform::Value(model->page())));
    thread->setCurrent_page(page == 0 ? 1 : page);
    thread->setM_page(page == 0 ? 1 : page);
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
  composer->setTheContactStr(model->uName());
  presentModalFlow(*this, composer, &ModalContainers::setPostNewMsgNavController);
}

// ---- Leaving -------------------------------------------------------------------

void SystemNotificationController::backButtonClicked() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
  Vorn5APIClient::sharedClient().cancelAllHTTPOperations("", PortalHosts::url(PortalHost::Member, kNoticeListPath));
}

void SystemNotificationController::viewWillDisappear(bool animated) {
  ThemedScreen::viewWillDisappear(animated);
  if (auto d = delegate_.lock()) d->systemNotificationControllerWillDisappear(*this);
}

}  // namespace vorn
