#include "home/PushView.h"

#include <optional>

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/LaunchKeys.h"
#include "core/ParentViewController.h"
#include "core/Rgb.h"
#include "core/Theme.h"
#include "forum/thread/PostContentViewController.h"
#include "home/RootViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/ZorbNetworking.h"
#include "news/NewsContentViewController.h"
#include "news/PictureSetBuilder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/WebViewController.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

namespace services = platform::services;

constexpr double kDimAlpha = 0.5;
constexpr char kPreviewPlaceholder[] = "Logo_Big";
constexpr char kRetryPicture[] = "Other_Btn_Fresh.png";
constexpr char kCloseDayPicture[] = "Push_Btn_Close";
constexpr char kCloseNightPicture[] = "Push_Btn_Close_black";
constexpr char kBackdropFlagKey[] = "flag";
constexpr char kAddViewKey[] = "addView";

platform::ActivityIndicatorViewStyle spinnerStyle() {
  return isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White;
}

// The part of an address before its first "?".
std::string withoutQuery(const std::string& address) { return address.substr(0, address.find('?')); }

}  // namespace

const std::shared_ptr<PictureSetPhotos>& PushView::photos() {
  static const auto pictures = std::make_shared<PictureSetPhotos>();
  return pictures;
}

std::shared_ptr<PushView> PushView::initWithFrame(const platform::Rect& frame, int pushType,
                                                  const std::string& pushId) {
  auto card = std::make_shared<PushView>(frame);
  card->pushType_ = pushType;
  card->pushId_ = pushId;
  card->build();
  card->requestPreview(false);
  return card;
}

PushView::~PushView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void PushView::build() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(kDisplayKeyboard, static_cast<const void*>(this));
  center.addObserver(this, kThemeChangeNotify, platform::weakCallback(this, [](PushView& self, const platform::Notification&) {
                       self.receivedThemeChangeNotify();
                     }));
  center.addObserver(this, kHiddenOrDisplyBGView,
                     platform::weakCallback(this, [](PushView& self, const platform::Notification& notification) {
                       self.hidordispBGView(notification);
                     }));

  // The card's own view and its shade take every touch outside the card.
  setBackgroundColor(platform::Color::clear());
  setUserInteractionEnabled(true);
  shade_ = platform::View::create(bounds());
  shade_->setBackgroundColor(platform::Color::black().withAlpha(kDimAlpha));
  addSubview(shade_);
  pushBgView_ = platform::View::create({30, isTallScreen() ? 100.0 : 56.0, 260, 376});
  addSubview(pushBgView_);
  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(spinnerStyle());
  loadingView_->setCenter(pushBgView_->center());
  addSubview(loadingView_);
  loadingView_->startAnimating();
  receivedThemeChangeNotify();
}

void PushView::requestPreview(bool retry) {
  platform::Value parameters = requestParameters({{kNewsPushTypeKey, std::to_string(pushType_)}, {kNewsPushIdKey, pushId_}});
  // The card stays alive until the answer has been handled, even once it left the window.
  auto self = std::static_pointer_cast<PushView>(shared_from_this());
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::CarData, kNewsPushPath), parameters, {.needAlert = true},
                        [self, retry](const ApiAnswer& answer, const std::optional<ApiError>&) {
                          self->handlePreview(answer, retry);
                        });
}

void PushView::refreshCilked() { requestPreview(true); }

void PushView::handlePreview(const ApiAnswer& answer, bool retry) {
  loadingView_->stopAnimating();
  const bool hasData = !answer.is_null() && (!platform::isData(answer) || !platform::bytesOf(answer).empty());
  if (hasData) {
    if (retry) {
      if (refresh_btn_) refresh_btn_->setHidden(true);
      if (refreshLal_) refreshLal_->setHidden(true);
    }
    const auto parsed = parsedAnswer(answer);
    // Anything but an object reads as an empty preview.
    showPreview(dictionaryOrEmpty(parsed));
  } else {
    showRetry();
  }
  addCloseButton();
  paintRetry();
}

