// The article page's part of the news advert: the badge after a finished load
// while an advert waits, the page's buttons off while the badge runs away, the
// advert layer once it is gone (only while an article page is on top), and the
// advert's event page from the layer.
#include "core/ParentViewController.h"
#include "core/StartupKeys.h"
#include "news/NewsContentViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "ui/WebViewController.h"

namespace vorn {

namespace {

constexpr platform::Point kBadgeOffset{0, -45};

}  // namespace

void NewsContentViewController::showAdvertBadgeIfNew() {
  if (car || !platform::UserDefaults::standardUserDefaults().boolForKey(kNewsAdvertHasNewKey)) return;
  car = VornAdCarView::init();
  car->setDelegate(std::static_pointer_cast<VornAdCarViewDelegate>(
      std::static_pointer_cast<NewsContentViewController>(shared_from_this())));
  car->showInView(view(), kBadgeOffset, _bottomView);
}

void NewsContentViewController::vornViewDidClicked(VornAdCarView&) {
  _btn_share->setEnabled(false);
  _btn_common->setEnabled(false);
  _bottomView->setEnable(false);
}

void NewsContentViewController::vornViewDidFinishRunAnimation(VornAdCarView&) {
  _btn_share->setEnabled(true);
  _btn_common->setEnabled(true);
  _bottomView->setEnable(true);
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.synchronizeInBackground();
  const AdInfo advert = AdInfo::stored();
  // The layer shows only over an article: another screen on top keeps the advert waiting.
  auto container = ParentViewController::containerOf(*this);
  if (!container) return;
  const auto& children = container->childViewControllers();
  const int index = container->currentChildIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= children.size() ||
      !std::dynamic_pointer_cast<NewsContentViewController>(children[static_cast<std::size_t>(index)]))
    return;
  VornAdAlertView::initWithDelegate(std::static_pointer_cast<VornAdAlertViewDelegate>(
                                        std::static_pointer_cast<NewsContentViewController>(shared_from_this())),
                                    advert)
      ->show();
  defaults.setBool(kNewsAdvertHasNewKey, false);
  defaults.synchronizeInBackground();
}

void NewsContentViewController::vornAdAlertViewDidClicked(VornAdAlertView&, const AdInfo& adInfo) {
  pushOntoContainer(WebViewController::eventPage(kArticleEventPageTitle, adInfo.AdLinkUrl, adInfo.AdTitle, adInfo.AdImgUrl));
}

}  // namespace vorn
