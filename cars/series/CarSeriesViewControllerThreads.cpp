// The series page's delivery-threads tab: members' threads about taking
// delivery of the series, twenty a page, and the panel that offers the
// series' forum board when there are none.
#include "cars/series/CarSectionOpeners.h"
#include "cars/series/CarSeriesViewController.h"
#include "cars/series/ForumPostListCell.h"
#include "cars/series/SeriesFooterCell.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
constexpr char kPostsKey[] = "posts";
constexpr char kThreadNumKey[] = "threadNum";
constexpr char kClubIdKey[] = "clubid";
constexpr char kThreadsFooterIdentifier[] = "UITableJobCell";
constexpr int kThreadsFooterLabelTag = 201;
// Lets paintNoJobTip find the label again among the panel's subviews, as no field keeps it.
constexpr int kNoJobLabelTag = 100;
constexpr int kNoJobButtonTag = 150;
// Both the limit sent with a request and the step by which Offset grows. The two have to agree, or
// pages would overlap or leave gaps.
constexpr int kJobPageSize = 20;
constexpr double kThreadsPagingSlack = 80;

}  // namespace

const AnswerKind kSeriesThreadsAnswer{"a page of a series' threads",
                                      {.at = {kPostsKey}, .fields = {kThreadPostIdKey, kThreadTitleKey}}};

// Loads the first page behind a hidden table. Offset is sent as it stands and not reset here, so
// it has to be 0 before the call.
void CarSeriesViewController::GetCarJobList() {
  tableview_->setHidden(true);
  tableview_->setTableHeaderView(nullptr);
  promptlbl_->setHidden(true);
  loadview_->startAnimating();
  // A first page supersedes every page asked for before it.
  isLoading_ = false;
  // The number is raised before it is passed on, so pages still under way carry an older one and
  // are dropped when they arrive.
  sendJobPage(++jobGeneration_, true);
}

// Asks for the page at Offset and keeps the current generation, since the page extends the present
// list. isLoading_ lets one such request run at a time; without it two quick drags would append
// the same page twice.
void CarSeriesViewController::getCarJobMore() {
  if (isLoading_) return;
  // The spinner is held weakly, so it is locked first and skipped when it no longer exists.
  if (auto spinner = loadingIndiView_.lock()) spinner->startAnimating();
  isLoading_ = true;
  sendJobPage(jobGeneration_, false);
}

// First and later pages send the same request and differ only in the handler that gets the answer.
// With 20 a page, Offset runs 0, 20, 40.
void CarSeriesViewController::sendJobPage(std::uint64_t generation, bool firstPage) {
  const platform::Value parameters = requestParameters({{"pseriesId", SeriesID},
                                                        {"limit", std::to_string(kJobPageSize)},
                                                        {"offset", std::to_string(Offset)},
                                                        {"ver", platform::Bundle::mainBundle().shortVersion()}});
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::CarData, kGetWorkOfNewCarPath), parameters,
                        {.loadCache = false, .saveCache = true, .needAlert = true,
                         .answerKind = &kSeriesThreadsAnswer}, displayInfoType_,
                        platform::weakCallback(this, [generation, firstPage](CarSeriesViewController& self,
                                                                             const ApiAnswer& answer, int type,
                                                                             const auto&) {
                          if (firstPage) {
                            self.jobFirstPageArrived(answer, type, generation);
                          } else {
                            self.jobNextPageArrived(answer, type, generation);
                          }
                        }));
}

void CarSeriesViewController::jobFirstPageArrived(const ApiAnswer& answer, int type, std::uint64_t generation) {
  loadview_->stopAnimating();
  if (type != displayInfoType_ || generation != jobGeneration_) {
    // Only an answer of the current generation may release the lock. An older one would open the
    // way for a second request while a page of the newer list is still loading.
    if (generation == jobGeneration_) isLoading_ = false;
    return;
  }
  // No answer at all offers the reload button; an answer that cannot be read as an object, or
  // holds no threads, leads to the panel with the forum button instead.
  if (answer.is_null()) {
    isLoading_ = false;
    jobArray_ = platform::array();
    tableview_->reloadData();
    showReload();
    return;
  }
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !platform::isDictionary(*parsed)) {
    // The button is hidden without a board id, since doEnterForum would have nowhere to go.
    enterForumButton_->setHidden(seriesBoardId().empty());
    noJobTipView_->setHidden(false);
    return;
  }
  // The total number of threads, against which the loaded count is compared to end the paging. A
  // missing total counts as 0.
  jobPostNums_ = platform::hasKey(*parsed, kThreadNumKey)
                     ? static_cast<int>(platform::intValueOf(platform::Value(platform::textOf(*parsed, kThreadNumKey))))
                     : 0;
  const platform::Value& posts = platform::valueFor(*parsed, kPostsKey);
  if (!platform::isArray(posts) || posts.empty()) {
    jobArray_ = platform::array();
    enterForumButton_->setHidden(seriesBoardId().empty());
    noJobTipView_->setHidden(false);
    tableview_->reloadData();
    return;
  }
  jobArray_ = posts;
  tableview_->reloadData();
  // Moves on by a whole page even if fewer threads came, because Offset follows the pages asked
  // for and not the rows received.
  Offset += kJobPageSize;
  // GetCarJobList hid the table, so it comes back here, once there are rows to show.
  tableview_->setHidden(false);
  noJobTipView_->setHidden(true);
}