void PushView::showPreview(const platform::Value& preview) {
  infoDic_ = preview;
  pushType_ = static_cast<int>(platform::intValueOf(preview, kNewsPushTypeKey));

  previewPicture_ = platform::ImageView::create({0, 0, 260, 195});
  previewPicture_->setContentMode(platform::ContentMode::Center);
  previewPicture_->setImage(platform::Image::imageNamed(kPreviewPlaceholder));
  pushBgView_->addSubview(previewPicture_);
  imgLodingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(spinnerStyle());
  imgLodingView_->setCenter(previewPicture_->center());
  pushBgView_->addSubview(imgLodingView_);
  imgLodingView_->startAnimating();
  if (platform::hasKey(preview, "img_url")) {
    const std::string address = platform::plainTextOf(preview, "img_url");
    auto picture = previewPicture_;
    auto spinner = imgLodingView_;
    setImageWithURLRequest(
        picture, pictureRequestWithURL(address), platform::Image::imageNamed(kPreviewPlaceholder), true, 0, std::nullopt,
        [picture, spinner](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
                           std::shared_ptr<const platform::Image> image) {
          spinner->stopAnimating();
          picture->setContentMode(platform::ContentMode::ScaleAspectFit);
          picture->setImage(image);
        },
        [spinner](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
                  const platform::net::HttpError&) { spinner->stopAnimating(); });
  }
  if (platform::hasKey(preview, "news_title")) {
    titleLabel_ = platform::Label::create({10, 210, 240, 40});
    titleLabel_->setFont(platform::Font::systemFont(15));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setBackgroundColor(platform::Color::clear());
    titleLabel_->setTextColor(byTheme(rgb(69, 69, 69), rgb(165, 175, 187)));
    titleLabel_->setText(platform::plainTextOf(preview, "news_title"));
    pushBgView_->addSubview(titleLabel_);
  }
  if (platform::hasKey(preview, "news_data")) {
    summaryLabel_ = platform::Label::create({10, 255, 240, 70});
    summaryLabel_->setFont(platform::Font::systemFont(14));
    summaryLabel_->setNumberOfLines(4);
    summaryLabel_->setBackgroundColor(platform::Color::clear());
    summaryLabel_->setTextColor(byTheme(rgb(148, 148, 148), rgb(110, 119, 130)));
    summaryLabel_->setText(platform::plainTextOf(preview, "news_data"));
    pushBgView_->addSubview(summaryLabel_);
  }
  auto separator = platform::View::create({0, 336, 260, 1});
  separator->setBackgroundColor(byTheme(rgb(221, 221, 221), rgb(74, 75, 83)));
  pushBgView_->addSubview(separator);

  auto tap = std::make_shared<platform::TapGestureRecognizer>();
  tap->addTarget([weak = std::weak_ptr<PushView>(std::static_pointer_cast<PushView>(shared_from_this()))](
                     platform::GestureRecognizer&) {
    if (auto self = weak.lock()) self->doViewArticle();
  });
  pushBgView_->addGestureRecognizer(tap);

  viewButton_ = platform::Button::create({0, 337, 260, 39});
  viewButton_->setTitle(kPushViewText, platform::ControlState::Normal);
  viewButton_->titleLabel()->setFont(platform::Font::systemFont(15));
  viewButton_->setBackgroundColor(platform::Color::clear());
  viewButton_->setTitleColor(byTheme(rgb(52, 160, 217), rgb(61, 132, 170)), platform::ControlState::Normal);
  viewButton_->setTitleColor(byTheme(rgb(162, 218, 247), rgb(41, 81, 103)), platform::ControlState::Highlighted);
  viewButton_->setExclusiveTouch(true);
  viewButton_->addTarget(std::static_pointer_cast<PushView>(shared_from_this()), &PushView::doViewArticle,
                         platform::ControlEvent::TouchUpInside);
  pushBgView_->addSubview(viewButton_);
}

void PushView::showRetry() {
  auto self = std::static_pointer_cast<PushView>(shared_from_this());
  if (!refresh_btn_) {
    refresh_btn_ = makeCustomButton({125, isTallScreen() ? 244.0 : 200.0, 70, 70}, {.picture = kRetryPicture},
                                    self, &PushView::refreshCilked);
    addSubview(refresh_btn_);
  }
  if (!refreshLal_) {
    refreshLal_ = makeLabel({0, isTallScreen() ? 312.0 : 268.0, 320, 17}, {.fontSize = 15,
                                                                           .alignment = platform::TextAlignment::Center,
                                                                           .text = kPushRetryText});
    addSubview(refreshLal_);
  }
  refresh_btn_->setHidden(false);
  refreshLal_->setHidden(false);
}

