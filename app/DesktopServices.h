#pragma once
// The outside services as a phone with default settings answers them, for the
// desktop window where nobody is there to answer for them: location allowed,
// with a fix at a given place (the demo portal's city unless the command line
// names another); the photo library holding a few demo pictures; the camera
// and speech recognition reporting that they are unavailable; no telephone.
// What a person answers on a phone they answer here on a stand-in page of the
// service (platform::OutsideAppPage): the picker shows the library's pictures,
// Weibo asks whether to grant the demo portal's Weibo account or to send a
// post, WeChat whether to send a share, and an address opened outside shows
// on a page of the store or the browser to come back from.
#include <optional>
#include <string>

namespace vorn::shell {

struct Place {
  double latitude = 0;
  double longitude = 0;
};

// Where the demo portal's city (上海) is.
inline constexpr Place kDemoPortalCity{31.2304, 121.4737};
// The demo pictures put into an empty photo library.
inline constexpr int kDemoPictureCount = 6;
// The Weibo account a grant on the window's Weibo page gives: the one the demo
// portal's Weibo sign-in accepts.
inline constexpr char kDemoWeiboToken[] = "WEIBO-TOKEN-DEMO";
inline constexpr char kDemoWeiboUser[] = "5566778899";
// The pages' texts.
inline constexpr char kWeiboPageName[] = "新浪微博";
inline constexpr char kWeChatPageName[] = "微信";
inline constexpr char kStorePageName[] = "App Store";
inline constexpr char kBrowserPageName[] = "Safari";
inline constexpr char kPageCancel[] = "取消";
inline constexpr char kPageBack[] = "返回";
inline constexpr char kWeiboGrant[] = "授权";
inline constexpr char kShareSend[] = "发送";

// "LAT,LNG" as a place; nullopt when it is not two numbers in range.
std::optional<Place> parsePlace(const std::string& text);

// Sets the services up that way (call before the launch).
void useDesktopServices(const Place& place);
// Only the stand-in pages (the picker's, Weibo's, WeChat's, the store's and the
// browser's): what the tour shows of the outside services is what the window
// shows. The photo library keeps what the run put in it: the window's six demo
// pictures, decoded by the tour's pickers, raised its peak memory by some 30 MB.
void useDesktopPages();

}  // namespace vorn::shell
