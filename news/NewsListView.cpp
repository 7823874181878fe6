/*
 * Turns one news record into a card. The subviews are made once when the card is created, while
 * positions and texts are worked out later from the stored record, so the record has to be set
 * before show runs. Picture loading is a separate step that relies on a flag show leaves behind,
 * and it can be repeated after the picture has been dropped. A tap goes by the record's keys: an
 * article id opens the article, a promoted id goes through a second choice by kind. Work that
 * finishes later, such as a download or a delayed repaint, holds the card weakly and does nothing
 * once the card is gone.
 */
#include "news/NewsListView.h"

#include <cmath>

#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/CarSectionState.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "forum/thread/PostContentViewController.h"
#include "net/ZorbNetworking.h"
#include "news/NewsListItem.h"
#include "news/ShareRecordText.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"
#include "ui/WebViewController.h"

namespace vorn {

namespace {

// The title starts 12 points in, so 130 points of width end at 142, just inside the body, which
// runs from 5 to 145.
constexpr double kTitleWidth = 130;
constexpr double kTitleFontSize = 14;
// The title shows whole up to this many lines (far more than a portal's titles
// take); a longer one is cut there, so a title of any length makes a card of
// bounded height and costs what these lines cost.
constexpr int kTitleMostLines = 12;
constexpr double kDateFontSize = 12;
constexpr double kPlaceholderWidth = 57;
constexpr double kPlaceholderHeight = 21;
constexpr double kSpinnerSize = 20;
constexpr double kIconSize = 13;
// A promoted card hides its date line, so its frame is cut by 30. The height it reports to the
// column is cut by 34, which puts the next card 4 points nearer than the frame alone would.
constexpr double kPromotedShortening = 30;
constexpr double kPromotedHeightCut = 34;
constexpr int kEventEntryType = 1;
constexpr int kFirstThreadPage = 1;

// The kinds a promoted record points at.
constexpr char kPromotedEventPage[] = "1";
constexpr char kPromotedArticle[] = "2";
constexpr char kPromotedThread[] = "3";
constexpr char kPromotedPictureSet[] = "4";

// Share record of a promoted event page.
constexpr char kShareSmallPicture[] = "event_smallimg";
constexpr char kShareBigPicture[] = "event_bigimg";
constexpr char kShareLink[] = "event_link";
constexpr char kShareTitle[] = "event_title";

platform::Color titleColour() { return isDayTheme() ? platform::Color::rgb255(69, 69, 69) : platform::Color::rgb255(165, 175, 187); }
// At night the read title and the detail texts share the same grey; by day they differ.
platform::Color readColour() {
  return isDayTheme() ? platform::Color::rgb255(169, 169, 169) : platform::Color::rgb255(110, 119, 130);
}
platform::Color detailColour() {
  return isDayTheme() ? platform::Color::rgb255(148, 148, 148) : platform::Color::rgb255(110, 119, 130);
}

}  // namespace

NewsListView::NewsListView(platform::ConstructionKey<NewsListView>) {}

// Creation takes two steps because build registers the card as the button's target, and a weak
// reference to the card can be locked only after make_shared has finished.
std::shared_ptr<NewsListView> NewsListView::init() {
  auto card = std::make_shared<NewsListView>(platform::ConstructionKey<NewsListView>{});
  card->build();
  return card;
}

// The order of addSubview calls is the stacking order. The placeholder lies under the picture
// view, so it shows through while the picture is transparent or empty, and the click button comes
// last so that it lies above everything and takes the taps.
void NewsListView::build() {
  backview_ = platform::View::create();
  backBody_ = platform::ImageView::create();
  backview_->addSubview(backBody_);
  addSubview(backview_);

  waitview_ = platform::View::create();
  waitTop_ = platform::ImageView::create();
  waitBottom_ = platform::ImageView::create({0, 0, kPlaceholderWidth, kPlaceholderHeight});
  waitBottom_->setImage(platform::Image::imageNamed(kCardPlaceholderPicture));
  waitBottom_->setBackgroundColor(platform::Color::clear());
  waitview_->addSubview(waitTop_);
  waitview_->addSubview(waitBottom_);
  addSubview(waitview_);

  loadingview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadingview_->setFrame({0, 0, kSpinnerSize, kSpinnerSize});
  loadingview_->setBackgroundColor(platform::Color::clear());
  loadingview_->setHidesWhenStopped(true);
  addSubview(loadingview_);

  imageview_ = platform::ImageView::create();
  imageview_->setBackgroundColor(platform::Color::clear());
  addSubview(imageview_);

  titlelabel_ = makeLabel({}, {.fontSize = kTitleFontSize});
  titlelabel_->setNumberOfLines(kTitleMostLines);
  titlelabel_->setLineBreakMode(platform::LineBreakMode::CharWrap);
  titlelabel_->setTextAlignment(platform::TextAlignment::Left);
  addSubview(titlelabel_);

  datelabel_ = makeLabel({}, {.fontSize = kDateFontSize});
  // Zero lines means no limit, so the label's measured height follows its text.
  datelabel_->setNumberOfLines(0);
  datelabel_->setTextAlignment(platform::TextAlignment::Left);
  addSubview(datelabel_);

  replyImg_ = platform::ImageView::create({0, 0, kIconSize, kIconSize});
  replyImg_->setBackgroundColor(platform::Color::clear());
  addSubview(replyImg_);

  ReplyNumberLal_ = makeLabel({}, {.fontSize = kDateFontSize});
  ReplyNumberLal_->setTextAlignment(platform::TextAlignment::Right);
  addSubview(ReplyNumberLal_);

  clickbutton_ = makeCustomButton({});
  clickbutton_->addTarget(platform::weakSelf(this).lock(), &NewsListView::imgClick, platform::ControlEvent::TouchUpInside);
  addSubview(clickbutton_);

  // Colours come last because UIApply touches the labels and pictures made above.
  UIApply();
}

void NewsListView::UIApply() {
  backBody_->setBackgroundColor(isDayTheme() ? platform::Color::rgb255(250, 250, 250) : platform::Color::rgb255(49, 50, 55));
  waitTop_->setBackgroundColor(isDayTheme() ? platform::Color::rgb255(243, 243, 243) : platform::Color::rgb255(55, 57, 62));
  titlelabel_->setTextColor(titleColour());
  datelabel_->setTextColor(detailColour());
  ReplyNumberLal_->setTextColor(detailColour());
  replyImg_->setImage(platform::Image::imageNamed(isDayTheme() ? kCommentIconDay : kCommentIconNight));
}

// Lays everything out from top to bottom, each part starting from the one before. With a picture
// height of 200, a title 34 high and a date 15 high, the title starts at 215 and ends at 249, the
// date runs from 274 to 289, and K is 294. A plain card then has height 294; a promoted one has a
// frame of 264 and reports 260.
void NewsListView::show() {
  const platform::Value& heightValue = platform::valueFor(actionInfo_, kNewsPictureHeightKey);
  // The height also decides whether date and comment count are filled in: a record whose height is
  // not text gets both empty, as well as the default picture height.
  const bool heightIsText = platform::isText(heightValue);
  const long long givenHeight = heightIsText ? platform::intValueOf(heightValue) : 0;
  // A height of 0 means there is no picture to fetch. The card still reserves the default 95
  // points, filled by the placeholder, and loadImageURL reads this flag to skip the request.
  noImg_ = givenHeight == 0;
  const double a = noImg_ ? kCardDefaultPictureHeight : static_cast<double>(givenHeight);
  isloading_ = false;

  waitTop_->setFrame({0, 0, kCardPictureWidth, a - 18});
  // Both views are children of waitview_, so their centres share one coordinate system. The
  // spinner is a sibling of the picture view and takes its centre from that instead.
  waitBottom_->setCenter(waitTop_->center());
  waitview_->setFrame({5, 5, kCardPictureWidth, a});
  imageview_->setFrame({5, 5, kCardPictureWidth, a});
  loadingview_->setCenter(imageview_->center());

  titlelabel_->setText(platform::plainTextOf(actionInfo_, kNewsTitleKey));
  // The width is fixed and the height left open, so the title wraps at 130 points and its line
  // limit bounds the result.
  const platform::Size title = titlelabel_->sizeThatFits({kTitleWidth, 0});
  titlelabel_->setFrame({12, a + 15, title.width, title.height});

  std::string dateText;
  std::string countText;
  if (heightIsText) {
    dateText = platform::formatDate(static_cast<double>(platform::intValueOf(actionInfo_, kNewsCreateDateKey)),
                                    kCardDatePattern);
    countText = newsCountText(platform::intValueOf(actionInfo_, kNewsCommentKey));
  }
  datelabel_->setText(dateText);
  const platform::Font detailFont = platform::Font::systemFont(kDateFontSize);
  const double dateWidth = platform::TextMetrics::sizeOfText(dateText, detailFont).width;
  const double dateHeight = datelabel_->sizeThatFits({kCardPictureWidth, 0}).height;
  const double dateTop = titlelabel_->frame().maxY() + 25;
  datelabel_->setFrame({13, dateTop, dateWidth, dateHeight});
  const double K = datelabel_->frame().maxY() + 5;

  ReplyNumberLal_->setText(countText);
  const double countWidth = platform::TextMetrics::sizeOfText(countText, detailFont).width;
  // Count and icon are placed from the right edge so that a longer number grows to the left. With
  // a count 14 wide the label runs from 124 to 138 and the icon from 109 to 122, leaving 2 points
  // between them.
  ReplyNumberLal_->setFrame({kCardPictureWidth - countWidth - 2, dateTop, countWidth, 15});
  replyImg_->setFrame({kCardPictureWidth - countWidth - 17, dateTop + 1.5, kIconSize, kIconSize});

  backBody_->setFrame({5, 5, kCardPictureWidth, K});
  backview_->setFrame({0, 0, kCardWidth, K});
  clickbutton_->setFrame({5, 5, kCardPictureWidth, K});
  if (isDayTheme()) setBtnHighlighted(*clickbutton_, {kCardPictureWidth, K}, 0, 0, 0, 0.3f);
  else setBtnHighlighted(*clickbutton_, {kCardPictureWidth, K}, 1, 1, 1, 0.5f);
  setFrame({0, 0, kCardWidth, K});

  if (platform::hasKey(actionInfo_, kPromotedIdKey)) {
    auto mark = platform::Label::create({0, 0, 40, 20});
    mark->setText(kPromotedMarkText);
    mark->setTextAlignment(platform::TextAlignment::Center);
    mark->setTextColor(platform::Color::white());
    mark->setFont(platform::Font::systemFont(13));
    mark->setBackgroundColor(platform::Color::rgb255(53, 160, 217));
    // The mark is a child of the picture view, so it takes part in that view's fading.
    imageview_->addSubview(mark);
    datelabel_->setHidden(true);
    ReplyNumberLal_->setHidden(true);
    replyImg_->setHidden(true);
    setFrame({0, 0, kCardWidth, K - kPromotedShortening});
    // The body was sized with the full K, so without clipping it would stick out below the
    // shortened frame.
    setClipsToBounds(true);
    if (isRead(promotedReadMark(actionInfo_))) changeTitleColor();
    Height_ = K - kPromotedHeightCut;
  } else {
    datelabel_->setHidden(false);
    ReplyNumberLal_->setHidden(false);
    replyImg_->setHidden(false);
    Height_ = K;
  }
  // Checked apart from the promoted mark above, since the two kinds of record are remembered under
  // different marks.
  if (platform::hasKey(actionInfo_, kNewsIdKey) && isRead(platform::textOf(actionInfo_, kNewsIdKey))) changeTitleColor();
}

// Can be called again and again while the card is visible: it returns at once during a request or
// once the picture is there. A failed request clears isloading_ without setting imgLoaded_, so the
// next call tries again.
void NewsListView::loadImageURL() {
  if (isloading_ || imgLoaded_) return;
  isloading_ = true;
  waitBottom_->setHidden(false);
  loadingview_->startAnimating();
  // With no picture to fetch the placeholder stays, and clearing isloading_ keeps the card from
  // looking busy.
  if (noImg_) {
    loadingview_->stopAnimating();
    isloading_ = false;
    return;
  }
  auto request = pictureRequestWithURL(platform::plainTextOf(actionInfo_, kNewsBigPictureKey));
  request.timeoutSeconds = kImageRequestTimeoutSeconds;
  std::weak_ptr<NewsListView> weak = platform::weakSelf(this);
  setImageWithURLRequest(
      imageview_, std::move(request), nullptr, true, 0, std::nullopt,
      [weak](const auto*, const auto*, std::shared_ptr<const platform::Image> image) {
        auto self = weak.lock();
        if (!self) return;
        self->isloading_ = false;
        self->loadingview_->stopAnimating();
        // An answer without an image leaves the placeholder up and imgLoaded_ false, so a later
        // call asks again.
        if (!image) return;
        // The view is made transparent before the image is set, so the fade starts from nothing
        // instead of flashing the full picture first. At night it ends at kNightImageAlpha rather
        // than at 1.
        self->imageview_->setAlpha(0);
        self->imageview_->setImage(image);
        self->imgLoaded_ = true;
        const double shown = isDayTheme() ? 1.0 : kNightImageAlpha;
        std::weak_ptr<platform::ImageView> picture = self->imageview_;
        platform::View::animate(kCardFadeDuration, [picture, shown] {
          if (auto view = picture.lock()) view->setAlpha(shown);
        });
        self->waitBottom_->setHidden(true);
      },
      [weak](const auto*, const auto*, const auto&) {
        auto self = weak.lock();
        if (!self) return;
        self->isloading_ = false;
        self->waitBottom_->setHidden(false);
        self->loadingview_->stopAnimating();
      });
}

// Puts the placeholder back and clears imgLoaded_, which lets loadImageURL fetch the picture
// again. isloading_ is left as it is, so a request still under way is not doubled.
void NewsListView::unloadImage() {
  imageview_->setAlpha(0);
  imageview_->setImage(nullptr);
  waitBottom_->setHidden(false);
  imgLoaded_ = false;
}

void NewsListView::changeTitleColor() { titlelabel_->setTextColor(readColour()); }

// The repaint waits for kReadColourDelay on the main run loop, by which time the card may have
// been removed from the list; hence the weak reference.
void NewsListView::paintReadLater() {
  std::weak_ptr<NewsListView> weak = platform::weakSelf(this);
  platform::RunLoop::main().schedule(kReadColourDelay, [weak] {
    if (auto self = weak.lock()) self->changeTitleColor();
  });
}

// When tapOnlyOpensNewsSection answers true, the tap is used up there and no record is opened.
void NewsListView::imgClick() {
  if (tapOnlyOpensNewsSection()) return;
  if (platform::hasKey(actionInfo_, kNewsIdKey)) {
    openArticle(addressBeforeQuery(platform::plainTextOf(actionInfo_, kNewsLinkKey)),
                platform::textOf(actionInfo_, kNewsIdKey), newsTypeOf(actionInfo_));
    paintReadLater();
  }
  // Not an else branch: the promoted id is looked at whether or not the record also has an article
  // id.
  if (platform::hasKey(actionInfo_, kPromotedIdKey)) openPromoted();
}

void NewsListView::openPromoted() {
  platform::services::UsageAnalytics::shared().event(kPromotedEvent);
  paintReadLater();
  // The mark is saved before the kind is examined, so a record of an unknown kind also counts as
  // read. show looks up the same promotedReadMark, so both places must go on building it the same
  // way.
  AppDelegate::sharedAppDelegate()->saveNewsIDHistory(kNewsIDHistoryFile, platform::Value(promotedReadMark(actionInfo_)));
  auto container = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  const std::string kind = platform::textOf(actionInfo_, kPromotedKindKey);
  const std::string id = platform::textOf(actionInfo_, kPromotedIdKey);
  if (kind == kPromotedEventPage) {
    auto page = std::make_shared<WebViewController>();
    page->setTitleName(kEventPageTitle);
    page->setURL(platform::plainTextOf(actionInfo_, kNewsLinkKey));
    page->setEntryTpye(kEventEntryType);
    // The event page receives its own dictionary, with the record's pictures, link and title under
    // the share keys.
    platform::Value share = platform::dictionary();
    copyShareText(actionInfo_, kNewsSmallPictureKey, share, kShareSmallPicture);
    copyShareText(actionInfo_, kNewsBigPictureKey, share, kShareBigPicture);
    copyShareText(actionInfo_, kNewsLinkKey, share, kShareLink);
    copyShareText(actionInfo_, kNewsTitleKey, share, kShareTitle);
    page->setEventShareInfo(share);
    if (container) container->pushChildViewController(page);
  } else if (kind == kPromotedArticle) {
    // The link is passed on whole here, while imgClick first puts it through addressBeforeQuery.
    openArticle(platform::plainTextOf(actionInfo_, kNewsLinkKey), id, newsTypeOf(actionInfo_));
    paintReadLater();
  } else if (kind == kPromotedThread) {
    auto thread = std::make_shared<PostContentViewController>();
    thread->setPost_Id(id);
    thread->setPost_link(platform::plainTextOf(actionInfo_, kNewsLinkKey));
    thread->setCurrent_page(kFirstThreadPage);
    AppDelegate::sharedAppDelegate()->carSection().setCurrentEntryBrandType(0);
    if (container) container->pushChildViewController(thread);
  } else if (kind == kPromotedPictureSet) {
    // The set works on the photos object this card holds, and the navigation controller is looked
    // up when the opener asks for it, not captured now.
    openPictureSet(id, {.opener = PictureSetOpener::ListItem,
                        .photos = photos_,
                        .container = [] { return AppDelegate::sharedAppDelegate()->homePageNavigationController(); },
                        .beforeBuilding = {},
                        .afterPush = {},
                        .articleExtras = {}});
  }
}

}  // namespace vorn
