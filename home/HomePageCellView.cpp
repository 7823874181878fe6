#include "home/HomePageCellView.h"

#include <array>

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "home/RootViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

struct BandLook {
  const char* dayPicture;
  const char* nightPicture;
  const char* event;
};

constexpr std::array<BandLook, 5> kBands = {{
    {"Index_MenuBar_News.png", "B_Index_MenuBar_News.png", "zixun"},
    {"Index_MenuBar_Search.png", "B_Index_MenuBar_Search.png", "souche"},
    {"Index_MenuBar_Car.png", "B_Index_MenuBar_Car.png", "chexing"},
    {"Index_MenuBar_Forum.png", "B_Index_MenuBar_Forum.png", "luntan"},
    {"Index_MenuBar_Activity.png", "B_Index_MenuBar_Activity.png", "huodong"},
}};

constexpr char kNewEventPicture[] = "Index_Icon_New02.png";
constexpr char kSignTipPicture[] = "Index_Icon_Notsign.png";
constexpr char kVoicePicture[] = "Index_Btn_Voice";
constexpr char kForumNewMessagePicture[] = "Index_Point_Forum.png";
constexpr char kSignedTipText[] = "已签到";

const BandLook* lookOf(int type) {
  return type >= 0 && type < static_cast<int>(kBands.size()) ? &kBands[static_cast<std::size_t>(type)] : nullptr;
}

}  // namespace

double HomePageCellView::bandY(int type, bool tallScreen) {
  if (!tallScreen && type >= kHomeSectionCars) return 196 + kBandHeight * type;
  return 247 + kBandHeight * type;
}

HomePageCellView::HomePageCellView(platform::ConstructionKey<HomePageCellView>, int type) : _type(type) {}

HomePageCellView::~HomePageCellView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<HomePageCellView> HomePageCellView::initWithType(int type) {
  auto band = std::make_shared<HomePageCellView>(platform::ConstructionKey<HomePageCellView>{}, type);
  band->build();
  return band;
}

void HomePageCellView::build() {
  std::weak_ptr<HomePageCellView> weak = std::static_pointer_cast<HomePageCellView>(shared_from_this());
  platform::NotificationCenter::defaultCenter().addObserver(this, kThemeChangeNotify, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->receivedThemeChangeNotify();
  });
  setClipsToBounds(true);
  setBackgroundColor(platform::Color::rgb255(236, 236, 236));
  setTag(kHomeBandTagBase + _type);

  cellBtn_ = makeCustomButton({0, 0, 320, kBandHeight}, {}, weak.lock(), &HomePageCellView::doExpandAnimation);
  addSubview(cellBtn_);
  setFrame({0, 247 + kBandHeight * _type, 320, kBandHeight});

  NewsEventLogoImg_ = platform::ImageView::create({265, 14, 35, 22});
  NewsEventLogoImg_->setBackgroundColor(platform::Color::clear());
  NewsEventLogoImg_->setHidden(true);
  addSubview(NewsEventLogoImg_);

  img_SignTip_ = platform::ImageView::create({240, 14, 60, 22});
  img_SignTip_->setImage(platform::Image::imageNamed(kSignTipPicture));
  img_SignTip_->layer().cornerRadius = 10.5;
  img_SignTip_->layer().masksToBounds = true;
  img_SignTip_->setHidden(true);
  addSubview(img_SignTip_);

  loadingview_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadingview_->setFrame({273, 15, 20, 20});
  loadingview_->setHidesWhenStopped(true);
  loadingview_->setHidden(true);
  addSubview(loadingview_);

  NewsLogoImg_ = platform::ImageView::create({108, 10, 6, 6});
  NewsLogoImg_->setBackgroundColor(platform::Color::clear());
  lab_SignTip_ = makeLabel({0, 0, 35, 22}, {.fontSize = 10, .alignment = platform::TextAlignment::Center,
                                            .text = kSignedTipText, .textColor = platform::Color::white()});
  lab_SignTip_->setHidden(true);

  const bool tall = isTallScreen();
  if (_type == kHomeSectionSearch) {
    audioBtn_ = makeCustomButton({251, 0, 69, kBandHeight}, {.picture = kVoicePicture});
    // Made before the band knows the home screen: the action finds it up the responder chain.
    audioBtn_->addTarget(nullptr, kEntryAudioSearchAction, platform::ControlEvent::TouchUpInside);
    addSubview(audioBtn_);
  }
  if (_type >= kHomeSectionCars && _type <= kHomeSectionEvents) setFrame({0, bandY(_type, tall), 320, kBandHeight});
  if (_type == kHomeSectionForum) {
    NewsLogoImg_->setImage(platform::Image::imageNamed(kForumNewMessagePicture));
    NewsLogoImg_->setHidden(true);
  }
  if (_type == kHomeSectionEvents) NewsEventLogoImg_->setImage(platform::Image::imageNamed(kNewEventPicture));
  receivedThemeChangeNotify();
}

void HomePageCellView::receivedThemeChangeNotify() {
  const bool day = isDayTheme();
  if (const BandLook* look = lookOf(_type)) {
    auto picture = platform::Image::imageNamed(day ? look->dayPicture : look->nightPicture);
    cellBtn_->setBackgroundImage(picture, platform::ControlState::Normal);
    cellBtn_->setBackgroundImage(picture, platform::ControlState::Highlighted);
  }
  // Pressed, the band keeps its picture under this faint shade alone.
  setBtnHighlightedWithPercent(*cellBtn_, day ? 0.03f : 0.1f, 0, 0, 0);
  if (audioBtn_) audioBtn_->setAlpha(day ? 1.0 : 0.5);
  NewsLogoImg_->setAlpha(day ? 1.0 : 0.7);
}

void HomePageCellView::doExpandAnimation() {
  auto protector = shared_from_this();
  if (const BandLook* look = lookOf(_type)) platform::services::UsageAnalytics::shared().event(look->event);
  auto home = mySuperViewController();
  if (!home) return;
  if (_type == kHomeSectionForum) home->setEntryForumType(1);
  home->doExpandAnimationWithType(_type);
}

}  // namespace vorn