void CarSeriesViewController::jobNextPageArrived(const ApiAnswer& answer, int type, std::uint64_t generation) {
  // The order of these checks matters. A superseded page must not touch isLoading_, while a
  // current one releases it even if the user has changed tabs meanwhile; otherwise getCarJobMore
  // would go on returning early.
  if (generation != jobGeneration_) return;
  isLoading_ = false;
  if (type != displayInfoType_) return;
  if (auto spinner = loadingIndiView_.lock()) spinner->stopAnimating();
  const auto parsed = answer.is_null() ? nullptr : parsedAnswer(answer);
  // A failed or empty page leaves the list and Offset as they were, so the next drag asks for the
  // same page again.
  if (!parsed) return;
  const platform::Value& posts = platform::valueFor(*parsed, kPostsKey);
  if (!platform::isArray(posts) || posts.empty()) return;
  for (const auto& post : posts) jobArray_.push_back(post);
  tableview_->reloadData();
  Offset += kJobPageSize;
}

// Rows within jobArray_ are threads; a row outside it becomes the footer, whose spinner
// getCarJobMore starts.
std::shared_ptr<platform::TableViewCell> CarSeriesViewController::threadCell(platform::TableView& tableView, int row) {
  if (row >= 0 && static_cast<std::size_t>(row) < jobArray_.size()) {
    auto cell = std::dynamic_pointer_cast<ForumPostListCell>(
        tableView.dequeueReusableCellWithIdentifier(kForumPostListCellIdentifier));
    if (!cell) cell = ForumPostListCell::initWithStyle(platform::TableViewCellStyle::Subtitle, kForumPostListCellIdentifier);
    // A copy, so the row number added below stays out of jobArray_.
    platform::Value thread = jobArray_[static_cast<std::size_t>(row)];
    if (!platform::isDictionary(thread)) thread = platform::dictionary();
    thread[kThreadIndexKey] = std::to_string(row);
    cell->setInfo(thread);
    cell->setDelegate(std::static_pointer_cast<ForumPostListCellDelegate>(
        std::static_pointer_cast<CarSeriesViewController>(shared_from_this())));
    return cell;
  }
  // The comparison tells the footer whether the list is complete: 45 loaded of 45 is true, 40 of
  // 45 is false.
  return seriesFooterCell(tableView, {kThreadsFooterIdentifier, kThreadsFooterLabelTag, 20, 36}, isDayTheme(),
                          static_cast<int>(jobArray_.size()) == jobPostNums_, loadingIndiView_);
}

void CarSeriesViewController::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
  // Once the loaded count equals the portal's total there is nothing more to fetch.
  if (displayInfoType_ != kDeliveryTab || static_cast<int>(jobArray_.size()) == jobPostNums_) return;
  // The left side is the content from the top of the visible part to its end. With a view 568 high
  // the limit is 488: content of 2000 scrolled to 1600 leaves 400 and loads a page, scrolled to
  // 1500 it leaves 500 and does not.
  if (scrollView.contentSize().height - scrollView.contentOffset().y <= view()->frame().height() - kThreadsPagingSlack)
    getCarJobMore();
}

void CarSeriesViewController::clickCell(ForumPostListCell&, int index) {
  // The index comes from the cell, so it is checked against the list as it is now.
  if (index < 0 || static_cast<std::size_t>(index) >= jobArray_.size()) return;
  const platform::Value& thread = jobArray_[static_cast<std::size_t>(index)];
  // The page is made by a registered function; while none is set, a tap does nothing.
  const auto& open = CarSectionOpeners::shared().threadPage;
  if (!open) return;
  auto page = open(platform::textOf(thread, kThreadPostIdKey), platform::textOf(thread, kThreadPostLinkKey), 1);
  if (auto container = ParentViewController::containerOf(*this); container && page)
    container->pushChildViewController(page);
}

// ---- The panel without threads ------------------------------------------------------------

