/*
 * Connects the lower layers and the screens to each other at launch. One function hands the
 * network, theme, preference and picture code the callbacks they ask, then fills two shared tables
 * with functions that build screens on request. A caller gets a base-class pointer to a newly made
 * object, so it can show a screen without naming its class. The functions put in the tables
 * capture nothing and look up shared state when they run, so they stay valid after the
 * installation returns.
 */
#include "application/ApplicationHooks.h"
#include "application/PreferenceKinds.h"

#include "account/UserLoginViewController.h"
#include "cars/compare/CarChoosingView.h"
#include "cars/compare/CarCompareHistoryHelper.h"
#include "cars/compare/CarCompareViewController.h"
#include "cars/compare/CompareButton.h"
#include "cars/compare/CompareSeriesViewController.h"
#include "cars/model/CarInfoDetailViewController.h"
#include "cars/model/CarInfoImageMoreViewController.h"
#include "cars/model/CarInfoViewController.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSectionOpeners.h"
#include "cars/series/SeriesPage.h"
#include "cars/series/CarViewController.h"
#include "core/AppDelegate.h"
#include "core/ScreenOpeners.h"
#include "core/UserData.h"
#include "dealers/SmsPriceViewController.h"
#include "forum/boards/ForumViewController.h"
#include "forum/boards/PostListViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "home/NewFeaturesView.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/ZorbHTTPClient.h"
#include "net/ZorbNetworking.h"
#include "news/NewsCommentListViewController.h"
#include "news/NewsContentViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloadCache.h"

