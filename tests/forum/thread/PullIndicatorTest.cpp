// The page-turn pull indicators on their own: what a state change shows, and
// what a release does without the screen that drives it.
#include <gtest/gtest.h>

#include <memory>

#include "forum/boards/NewsContentRefreshView.h"
#include "forum/boards/PostListViewController.h"
#include "forum/thread/PostContentRefreshView.h"
#include "forum/thread/PostContentViewController.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/support/VornTest.h"

namespace vorn::test {
namespace {

class PullIndicatorTest : public VornTest {};

TEST_F(PullIndicatorTest, ARepeatedStateChangesNothingAndAPictureShowsAtTheNextLabel) {
  auto indicator = PostContentRefreshView::initWithFrame({0, -50, 320, 50});
  indicator->setRefreshImgType(kPullPictureDown);
  indicator->setRefreshLblType(kThreadPullNext);
  EXPECT_EQ(indicator->arrow()->image()->name(), kPullIconDown);
  EXPECT_EQ(indicator->refreshLbl()->center(), (platform::Point{171, 25}));

  // The picture changes on its own: the arrow still shows the old one.
  indicator->setRefreshImgType(kPullPictureUp);
  EXPECT_EQ(indicator->arrow()->image()->name(), kPullIconDown);
  // The same label again brings nothing up to date.
  indicator->setRefreshLblType(kThreadPullNext);
  EXPECT_EQ(indicator->arrow()->image()->name(), kPullIconDown);
  indicator->setRefreshLblType(kThreadPullReleaseNext);
  EXPECT_EQ(indicator->arrow()->image()->name(), kPullIconUp);
  EXPECT_EQ(indicator->refreshLbl()->text(), "松开进入下一页");
  EXPECT_EQ(indicator->arrow()->transform(), platform::AffineTransform::rotation(3.141592653589793));

  // The spinner keeps turning through a repeated picture state.
  indicator->setRefreshImgType(kPullPictureLoading);
  EXPECT_TRUE(indicator->loadingView()->isAnimating());
  indicator->setRefreshImgType(kPullPictureLoading);
  EXPECT_TRUE(indicator->loadingView()->isAnimating());
  indicator->setRefreshImgType(kPullPictureNone);
  EXPECT_FALSE(indicator->loadingView()->isAnimating());
  // No picture: the text is centred; label 0 clears it.
  indicator->setRefreshLblType(kThreadPullNone);
  EXPECT_EQ(indicator->refreshLbl()->center(), (platform::Point{160, 25}));
  EXPECT_EQ(indicator->refreshLbl()->text(), "");
  EXPECT_EQ(indicator->arrow()->image(), nullptr);
}

TEST_F(PullIndicatorTest, TheListsIndicatorHasItsOwnStatesAndPlace) {
  auto indicator = NewsContentRefreshView::initWithFrame({0, -50, 320, 50});
  EXPECT_EQ(indicator->arrow()->center(), (platform::Point{110, 25}));
  EXPECT_EQ(PostContentRefreshView::initWithFrame({0, -50, 320, 50})->arrow()->center(), (platform::Point{95, 25}));
  struct Case {
    int label;
    const char* text;
  } cases[] = {{kPullLabelLastPage, "已到最后一页"},      {kPullLabelPullPrevious, "下拉进入上一页"},
               {kPullLabelReleasePrevious, "松开进入上一页"}, {kPullLabelPullNext, "上拉进入下一页"},
               {kPullLabelReleaseNext, "松开进入下一页"},    {kPullLabelLoading, "正在加载"}};
  for (const Case& c : cases) {
    indicator->setRefreshLblType(c.label);
    EXPECT_EQ(indicator->refreshLbl()->text(), c.text);
  }
}

// Each indicator holds its screen weakly: a release after the screen has gone
// changes nothing and reaches no released screen.
TEST_F(PullIndicatorTest, AReleaseAfterTheScreenHasGoneDoesNothing) {
  auto thread = PostContentRefreshView::initWithFrame({0, -50, 320, 50});
  auto list = NewsContentRefreshView::initWithFrame({0, -50, 320, 50});
  {
    auto page = std::make_shared<PostContentViewController>();
    auto board = std::make_shared<PostListViewController>();
    thread->setMySuperViewController(page);
    list->setMySuperViewController(board);
  }
  thread->setRefreshLblType(kThreadPullReleaseNext);
  thread->toNextPage();
  thread->setRefreshLblType(kThreadPullReleasePrevious);
  thread->toPreviousPage();
  EXPECT_EQ(thread->lblType(), kThreadPullReleasePrevious);
  list->setRefreshLblType(kPullLabelReleaseNext);
  list->toNextPage();
  list->setRefreshLblType(kPullLabelReleasePrevious);
  list->toPreviousPage();
  EXPECT_EQ(list->lblType(), kPullLabelReleasePrevious);
  EXPECT_EQ(list->imgType(), kPullPictureNone);
}

}  // namespace
}  // namespace vorn::test
