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
#include "messages/ReplyCellModel.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "news/NewsContentViewController.h"
#include "news/ReplyNewsController.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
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

constexpr char kCancelTitle[] = "取消";
constexpr char kConfirmTitle[] = "确定";
constexpr char kThreadPathFormat[] = "/bbs/bbs_iphone_5.php?tid=%@";
constexpr char kRepliesReadType[] = "2";
constexpr double kNavBarHeight = 51;
constexpr double kBottomInset = 5;
constexpr double kMoreShift = 35;
constexpr double kRefreshDelay = 0.5;
constexpr double kMoreDelay = 2.0;

}  // namespace

ReplyMeController::~ReplyMeController() {
  if (pendingLoad_) platform::cancelDispatch(pendingLoad_);
}

// ---- Building ------------------------------------------------------------------

void ReplyMeController::setUpScreen() {
  initNavBar();
  initContentView();
  isRefreshing_ = true;
  offset_ = 0;
  getDatasource();
}

void ReplyMeController::initNavBar() {
  auto self = std::static_pointer_cast<ReplyMeController>(shared_from_this());
  navBar_ = platform::View::create({0, 0, 320, kNavBarHeight});
  view()->insertSubview(navBar_, 0);
  titleLabel_ = makeLabel({0, 0, 320, 50},
                          {.fontSize = 20, .alignment = platform::TextAlignment::Center, .text = kReplyMeTitle});
  navBar_->addSubview(titleLabel_);
  btn_back_ = makeCustomButton({0, 0, 50, 50}, {.picture = kBackButtonPicture}, self, &ReplyMeController::backButtonClicked);
  navBar_->addSubview(btn_back_);
  // Attached to the bar, so the clearing can be reached; hidden while nothing is listed.
  clearButton_ = makeCustomButton({270, 0, 45, 50}, {.title = kClearRepliesTitle, .titleFontSize = 15}, self,
                                  &ReplyMeController::clearButtonClicked);
  clearButton_->setHidden(true);
  navBar_->addSubview(clearButton_);
}

void ReplyMeController::initContentView() {
  auto self = std::static_pointer_cast<ReplyMeController>(shared_from_this());
  tableView_ = platform::TableView::create(
      {0, kNavBarHeight, view()->bounds().width(), platform::Screen::mainScreen().bounds().height() - 71});
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setContentInset({0, 0, kBottomInset, 0});
  tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  std::weak_ptr<ReplyMeController> weak = self;
  addPullToRefreshWithActionHandler(tableView_, [weak] {
    platform::dispatchMain([weak] {
      if (auto page = weak.lock()) page->refreshPulled();
    });
  });
  if (auto header = pullToRefreshController(*tableView_)) header->setWaitingAnimation(0);
}

void ReplyMeController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  const Color background = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  view()->setBackgroundColor(background);
  if (tableView_) tableView_->setBackgroundColor(background);
  if (navBar_) paintTitleBar(*navBar_);
  const Color title = day ? Color::white() : Color::rgb255(209, 216, 220);
  if (titleLabel_) titleLabel_->setTextColor(title);
  if (clearButton_) clearButton_->setTitleColor(title, platform::ControlState::Normal);
  if (btn_back_ && !day) btn_back_->setAlpha(0.5);
}

// ---- Loading -------------------------------------------------------------------

void ReplyMeController::getDatasource() {
  pendingLoad_ = 0;
  if (!datasource_.is_array() || datasource_.empty()) {
    if (!tipView_ || tipView_->isHidden()) {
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
  auto& user = UserData::userDataInit();
  const auto parameters = requestParameters({{"iphonecookie", user.getUserCookie()},
                                             {"uid", user.getUserID()},
                                             {"offset", std::to_string(offset_)},
                                             {"limit", std::to_string(kReplyPageSize)},
                                             {"ver", AppDelegate::getCurrentVersion()}});
  const unsigned generation = ++generation_;
  const bool more = isLoadingMore_;
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kReplyListPath), parameters,
                        {.loadCache = false, .saveCache = true, .needAlert = true},
                        platform::weakCallback(this, [generation, more](ReplyMeController& self,
                                                                        const platform::Value& answer,
                                                                        const std::optional<ApiError>&) {
                          self.answered(generation, more, answer);
                        }));
}

void ReplyMeController::refreshPulled() {
  if (isLoadingMore_) {
    if (auto header = pullToRefreshController(*tableView_)) header->didFinishRefresh();
    return;
  }
  isRefreshing_ = true;
  offset_ = 0;
  refreshTriggered();
}

void ReplyMeController::refreshTriggered() {
  if (pendingLoad_) platform::cancelDispatch(pendingLoad_);
  pendingLoad_ = platform::dispatchAfter(kRefreshDelay, platform::weakCallback(this, [](ReplyMeController& self) {
                                           self.getDatasource();
                                         }));
  cleanMsgStatus(kRepliesReadType);
}

