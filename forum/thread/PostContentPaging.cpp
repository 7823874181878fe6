// The thread page's paging (the bottom bar's buttons, the page picker, the
// page-number bar and pulls past either end), its two tabs, full-screen
// reading, where the pull indicators sit and what they say while the page
// scrolls, and the page's colours.
#include <memory>

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/LaunchKeys.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/ThemedKeyboard.h"
#include "forum/thread/PostContentRefreshView.h"
#include "forum/thread/PostContentViewController.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "ui/ViewMakers.h"
#include "ui/ButtonPr.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kAllPostsUnderlineX = 78.5;
constexpr double kAuthorOnlyUnderlineX = 175;
// The last screenful, where full-screen reading brings the bars back.
constexpr double kLastScreenfulShort = 435;
// Both values equal the web view heights that setBarsLayout uses in full screen, 435 and 523, so a
// change there has to be made here too. scrollViewDidScroll subtracts one of them from the content
// height to find where the last screenful starts.
constexpr double kLastScreenfulTall = 523;
// Before the last page the end of the text must rise above this share of the
// page to arm the next page.
constexpr double kNextPageShare = 0.75;
// Systems 7 and 8 count the page's foot 26 points higher.
constexpr double kNewSystemFoot = 26;

// Read at every scroll event: the settings may change it while the page is open.
bool fullScreenReadingOn() {
  const platform::Value value = platform::UserDefaults::standardUserDefaults().objectForKey(kFullScreenKey);
  return value.is_string() && value.get<std::string>() == kFullScreenOn;
}

}  // namespace

// ---- Steps by button and by pull -----------------------------------------------------

bool PostContentViewController::mayTurnForward() {
  // With one page in all the reader learns that there is no other; on page 5 of 5 it is the
  // last-page notice. Both forward steps ask here before they change any state, so a refused step
  // leaves the page as it was.
  if (current_page_ != m_page_) return true;
  showNoticeIfFree(current_page_ == 1 ? kOnlyOnePageNotice : kLastPageReachedNotice);
  return false;
}

bool PostContentViewController::mayTurnBack() {
  if (current_page_ != 1) return true;
  showNoticeIfFree(m_page_ == 1 ? kOnlyOnePageNotice : kFirstPageReachedNotice);
  return false;
}

void PostContentViewController::PageNext() {
  if (!mayTurnForward()) return;
  loadingView_->startAnimating();
  // Taken before the step, so it holds the page being left: going from 3 to 4 it keeps 3. The
  // title and the request come after the step; neither is passed a number, so current_page_ must
  // already be the new one.
  SaveCurrentPage_ = current_page_;
  ++current_page_;
  m_webView_->setHidden(true);
  rewritePageTitle();
  PageNext_Btn_->setEnabled(current_page_ != m_page_);
  TheEditorWebLinkAndRequst();
}

void PostContentViewController::pageBack() {
  if (!mayTurnBack()) return;
  loadingView_->startAnimating();
  SaveCurrentPage_ = current_page_;
  --current_page_;
  m_webView_->setHidden(true);
  rewritePageTitle();
  PageBack_Btn_->setEnabled(current_page_ != 1);
  TheEditorWebLinkAndRequst();
}

// The step a pull makes. Unlike PageNext it leaves the web view on show and does not start
// loadingView_, since toNextPage has already put the lower indicator into its loading state. The
// request carries kPageNextTag whatever number the caller passes.
void PostContentViewController::pageNextWithAnimationTag(int) {
  if (!mayTurnForward()) return;
  SaveCurrentPage_ = current_page_;
  ++current_page_;
  rewritePageTitle();
  PageNext_Btn_->setEnabled(current_page_ != m_page_);
  TheEditorWebLinkAndRequstWithAnimationTag(kPageNextTag);
}

void PostContentViewController::pageBackWithAnimationTag(int) {
  if (!mayTurnBack()) return;
  SaveCurrentPage_ = current_page_;
  --current_page_;
  rewritePageTitle();
  PageBack_Btn_->setEnabled(current_page_ != 1);
  TheEditorWebLinkAndRequstWithAnimationTag(kPageBackTag);
}

// ---- The page picker and the page-number bar -----------------------------------------------

void PostContentViewController::PageChang() {
  auto app = AppDelegate::sharedAppDelegate();
  if (!app || !app->window()) return;
  auto picker = PostPageSelectView::initWithDelegate(
      std::static_pointer_cast<PostPageSelectViewDelegate>(platform::weakSelf(this).lock()));
  picker->setCurrentPage(current_page_);
  picker->showInView(app->window());
}

