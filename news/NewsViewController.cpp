/*
 * Shows five news channels in one scroll view: four as a two-column waterfall of cards, the market
 * channel as full-width rows for a chosen city. Tab taps, pull to refresh, reaching the end and
 * city changes all become a request through send, and handleAnswer decides from the occasion what
 * each answer may change. Cells, column heights and the next offset are shared by all channels, so
 * they must be reset by removeCurrentCell before a first page is placed. A generation number and
 * the channel or city sent along keep a late answer from landing in the wrong list. After placing
 * and after scrolling, setShowRect has visible cards load their pictures and the others drop
 * theirs.
 */
#include "news/NewsViewController.h"

#include <algorithm>
#include <cmath>

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/HomeScreen.h"
#include "core/PhoneData.h"
#include "core/Theme.h"
#include "dealers/CityChangViewController.h"
#include "net/PortalHosts.h"
#include "news/NewsListItem.h"
#include "news/NewsListMarketView.h"
#include "news/NewsListView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "ui/ButtonPr.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {

namespace {

using platform::Color;

constexpr char kCityArrowPicture[] = "News_Btn_Down_black.png";
constexpr char kDefaultMarketCityName[] = "北京";
// The requested page size, the offset step and the full-page limit describe the same ten records
// and must change together; otherwise pages would overlap, leave holes or hide the button for
// more.
constexpr char kPageSize[] = "10";
constexpr int kOffsetStep = 10;
constexpr std::size_t kFullPage = 10;  // a page of more than nine records may have a next one
constexpr double kArmedRefreshOffset = -101;  // one point past the refresh trigger
constexpr double kGetMoreFromEnd = 40;
constexpr double kCardGap = 10;
// Cards are 148 wide: the left column covers 8 to 156 and the right one 162 to 310 of the 320
// points, 6 points apart.
constexpr double kLeftColumnX = 8;
constexpr double kRightColumnX = 162;

// The channel is the number used inside the screen and in view tags, the type is what the request
// sends. The two are kept apart because the types do not follow the order of the tabs: the third
// tab sends "4" and the fourth "3".
struct ChannelTab {
  int channel;
  const char* label;
  const char* type;
};
constexpr ChannelTab kChannels[] = {
    {kChannelLatest, "最新", "0"}, {kChannelNewCars, "新车", "1"}, {kChannelGuides, "导购", "4"},
    {kChannelReviews, "评测", "3"}, {kChannelMarket, "行情", "2"},
};

// A channel not in the table falls back to "0", the type of the latest news.
const char* channelType(int channel) {
  for (const auto& tab : kChannels)
    if (tab.channel == channel) return tab.type;
  return "0";
}

platform::ActivityIndicatorViewStyle spinnerStyle() {
  return isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White;
}

// The stored selected city, with the default city for a missing or empty one.
std::string storedOr(const std::string& stored, const char* fallback) {
  // The literal text "(null)" counts as missing too, so it is neither shown as a city name nor
  // sent as an id.
  return stored.empty() || stored == "(null)" ? std::string(fallback) : stored;
}

}  // namespace

NewsViewController::~NewsViewController() {
  // The dialog may still be up when the screen goes away; clearing the delegate keeps it from
  // calling back into a destroyed object.
  if (cityPrompt_) cityPrompt_->setDelegate({});
}

// ---- Construction ------------------------------------------------------------------

