#include "home/RootViewController.h"

#include <algorithm>
#include <array>

#include "account/EventViewController.h"
#include "account/SettingsViewController.h"
#include "cars/series/CarSearchView.h"
#include "cars/series/CarViewController.h"
#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/ProfileAnswer.h"
#include "core/StandardDefaults.h"
#include "core/SysMsgNumHelper.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "forum/boards/ForumListViewController.h"
#include "forum/boards/ForumViewController.h"
#include "forum/compose/SendPostQueue.h"
#include "home/HomePageCellView.h"
#include "home/ShortCutView.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/ZorbNetworking.h"
#include "news/NewsHotImageView.h"
#include "news/NewsViewController.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/PushService.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"
#include "ui/SectionTitleBar.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

namespace services = platform::services;

constexpr double kSearchScrollOffset = 51;
constexpr int kFocusPictureCount = kFocusPictureLimit + 2;
constexpr int kPageDotCount = kFocusPictureLimit;
constexpr double kTileX = 182;
constexpr double kTileWidth = 69;
constexpr std::size_t kTilePlaces = 2;

constexpr char kTitleLogoPicture[] = "Index_Title_Logo";
constexpr char kSettingsPicture[] = "Index_Btn_Setting";
constexpr char kSearchPicture[] = "Index_Btn_Search.png";
constexpr char kUnreadMarkPicture[] = "Index_NEW.png";
constexpr char kDayLogoPicture[] = "Index_Logo";
constexpr char kNightLogoPicture[] = "B_Index_Logo";
constexpr char kAddPicture[] = "Index_Btn_Add";
constexpr char kDottedLinePicture[] = "Index_DottedLine";
constexpr char kNewsCountPicture[] = "Index_Icon_Numbeer";
constexpr char kShortCutAddEvent[] = "shouyekuaijiefangshi";

// Keys of the answers read here.
constexpr char kStatusKey[] = "status";
constexpr char kImgKey[] = "img";
constexpr char kSignTipFlagKey[] = "flag";
constexpr char kEventIdsKey[] = "event_ids";
constexpr char kCountKey[] = "count";
constexpr char kUidKey[] = "uid";
constexpr char kVerKey[] = "ver";

std::string today() { return platform::formatDate(platform::dateNow(), "yyyy-MM-dd"); }

// A record's value read as text first, then as an integer (missing counts 0).
long long countOf(const platform::Value& record, const char* key) {
  return platform::intValueOf(platform::Value(platform::plainTextOf(record, key)));
}

const platform::Value* recordOf(const platform::Notification& notification) {
  return std::any_cast<platform::Value>(&notification.object);
}

void setAlphaIf(const std::shared_ptr<platform::View>& view, double alpha) {
  if (view) view->setAlpha(alpha);
}

}  // namespace

RootViewController::~RootViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// ---- Construction ---------------------------------------------------------------

void RootViewController::setUpScreen() {
  addObservers();
  buildPage();
  buildTitleBar();
  buildCarousel();
  if (UserData::userDataInit().checkLogin()) {
    getUserSignStatus();
  } else {
    getNewEventFlag();
  }
  addPullToRefreshWithActionHandler(
      mainScrollView_,
      platform::weakCallback(this, [](RootViewController& self) {
        platform::RunLoop::main().post(platform::weakCallback(&self, [](RootViewController& home) {
          home.refreshTriggered();
        }));
      }),
      {0, -51, 320, 100});
  if (auto header = pullToRefreshController(*mainScrollView_)) header->setWaitingAnimation(0);
  buildBands();
  checkNewsCount();
  buildHeadArea();
  buildCoverPanel();
  signFlag_ = false;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kDraftListDidChangedNotification,
                     platform::weakCallback(this, [](RootViewController& self, const platform::Notification&) {
                       self.draftListDidChangedNotification();
                     }));
}

