/*
 * Shows one sub-tab of articles at a time in a table it feeds itself. getNewsBySeriesId clears the
 * list, raises the load number and sends the first page; getMore sends the following one under the
 * same number. Both go through sendPage, whose callback hands the answer to firstPageArrived or
 * nextPageArrived. Those fill newsArray_, advance Offset and set newsLast_, the end mark that the
 * footer and both paging triggers check. The series id has to be set before the first load, since
 * requests take it as it stands.
 */
#include "cars/series/CarSeriesNewsView.h"

#include "cars/series/CarSectionOpeners.h"
#include "cars/series/CarSeriesNewsCell.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "dealers/CityChangViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/RefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr char kNewsFooterIdentifier[] = "UITableNewCell";
constexpr int kNewsFooterLabelTag = 100;
constexpr double kNewsRowHeight = 60;
constexpr double kNewsPagingSlack = 80;
const char* const kSubTabNames[] = {"评测", "导购", "资讯", "行情"};

// The portal's "type" of each sub-tab.
const char* portalType(int newsInfoType) {
  // The portal numbers the kinds differently from the sub-tabs: sub-tabs 1, 2, 3 and 4 become "3",
  // "4", "1" and "2". An unknown type is asked for as reviews.
  switch (newsInfoType) {
    case kNewsGuides: return "4";
    case kNewsNews: return "1";
    case kNewsMarket: return "2";
    default: return "3";
  }
}

}  // namespace

CarSeriesNewsView::CarSeriesNewsView(const platform::Rect& frame) : platform::View(frame) {}

CarSeriesNewsView::~CarSeriesNewsView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// build calls shared_from_this to register the view as data source and button target, which works
// only once make_shared has returned. The destructor removes the observer by the same raw pointer.
std::shared_ptr<CarSeriesNewsView> CarSeriesNewsView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<CarSeriesNewsView>(frame);
  platform::NotificationCenter::defaultCenter().addObserver(
      view.get(), kThemeChangeNotify,
      platform::weakCallback(view.get(), [](CarSeriesNewsView& self, const platform::Notification&) {
        self.applyCurrentTheme();
      }));
  view->build();
  return view;
}


void CarSeriesNewsView::build() {
  auto self = std::static_pointer_cast<CarSeriesNewsView>(shared_from_this());
  addHeaderView();

  tableview_ =
      platform::TableView::create({0, 0, 320, byScreenHeight<double>(367, 455)}, platform::TableViewStyle::Plain);
  tableview_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  tableview_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  tableview_->setBackgroundColor(Color::clear());
  tableview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableview_->setRowHeight(kNewsRowHeight);
  tableview_->setSectionHeaderHeight(60);
  tableview_->setTableHeaderView(headView_);
  addSubview(tableview_);

  loadview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadview_->setFrame({150, byScreenHeight<double>(145, 189), 20, 20});
  loadview_->setHidesWhenStopped(true);
  loadview_->startAnimating();
  addSubview(loadview_);

  lab_noDataTip_ = makeLabel({110, byScreenHeight<double>(170, 214), 100, 15},
                             {.fontSize = 14, .alignment = platform::TextAlignment::Center, .minimumFontSize = 14});
  lab_noDataTip_->setText(kNoNewsOfKindText);
  lab_noDataTip_->setHidden(true);
  // The tip is a child of the table and scrolls with it, while the refresh button and its caption
  // stay fixed over the table.
  tableview_->addSubview(lab_noDataTip_);

  refresh_btn_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  refresh_btn_->setExclusiveTouch(true);
  refresh_btn_->setFrame({125, byScreenHeight<double>(125, 169), 70, 70});
  refresh_btn_->setImage(platform::Image::imageNamed("Other_Btn_Fresh.png"), platform::ControlState::Normal);
  refresh_btn_->setBackgroundColor(Color::clear());
  refresh_btn_->addTarget(self, &CarSeriesNewsView::refreshCilked, platform::ControlEvent::TouchUpInside);
  refresh_btn_->setHidden(true);
  addSubview(refresh_btn_);

  refreshLal_ = makeLabel({113, byScreenHeight<double>(193, 237), 100, 15},
                          {.fontSize = 15, .alignment = platform::TextAlignment::Center, .minimumFontSize = 15});
  refreshLal_->setText(kRefreshViewText);
  refreshLal_->setHidden(true);
  addSubview(refreshLal_);

  // Comes last because the theme methods touch the header, tip, refresh button and spinner made
  // above.
  applyCurrentTheme();
}

