#include "app/DesktopServices.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/services/Camera.h"
#include "platform/services/ImagePickerAnswers.h"
#include "platform/services/LocationManager.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/SpeechRecognizer.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/OutsideAppPage.h"
#include "platform/ui/OutsideOpener.h"
#include "portal/pictures/PictureGenerator.h"

namespace vorn::shell {

namespace {

constexpr int kDemoPictureWidth = 640;
constexpr int kDemoPictureHeight = 480;

// Accepts only text that is a finite number to its last character: "31.2x" stops strtod before the
// x and is refused, as are "inf" and "nan". Spaces in front pass, since strtod skips them, but
// spaces behind do not.
std::optional<double> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // strtod sets errno when a value is out of range but never clears it, so an older error would
  // otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

void fillPhotoLibrary() {
  auto& library = platform::services::PhotoLibrary::shared();
  if (!library.savedPhotosNewestFirst().empty()) return;  // a home folder used before keeps its pictures
  std::string folder = platform::joinPath(platform::homeDirectory(), "tmp");
  platform::createDirectory(folder);
  for (int i = 1; i <= kDemoPictureCount; ++i) {
    std::string file = platform::joinPath(folder, "demo-" + std::to_string(i) + ".jpg");
    std::string bytes = vorn::portal::PictureGenerator::jpeg(kDemoPictureWidth, kDemoPictureHeight,
                                                            "demo-photo-" + std::to_string(i));
    // A picture that cannot be written is passed over and the others are still added, so the
    // library may end up with fewer than kDemoPictureCount.
    if (!platform::writeFileAtomically(file, platform::Bytes(bytes.begin(), bytes.end()))) continue;
    library.addFile(file);
    // The file is only a carrier into the library; addFile must be done with it by the time it
    // returns.
    platform::removeItem(file);
  }
}

using platform::OutsideAppPage;

constexpr char kWeiboGrantText[] = "沃恩汽车 请求使用你的微博帐号（登录、分享）。授权后可在设置中解除绑定。";
constexpr char kWeiboPostText[] = "发微博";
constexpr char kWeChatSessionText[] = "发送给朋友";
constexpr char kWeChatTimelineText[] = "分享到朋友圈";
constexpr char kOpenedAddressText[] = "沃恩汽车 打开了这个地址：";

// Built from the whole byte range, so zero bytes inside the picture do not cut it short.
std::string pictureOf(const platform::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Weibo's pages: the authorisation grants the demo account or is cancelled; a
// post is sent or cancelled.
void askWeibo(const platform::services::WeiboRequest& request) {
  using platform::services::WeiboConnect;
  // Authorization returns early; a request of any other kind is shown as a post.
  if (request.kind == platform::services::WeiboResponse::Kind::Authorize) {
    OutsideAppPage::show(
        kWeiboPageName, kWeiboGrantText, "",
        {{kWeiboGrant, [] { WeiboConnect::shared().answerAuthorization(kDemoWeiboToken, kDemoWeiboUser); }}},
        {kPageCancel, [] { WeiboConnect::shared().cancelAuthorization(); }});
    return;
  }
  const auto& message = request.message;
  OutsideAppPage::show(
      kWeiboPageName, std::string(kWeiboPostText) + "\n\n" + message.text,
      message.picture ? pictureOf(*message.picture) : "",
      {{kShareSend, [] { WeiboConnect::shared().answerMessage(platform::services::kWeiboStatusSuccess); }}},
      {kPageCancel, [] { WeiboConnect::shared().answerMessage(platform::services::kWeiboStatusUserCancel); }});
}

// WeChat's page: the share is sent or cancelled, and WeChat hands back to the
// application with that answer, as it opens it on a phone.
void askWeChat(const platform::services::WeChatSendRequest& request) {
  using platform::services::WeChatShare;
  // Captures nothing, so each button keeps its own copy after askWeChat has returned. The address
  // is asked for at the tap, with the code of the button chosen, and an empty one hands nothing
  // back.
  auto handBack = [](int code) {
    const std::string url = WeChatShare::shared().handBackUrl(code);
    if (!url.empty())
      platform::Application::sharedApplication().receiveURL(url, platform::services::kWeChatSourceApplication);
  };
  const auto& message = request.message;
  std::string text = request.scene == platform::services::kWeChatSceneTimeline ? kWeChatTimelineText
                                                                                : kWeChatSessionText;
  // A text-only share shows its text under the heading; any other shows the title, then the
  // description and the page address on lines of their own where they are not empty.
  text += "\n\n" + (request.textOnly ? request.text : message.title);
  if (!request.textOnly && !message.description.empty()) text += "\n" + message.description;
  if (!request.textOnly && !message.webPageUrl.empty()) text += "\n" + message.webPageUrl;
  // The full picture is preferred and the thumbnail stands in when it is empty; the reference
  // avoids copying either before pictureOf does.
  const platform::Bytes& picture = message.picture.empty() ? message.thumbnail : message.picture;
  OutsideAppPage::show(kWeChatPageName, text, request.textOnly ? "" : pictureOf(picture),
                       {{kShareSend, [handBack] { handBack(platform::services::kWeChatSuccess); }}},
                       {kPageCancel, [handBack] { handBack(platform::services::kWeChatErrorUserCancel); }});
}

// An address opened outside: the store's page for the store's addresses, the
// browser's for the others; the person comes back from it.
void showOpenedAddress(const std::string& address) {
  const auto url = platform::parseUrl(address);
  // An address that cannot be parsed leaves scheme and host empty, which matches no store test and
  // so gives the browser's page.
  const std::string scheme = url ? platform::lowercase(url->scheme) : std::string();
  const std::string host = url ? platform::lowercase(url->host) : std::string();
  // rfind from position 0 tests the start only, so longer schemes such as "itms-apps" count as the
  // store's too.
  const bool store = scheme.rfind("itms", 0) == 0 || host == "itunes.apple.com" || host == "apps.apple.com";
  OutsideAppPage::show(store ? kStorePageName : kBrowserPageName, std::string(kOpenedAddressText) + "\n" + address,
                       "", {}, {kPageBack, {}});
}

}  // namespace

// Splits at the first comma: "31.2304,121.4737" gives latitude 31.2304 and longitude 121.4737. A
// second comma falls into the longitude part, which number then refuses. The limits themselves, 90
// and 180 of either sign, are accepted.
std::optional<Place> parsePlace(const std::string& text) {
  auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto latitude = number(text.substr(0, comma));
  auto longitude = number(text.substr(comma + 1));
  if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) return std::nullopt;
  return Place{*latitude, *longitude};
}

void useDesktopServices(const Place& place) {
  using namespace platform::services;
  LocationManager::setLocationServicesEnabled(true);
  LocationManager::setAuthorizationAnswer(kLocationStatusAuthorizedWhenInUse);
  LocationManager::setDevicePosition(place.latitude, place.longitude);
  Camera::shared().setAvailable(false);
  SpeechRecognizer::setStartRefused(true);
  auto& application = platform::Application::sharedApplication();
  // A computer places no telephone calls: the screens say so and show the number.
  application.setCanOpenScheme("tel", false);
  application.setCanOpenScheme("telprompt", false);
  fillPhotoLibrary();
  useDesktopPages();
}

void useDesktopPages() {
  using namespace platform::services;
  ImagePickerAnswers::shared().setAnsweredByPerson(true);
  WeiboConnect::shared().setAsker(askWeibo);
  WeChatShare::shared().setAsker(askWeChat);
  platform::setOutsideOpener(showOpenedAddress);
}

}  // namespace vorn::shell
