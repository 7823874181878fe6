#pragma once
// A card of the news list's picture waterfall: the article's picture, its
// title, date and comment count, or for a promoted record the mark "推广" on the
// picture. The card works out its own height from the record alone (show), so
// the list can place it before any picture has arrived; the list tells it to
// load and drop its picture as it enters and leaves the visible part. A tap
// opens the record (article, event page, thread or picture set) by itself.
// Colours are chosen once, when the card is made.
#include <memory>
#include <string>

#include "news/PictureSetBuilder.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kPromotedMarkText[] = "推广";
inline constexpr char kCardPlaceholderPicture[] = "Logo_Mid.png";
inline constexpr char kCommentIconDay[] = "New_Icon_Comment.png";
inline constexpr char kCommentIconNight[] = "New_Icon_Commen_night.png";
inline constexpr char kCardDatePattern[] = "yyyy-MM-dd";
inline constexpr double kCardWidth = 148;
inline constexpr double kCardPictureWidth = 140;
inline constexpr double kCardDefaultPictureHeight = 95;
inline constexpr double kCardFadeDuration = 1.0;

class NewsListView : public platform::View {
 public:
  NewsListView(platform::ConstructionKey<NewsListView>);
  static std::shared_ptr<NewsListView> init();
  std::string className() const override { return "NewsListView"; }

  void setActionInfo(const platform::Value& record) { actionInfo_ = record; }
  const platform::Value& actionInfo() const { return actionInfo_; }
  // Lays the card out from its record: frame (0, 0, 148, h) and Height.
  void show();
  // How far the card's column grows before the gap.
  double Height() const { return Height_; }

  void loadImageURL();
  void unloadImage();
  void changeTitleColor();
  void imgClick();

  bool isloading() const { return isloading_; }
  bool imgLoaded() const { return imgLoaded_; }
  bool noImg() const { return noImg_; }
  const std::shared_ptr<platform::ImageView>& imageview() const { return imageview_; }
  const std::shared_ptr<platform::Label>& titlelabel() const { return titlelabel_; }
  const std::shared_ptr<platform::Label>& datelabel() const { return datelabel_; }
  const std::shared_ptr<platform::Label>& ReplyNumberLal() const { return ReplyNumberLal_; }
  const std::shared_ptr<platform::ImageView>& replyImg() const { return replyImg_; }
  const std::shared_ptr<platform::ImageView>& waitBottom() const { return waitBottom_; }
  const std::shared_ptr<platform::Button>& clickbutton() const { return clickbutton_; }
  const std::shared_ptr<PictureSetPhotos>& photos() const { return photos_; }

 private:
  void build();
  void UIApply();
  void openPromoted();
  void paintReadLater();

  platform::Value actionInfo_;
  double Height_ = 0;
  bool isloading_ = false;
  bool imgLoaded_ = false;
  bool noImg_ = false;
  std::shared_ptr<PictureSetPhotos> photos_ = std::make_shared<PictureSetPhotos>();
  std::shared_ptr<platform::View> backview_;
  std::shared_ptr<platform::ImageView> backBody_;
  std::shared_ptr<platform::View> waitview_;
  std::shared_ptr<platform::ImageView> waitTop_;
  std::shared_ptr<platform::ImageView> waitBottom_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingview_;
  std::shared_ptr<platform::ImageView> imageview_;
  std::shared_ptr<platform::Label> titlelabel_;
  std::shared_ptr<platform::Label> datelabel_;
  std::shared_ptr<platform::ImageView> replyImg_;
  std::shared_ptr<platform::Label> ReplyNumberLal_;
  std::shared_ptr<platform::Button> clickbutton_;
};

}  // namespace vorn
