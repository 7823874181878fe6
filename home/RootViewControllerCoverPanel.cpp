// The home screen's launch-cover panel: a panel lying to the left of the
// screen with only a clear 20-point strip inside its left edge. A drag from the
// strip (or, on the tall screen, the open button) brings in the launch cover:
// the advert the launch showed, or the default launch picture. A tap on the
// cover opens the advert's target, the share button shares the cover, and the
// close button or a push card opening its target slides the panel back.
#include <algorithm>
#include <cstdlib>

#include "core/AppDelegate.h"
#include "core/CarSectionState.h"
#include "core/DeviceChecks.h"
#include "core/LaunchKeys.h"
#include "core/ParentViewController.h"
#include "core/ShareKeys.h"
#include "core/ThumbImage.h"
#include "forum/thread/PostContentViewController.h"
#include "home/AdvertTarget.h"
#include "home/RootViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5CacheClient.h"
#include "news/NewsContentViewController.h"
#include "news/PictureSetBuilder.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/ShareEvents.h"
#include "ui/ShareItem.h"
#include "ui/WebViewController.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

namespace services = platform::services;

constexpr char kOpenButtonPicture[] = "Begin_Btn_Right.png";
constexpr char kCloseButtonPicture[] = "Begin_Btn_Left.png";
constexpr char kShareButtonPicture[] = "Begin_Btn_Share.png";
// Where a drag's lift decides: an open panel pulled more than 30 points left
// shuts, a shut one pulled more than 30 points right opens.
constexpr double kOpenDecisionX = -30;
constexpr double kShutDecisionX = -290;
// Seconds for the whole width, and for the last stretch of an opening.
constexpr double kWidthSlideSeconds = 0.2;
constexpr double kShortOpenSeconds = 0.3;
// JPEG qualities of the shared cover: the picture alone, and beside a link on Weibo.
constexpr double kPictureQuality = 1.0;
constexpr double kLinkedWeiboQuality = 0.0;
// WeChat limits thumbnails to 32 KB: photos go as JPEG.
constexpr double kThumbnailQuality = 0.8;
// What a shared cover's target is called, by advert type "1".."4".
constexpr const char* kTargetNames[] = {"文章", "帖子", "图片", "活动"};
constexpr char kOtherTargetName[] = "内容";

// The same height serves building and sliding, so a slide moves the panel without resizing it.
double panelHeight() { return isTallScreen() ? 452 : 364; }
platform::Color panelGrey() { return platform::Color::rgb255(236, 236, 236); }
// Read afresh from the user defaults on each call, and possibly not a dictionary at all: callers
// check for a filled dictionary before they rely on its fields.
platform::Value advertRecord() { return platform::UserDefaults::standardUserDefaults().objectForKey(kAdInfo); }
platform::Bytes bytesOf(const std::string& text) { return platform::Bytes(text.begin(), text.end()); }

// The address of a stored advert picture the launch accepted.
std::optional<std::string> acceptedAdvertAddress(const char* urlKey, bool accepted) {
  // The flag outranks the stored address: when it is false the address is not even read, and the
  // caller falls back to a built-in picture.
  if (!accepted) return std::nullopt;
  return platform::UserDefaults::standardUserDefaults().stringForKey(urlKey);
}

// Reads the stored advert picture and decodes it (on a worker): null when its
// file has gone, is empty or does not decode.
PictureLoad storedAdvertLoad(std::string address) {
  // The address moves into the returned closure, which therefore needs nothing of the controller
  // while it runs on the worker.
  return [address = std::move(address)]() -> std::shared_ptr<platform::Image> {
    const auto bytes = Vorn5CacheClient::sharedClient().loadAdCacheWithKey(address);
    if (!bytes || bytes->empty()) return nullptr;
    return platform::Image::imageWithData(std::string(bytes->begin(), bytes->end()));
  };
}

