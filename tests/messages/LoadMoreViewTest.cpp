// The paging footer's states, its spinner beside the title, and its taps.
#include <memory>
#include <string>

#include "core/Theme.h"
#include "messages/LoadMoreView.h"
#include "messages/MessageScreenFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace vorn {
namespace {

using platform::Color;
using platform::TestDriver;

// Counts the taps the footer reports, so a test can tell an ignored tap from a reported one.
class FooterTaps : public LoadMoreViewDelegate {
 public:
  void loadMoreViewDelegateDidclick(LoadMoreView&) override { ++taps; }
  int taps = 0;
};

class LoadMoreViewTest : public test::MessageScreenTest {
 protected:
  std::shared_ptr<LoadMoreView> footer() {
    // Made with an empty frame and sized afterwards; the width of 320 puts the centre at 160,
    // which the spinner test counts from.
    auto view = LoadMoreView::initWithFrame({});
    view->setFrame({0, 0, 320, kLoadMoreHeight});
    return view;
  }
};

// Loading and having more are kept apart. setHasMore changes the title at once but leaves a
// running spinner alone, and stopAnimation picks its title by whether there is more. Start,
// NoMore, Stop therefore ends on the end title with the spinner still, while Start, NoMore shows
// that title with the spinner running.
TEST_F(LoadMoreViewTest, TitleAndSpinnerFollowTheStateTable) {
  enum class Step { Start, Stop, More, NoMore };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* title;
    bool spinning;
    bool loading;
  };
  const Case cases[] = {
      {"start", {Step::Start}, kLoadingTitle, true, true},
      {"stop with more", {Step::Start, Step::Stop}, kLoadMoreTitle, false, false},
      {"stop at the end", {Step::Start, Step::NoMore, Step::Stop}, kNoMoreTitle, false, false},
      {"end while loading", {Step::Start, Step::NoMore}, kNoMoreTitle, true, true},
      {"more again", {Step::NoMore, Step::More}, kLoadMoreTitle, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new footer for each case, since each starts from having more and an empty title.
    auto view = footer();
    EXPECT_TRUE(view->hasMore());
    EXPECT_EQ(view->titleLabel()->text(), "");
    for (Step step : c.steps) {
      if (step == Step::Start) view->startAnimation();
      if (step == Step::Stop) view->stopAnimation();
      if (step == Step::More) view->setHasMore(true);
      if (step == Step::NoMore) view->setHasMore(false);
    }
    EXPECT_EQ(view->titleLabel()->text(), c.title);
    EXPECT_EQ(view->activityView()->isAnimating(), c.spinning);
    EXPECT_EQ(view->isAnimation(), c.loading);
  }
}

TEST_F(LoadMoreViewTest, TheSpinnerEndsTenPointsBeforeTheCentredTitle) {
  auto view = footer();
  // The same footer shows the loading title first and the end title next, so the spinner has to be
  // placed again for the new text.
  for (bool loading : {true, false}) {
    if (loading) {
      view->startAnimation();
    } else {
      view->setHasMore(false);
      view->stopAnimation();
    }
    view->layoutIfNeeded();
    const auto label = view->titleLabel();
    EXPECT_EQ(label->frame(), (platform::Rect{0, 0, 320, kLoadMoreHeight}));
    // The label fills the footer and centres its text, so the text starts half its width left of
    // 160. A title 60 points wide would start at 130 and the spinner would end at 120.
    const double textStart = 160 - platform::TextMetrics::lineWidth(label->text(), label->font()) / 2;
    EXPECT_DOUBLE_EQ(view->activityView()->frame().maxX(), textStart - 10) << label->text();
    EXPECT_DOUBLE_EQ(view->activityView()->center().y, kLoadMoreHeight / 2);
  }
}

TEST_F(LoadMoreViewTest, ATapWhileLoadingIsIgnoredOtherwiseReported) {
  open();
  auto taps = std::make_shared<FooterTaps>();
  auto view = footer();
  view->setFrame({0, 300, 320, kLoadMoreHeight});
  opener->view()->addSubview(view);
  TestDriver::tap(view);  // without a delegate nothing happens
  view->setDelegate(taps);
  view->startAnimation();
  TestDriver::tap(view);
  EXPECT_EQ(taps->taps, 0);
  // The end state is set before loading stops, so the next tap meets a footer that is idle and has
  // no more. The count going from 0 to exactly 1 shows that neither earlier tap was reported late.
  view->setHasMore(false);
  view->stopAnimation();
  TestDriver::tap(view);
  EXPECT_EQ(taps->taps, 1) << "the end state is reported too";
}

TEST_F(LoadMoreViewTest, TheThemeIsTakenOnceAtCreation) {
  auto day = footer();
  EXPECT_EQ(day->titleLabel()->textColor(), Color::rgb255(169, 169, 169));
  EXPECT_EQ(day->activityView()->activityIndicatorViewStyle(), platform::ActivityIndicatorViewStyle::Gray);
  setNight();
  // The footer made by day must keep its colours through this post, unlike an inbox row, which
  // repaints. One made afterwards takes the night look.
  platform::NotificationCenter::defaultCenter().post(kThemeChangeNotify);
  EXPECT_EQ(day->titleLabel()->textColor(), Color::rgb255(169, 169, 169));
  auto night = footer();
  EXPECT_EQ(night->titleLabel()->textColor(), Color::rgb255(97, 104, 115));
  EXPECT_EQ(night->activityView()->activityIndicatorViewStyle(), platform::ActivityIndicatorViewStyle::White);
  EXPECT_EQ(night->backgroundColor(), Color::clear());
}

}  // namespace
}  // namespace vorn