void RootViewController::addObservers() {
  auto& center = platform::NotificationCenter::defaultCenter();
  auto refresh = platform::weakCallback(this, [](RootViewController& self, const platform::Notification&) {
    self.refreshICIcon();
  });
  center.addObserver(this, kRefreshICIcon, refresh);
  center.addObserver(this, kChangeRefreshICIcon, refresh);
  // The launch-cover panel slides away when a push card opens its target.
  center.addObserver(this, kHiddenADView, platform::weakCallback(this, [](RootViewController& self, const platform::Notification&) {
                       self.doHiddenADView();
                     }));
  center.addObserver(this, kSysMsgNumHelperGetMsgNumNotification,
                     platform::weakCallback(this, [](RootViewController& self, const platform::Notification& n) {
                       self.getMsgNumNotfication(n);
                     }));
  center.addObserver(this, kSysMsgNumHelperGetMsgNumNotification,
                     platform::weakCallback(this, [](RootViewController& self, const platform::Notification& n) {
                       self.changeMsgNumNotfication(n);
                     }));
}

void RootViewController::buildPage() {
  const double height = screenHeight();
  mainScrollView_ = platform::ScrollView::create({0, 0, 320, height});
  mainScrollView_->setContentSize({320, height + 1});
  mainScrollView_->setClipsToBounds(false);
  view()->addSubview(mainScrollView_);
}

void RootViewController::buildTitleBar() {
  imageTitleView_ = platform::ImageView::create({0, 0, 320, kTitleBarHeight});
  view()->addSubview(imageTitleView_);
  imgTitleLogoView_ = platform::ImageView::create({(320 - 82) / 2.0, 0, 82, kTitleBarHeight});
  imgTitleLogoView_->setImage(platform::Image::imageNamed(kTitleLogoPicture));
  view()->addSubview(imgTitleLogoView_);
}

void RootViewController::buildCarousel() {
  headerScrollView_ = platform::ScrollView::create({0, 51, kFocusPageWidth, 196});
  headerScrollView_->setBackgroundColor(platform::Color::clear());
  headerScrollView_->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(
      std::static_pointer_cast<RootViewController>(shared_from_this())));
  headerScrollView_->setPagingEnabled(true);
  headerScrollView_->setShowsHorizontalScrollIndicator(false);
  headerScrollView_->setShowsVerticalScrollIndicator(false);
  headerScrollView_->setContentSize({kFocusPageWidth * kFocusPictureCount, 160});
  headerScrollView_->setClipsToBounds(true);
  for (int i = 0; i < kFocusPictureCount; ++i) {
    auto page = NewsHotImageView::init();
    page->setTag(kFocusPageTagBase + i);
    page->setFrame({kFocusPageWidth * i, 0, 320, 160});
    headerScrollView_->addSubview(page);
  }
  headerScrollView_->setContentOffset({kFocusPageWidth, 0});
  mainScrollView_->addSubview(headerScrollView_);
  lab_hotImageTitle_ = makeLabel({10, 211, 300, 36}, {.fontSize = 16, .alignment = platform::TextAlignment::Center});
  mainScrollView_->addSubview(lab_hotImageTitle_);
  for (int i = 0; i < kPageDotCount; ++i) {
    auto dot = platform::ImageView::create({255.0 + 12 * i, 191, 7, 7});
    dot->setTag(kFocusPageDotTagBase + i);
    dot->setImage(platform::Image::imageNamed(i == 0 ? kCurrentDotPicture : kOtherDotPicture));
    mainScrollView_->addSubview(dot);
  }
}

void RootViewController::buildBands() {
  auto self = platform::weakSelf(this);
  forumCellView_ = HomePageCellView::initWithType(kHomeSectionForum);
  reloadForumShortCutData();
  forumCellView_->setMySuperViewController(self);
  mainScrollView_->addSubview(forumCellView_);
  if (isTallScreen()) {
    searchCellView_ = HomePageCellView::initWithType(kHomeSectionSearch);
    searchCellView_->setMySuperViewController(self);
    mainScrollView_->addSubview(searchCellView_);
  }
  carCellView_ = HomePageCellView::initWithType(kHomeSectionCars);
  reloadCarShortCutData();
  carCellView_->setMySuperViewController(self);
  mainScrollView_->addSubview(carCellView_);
  eventCellView_ = HomePageCellView::initWithType(kHomeSectionEvents);
  eventCellView_->setMySuperViewController(self);
  mainScrollView_->addSubview(eventCellView_);
  newsCellView_ = HomePageCellView::initWithType(kHomeSectionNews);
  newsCellView_->setMySuperViewController(self);
  mainScrollView_->addSubview(newsCellView_);
}