// Only the one-character texts "1" to "4" have a name of their own: "2" gives index 2 and so
// kTargetNames[1]. The size test keeps out texts such as "01", whose number would fit, and the
// range test keeps "0" and "5" from reading outside the array.
std::string targetName(const std::string& type) {
  const long long index = platform::intValueOf(platform::Value(type));
  if (type.size() == 1 && index >= 1 && index <= 4) return kTargetNames[index - 1];
  return kOtherTargetName;
}

std::string downloadPage() { return PortalHosts::url(PortalHost::MobileWeb, kDownloadPagePath); }

}  // namespace

// ---- Building ------------------------------------------------------------------

void RootViewController::buildCoverPanel() {
  // shared_from_this needs a controller that a shared_ptr already owns, so the panel cannot be
  // built from the constructor.
  auto self = std::static_pointer_cast<RootViewController>(shared_from_this());
  adView_ = platform::View::create({kCoverPanelShut, kCoverPanelY, kCoverPanelWidth, panelHeight()});
  adView_->setBackgroundColor(platform::Color::clear());
  adView_->setUserInteractionEnabled(true);

  // The grey backing reaches beyond the panel at both ends: it starts 70 points above it and ends
  // 46 below, as -70 + 568 = 498 against a height of 452, or -70 + 480 = 410 against 364.
  ImgViewBG_ = platform::ImageView::create({0, -70, 320, isTallScreen() ? 568.0 : 480.0});
  ImgViewBG_->setBackgroundColor(panelGrey());
  adView_->addSubview(ImgViewBG_);

  // Needs adView_ to exist already. It runs after the grey backing is added and before the logo
  // and the buttons, since later subviews lie on top: moved further down, the picture and its band
  // would cover them.
  addADImagView();

  // The logo and the share button keep their distance from the screen's bottom: both sit 88 points
  // higher on the short screen, the difference between 568 and 480.
  auto logo = platform::ImageView::create({17, isTallScreen() ? 424.0 : 336.0, 285, 40});
  logo->setImage(platform::Image::imageNamed(kLaunchLogoImage));
  adView_->addSubview(logo);

  btn_hiddenADView_ = makeCustomButton({255, isTallScreen() ? 138.0 : 94.0, 50, 50}, {.picture = kCloseButtonPicture},
                                       self, &RootViewController::doHiddenADView);
  adView_->addSubview(btn_hiddenADView_);
  platform::EscapeKey::pressesControl(btn_hiddenADView_);

  btn_share_ = makeCustomButton({268, isTallScreen() ? 408.0 : 320.0, 40, 40}, {.picture = kShareButtonPicture},
                                self, &RootViewController::doShare);
  adView_->addSubview(btn_share_);

  auto pan = std::make_shared<platform::PanGestureRecognizer>();
  pan->addTarget(self, &RootViewController::gesturePanMoveEvent);
  pan->setMinimumNumberOfTouches(1);
  // As the pan's delegate the controller gets gestureRecognizerShouldBegin, which records where
  // the finger starts. Without it the first move would be measured from the point an earlier drag
  // left behind.
  pan->setDelegate(std::static_pointer_cast<platform::GestureRecognizerDelegate>(self));
  adView_->addGestureRecognizer(pan);
  // Lies over everything the home screen shows, but for its top bar.
  view()->addSubview(adView_);

  // The open button is optional and is not made here; without it the strip is still there to drag
  // the panel in.
  if (btn_adBtn_) {
    btn_adBtn_->setBackgroundColor(platform::Color::clear());
    btn_adBtn_->setExclusiveTouch(true);
    btn_adBtn_->addTarget(self, &RootViewController::doClickDisplyAD, platform::ControlEvent::TouchUpInside);
    refrshAdBtnImg();
  }
}

