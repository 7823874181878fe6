#pragma once
// The about screen, pushed by the settings screen: the application's logo,
// name and version, a row that puts the new-version guide over the window
// again, and a row that opens the portal's web site.
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "ui/ViewMakers.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class ThemeChangeBaseView;

inline constexpr char kAboutUsTitle[] = "关于";
inline constexpr char kAboutUsAppName[] = "沃恩汽车";
inline constexpr char kAboutUsVersionFormat[] = "Version %@";
inline constexpr char kAboutUsFeaturesText[] = "版本介绍";
inline constexpr char kAboutUsWebText[] = "访问沃恩汽车网";
inline constexpr char kAboutUsWebTitle[] = "沃恩汽车网";
inline constexpr char kAboutUsWebEvent[] = "fangwenchupingban";

class AboutUsViewController : public ThemedScreen {
 public:
  AboutUsViewController() = default;
  PLATFORM_CLASS_NAME(AboutUsViewController)

  void doBack();
  // The new-version guide over the whole window, as on a version's first start.
  void showFeatures();
  void entryWebPage();
  void receivedThemeChangeNotify() override;

  const std::shared_ptr<ThemeChangeBaseView>& featuresRow() const { return featuresRow_; }
  const std::shared_ptr<ThemeChangeBaseView>& webRow() const { return webRow_; }
  const std::shared_ptr<platform::Label>& lab_versoion() const { return lab_versoion_; }
  const TitleBar& titleBar() const { return titleBar_; }
  const std::shared_ptr<platform::ImageView>& iconImgView() const { return iconImgView_; }
  const std::shared_ptr<platform::ImageView>& slogonView() const { return slogonView_; }

 protected:
  void setUpScreen() override;

 private:
  std::shared_ptr<ThemeChangeBaseView> makeRow(double y, const std::string& text, void (AboutUsViewController::*action)(),
                                               std::shared_ptr<platform::Label>& label);

  TitleBar titleBar_;
  std::shared_ptr<platform::ImageView> iconImgView_;
  std::shared_ptr<platform::Label> lab_name_;
  std::shared_ptr<platform::Label> lab_versoion_;
  std::shared_ptr<ThemeChangeBaseView> featuresRow_;
  std::shared_ptr<platform::Label> featuresLbl_;
  std::shared_ptr<ThemeChangeBaseView> webRow_;
  std::shared_ptr<platform::Label> webLbl_;
  std::shared_ptr<platform::ImageView> slogonView_;
};

}  // namespace vorn
