#include "account/UserLoginViewController.h"

#include "account/RegisteredUsersViewController.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/SysMsgNumHelper.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/PushService.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"
#include "ui/WebViewController.h"

namespace vorn {

using platform::Color;

namespace {

constexpr double kTitleFontSize = 19;
constexpr double kNightCloseAlpha = 0.5;

}  // namespace

UserLoginViewController::~UserLoginViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

const std::shared_ptr<UserLoginView>& UserLoginViewController::userLoginView() {
  view();
  return userLoginView_;
}

void UserLoginViewController::viewDidLoad() {
  const double height = screenHeight();
  img_bgImageView_ = platform::ImageView::create({0, 0, 320, height});
  view()->addSubview(img_bgImageView_);

  auto self = std::static_pointer_cast<UserLoginViewController>(shared_from_this());
  TitleBar titleBar = makeTitleBar({.tag = kGateTitleBarTag, .backPicture = kGateClosePicture}, self,
                                    &UserLoginViewController::doBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  view()->addSubview(titlebgImage_);
  lab_title_ = makeLabel({63, 0, 40, kTitleBarHeight}, {.fontSize = kTitleFontSize, .text = kLoginTitle});
  titlebgImage_->addSubview(lab_title_);

  if (!userLoginView_) userLoginView_ = UserLoginView::initWithFrame({0, kTitleBarHeight, 320, height - kTitleBarHeight - 20});
  userLoginView_->setDelegate(std::static_pointer_cast<UserLoginViewDelegate>(self));
  view()->addSubview(userLoginView_);
  userLoginView_->keyboardResponder();

  if (isDayTheme())
    whiteTheme();
  else
    blackTheme();
  std::weak_ptr<UserLoginViewController> weak = self;
  platform::NotificationCenter::defaultCenter().addObserver(this, kThemeChangeNotify,
                                                            [weak](const platform::Notification&) {
                                                              auto gate = weak.lock();
                                                              if (!gate) return;
                                                              if (isDayTheme())
                                                                gate->whiteTheme();
                                                              else
                                                                gate->blackTheme();
                                                            });
}

// ---- Looks ---------------------------------------------------------------------

void UserLoginViewController::whiteTheme() { applyTheme(false); }

void UserLoginViewController::blackTheme() { applyTheme(true); }

void UserLoginViewController::applyTheme(bool night) {
  if (!isViewLoaded()) return;
  img_bgImageView_->setBackgroundColor(night ? Color::rgb255(36, 37, 41) : Color::rgb255(236, 236, 236));
  titlebgImage_->setBackgroundColor(night ? Color::rgb255(61, 132, 170) : Color::rgb255(53, 160, 217));
  btn_back_->setAlpha(night ? kNightCloseAlpha : 1.0);
  lab_title_->setTextColor(night ? Color::rgb255(209, 216, 220) : Color::rgb255(250, 250, 250));
}

// ---- Closing and signing in ----------------------------------------------------

void UserLoginViewController::doBack() {
  auto container = ParentViewController::containerOf(*this);
  if (container) container->dismissViewController(myAnimate_ != 1);
  auto& modals = AppDelegate::sharedAppDelegate()->modalContainers();
  if (!container || modals.loginNavController() == container) modals.setLoginNavController(nullptr);
}

void UserLoginViewController::loginViewSucBack() {
  auto protector = shared_from_this();
  platform::services::PushService::shared().setTags({}, UserData::userDataInit().getUserID());
  if (userLoginView_) userLoginView_->userLoginField();
  doBack();
  SysMsgNumHelper::shareHelper().reGetmessageNum();
  if (auto opener = delegate()) {
    platform::NotificationCenter::defaultCenter().post(kForumFavoriteRefresh,
                                                       static_cast<const void*>(this));
    opener->loginSucBack();
  }
}

// ---- Hand-offs -----------------------------------------------------------------

void UserLoginViewController::pushInGate(const std::shared_ptr<platform::ViewController>& screen) {
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(screen);
}

void UserLoginViewController::doForgetPassword() {
  auto page = std::make_shared<WebViewController>();
  page->setTitleName(kForgetPasswordPageTitle);
  std::string address = PortalHosts::url(PortalHost::Comment, kForgotPasswordPath) + "?" + kForgotPasswordQuery;
  if (!isDayTheme()) address += kForgotPasswordNightQuery;
  page->setURL(address);
  pushInGate(page);
}

void UserLoginViewController::doQQLogin() {
  platform::services::UsageAnalytics::shared().event(kEventQQLogin);
  auto page = std::make_shared<WebViewController>();
  page->setTitleName("");
  page->setURL(PortalHosts::url(PortalHost::Forum, kQQLoginPagePath) + "?" + kQQLoginPageQuery);
  page->setDelegate(std::static_pointer_cast<UserLoginViewDelegate>(
      std::static_pointer_cast<UserLoginViewController>(shared_from_this())));
  pushInGate(page);
}

void UserLoginViewController::doRegist() {
  auto registration = std::make_shared<RegisteredUsersViewController>();
  registration->setEntryType(kRegistFromLoginGate);
  registration->setSuperViewController(std::static_pointer_cast<UserLoginViewController>(shared_from_this()));
  pushInGate(registration);
}

}  // namespace vorn