// Puts the cover picture and the grey band below it into the panel, and makes the picture answer
// taps. The picture view is made just once; adView_ must be there before the call.
void RootViewController::addADImagView() {
  if (!launchAdImgView_) {
    launchAdImgView_ = platform::ImageView::create({0, isTallScreen() ? -70.0 : -114.0, 320, 458});
    launchAdImgView_->setUserInteractionEnabled(true);
  }
  const double height = isTallScreen() ? 568 : 480;
  // The band is added after the picture and hides what reaches under it. With the first rectangle,
  // the tall screen's picture ends at -70 + 458 = 388, just where the band starts (568 - 180); the
  // short screen's ends at 344, and the band from 300 covers its last 44 points.
  auto band = platform::View::create(isSystemSevenOrEight() ? platform::Rect{0, height - 180, 320, 110}
                                                          : platform::Rect{0, height - 160, 320, 160});
  band->setBackgroundColor(panelGrey());
  adView_->addSubview(launchAdImgView_);
  adView_->addSubview(band);

  // The shut panel shows nothing of its cover: a stored advert is read and
  // decoded once the panel moves (every drag and the open button choose the
  // cover again), not while the launch builds home.
  if (!acceptedAdvertAddress(kAdPicUrl, AppDelegate::sharedAppDelegate()->ADDownSucFlag())) showDefaultCover(false);
  auto tap = std::make_shared<platform::TapGestureRecognizer>();
  // The controller holds the picture view, which holds the recognizer: a strong capture here would
  // close a cycle and keep all three alive.
  tap->addTarget([weak = platform::weakSelf(this)](platform::GestureRecognizer&) {
    if (auto self = weak.lock()) self->onClickAD();
  });
  launchAdImgView_->addGestureRecognizer(tap);
}

// Shows one of the two built-in pictures. The choice is kept in the app delegate, so once drawn it
// stays the same from drag to drag. With draw false and no choice made yet, nothing changes and
// the cover stays as it is.
void RootViewController::showDefaultCover(bool draw) {
  auto app = AppDelegate::sharedAppDelegate();
  std::string index = app->getADImgIndex();
  if (index != "0" && index != "1") {
    if (!draw) return;
    // The remainder picks the picture: a drawn 6 gives "0" and the first image, a drawn 7 gives
    // "1" and the second.
    index = std::to_string(AppDelegate::drawDefaultPictureNumber(coverRandom_) % 2);
    app->setADImgIndex(index);
  }
  coverPicture_.drop();
  adImg_ = platform::Image::imageNamed(index == "0" ? kDefaultBootImage1 : kDefaultBootImage2);
  launchAdImgView_->setImage(adImg_);
}

// Shows the accepted advert, or the default cover when there is none. The default is reached in
// two ways: at once when no address is accepted, and later when the load comes back with null. The
// draw flag travels with the load so that both ways end in the same choice.
void RootViewController::loadStoredCover(bool draw) {
  auto address = acceptedAdvertAddress(kAdPicUrl, AppDelegate::sharedAppDelegate()->ADDownSucFlag());
  if (!address) return showDefaultCover(draw);
  coverPicture_.load(storedAdvertLoad(*address),
                     [weak = platform::weakSelf(this), draw](std::shared_ptr<platform::Image> advert) {
                       auto self = weak.lock();
                       if (!self) return;
                       if (!advert) return self->showDefaultCover(draw);
                       self->launchAdImgView_->setImage(std::move(advert));
                     });
}

// Chosen on every drag event: the newest choice is the one shown.
void RootViewController::replaceADImg() { loadStoredCover(true); }

