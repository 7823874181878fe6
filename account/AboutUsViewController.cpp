/*
 * Lays out the about screen in fixed coordinates for a 320-point width and handles its taps.
 * setUpScreen creates the views without colours or a footer picture; receivedThemeChangeNotify
 * supplies both, so it has to run after the build and again at each theme change. The two rows
 * share makeRow, which wires a row's tap to a member function and hands its caption back for later
 * painting. Leaving the screen and opening the web page both go through the containing
 * ParentViewController, while the guide is laid directly on the window.
 */
#include "account/AboutUsViewController.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/ScreenOpeners.h"
#include "core/Theme.h"
#include "core/ThemeChangeBaseView.h"
#include "net/PortalHosts.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

constexpr char kLogoPicture[] = "Setting_Logo_Vorn.png";
constexpr char kDayFooterPicture[] = "Setting_About_Copyright";
constexpr char kNightFooterPicture[] = "Setting_About_Copyright_black";
// The portal's mobile site: the bare address of the mobile-web host.
constexpr char kPortalSitePath[] = "/";
// The rows start 45 points apart but are 46 high, so they overlap by one point: on a tall screen
// the first covers 275 to 321 and the second starts at 320.
constexpr double kAboutRowHeight = 46;

// Reads the theme at each call, so a label keeps its old colour until receivedThemeChangeNotify
// sets it again.
platform::Color accentColour() {
  return isDayTheme() ? platform::Color::rgb255(53, 160, 217) : platform::Color::rgb255(61, 132, 170);
}

}  // namespace

void AboutUsViewController::setUpScreen() {
  titleBar_ = makeTitleBar({.title = kAboutUsTitle, .titleFrame = platform::Rect{63, 0, 42, kTitleBarHeight}, .titleFontSize = 19},
                           std::static_pointer_cast<AboutUsViewController>(shared_from_this()),
                           &AboutUsViewController::doBack);
  view()->addSubview(titleBar_.bar);

  // The name and version hang off the logo's frame, but the rows below have fixed positions. On a
  // tall screen the logo ends at 158, the name spans 173 to 190 and the version 201 to 214,
  // leaving 61 points before the row at 275.
  const double logoY = isTallScreen() ? 98 : 78;
  iconImgView_ = platform::ImageView::create({130, logoY, 60, 60});
  iconImgView_->setImage(platform::Image::imageNamed(kLogoPicture));
  view()->addSubview(iconImgView_);
  lab_name_ = makeLabel({0, iconImgView_->frame().maxY() + 15, 320, 17},
                        {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kAboutUsAppName});
  view()->addSubview(lab_name_);
  lab_versoion_ = makeLabel({0, lab_name_->frame().maxY() + 11, 320, 13},
                            {.fontSize = 11,
                             .alignment = platform::TextAlignment::Center,
                             .text = platform::fillObjects(kAboutUsVersionFormat, {AppDelegate::getCurrentVersion()})});
  view()->addSubview(lab_versoion_);

  featuresRow_ = makeRow(isTallScreen() ? 275 : 235, kAboutUsFeaturesText, &AboutUsViewController::showFeatures, featuresLbl_);
  webRow_ = makeRow(isTallScreen() ? 320 : 280, kAboutUsWebText, &AboutUsViewController::entryWebPage, webLbl_);

  // The decimals matter: an int chosen at run time would be a narrowing conversion to double,
  // which a braced list rejects.
  slogonView_ = platform::ImageView::create({0, isTallScreen() ? 470.0 : 380.0, 320, 55});
  view()->addSubview(slogonView_);
}

// Needs a controller already owned by a shared_ptr, since the tap target comes from
// shared_from_this(). The caption goes out through the reference so that the theme code can
// recolour it.
std::shared_ptr<ThemeChangeBaseView> AboutUsViewController::makeRow(double y, const std::string& text,
                                                                    void (AboutUsViewController::*action)(),
                                                                    std::shared_ptr<platform::Label>& label) {
  auto row = ThemeChangeBaseView::initWithFrame({0, y, 320, kAboutRowHeight});
  setBtnHighlighted(*row, {320, kAboutRowHeight}, 0, 0, 0);
  row->addTarget(std::static_pointer_cast<AboutUsViewController>(shared_from_this()), action,
                 platform::ControlEvent::TouchUpInside);
  label = makeLabel({0, 0, 320, kAboutRowHeight},
                    {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = text});
  row->addSubview(label);
  view()->addSubview(row);
  return row;
}

void AboutUsViewController::doBack() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

void AboutUsViewController::showFeatures() {
  const auto& open = ScreenOpeners::shared().featureGuide;
  auto window = AppDelegate::sharedAppDelegate()->window();
  // Without a registered guide or a window the tap does nothing; the opener may also return no
  // view.
  if (!open || !window) return;
  if (auto guide = open(platform::Screen::mainScreen().bounds())) window->addSubview(guide);
}

void AboutUsViewController::entryWebPage() {
  // Counted before the container is looked up, so a tap is recorded even if no page can be pushed.
  platform::services::UsageAnalytics::shared().event(kAboutUsWebEvent);
  auto page = std::make_shared<WebViewController>();
  page->setTitleName(kAboutUsWebTitle);
  page->setURL(PortalHosts::url(PortalHost::MobileWeb, kPortalSitePath));
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(page);
}

void AboutUsViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  // A notice may come before setUpScreen has made the views. One label stands for them all because
  // they are created in a single pass.
  if (!lab_name_) return;
  paintTitleBarParts(titleBar_);
  lab_name_->setTextColor(day ? platform::Color::rgb255(69, 69, 69) : platform::Color::rgb255(165, 175, 187));
  for (const auto& label : {lab_versoion_, featuresLbl_, webLbl_}) label->setTextColor(accentColour());
  iconImgView_->setAlpha(day ? 1.0 : 0.75);
  slogonView_->setImage(platform::Image::imageNamed(day ? kDayFooterPicture : kNightFooterPicture));
}

}  // namespace vorn