void ReplyMeController::cleanMsgStatus(const std::string& type) {
  const auto parameters = requestParameters({{"uid", UserData::userDataInit().getUserID()}, {"type", type}});
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, "/app/5/cleanMsgStatus.php"), parameters,
                        {.loadCache = false, .saveCache = false, .needAlert = true},
                        [](const platform::Value&, const std::optional<ApiError>&) {});
}

void ReplyMeController::loadMore() {
  if (isLoadingMore_ || isRefreshing_) return;
  isLoadingMore_ = true;
  offset_ += kReplyPageSize;
  loadMoreView()->startAnimation();
  tableView_->setContentInset({0, 0, kLoadMoreHeight, 0});
  if (pendingLoad_) platform::cancelDispatch(pendingLoad_);
  pendingLoad_ = platform::dispatchAfter(kMoreDelay, platform::weakCallback(this, [](ReplyMeController& self) {
                                           self.getDatasource();
                                         }));
}

void ReplyMeController::answered(unsigned generation, bool more, const platform::Value& answer) {
  // A load sent before the latest one changes nothing: the latest owns the list.
  if (generation != generation_) return;
  if (auto header = pullToRefreshController(*tableView_)) header->didFinishRefresh();
  tableView_->setUserInteractionEnabled(true);
  if (loadMoreView_) loadMoreView_->stopAnimation();
  if (loadingView_) loadingView_->stopAnimating();
  tableView_->setContentInset({0, 0, kBottomInset, 0});
  const platform::Point at = tableView_->contentOffset();
  if (more) tableView_->setContentOffset({at.x, at.y + kMoreShift});
  if (answer.is_null()) {
    isRefreshing_ = false;
    if (loadMoreView_) loadMoreView_->setHasMore(true);
    if (more) {
      offset_ -= kReplyPageSize;
      isLoadingMore_ = false;
      const platform::Point now = tableView_->contentOffset();
      tableView_->setContentOffset({now.x, now.y - kMoreShift});
    }
    showTipViewIfEmpty();
    return;
  }
  const auto parsed = parsedAnswer(answer);
  if (parsed && parsed->is_object()) {
    const platform::Value& list = platform::valueFor(*parsed, "replyList");
    const platform::Value page = list.is_array() ? list : platform::Value::array();
    if (loadMoreView_) loadMoreView_->setHasMore(page.size() >= static_cast<std::size_t>(kReplyPageSize));
    if (isRefreshing_ && !isLoadingMore_) {
      datasource_ = page;
    } else if (isLoadingMore_ && !isRefreshing_) {
      if (!datasource_.is_array()) datasource_ = platform::Value::array();
      for (const auto& entry : page) datasource_.push_back(entry);
    }
  } else if (more) {
    offset_ -= kReplyPageSize;
    if (loadMoreView_) loadMoreView_->setHasMore(false);
  }
  isRefreshing_ = false;
  isLoadingMore_ = false;
  tableView_->reloadData();
  if (loadMoreView_) loadMoreView();
  showTipViewIfEmpty();
}

void ReplyMeController::showTipViewIfEmpty() {
  const bool empty = !datasource_.is_array() || datasource_.empty();
  if (!tipView_) {
    const platform::Rect bounds = tableView_->bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    tipView_ = platform::View::create({0, 0, w, h});
    tipView_->setBackgroundColor(tableView_->backgroundColor());
    tipView_->setHidden(true);
    auto picture = platform::ImageView::create({w / 2 - 23, h / 2 - 51, 45, 43});
    picture->setImage(platform::Image::imageNamed(kReplyEmptyPicture));
    picture->setAlpha(byTheme(1.0, 0.5));
    tipView_->addSubview(picture);
    auto label = makeLabel({w / 2 - 90, h / 2, 180, 40}, {.fontSize = 14,
                                                           .alignment = platform::TextAlignment::Center,
                                                           .text = kReplyEmptyText,
                                                           .textColor = Color::lightGray()});
    label->setNumberOfLines(0);
    label->setLineBreakMode(platform::LineBreakMode::CharWrap);
    tipView_->addSubview(label);
    tableView_->addSubview(tipView_);
  }
  // Over what the table shows now, wherever its content stood.
  if (empty) tipView_->setFrame(tableView_->bounds());
  tipView_->setHidden(!empty);
}

std::shared_ptr<LoadMoreView> ReplyMeController::loadMoreView() {
  if (!loadMoreView_) {
    loadMoreView_ = LoadMoreView::initWithFrame({});
    tableView_->addSubview(loadMoreView_);
  }
  const double height = tableView_->frame().height();
  loadMoreView_->setFrame({0, std::max(tableView_->contentSize().height, height - kLoadMoreHeight),
                           tableView_->frame().width(), kLoadMoreHeight});
  return loadMoreView_;
}