// Chooses the open button's picture: the advert's when one was accepted, otherwise the built-in
// one. Both buildCoverPanel and the focus pictures' answer call it, and a picture once decoded
// stays in btnAdImg_ and is not read again. While a load runs, the button keeps whatever it shows.
void RootViewController::refrshAdBtnImg() {
  if (!btn_adBtn_) return;
  if (!btnAdImg_) {
    if (auto address = acceptedAdvertAddress(kAdBtnPicUrl, AppDelegate::sharedAppDelegate()->ADBtnDownSucFlag())) {
      // The advert's button picture is drawn for whatever size the portal chose:
      // it is shown no larger than the button.
      const platform::Size room = btn_adBtn_->bounds().size;
      // The button's size is read before the load and captured by value, so the worker never
      // touches the view.
      buttonPicture_.load(
          [load = storedAdvertLoad(*address), room]() -> std::shared_ptr<platform::Image> {
            auto picture = load();
            if (!picture) return nullptr;
            const platform::Size size = picture->size();
            // The larger ratio wins so that both sides fit, and the 1.0 keeps small pictures from
            // being enlarged. For a 60 by 60 button, a 120 by 60 picture gives 2, while a 40 by 30
            // one gives 1 and is passed on unchanged.
            const double scale = std::max({1.0, size.width / room.width, size.height / room.height});
            return scale > 1 ? picture->withScale(scale) : picture;
          },
          [weak = platform::weakSelf(this)](std::shared_ptr<platform::Image> picture) {
            auto self = weak.lock();
            if (!self) return;
            // A picture that is already held is kept. A failed load leaves btnAdImg_ null, so the
            // button gets the built-in picture and the next call tries the load again.
            if (!self->btnAdImg_) self->btnAdImg_ = std::move(picture);
            self->showOpenButtonPicture();
          });
      return;
    }
  }
  buttonPicture_.drop();
  showOpenButtonPicture();
}

void RootViewController::showOpenButtonPicture() {
  btn_adBtn_->setImage(btnAdImg_ ? btnAdImg_ : platform::Image::imageNamed(kOpenButtonPicture),
                       platform::ControlState::Normal);
}

// ---- Sliding ---------------------------------------------------------------------

void RootViewController::slideCoverPanel(double x, double seconds, unsigned options, std::function<void()> done) {
  // The animation holds the panel itself, while the controller is held weakly and may go before
  // the slide ends. Whatever the finished flag says, done runs first, and only then is the cover
  // checked for release, so that check sees any state or frame that done has changed.
  auto panel = adView_;
  const platform::Rect frame{x, kCoverPanelY, kCoverPanelWidth, panelHeight()};
  platform::View::animate(seconds, 0, options, [panel, frame] { panel->setFrame(frame); },
                          [weak = platform::weakSelf(this), done = std::move(done)](bool) {
                            if (done) done();
                            if (auto self = weak.lock()) self->letShutCoverGo();
                          });
}

// The shut panel shows nothing of its cover, a picture as large as the
// screen: it is not held while the panel lies shut. Every move and the open
// button choose the cover again before any of it shows.
void RootViewController::letShutCoverGo() {
  // A drag can rest at the shut position while the finger is still down; dragged_ keeps its cover
  // from vanishing then. The exact comparison of doubles holds because the shut slides and the
  // clamp in doPlayerCenterMove both use this very constant.
  if (dragged_ || !adView_ || adView_->frame().x() != kCoverPanelShut) return;
  coverPicture_.drop();
  launchAdImgView_->setImage(nullptr);
}

// The panel does not cover the top bar, so its buttons are switched off while the cover is open
// and on again when it goes. A button that does not exist is passed over.
void RootViewController::setTopBarButtonsEnabled(bool enabled) {
  for (const auto& button : {settingsBtn_, searchBtn_, btn_enterICInfor_})
    if (button) button->setEnabled(enabled);
}

// Lets every recognizer begin; for a pan it also notes the starting point, from which
// doPlayerCenterMove measures the first step.
bool RootViewController::gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) {
  if (dynamic_cast<platform::PanGestureRecognizer*>(&recognizer)) panCurPoint_ = recognizer.locationInView(view().get());
  return true;
}

