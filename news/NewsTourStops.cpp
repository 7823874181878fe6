#include "news/NewsTourStops.h"

#include "core/LaunchKeys.h"
#include "net/PortalHosts.h"
#include "news/NewsCommentListViewController.h"
#include "news/VornAdCarView.h"
#include "ui/PyxoPhotoBrowser.h"

namespace vorn {

void addNewsTourStops(TourStops& stops) {
  // The article's advert badge stands at an edge drawn at random: the tour
  // draws the left one, so that every tour shows the same page.
  stops.push_back({"news-article", "NewsContentViewController",
                   "open-url \"" + tour::productAddress(std::string("action=newsdetail&newsId=") + tour::kNewsId) + "\"\n",
                   [] { VornAdCarView::setRandomSource([](unsigned) { return 0u; }); }, tour::kOwnBackButton,
                   [] { VornAdCarView::setRandomSource(nullptr); }});
  stops.push_back({"news-comments", "NewsCommentListViewController", "",
                   [] {
                     auto page = std::make_shared<NewsCommentListViewController>();
                     page->setNewsUrl(PortalHosts::urlWithId(PortalHost::MobileWeb, kCommentPagePathFormat, tour::kNewsId));
                     page->setWebLink(PortalHosts::urlWithId(PortalHost::MobileWeb, kAdvertArticlePathFormat, tour::kNewsId));
                     page->setNewsId(tour::kNewsId);
                     tour::pushScreen(page);
                   },
                   tour::kOwnBackButton, {}});
}

}  // namespace vorn