void RootViewController::buildHeadArea() {
  auto self = platform::weakSelf(this);
  settingsBtn_ = makeCustomButton({0, 0, 50, 51}, {.picture = kSettingsPicture},
                                  self.lock(), &RootViewController::clickedSettingsBtn);
  view()->addSubview(settingsBtn_);

  if (!isTallScreen()) {
    searchBtn_ = platform::Button::create({55, 0, 50, 51});
    searchBtn_->setBackgroundColor(platform::Color::clear());
    searchBtn_->setImage(platform::Image::imageNamed(kSearchPicture), platform::ControlState::Normal);
    searchBtn_->setExclusiveTouch(true);
    searchBtn_->addTarget(self.lock(), &RootViewController::clickedSearchBtn, platform::ControlEvent::TouchUpInside);
    view()->addSubview(searchBtn_);
  }

  btn_enterICInfor_ = platform::Button::create({262, 0, 50, 50});
  btn_enterICInfor_->setBackgroundColor(platform::Color::clear());
  btn_enterICInfor_->setExclusiveTouch(true);
  btn_enterICInfor_->addTarget(self.lock(), &RootViewController::clickedICInfoBtn, platform::ControlEvent::TouchUpInside);
  view()->addSubview(btn_enterICInfor_);

  img_HeaderIcon_ = platform::ImageView::create({275, 8, 32, 32});
  img_HeaderIcon_->setBackgroundColor(platform::Color::clear());
  img_HeaderIcon_->setImage(platform::Image::imageNamed(kDefaultHeadPicture));
  img_HeaderIcon_->layer().cornerRadius = 15;
  img_HeaderIcon_->layer().masksToBounds = true;
  view()->addSubview(img_HeaderIcon_);
  if (UserData::userDataInit().checkLogin()) {
    if (auto address = getUserIconImageURL()) {
      getUserIconImage(*address);
    } else {
      getICInfo();
    }
  }

  img_HeaderMsgIcon_ = platform::ImageView::create({276, 16, 24, 18.5});
  img_HeaderMsgIcon_->setBackgroundColor(platform::Color::clear());
  img_HeaderMsgIcon_->setImage(platform::Image::imageNamed(kUnreadMarkPicture));
  img_HeaderMsgIcon_->setHidden(true);
  view()->addSubview(img_HeaderMsgIcon_);

  lab_noReadMsgNum_ = platform::Label::create({302, 9, 16, 16});
  lab_noReadMsgNum_->setTextColor(platform::Color::white());
  lab_noReadMsgNum_->setFont(platform::Font::systemFont(11));
  lab_noReadMsgNum_->setTextAlignment(platform::TextAlignment::Center);
  lab_noReadMsgNum_->layer().cornerRadius = 8;
  lab_noReadMsgNum_->layer().masksToBounds = true;
  lab_noReadMsgNum_->setHidden(true);
  view()->addSubview(lab_noReadMsgNum_);

  // The draft mark: a small dot beside the head picture while a draft was saved
  // since the draft box was last left.
  img_newPostQueueFlag_ = platform::ImageView::create({302, 8, 9, 9});
  img_newPostQueueFlag_->setBackgroundColor(platform::Color::rgb255(255, 136, 136));
  img_newPostQueueFlag_->layer().cornerRadius = 4.5;
  img_newPostQueueFlag_->layer().masksToBounds = true;
  img_newPostQueueFlag_->setHidden(!SendPostQueue::shareQueue().hasNewSave());
  view()->addSubview(img_newPostQueueFlag_);

  if (isTallScreen()) {
    logoView_ = platform::ImageView::create({97, 520, 126, 11});
    mainScrollView_->addSubview(logoView_);
    btn_adBtn_ = platform::Button::create({0, 502, 50, 46});
    mainScrollView_->addSubview(btn_adBtn_);
  }
}

// ---- Theme and appearance ----------------------------------------------------------