// One drag from start to lift. The cover is chosen before the panel moves, because a shut panel
// holds no picture. dragged_ is set before any slide starts, so a slide that ends in mid-drag does
// not release the cover, while one that follows the lift may.
void RootViewController::gesturePanMoveEvent(platform::GestureRecognizer& recognizer) {
  replaceADImg();
  const auto state = recognizer.state();
  dragged_ = state == platform::GestureRecognizerState::Began || state == platform::GestureRecognizerState::Changed;
  if (state != platform::GestureRecognizerState::Ended) {
    doPlayerCenterMove(recognizer.locationInView(view().get()));
    return;
  }
  const double x = adView_->frame().x();
  // ADState_ is 0 for an open panel and 1 for a shut one, and each has its own threshold, so a
  // short pull from either side springs back. An open panel lifted at -40 shuts, at -20 it stays
  // open; a shut one lifted at -280 opens, at -300 it goes back.
  const bool open = ADState_ == 0 ? x >= kOpenDecisionX : x > kShutDecisionX;
  if (open) {
    doPlayerCenterShow();
  } else {
    doPlayerCenterHidden();
  }
}

void RootViewController::doPlayerCenterMove(platform::Point location) {
  // Adds the finger's movement since the previous event, not since the start, which is why the
  // point is stored anew each time. The clamp stops the panel at both ends: at -10, a move of 25
  // to the right gives 15 and is cut to 0.
  const double x = std::clamp(adView_->frame().x() + (location.x - panCurPoint_.x), kCoverPanelShut, 0.0);
  panCurPoint_ = location;
  slideCoverPanel(x, kCoverMoveSeconds, platform::AnimationOption::CurveLinear, {});
}

void RootViewController::doPlayerCenterShow() {
  const double x = adView_->frame().x();
  // The time follows the distance left, so the speed is constant: from -160 it is 160 * 0.2 / 320
  // = 0.1 seconds. Closer than 30 points that rule would give under 0.02 seconds, a jump, so a
  // fixed time is used.
  const double seconds = x > kOpenDecisionX ? kShortOpenSeconds : (0 - x) * kWidthSlideSeconds / 320;
  auto weak = platform::weakSelf(this);
  // The state changes only after both the slide and the hold. A drag lifted before that is still
  // judged by the old state and its threshold.
  slideCoverPanel(0, seconds, platform::AnimationOption::CurveLinear, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // The panel holds still a moment before it counts as open.
    self->slideCoverPanel(0, kCoverHoldSeconds, platform::AnimationOption::CurveLinear, [weak] {
      auto home = weak.lock();
      if (!home) return;
      services::UsageAnalytics::shared().event(kCoverOpenEvent);
      home->ADState_ = 0;
      home->setTopBarButtonsEnabled(false);
    });
  });
}

void RootViewController::doPlayerCenterHidden() {
  const double x = adView_->frame().x();
  auto weak = platform::weakSelf(this);
  // The mirror of the opening: the time is measured from the shut end, so a fully open panel takes
  // 0.2 seconds and one at -160 takes 0.1. State and top bar again wait for the hold.
  slideCoverPanel(kCoverPanelShut, (x + 320) * kWidthSlideSeconds / 320, platform::AnimationOption::CurveLinear, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->slideCoverPanel(kCoverPanelShut, kCoverHoldSeconds, platform::AnimationOption::CurveLinear, [weak] {
      auto home = weak.lock();
      if (!home) return;
      home->ADState_ = 1;
      home->setTopBarButtonsEnabled(true);
    });
  });
}

void RootViewController::doClickDisplyAD() {
  services::UsageAnalytics::shared().event(kCoverOpenEvent);
  // The shut panel has let its picture go, so the cover must be chosen again before it slides in.
  replaceADImg();
  // Unlike a drag, the button sets the state at once, and a lift during this slide is already
  // judged as from an open panel.
  ADState_ = 0;
  slideCoverPanel(0, kCoverButtonSlideSeconds, 0, platform::weakCallback(this, [](RootViewController& self) {
                    self.setTopBarButtonsEnabled(false);
                  }));
}