void NewsViewController::setUpScreen() {
  buildTitleBar();
  buildList();
  addTypeBtn();
  // Set before the first request, because channelParameters and send both read clickType_.
  clickType_ = kChannelLatest;
  auto self = std::static_pointer_cast<NewsViewController>(shared_from_this());
  std::weak_ptr<NewsViewController> weak = self;
  // The handler holds the screen weakly, since the scroll view belongs to the screen and a strong
  // reference would keep both alive. The work is also passed on through dispatchMain instead of
  // running inside the control's callback.
  addPullToRefreshWithActionHandler(contentScrollView_, [weak] {
    platform::dispatchMain([weak] {
      if (auto screen = weak.lock()) screen->refreshTriggered();
    });
  });
  if (auto header = pullToRefreshController(*contentScrollView_)) header->setWaitingAnimation(0);

  // The position is a starting value; placeCards and placeRows move the button below the last cell
  // whenever a full page arrives.
  getMoreBtn_ = makeCustomButton({0, 460, 320, 100}, {}, self, &NewsViewController::getMore);
  getMoreBtn_->titleLabel()->setFont(platform::Font::systemFont(15));
  contentScrollView_->addSubview(getMoreBtn_);

  m_loading_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(spinnerStyle());
  m_loading_->setFrame({60, 42, 37, 37});
  m_loading_->setHidesWhenStopped(true);
  // As a child of the button the small spinner moves and hides together with it.
  getMoreBtn_->addSubview(m_loading_);

  marketTipLal_ = makeLabel({61, isTallScreen() ? 274.0 : 230.0, 200, 20}, {.fontSize = 15});
  marketTipLal_->setTextAlignment(platform::TextAlignment::Center);
  marketTipLal_->setText(kNoMarketText);
  marketTipLal_->setHidden(true);
  view()->addSubview(marketTipLal_);

  Big_Loading_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(spinnerStyle());
  Big_Loading_->setFrame({143, isTallScreen() ? 199.0 : 155.0, 30, 30});
  Big_Loading_->setHidesWhenStopped(true);
  contentScrollView_->addSubview(Big_Loading_);
  contentScrollView_->bringSubviewToFront(Big_Loading_);
  Big_Loading_->startAnimating();

  // The first load may be answered from the cache, in which case handleAnswer goes on to pull the
  // list into a refresh.
  send(Occasion::FirstLoad, channelParameters("0"), true, clickType_);
}

void NewsViewController::buildTitleBar() {
  auto self = std::static_pointer_cast<NewsViewController>(shared_from_this());
  TitleBar titleBar = makeTitleBar({.title = kNewsScreenTitle, .titleWidth = 170, .tag = kNewsTitleBarTag}, self,
                                    &NewsViewController::doBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  lab_title_ = titleBar.title;
  view()->addSubview(titlebgImage_);

  btn_city_ = makeCustomButton({235, 10, 70, 30}, {.tag = kCityButtonTag}, self, &NewsViewController::btnCityClick);
  setBtnHighlighted(*btn_city_, {70, 30}, 0, 0, 0);
  // Hidden until the market tab is tapped, as the other channels do not depend on a city.
  btn_city_->setHidden(true);
  titlebgImage_->addSubview(btn_city_);

  lab_btnCiytTip_ = makeLabel({5, 6, 50, 17}, {.fontSize = 15});
  lab_btnCiytTip_->setTextAlignment(platform::TextAlignment::Left);
  btn_city_->addSubview(lab_btnCiytTip_);

  img_btnCityTip_ = platform::ImageView::create({54, 12, 12, 7});
  img_btnCityTip_->setImage(platform::Image::imageNamed(kCityArrowPicture));
  img_btnCityTip_->setBackgroundColor(Color::clear());
  btn_city_->addSubview(img_btnCityTip_);
}

void NewsViewController::buildList() {
  auto self = std::static_pointer_cast<NewsViewController>(shared_from_this());
  // The list begins at 90, where the tab band ends (51 + 39).
  contentScrollView_ = platform::ScrollView::create({0, 90, 320, isTallScreen() ? 458.0 : 370.0});
  contentScrollView_->setBackgroundColor(Color::clear());
  contentScrollView_->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(self));
  contentScrollView_->setPagingEnabled(false);
  contentScrollView_->setShowsHorizontalScrollIndicator(false);
  // The content is 44 points taller than the frame in both sizes (458 + 44 = 502, 370 + 44 = 414),
  // so the list can be dragged even before it has cells.
  contentScrollView_->setContentSize({320, isTallScreen() ? 502.0 : 414.0});
  contentScrollView_->setClipsToBounds(true);
  view()->addSubview(contentScrollView_);
}