void CarSeriesNewsView::addHeaderView() {
  auto self = std::static_pointer_cast<CarSeriesNewsView>(shared_from_this());
  headView_ = platform::View::create({0, 0, 320, 60});
  const double xs[] = {15, 87, 159, 231};
  for (int i = 0; i < 4; ++i) {
    const platform::Rect frame{xs[i], 15, 73, 29};
    // Each sub-tab is three views stacked on one frame: button, picture and label, tied together
    // by the same offset i on three tag bases. The picture and label take no touches, so these
    // reach the button beneath.
    auto button = makeCustomButton(frame, {.tag = kNewsSubTabButtonTag + i}, self, &CarSeriesNewsView::typeBtnClick);
    // A press paints the sub-tab at once; leaving the button or a cancelled touch paints the
    // current one again, and only a release inside changes the list.
    button->addTarget(self, &CarSeriesNewsView::typeBtnDown, platform::ControlEvent::TouchDown);
    button->addTarget(self, &CarSeriesNewsView::typeBtnUp,
                      platform::ControlEvent::TouchDragExit | platform::ControlEvent::TouchCancel);
    headView_->addSubview(button);
    auto picture = platform::ImageView::create(frame);
    picture->setTag(kNewsSubTabPictureTag + i);
    picture->setUserInteractionEnabled(false);
    headView_->addSubview(picture);
    auto label =
        makeLabel(frame, {.fontSize = 14, .alignment = platform::TextAlignment::Center, .minimumFontSize = 14});
    label->setTag(kNewsSubTabLabelTag + i);
    label->setText(kSubTabNames[i]);
    label->setUserInteractionEnabled(false);
    headView_->addSubview(label);
  }
  img_LineunderDistance_ = platform::View::create({0, 59, 320, 1});
  headView_->addSubview(img_LineunderDistance_);
}

// Paints the sub-tab whose button has `selectedTag` as chosen, the others not.
void CarSeriesNewsView::paintSubTabs(int selectedTag) {
  // Finds the views by tag. For selectedTag 503, i = 2 is the chosen one: label 413 gets the blue
  // and picture 603 the chosen image. Subviews with other tags, such as the buttons and the line,
  // are passed over. At night one picture serves all four and the label colour alone marks the
  // choice.
  const bool day = isDayTheme();
  for (int i = 0; i < 4; ++i) {
    const bool chosen = kNewsSubTabButtonTag + i == selectedTag;
    for (const auto& subview : headView_->subviews()) {
      if (subview->tag() == kNewsSubTabLabelTag + i) {
        if (auto label = std::dynamic_pointer_cast<platform::Label>(subview))
          label->setTextColor(chosen ? (day ? Color::rgb255(52, 160, 217) : Color::rgb255(61, 132, 170))
                                     : (day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130)));
      } else if (subview->tag() == kNewsSubTabPictureTag + i) {
        if (auto picture = std::dynamic_pointer_cast<platform::ImageView>(subview))
          picture->setImage(platform::Image::imageNamed(
              !day ? "Models_News_Tab01_black.png" : (chosen ? "Models_News_Tab01.png" : "Models_News_Tab02.png")));
      }
    }
  }
}

void CarSeriesNewsView::typeBtnDown(platform::Control& sender) { paintSubTabs(sender.tag()); }

// newsInfoType_ counts from 1 and the tags from 501, hence the minus one: sub-tab 3 gives tag 503.
void CarSeriesNewsView::typeBtnUp() { paintSubTabs(kNewsSubTabButtonTag + newsInfoType_ - 1); }

void CarSeriesNewsView::typeBtnClick(platform::Control& sender) {
  paintSubTabs(sender.tag());
  // Tag 502 gives type 2. A tag outside the four sub-tabs is ignored, and so is a click on the
  // current sub-tab, which repaints but does not load again.
  const int type = sender.tag() - kNewsSubTabButtonTag + 1;
  if (type < kNewsReviews || type > kNewsMarket || type == newsInfoType_) return;
  newsInfoType_ = type;
  getNewsBySeriesId();
  if (auto delegate = delegate_.lock()) delegate->ClickNewsType(newsInfoType_);
}

void CarSeriesNewsView::refreshCilked() { getNewsBySeriesId(); }

void CarSeriesNewsView::getNewsBySeriesId() {
  refresh_btn_->setHidden(true);
  refreshLal_->setHidden(true);
  lab_noDataTip_->setHidden(true);
  loadview_->startAnimating();
  newsDic_ = nullptr;
  newsArray_ = platform::array();
  // A first page is read from its top: the list does not keep where another
  // sub-tab, or the tab's last visit, left it.
  tableview_->setContentOffset({0, 0});
  tableview_->reloadData();
  // Offset counts articles, not pages: 0 asks for the first twenty, 20 for the next.
  Offset = 0;
  // A fresh first page supersedes every load before it, next pages included.
  isLoading_ = false;
  if (auto spinner = loadingIndiView_.lock()) spinner->stopAnimating();
  // The number is raised before sending, so an answer to an earlier load no longer matches when it
  // comes in.
  sendPage(++generation_, true);
  if (auto delegate = delegate_.lock()) delegate->ClickNewsType(newsInfoType_);
}