void RootViewController::receivedThemeChangeNotify() {
  const bool day = isDayTheme();
  if (auto window = AppDelegate::sharedAppDelegate()->window()) window->setBackgroundColor(titleBarColor());
  view()->setBackgroundColor(day ? platform::Color::rgb255(236, 236, 236) : platform::Color::rgb255(49, 50, 55));
  if (imageTitleView_) paintTitleBar(*imageTitleView_);
  if (lab_hotImageTitle_)
    lab_hotImageTitle_->setTextColor(day ? platform::Color::rgb255(69, 69, 69) : platform::Color::rgb255(165, 175, 187));
  if (newsNumLbl_) newsNumLbl_->setTextColor(platform::Color::white());
  if (lab_noReadMsgNum_)
    lab_noReadMsgNum_->setBackgroundColor(day ? platform::Color::rgb255(255, 0, 0) : platform::Color::rgb255(185, 15, 15));
  if (logoView_) logoView_->setImage(platform::Image::imageNamed(day ? kDayLogoPicture : kNightLogoPicture));

  const double strong = day ? 1.0 : 0.75;
  setAlphaIf(imgTitleLogoView_, strong);
  setAlphaIf(newsNumImgView_, strong);
  if (eventCellView_) setAlphaIf(eventCellView_->NewsEventLogoImg(), strong);

  const double faint = day ? 1.0 : 0.5;
  for (const auto& item : std::array<std::shared_ptr<platform::View>, 6>{settingsBtn_, searchBtn_, addCarBtn_, addForumBtn_,
                                                                         img_HeaderIcon_, img_HeaderMsgIcon_})
    setAlphaIf(item, faint);
  if (carCellView_) setAlphaIf(carCellView_->viewWithTag(kCarTileTagBase + 2), faint);
  if (forumCellView_) setAlphaIf(forumCellView_->viewWithTag(kForumTileTagBase + 2), faint);
  setAlphaIf(img_newPostQueueFlag_, faint);
  if (eventCellView_) setAlphaIf(eventCellView_->img_SignTip(), day ? 1.0 : 0.8);
  setAlphaIf(btn_adBtn_, day ? 1.0 : 0.35);
  setAlphaIf(btn_share_, day ? 1.0 : 0.5);
}

void RootViewController::viewWillAppear(bool animated) {
  ThemedScreen::viewWillAppear(animated);
  if (!isViewLoaded() || !img_HeaderIcon_) return;
  if (UserData::userDataInit().checkLogin()) {
    if (currentType_ == kHomeSectionEvents) {
      showNewEventMark(false);
      getUserSignStatus();
    }
    return;
  }
  img_HeaderMsgIcon_->setHidden(true);
  lab_noReadMsgNum_->setHidden(true);
  img_HeaderIcon_->setHidden(false);
  img_HeaderIcon_->setImage(platform::Image::imageNamed(kDefaultHeadPicture));
  noReadMsgNums_ = 0;
  if (eventCellView_) eventCellView_->img_SignTip()->setHidden(true);
  showNewEventMarkIfUnseen();
  signFlag_ = false;
}

// ---- Sections ----------------------------------------------------------------------

void RootViewController::doExpandAnimationWithType(int type) {
  auto protector = shared_from_this();
  auto app = AppDelegate::sharedAppDelegate();
  auto container = app->homePageNavigationController();
  if (expand_) {
    if (container) container->popChildViewController();
    if (type != kHomeSectionSearch) expand_ = !expand_;
    currentType_ = type;
    return;
  }
  switch (type) {
    case kHomeSectionNews:
      removeNewsCount();
      if (container) container->pushChildViewController(std::make_shared<NewsViewController>());
      break;
    case kHomeSectionSearch:
      openSearch(false, false);
      break;
    case kHomeSectionCars:
      app->carSection().setCurrentEntryCarSeriesType(1);
      if (container) container->pushChildViewController(std::make_shared<CarViewController>());
      break;
    case kHomeSectionForum: {
      auto hub = std::make_shared<ForumViewController>();
      hub->setIsNewsList(false);
      if (container) container->pushChildViewController(hub);
      if (entryForumType_ != 1) {
        if (noReadMsgNums_ > 0) {
          hub->EnterMsgByRoot();
        } else {
          hub->EnterICByRoot(UserData::userDataInit().getUserID());
        }
      }
      break;
    }
    case kHomeSectionEvents: {
      if (eventCellView_) eventCellView_->NewsEventLogoImg()->setHidden(true);
      auto events = std::make_shared<EventViewController>();
      events->setSignFlag(signFlag_);
      if (container) container->pushChildViewController(events);
      updateEventInfo();
      break;
    }
    default:
      break;
  }
  if (type != kHomeSectionSearch) expand_ = !expand_;
  currentType_ = type;
}

