#pragma once
// The screen 推荐给好友, pushed by the settings: the download code a friend can
// scan, and three tiles that recommend the application on Sina Weibo, to a
// WeChat friend and to the WeChat moments. Each tap is one request to the
// outside application; the application delegate reports a Weibo post's
// outcome. It takes the theme's look once, when it is built.
#include <memory>
#include <string>

#include "core/ContainedScreen.h"
#include "platform/ui/ViewController.h"
#include "ui/ShareItem.h"

namespace platform {
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform

namespace vorn {

inline constexpr char kTuiJianTitle[] = "推荐给好友";
inline constexpr char kTuiJianTip[] = "直接扫描二维码邀请好友下载沃恩汽车";
inline constexpr char kTuiJianCodePicture[] = "yuijian.png";
inline constexpr char kTuiJianWeiboText[] =
    "我正在使用沃恩汽车手机客户端，可以找车型、看资讯、逛论坛，还有各种给力的活动等着你参加，赶快下载一个试试吧！";
inline constexpr char kTuiJianWeChatTitle[] = "找车型、看资讯、逛论坛，请下载沃恩汽车手机客户端。";
inline constexpr char kTuiJianWeiboPicture[] = "weibo_rec";
inline constexpr char kTuiJianWeiboPictureType[] = "jpg";
inline constexpr char kTuiJianWeiboEvent[] = "xinlangweibo";
inline constexpr char kTuiJianWeChatEvent[] = "weixinhaoyou";
inline constexpr char kTuiJianMomentsEvent[] = "weixinpengyouquan";

class TuiJianViewController : public platform::ViewController, public ContainedScreen, public ShareItemDelegate {
 public:
  TuiJianViewController() = default;
  PLATFORM_CLASS_NAME(TuiJianViewController)

  void viewDidLoad() override;
  // The tapped tile, by its tag: 0 Sina Weibo, 1 a WeChat friend, 2 the moments.
  void touchItem(ShareItem& item) override;
  void doBack();

  // What the recommendation shares: the portal's download page.
  static std::string downloadPageAddress();

  const std::shared_ptr<platform::Button>& btn_back() const { return btn_back_; }
  const std::shared_ptr<platform::ImageView>& markImageView() const { return markImageView_; }
  const std::shared_ptr<platform::View>& shareBgView() const { return shareBgView_; }
  const std::shared_ptr<ShareItem>& shareItem(int index) const { return shareItems_[index]; }

 private:
  void initNavBar();
  void initMainView();
  void addShareBg();
  void addShareButton();
  void usingTheme();
  void shareToWeibo();
  void shareToWeChat(int scene);

  std::shared_ptr<platform::View> navBar_;
  std::shared_ptr<platform::Button> btn_back_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::ImageView> markImageView_;
  std::shared_ptr<platform::Label> tipLabel_;
  std::shared_ptr<platform::View> shareBgView_;
  std::shared_ptr<platform::ImageView> topLine_;
  std::shared_ptr<platform::View> bottomLine_;
  std::shared_ptr<ShareItem> shareItems_[3];
};

}  // namespace vorn
