#pragma once
// One 320 x 160 page of the home screen's focus-picture carousel. It shows the
// big logo and a spinner until its picture arrives, follows the day and night
// theme, reports a tap on one of the five real pages and opens the record's
// target: an article, a thread, a picture set or an advert page. While a
// picture set opened from it is on screen, a black backdrop covers the page
// and its surroundings (shown, hidden and raised by "HiddenOrDisplyBGView").
#include <memory>
#include <string>

#include "news/PictureSetBuilder.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
struct Notification;
}  // namespace platform

namespace vorn {

inline constexpr char kFocusPlaceholderPicture[] = "Logo_Big.png";
inline constexpr int kFocusPlaceholderTag = 200;
// Keys of a focus-picture record.
inline constexpr char kFocusTagKey[] = "tag";
inline constexpr char kFocusPictureKey[] = "imgURL";
inline constexpr char kFocusTypeKey[] = "type";
inline constexpr char kFocusIdKey[] = "id";
inline constexpr char kFocusLinkKey[] = "newsLink";
inline constexpr char kFocusPageKey[] = "pageNum";
inline constexpr char kFocusNewsTypeKey[] = "typeid";
inline constexpr char kFocusWebLinkKey[] = "webLink";
inline constexpr char kFocusTitleKey[] = "title";
// The target kinds.
inline constexpr char kFocusArticle[] = "news";
inline constexpr char kFocusThread[] = "bbs";
inline constexpr char kFocusPictureSet[] = "hotpic";
inline constexpr char kFocusAdvert[] = "ad";

class NewsHotImageView : public platform::View {
 public:
  NewsHotImageView(platform::ConstructionKey<NewsHotImageView>);
  ~NewsHotImageView() override;
  static std::shared_ptr<NewsHotImageView> init();
  std::string className() const override { return "NewsHotImageView"; }

  void setActionInfo(const platform::Value& record) { actionInfo_ = record; }
  const platform::Value& actionInfo() const { return actionInfo_; }
  void loadImageURL();
  void imgClick();

  void receivedThemeChangeNotify();
  void whiteTheme();
  void blackTheme();
  void hidordispBGView(const platform::Notification& notification);

  const std::shared_ptr<platform::ActivityIndicatorView>& loadingview() const { return loadingview_; }
  const std::shared_ptr<platform::ImageView>& imageview() const { return imageview_; }
  const std::shared_ptr<platform::ImageView>& defaultImageview() const { return defaultImageview_; }
  const std::shared_ptr<platform::Button>& clickbutton() const { return clickbutton_; }
  const std::shared_ptr<platform::View>& bigBGView() const { return bigBGView_; }
  const std::shared_ptr<PictureSetPhotos>& photos() const { return photos_; }

 private:
  void build();

  platform::Value actionInfo_ = platform::dictionary();
  std::shared_ptr<platform::ActivityIndicatorView> loadingview_;
  std::shared_ptr<platform::ImageView> imageview_;
  std::shared_ptr<platform::ImageView> defaultImageview_;
  std::shared_ptr<platform::Button> clickbutton_;
  std::shared_ptr<platform::View> bigBGView_;
  std::shared_ptr<PictureSetPhotos> photos_ = std::make_shared<PictureSetPhotos>();
};

}  // namespace vorn
