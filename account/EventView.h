#pragma once
// One card of the events page: the event's picture, title, end time, place,
// whether it still runs and how many members are interested. A tap on the card
// opens the event (its forum thread when it is held as one, else its web page);
// the share button offers it to Sina Weibo, WeChat and the pasteboard. The card
// reports nothing back to the page.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/View.h"
#include "ui/ShareActionView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr double kEventViewWidth = 290;
inline constexpr double kEventViewHeight = 292;
inline constexpr char kEventEndTimeTip[] = "活动截止时间：";
inline constexpr char kEventPlaceTip[] = "活动地点：";
inline constexpr char kEventEnded[] = "活动已结束";
inline constexpr char kEventRunning[] = "活动进行中";
inline constexpr char kEventInterestTip[] = " 人感兴趣";
inline constexpr char kEventInterestCapped[] = "999999+";
inline constexpr char kEventDetailTitle[] = "活动详情";
inline constexpr char kEventCopied[] = "已复制";
// The Weibo text of an event without a link, which names no address (the one
// with a link is the in-app browser's kEventWeiboFormat).
inline constexpr char kEventWeiboNoLinkFormat[] = "%@ //分享自@沃恩汽车 iPhone客户端，下载地址：";
inline constexpr char kEventThreadPagePath[] = "/bbs/bbs_iphone_5.php?tid=%@";
inline constexpr char kEventThreadCopyPath[] = "/bbs/viewthread.php?tid=%@";
inline constexpr char kEventOpenOrderEvent[] = "chakanhuodongneirong%@";
inline constexpr char kEventOpenEvent[] = "chakanhuodongneirong";
inline constexpr int kEventInterestTipTag = 100;
inline constexpr double kEventCopiedSeconds = 1.5;

class EventView : public platform::View, public ShareActionViewDelegate, public platform::ProgressHudDelegate {
 public:
  explicit EventView(platform::ConstructionKey<EventView>, const platform::Rect& frame);
  ~EventView() override;
  static std::shared_ptr<EventView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "EventView"; }

  // When a filled card loads its picture: at once, or when asked (the events
  // page asks the cards near what it shows).
  enum class PictureLoad { Now, WhenAsked };
  // Fills the card from an event record; the card keeps only the members it reads.
  void updateEventData(const platform::Value& record, PictureLoad picture = PictureLoad::Now);
  // Loads the picture of the record the card shows, once a fill.
  void loadPicture();
  // The members of an event a card keeps (missing ones stay missing).
  static platform::Value cardMembers(const platform::Value& event);
  void doMoveEventClick();
  void doShare();
  void recordClickEventOrder(const std::string& order);
  void didDismissWithIconItemIndex(ShareActionView& sheet, int index) override;
  void didDismissWithButtonIndex(ShareActionView& sheet, int index) override;
  void hudWasHidden(platform::ProgressHud& hud) override;
  void whiteTheme();
  void blackTheme();

  const platform::Value& DataInfo() const { return DataInfo_; }
  const std::string& Web_URL() const { return Web_URL_; }
  // The thread the event is held as: "event_cateid" 2 and a non-zero
  // "event_bbsid" (its integer value), else 0.
  long long threadId() const;

  const std::shared_ptr<platform::ImageView>& img_MovePic() const { return img_MovePic_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadview() const { return loadview_; }
  const std::shared_ptr<platform::Label>& lab_MoveTitle() const { return lab_MoveTitle_; }
  const std::shared_ptr<platform::Label>& lab_MoveType() const { return lab_MoveType_; }
  const std::shared_ptr<platform::Label>& lab_MoveInterest() const { return lab_MoveInterest_; }
  const std::shared_ptr<platform::Label>& lab_MoveInterestip() const { return lab_MoveInterestip_; }
  const std::shared_ptr<platform::Button>& btn_share() const { return btn_share_; }
  const std::shared_ptr<platform::Button>& btn_moveEvent() const { return btn_moveEvent_; }

 private:
  void build();
  void placeInterest();
  void shareToWeibo();
  void shareToWeChat(int scene);
  std::shared_ptr<EventView> self();

  platform::Value DataInfo_;
  platform::Value eventShareInfo_;
  std::string Web_URL_;
  std::string imgBigUrl_;
  std::string imgSmallUrl_;
  bool pictureAsked_ = false;
  std::shared_ptr<platform::ProgressHud> HUD_;
  std::shared_ptr<platform::ImageView> img_MovePic_;
  std::shared_ptr<platform::ActivityIndicatorView> loadview_;
  std::shared_ptr<platform::Label> lab_MoveTitle_;
  std::shared_ptr<platform::Label> lab_moveDateTip_;
  std::shared_ptr<platform::Label> lab_MoveDate_;
  std::shared_ptr<platform::Label> lab_movePlaceTip_;
  std::shared_ptr<platform::Label> lab_MovePlace_;
  std::shared_ptr<platform::ImageView> img_placeDownLine_;
  std::shared_ptr<platform::Label> lab_MoveType_;
  std::shared_ptr<platform::ImageView> img_MoveTypeRightLine_;
  std::shared_ptr<platform::Label> lab_MoveInterest_;
  std::shared_ptr<platform::Label> lab_MoveInterestip_;
  std::shared_ptr<platform::ImageView> img_MoveInteresRightLine_;
  std::shared_ptr<platform::Button> btn_share_;
  std::shared_ptr<platform::Button> btn_moveEvent_;
};

}  // namespace vorn