void PushView::addCloseButton() {
  closeButton_ = platform::Button::create({270, isTallScreen() ? 88.0 : 44.0, 40, 40});
  platform::EscapeKey::pressesControl(closeButton_);
  closeButton_->setImage(platform::Image::imageNamed(isDayTheme() ? kCloseDayPicture : kCloseNightPicture),
                         platform::ControlState::Normal);
  closeButton_->setExclusiveTouch(true);
  closeButton_->addTarget(std::static_pointer_cast<PushView>(shared_from_this()), &PushView::doClose,
                          platform::ControlEvent::TouchUpInside);
  addSubview(closeButton_);
}

void PushView::paintRetry() {
  if (refresh_btn_) refresh_btn_->setAlpha(isDayTheme() ? 1.0 : 0.6);
  if (refreshLal_) refreshLal_->setTextColor(byTheme(rgb(148, 148, 148), rgb(110, 119, 130)));
}

void PushView::receivedThemeChangeNotify() {
  pushBgView_->setBackgroundColor(byTheme(platform::Color::white(), rgb(49, 50, 55)));
}

void PushView::hidordispBGView(const platform::Notification& notification) {
  const auto* record = std::any_cast<platform::Value>(&notification.object);
  if (!record || !bigBGView_) return;
  bigBGView_->setHidden(platform::plainTextOf(*record, kBackdropFlagKey) == "hidden");
  if (platform::plainTextOf(*record, kAddViewKey) == "YES") addSubview(bigBGView_);
}

// ---- Opening the item ------------------------------------------------------------------

void PushView::doViewArticle() {
  auto protector = std::static_pointer_cast<PushView>(shared_from_this());
  services::UsageAnalytics::shared().event(kPushViewEvent);
  platform::NotificationCenter::defaultCenter().post(kHiddenADView);
  auto app = AppDelegate::sharedAppDelegate();
  auto& modals = app->modalContainers();
  if (auto picker = modals.cityChangController()) {
    picker->dismissViewController(false);
    modals.setCityChangController(nullptr);
  }
  // The reply composer is never the card's container.
  std::shared_ptr<ParentViewController> container;
  for (const auto& modal : {modals.loginNavController(), modals.postNewPostNavController(), modals.postNewMsgNavController(),
                            modals.forumListNavController(), modals.settingsNavController()})
    if (!container && modal) container = modal;
  const bool onModal = container != nullptr;
  if (!container) container = app->homePageNavigationController();

  const std::string id = platform::plainTextOf(infoDic_, kNewsPushIdKey);
  const long long page = platform::intValueOf(infoDic_, "news_page");
  std::shared_ptr<platform::ViewController> screen;
  switch (pushType_) {
    case 1: {
      auto article = std::make_shared<NewsContentViewController>();
      article->setEntryType(onModal ? 0 : 1);
      article->setNewsURL(withoutQuery(platform::plainTextOf(infoDic_, "news_link")));
      article->setNewsId(id);
      if (page > 0) article->setM_currentPage(static_cast<int>(page));
      article->setNewsType(platform::hasKey(infoDic_, "typeid") ? platform::plainTextOf(infoDic_, "typeid") : "0");
      screen = article;
      break;
    }
    case 2: {
      auto thread = std::make_shared<PostContentViewController>();
      thread->setPost_Id(id);
      thread->setPost_link(PortalHosts::urlWithId(PortalHost::MobileWeb, kAdvertThreadPathFormat, id));
      if (page > 0) thread->setCurrent_page(static_cast<int>(page));
      screen = thread;
      break;
    }
    case 3:
      getPICData(id, container);
      break;
    case 4: {
      screen = WebViewController::eventPage("", platform::plainTextOf(infoDic_, "wap_url"),
                                            platform::plainTextOf(infoDic_, "news_title"),
                                            platform::plainTextOf(infoDic_, "img_url"));
      break;
    }
    default:
      break;
  }
  if (screen && container) container->pushChildViewController(screen);
  removeFromSuperview();
}

void PushView::doClose() {
  auto protector = shared_from_this();
  services::UsageAnalytics::shared().event(kPushCloseEvent);
  removeFromSuperview();
}

void PushView::getPICData(const std::string& pictureSetId, const std::shared_ptr<ParentViewController>& container) {
  auto self = std::static_pointer_cast<PushView>(shared_from_this());
  PictureSetRequest request;
  request.opener = PictureSetOpener::PushCard;
  request.photos = photos();
  request.container = [container] { return container; };
  request.beforeBuilding = [self] {
    self->bigBGView_ = platform::View::create({-500, 0, 1500, 1500});
    self->bigBGView_->setBackgroundColor(platform::Color::black());
  };
  openPictureSet(pictureSetId, std::move(request));
}

}  // namespace vorn
