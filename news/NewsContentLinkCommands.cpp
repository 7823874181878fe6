// The article page's link commands: links in the article's HTML carry a command
// in their query's "type" (open the article's pictures, a series, a price
// inquiry, a dealer, another article, a thread, an advert, a picture set or an
// event page, or dial a dealer's telephone); the page acts on them itself and
// keeps the web view from loading them.
#include <string_view>

#include "cars/series/CarSeriesViewController.h"
#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/CarSectionState.h"
#include "core/LinkQuery.h"
#include "core/ParentViewController.h"
#include "dealers/CarDealerViewController.h"
#include "dealers/DealerDialing.h"
#include "dealers/SmsPriceViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "news/NewsContentViewController.h"
#include "news/PictureSetBuilder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "ui/PyxoPhoto.h"
#include "ui/PyxoPhotoBrowser.h"
#include "ui/WebViewController.h"

namespace vorn {

namespace {

constexpr char kPlainScheme[] = "http";
// Both store marks are searched as raw text in the whole address, not looked up as a parsed "type"
// value, so they match wherever they stand, and only in this exact case.
constexpr char kAndroidStoreLinkMark[] = "type=androidSTORE";
constexpr char kAppStoreLinkMark[] = "type=appSTORE";
constexpr char kTypeKey[] = "type";
constexpr char kPictureLinkMidMark[] = "mid";
constexpr char kSeriesIdKey[] = "seriesId";
constexpr char kSeriesNameKey[] = "seriesName";
constexpr char kTelKey[] = "tel";
constexpr char kExtKey[] = "ext";
constexpr char kDealerIdKey[] = "dealerId";
constexpr char kIdKey[] = "id";
constexpr char kPageKey[] = "page";
constexpr char kTidKey[] = "tid";
constexpr char kTitleKey[] = "title";
constexpr char kPositionKey[] = "position";
constexpr char kThreadAddressFormat[] = "%@?tid=%@";
// Spelled with a capital "ID", unlike kSeriesIdKey: this key goes into the record handed to the
// dealer screen, the other is read from links.
constexpr char kDealerSeriesKey[] = "seriesID";
constexpr char kDealerNameKey[] = "name";
constexpr char kBackdropHidden[] = "hidden";
constexpr char kBackdropAdd[] = "YES";
constexpr char kPicURLKey[] = "picURL";
// Reaches from 500 points left of the page's origin to 1000 right of it, so it covers the view
// with room to spare on both sides.
const platform::Rect kBackdropFrame{-500, 0, 1500, 1500};

// The link types, in the order they are compared.
constexpr char kTypePicture[] = "pictureURL";
constexpr char kTypeSeries[] = "series";
constexpr char kTypeAskPrice[] = "askPrice";
constexpr char kTypePhone[] = "phone";
constexpr char kTypeDealer[] = "dealer";
constexpr char kTypeArticle[] = "newsURL";
constexpr char kTypeThread[] = "bbsURL";
constexpr char kTypeAdvert[] = "adURL";
constexpr char kTypePictureSet[] = "hotpicURL";
constexpr char kTypeEvent[] = "activeURL";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A key the link carries replaces what an earlier link left.
void takeIfPresent(const platform::Value& query, const char* key, std::string& field) {
  // A key that is present but empty still overwrites the field; only a missing key leaves the
  // earlier value.
  if (platform::hasKey(query, key)) field = platform::plainTextOf(query, key);
}

// The caller has already kept the web view from loading the address, so one the system cannot open
// leads nowhere and shows no notice.
void openOutside(const std::string& address) {
  auto& app = platform::Application::sharedApplication();
  if (app.canOpenURL(address)) app.openURL(address);
}

}  // namespace

// Decides in order: an empty address is dropped, a store link goes to the system, and only then
// does the scheme choose between plain loading and a command. The store test has to come before
// the scheme test, or a store link on a secure address would load inside the page.
bool NewsContentViewController::shouldStartLoadWithRequest(platform::WebView&, const platform::UrlRequest& request,
                                                            platform::WebViewNavigationType) {
  const std::string& address = request.url;
  const platform::Value query = dictionaryFromQuery(queryOfAddress(address));
  if (address.empty() || contains(address, kAndroidStoreLinkMark) || contains(address, kAppStoreLinkMark)) {
    if (!address.empty()) openOutside(address);
    return false;
  }
  // Commands ride only on plain links; secure and other links load as they are.
  if (schemeOfAddress(address) != kPlainScheme) return true;
  // An ordinary link without a "type" reads as empty text here, matches no command and so loads as
  // a page.
  return handleLinkCommand(platform::plainTextOf(query, kTypeKey), query, address);
}

// Returns the web view's decision: false once the page has acted on the link, true to let it load,
// which is also the result for an unknown type. Types are compared whole and case-sensitively.
// Series, dealer and telephone values are stored in fields of the page, because the methods that
// use them take no such arguments or run only when an answer arrives.
bool NewsContentViewController::handleLinkCommand(const std::string& type, const platform::Value& query,
                                                  const std::string& address) {
  auto& analytics = platform::services::UsageAnalytics::shared();
  if (type == kTypePicture) {
    // Counted before the "mid" test below, so picture links that go on to load as pages are
    // counted too.
    analytics.event(kEventArticlePictures);
    // A picture link naming "mid" anywhere is a page of its own, not a picture.
    if (contains(address, kPictureLinkMidMark)) return true;
    openArticleGallery(address);
    return false;
  }
  if (type == kTypeSeries) {
    analytics.event(kEventArticleSeries);
    openSeries(query);
    return false;
  }
  if (type == kTypeAskPrice) {
    openPriceInquiry(query);
    return false;
  }
  if (type == kTypePhone) {
    takeIfPresent(query, kTelKey, _phoneNumStr);
    takeIfPresent(query, kExtKey, _ext);
    // Takes its number and extension from the two fields, so they must be filled first.
    btn_dailClick();
    return false;
  }
  if (type == kTypeDealer) {
    analytics.event(kEventArticleDealer);
    takeIfPresent(query, kDealerIdKey, _dealerId);
    takeIfPresent(query, kSeriesNameKey, _seriesName);
    takeIfPresent(query, kSeriesIdKey, _seriesId);
    // Needs _dealerId at once; the series name and id are read later, in handleDealerAnswer, when
    // the answer is in.
    getDealerInfo();
    return false;
  }
  if (type == kTypeArticle) {
    openArticle(query, address);
    return false;
  }
  if (type == kTypeThread) {
    openThread(query, address);
    return false;
  }
  if (type == kTypeAdvert) {
    analytics.event(platform::fillObjects(kEventArticlePromotionFormat, {platform::plainTextOf(query, kPositionKey)}));
    openAdvert(query, address);
    return false;
  }
  if (type == kTypePictureSet) {
    analytics.event(platform::fillObjects(kEventArticlePromotionFormat, {platform::plainTextOf(query, kPositionKey)}));
    getPICData(platform::plainTextOf(query, kIdKey));
    return false;
  }
  if (type == kTypeEvent) {
    openEventPage(address);
    return false;
  }
  return true;
}

// Link commands and late callbacks, such as the dealer answer, both push through here. A page that
// sits in no container by then opens nothing.
void NewsContentViewController::pushOntoContainer(const std::shared_ptr<platform::ViewController>& screen) {
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(screen);
}

// ---- Article gallery -----------------------------------------------------------

std::size_t NewsContentViewController::galleryStartIndex(const std::string& pictureAddress) const {
  // _pics is the ring handlePostInfo builds: pictures A, B, C are stored as C, A, B, C, A. The
  // search runs from 1 to count - 2, so with these five records it looks at 1, 2 and 3, the real
  // pictures, and skips the copies at both ends.
  const std::size_t count = _pics.size();
  // A single picture already makes a ring of three, so a smaller count means there is no ring.
  // Without this return an empty list would make count - 1 wrap around to a huge index.
  if (count < 3) return 1;
  for (std::size_t i = 1; i + 2 <= count; ++i)
    if (platform::plainTextOf(_pics[i], kPicURLKey) == pictureAddress) return i;
  // The copy of the first picture at the end, which the browser shows as picture 1.
  return count - 1;
}

void NewsContentViewController::openArticleGallery(const std::string& address) {
  // The backdrop and its observer are made at the first opening and kept, so later openings do not
  // register again. The observer holds the page weakly, and the destructor removes it by the same
  // owner pointer.
  if (!_bigBGView) {
    _bigBGView = platform::View::create(kBackdropFrame);
    std::weak_ptr<NewsContentViewController> weak =
        std::static_pointer_cast<NewsContentViewController>(shared_from_this());
    platform::NotificationCenter::defaultCenter().addObserver(
        static_cast<const void*>(this), kHiddenOrDisplyBGView, [weak](const platform::Notification& notification) {
          if (auto page = weak.lock()) page->hidordispBGView(notification);
        });
  }
  _bigBGView->setBackgroundColor(platform::Color::black());
  // The pictures arrive with handlePostInfo. Until then, or for an article without any, a tapped
  // picture opens nothing, and the link does not load either.
  if (!platform::isArray(_pics) || _pics.empty()) return;

  auto self = std::static_pointer_cast<NewsContentViewController>(shared_from_this());
  auto browser = PyxoPhotoBrowser::initWithDelegate(std::static_pointer_cast<PyxoPhotoBrowserDelegate>(self));
  browser->setSuperController(self);
  browser->setIntputStr(_bottomView ? _bottomView->commentStr() : std::string());
  browser->setDisplayActionButton(true);
  browser->setDisplayNavArrows(false);
  browser->setZoomPhotosToFill(true);
  // galleryStartIndex compares for exact equality with a record's "picURL", so it is given the
  // bare address and not the whole link with its command.
  browser->setCurrentPhotoIndex(static_cast<unsigned>(galleryStartIndex(bareAddress(address))));
  browser->setCommentNums(_btn_common ? _btn_common->titleForState(platform::ControlState::Normal) : std::string());
  browser->setUpCaptionTitle("");
  browser->setDisplayCommentButton(false);
  browser->setNewsID(newsId_);
  browser->setCommentURL(_commentURL);
  browser->setEntryPhoneBrowserType(kNewsPictureSet);
  browser->setWebLink(_webLink);
  browser->setNewsPicArray(_pics);
  pushOntoContainer(browser);
}

unsigned NewsContentViewController::numberOfPhotosInPhotoBrowser(PyxoPhotoBrowser&) {
  // photos_ holds one photo for each record of the ring, so this count includes the two copies:
  // three pictures give 5.
  return static_cast<unsigned>(photos_.size());
}

std::shared_ptr<PyxoPhotoProtocol> NewsContentViewController::photoAtIndex(PyxoPhotoBrowser&, unsigned index) {
  return index < photos_.size() ? photos_[index] : nullptr;
}

void NewsContentViewController::hidordispBGView(const platform::Notification& notification) {
  if (!_bigBGView) return;
  // The pointer form of any_cast gives null when the notification carries something other than a
  // Value, and such a message is ignored instead of throwing.
  const auto* info = std::any_cast<platform::Value>(&notification.object);
  if (!info) return;
  // Only the exact text "hidden" hides the backdrop; other text shows it. The second flag is
  // independent and decides whether the backdrop is put into this page's view.
  _bigBGView->setHidden(platform::textOf(*info, kBGViewFlagKey) == kBackdropHidden);
  if (platform::textOf(*info, kBGViewAddViewKey) == kBackdropAdd) view()->addSubview(_bigBGView);
}

// ---- Picture set ---------------------------------------------------------------

void NewsContentViewController::getPICData(const std::string& pictureSetId) {
  // Made once and shared with each request, so the page and the picture set code work on the same
  // holder.
  if (!pictureSetPhotos_) pictureSetPhotos_ = std::make_shared<PictureSetPhotos>();
  std::weak_ptr<NewsContentViewController> weak =
      std::static_pointer_cast<NewsContentViewController>(shared_from_this());
  PictureSetRequest request;
  request.opener = PictureSetOpener::Article;
  request.photos = pictureSetPhotos_;
  // Both callbacks hold the page weakly and may run after it is gone: the container is then null
  // and the extras keep their defaults.
  request.container = [weak]() -> std::shared_ptr<ParentViewController> {
    auto page = weak.lock();
    return page ? ParentViewController::containerOf(*page) : nullptr;
  };
  // The values are read when this runs, not when the link is tapped, so text typed or comments
  // counted in between are included.
  request.articleExtras = [weak]() {
    PictureSetArticleExtras extras;
    auto page = weak.lock();
    if (!page) return extras;
    extras.superController = page;
    extras.intputStr = page->_bottomView ? page->_bottomView->commentStr() : std::string();
    extras.commentNums =
        page->_btn_common ? page->_btn_common->titleForState(platform::ControlState::Normal) : std::string();
    extras.newsID = page->newsId_;
    extras.commentURL = page->_commentURL;
    extras.webLink = page->_webLink;
    return extras;
  };
  openPictureSet(pictureSetId, std::move(request));
}

// ---- Screens opened by links ---------------------------------------------------

void NewsContentViewController::openSeries(const platform::Value& query) {
  takeIfPresent(query, kSeriesIdKey, _seriesId);
  takeIfPresent(query, kSeriesNameKey, _seriesName);
  if (auto app = AppDelegate::sharedAppDelegate()) app->carSection().setCurrentEntryCarSeriesType(1);
  // The check is on the fields and not on the query, because either value may have been left by an
  // earlier link.
  if (_seriesId.empty() || _seriesName.empty()) return;
  auto series = CarSeriesViewController::initWithSeriesId({_seriesId, _seriesName});
  series->setSeriesID(_seriesId);
  series->setSeriesName(_seriesName);
  pushOntoContainer(series);
}

void NewsContentViewController::openPriceInquiry(const platform::Value& query) {
  takeIfPresent(query, kSeriesIdKey, _seriesId);
  takeIfPresent(query, kSeriesNameKey, _seriesName);
  // Opens even when the id or name is empty, unlike openSeries. The link describes a series and no
  // single car, so the series name also fills the car name.
  auto form = std::make_shared<SmsPriceViewController>();
  form->setSeriesNam(_seriesName);
  form->setCarName(_seriesName);
  form->setSeriesID(_seriesId);
  form->setCarID("0");
  form->setIsTitleReplacement(0);
  pushOntoContainer(form);
}

void NewsContentViewController::openArticle(const platform::Value& query, const std::string& address) {
  auto article = std::make_shared<NewsContentViewController>();
  article->setEntryType(0);
  article->setNewsURL(bareAddress(address));
  // typeTakesComments accepts this type, so the new page is laid out with its comment bar from the
  // start.
  article->setNewsType(kNewsTypeNone);
  article->setNewsId(platform::plainTextOf(query, kIdKey));
  const int page = platform::intValueOf(query, kPageKey);
  // A page number that reads as 0 becomes 1, while page=3 stays 3.
  article->setM_currentPage(page == 0 ? 1 : page);
  pushOntoContainer(article);
}

void NewsContentViewController::openThread(const platform::Value& query, const std::string& address) {
  auto thread = std::make_shared<PostContentViewController>();
  const std::string tid = platform::plainTextOf(query, kTidKey);
  thread->setPost_Id(tid);
  // The thread's address is rebuilt with the id alone, so the command keys fall away: a query of
  // type=bbsURL&tid=7&page=2 becomes tid=7, and the page number travels separately.
  thread->setPost_link(platform::fillObjects(kThreadAddressFormat, {bareAddress(address), tid}));
  // Tests for the key, not for zero as openArticle does: a missing page gives 1, a given one is
  // passed on as it reads.
  thread->setCurrent_page(platform::hasKey(query, kPageKey) ? platform::intValueOf(query, kPageKey) : 1);
  pushOntoContainer(thread);
}

void NewsContentViewController::openAdvert(const platform::Value& query, const std::string& address) {
  const std::string link = bareAddress(address);
  auto page = WebViewController::eventPage("", link, platform::plainTextOf(query, kTitleKey), std::nullopt);
  auto app = AppDelegate::sharedAppDelegate();
  // Goes onto the app's home navigation controller and not through pushOntoContainer; without an
  // app delegate or that controller nothing opens.
  if (auto home = app ? app->homePageNavigationController() : nullptr) home->pushChildViewController(page);
}

void NewsContentViewController::openEventPage(const std::string& address) {
  auto page = std::make_shared<WebViewController>();
  page->setTitleName(kArticleEventPageTitle);
  // The event page gets the whole address, query included, where adverts and articles get the bare
  // one.
  page->setURL(address);
  page->setEntryTpye(0);
  page->setEventShareInfo(platform::Value());
  pushOntoContainer(page);
}

// ---- Dealer --------------------------------------------------------------------

const AnswerKind kDealerInfoAnswer{"a dealer's record", [](const platform::Value& json) {
  // Only a dictionary whose "name" is text passes as a dealer's record. The request keeps a
  // pointer to this constant, so it has to live at namespace scope and not inside getDealerInfo.
  return platform::isDictionary(json) && platform::isText(platform::valueFor(json, kDealerNameKey));
}, {.fields = {kDealerNameKey}, .single = true}};

void NewsContentViewController::getDealerInfo() {
  if (_dealerId.empty()) return;
  // Paired with handleDealerAnswer, which stops the spinner before it looks at the answer, so a
  // failure clears it as well.
  if (_loadView) _loadView->startAnimating();
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::CarData, kDealerInfoPath),
                        requestParameters({{kDealerIdKey, _dealerId}}),
                        {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kDealerInfoAnswer},
                        platform::weakCallback(this, [](NewsContentViewController& page, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          page.handleDealerAnswer(answer);
                        }));
}