void NewsViewController::addTypeBtn() {
  auto self = std::static_pointer_cast<NewsViewController>(shared_from_this());
  typeBand_ = platform::View::create({0, 51, 320, 39});
  typeBand_->setTag(kChannelBandTag);
  view()->addSubview(typeBand_);
  // Five tabs at steps of 64 fill the 320 points, and a width of 63 leaves one point for the
  // separator. The tag carries the channel number, which typeBtnClick gets back by subtracting the
  // base.
  for (std::size_t i = 0; i < std::size(kChannels); ++i) {
    const double x = 64.0 * static_cast<double>(i);
    auto tab = makeCustomButton({x, 51, 63, 39}, {.tag = kChannelTabTagBase + kChannels[i].channel},
                                self, &NewsViewController::typeBtnClick);
    view()->addSubview(tab);
  }
  for (std::size_t i = 0; i < std::size(kChannels); ++i) {
    auto label = makeLabel({64.0 * static_cast<double>(i), 61, 63, 17}, {.fontSize = 15});
    label->setText(kChannels[i].label);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTag(kChannelLabelTagBase + kChannels[i].channel);
    // The label lies above its tab button, so it has to let touches through or taps on the text
    // would be lost.
    label->setUserInteractionEnabled(false);
    view()->addSubview(label);
  }
  // Four lines stand between five tabs; the count is written out here and does not follow the
  // table.
  for (int k = 1; k <= 4; ++k) {
    auto separator = platform::View::create({64.0 * k, 63, 1, 15});
    separator->setUserInteractionEnabled(false);
    separators_.push_back(separator);
    view()->addSubview(separator);
  }
  img_TypeBtnDownLine_ = platform::ImageView::create({0, 89, 320, 1});
  view()->addSubview(img_TypeBtnDownLine_);
}

// ---- Requests -------------------------------------------------------------------------

platform::Value NewsViewController::channelParameters(const std::string& offset) {
  // The type comes from clickType_, so callers switch the channel first and build the parameters
  // afterwards.
  platform::Value parameters = requestParameters({{"type", channelType(clickType_)},
                                                  {"limit", kPageSize},
                                                  {"offset", offset},
                                                  {"ver", platform::Bundle::mainBundle().shortVersion()}});
  if (clickType_ == kChannelMarket) {
    // The market channel needs a city in each request; without a chosen one the default is stored
    // as well as sent, so the later check in handleAnswer finds it.
    if (!currentCityId_) currentCityId_ = kDefaultMarketCityId;
    parameters["cityId"] = *currentCityId_;
  }
  return parameters;
}

// The request is given a pointer to this object, so it lives at namespace scope and outlasts a
// pending answer.
const AnswerKind kNewsListAnswer{"a page of a channel's articles", {.at = {kNewsListKey}, .fields = {kNewsTitleKey}}};

// Each request except a further page starts a new generation and thereby outdates all earlier
// ones. If a further page is pending in generation 4 and a refresh starts 5, the late page still
// carries 4 and is not appended to the new list. A further page keeps the current number because
// it belongs to the list on screen. The type comes back with the answer: it is the channel, or the
// city id for a city change.
void NewsViewController::send(Occasion occasion, const platform::Value& parameters, bool loadCache, int type) {
  if (occasion != Occasion::GetMore) ++generation_;
  const Load load{occasion, clickType_, generation_};
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::MobileWeb, kNewsListPath), parameters,
      {.loadCache = loadCache, .saveCache = true, .needAlert = true, .answerKind = &kNewsListAnswer}, type,
      [weak = platform::weakSelf(this), load](const ApiAnswer& answer, int answeredType,
                                               const std::optional<ApiError>& error) {
        if (auto self = weak.lock()) self->handleAnswer(load, answer, answeredType, error);
      });
}

