/*
 * Builds one focus picture page, fetches its picture and opens the target of its record when
 * tapped. init creates the subviews; the caller then stores a record through setActionInfo before
 * calling loadImageURL, since both the fetch and a later tap read actionInfo_. Theme changes and
 * backdrop orders arrive as notifications and act on the views held here. The picture and
 * notification callbacks hold the page weakly, so a late one neither keeps a discarded page alive
 * nor touches it.
 */
#include "news/NewsHotImageView.h"

#include <array>

#include "core/AppDelegate.h"
#include "core/CarSectionState.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "forum/thread/PostContentViewController.h"
#include "net/ZorbNetworking.h"
#include "news/NewsContentViewController.h"
#include "news/NewsListItem.h"
#include "news/ShareRecordText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "ui/ButtonPr.h"
#include "ui/WebViewController.h"
#include "ui/ViewMakers.h"

namespace vorn {

namespace {

// Shared by the picture, the tap button and the button's tints, so the three stay the same size.
const platform::Rect kPageFrame{0, 0, 320, 160};
constexpr double kLogoNightAlpha = 0.2;
constexpr int kFirstPageTag = 302;
constexpr int kArticleEntryType = 1;
constexpr int kAdvertEntryType = 1;
constexpr char kFocusDefaultNewsType[] = "0";

// The tap events of the five real pages, in tag order from 302.
struct PageEvent {
  const char* event;
  const char* label;
};
constexpr std::array<PageEvent, 5> kPageEvents{{{"jiaodiantu1", "焦点图一"},
                                                {"jiaodiantu2", "焦点图二"},
                                                {"jiaodiantu3", "焦点图三"},
                                                {"jiaodiantu4", "焦点图四"},
                                                {"jiaodiantu5", "焦点图五"}}};

// Looked up again at each use and may be null, which is why the pushes below check the result
// first.
std::shared_ptr<ParentViewController> homeContainer() {
  return AppDelegate::sharedAppDelegate()->homePageNavigationController();
}

}  // namespace

NewsHotImageView::NewsHotImageView(platform::ConstructionKey<NewsHotImageView>) {}

// Both observers were registered with this page as their key, so one call removes them together.
NewsHotImageView::~NewsHotImageView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<NewsHotImageView> NewsHotImageView::init() {
  auto page = std::make_shared<NewsHotImageView>(platform::ConstructionKey<NewsHotImageView>{});
  // build runs only once the shared pointer exists, because it takes weak references to the page
  // for the observers and the button target.
  page->build();
  return page;
}

void NewsHotImageView::build() {
  setUserInteractionEnabled(true);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kThemeChangeNotify, platform::weakCallback(this, [](NewsHotImageView& self, const platform::Notification&) {
                       self.receivedThemeChangeNotify();
                     }));
  center.addObserver(this, kHiddenOrDisplyBGView,
                     platform::weakCallback(this, [](NewsHotImageView& self, const platform::Notification& n) {
                       self.hidordispBGView(n);
                     }));

  loadingview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadingview_->setFrame({143, 80, 30, 30});
  loadingview_->setBackgroundColor(platform::Color::clear());
  loadingview_->setHidesWhenStopped(true);
  addSubview(loadingview_);

  // Subviews are added from back to front: the picture lies over the spinner, the logo over the
  // picture, and the button last so that it receives the taps.
  imageview_ = platform::ImageView::create(kPageFrame);
  addSubview(imageview_);

  defaultImageview_ = platform::ImageView::create({119, 65, 82, 30});
  defaultImageview_->setImage(platform::Image::imageNamed(kFocusPlaceholderPicture));
  defaultImageview_->setBackgroundColor(platform::Color::clear());
  defaultImageview_->setTag(kFocusPlaceholderTag);
  addSubview(defaultImageview_);

  clickbutton_ = makeCustomButton(kPageFrame);
  clickbutton_->addTarget(platform::weakSelf(this).lock(), &NewsHotImageView::imgClick,
                          platform::ControlEvent::TouchUpInside);
  addSubview(clickbutton_);