// Shuts the panel from its close button. The state changes at once, the top bar comes back when
// the slide ends, and the same slide's end then releases the cover.
void RootViewController::doHiddenADView() {
  services::UsageAnalytics::shared().event(kCoverCloseEvent);
  ADState_ = 1;
  slideCoverPanel(kCoverPanelShut, kCoverButtonSlideSeconds, 0,
                  platform::weakCallback(this, [](RootViewController& self) { self.setTopBarButtonsEnabled(true); }));
}

// ---- The cover's target ------------------------------------------------------------

void RootViewController::onClickAD() {
  // An empty or missing record means the cover has no target: the tap does nothing and the panel
  // stays open.
  const platform::Value record = advertRecord();
  if (!platform::isDictionary(record) || platform::countOf(record) == 0) return;
  // The closing slide at the end passes no done step, so the top bar is switched on here.
  setTopBarButtonsEnabled(true);
  auto app = AppDelegate::sharedAppDelegate();
  // Without an accepted advert picture the cover is a default one, and a tap on it must not open
  // the stored record's target.
  if (!platform::hasKey(record, "type") || !app->ADDownSucFlag()) return;

  const std::string type = platform::plainTextOf(record, "type");
  const std::string id = platform::plainTextOf(record, "id");
  if (type == "1" || type == "2" || type == "3" || type == "4") services::UsageAnalytics::shared().event(kCoverTapEvent);
  if (type == "3") {
    // The picture set opens through its own request, while the panel shuts below without waiting
    // for it.
    getPICData(id);
  } else if (auto screen = advertTargetScreen(record)) {
    // An article opens over the home screen's own container, the others over the home navigation.
    if (type == "1") {
      if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(screen);
    } else if (auto home = app->homePageNavigationController()) {
      home->pushChildViewController(screen);
    }
  }
  // Type "0" leaves the panel open; the sharing code likewise treats it as an advert without a
  // target. Other types shut the panel even when no screen could be made for them.
  if (type == "0") return;
  ADState_ = 1;
  slideCoverPanel(kCoverPanelShut, kCoverTapSlideSeconds, 0, {});
}

void RootViewController::getPICData(const std::string& pictureSetId) {
  // The photo holder is made on first use and handed to every later request as well.
  if (!photos_) photos_ = std::make_shared<PictureSetPhotos>();
  PictureSetRequest request;
  request.opener = PictureSetOpener::CoverPanel;
  request.photos = photos_;
  // The container is looked up when the request asks for it, not now, and is null if the home
  // screen has gone by then.
  request.container = [weak = platform::weakSelf(this)]() -> std::shared_ptr<ParentViewController> {
    auto self = weak.lock();
    return self ? ParentViewController::containerOf(*self) : nullptr;
  };
  request.afterPush = platform::weakCallback(this, [](RootViewController& self) {
    self.ADState_ = 1;
    self.slideCoverPanel(kCoverPanelShut, kCoverTapSlideSeconds, 0, {});
  });
  openPictureSet(pictureSetId, std::move(request));
}

// ---- Sharing the cover -------------------------------------------------------------

void RootViewController::doShare() {
  services::UsageAnalytics::shared().event(kCoverShareEvent);
  // The order of the items matters: didDismissWithIconItemIndex gets only an index and compares it
  // with the kShareIcon constants, so a new or moved item needs a matching change there.
  auto sheet = ShareActionView::initWithDelegate(
      std::static_pointer_cast<ShareActionViewDelegate>(std::static_pointer_cast<RootViewController>(shared_from_this())),
      {ShareItem::initWithTitle(kShareSinaWeiboTitle, kShareSinaWeiboImage),
       ShareItem::initWithTitle(kShareWeChatTitle, kShareWeChatImage),
       ShareItem::initWithTitle(kShareMomentsTitle, kShareMomentsImage)},
      kShareCancelTitle, {});
  sheet->show();
}