int PostContentViewController::numberOfRowsInComponent(PostPageSelectView&, int) { return m_page_; }

void PostContentViewController::dismissWithSelectPage(PostPageSelectView&, int page) {
  if (page == current_page_) return;
  current_page_ = page;
  rewritePageTitle();
  pageSelectionPageShowLbl_->setText(platform::format(kPageBarShowFormat, current_page_, m_page_));
  TheEditorWebLinkAndRequst();
}

void PostContentViewController::pageTitleCandel() {
  inputTextField_->resignFirstResponder();
  hideKeyBoard_->setHidden(true);
}

void PostContentViewController::pageTitleConfirmed() {
  hideKeyBoard_->setHidden(true);
  const long long n = platform::intValueOf(platform::Value(inputTextField_->text()));
  // The bounds are tested on the long long, before the cast to int below, so a huge number is
  // refused rather than cut down to some valid page. With m_page_ 12, both 0 and 13 bring the
  // notice, and the field keeps its focus so that the reader can type again.
  if (n < 1 || n > m_page_) return showPageBarNotice(kWrongPageNumberNotice);
  if (n == current_page_) return showPageBarNotice(platform::format(kSamePageNoticeFormat, current_page_));
  current_page_ = static_cast<int>(n);
  rewritePageTitle();
  pageSelectionPageShowLbl_->setText(platform::format(kPageBarShowFormat, current_page_, m_page_));
  inputTextField_->resignFirstResponder();
  TheEditorWebLinkAndRequst();
}

void PostContentViewController::showPageBarNotice(const std::string& text) {
  // While HUD_ is set a further notice is dropped, not queued, so repeated taps do not pile up
  // notices.
  if (HUD_) return;
  // Over the area above the bottom bar, not over the whole page.
  HUD_ = platform::ProgressHud::showTextNotice(
      cancelAlphaBtn_, text, kNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()), view());
}

// ---- Tabs ----------------------------------------------------------------------------------

void PostContentViewController::ALL_Post_Btn_cilked() { switchTab(0); }

void PostContentViewController::Marrow_Post_Btn_cilked() { switchTab(1); }

// Colours both labels from myPostTpye_, so that must be set before the call. UIApply calls it as
// well, which keeps the chosen tab marked after a change of theme.
void PostContentViewController::paintTabLabels() {
  const bool day = isDayTheme();
  const Color selected = day ? Color::white() : Color::rgb255(209, 216, 220);
  const Color other = day ? Color::rgb255(189, 232, 255) : Color::rgb255(137, 198, 230);
  ALL_Post_Lab_->setTextColor(myPostTpye_ == 0 ? selected : other);
  Marrow_Post_lab_->setTextColor(myPostTpye_ == 1 ? selected : other);
}

void PostContentViewController::switchTab(int type) {
  // The old type is kept because myPostTpye_ is overwritten before the comparison. A tap on the
  // tab already open repaints the labels and stops there, with no reload and no slide.
  const int shown = myPostTpye_;
  myPostTpye_ = type;
  paintTabLabels();
  if (shown == type) return;
  // A page number from the old tab need not exist in the new one, so reading starts at 1, and the
  // reset comes before getPostInfo is called.
  current_page_ = 1;
  getPostInfo();
  auto underline = moveLineImg_;
  const double x = type == 1 ? kAuthorOnlyUnderlineX : kAllPostsUnderlineX;
  platform::View::animate(kTabUnderlineSeconds, [underline, x] {
    const platform::Rect frame = underline->frame();
    underline->setFrame({x, frame.y(), frame.width(), frame.height()});
  });
}

// ---- Bars ------------------------------------------------------------------------------------