  // Gives the new views their first theme look. It has to come last, as the theme methods use the
  // logo, the picture and the button without checking that they exist.
  receivedThemeChangeNotify();
}

// ---- Theme ---------------------------------------------------------------------

void NewsHotImageView::receivedThemeChangeNotify() {
  if (isDayTheme()) whiteTheme();
  else blackTheme();
}

void NewsHotImageView::whiteTheme() {
  defaultImageview_->setAlpha(1.0);
  imageview_->setAlpha(1.0);
  setBtnHighlighted(*clickbutton_, kPageFrame.size, 0, 0, 0, kButtonTintAlpha);
}

// Night dims by transparency: the logo drops to 0.2 and the picture to its own night alpha, while
// the button gets a dark tint. whiteTheme sets the same three views, so switching back and forth
// leaves nothing behind.
void NewsHotImageView::blackTheme() {
  defaultImageview_->setAlpha(kLogoNightAlpha);
  imageview_->setAlpha(kNightImageAlpha);
  SetNewListBtnTouchUpInside(*clickbutton_, kPageFrame.size, 49 / 255.0f, 50 / 255.0f, 55 / 255.0f, 0.4f);
}

// ---- Picture -------------------------------------------------------------------

void NewsHotImageView::loadImageURL() {
  // The spinner runs until one of the two callbacks below stops it.
  loadingview_->startAnimating();
  std::weak_ptr<NewsHotImageView> weak = platform::weakSelf(this);
  setImageWithURLRequest(
      imageview_, pictureRequestWithURL(platform::plainTextOf(actionInfo_, kFocusPictureKey)), nullptr, true, 0,
      std::nullopt,
      [weak](const auto*, const auto*, std::shared_ptr<const platform::Image> image) {
        auto self = weak.lock();
        if (!self) return;
        self->loadingview_->stopAnimating();
        // An answer can succeed and still carry no picture; the logo then stands in, as it does
        // after a failure.
        if (!image) {
          self->defaultImageview_->setHidden(false);
          return;
        }
        // The theme is read when the picture arrives, not when it was asked for, so a change
        // during the fetch is respected.
        self->imageview_->setAlpha(isDayTheme() ? 1.0 : kNightImageAlpha);
        self->imageview_->setImage(image);
        self->defaultImageview_->setHidden(true);
      },
      [weak](const auto*, const auto*, const auto&) {
        auto self = weak.lock();
        if (!self) return;
        self->imageview_->setAlpha(1.0);
        self->loadingview_->stopAnimating();
        self->defaultImageview_->setHidden(false);
      });
}

// ---- Tap -----------------------------------------------------------------------

