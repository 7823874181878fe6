// Sharing a series: a Weibo status, a WeChat message to a chat or to the
// moments, or the series' address on the pasteboard. Each share names the
// series and its guide price and points at the series' page on the portal.
#include "cars/series/CarSeriesViewController.h"
#include "core/AppDelegate.h"
#include "core/ShareKeys.h"
#include "core/UsageEvent.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Image.h"
#include "ui/ShareEvents.h"
#include "ui/ShareItem.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

constexpr char kWeiboPictureKey[] = "imageBigUrl";
constexpr char kWeChatPictureKey[] = "image";
constexpr char kWeiboPriceText[] = "，厂商指导价：";
constexpr char kWeiboMoreText[] = "，查看更多内容：";
constexpr char kWeiboSignature[] = " //分享自@沃恩汽车 iPhone客户端，下载地址：";
constexpr char kWeChatChatDescription[] = "厂商指导价：%@，点击查看更多内容。[分享自沃恩汽车iPhone客户端]";
constexpr char kWeChatMomentsFormat[] = "%@，厂商指导价：%@，点击查看更多。";

// Share pictures come only from web addresses.
bool isWebAddress(const std::string& url) {
  const auto parsed = platform::parseUrl(url);
  return parsed && (parsed->scheme == "http" || parsed->scheme == "https");
}

}  // namespace

std::string CarSeriesViewController::seriesLink() const {
  const std::string base = PortalHosts::baseUrl(PortalHost::NewCar);
  const auto scheme = base.find("://");
  return "http://" + (scheme == std::string::npos ? base : base.substr(scheme + 3)) + "/" + SeriesID;
}

std::string CarSeriesViewController::weiboText() const {
  return SeriesName + kWeiboPriceText + platform::plainTextOf(carInfoDic(), kSeriesInfoPriceKey) + kWeiboMoreText +
         seriesLink() + kWeiboSignature + PortalHosts::url(PortalHost::MobileWeb, kDownloadPagePath) + " ";
}

void CarSeriesViewController::doShare() {
  // Until the series answer is in there is no price to name.
  if (!platform::isDictionary(carInfoDic())) return;
  reportUsageEvent(kShareEvent);
  auto sheet = ShareActionView::initWithDelegate(
      std::static_pointer_cast<ShareActionViewDelegate>(std::static_pointer_cast<CarSeriesViewController>(shared_from_this())),
      {ShareItem::initWithTitle(kShareSinaWeiboTitle, kShareSinaWeiboImage),
       ShareItem::initWithTitle(kShareWeChatTitle, kShareWeChatImage),
       ShareItem::initWithTitle(kShareMomentsTitle, kShareMomentsImage)},
      kShareCancelTitle, {kShareCopyLinkTitle});
  sheet->show();
}

void CarSeriesViewController::didDismissWithIconItemIndex(ShareActionView&, int index) {
  if (index == kShareIconSinaWeibo) shareToWeibo();
  if (index == kShareIconWeChat) shareToWeChat(platform::services::kWeChatSceneSession);
  if (index == kShareIconMoments) shareToWeChat(platform::services::kWeChatSceneTimeline);
}

void CarSeriesViewController::didDismissWithButtonIndex(ShareActionView& sheet, int index) {
  if (index == sheet.cancelButtonIndex()) return;
  reportUsageEvent(kShareCopyLinkEvent);
  platform::services::Pasteboard::general().setString(seriesLink());
  showNotice(kCopiedText);
}

// Fetches the picture under `key` of the series record, then hands over its
// bytes (none after a failure); without a web address there is no fetch and
// `use` gets nothing at once. The share goes out also after the page has gone.
void CarSeriesViewController::withSharePicture(const char* key, std::function<void(const platform::Value& bytes)> use) {
  const std::string address = platform::plainTextOf(carInfoDic(), key);
  if (!platform::hasKey(carInfoDic(), key) || !isWebAddress(address)) return use(platform::Value());
  auto& client = Vorn5APIClient::sharedClient();
  client.postPath(address, platform::Value(), false, false, nullptr, client, false,
                  [use = std::move(use)](const platform::Value& answer, const std::optional<ApiError>&) { use(answer); });
}

void CarSeriesViewController::shareToWeibo() {
  reportUsageEvent(kShareWeiboEvent);
  auto& weibo = platform::services::WeiboConnect::shared();
  if (platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData).is_null()) {
    weibo.sendAuthorizeRequest(PortalHosts::url(PortalHost::Forum, "/"), kWeiboScope);
    return;
  }
  platform::services::WeiboMessage message;
  message.text = weiboText();
  const bool withPicture =
      platform::hasKey(carInfoDic(), kWeiboPictureKey) && isWebAddress(platform::plainTextOf(carInfoDic(), kWeiboPictureKey));
  withSharePicture(kWeiboPictureKey, [message, withPicture](const platform::Value& answer) mutable {
    if (withPicture) message.picture = platform::bytesOf(answer);
    platform::services::WeiboConnect::shared().sendMessage(message);
  });
}

void CarSeriesViewController::shareToWeChat(int scene) {
  const bool chat = scene == platform::services::kWeChatSceneSession;
  reportUsageEvent(chat ? kShareWeChatEvent : kShareMomentsEvent);
  const std::string price = platform::plainTextOf(carInfoDic(), kSeriesInfoPriceKey);
  const std::string title = chat ? SeriesName : platform::fillObjects(kWeChatMomentsFormat, {SeriesName, price});
  const std::string description = chat ? platform::fillObjects(kWeChatChatDescription, {price}) : title;
  const std::string link = seriesLink();
  withSharePicture(kWeChatPictureKey, [title, description, link, scene](const platform::Value& answer) {
    const std::string bytes = platform::bytesAsString(answer);
    AppDelegate::sendAppContentWithTitle(title, description, bytes.empty() ? nullptr : platform::Image::imageWithData(bytes),
                                         {link}, scene);
  });
}

}  // namespace vorn
