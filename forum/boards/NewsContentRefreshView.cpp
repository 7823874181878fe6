/*
 * Supplies the texts and arrow positions for turning a page by pulling, and starts the turn when
 * the drag ends. The label state is the trigger: the list writes it while scrolling, and
 * toPreviousPage and toNextPage read it back on release. Both pass the tag of the list's own page
 * button, so a pull obeys the same stepping rules as a tap.
 */
#include "forum/boards/NewsContentRefreshView.h"

#include "forum/boards/PostListViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

namespace vorn {
namespace {

// The arrow and the spinner sit 50 points left of the centre.
constexpr double kPictureOffset = 50;

}  // namespace

NewsContentRefreshView::NewsContentRefreshView(const platform::Rect& frame) : PagePullIndicator(frame) {}

std::shared_ptr<NewsContentRefreshView> NewsContentRefreshView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<NewsContentRefreshView>(frame);
  view->build(kPictureOffset);
  return view;
}

// State 0 and unknown numbers fall to the default: no text, arrow left as it was.
PagePullIndicator::LabelState NewsContentRefreshView::labelState(int type) const {
  switch (type) {
    case kPullLabelFirstPage: return {"当前是第一页", Arrow::Unchanged};
    case kPullLabelLastPage: return {"已到最后一页", Arrow::Unchanged};
    case kPullLabelPullPrevious: return {"下拉进入上一页", Arrow::Upright};
    case kPullLabelReleasePrevious: return {"松开进入上一页", Arrow::Turned};
    case kPullLabelPullNext: return {"上拉进入下一页", Arrow::Upright};
    case kPullLabelReleaseNext: return {"松开进入下一页", Arrow::Turned};
    case kPullLabelLoading: return {"正在加载", Arrow::Unchanged};
    default: return {"", Arrow::Unchanged};
  }
}

void NewsContentRefreshView::toPreviousPage() {
  if (lblType() != kPullLabelReleasePrevious) return;
  auto screen = mySuperViewController();
  if (!screen) return;
  // Loading is set before the inset moves: scrollViewDidScroll leaves the upper label alone while
  // this picture shows, and would otherwise write a pull text over it.
  setRefreshImgType(kPullPictureLoading);
  setRefreshLblType(kPullLabelLoading);
  setTopInsetToOwnHeight(*screen->postListTableView());
  screen->pageBtnClickedWithAnimationTag(static_cast<int>(screen->previousBtn()->tag()));
}

void NewsContentRefreshView::toNextPage() {
  if (lblType() != kPullLabelReleaseNext) return;
  auto screen = mySuperViewController();
  if (!screen) return;
  setRefreshImgType(kPullPictureLoading);
  setRefreshLblType(kPullLabelLoading);
  screen->pageBtnClickedWithAnimationTag(static_cast<int>(screen->nextBtn()->tag()));
  growBottomInsetByOwnHeight(*screen->postListTableView());
}

}  // namespace vorn