void NewsHotImageView::imgClick() {
  // The tag is read as text first and then turned into a number.
  const long long tag = platform::intValueOf(platform::Value(platform::plainTextOf(actionInfo_, kFocusTagKey)));
  // Turns the tag into an index of kPageEvents: tag 304 gives 2, which reports jiaodiantu3.
  const long long page = tag - kFirstPageTag;
  // Keeps the index inside the table. A page with another tag, such as 301 or 307, goes unreported
  // but still opens its target.
  if (page >= 0 && page < static_cast<long long>(kPageEvents.size()))
    platform::services::UsageAnalytics::shared().event(kPageEvents[page].event, kPageEvents[page].label);
  // A record without a type has no target, so its tap ends after the report. A type that matches
  // none of the four kinds also opens nothing.
  if (!platform::hasKey(actionInfo_, kFocusTypeKey)) return;
  const std::string type = platform::plainTextOf(actionInfo_, kFocusTypeKey);
  // Used by the article and thread branches only; it reads the record at the time of the call.
  const auto pageNumber = [this] {
    return static_cast<int>(platform::intValueOf(platform::Value(platform::plainTextOf(actionInfo_, kFocusPageKey))));
  };
  if (type == kFocusArticle) {
    auto article = std::make_shared<NewsContentViewController>();
    article->setEntryType(kArticleEntryType);
    // The article gets its link without the query part, whereas the thread below gets its link
    // unchanged.
    article->setNewsURL(addressBeforeQuery(platform::plainTextOf(actionInfo_, kFocusLinkKey)));
    article->setNewsId(platform::plainTextOf(actionInfo_, kFocusIdKey));
    article->setM_currentPage(pageNumber());
    article->setNewsType(platform::hasKey(actionInfo_, kFocusNewsTypeKey)
                             ? platform::plainTextOf(actionInfo_, kFocusNewsTypeKey)
                             : std::string(kFocusDefaultNewsType));
    // Without a home container the new page is simply dropped, but the entry brand type is still
    // set to 0.
    if (auto container = homeContainer()) container->pushChildViewController(article);
    AppDelegate::sharedAppDelegate()->carSection().setCurrentEntryBrandType(0);
  } else if (type == kFocusThread) {
    auto thread = std::make_shared<PostContentViewController>();
    const long long id = platform::intValueOf(platform::Value(platform::plainTextOf(actionInfo_, kFocusIdKey)));
    thread->setPost_Id(std::to_string(static_cast<int>(id)));
    thread->setPost_link(platform::plainTextOf(actionInfo_, kFocusLinkKey));
    thread->setCurrent_page(pageNumber());
    if (auto container = homeContainer()) container->pushChildViewController(thread);
    AppDelegate::sharedAppDelegate()->carSection().setCurrentEntryBrandType(0);
  } else if (type == kFocusPictureSet) {
    // The hook below is handed over to the picture set code, so it holds the page weakly and does
    // nothing once the page has gone.
    std::weak_ptr<NewsHotImageView> weak = platform::weakSelf(this);
    openPictureSet(platform::plainTextOf(actionInfo_, kFocusIdKey),
                   {.opener = PictureSetOpener::FocusPicture,
                    .photos = photos_,
                    .container = [] { return homeContainer(); },
                    .beforeBuilding =
                        [weak] {
                          auto self = weak.lock();
                          if (!self) return;
                          // Reaches far past the 320 wide page, from x -500 to x 1000, to darken
                          // the surroundings as well. It is only created here; hidordispBGView
                          // puts it into the view tree.
                          self->bigBGView_ = platform::View::create({-500, 0, 1500, 1500});
                          self->bigBGView_->setBackgroundColor(platform::Color::black());
                        },
                    .afterPush = {},
                    .articleExtras = {}});
  } else if (type == kFocusAdvert) {
    auto page = std::make_shared<WebViewController>();
    page->setTitleName(kEventPageTitle);
    page->setURL(platform::plainTextOf(actionInfo_, kFocusWebLinkKey));
    page->setEntryTpye(kAdvertEntryType);
    // The advert page gets its own share record, with the picture, link and title copied from this
    // record under the event_ names.
    platform::Value share = platform::dictionary();
    copyShareText(actionInfo_, kFocusPictureKey, share, "event_smallimg");
    copyShareText(actionInfo_, kFocusWebLinkKey, share, "event_link");
    copyShareText(actionInfo_, kFocusTitleKey, share, "event_title");
    page->setEventShareInfo(share);
    if (auto container = homeContainer()) container->pushChildViewController(page);
  }
}

// ---- Backdrop ------------------------------------------------------------------

void NewsHotImageView::hidordispBGView(const platform::Notification& notification) {
  // The notification reaches every page that observes it; those that have not opened a picture set
  // have no backdrop and stop here.
  if (!bigBGView_) return;
  // The pointer form of any_cast gives null instead of throwing when the notification carries
  // something other than a Value.
  const auto* info = std::any_cast<platform::Value>(&notification.object);
  if (!info) return;
  // Only the exact text "hidden" hides the backdrop; any other text, or none, shows it.
  bigBGView_->setHidden(platform::textOf(*info, kBGViewFlagKey) == "hidden");
  // Adding it as the last subview places it over the picture, the logo and the button.
  if (platform::textOf(*info, kBGViewAddViewKey) == "YES") addSubview(bigBGView_);
}

}  // namespace vorn
