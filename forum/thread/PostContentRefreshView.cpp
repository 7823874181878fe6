/*
 * Turns a released pull into a page turn or a reload. The thread page picks a label state while it
 * scrolls, and labelState gives the words and the arrow for it. When the drag ends, the label last
 * set decides: with a release label the indicator calls back into the page, and with another it
 * leaves the page alone.
 */
#include "forum/thread/PostContentRefreshView.h"

#include "forum/thread/PostContentViewController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

namespace vorn {
namespace {

// The arrow and the spinner sit 65 points left of the centre.
constexpr double kPictureOffset = 65;

}  // namespace

PostContentRefreshView::PostContentRefreshView(const platform::Rect& frame) : PagePullIndicator(frame) {}

std::shared_ptr<PostContentRefreshView> PostContentRefreshView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<PostContentRefreshView>(frame);
  view->build(kPictureOffset);
  return view;
}

// Release states turn the arrow and pull states set it upright; the loading and first-page words
// leave it as it stands. kThreadPullNone falls to the default, which has no words.
PagePullIndicator::LabelState PostContentRefreshView::labelState(int type) const {
  switch (type) {
    case kThreadPullFirstPage: return {"当前是第一页", Arrow::Unchanged};
    case kThreadPullMoreReplies: return {"上拉加载更多回复", Arrow::Upright};
    case kThreadPullReleaseMoreReplies: return {"松开加载更多回复", Arrow::Turned};
    case kThreadPullPrevious: return {"下拉进入上一页", Arrow::Upright};
    case kThreadPullReleasePrevious: return {"松开进入上一页", Arrow::Turned};
    case kThreadPullNext: return {"上拉进入下一页", Arrow::Upright};
    case kThreadPullReleaseNext: return {"松开进入下一页", Arrow::Turned};
    case kThreadPullLoading: return {"正在加载", Arrow::Unchanged};
    default: return {"", Arrow::Unchanged};
  }
}

void PostContentRefreshView::toPreviousPage() {
  if (lblType() != kThreadPullReleasePrevious) return;
  auto page = mySuperViewController();
  if (!page) return;
  // Set before the page is called, since the page's setIndicatorStates leaves the upper indicator
  // alone while it loads.
  setRefreshImgType(kPullPictureLoading);
  setRefreshLblType(kThreadPullLoading);
  setTopInsetToOwnHeight(*page->webView()->scrollView());
  page->pageBackWithAnimationTag(0);
}

void PostContentRefreshView::toNextPage() {
  auto page = mySuperViewController();
  if (!page) return;
  if (lblType() == kThreadPullReleaseNext) {
    setRefreshImgType(kPullPictureLoading);
    setRefreshLblType(kThreadPullLoading);
    growBottomInsetByOwnHeight(*page->webView()->scrollView());
    page->pageNextWithAnimationTag(0);
  }
  // On the last page the page itself shows its spinner while it loads again.
  if (lblType() == kThreadPullReleaseMoreReplies) page->LastPageRefresh();
}

}  // namespace vorn