void PostContentViewController::setBarsLayout(bool fullScreen) {
  // Sets the frames for both modes and animates nothing itself; the callers run it inside an
  // animation. On a tall screen the normal bottom bar covers 497 to 548 and the full-screen one
  // starts at 548, just below its old place. The web view grows from 446 to 523 points: 26 from
  // the shorter title bar and 51 from the bottom bar.
  const bool tall = isTallScreen();
  titlebgImage_->setFrame({0, 0, 320, fullScreen ? 25.0 : 51.0});
  for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{
           Share_Btn_, ALL_Post_Btn_, Marrow_Post_Btn_, ALL_Post_Lab_, Marrow_Post_lab_, lineImg_, moveLineImg_})
    part->setAlpha(fullScreen ? 0.0 : 1.0);
  if (fullScreen) {
    btn_back_->setFrame({10, -5, 35, 35});
    m_webView_->setFrame({0, 25, 320, tall ? 523.0 : 435.0});
    bottomBGImg_->setFrame({0, tall ? 548.0 : 460.0, 320, 51});
  } else {
    btn_back_->setFrame({0, 0, 50, 50});
    m_webView_->setFrame({0, 51, 320, tall ? 446.0 : 358.0});
    bottomBGImg_->setFrame({0, tall ? 497.0 : 409.0, 320, 51});
  }
}

void PostContentViewController::startBarsAnimation(bool fullScreen) {
  platform::View::beginAnimations(kFullScreenAnimation);
  platform::View::setAnimationDuration(kBarsSeconds);
  platform::View::setAnimationCurve(static_cast<int>(platform::AnimationCurve::EaseInOut));
  platform::View::setAnimationRepeatAutoreverses(false);
  platform::View::setAnimationDidStop(
      platform::weakCallback(this, [](PostContentViewController& self, const std::string&, bool finished) {
        self.animationEnded(finished);
      }));
  setBarsLayout(fullScreen);
  platform::View::commitAnimations();
}

void PostContentViewController::animationDidStop(platform::Animation&, bool finished) { animationEnded(finished); }

void PostContentViewController::animationEnded(bool finished) {
  // The flag is cleared even when the animation was cut short; if it stayed set,
  // scrollViewDidScroll would ignore later events in full-screen reading. The indicators are reset
  // just for an animation that finished.
  isScrolling_ = false;
  if (finished) resetPullIndicators();
}

// Brings the bars back on the page's gesture. It stands aside while either bar animation runs, and
// its own flag makes scrollViewDidScroll wait until this one completes.
void PostContentViewController::gestureRecognizerHandle(platform::GestureRecognizer&) {
  if (isScrolling_ || isOtherScrolling_) return;
  isOtherScrolling_ = true;
  platform::View::animate(
      kBarsSeconds, [this] { setBarsLayout(false); },
      platform::weakCallback(this, [](PostContentViewController& self, bool) { self.isOtherScrolling_ = false; }));
}

bool PostContentViewController::shouldRecognizeSimultaneouslyWithGestureRecognizer(platform::GestureRecognizer&,
                                                                                   platform::GestureRecognizer&) {
  return true;
}

// ---- Scrolling ---------------------------------------------------------------------------------

void PostContentViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (scrollView.tag() != kThreadWebScrollTag) return;
  if (fullScreenReadingOn()) {
    // One bar animation at a time; while it runs the page ignores scrolling.
    if (isOtherScrolling_ || isScrolling_) return;
    isScrolling_ = true;
    const double y = scrollView.contentOffset().y;
    const double lastScreenful = isTallScreen() ? kLastScreenfulTall : kLastScreenfulShort;
    // The bars hide on a move down the text and return on a move up, at the top and in the last
    // screenful. On a tall screen with 2000 points of content, going from 300 to 320 hides them,
    // going from 320 to 300 shows them, and beyond 2000 - 523 = 1477 they show in either
    // direction.
    const bool hide = y > offFloat_ && y > 0 && y <= scrollView.contentSize().height - lastScreenful;
    startBarsAnimation(hide);
    offFloat_ = y;
  }
  // The order counts: the states come first and showIndicatorsByPosition last, because both set
  // the hidden flags and the later call decides.
  placeIndicators(scrollView);
  setIndicatorStates(scrollView);
  showIndicatorsByPosition(scrollView);
}

void PostContentViewController::placeIndicators(const platform::ScrollView& scrollView) {
  // The centre follows the horizontal offset, so that both indicators stay in the middle of what
  // is visible when a zoomed page is moved sideways: offset 40 and width 320 give 200.
  const double middle = scrollView.contentOffset().x + scrollView.frame().width() / 2;
  for (const auto& indicator : {topRefreshView_, bottomRefreshView_})
    indicator->setCenter({middle, indicator->center().y});
  const platform::Rect lower = bottomRefreshView_->frame();
  bottomRefreshView_->setFrame({lower.x(), scrollView.contentSize().height, lower.width(), lower.height()});
}