void NewsViewController::typeBtnClick(platform::Control& tab) {
  // Colours, scroll position and notice are handled before the channel is compared, so tapping the
  // selected tab loads nothing but does bring the list back to its top.
  const int channel = static_cast<int>(tab.tag()) - kChannelTabTagBase;
  for (const auto& each : kChannels)
    if (auto label = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kChannelLabelTagBase + each.channel)))
      label->setTextColor(each.channel == channel ? (isDayTheme() ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170))
                                                  : (isDayTheme() ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187)));
  btn_city_->setHidden(true);
  contentScrollView_->setContentOffset({0, 0});
  marketTipLal_->setHidden(true);

  // The range test needs the four card channels to have consecutive numbers, with the market
  // channel outside them.
  if (channel >= kChannelLatest && channel <= kChannelReviews) {
    if (clickType_ == channel) return;
    clickType_ = channel;
    GetDifferentTypeNewList(channel);
    return;
  }
  if (channel != kChannelMarket) return;
  btn_city_->setHidden(false);
  if (!currentCityId_) currentCityId_ = kDefaultMarketCityId;
  if (clickType_ == kChannelMarket) return;
  // Opened before askToSwitchCity, which returns early without it.
  phoneData_ = PhoneData::openData();
  lab_btnCiytTip_->setText(storedOr(CityChangViewController::getCityName(), kDefaultMarketCityName));
  // The stored choice replaces whatever city was set before and has to be in place before the
  // parameters are built below.
  currentCityId_ = storedOr(CityChangViewController::getCityID(), kDefaultMarketCityId);
  askToSwitchCity();
  // From here on channelParameters sends the market type and adds the city.
  clickType_ = kChannelMarket;
  // Entering the channel always asks for its first page: an earlier short page
  // must not leave it empty until a refresh.
  Big_Loading_->startAnimating();
  removeCurrentCell();
  send(Occasion::MarketTap, channelParameters("0"), true, clickType_);
}

// The argument is not used: the channel is taken from clickType_, which typeBtnClick has already
// set. The old cells go before the request is sent, so the list is empty while the spinner runs.
void NewsViewController::GetDifferentTypeNewList(int) {
  Big_Loading_->startAnimating();
  removeCurrentCell();
  send(Occasion::ChannelTap, channelParameters("0"), true, clickType_);
}

// The channel is read when the delay ends, not when the pull happens, so a tab changed in between
// is the one refreshed.
void NewsViewController::refreshTriggered() {
  std::weak_ptr<NewsViewController> weak = platform::weakSelf(this);
  platform::RunLoop::main().schedule(kRefreshDelay, [weak] {
    if (auto self = weak.lock()) self->refreshWithDelay();
  });
}

// The cache is passed over, as a refresh is meant to bring new data. The old cells stay until the
// answer arrives, and handleAnswer removes them then.
void NewsViewController::refreshWithDelay() { send(Occasion::Refresh, channelParameters("0"), false, clickType_); }

// The flag lets one further page run at a time: both the button and the end of a drag lead here,
// and a second call with the same offset would append the same records twice.
void NewsViewController::getMore() {
  if (isLoading_) return;
  isLoading_ = true;
  getMoreBtn_->setTitle(kGettingMoreTitle, platform::ControlState::Normal);
  m_loading_->startAnimating();
  send(Occasion::GetMore, channelParameters(std::to_string(currentOffset_)), false, clickType_);
}

// ---- Answers -------------------------------------------------------------------------