void RootViewController::openSearch(bool fromTitleBar, bool withVoice) {
  AppDelegate::sharedAppDelegate()->carSection().setCurrentEntryCarSeriesType(0);
  if (!fromTitleBar) {
    const platform::Point offset = mainScrollView_->contentOffset();
    mainScrollView_->setContentOffset({offset.x, kSearchScrollOffset}, true);
  }
  searchView_ = CarSearchView::initWithFrame({0, 0, 320, isTallScreen() ? 548.0 : 460.0});
  // Laid over everything built at construction before it is told to show, so
  // that its field can take the keyboard.
  view()->addSubview(searchView_);
  searchView_->setCallback(std::static_pointer_cast<RootViewController>(shared_from_this()));
  searchView_->displayKeyorad();
  searchView_->dispTitlebg();
  searchView_->readHistoryCache();
  searchView_->setHomepageClickFlag(true);
  if (withVoice) searchView_->setEntryWithAudioBtn(true);
  if (fromTitleBar) {
    searchView_->otherPageAnimate();
  } else {
    searchView_->homePageAnimate();
  }
  if (withVoice) searchView_->entryAudioSearch();
}

void RootViewController::clickedSearchBtn() {
  services::UsageAnalytics::shared().event(kHomeSearchEvent);
  currentType_ = kHomeSectionSearch;
  openSearch(true, false);
}

void RootViewController::entryAudioSearch() { openSearch(false, true); }

bool RootViewController::handleAction(const std::string& action, platform::Control&) {
  if (action != kEntryAudioSearchAction) return false;
  entryAudioSearch();
  return true;
}

void RootViewController::callSearchView() {
  if (searchView_) searchView_->removeFromSuperview();
}

void RootViewController::presentModal(const std::shared_ptr<platform::ViewController>& first,
                                      void (ModalContainers::*store)(const std::shared_ptr<ParentViewController>&)) {
  auto container = std::make_shared<ParentViewController>();
  (AppDelegate::sharedAppDelegate()->modalContainers().*store)(container);
  container->addChildViewController(first);
  container->view()->addSubview(first->view());
  first->view()->setFrame({0, 0, 320, screenHeight()});
  container->refreshMarginValue(0);
  presentViewController(container, true);
}

void RootViewController::clickedSettingsBtn() {
  services::UsageAnalytics::shared().event(kHomeSettingsEvent);
  currentType_ = kHomeSectionSettings;
  presentModal(std::make_shared<SettingsViewController>(), &ModalContainers::setSettingsNavController);
}

void RootViewController::clickedICInfoBtn() {
  services::UsageAnalytics::shared().event(kHomeHeadButtonEvent);
  entryForumType_ = 0;
  doExpandAnimationWithType(kHomeSectionForum);
}

// ---- Shortcut tiles ------------------------------------------------------------------

void RootViewController::reloadForumShortCutData() {
  if (forumCellView_)
    layOutShortCuts(forumCellView_, kShortCutTypeBoards, kForumTileTagBase, addForumBtn_,
                    &RootViewController::clickedAddForumBtn);
}

void RootViewController::reloadCarShortCutData() {
  if (carCellView_)
    layOutShortCuts(carCellView_, kShortCutTypeSeries, kCarTileTagBase, addCarBtn_, &RootViewController::clickedAddCarBtn);
}

std::shared_ptr<platform::Button> RootViewController::makeAddButton(void (RootViewController::*add)()) {
  auto button = makeCustomButton({kTileX + kTileWidth, 0, kTileWidth, 51}, {.picture = kAddPicture});
  button->addTarget(std::static_pointer_cast<RootViewController>(shared_from_this()), add,
                    platform::ControlEvent::TouchUpInside);
  return button;
}