void CarSeriesNewsView::getMore() {
  // One next page at a time: without isLoading_ a tap on the footer and a drag could both ask for
  // the same Offset and append the same articles twice. The spinner belongs to the footer row and
  // may be gone, hence the weak pointer.
  if (isLoading_ || newsLast_ == "1") return;
  if (auto spinner = loadingIndiView_.lock()) spinner->startAnimating();
  isLoading_ = true;
  sendPage(generation_, false);
}

const AnswerKind kSeriesNewsAnswer{"a page of a series' articles", {.at = {"news"}, .fields = {kNewsTitleKey}}};

void CarSeriesNewsView::sendPage(std::uint64_t generation, bool firstPage) {
  platform::Value parameters = requestParameters({{"serId", SeriesID},
                                                  {"offset", std::to_string(Offset)},
                                                  {"limit", std::to_string(kNewsPageSize)},
                                                  {"ver", platform::Bundle::mainBundle().shortVersion()},
                                                  {"type", portalType(newsInfoType_)}});
  if (newsInfoType_ == kNewsMarket) parameters["cityId"] = CityChangViewController::getCityID();
  // newsInfoType_ goes with the request and comes back as type, so the answer can be matched with
  // the sub-tab it was asked for.
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::MobileWeb, kSeriesNewsPath), parameters,
      {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kSeriesNewsAnswer}, newsInfoType_,
      platform::weakCallback(this, [generation, firstPage](CarSeriesNewsView& self, const ApiAnswer& answer,
                                                           int type, const auto&) {
        if (firstPage) {
          self.firstPageArrived(answer, type, generation);
        } else {
          self.nextPageArrived(answer, type, generation);
        }
      }));
}

void CarSeriesNewsView::firstPageArrived(const ApiAnswer& answer, int type, std::uint64_t generation) {
  loadview_->stopAnimating();
  if (type != newsInfoType_ || generation != generation_) return;
  if (answer.is_null()) {
    tableview_->reloadData();
    refresh_btn_->setHidden(false);
    refreshLal_->setHidden(false);
    return;
  }
  const auto parsed = parsedAnswer(answer);
  // The parsed answer is kept because numberOfRowsInSection looks at its "news" entry as well as
  // at newsArray_.
  newsDic_ = parsed;
  newsArray_ = platform::array();
  const platform::Value& news = platform::valueFor(parsedOrNull(newsDic_), "news");
  // An answer that is not a dictionary, has no news list or has an empty one counts as a load that
  // found no articles: the tip shows, not the refresh button.
  if (!platform::isDictionary(parsedOrNull(newsDic_)) || !platform::isArray(news) || news.empty()) {
    lab_noDataTip_->setText(kNoNewsOfKindText);
    lab_noDataTip_->setHidden(false);
  } else {
    lab_noDataTip_->setHidden(true);
    newsArray_ = news;
    // Offset moves by a whole page even if fewer articles came; a short page ends the list anyway.
    Offset += kNewsPageSize;
  }
  // The footer reads the end mark as the table reloads: it is set first.
  newsLast_ = newsArray_.size() >= static_cast<std::size_t>(kNewsPageSize) ? "0" : "1";
  tableview_->reloadData();
}

void CarSeriesNewsView::nextPageArrived(const ApiAnswer& answer, int type, std::uint64_t generation) {
  // A fresh first page has already reset isLoading_ and the footer spinner, so a superseded answer
  // returns before touching them.
  if (generation != generation_) return;
  isLoading_ = false;
  if (auto spinner = loadingIndiView_.lock()) spinner->stopAnimating();
  // A failed next page leaves Offset and newsLast_ alone, so the next tap or drag asks for the
  // same page again.
  if (type != newsInfoType_ || answer.is_null()) return;
  const auto parsed = parsedAnswer(answer);
  const platform::Value& page = parsedOrNull(parsed);
  const platform::Value& news = platform::valueFor(page, "news");
  std::size_t count = 0;
  if (platform::isArray(news)) {
    for (const auto& item : news) newsArray_.push_back(item);
    count = news.size();
    Offset += kNewsPageSize;
  }
  // A page of 20 means more may follow; 19 or fewer, or no list at all, ends it. If the total is
  // an exact multiple of 20, one more request comes back empty and sets the end mark.
  newsLast_ = count >= static_cast<std::size_t>(kNewsPageSize) ? "0" : "1";
  tableview_->reloadData();
}

// ---- Table -------------------------------------------------------------------------

int CarSeriesNewsView::numberOfRowsInSection(platform::TableView&, int) {
  if (newsArray_.empty() || platform::isNull(platform::valueFor(parsedOrNull(newsDic_), "news"))) return 0;
  // One row more than there are articles: 20 articles give 21 rows, the last being the footer.
  return static_cast<int>(newsArray_.size()) + 1;
}

