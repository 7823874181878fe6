#include "home/AdvertTarget.h"

#include <string>

#include "core/AppDelegate.h"
#include "core/CarSectionState.h"
#include "core/LaunchKeys.h"
#include "forum/thread/PostContentViewController.h"
#include "net/PortalHosts.h"
#include "news/NewsContentViewController.h"
#include "platform/foundation/ObjectFormat.h"
#include "ui/WebViewController.h"

namespace vorn {

std::shared_ptr<platform::ViewController> advertTargetScreen(const platform::Value& record) {
  const std::string type = platform::plainTextOf(record, "type");
  const std::string id = platform::plainTextOf(record, "id");
  if (type == "1") {
    auto article = std::make_shared<NewsContentViewController>();
    article->setEntryType(1);
    article->setNewsURL(PortalHosts::urlWithId(PortalHost::MobileWeb, kAdvertArticlePathFormat, id));
    article->setNewsId(id);
    article->setM_currentPage(1);
    article->setNewsType(platform::hasKey(record, "typeid") ? platform::plainTextOf(record, "typeid") : "0");
    AppDelegate::sharedAppDelegate()->carSection().setCurrentEntryBrandType(0);
    return article;
  }
  if (type == "2") {
    auto thread = std::make_shared<PostContentViewController>();
    thread->setPost_Id(std::to_string(platform::intValueOf(record, "id")));
    thread->setPost_link(PortalHosts::urlWithId(PortalHost::MobileWeb, kAdvertThreadPathFormat, id));
    thread->setCurrent_page(1);
    AppDelegate::sharedAppDelegate()->carSection().setCurrentEntryBrandType(0);
    return thread;
  }
  if (type == "4") {
    return WebViewController::eventPage(kAdvertEventTitle, platform::plainTextOf(record, "linkUrl"),
                                        platform::plainTextOf(record, "title"), platform::plainTextOf(record, "imgUrl"));
  }
  return nullptr;
}

}  // namespace vorn