void PostContentViewController::setIndicatorStates(const platform::ScrollView& scrollView) {
  const double y = scrollView.contentOffset().y;
  const double content = scrollView.contentSize().height;
  const double visible = m_webView_->bounds().height();
  // A pull's spinner must outlast further scrolling, so while either indicator loads the upper one
  // is left alone; the lower one has its own check further down.
  const bool pullLoading =
      topRefreshView_->imgType() == kPullPictureLoading || bottomRefreshView_->imgType() == kPullPictureLoading;
  if (!pullLoading) {
    // Page 1 gets a label other than the release one, which leaves toPreviousPage nothing to act
    // on. From page 2 on, y is negative while the top is pulled down, and the release words appear
    // once it reaches -kPullReleaseDistance.
    if (current_page_ == 1) {
      topRefreshView_->setHidden(true);
      topRefreshView_->setRefreshImgType(kPullPictureNone);
      topRefreshView_->setRefreshLblType(kThreadPullFirstPage);
    } else {
      topRefreshView_->setHidden(false);
      topRefreshView_->setRefreshImgType(kPullPictureUp);
      topRefreshView_->setRefreshLblType(y <= -kPullReleaseDistance ? kThreadPullReleasePrevious
                                                                     : kThreadPullPrevious);
    }
  }
  if (m_page_ == 1) {
    bottomRefreshView_->setRefreshImgType(kPullPictureNone);
    bottomRefreshView_->setRefreshLblType(kThreadPullNone);
  } else if (bottomRefreshView_->imgType() != kPullPictureLoading) {
    bottomRefreshView_->setRefreshImgType(kPullPictureDown);
    // On the last page the release words need the end of the text kPullReleaseDistance above the
    // view's lower edge. With 2000 points of content and 446 visible, that is an offset of 1554
    // plus the distance.
    if (current_page_ == m_page_) {
      bottomRefreshView_->setRefreshLblType(content - y + kPullReleaseDistance <= visible
                                                ? kThreadPullReleaseMoreReplies
                                                : kThreadPullMoreReplies);
    } else {
      // Before the last page the end is measured against a share of the view: 0.75 of 446 is
      // 334.5, so 2000 points of content arm the next page at offset 1665.5, or at 1639.5 where
      // the foot of 26 is taken off.
      const double foot = isSystemSevenOrEight() ? kNewSystemFoot : 0;
      bottomRefreshView_->setRefreshLblType(content - y - foot <= kNextPageShare * visible ? kThreadPullReleaseNext
                                                                                            : kThreadPullNext);
    }
  }
}

void PostContentViewController::showIndicatorsByPosition(const platform::ScrollView& scrollView) {
  const double y = scrollView.contentOffset().y;
  // Zooming outranks position: a scroll event during a zoom would otherwise show the indicators
  // that scrollViewWillBeginZooming hid.
  topRefreshView_->setHidden(isZooming_ || y > 0);
  bottomRefreshView_->setHidden(isZooming_ || !pageEndInSight(scrollView));
}

bool PostContentViewController::pageEndInSight(const platform::ScrollView& scrollView) const {
  // With 2000 points of content and 446 visible this turns true at offset 1554. The end of a text
  // shorter than the view is in sight at offset 0 already.
  return scrollView.contentSize().height - scrollView.contentOffset().y <= m_webView_->bounds().height();
}

void PostContentViewController::scrollViewWillBeginDragging(platform::ScrollView& scrollView) {
  if (scrollView.tag() != kThreadWebScrollTag) return;
  if (auto container = ParentViewController::containerOf(*this))
    container->refreshMarginWithSide(kThreadSwipeSide, kThreadSwipeMargin);
  // Placed again at the start of a drag because in full-screen reading scrollViewDidScroll returns
  // early while the bars move and does not reach placeIndicators, so the last place may be out of
  // date.
  bottomRefreshView_->setFrame({0, scrollView.contentSize().height, 320, 50});
  inputTextField_->resignFirstResponder();
}

void PostContentViewController::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
  if (scrollView.tag() != kThreadWebScrollTag) return;
  // Only a page on show turns by a pull: a page that failed is asked for
  // again when the reader asks (the reload placeholder), not at every drag or
  // wheel notch over the empty view or over the portal's page that says why,
  // and one that loads is on its way.
  if (m_webView_->isHidden() || (Refreshview_ && !Refreshview_->isHidden()) || showsFailedPage_) return;
  // The indicators call back into this page to turn it; the local owner keeps the page alive until
  // both calls have returned.
  auto protector = shared_from_this();
  topRefreshView_->toPreviousPage();
  // On a page shorter than the web view both ends are pulled at once; a step
  // back already under way is the one the reader asked for.
  if (topRefreshView_->imgType() == kPullPictureLoading) return;
  bottomRefreshView_->toNextPage();
}