void RootViewController::layOutShortCuts(const std::shared_ptr<HomePageCellView>& band, int type, int tagBase,
                                         std::shared_ptr<platform::Button>& addButton, void (RootViewController::*add)()) {
  for (int tag = tagBase; tag < tagBase + 3; ++tag)
    if (auto old = band->viewWithTag(tag); old && old != band) old->removeFromSuperview();

  platform::Value list = AppDelegate::loadShortCutArrWithType(type).value_or(platform::array());
  if (!platform::isArray(list)) list = platform::array();
  const bool day = isDayTheme();
  if (list.size() >= kTilePlaces) {
    if (addButton) addButton->setHidden(true);
  } else {
    if (!addButton) {
      addButton = makeAddButton(add);
      band->addSubview(addButton);
      addButton->setAlpha(day ? 1.0 : 0.5);
    }
    addButton->setHidden(false);
  }

  for (const platform::Value& record : list) {
    const auto first = std::find(list.begin(), list.end(), record);
    const auto index = static_cast<std::size_t>(first - list.begin());
    // Only two places exist on a band; a longer list written elsewhere shows its first two.
    if (index >= kTilePlaces) continue;
    if (index == 0) {
      auto line = platform::ImageView::create({250, 14, 1, 23});
      line->setImage(platform::Image::imageNamed(kDottedLinePicture));
      line->setTag(tagBase + 2);
      line->setAlpha(day ? 1.0 : 0.5);
      band->addSubview(line);
    }
    auto tile = ShortCutView::initWithFrame({kTileX + kTileWidth * static_cast<double>(index), 0, kTileWidth, 51},
                                            record, type);
    tile->setTag(tagBase + static_cast<int>(index));
    band->addSubview(tile);
  }
}

void RootViewController::clickedAddForumBtn() {
  services::UsageAnalytics::shared().event(kShortCutAddEvent);
  ForumListViewController::presentDirectory(*this, kDirectoryShortcut);
}

void RootViewController::clickedAddCarBtn() {
  services::UsageAnalytics::shared().event(kShortCutAddEvent);
  AppDelegate::sharedAppDelegate()->carSection().setCurrentEntryBrandType(kCarEntryAddShortCut);
  if (auto container = ParentViewController::containerOf(*this))
    container->pushChildViewController(std::make_shared<CarViewController>());
}

// ---- Account strip: head picture -------------------------------------------------------

std::optional<std::string> RootViewController::getUserIconImageURL() const {
  return UserData::userDataInit().getUserHeadIcon();
}

void RootViewController::getUserIconImage(const std::string& address) {
  if (!img_HeaderIcon_) return;
  auto placeholder = platform::Image::imageNamed(kDefaultHeadPicture);
  std::weak_ptr<platform::ImageView> weakIcon = img_HeaderIcon_;
  setImageWithURLRequest(
      img_HeaderIcon_, pictureRequestWithURL(address), placeholder, true, 0, std::nullopt,
      [weakIcon, placeholder](const auto*, const auto*, std::shared_ptr<const platform::Image> image) {
        if (auto icon = weakIcon.lock()) icon->setImage(image ? image : placeholder);
      },
      [weakIcon, placeholder](const auto*, const auto*, const auto&) {
        if (auto icon = weakIcon.lock()) icon->setImage(placeholder);
      });
}

void RootViewController::getICInfo() {
  const std::string userId = UserData::userDataInit().getUserID();
  if (userId.empty()) return;
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kUserInfoPath), requestParameters({{kUidKey, userId}}),
                        {.needAlert = true},
                        platform::weakCallback(this, [](RootViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          if (answer.is_null()) return;
                          const auto parsed = parsedAnswer(answer);
                          switch (profileAnswerKind(parsed)) {
                            case ProfileAnswerKind::Profile:
                              self.getUserIconImage(platform::plainTextOf(*parsed, kImgKey));
                              break;
                            case ProfileAnswerKind::NoProfile:
                              self.img_HeaderIcon_->setImage(platform::Image::imageNamed(kDefaultHeadPicture));
                              break;
                            case ProfileAnswerKind::OtherStatus:
                            case ProfileAnswerKind::Unreadable:
                              break;
                          }
                        }));
}

void RootViewController::refreshICIcon() {
  if (UserData::userDataInit().checkLogin()) {
    getICInfo();
    showNewEventMark(false);
    getUserSignStatus();
    return;
  }
  if (noReadMsgNums_ == 0) img_HeaderIcon_->setImage(platform::Image::imageNamed(kDefaultHeadPicture));
  if (eventCellView_) eventCellView_->img_SignTip()->setHidden(true);
  showNewEventMarkIfUnseen();
}

void RootViewController::reloadHeadPicture() {
  if (UserData::userDataInit().checkLogin()) {
    // A missing address reads "(null)" and fails like any address that is not http.
    getUserIconImage(getUserIconImageURL().value_or("(null)"));
  } else {
    img_HeaderIcon_->setImage(platform::Image::imageNamed(kDefaultHeadPicture));
  }
}