void NewsViewController::handleAnswer(const Load& load, const ApiAnswer& answer, int type,
                                      const std::optional<ApiError>& error) {
  // The flags below turn occasion and channel into the steps this answer takes, so the rest reads
  // as one sequence. The channel is the one stored when the request was sent; the one on screen
  // may have changed since and is compared further down.
  const bool market = load.channel == kChannelMarket;
  const Occasion occasion = load.occasion;
  const bool getMore = occasion == Occasion::GetMore;
  const bool endsRefresh = occasion == Occasion::FirstLoad || occasion == Occasion::Refresh || (getMore && !market);
  const bool readsLast = occasion == Occasion::FirstLoad || getMore;
  const bool marketNotice = market && !getMore && occasion != Occasion::FirstLoad;
  const bool updatesPictures = !market && occasion != Occasion::CityChange && occasion != Occasion::MarketTap;
  const bool pullsOnStored =
      occasion == Occasion::FirstLoad || occasion == Occasion::ChannelTap || occasion == Occasion::MarketTap;
  const bool teaches = !market && (occasion == Occasion::ChannelTap || occasion == Occasion::Refresh || getMore);
  const bool late = occasion == Occasion::ChannelTap || occasion == Occasion::MarketTap ||
                    occasion == Occasion::CityChange;

  (getMore ? m_loading_ : Big_Loading_)->stopAnimating();
  // Spinner and refresh header are settled before any early return, so a failed or outdated answer
  // does not leave them running.
  if (endsRefresh)
    if (auto header = pullToRefreshController(*contentScrollView_)) header->didFinishRefresh();
  // For a further page the flag falls here, ahead of the checks that may drop the answer;
  // otherwise a dropped page would block getMore. Occasions marked late clear it after placing,
  // unless there is no answer at all.
  if (!late || answer.is_null()) isLoading_ = false;

  // A failed request leaves the cells as they are, and the button gets its normal title back so
  // the page can be asked for again.
  if (answer.is_null()) {
    if (getMore) getMoreBtn_->setTitle(kGetMoreTitle, platform::ControlState::Normal);
    return;
  }
  if (occasion != Occasion::FirstLoad) getMoreBtn_->setHidden(true);

  const auto parsed = parsedAnswer(answer);
  // An answer that cannot be read ends here and keeps the present list. The first load goes on
  // with an empty page, so that the button and content size are still set.
  if (!parsed && occasion != Occasion::FirstLoad) return;
  const platform::Value empty;
  const platform::Value& page = parsed ? platform::valueFor(*parsed, kNewsListKey) : empty;
  if (readsLast && parsed) {
    const platform::Value& last = platform::valueFor(*parsed, kNewsLastKey);
    // The text "1" alone marks the last page; a missing or non-text value counts as more to come.
    // scrollViewDidEndDragging reads the flag before asking for another page.
    lastType1_ = platform::isText(last) && platform::textOf(last) == "1";
  }

  // Answers of a superseded load, or for a channel or city no longer shown, are dropped.
  if (load.generation != generation_) return;
  // A city change sends the city id as its type, so it is compared with the current city and not
  // with the channel. If the answer for city 201 arrives after 305 was chosen, 201 no longer
  // matches and the answer is dropped.
  if (occasion == Occasion::CityChange) {
    if (clickType_ != kChannelMarket || !currentCityId_ ||
        type != static_cast<int>(platform::intValueOf(platform::Value(*currentCityId_))))
      return;
  } else if (type != clickType_) {
    return;
  }
  if (occasion == Occasion::FirstLoad) getMoreBtn_->setHidden(true);
  // The refreshed list is emptied only now, so the old one stayed readable during the request.
  // Taps and city changes emptied theirs before sending, and a further page has to keep its cells.
  if (occasion == Occasion::Refresh) removeCurrentCell();

  const std::size_t records = platform::isArray(page) ? page.size() : 0;
  // An empty first page of the market channel shows the notice in place of rows. A further page
  // without records goes on to placeRows, which hides the button and fits the content size.
  if (market && records == 0 && marketNotice) {
    marketTipLal_->setHidden(false);
    if (late) isLoading_ = false;
    return;
  }
  if (market) placeRows(page);
  else placeCards(page);
  if (late) isLoading_ = false;

  // Runs after placing, since it needs the final frames to tell which cards are visible.
  if (updatesPictures) setShowRect();
  // This code marks an answer read from the cache. It is shown at once, then the offset is put
  // past the refresh trigger to get fresh data. The three occasions that pull are the ones sent
  // with loadCache on.
  const bool stored = error && error->code == kLoadCacheCode;
  if (pullsOnStored && stored && (occasion != Occasion::MarketTap || records > 0))
    contentScrollView_->setContentOffset({0, kArmedRefreshOffset});
  if (teaches) showTeachingOnce();
  // The offset moves once the page is placed, so a failed or dropped page is asked for again at
  // the same place. After a first page it is 10, and a successful further page makes it 20.
  if (getMore) currentOffset_ += kOffsetStep;
}

