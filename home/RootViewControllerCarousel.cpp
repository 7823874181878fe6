// The home screen's focus-picture carousel: up to five pictures chosen by the
// portal, each page a NewsHotImageView, with a copy of the last picture before
// the first and a copy of the first after the last so that paging past either
// end wraps around. The ring, the dots and the wrap follow the number of
// pictures the answer holds.
#include <algorithm>
#include <cmath>

#include "core/ParentViewController.h"
#include "home/RootViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "news/NewsHotImageView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/TrelixPullToRefreshView.h"

namespace vorn {
namespace {

constexpr double kRefreshDelaySeconds = 0.5;
// One point past the pull-to-refresh's trigger line: the page refreshes as if pulled.
constexpr double kPulledOffset = -101;
constexpr char kVersionKey[] = "ver";
constexpr char kTitleKey[] = "title";

// A record with the page tag it is shown under.
platform::Value taggedRecord(const platform::Value& record, int tag) {
  platform::Value copy = record.is_object() ? record : platform::dictionary();
  copy[kFocusTagKey] = std::to_string(tag);
  return copy;
}

}  // namespace

// An empty list would leave the carousel blank, the pull that follows a
// stored answer never armed.
const AnswerKind kFocusPicturesAnswer{"home's focus pictures", [](const platform::Value& json) {
  return holdsRecordsMember(json, kFocusPicturesKey);
}, {.at = {kFocusPicturesKey}, .fields = {kFocusPictureKey}}};

void RootViewController::getHotImageData() {
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::MobileWeb, kFocusPicturesPath),
      requestParameters({{kVersionKey, platform::Bundle::mainBundle().bundleVersion()}}),
      {.loadCache = true, .saveCache = true, .needAlert = true, .answerKind = &kFocusPicturesAnswer},
      [self = std::static_pointer_cast<RootViewController>(shared_from_this())](
          const ApiAnswer& answer, const std::optional<ApiError>& error) {
        // By now the launch has stored the advert's open-button picture, if any.
        self->refrshAdBtnImg();
        self->fillCarousel(answer, true, Vorn5APIClient::isCacheMarker(error));
      });
}

void RootViewController::refreshWithDelay() {
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::MobileWeb, kFocusPicturesPath),
      requestParameters({{kVersionKey, platform::Bundle::mainBundle().bundleVersion()}}),
      {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kFocusPicturesAnswer},
      [self = std::static_pointer_cast<RootViewController>(shared_from_this())](
          const ApiAnswer& answer, const std::optional<ApiError>&) { self->fillCarousel(answer, false, false); });
}

void RootViewController::refreshTriggered() {
  platform::RunLoop::main().schedule(kRefreshDelaySeconds, platform::weakCallback(this, [](RootViewController& self) {
                                       self.refreshWithDelay();
                                     }));
}

std::shared_ptr<NewsHotImageView> RootViewController::focusPage(int tag) const {
  return std::dynamic_pointer_cast<NewsHotImageView>(headerScrollView_->viewWithTag(tag));
}

