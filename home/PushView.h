#pragma once
// The full-screen card of a received push: it dims the screen, asks the portal
// for a preview of the pushed article, thread, picture set or event and shows
// it (picture, title, summary, "点击查看"), or a retry when the preview does not
// come. Viewing the item shuts the home screen's cover panel, closes an open
// city picker and pushes the item onto the container in front (never the reply
// composer's). The caller adds the card to the window and forgets it; a
// request in flight keeps it alive until its answer has been handled.
#include <memory>
#include <string>

#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
struct Notification;
}  // namespace platform

namespace vorn {

class ParentViewController;
class PictureSetPhotos;

inline constexpr char kNewsPushPath[] = "/interface/vorn/GetNewsPush.php";
inline constexpr char kNewsPushIdKey[] = "news_id";
inline constexpr char kNewsPushTypeKey[] = "news_type";
inline constexpr char kPushViewText[] = "点击查看";
inline constexpr char kPushRetryText[] = "点击重新加载";
inline constexpr char kPushViewEvent[] = "chakantuisongneirong";
inline constexpr char kPushCloseEvent[] = "guanbituisongxinwen";

class PushView : public platform::View {
 public:
  // pushType: 1 article, 2 thread, 3 picture set, 4 event page.
  static std::shared_ptr<PushView> initWithFrame(const platform::Rect& frame, int pushType,
                                                 const std::string& pushId);
  explicit PushView(const platform::Rect& frame) : platform::View(frame) {}
  ~PushView() override;
  std::string className() const override { return "PushView"; }

  // The retry button's action: asks for the preview again.
  void refreshCilked();
  // "点击查看" and a tap on the card: opens the item, then the card goes.
  void doViewArticle();
  void doClose();
  // Opens the picture set on the container once its pictures are in.
  void getPICData(const std::string& pictureSetId, const std::shared_ptr<ParentViewController>& container);
  void receivedThemeChangeNotify();
  void hidordispBGView(const platform::Notification& notification);

  // The preview's "news_type" once it arrived, else the type given.
  int pushType() const { return pushType_; }
  const std::string& pushId() const { return pushId_; }
  // The preview answer once one arrived (null before).
  const platform::Value& infoDic() const { return infoDic_; }
  const std::shared_ptr<platform::View>& pushBgView() const { return pushBgView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return loadingView_; }
  const std::shared_ptr<platform::Button>& refresh_btn() const { return refresh_btn_; }
  const std::shared_ptr<platform::Label>& refreshLal() const { return refreshLal_; }
  const std::shared_ptr<platform::Button>& viewButton() const { return viewButton_; }
  const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::Label>& summaryLabel() const { return summaryLabel_; }
  // The pictures of the last set a card opened, the photo browser's source.
  static const std::shared_ptr<PictureSetPhotos>& photos();

 private:
  void build();
  void requestPreview(bool retry);
  void handlePreview(const ApiAnswer& answer, bool retry);
  void showPreview(const platform::Value& preview);
  void showRetry();
  void addCloseButton();
  void paintRetry();

  int pushType_ = 1;
  std::string pushId_;
  platform::Value infoDic_;
  std::shared_ptr<platform::View> shade_;
  std::shared_ptr<platform::View> pushBgView_;
  std::shared_ptr<platform::ActivityIndicatorView> loadingView_;
  std::shared_ptr<platform::ActivityIndicatorView> imgLodingView_;
  std::shared_ptr<platform::ImageView> previewPicture_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> summaryLabel_;
  std::shared_ptr<platform::Button> viewButton_;
  std::shared_ptr<platform::Button> refresh_btn_;
  std::shared_ptr<platform::Label> refreshLal_;
  std::shared_ptr<platform::Button> closeButton_;
  std::shared_ptr<platform::View> bigBGView_;
};

}  // namespace vorn
