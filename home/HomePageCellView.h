#pragma once
// One menu band of the home screen (320x51): news, search, cars, forum or
// events. Its button reports the band's usage event and asks the home screen to
// open (or close) the band's section. The event band carries the new-event mark,
// the sign-in tip and a spinner; the search band a voice button whose action
// travels up the responder chain to the home screen; the car and forum bands
// also hold the shortcut tiles the home screen lays out on them.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class RootViewController;

// The action the voice button sends up the responder chain.
inline constexpr char kEntryAudioSearchAction[] = "entryAudioSearch";
inline constexpr int kHomeBandTagBase = 100;

class HomePageCellView : public platform::View {
 public:
  explicit HomePageCellView(platform::ConstructionKey<HomePageCellView>, int type);
  ~HomePageCellView() override;
  // Builds the band of that type (0 news, 1 search, 2 cars, 3 forum, 4 events).
  static std::shared_ptr<HomePageCellView> initWithType(int type);
  std::string className() const override { return "HomePageCellView"; }

  static constexpr double kBandHeight = 51;
  // The band's y in the home page: 247 + 51 x type, and on the short screen
  // 196 + 51 x type for the bands under the missing search band.
  static double bandY(int type, bool tallScreen);

  int type() const { return _type; }
  std::shared_ptr<RootViewController> mySuperViewController() const { return mySuperViewController_.lock(); }
  void setMySuperViewController(std::weak_ptr<RootViewController> home) { mySuperViewController_ = std::move(home); }

  // The band's tap.
  void doExpandAnimation();
  void receivedThemeChangeNotify();

  const std::shared_ptr<platform::Button>& cellBtn() const { return cellBtn_; }
  const std::shared_ptr<platform::Button>& audioBtn() const { return audioBtn_; }
  const std::shared_ptr<platform::ImageView>& NewsEventLogoImg() const { return NewsEventLogoImg_; }
  const std::shared_ptr<platform::ImageView>& img_SignTip() const { return img_SignTip_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingview() const { return loadingview_; }
  const std::shared_ptr<platform::ImageView>& NewsLogoImg() const { return NewsLogoImg_; }
  const std::shared_ptr<platform::Label>& lab_SignTip() const { return lab_SignTip_; }

 private:
  void build();

  int _type = 0;
  std::weak_ptr<RootViewController> mySuperViewController_;
  std::shared_ptr<platform::Button> cellBtn_;
  std::shared_ptr<platform::Button> audioBtn_;
  std::shared_ptr<platform::ImageView> NewsEventLogoImg_;
  std::shared_ptr<platform::ImageView> img_SignTip_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingview_;
  // Built but never placed on screen.
  std::shared_ptr<platform::ImageView> NewsLogoImg_;
  std::shared_ptr<platform::Label> lab_SignTip_;
};

}  // namespace vorn