void NewsViewController::showTeachingOnce() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // The stored key itself is the sign that the hint was given; any value there stops a second one.
  if (!defaults.objectForKey(kListSwitchTeachingKey).is_null()) return;
  platform::NotificationCenter::defaultCenter().post(kTeachingNotification,
                                                     std::static_pointer_cast<NewsViewController>(shared_from_this()));
  defaults.setObject(kListSwitchTeachingKey, platform::Value(kListSwitchTeachingKey));
}

// ---- Layout --------------------------------------------------------------------------

NewsViewController::CardPlace NewsViewController::placeCard(int leftHeight, int rightHeight, double cardHeight) {
  // The card goes to the shorter column, the left one on a tie. From 0 and 0 a card 294 high lands
  // left at y 10 and makes that column 304. The next, 260 high, goes right at y 10 and makes it
  // 270; a third goes right again at y 280. Heights are kept as whole numbers, so a fraction is
  // cut off with each card.
  const double advance = cardHeight + kCardGap;
  if (leftHeight <= rightHeight)
    return {kLeftColumnX, leftHeight + kCardGap, static_cast<int>(std::trunc(leftHeight + advance)), rightHeight};
  return {kRightColumnX, rightHeight + kCardGap, leftHeight, static_cast<int>(std::trunc(rightHeight + advance))};
}

// Cards are added below the heights reached so far, which is what makes a further page continue
// the columns. A first page therefore needs removeCurrentCell to have set them to zero.
void NewsViewController::placeCards(const platform::Value& records) {
  std::size_t count = 0;
  if (platform::isArray(records)) {
    for (const auto& record : records) {
      ++count;
      auto card = NewsListView::init();
      card->setActionInfo(record);
      // Must come before Height and the frame are read, because show calculates both.
      card->show();
      const CardPlace place = placeCard(leftHeight_, rightHeight_, card->Height());
      leftHeight_ = place.leftHeight;
      rightHeight_ = place.rightHeight;
      // Only the position is replaced; the size stays as show set it, which for a promoted card
      // differs from the height given to the column.
      card->setFrame({place.x, place.y, card->frame().width(), card->frame().height()});
      contentScrollView_->addSubview(card);
      cellArray_.push_back(card);
    }
  }
  const double T = std::max(leftHeight_, rightHeight_);
  // The count covers this page, not the whole list. With the longer column at 304, a full page
  // puts the button at 304 and ends the content at 414; a short page hides the button and ends it
  // at 294.
  if (count >= kFullPage) {
    getMoreBtn_->setTitle(kGetMoreTitle, platform::ControlState::Normal);
    getMoreBtn_->setFrame({0, T, 320, 120});
    contentScrollView_->setContentSize({320, T + 110});
    getMoreBtn_->setHidden(false);
  } else {
    getMoreBtn_->setHidden(true);
    contentScrollView_->setContentSize({320, T - 10});
  }
}

void NewsViewController::placeRows(const platform::Value& records) {
  // Rows have one column, so leftHeight_ alone serves as the running bottom. Ten rows of 60 bring
  // it to 600, the button then starts at 585 and the content ends at 690. A further page goes on
  // from 600.
  const double width = std::trunc(contentScrollView_->frame().width());
  std::size_t count = 0;
  if (platform::isArray(records)) {
    for (const auto& record : records) {
      ++count;
      auto row = NewsListMarketView::init();
      row->setActionInfo(record);
      row->show();
      row->setFrame({0, static_cast<double>(leftHeight_), width, kMarketRowHeight});
      contentScrollView_->addSubview(row);
      leftHeight_ += static_cast<int>(kMarketRowHeight);
      cellArray_.push_back(row);
    }
  }
  if (count >= kFullPage) {
    getMoreBtn_->setTitle(kGetMoreTitle, platform::ControlState::Normal);
    getMoreBtn_->setFrame({0, leftHeight_ - 15.0, 320, 120});
    contentScrollView_->setContentSize({320, leftHeight_ + 90.0});
    getMoreBtn_->setHidden(false);
  } else {
    marketType_ = 1;
    getMoreBtn_->setHidden(true);
    contentScrollView_->setContentSize({320, leftHeight_ + 10.0});
  }
}

