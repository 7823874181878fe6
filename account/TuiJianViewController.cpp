/*
 * Builds its views when the screen loads, colours them, then waits for taps. A tile carries its
 * index as its tag; touchItem turns that tag into a Weibo or WeChat share, and both kinds send the
 * address from downloadPageAddress. The Weibo path needs a stored authorisation and asks for one
 * when there is none, while the WeChat path hands the content straight to the application
 * delegate. The order in viewDidLoad matters: addShareButton puts its tiles into the band that
 * addShareBg makes, and usingTheme dereferences views that the earlier steps create.
 */
#include "account/TuiJianViewController.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/ShareKeys.h"
#include "core/Theme.h"
#include "net/PortalHosts.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ShareEvents.h"
#include "ui/ViewMakers.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

using platform::Color;

constexpr ThemedPicture kBandEdge{.day = "Setting_Friend_Arrow01.png", .night = "Setting_Friend_Arrow02.png"};

struct Tile {
  const char* title;
  const char* picture;
};
// The position in this table becomes the tile's tag, so reordering the rows means reordering the
// cases of touchItem as well.
constexpr Tile kTiles[] = {{"新浪微博", "share_xl.png"}, {"微信好友", "share_wx.png"}, {"微信朋友圈", "share_fr.png"}};

// The tip label ends at 266 + 30 = 296 and the band's edge picture starts 10 above the band, at
// 320, so 24 points stay free between them.
constexpr double kBandTop = 330;
constexpr double kBandHeight = 133;

}  // namespace

std::string TuiJianViewController::downloadPageAddress() {
  return PortalHosts::url(PortalHost::MobileWeb, kDownloadPagePath);
}

void TuiJianViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  initNavBar();
  initMainView();
  addShareBg();
  addShareButton();
  // Comes last because it uses the bar, the band and the lines without checking them for null.
  usingTheme();
}

void TuiJianViewController::initNavBar() {
  navBar_ = platform::View::create({0, 0, 320, kTitleBarHeight});
  // Index 0 puts the bar behind the view's other subviews.
  view()->insertSubview(navBar_, 0);
  btn_back_ = makeCustomButton({0, 0, 50, 50}, {.picture = kBackButtonPicture},
                               std::static_pointer_cast<TuiJianViewController>(shared_from_this()),
                               &TuiJianViewController::doBack);
  btn_back_->setBackgroundColor(Color::clear());
  navBar_->addSubview(btn_back_);
  titleLabel_ = makeLabel({63, 15, 170, 20}, {.fontSize = 20, .text = kTuiJianTitle});
  navBar_->addSubview(titleLabel_);
}

void TuiJianViewController::initMainView() {
  const double width = view()->bounds().size.width;
  // Half of 150 is 75, so the picture is centred: on a width of 320 it starts at x = 85 and ends
  // at 235.
  markImageView_ = platform::ImageView::create({width / 2 - 75, 86, 150, 150});
  markImageView_->setImage(platform::Image::imageNamed(kTuiJianCodePicture));
  view()->addSubview(markImageView_);
  tipLabel_ = makeLabel({0, 266, width, 30}, {.fontSize = 13,
                                              .alignment = platform::TextAlignment::Center,
                                              .text = kTuiJianTip,
                                              .textColor = Color::rgb255(153, 153, 153)});
  view()->addSubview(tipLabel_);
}

void TuiJianViewController::addShareBg() {
  const double width = view()->bounds().size.width;
  shareBgView_ = platform::View::create({0, kBandTop, width, kBandHeight});
  view()->addSubview(shareBgView_);
  // The negative y places the edge picture just above the band, outside its bounds, so the band
  // must not clip its subviews.
  topLine_ = platform::ImageView::create({0, -10, width, 10});
  shareBgView_->addSubview(topLine_);
  // 132.5 + 0.5 = 133: the hairline sits on the last half point of kBandHeight and has to move
  // with it.
  bottomLine_ = platform::View::create({0, 132.5, width, 0.5});
  shareBgView_->addSubview(bottomLine_);
}

void TuiJianViewController::addShareButton() {
  auto self = std::static_pointer_cast<TuiJianViewController>(shared_from_this());
  for (int i = 0; i < 3; ++i) {
    auto item = ShareItem::initWithTitle(kTiles[i].title, kTiles[i].picture);
    // A tile is 60 wide and steps by 95, which gives x = 35, 130 and 225; the last ends at 285,
    // leaving 35 on the right of a 320-point screen, as on the left.
    item->setFrame({35.0 + 95 * i, 25, 60, 145});
    item->titleLabel()->setTextColor(Color::rgb255(153, 153, 153));
    item->setTag(i);
    item->setDelegate(std::static_pointer_cast<ShareItemDelegate>(self));
    shareBgView_->addSubview(item);
    shareItems_[i] = item;
  }
}

void TuiJianViewController::usingTheme() {
  const bool day = isDayTheme();
  view()->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  navBar_->setBackgroundColor(titleBarColor());
  titleLabel_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  // The back button keeps one picture for both looks, so the night look dims it by alpha instead
  // of swapping it.
  btn_back_->setAlpha(day ? 1.0 : 0.5);
  showThemedPicture(*topLine_, kBandEdge);
  bottomLine_->setBackgroundColor(day ? Color::rgb255(209, 209, 209) : Color::rgb255(27, 29, 30));
  shareBgView_->setBackgroundColor(day ? Color::rgb255(244, 244, 244) : Color::rgb255(49, 50, 55));
}

void TuiJianViewController::touchItem(ShareItem& item) {
  switch (item.tag()) {
    case 0:
      shareToWeibo();
      break;
    case 1:
      platform::services::UsageAnalytics::shared().event(kTuiJianWeChatEvent);
      // The scene tells the two WeChat targets apart: 0 for the friend tile, 1 for the moments
      // tile. It is one less than the tag, so the tag cannot be passed on as it is.
      shareToWeChat(0);
      break;
    case 2:
      platform::services::UsageAnalytics::shared().event(kTuiJianMomentsEvent);
      shareToWeChat(1);
      break;
    default:
      break;
  }
}

void TuiJianViewController::shareToWeibo() {
  // Counted before the authorisation is looked up, so a tap that ends in an authorisation request
  // is counted too.
  platform::services::UsageAnalytics::shared().event(kTuiJianWeiboEvent);
  auto& weibo = platform::services::WeiboConnect::shared();
  const platform::Value authorisation =
      platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData);
  if (authorisation.is_null()) {
    // Weibo answers through the application delegate, which keeps the
    // authorisation; the member taps the tile again to post.
    weibo.sendAuthorizeRequest(PortalHosts::url(PortalHost::Forum, "/"), kWeiboScope);
    return;
  }
  platform::services::WeiboMessage message;
  message.text = std::string(kTuiJianWeiboText) + downloadPageAddress() + " ";
  // Without the picture in the bundle the message still goes out, as text alone.
  if (auto path = platform::Bundle::mainBundle().pathForResource(kTuiJianWeiboPicture, kTuiJianWeiboPictureType))
    message.picture = platform::readFile(*path);
  weibo.sendMessage(message);
}

void TuiJianViewController::shareToWeChat(int scene) {
  AppDelegate::sendAppContentWithTitle(kTuiJianWeChatTitle, "", nullptr, {downloadPageAddress()}, scene);
}

void TuiJianViewController::doBack() {
  // Does nothing when the screen sits in no container.
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

}  // namespace vorn