std::shared_ptr<platform::TableViewCell> CarSeriesNewsView::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  const bool day = isDayTheme();
  if (static_cast<std::size_t>(indexPath.row) < newsArray_.size()) {
    auto cell =
        std::dynamic_pointer_cast<CarSeriesNewsCell>(tableView.dequeueReusableCellWithIdentifier(kCarSeriesNewsCellIdentifier));
    if (!cell) cell = CarSeriesNewsCell::initWithStyle(platform::TableViewCellStyle::Subtitle, kCarSeriesNewsCellIdentifier);
    // An entry that is not a dictionary becomes an empty one, so the row still exists and the row
    // count holds.
    platform::Value item = newsArray_[static_cast<std::size_t>(indexPath.row)];
    if (!platform::isDictionary(item)) item = platform::dictionary();
    // Reviews and guides get "0", which makes the cell hide its date and move the title to the
    // middle.
    item[kNewsDisplayDateKey] = newsInfoType_ == kNewsNews || newsInfoType_ == kNewsMarket ? "1" : "0";
    cell->setInfo(item);
    // The view holds the table and the table its cells, so a strong pointer in this callback would
    // form a ring that is never freed.
    std::weak_ptr<CarSeriesNewsView> weak = std::static_pointer_cast<CarSeriesNewsView>(shared_from_this());
    cell->setOpenArticle([weak](const platform::Value& tapped) {
      if (auto view = weak.lock()) view->openArticle(tapped);
    });
    return cell;
  }
  return seriesFooterCell(tableView, {kNewsFooterIdentifier, kNewsFooterLabelTag, 14, 30}, day, newsLast_ == "1",
                          loadingIndiView_);
}

double CarSeriesNewsView::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kNewsRowHeight;
}
double CarSeriesNewsView::heightForHeaderInSection(platform::TableView&, int) { return 0; }
std::shared_ptr<platform::View> CarSeriesNewsView::viewForHeaderInSection(platform::TableView&, int) { return nullptr; }

void CarSeriesNewsView::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  // The footer sits at the index just past the last article; article rows are opened by the button
  // inside their cell and need nothing here.
  if (static_cast<std::size_t>(indexPath.row) == newsArray_.size() && newsLast_ == "0") getMore();
}

void CarSeriesNewsView::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
  if (newsLast_ != "0") return;
  // Loads more once the list is pulled past its end. With 20 articles the content is 60 + 21 x 60
  // = 1320 high; in a 409-high view the limit is 329, so the offset must reach 991, which is 38
  // beyond the 953 where a 367-high table comes to rest.
  if (scrollView.contentSize().height - scrollView.contentOffset().y <= frame().height() - kNewsPagingSlack) getMore();
}

void CarSeriesNewsView::openArticle(const platform::Value& item) {
  const auto& open = CarSectionOpeners::shared().articlePage;
  if (!open) return;
  std::string link = platform::plainTextOf(item, kNewsLinkKey);
  // Everything from the first question mark on is cut: "a.html?x=1" is opened as "a.html".
  if (const auto question = link.find('?'); question != std::string::npos) link.resize(question);
  const std::string type =
      platform::hasKey(item, kNewsTypeIdKey) ? platform::textOf(item, kNewsTypeIdKey) : std::string("0");
  auto page = open(link, platform::plainTextOf(item, kNewsIdKey), type);
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (page && home) home->pushChildViewController(page);
}

// ---- Theme ---------------------------------------------------------------------------

void CarSeriesNewsView::applyCurrentTheme() {
  if (isDayTheme()) {
    whiteTheme();
  } else {
    blackTheme();
  }
}

void CarSeriesNewsView::whiteTheme() {
  headView_->setBackgroundColor(Color::rgb255(236, 236, 236));
  paintSubTabs(kNewsSubTabButtonTag + newsInfoType_ - 1);
  img_LineunderDistance_->setBackgroundColor(Color::rgb255(223, 223, 223));
  lab_noDataTip_->setTextColor(Color::gray());
  refreshLal_->setTextColor(Color::rgb255(159, 159, 159));
  refresh_btn_->setAlpha(1);
  loadview_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::Gray);
}

void CarSeriesNewsView::blackTheme() {
  headView_->setBackgroundColor(Color::rgb255(36, 37, 41));
  paintSubTabs(kNewsSubTabButtonTag + newsInfoType_ - 1);
  img_LineunderDistance_->setBackgroundColor(Color::rgb255(55, 57, 62));
  lab_noDataTip_->setTextColor(Color::rgb255(110, 119, 130));
  refreshLal_->setTextColor(Color::rgb255(110, 119, 130));
  refresh_btn_->setAlpha(0.6);
  loadview_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
}

}  // namespace vorn