void PostContentViewController::scrollViewDidEndDecelerating(platform::ScrollView&) {}

void PostContentViewController::scrollViewWillBeginZooming(platform::ScrollView&, platform::View*) {
  isZooming_ = true;
  topRefreshView_->setHidden(true);
  bottomRefreshView_->setHidden(true);
}

void PostContentViewController::scrollViewDidEndZooming(platform::ScrollView&, platform::View*, double) {
  isZooming_ = false;
  topRefreshView_->setHidden(false);
  bottomRefreshView_->setHidden(false);
}

// ---- Theme ---------------------------------------------------------------------------------------

void PostContentViewController::UIApply() {
  const bool day = isDayTheme();
  const Color background = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  view()->setBackgroundColor(background);
  BGView_->setBackgroundColor(background);
  if (day) {
    m_webView_->setBackgroundColor(background);
  } else {
    // A clear colour needs the opaque mark off as well, so that what lies behind the web view
    // shows through.
    m_webView_->setBackgroundColor(Color::clear());
    m_webView_->setOpaque(false);
  }
  paintTitleBar(*KeepOutView_);
  paintTitleBar(*titlebgImage_);
  for (const auto& button : {btn_back_, Share_Btn_}) button->setAlpha(day ? 1.0 : 0.5);
  paintTabLabels();
  for (const auto& line : {lineImg_, moveLineImg_})
    line->setBackgroundColor(day ? Color::white() : Color::rgb255(137, 198, 230));
  bottomBGImg_->setBackgroundColor(day ? Color::rgb255(244, 244, 244) : Color::rgb255(49, 50, 55));
  for (const auto& button : {reply_Btn_, collection_Btn_, PageBack_Btn_, PageNext_Btn_}) button->setAlpha(day ? 1.0 : 0.6);
  const platform::Size picker = pagePicker_->frame().size;
  // Pressed, the picker's box takes a shade of its own: darkened, the day's
  // light grey would meet the grey of its page numbers.
  if (day) {
    // These channels are fractions of 1, unlike the 0 to 255 of Color::rgb255, hence the division:
    // 221 / 255.0f is about 0.87, while 221 / 255 in whole numbers would be 0.
    setBtnNormal(*pagePicker_, picker, 221 / 255.0f, 221 / 255.0f, 221 / 255.0f, 1);
    setBtnHighlighted(*pagePicker_, picker, 204 / 255.0f, 204 / 255.0f, 204 / 255.0f, 1);
  } else {
    setBtnNormal(*pagePicker_, picker, 36 / 255.0f, 37 / 255.0f, 41 / 255.0f, 1);
    setBtnHighlighted(*pagePicker_, picker, 24 / 255.0f, 25 / 255.0f, 28 / 255.0f, 1);
  }
  pageTitle_->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130));
  pageSelectionImgView_->setBackgroundColor(day ? Color::rgb255(244, 244, 244) : Color::rgb255(49, 50, 55));
  inputTextField_->setTextColor(day ? Color::rgb255(52, 161, 217) : Color::rgb255(61, 132, 170));
  pageSelectionPageShowLbl_->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130));
  // The words around the number field: the day's dark grey would all but
  // vanish into the night's bar, which takes the page picker's light rows.
  for (const auto& word : {pageFirstLabel_, pageLastLabel_})
    word->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(189, 205, 213));
  for (const auto& button : {pageCancelButton_, pageConfirmButton_}) {
    button->setTitleColor(day ? Color::rgb255(52, 161, 217) : Color::rgb255(61, 132, 170),
                          platform::ControlState::Normal);
    // Pressed, the night's words light up; the day's darken, where the
    // night's light blue would fade into the light bar.
    button->setTitleColor(day ? pressedTitleOnLightGround() : Color::rgb255(162, 218, 247),
                          platform::ControlState::Highlighted);
  }
  // The spinner turns white for the night and keeps that style by day.
  if (!day) loadingView_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
  useThemedKeyboard(*inputTextField_);
}

}  // namespace vorn
