#pragma once
// One tile of the settings' recommended applications: the application's icon
// (loaded from its address, with a spinner until it comes) above its name. A
// tap opens the application's store page inside the application where the
// system offers it, else the application's own address outside.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class SettingsViewController;

inline constexpr char kMoreAppName[] = "appName";
inline constexpr char kMoreAppPicUrl[] = "picUrl";
inline constexpr char kMoreAppId[] = "appId";
inline constexpr char kMoreAppUrl[] = "appUrl";
inline constexpr char kMoreAppEvent[] = "yingyongtuijian";

class MoreAppView : public platform::View {
 public:
  MoreAppView(platform::ConstructionKey<MoreAppView>, const platform::Rect& frame);
  ~MoreAppView() override;
  // Builds the tile and follows the theme from then on.
  static std::shared_ptr<MoreAppView> initWithFrame(const platform::Rect& frame);
  PLATFORM_CLASS_NAME(MoreAppView)

  void setMySuperSettingsViewController(std::weak_ptr<SettingsViewController> screen) {
    mySuperSettingsViewController_ = std::move(screen);
  }
  // Shows one application of the answer: its name, then its icon once loaded.
  void updateDataInfor(const platform::Value& info);
  void imgClick();
  // The icon's opacity: full by day, 0.6 at night.
  void receivedThemeChangeNotify();

  const platform::Value& dataInfo() const { return dataInfo_; }
  const std::shared_ptr<platform::Label>& lblTitle() const { return lblTitle_; }
  const std::shared_ptr<platform::Button>& clickbutton() const { return clickbutton_; }
  const std::shared_ptr<platform::ImageView>& img_btnImage() const { return img_btnImage_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingview() const { return loadingview_; }

 private:
  void buildTile();

  platform::Value dataInfo_ = platform::dictionary();
  std::weak_ptr<SettingsViewController> mySuperSettingsViewController_;
  std::shared_ptr<platform::Label> lblTitle_;
  std::shared_ptr<platform::Button> clickbutton_;
  std::shared_ptr<platform::ImageView> img_btnImage_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingview_;
};

}  // namespace vorn