// Brings the shared list state back to the start. The offset becomes 10 rather than 0 because the
// first page is requested with a literal "0" and this value is for the page after it. Big_Loading_
// is not touched, so callers may start it before or after this call.
void NewsViewController::removeCurrentCell() {
  for (const auto& cell : cellArray_) cell->removeFromSuperview();
  cellArray_.clear();
  currentOffset_ = kOffsetStep;
  leftHeight_ = rightHeight_ = 0;
  getMoreBtn_->setHidden(true);
  marketTipLal_->setHidden(true);
  m_loading_->stopAnimating();
}

// A card counts as visible when its top or bottom edge lies within the visible part, limits
// included. At offset 400 with a height of 370 that part is 400 to 770, so a card from 300 to 420
// loads its picture and one from 200 to 390 drops it. Repeated calls cost little, as the cards
// skip pictures they already have.
void NewsViewController::setShowRect() {
  if (clickType_ == kChannelMarket || cellArray_.empty()) return;
  const double top = contentScrollView_->contentOffset().y;
  const double bottom = top + contentScrollView_->frame().height();
  for (const auto& cell : cellArray_) {
    auto card = std::dynamic_pointer_cast<NewsListView>(cell);
    if (!card) continue;
    const double y = card->frame().y();
    const double end = y + card->frame().height();
    if ((top <= y && y <= bottom) || (top <= end && end <= bottom)) card->loadImageURL();
    else card->unloadImage();
  }
}

void NewsViewController::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) {
  // Asks for the next page when what remains below the offset is at most the view height less 40.
  // With a view 460 high and content of 1000, that begins at offset 580.
  if (!lastType1_ && scrollView.contentSize().height - scrollView.contentOffset().y <= view()->frame().height() - kGetMoreFromEnd)
    getMore();
  // If the list goes on rolling, the pictures wait for scrollViewDidEndDecelerating, so a flick
  // loads the cards where it stops and not those it passes.
  if (!willDecelerate && clickType_ != kChannelMarket) setShowRect();
}

void NewsViewController::scrollViewDidEndDecelerating(platform::ScrollView&) { setShowRect(); }

// ---- City -----------------------------------------------------------------------------

void NewsViewController::askToSwitchCity() {
  // The flag lives in the app delegate and not in this screen, so a new screen does not repeat the
  // question. The market tab must have opened phoneData_ before this is called.
  auto app = AppDelegate::sharedAppDelegate();
  if (app->isTagFlag() || !phoneData_) return;
  // Without a located city there is nothing to offer, and the question stays
  // open for a later entry.
  const auto located = phoneData_->locatedCity();
  if (!located) return;
  if (located->name != CityChangViewController::getCityName()) {
    const std::string message =
        platform::fillObjects(kCityPromptFormat, {located->name, located->name});
    cityPrompt_ = platform::AlertDialog::initWithTitle(
        "", message, std::weak_ptr<platform::AlertDialogDelegate>(std::static_pointer_cast<NewsViewController>(shared_from_this())),
        kCityPromptStay, {kCityPromptSwitch});
    cityPrompt_->show();
  }
  // Set as well when the located city is already the chosen one and no dialog appeared.
  app->setIsTagFlag(true);
}

void NewsViewController::willDismissWithButtonIndex(platform::AlertDialog&, int buttonIndex) {
  // Index 1 is the switch button; any other leaves the city alone.
  if (buttonIndex != 1 || !phoneData_) return;
  const auto located = phoneData_->locatedCity();
  // The located city is read anew, as it may have changed or gone while the dialog was open. Label
  // and list change only after the choice has been stored.
  if (!located || !CityChangViewController::setCityId(located->id, located->name)) return;
  lab_btnCiytTip_->setText(located->name);
  currentCityId_ = located->id;
  refreshMarketList();
}

void NewsViewController::btnCityClick() {
  CityChangViewController::openCityPicker(*this, std::static_pointer_cast<NewsViewController>(shared_from_this()));
}

