/*
 * Turns record fields into the text and marks that list items use, and a tap into an opened home
 * section or a pushed article page. The helpers keep no state of their own: the read list and the
 * screens are reached through the app on each call.
 */
#include "news/NewsListItem.h"

#include <cstdio>

#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/HomeScreen.h"
#include "core/ParentViewController.h"
#include "news/NewsContentViewController.h"
#include "platform/foundation/Text.h"

namespace vorn {

namespace {
constexpr long long kCountAbbreviationFrom = 100000;
}

std::string newsCountText(long long count) {
  char text[48];
  if (count < kCountAbbreviationFrom) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(count));
  } else {
    // The integer division drops the last three digits before scaling, so the text does not round
    // up: 199999 gives 199 and then 19.9W+, not 20.0W+.
    std::snprintf(text, sizeof text, "%.1fW+", static_cast<double>(count / 1000) * 0.1);
  }
  return text;
}

std::string promotedReadMark(const platform::Value& record) {
  return platform::textOf(record, kPromotedIdKey) + "end";
}

bool isRead(const std::string& mark) {
  return AppDelegate::sharedAppDelegate()->searchNewsIDHistory(kNewsIDHistoryFile, platform::Value(mark));
}

std::string addressBeforeQuery(const std::string& address) { return address.substr(0, address.find('?')); }

std::string newsTypeOf(const platform::Value& record) {
  // A key that is present but holds null also falls back to the default.
  return platform::hasKey(record, kNewsTypeIdKey) && !platform::isNull(platform::valueFor(record, kNewsTypeIdKey))
             ? platform::textOf(record, kNewsTypeIdKey)
             : std::string(kDefaultNewsType);
}

bool tapOnlyOpensNewsSection() {
  auto home = homeScreen();
  // Without a home screen the answer is false, so the caller goes on to open its target.
  if (!home || home->expand()) return false;
  home->doExpandAnimationWithType(kHomeSectionNews);
  return true;
}

void openArticle(const std::string& newsURL, const std::string& newsId, const std::string& newsType) {
  auto page = std::make_shared<NewsContentViewController>();
  page->setNewsURL(newsURL);
  page->setNewsId(newsId);
  page->setNewsType(newsType);
  if (auto container = AppDelegate::sharedAppDelegate()->homePageNavigationController())
    container->pushChildViewController(page);
}

}  // namespace vorn