void RootViewController::fillCarousel(const ApiAnswer& answer, bool firstLoad, bool fromStore) {
  if (auto header = pullToRefreshController(*mainScrollView_)) header->didFinishRefresh();
  const auto parsed = parsedAnswer(answer);
  if (!parsed) return;
  DataInfo_ = parsed;
  const platform::Value& list = platform::valueFor(*DataInfo_, kFocusPicturesKey);
  if (!list.is_array() || list.empty()) return;
  const int count = static_cast<int>(std::min<std::size_t>(list.size(), kFocusPictureLimit));
  focusCount_ = count;
  // The ring: the copy of the last picture, the pictures, the copy of the first.
  focusPicturesWaiting_.clear();
  for (int i = 0; i < count; ++i) {
    const int tag = kFocusPageTagBase + 1 + i;
    if (i == 0) {
      focusPage(kFocusPageTagBase)
          ->setActionInfo(taggedRecord(list[static_cast<std::size_t>(count - 1)], kFocusPageTagBase));
      focusPicturesWaiting_.push_back(kFocusPageTagBase);
    }
    if (i == count - 1) {
      focusPage(tag + 1)->setActionInfo(taggedRecord(list[0], tag + 1));
      focusPicturesWaiting_.push_back(tag + 1);
    }
    auto page = focusPage(tag);
    page->loadingview()->startAnimating();
    page->setActionInfo(taggedRecord(list[static_cast<std::size_t>(i)], tag));
    focusPicturesWaiting_.push_back(tag);
  }
  for (int tag = kFocusPageTagBase; tag < kFocusPageTagBase + kFocusPictureLimit + 2; ++tag)
    focusPage(tag)->setHidden(tag > kFocusPageTagBase + count + 1);
  headerScrollView_->setContentSize({kFocusPageWidth * (count + 2), 160});
  loadFocusPicturesWithin(0);
  lab_hotImageTitle_->setText(platform::plainTextOf(list[0], kTitleKey));
  for (int i = 0; i < kFocusPictureLimit; ++i) {
    auto dot = std::static_pointer_cast<platform::ImageView>(mainScrollView_->viewWithTag(kFocusPageDotTagBase + i));
    dot->setImage(platform::Image::imageNamed(i == 0 ? kCurrentDotPicture : kOtherDotPicture));
    dot->setHidden(i >= count);
  }
  if (firstLoad && fromStore) mainScrollView_->setContentOffset({0, kPulledOffset});
  if (!firstLoad) {
    // A carousel past the new ring's end comes back inside it first.
    headerScrollView_->setContentOffset({kFocusPageWidth, 0}, true);
  }
}

void RootViewController::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
  if (&scrollView != headerScrollView_.get() || focusCount_ == 0) return;
  int page = static_cast<int>(std::fabs(scrollView.contentOffset().x) / kFocusPageWidth);
  // Decided from where the carousel rests: on the copy of the last picture it
  // stands on the last, on the copy of the first (or past it) on the first.
  if (page == 0) {
    page = focusCount_;
    scrollView.setContentOffset({kFocusPageWidth * page, 0});
  } else if (page > focusCount_) {
    page = 1;
    scrollView.setContentOffset({kFocusPageWidth, 0});
  }
  showFocusPage(page);
}

void RootViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (&scrollView == headerScrollView_.get()) loadFocusPicturesWithin(0);
}

void RootViewController::scrollViewWillBeginDragging(platform::ScrollView& scrollView) {
  if (&scrollView == headerScrollView_.get()) loadFocusPicturesWithin(kFocusPageWidth);
}

void RootViewController::loadFocusPicturesWithin(double reach) {
  if (focusPicturesWaiting_.empty()) return;
  const platform::Rect shown = headerScrollView_->bounds();
  const platform::Rect near{shown.x() - reach, shown.y(), shown.width() + 2 * reach, shown.height()};
  std::erase_if(focusPicturesWaiting_, [&](int tag) {
    auto page = focusPage(tag);
    if (!page || !page->frame().intersects(near)) return false;
    page->loadImageURL();
    return true;
  });
}

void RootViewController::showFocusPage(int page) {
  const platform::Value& list = platform::valueFor(DataInfo(), kFocusPicturesKey);
  if (page >= 1 && page <= focusCount_ && list.is_array() && static_cast<std::size_t>(page) <= list.size())
    lab_hotImageTitle_->setText(platform::plainTextOf(list[static_cast<std::size_t>(page - 1)], kTitleKey));
  for (int i = 0; i < kFocusPictureLimit; ++i) {
    auto dot = std::static_pointer_cast<platform::ImageView>(mainScrollView_->viewWithTag(kFocusPageDotTagBase + i));
    dot->setImage(platform::Image::imageNamed(i + 1 == page ? kCurrentDotPicture : kOtherDotPicture));
  }
}

}  // namespace vorn