namespace vorn {

// Run this before anything opens a screen through the tables or relies on the callbacks. Running
// it again assigns the table entries anew and adds none.
void installApplicationHooks() {
  platform::UserDefaults::standardUserDefaults().setRecordKinds(&kindOfPreference);
  // The cookie is looked up when the client asks, not here, so a login or logout after launch is
  // seen without installing anything again.
  ZorbHTTPClient::setCookieProvider([] { return UserData::userDataInit().getUserCookie(); });
  // Also asked afresh at each call, so the answer follows a change of theme while the application
  // runs.
  setNightThemeTest([] { return AppDelegate::getCurrentMode() == kThemeModeBlack; });
  Vorn5APIClient::setFailureNotice([] { AppDelegate::sharedAppDelegate()->responseNetWork(); });
  // The demo portal takes a new port at every start: its pictures are stored
  // by host role, so the next run finds them.
  platform::ImageDownloadCache::sharedManager().setStoredNameOfAddress(&PortalHosts::stableAddress);

  CarCompareManager::setHistoryRemoval(&CarCompareHistoryHelper::removeComparedCar);

  // A reference, not a copy: the assignments below must land in the shared table that callers
  // read.
  auto& openers = ScreenOpeners::shared();
  // The delegate arrives as a weak pointer, so asking for a login does not by itself keep the
  // asking object alive.
  openers.loginScreen = [](std::weak_ptr<UserLoginViewControllerDelegate> delegate) {
    auto login = std::make_shared<UserLoginViewController>();
    login->setDelegate(std::move(delegate));
    return std::static_pointer_cast<platform::ViewController>(login);
  };
  openers.commentPage = [](const CommentPageRequest& request) {
    auto page = std::make_shared<NewsCommentListViewController>();
    page->setWebLink(request.webLink);
    page->setNewsUrl(request.newsUrl);
    page->setNewsId(request.newsId);
    return std::static_pointer_cast<platform::ViewController>(page);
  };
  // An inquiry about a whole series, not one car: the series name also fills the car's name, and
  // the car id is the text "0".
  openers.priceInquiry = [](const PriceInquiryRequest& request) {
    auto inquiry = std::make_shared<SmsPriceViewController>();
    inquiry->setSeriesNam(request.seriesName);
    inquiry->setCarName(request.seriesName);
    inquiry->setSeriesID(request.seriesId);
    inquiry->setCarID("0");
    inquiry->setIsTitleReplacement(request.isTitleReplacement);
    return std::static_pointer_cast<platform::ViewController>(inquiry);
  };
  // Assigned directly, so a change to makeSeriesPage's parameters has to be matched in the table's
  // entry.
  openers.seriesPage = &makeSeriesPage;
  openers.threadPage = [](const std::string& threadId, const std::string& address, int page) {
    auto thread = std::make_shared<PostContentViewController>();
    thread->setPost_Id(threadId);
    thread->setPost_link(address);
    thread->setCurrent_page(page);
    return std::static_pointer_cast<platform::ViewController>(thread);
  };
  // The three arguments are all strings, so the compiler will not notice two of them swapped; keep
  // the order address, id, type here and at the callers.
  openers.articlePage = [](const std::string& newsUrl, const std::string& newsId, const std::string& newsType) {
    auto page = std::make_shared<NewsContentViewController>();
    page->setNewsURL(newsUrl);
    page->setNewsId(newsId);
    page->setNewsType(newsType);
    return std::static_pointer_cast<platform::ViewController>(page);
  };
  openers.boardThreads = [](const std::string& forumName, const std::string& forumId) {
    auto list = std::make_shared<PostListViewController>();
    list->setForumName(forumName);
    list->setForumId(forumId);
    return std::static_pointer_cast<platform::ViewController>(list);
  };
  // The same screen as threadPage, but the caller has no say in the page: it is set to 1, with an
  // enter type and the event's large picture address added.
  openers.eventThread = [](const std::string& threadId, const std::string& address, const std::string& imgBigUrl) {
    auto thread = std::make_shared<PostContentViewController>();
    thread->setPost_Id(threadId);
    thread->setPost_link(address);
    thread->setCurrent_page(1);
    thread->setEnterType(1);
    thread->setImgBigUrl(imgBigUrl);
    return std::static_pointer_cast<platform::ViewController>(thread);
  };
  openers.memberCentre = [](const std::string& uid) {
    auto hub = std::make_shared<ForumViewController>();
    hub->setEntryForumType(1);
    // Called after the entry type is set, so the hub already has it when the member's id comes in.
    hub->EnterICByRoot(uid);
    return std::static_pointer_cast<platform::ViewController>(hub);
  };

  openers.featureGuide = [](const platform::Rect& frame) {
    return std::static_pointer_cast<platform::View>(NewFeaturesView::initWithFrame(frame));
  };

  // The second table serves the car section. Some entries build the same screens as those above
  // with their own settings, so a change to how a thread, article or board list is set up may be
  // needed in both places.
  auto& cars = CarSectionOpeners::shared();
  cars.compareButton = [](const platform::Rect& frame, std::function<void()> tapped) {
    auto button = CompareButton::initWithFrame(frame);
    // The button's action takes over the callback and drops the control it is passed. The callback
    // must not be empty: calling an empty std::function throws at the touch.
    button->compareBtn()->addAction([tapped = std::move(tapped)](platform::Control&) { tapped(); },
                                    platform::ControlEvent::TouchUpInside);
    return std::static_pointer_cast<platform::View>(button);
  };
  // The host is given twice, as the board's controller and as its delegate, so CarViewController
  // has to fit both roles. The result is cast to the board interface, not to a plain view.
  cars.choosingBoard = [](const platform::Rect& frame, const std::shared_ptr<CarViewController>& host) {
    auto board = CarChoosingView::initWithFrame(frame);
    board->setCarSuperController(host);
    board->setDelegate(host);
    return std::static_pointer_cast<CarChoosingBoard>(board);
  };
  cars.comparePage = [] {
    auto page = std::make_shared<CarCompareViewController>();
    // The car section is told of each new comparison page, because compareSeriesPage below asks it
    // for the page to report to.
    AppDelegate::sharedAppDelegate()->carSection().setCarcompareVC(page);
    return std::static_pointer_cast<platform::ViewController>(page);
  };
  // The series id comes before the car id here, while parametersPage takes them the other way
  // round. Both are ints, so a mix-up compiles.
  cars.modelPage = [](int seriesId, int carId, const std::string& imgUrl, const std::string& carName) {
    auto page = CarInfoViewController::initWithSeriesId(seriesId, carId);
    page->setImgURL(imgUrl);
    page->setCarName(carName);
    // Called last, so the picture address and name are in place before the page starts on its
    // data.
    page->getCarInforData();
    return std::static_pointer_cast<platform::ViewController>(page);
  };
  cars.seriesGallery = [](int subSeriesId) {
    // The sub-series id goes in as the series, with 0 for the car, and is set again below as the
    // sub-series. The images are asked for only after these settings.
    auto gallery = CarInfoImageMoreViewController::initWithSeriesId(subSeriesId, 0);
    gallery->setSubSeriesID(subSeriesId);
    gallery->setSeriesOrCarType(0);
    gallery->getImageData();
    return std::static_pointer_cast<platform::ViewController>(gallery);
  };
  cars.parametersPage = [](int carId, int seriesId, const std::string& carName, const platform::Value& seriesArray) {
    auto page = std::make_shared<CarInfoDetailViewController>();
    page->setCarID(carId);
    page->setSeriesID(seriesId);
    page->setCarName(carName);
    page->setSeriesArray(seriesArray);
    return std::static_pointer_cast<platform::ViewController>(page);
  };
  cars.compareSeriesPage = [](const std::string& seriesName, int seriesId) {
    auto picker = std::make_shared<CompareSeriesViewController>();
    // Read when the picker is made, not at installation, so it is the comparison page the section
    // holds at that moment. Open the comparison page first, or the picker has no page from
    // comparePage to report to.
    picker->setDelegate(AppDelegate::sharedAppDelegate()->carSection().carcompareVC());
    picker->setSeriesName(seriesName);
    picker->setSeriesID(seriesId);
    return std::static_pointer_cast<platform::ViewController>(picker);
  };
  cars.articlePage = [](const std::string& newsUrl, const std::string& newsId, const std::string& newsType) {
    auto page = std::make_shared<NewsContentViewController>();
    // The one setting that the general articlePage opener leaves out.
    page->setEntryType(0);
    page->setNewsURL(newsUrl);
    page->setNewsId(newsId);
    page->setNewsType(newsType);
    return std::static_pointer_cast<platform::ViewController>(page);
  };
  cars.threadPage = [](const std::string& postId, const std::string& postLink, int pageNumber) {
    auto page = std::make_shared<PostContentViewController>();
    page->setPost_Id(postId);
    page->setPost_link(postLink);
    page->setCurrent_page(pageNumber);
    return std::static_pointer_cast<platform::ViewController>(page);
  };
  cars.boardThreadList = [](const std::string& forumName, const std::string& forumId) {
    auto list = std::make_shared<PostListViewController>();
    list->setForumName(forumName);
    list->setForumId(forumId);
    return std::static_pointer_cast<platform::ViewController>(list);
  };
}

}  // namespace vorn