void RootViewController::showHeadPicture() {
  img_HeaderIcon_->setHidden(false);
  img_HeaderMsgIcon_->setHidden(true);
  lab_noReadMsgNum_->setHidden(true);
}

// ---- Account strip: unread count ----------------------------------------------------------

void RootViewController::showUnreadCount(int total, double centreX) {
  img_HeaderMsgIcon_->setHidden(false);
  lab_noReadMsgNum_->setHidden(false);
  img_HeaderIcon_->setHidden(true);
  const std::string text = total < 100 ? std::to_string(total) : std::string("99+");
  lab_noReadMsgNum_->setText(text);
  if (text.size() == 1) {
    lab_noReadMsgNum_->setFrame({294, 9, 16, 16});
    return;
  }
  const double width = std::max(platform::TextMetrics::sizeOfText(text, lab_noReadMsgNum_->font()).width + 8, 23.5);
  lab_noReadMsgNum_->setFrame({centreX - width / 2, 9, width, 16});
}

void RootViewController::getMsgNumNotfication(const platform::Notification& notification) {
  setNumLabPos(recordOf(notification) ? *recordOf(notification) : platform::Value());
}

void RootViewController::setNumLabPos(const platform::Value& record) {
  if (!img_HeaderIcon_) return;
  const long long total = countOf(record, kMsgNumKey) + countOf(record, kNoticeNumKey) + countOf(record, kReplyNumKey);
  if (total >= 1) {
    noReadMsgNums_ = static_cast<int>(std::min<long long>(total, 1 << 30));
    showUnreadCount(noReadMsgNums_, 300);
  } else {
    if (noReadMsgNums_ != total) reloadHeadPicture();
    showHeadPicture();
    noReadMsgNums_ = 0;
  }
  services::PushService::shared().setBadge(noReadMsgNums_);
}

void RootViewController::changeMsgNumNotfication(const platform::Notification& notification) {
  if (!img_HeaderIcon_) return;
  const platform::Value* record = recordOf(notification);
  const long long num = record ? countOf(*record, kReadNumKey) : 0;
  if (noReadMsgNums_ - num < 1) {
    noReadMsgNums_ = 0;
    img_HeaderIcon_->layer().cornerRadius = 15;
    img_HeaderIcon_->layer().masksToBounds = true;
    showHeadPicture();
    reloadHeadPicture();
  } else {
    noReadMsgNums_ -= static_cast<int>(num);
    showUnreadCount(noReadMsgNums_, 302);
  }
  services::PushService::shared().setBadge(noReadMsgNums_);
}

// ---- Account strip: sign-in and events ------------------------------------------------------

void RootViewController::showNewEventMark(bool shown) {
  if (!eventCellView_) return;
  const auto& mark = eventCellView_->NewsEventLogoImg();
  mark->setHidden(!shown);
  if (shown) mark->setAlpha(isDayTheme() ? 1.0 : 0.75);
}

void RootViewController::showNewEventMarkIfUnseen() { showNewEventMark(checkEventInfo()); }

void RootViewController::getUserSignStatus() {
  if (eventCellView_) eventCellView_->loadingview()->startAnimating();
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::Member, kSignStatusPath),
      requestParameters({{kUidKey, UserData::userDataInit().getUserIDForRequest()}}), {},
      platform::weakCallback(this, [](RootViewController& self, const ApiAnswer& answer,
                                      const std::optional<ApiError>&) {
        if (!self.eventCellView_) return;
        self.eventCellView_->loadingview()->stopAnimating();
        if (answer.is_null()) {
          self.showNewEventMarkIfUnseen();
          return;
        }
        const auto& tip = self.eventCellView_->img_SignTip();
        self.showNewEventMark(false);
        tip->setHidden(true);
        const auto parsed = parsedAnswer(answer);
        if (!parsed || !platform::isDictionary(*parsed) || !platform::hasKey(*parsed, kSignTipFlagKey)) return;
        const std::string flag = platform::textOf(*parsed, kSignTipFlagKey);
        tip->setHidden(false);
        if (flag == "0") {
          tip->setHidden(true);
          return;
        }
        self.signFlag_ = flag != "1";
        tip->setImage(platform::Image::imageNamed(self.signFlag_ ? kSignedTipPicture : kNotSignedTipPicture));
        tip->setAlpha(isDayTheme() ? 1.0 : 0.8);
      }));
}

