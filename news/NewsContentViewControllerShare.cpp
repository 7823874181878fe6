// Sharing an article: a Weibo status, a WeChat message to a chat or to the
// moments, or the article's address on the pasteboard. Each share names the
// article and points at its page on the portal; the share picture is the
// article's first picture (or the picture its information names).
#include "core/AppDelegate.h"
#include "core/ShareKeys.h"
#include "core/UsageEvent.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "news/NewsContentViewController.h"
#include "platform/foundation/ObjectFormat.h"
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

// Share pictures come only from web addresses.
bool isWebAddress(const std::string& url) {
  const auto parsed = platform::parseUrl(url);
  return parsed && (parsed->scheme == "http" || parsed->scheme == "https");
}

}  // namespace

void NewsContentViewController::doShare() {
  reportUsageEvent(kEventArticleShare);
  view()->endEditing(true);
  auto sheet = ShareActionView::initWithDelegate(
      std::static_pointer_cast<ShareActionViewDelegate>(
          std::static_pointer_cast<NewsContentViewController>(shared_from_this())),
      {ShareItem::initWithTitle(kShareSinaWeiboTitle, kShareSinaWeiboImage),
       ShareItem::initWithTitle(kShareWeChatTitle, kShareWeChatImage),
       ShareItem::initWithTitle(kShareMomentsTitle, kShareMomentsImage)},
      kShareCancelTitle, {kShareCopyLinkTitle});
  sheet->show();
}

void NewsContentViewController::didDismissWithIconItemIndex(ShareActionView&, int index) {
  if (index == kShareIconSinaWeibo) shareToWeibo();
  if (index == kShareIconWeChat) shareToWeChat(platform::services::kWeChatSceneSession);
  if (index == kShareIconMoments) shareToWeChat(platform::services::kWeChatSceneTimeline);
}

void NewsContentViewController::didDismissWithButtonIndex(ShareActionView& sheet, int index) {
  if (index == sheet.cancelButtonIndex()) return;
  reportUsageEvent(kEventArticleCopyLink);
  if (_webLink.empty()) return;
  platform::services::Pasteboard::general().setString(_webLink);
  showNotice(kCopiedText);
}

// Without a picture address `use` gets nothing at once; an address that is no
// web address counts as a failed fetch. The share goes out also after the page
// has gone.
void NewsContentViewController::withSharePicture(std::function<void(const std::string& bytes)> use) const {
  if (_imgBigUrl.empty() || !isWebAddress(_imgBigUrl)) return use(std::string());
  auto& client = Vorn5APIClient::sharedClient();
  client.postPath(_imgBigUrl, platform::Value(), false, false, nullptr, client, false,
                  [use = std::move(use)](const platform::Value& answer, const std::optional<ApiError>&) {
                    use(platform::bytesAsString(answer));
                  });
}

void NewsContentViewController::shareToWeibo() {
  reportUsageEvent(kEventArticleWeibo);
  auto& weibo = platform::services::WeiboConnect::shared();
  if (platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData).is_null()) {
    weibo.sendAuthorizeRequest(PortalHosts::url(PortalHost::Forum, "/"), kWeiboScope);
    return;
  }
  platform::services::WeiboMessage message;
  message.text = platform::fillObjects(kArticleWeiboFormat, {_newsTitle, _webLink}) +
                 PortalHosts::url(PortalHost::MobileWeb, kDownloadPagePath) + " ";
  withSharePicture([message](const std::string& bytes) mutable {
    if (!bytes.empty()) message.picture = platform::Bytes(bytes.begin(), bytes.end());
    platform::services::WeiboConnect::shared().sendMessage(message);
  });
}

void NewsContentViewController::shareToWeChat(int scene) {
  reportUsageEvent(scene == platform::services::kWeChatSceneSession ? kEventArticleWeChat : kEventArticleMoments);
  withSharePicture([title = _newsTitle, link = _webLink, scene](const std::string& bytes) {
    AppDelegate::sendAppContentWithTitle(title, kArticleShareDescription,
                                         bytes.empty() ? nullptr : platform::Image::imageWithData(bytes), {link},
                                         scene);
  });
}

}  // namespace vorn