void ReplyMeController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (&scrollView != tableView_.get()) return;
  const double height = scrollView.frame().height();
  const double past = scrollView.contentOffset().y + height - std::max(scrollView.contentSize().height, height);
  const std::size_t count = datasource_.is_array() ? datasource_.size() : 0;
  if (past > 0 && scrollView.isDragging() && !isLoadingMore_ && !isRefreshing_ &&
      (!loadMoreView_ || loadMoreView_->hasMore()) && count >= static_cast<std::size_t>(kReplyPageSize))
    loadMore();
}

// ---- Rows ----------------------------------------------------------------------

std::shared_ptr<ReplyCellModel> ReplyMeController::modelAt(int row) const {
  if (!datasource_.is_array() || row < 0 || static_cast<std::size_t>(row) >= datasource_.size()) return nullptr;
  return ReplyCellModel::modelWithNSDictionary(datasource_[static_cast<std::size_t>(row)]);
}

int ReplyMeController::numberOfRowsInSection(platform::TableView&, int) {
  const int count = datasource_.is_array() ? static_cast<int>(datasource_.size()) : 0;
  if (clearButton_) clearButton_->setHidden(count == 0);
  return count;
}

double ReplyMeController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  const auto model = modelAt(indexPath.row);
  return model ? ReplyMeCell::heightForModel(*model) : 0;
}

std::shared_ptr<platform::TableViewCell> ReplyMeController::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                                const platform::IndexPath& indexPath) {
  if (loadMoreView_) loadMoreView();
  auto cell = std::dynamic_pointer_cast<ReplyMeCell>(tableView.dequeueReusableCellWithIdentifier("CellIdentifier"));
  if (!cell) {
    cell = ReplyMeCell::initWithStyle(platform::TableViewCellStyle::Default, "CellIdentifier");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  cell->setDelegate(std::static_pointer_cast<ReplyMeCellDelegate>(
      std::static_pointer_cast<ReplyMeController>(shared_from_this())));
  if (auto model = modelAt(indexPath.row)) cell->bindModel(model);
  return cell;
}

void ReplyMeController::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  if (auto model = modelAt(indexPath.row)) selectIndexWithModel(*model);
}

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
    if (model.type == "3") thread->setReplyTypeFloor_PostID(model.quote_id);
    thread->setPid(model.quote_id);
    const int number = static_cast<int>(platform::intValueOf(platform::Value(model.page)));
    thread->setCurrent_page(number == 0 ? 1 : number);
    thread->setM_page(thread->current_page());
    page = thread;
  }
  if (!page) return;
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(page);
}

void ReplyMeController::enterButtonClicked(ReplyMeCell& cell, platform::Button&) {
  if (cell.model()) selectIndexWithModel(*cell.model());
}

void ReplyMeController::headImageClicked(ReplyMeCell& cell) {
  if (!cell.model() || !ScreenOpeners::shared().memberCentre) return;
  auto centre = ScreenOpeners::shared().memberCentre(cell.model()->uId);
  if (!centre) return;
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(centre);
}

// A comment is answered in the article's reply form; a thread or a floor in
// the reply composer, as a reply to that floor.
void ReplyMeController::replyButtonClicked(ReplyMeCell& cell, platform::Button&) {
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
  auto dialog = platform::AlertDialog::initWithTitle(
      "", kClearRepliesQuestion,
      std::static_pointer_cast<platform::AlertDialogDelegate>(
          std::static_pointer_cast<ReplyMeController>(shared_from_this())),
      kCancelTitle, {kConfirmTitle});
  dialog->show();
}

void ReplyMeController::didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  if (buttonIndex == dialog.cancelButtonIndex()) return;
  auto& user = UserData::userDataInit();
  const auto parameters =
      requestParameters({{"uid", user.getUserID()}, {"cookie", user.getUserCookie()}, {"type", kRepliesReadType}});
  // It changes the portal: never answered from the store.
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kDeleteNoticeMsgPath), parameters,
                        {.loadCache = false, .saveCache = false, .needAlert = true},
                        platform::weakCallback(this, [](ReplyMeController& self, const platform::Value& answer,
                                                        const std::optional<ApiError>&) {
                          const auto parsed = parsedAnswer(answer);
                          if (!parsed || !parsed->is_object() || platform::plainTextOf(*parsed, "status") != "1")
                            return;
                          self.datasource_ = platform::Value::array();
                          self.tableView_->reloadData();
                          self.showTipViewIfEmpty();
                        }));
}

void ReplyMeController::backButtonClicked() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

void ReplyMeController::viewWillDisappear(bool animated) {
  ThemedScreen::viewWillDisappear(animated);
  if (auto d = delegate_.lock()) d->replyMeControllerWillDisappear(*this);
}

}  // namespace vorn