void RootViewController::getNewEventFlag() {
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::MobileWeb, kEventIdsPath), platform::Value(), {},
                        platform::weakCallback(this, [](RootViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          if (answer.is_null()) return;
                          const auto parsed = parsedAnswer(answer);
                          if (parsed && platform::isDictionary(*parsed) && platform::hasKey(*parsed, kEventIdsKey)) {
                            defaults().setObject(kHomeEventRemoteKey, platform::valueFor(*parsed, kEventIdsKey));
                          } else {
                            defaults().removeObject(kHomeEventRemoteKey);
                          }
                          defaults().synchronizeInBackground();
                          self.showNewEventMarkIfUnseen();
                        }));
}

bool RootViewController::checkEventInfo() const {
  const bool hasRemote = defaults().hasObjectForKey(kHomeEventRemoteKey);
  const bool hasLocal = defaults().hasObjectForKey(kHomeEventLocalKey);
  if (!hasRemote && !hasLocal) return false;
  if (!hasLocal) return true;
  const platform::Value remote = defaults().objectForKey(kHomeEventRemoteKey);
  const platform::Value local = defaults().objectForKey(kHomeEventLocalKey);
  if (!platform::isArray(remote) || remote.empty()) return false;
  for (const platform::Value& id : remote) {
    bool seen = false;
    if (platform::isArray(local))
      for (const platform::Value& known : local)
        if (platform::intValueOf(known) == platform::intValueOf(id)) {
          seen = true;
          break;
        }
    if (!seen) return true;
  }
  return false;
}

void RootViewController::updateEventInfo() {
  if (!defaults().hasObjectForKey(kHomeEventRemoteKey)) return;
  defaults().setObject(kHomeEventLocalKey, defaults().objectForKey(kHomeEventRemoteKey));
  defaults().synchronizeInBackground();
}

// ---- Account strip: new-article count ------------------------------------------------------

void RootViewController::checkNewsCount() {
  if (defaults().stringForKey(kNewsNumKey) == std::optional<std::string>(today())) return;
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::MobileWeb, kNewsCountPath),
                        requestParameters({{kVerKey, AppDelegate::getCurrentVersion()}}), {},
                        platform::weakCallback(this, [](RootViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          const auto parsed = parsedAnswer(answer);
                          if (!parsed || !platform::isDictionary(*parsed)) return;
                          if (!platform::hasKey(*parsed, kStatusKey) || platform::intValueOf(*parsed, kStatusKey) != 1) return;
                          if (!platform::hasKey(*parsed, kCountKey)) return;
                          const long long count = platform::intValueOf(*parsed, kCountKey);
                          if (count != 0) self.showNewsCount(count);
                        }));
}

void RootViewController::showNewsCount(long long count) {
  if (!newsCellView_ || newsNumImgView_) return;
  newsNumImgView_ = platform::ImageView::create({268, 14, 30, 22});
  newsNumImgView_->setImage(platform::Image::imageNamed(kNewsCountPicture));
  newsCellView_->addSubview(newsNumImgView_);
  newsNumLbl_ = makeLabel({0, 0, 30, 22}, {.fontSize = 16, .alignment = platform::TextAlignment::Center,
                                           .text = std::to_string(count), .textColor = platform::Color::white()});
  newsNumImgView_->addSubview(newsNumLbl_);
  newsNumImgView_->setAlpha(isDayTheme() ? 1.0 : 0.75);
}

void RootViewController::removeNewsCount() {
  if (!newsNumImgView_) return;
  newsNumImgView_->removeFromSuperview();
  newsNumImgView_.reset();
  newsNumLbl_.reset();
  defaults().setString(kNewsNumKey, today());
  defaults().synchronizeInBackground();
}

// ---- Drafts ----------------------------------------------------------------------------------

void RootViewController::draftListDidChangedNotification() {
  if (!img_newPostQueueFlag_) return;
  auto& queue = SendPostQueue::shareQueue();
  img_newPostQueueFlag_->setHidden(!queue.hasNewSave() || queue.loadDraft().empty());
  img_newPostQueueFlag_->setAlpha(isDayTheme() ? 1.0 : 0.5);
}

}  // namespace vorn