void CarSeriesViewController::noJobTipView() {
  auto self = std::static_pointer_cast<CarSeriesViewController>(shared_from_this());
  // A tall screen adds 88 points to the panel. Label and button move down by half of that, 44, and
  // so keep their place relative to its middle.
  noJobTipView_ = platform::View::create({0, 90.5, 320, isTallScreen() ? 464.0 : 376.0});
  noJobTipView_->setBackgroundColor(Color::rgb255(236, 236, 236));
  // Stays hidden until jobFirstPageArrived finds no threads to list.
  noJobTipView_->setHidden(true);
  auto label = makeLabel({60, isTallScreen() ? 169.0 : 125.0, 195, 40}, {.fontSize = 14,
                                                                         .alignment = platform::TextAlignment::Center,
                                                                         .textColor = Color::rgb255(148, 148, 148)});
  label->setNumberOfLines(0);
  label->setText(kNoDeliveryThreadsText);
  label->setTag(kNoJobLabelTag);
  noJobTipView_->addSubview(label);
  enterForumButton_ = makeCustomButton({87, isTallScreen() ? 229.0 : 185.0, 145, 36}, {.tag = kNoJobButtonTag},
                                       self, &CarSeriesViewController::doEnterForum);
  // Pressing changes the label's colour. A finger that slides off or a cancelled touch has to set
  // it back here, as no tap follows; after a tap doEnterForum does it.
  enterForumButton_->addTarget(self, &CarSeriesViewController::doEnterForumDown, platform::ControlEvent::TouchDown);
  enterForumButton_->addTarget(self, &CarSeriesViewController::doEnterForumUp,
                               platform::ControlEvent::TouchDragExit | platform::ControlEvent::TouchCancel);
  lab_EnterForum_ = makeLabel({25, 10, 80, 15}, {.fontSize = 15, .alignment = platform::TextAlignment::Right,
                                                 .text = kEnterForumText, .textColor = Color::white()});
  // The label lies on top of the button and would otherwise be able to take the touches meant for
  // it.
  lab_EnterForum_->setUserInteractionEnabled(false);
  enterForumButton_->addSubview(lab_EnterForum_);
  noJobTipView_->addSubview(enterForumButton_);
  view()->addSubview(noJobTipView_);
}

// Colours the panel for the current theme. The panel and its button must exist already, so
// noJobTipView has to run first.
void CarSeriesViewController::paintNoJobTip() {
  const bool day = isDayTheme();
  noJobTipView_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(49, 50, 55));
  for (const auto& subview : noJobTipView_->subviews()) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(subview); label && label->tag() == kNoJobLabelTag)
      label->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130));
  }
  const platform::Size size = enterForumButton_->frame().size;
  if (day) {
    // The f suffix makes these float divisions; 53 / 255 in integers would be 0.
    setBtnNormal(*enterForumButton_, size, 53 / 255.f, 160 / 255.f, 217 / 255.f, 1);
    setBtnHighlighted(*enterForumButton_, size, 53 / 255.f, 160 / 255.f, 217 / 255.f);
  } else {
    setBtnNormal(*enterForumButton_, size, 61 / 255.f, 132 / 255.f, 170 / 255.f, 1);
    setBtnHighlighted(*enterForumButton_, size, 36 / 255.f, 110 / 255.f, 149 / 255.f, 1);
  }
  // Also gives the button's label its resting colour for the theme.
  doEnterForumUp();
}

void CarSeriesViewController::doEnterForumDown() { lab_EnterForum_->setTextColor(Color::rgb255(53, 160, 217)); }

void CarSeriesViewController::doEnterForumUp() {
  lab_EnterForum_->setTextColor(isDayTheme() ? Color::white() : Color::rgb255(209, 216, 220));
}

// Turns a missing id and the id "0" both into an empty string, so callers need a single test for
// "no board".
std::string CarSeriesViewController::seriesBoardId() const {
  const platform::Value& club = platform::valueFor(carInfoDic(), kClubIdKey);
  if (club.is_null()) return "";
  const std::string id = platform::plainTextOf(club);
  return id == "0" ? std::string() : id;
}

void CarSeriesViewController::doEnterForum() {
  // Runs before the early returns, so the label does not keep its pressed colour when no board can
  // be opened.
  doEnterForumUp();
  // The board is known only once the series answer has named it.
  const std::string club = seriesBoardId();
  if (club.empty()) return;
  const auto& open = CarSectionOpeners::shared().boardThreadList;
  if (!open) return;
  auto list = open(platform::replaceAll(kForumTitleFormat, "%@", SeriesName), club);
  if (auto container = ParentViewController::containerOf(*this); container && list)
    container->pushChildViewController(list);
}

}  // namespace vorn