void RootViewController::didDismissWithIconItemIndex(ShareActionView&, int index) {
  const platform::Value record = advertRecord();
  const bool filled = platform::isDictionary(record) && platform::countOf(record) > 0;
  // A target needs a filled record, a type other than "0" and a link. If one is lacking, the cover
  // is shared as a plain picture.
  const bool hasTarget = filled && platform::plainTextOf(record, "type") != "0" &&
                         !platform::plainTextOf(record, "linkUrl").empty();
  switch (index) {
    case kShareIconSinaWeibo:
      services::UsageAnalytics::shared().event(kCoverShareWeiboEvent);
      return shareCoverToWeibo(record, hasTarget);
    case kShareIconWeChat:
      services::UsageAnalytics::shared().event(kCoverShareWeChatEvent);
      return shareCoverToWeChat(record, hasTarget, services::kWeChatSceneSession);
    case kShareIconMoments:
      services::UsageAnalytics::shared().event(kCoverShareMomentsEvent);
      return shareCoverToWeChat(record, hasTarget, services::kWeChatSceneTimeline);
    default:
      return;
  }
}

void RootViewController::shareCoverToWeibo(const platform::Value& record, bool hasTarget) {
  auto& weibo = services::WeiboConnect::shared();
  // Without stored authorisation this call only asks for it. The message is neither sent nor kept,
  // so the user has to share again afterwards.
  if (platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData).is_null()) {
    weibo.sendAuthorizeRequest(PortalHosts::url(PortalHost::Forum, "/"), kWeiboScope);
    return;
  }
  // The picture comes from the view, so what is shared is the cover on show, advert or default. It
  // may be null, and then the text goes alone.
  const auto picture = launchAdImgView_->image();
  services::WeiboMessage message;
  if (hasTarget) {
    message.text = platform::fillObjects(kCoverTargetWeiboFormat, {platform::plainTextOf(record, "title"),
                                                                   platform::plainTextOf(record, "linkUrl")}) +
                   downloadPage() + " ";
    if (picture) message.picture = bytesOf(picture->jpegData(kLinkedWeiboQuality));
  } else {
    message.text = std::string(kCoverWeiboText) + downloadPage() + " ";
    if (picture) message.picture = bytesOf(picture->jpegData(kPictureQuality));
  }
  weibo.sendMessage(message);
}

void RootViewController::shareCoverToWeChat(const platform::Value& record, bool hasTarget, int scene) {
  const auto picture = launchAdImgView_->image();
  // With a target the cover goes out as titled content with a link, through the app delegate;
  // without one it goes as a picture message built here.
  if (hasTarget) {
    const std::string description =
        platform::fillObjects(kCoverTargetDescriptionFormat, {targetName(platform::plainTextOf(record, "type"))});
    AppDelegate::sendAppContentWithTitle(platform::plainTextOf(record, "title"), description, picture,
                                         {platform::plainTextOf(record, "linkUrl")}, scene);
    return;
  }
  auto& wechat = services::WeChatShare::shared();
  if (!wechat.isInstalled()) platform::Application::sharedApplication().openURL(wechat.installUrl());
  services::WeChatSendRequest request;
  request.scene = scene;
  if (picture) {
    request.message.picture = bytesOf(picture->jpegData(kPictureQuality));
    request.message.thumbnail = bytesOf(thumbImage(*picture)->jpegData(kThumbnailQuality));
  }
  if (wechat.sendRequest(request)) return;
  // A refused request is tried once more with the built-in icon as its thumbnail and the full
  // picture unchanged. The second result is not looked at.
  if (auto icon = platform::Image::imageNamed(kShareFallbackThumbnail)) request.message.thumbnail = bytesOf(icon->pngData());
  wechat.sendRequest(request);
}

}  // namespace vorn
