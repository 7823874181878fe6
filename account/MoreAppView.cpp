/*
 * Builds a tappable application tile and fills it in two steps: the name at once, the picture when
 * its request answers. Tiles come from initWithFrame, because the views exist only after buildTile
 * and the button's target needs a tile that is already shared. updateDataInfor keeps a small
 * dictionary of its own, which imgClick later reads to choose between the store page and the plain
 * address. The picture and theme callbacks hold the tile weakly, so one that arrives late does
 * nothing once the tile is gone.
 */
#include "account/MoreAppView.h"

#include "account/SettingsViewController.h"
#include "core/Theme.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

constexpr double kIconSide = 60;
constexpr double kIconCornerRadius = 10;

}  // namespace

MoreAppView::MoreAppView(platform::ConstructionKey<MoreAppView>, const platform::Rect& frame)
    : platform::View(frame) {}

// The observer was added under this raw pointer, so the same pointer takes it out again.
MoreAppView::~MoreAppView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<MoreAppView> MoreAppView::initWithFrame(const platform::Rect& frame) {
  auto tile = std::make_shared<MoreAppView>(platform::ConstructionKey<MoreAppView>{}, frame);
  // Runs after make_shared, not in the constructor, because buildTile calls shared_from_this,
  // which needs an existing owner.
  tile->buildTile();
  platform::NotificationCenter::defaultCenter().addObserver(
      tile.get(), kThemeChangeNotify, [weak = std::weak_ptr<MoreAppView>(tile)](const platform::Notification&) {
        if (auto self = weak.lock()) self->receivedThemeChangeNotify();
      });
  return tile;
}

void MoreAppView::buildTile() {
  // The name is as wide as the icon and starts 8 points below it (60 + 8 = 68).
  lblTitle_ = makeLabel({0, 68, kIconSide, 15}, {.fontSize = 11,
                                                 .alignment = platform::TextAlignment::Center,
                                                 .textColor = platform::Color::rgb255(148, 148, 148)});
  addSubview(lblTitle_);

  clickbutton_ = makeCustomButton({0, 0, kIconSide, kIconSide}, {},
                                  std::static_pointer_cast<MoreAppView>(shared_from_this()), &MoreAppView::imgClick);
  img_btnImage_ = platform::ImageView::create({0, 0, kIconSide, kIconSide});
  clickbutton_->addSubview(img_btnImage_);
  addSubview(clickbutton_);

  loadingview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
  loadingview_->setFrame({13, 15, 30, 30});
  loadingview_->setBackgroundColor(platform::Color::clear());
  loadingview_->setHidesWhenStopped(true);
  // Added last, so the spinner lies above the button and its icon.
  addSubview(loadingview_);
}

void MoreAppView::updateDataInfor(const platform::Value& info) {
  // The tile keeps the members it shows and opens; the rest stay with the list's answer.
  dataInfo_ = platform::dictionary();
  // Anything but a dictionary leaves dataInfo_ empty, so no member of an earlier application stays
  // behind for a tap to open.
  if (platform::isDictionary(info))
    for (const char* key : {kMoreAppName, kMoreAppPicUrl, kMoreAppId, kMoreAppUrl})
      if (const auto found = info.find(key); found != info.end()) dataInfo_[key] = *found;
  lblTitle_->setText("");
  lblTitle_->setText(platform::plainTextOf(dataInfo_, kMoreAppName));
  loadingview_->startAnimating();

  // Takes whatever arguments the failure callback passes and ignores them; a failed load only has
  // to stop the spinner.
  auto stop = [weak = platform::weakSelf(this)](auto&&...) {
    if (auto self = weak.lock()) self->loadingview_->stopAnimating();
  };
  setImageWithURLRequest(
      img_btnImage_, pictureRequestWithURL(platform::plainTextOf(dataInfo_, kMoreAppPicUrl)), nullptr, true, 0,
      std::nullopt,
      [weak = platform::weakSelf(this)](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
                                        std::shared_ptr<const platform::Image> image) {
        auto self = weak.lock();
        if (!self) return;
        // A reply without an image keeps the picture already there, but the spinner stops in both
        // cases.
        if (image) {
          self->img_btnImage_->layer().cornerRadius = kIconCornerRadius;
          self->img_btnImage_->setClipsToBounds(true);
          self->img_btnImage_->setImage(std::move(image));
        }
        self->loadingview_->stopAnimating();
      },
      stop);
}

void MoreAppView::imgClick() {
  platform::services::UsageAnalytics::shared().event(kMoreAppEvent);
  const long long appId = platform::intValueOf(dataInfo_, kMoreAppId);
  auto screen = mySuperSettingsViewController_.lock();
  // The store page needs a nonzero id, a settings screen that is still alive and a system whose
  // first digit is above 5. If one is missing, the tap goes on to the address, and with an empty
  // address it only records the event.
  if (appId != 0 && screen && firstDigitOfSystemVersion() > 5) {
    screen->openStoreProductPage(std::to_string(appId));
    return;
  }
  const std::string address = platform::plainTextOf(dataInfo_, kMoreAppUrl);
  if (!address.empty()) platform::Application::sharedApplication().openURL(address);
}

void MoreAppView::receivedThemeChangeNotify() { img_btnImage_->setAlpha(byTheme(1.0, 0.6)); }

}  // namespace vorn