void NewsContentViewController::handleDealerAnswer(const ApiAnswer& answer) {
  if (_loadView) _loadView->stopAnimating();
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !platform::isDictionary(*parsed)) return;
  platform::Value info = CarDealerViewController::dealerRecordOf(parsed);
  // Added only when known, so an empty id does not overwrite what the record may already hold.
  if (!_seriesId.empty()) info[kDealerSeriesKey] = _seriesId;
  auto dealer = std::make_shared<CarDealerViewController>();
  dealer->setCarId(0);
  dealer->setPassedInfo(info);
  dealer->setDealerTitle(platform::plainTextOf(info, kDealerNameKey));
  dealer->setCarName(_seriesName);
  dealer->setSeriesName(_seriesName);
  // The ids are kept as text on this page while the dealer screen takes numbers; wrapping them in
  // a Value lets intValueOf convert them.
  dealer->setSeriesId(platform::intValueOf(platform::Value(_seriesId)));
  dealer->setDealerId(platform::intValueOf(platform::Value(_dealerId)));
  pushOntoContainer(dealer);
}

// ---- Dialling ------------------------------------------------------------------

void NewsContentViewController::btn_dailClick() {
  // Only a number that cannot be dialled gets the page's own notice.
  if (dialDealerTelephone(_phoneNumStr, _ext, dialAlert_) == DialResult::NotDiallable) showNotice(kNoPhoneNumberNotice);
}

}  // namespace vorn