void NewsViewController::SelectedCityId(const std::string& cityId, const std::string& cityName,
                                        const std::optional<std::string>&, const std::optional<std::string>&) {
  // Picking the city already shown causes no reload; the comparison is by name, not by id.
  if (lab_btnCiytTip_->text() == cityName) return;
  lab_btnCiytTip_->setText(cityName);
  // Must be set before refreshMarketList, which reads it both for the parameters and for the type
  // that handleAnswer compares.
  currentCityId_ = cityId;
  refreshMarketList();
  CityChangViewController::setCityId(cityId, cityName);
}

// Needs the market channel to be selected, since channelParameters adds the city only there. The
// list is emptied and scrolled up before sending, and the cache is skipped.
void NewsViewController::refreshMarketList() {
  const platform::Value parameters = channelParameters("0");
  removeCurrentCell();
  contentScrollView_->setContentOffset({0, 0});
  Big_Loading_->startAnimating();
  send(Occasion::CityChange, parameters, false,
       static_cast<int>(platform::intValueOf(platform::Value(currentCityId_.value_or("")))));
}

// ---- Theme and back ---------------------------------------------------------------------

void NewsViewController::receivedThemeChangeNotify() {
  // The base class handles the change first, then this screen repaints its own views.
  ThemedScreen::receivedThemeChangeNotify();
  UIApply();
}

// Repaints the fixed parts of the screen and needs all of them built. The placed cells in
// cellArray_ are not touched, so cards get the new theme's colours when they are next created.
void NewsViewController::UIApply() {
  const bool day = isDayTheme();
  view()->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  contentScrollView_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  btn_back_->setAlpha(day ? 1.0 : 0.5);
  paintTitleBar(*titlebgImage_);
  const Color titleText = day ? Color::white() : Color::rgb255(209, 216, 220);
  lab_title_->setTextColor(titleText);
  lab_btnCiytTip_->setTextColor(titleText);
  // By day the pressed button is the same blue at half strength; at night it is a darker, opaque
  // shade.
  if (day) {
    setBtnNormal(*btn_city_, {70, 30}, 47 / 255.0f, 140 / 255.0f, 189 / 255.0f, 1.0f);
    setBtnHighlighted(*btn_city_, {70, 30}, 47 / 255.0f, 140 / 255.0f, 189 / 255.0f, 0.5f);
  } else {
    setBtnNormal(*btn_city_, {70, 30}, 63 / 255.0f, 114 / 255.0f, 142 / 255.0f, 1.0f);
    setBtnHighlighted(*btn_city_, {70, 30}, 50 / 255.0f, 96 / 255.0f, 121 / 255.0f, 1.0f);
  }
  img_btnCityTip_->setAlpha(day ? 1.0 : 0.5);
  const Color detail = day ? Color::rgb255(69, 69, 69) : Color::rgb255(110, 119, 130);
  getMoreBtn_->setTitleColor(detail, platform::ControlState::Normal);
  marketTipLal_->setTextColor(detail);
  m_loading_->setActivityIndicatorViewStyle(spinnerStyle());
  Big_Loading_->setActivityIndicatorViewStyle(spinnerStyle());
  typeBand_->setBackgroundColor(day ? Color::rgb255(250, 250, 250) : Color::rgb255(49, 50, 55));
  // The selected tab is found through clickType_, and the colours must match those in
  // typeBtnClick, or a theme change would alter the look of the selection.
  for (const auto& each : kChannels)
    if (auto label = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kChannelLabelTagBase + each.channel)))
      label->setTextColor(each.channel == clickType_ ? (day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170))
                                                      : (day ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187)));
  for (const auto& separator : separators_)
    separator->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(74, 75, 83));
  img_TypeBtnDownLine_->setBackgroundColor(day ? Color::rgb255(227, 227, 227) : Color::rgb255(36, 37, 41));
}

void NewsViewController::doBack() {
  // Without a home screen the back button does nothing.
  if (auto home = homeScreen()) home->doExpandAnimationWithType(home->currentType());
}

}  // namespace vorn
