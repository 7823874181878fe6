/*
 * Shows a set of photos in a paging scroll view between a title bar and a bottom bar, and handles
 * saving, theme, turning and leaving. A plain set counts its photos in the bottom bar; a news set
 * carries a copy at each end, counts in the title bar and may turn only while its bars are hidden.
 * setUp() registers the observers, viewDidLoad() makes the paging area, and buildScreen() makes
 * the bars that theme and layout methods then adjust. The app delegate's autorotate flag and the
 * container's swipe margin are shared with other screens, so leaving puts them back.
 */
#include "ui/PyxoPhotoBrowser.h"

#include <algorithm>
#include <any>

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/EdgeSwipeGestureRecognizer.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"
#include "ui/PyxoPhoto.h"
#include "ui/PyxoZoomingScrollView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

constexpr double kControlsFadeSeconds = 0.35;
// The saving notice stays up at least this many seconds, so a quick save does not make it flash.
constexpr double kSaveNoticeMinimum = 1.0;
constexpr double kNoticeHideDelay = 1.5;
constexpr double kJpegQuality = 0.9;
constexpr int kLeftSide = 0;
// The margin given to the container for its left-edge swipe while the first picture is shown
// upright.
constexpr int kSwipeBackMargin = 160;
// The delegate keeps orientations as the platform's numbers.
constexpr int kPortrait = static_cast<int>(platform::InterfaceOrientation::Portrait);
constexpr int kLandscapeLeft = static_cast<int>(platform::InterfaceOrientation::LandscapeLeft);
constexpr int kLandscapeRight = static_cast<int>(platform::InterfaceOrientation::LandscapeRight);

// Any value other than the two landscape ones, upside down included, is laid out as upright.
bool isLandscapeValue(int o) { return o == kLandscapeLeft || o == kLandscapeRight; }


std::string formatCounter(int a, int b) { return platform::format(kPhotoCounterFormat, a, b); }

}  // namespace

// ---- Construction ---------------------------------------------------------------------

PyxoPhotoBrowser::PyxoPhotoBrowser() = default;

std::shared_ptr<PyxoPhotoBrowser> PyxoPhotoBrowser::initWithDelegate(std::weak_ptr<PyxoPhotoBrowserDelegate> delegate) {
  // Two steps, because setUp() needs weak references to the browser, which exist only once a
  // shared pointer owns it.
  auto browser = std::make_shared<PyxoPhotoBrowser>();
  browser->delegate_ = std::move(delegate);
  browser->setUp();
  return browser;
}

void PyxoPhotoBrowser::setUp() {
  auto weak = platform::weakSelf(this);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kPyxoPhotoLoadingDidEndNotification, [weak](const platform::Notification& n) {
    // Another type of object gives null here and the notification is ignored. Photos must
    // therefore post themselves as a shared pointer to the protocol, not to their own class.
    const auto* photo = std::any_cast<std::shared_ptr<PyxoPhotoProtocol>>(&n.object);
    if (!photo) return;
    if (auto self = weak.lock()) self->photoLoadingDidEnd(*photo);
  });
  center.addObserver(this, kThemeChangeNotify, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->applyCurrentTheme();
  });
  // When this notification asks for the keyboard to go, the comment bar gives up the focus, but
  // only if it holds it.
  center.addObserver(this, kDisplayKeyboardNotification, [weak](const platform::Notification&) {
    auto self = weak.lock();
    if (self && self->_bottomView && self->_bottomView->isFirstResponder()) self->_bottomView->resignFirstResponder();
  });
}

// Undoes what the browser left outside itself: its observers, its pending requests, the scroll
// view's delegate, the in-memory pictures, and the window colour, status bar and turning flag.
// Unloading the photos also raises their generation, so reads still running cannot fill them once
// the browser is gone.
PyxoPhotoBrowser::~PyxoPhotoBrowser() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  for (auto id : delayedRequests_) platform::cancelDispatch(id);
  for (auto& slot : _photos)
    if (slot.photo) slot.photo->unloadUnderlyingImage();
  if (_pagingScrollView) _pagingScrollView->setDelegate({});
  platform::ImageDownloadCache::sharedManager().clearMemory();
  auto app = AppDelegate::sharedAppDelegate();
  if (auto window = app->window()) window->setBackgroundColor(titleBarColor());
  app->setStatusBarIsHidden(false);
  app->setShouldAutorate(false);
}

// Runs a task later and remembers its id, so that viewWillDisappear() and the destructor can
// cancel it. Tasks should still hold the browser weakly, as savePhoto() does, or a pending one
// would keep it alive.
void PyxoPhotoBrowser::performAfterDelay(double seconds, std::function<void()> task) {
  // Finished requests leave the list as new ones come.
  delayedRequests_.erase(std::remove_if(delayedRequests_.begin(), delayedRequests_.end(),
                                        [](platform::TimerId id) { return !platform::RunLoop::main().isScheduled(id); }),
                         delayedRequests_.end());
  delayedRequests_.push_back(platform::dispatchAfter(seconds, std::move(task)));
}

void PyxoPhotoBrowser::cancelPreviousPerformRequests() {
  for (auto id : delayedRequests_) platform::cancelDispatch(id);
  delayedRequests_.clear();
}

// Null while the browser does not stand in a ParentViewController, so callers test it before they
// touch margins or pop.
std::shared_ptr<ParentViewController> PyxoPhotoBrowser::container() const {
  return std::dynamic_pointer_cast<ParentViewController>(parentViewController());
}

// ---- Loading the view -------------------------------------------------------------------

// The view follows its container's when the interface turns: across the
// turned screen, the paging area refits its pages to it.
void PyxoPhotoBrowser::loadView() {
  auto root = platform::View::create(platform::Screen::mainScreen().bounds());
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->setClipsToBounds(true);
  setView(root);
}

void PyxoPhotoBrowser::viewDidLoad() {
  auto root = view();
  _pagingScrollView = platform::ScrollView::create(frameForPagingScrollView());
  _pagingScrollView->setPagingEnabled(true);
  _pagingScrollView->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(platform::weakSelf(this).lock()));
  _pagingScrollView->setShowsHorizontalScrollIndicator(false);
  _pagingScrollView->setShowsVerticalScrollIndicator(false);
  _pagingScrollView->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(_pagingScrollView);
  // The paging area must be in place first, since building the screen sets its offset and fills it
  // with pages.
  reloadData();
  // A plain set may turn from the start. A news set waits until setControlsHidden() hides its
  // bars.
  AppDelegate::sharedAppDelegate()->setShouldAutorate(!isNewsSet());
}

void PyxoPhotoBrowser::buildScreen() {
  // The paging area forgets its pages.
  _visiblePages.clear();
  _recycledPages.clear();
  // A news set never rests on its trailing copy: the opener's position of it
  // means the last picture.
  unsigned number = numberOfPhotos();
  // With 7 entries, 5 pictures and 2 copies, a start at 6 becomes 5, the last real picture. The
  // test adds to the index instead of subtracting from the unsigned count, and the check for at
  // least 2 entries keeps number - 2 from wrapping.
  if (isNewsSet() && number >= 2 && _currentPageIndex + 2 > number) _currentPageIndex = number - 2;
  // Both bars have to exist before the counters are written, and the index has to be settled
  // before the offset is computed from it. The theme comes last, because it gives the new labels
  // and buttons their colours and images.
  buildTopBar();
  buildBottomBar();
  updateCounters();
  _pagingScrollView->setContentOffset(contentOffsetForPageAtIndex(_currentPageIndex));
  tilePages();
  bool news = isNewsSet();
  if (news) buildCommentParts();
  // A news set has its own comment parts and saves from the title bar, so the bottom bar and the
  // comment button are hidden; a plain set hides the title bar's save button and counter instead.
  bottomCommentView_->setHidden(news);
  if (btn_upComment) btn_upComment->setHidden(news);
  btn_titleSavePic->setHidden(!news);
  lab_titlePicNums->setHidden(!news);
  applyCurrentTheme();
}

void PyxoPhotoBrowser::buildTopBar() {
  auto root = view();
  // The screen can be built again, so the previous bar goes first; otherwise the new one would lie
  // on top of it.
  if (titlebgImage_) titlebgImage_->removeFromSuperview();
  auto self = platform::weakSelf(this).lock();
  TitleBar titleBar = makeTitleBar({.tag = kTopBarTag}, self, &PyxoPhotoBrowser::doBack);
  titlebgImage_ = titleBar.bar;
  btn_back = titleBar.backButton;

  lab_titlePicNums = makeLabel(Rect(63, 13, 194, 24), {.fontSize = 20, .alignment = platform::TextAlignment::Center});
  titlebgImage_->addSubview(lab_titlePicNums);

  lab_upCaptionTitle = makeLabel(Rect(63, 13, 200, 24), {.fontSize = 20});
  lab_upCaptionTitle->setTag(301);
  lab_upCaptionTitle->setText(upCaptionTitle_);
  titlebgImage_->addSubview(lab_upCaptionTitle);

  btn_titleSavePic = makeCustomButton(Rect(272, 5, 40, 40), {}, self, &PyxoPhotoBrowser::savePhoto);
  titlebgImage_->addSubview(btn_titleSavePic);

  // Reset before the condition, so that a rebuild without the comment button leaves null pointers,
  // which the theme and layout code test, and not buttons of the removed bar.
  btn_upComment = nullptr;
  lab_CommentNums = nullptr;
  if (displayCommentButton_) {
    btn_upComment = makeCustomButton(Rect(264, 5, 40, 40), {.tag = 200}, self, &PyxoPhotoBrowser::doComment);
    lab_CommentNums = makeLabel(Rect(3, 12, 35, 15), {.fontSize = 9, .alignment = platform::TextAlignment::Center});
    lab_CommentNums->setText(commentNums_);
    btn_upComment->addSubview(lab_CommentNums);
    titlebgImage_->addSubview(btn_upComment);
  }
  root->addSubview(titlebgImage_);
}

void PyxoPhotoBrowser::buildBottomBar() {
  auto root = view();
  if (bottomCommentView_) bottomCommentView_->removeFromSuperview();
  auto self = platform::weakSelf(this).lock();
  // The bar starts at y 497 on a tall screen and at 409 on a short one, 88 points apart, the
  // difference between the 568 and 480 point heights.
  bottomCommentView_ = platform::ImageView::create(isTallScreen() ? Rect(0, 497, 320, kPhotoCommentBarHeight)
                                                                  : Rect(0, 409, 320, kPhotoCommentBarHeight));
  bottomCommentView_->setUserInteractionEnabled(true);
  bottomCommentView_->setTag(kBottomBarTag);

  img_Line = platform::View::create(Rect(0, 0, 320, 1));
  img_Line->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  bottomCommentView_->addSubview(img_Line);

  lab_captionTitle = makeLabel(Rect(15, 20, 200, 15), {.fontSize = 15});
  lab_captionTitle->setTag(302);
  bottomCommentView_->addSubview(lab_captionTitle);

  lab_pageNums = makeLabel(Rect(25, 20, 200, 15), {.fontSize = 14});
  lab_pageNums->setTag(301);
  bottomCommentView_->addSubview(lab_pageNums);

  btn_savePic = makeCustomButton(Rect(264, 5, 40, 40), {.tag = 400}, self, &PyxoPhotoBrowser::savePhoto);
  bottomCommentView_->addSubview(btn_savePic);
  root->addSubview(bottomCommentView_);
}

// The counters of both kinds, for the position on screen.
void PyxoPhotoBrowser::updateCounters() {
  int number = static_cast<int>(numberOfPhotos());
  int position = static_cast<int>(_currentPageIndex);
  if (isNewsSet()) {
    // The two copies at the ends are not counted. With 7 entries n is 5: position 0, the leading
    // copy, shows 5/5, position 6, the trailing copy, shows 1/5, and positions 1 to 5 show
    // themselves.
    int n = number - 2;
    int shown = position;
    if (position > n) shown = 1;
    else if (position == 0) shown = n;
    // Fewer than 3 entries cannot hold a picture and both copies, so the counter reads zero of
    // zero.
    if (number < 3) shown = n = 0;
    if (lab_titlePicNums) lab_titlePicNums->setText(formatCounter(shown, n));
  } else {
    std::string text = number > 0 ? formatCounter(position + 1, number) : formatCounter(0, 0);
    if (lab_pageNums) lab_pageNums->setText(text);
    if (lab_titlePicNums) lab_titlePicNums->setText(text);
    // The counter's text changes its width, and that decides how much room the caption has.
    layoutCaptionBar();
  }
}

void PyxoPhotoBrowser::updateCaption() {
  if (!lab_captionTitle) return;
  std::string caption;
  // An empty set has no photo to ask; a photo without a caption also gives empty text, and the
  // layout then puts the counter at its usual place.
  if (numberOfPhotos() > 0) {
    if (auto photo = photoAtIndex(_currentPageIndex)) caption = photo->caption().value_or("");
  }
  lab_captionTitle->setText(caption);
  layoutCaptionBar();
}

// The caption takes its own width, the counter follows it after a gap and
// keeps its place clear of the save button: "图1" and "1/7" read apart. A
// caption too long for what is left ends in an ellipsis. Without a caption the
// counter stands at its usual x.
void PyxoPhotoBrowser::layoutCaptionBar() {
  // Called from several places, so it leaves quietly until the bottom bar's views exist.
  if (!lab_captionTitle || !lab_pageNums || !btn_savePic) return;
  constexpr double kLeft = 15, kCounterX = 25, kGap = 8;
  constexpr std::size_t kCaptionMeasuredUnits = 160;
  const Rect caption = lab_captionTitle->frame();
  const Rect counter = lab_pageNums->frame();
  const double saveX = btn_savePic->frame().origin.x;
  const double counterWidth = platform::TextMetrics::sizeOfText(lab_pageNums->text(), lab_pageNums->font()).width;
  // What is left between the left edge and the save button after the counter and two gaps, capped
  // by captionRoom_ and never negative. Upright, with a counter 30 wide, 264 - 8 - 30 - 8 - 15 is
  // 203, so the cap of 200 applies.
  const double room = std::max(0.0, std::min(captionRoom_, saveX - kGap - counterWidth - kGap - kLeft));
  const std::string& text = lab_captionTitle->text();
  // Only the room's worth of a caption counts: its first characters are measured.
  const std::string measured = platform::utf16Substring(text, 0, kCaptionMeasuredUnits);
  const double captionWidth =
      text.empty() ? 0 : std::min(room, platform::TextMetrics::sizeOfText(measured, lab_captionTitle->font()).width);
  lab_captionTitle->setFrame({kLeft, caption.origin.y, text.empty() ? captionRoom_ : captionWidth, caption.height()});
  // A caption 30 wide puts the counter at 15 + 30 + 8 = 53. A very short one, such as 1 wide,
  // would give 24, so the usual 25 is kept.
  const double x = text.empty() ? kCounterX : std::max(kCounterX, kLeft + captionWidth + kGap);
  // The counter's frame reaches to the gap before the save button, but is not made narrower than
  // its text.
  lab_pageNums->setFrame({x, counter.origin.y, std::max(counterWidth, saveX - kGap - x), counter.height()});
}

// ---- Theme ---------------------------------------------------------------------------------

void PyxoPhotoBrowser::applyCurrentTheme() {
  if (isDayTheme()) whiteTheme();
  else blackTheme();
}

void PyxoPhotoBrowser::whiteTheme() {
  // A theme notification can come before the view or its bars are made. Nothing is lost by
  // returning, since buildScreen() applies the current theme at its end.
  if (!isViewLoaded() || !titlebgImage_) return;
  view()->setBackgroundColor(Color::rgb255(219, 219, 219));
  _pagingScrollView->setBackgroundColor(Color::rgb255(236, 236, 236));
  _pagingScrollView->setAlpha(1);
  titlebgImage_->setBackgroundColor(Color::rgb255(53, 160, 217));
  Color title = Color::rgb255(250, 250, 250);
  lab_upCaptionTitle->setTextColor(title);
  lab_titlePicNums->setTextColor(title);
  if (lab_CommentNums) lab_CommentNums->setTextColor(title);
  bottomCommentView_->setBackgroundColor(Color::white());
  img_Line->setBackgroundColor(Color::rgb255(227, 227, 227));
  lab_captionTitle->setTextColor(Color::rgb255(69, 69, 69));
  lab_pageNums->setTextColor(Color::rgb255(69, 69, 69));
  btn_back->setAlpha(1);
  if (btn_upComment) {
    btn_upComment->setAlpha(1);
    btn_upComment->setImage(platform::Image::imageNamed("News_Details_Btn_Comment.png"), platform::ControlState::Normal);
  }
  btn_savePic->setImage(platform::Image::imageNamed("News_Details_Btn_Save.png"), platform::ControlState::Normal);
  btn_titleSavePic->setImage(platform::Image::imageNamed("pingtu_xiazai_baitian.png"), platform::ControlState::Normal);
}

void PyxoPhotoBrowser::blackTheme() {
  if (!isViewLoaded() || !titlebgImage_) return;
  view()->setBackgroundColor(Color::rgb255(36, 37, 41));
  _pagingScrollView->setBackgroundColor(Color::rgb255(36, 37, 41));
  // Dims the pictures along with the paging area, as the alpha applies to all its subviews. The
  // day theme has to set it back to 1.
  _pagingScrollView->setAlpha(0.6);
  titlebgImage_->setBackgroundColor(Color::rgb255(61, 132, 170));
  Color title = Color::rgb255(209, 216, 220);
  lab_upCaptionTitle->setTextColor(title);
  lab_titlePicNums->setTextColor(title);
  if (lab_CommentNums) lab_CommentNums->setTextColor(title);
  bottomCommentView_->setBackgroundColor(Color::rgb255(49, 50, 55));
  img_Line->setBackgroundColor(Color::rgb255(55, 57, 62));
  // The day's grey does not read on the dark bar: the caption takes the counter's colour.
  lab_captionTitle->setTextColor(Color::rgb255(165, 175, 187));
  lab_pageNums->setTextColor(Color::rgb255(165, 175, 187));
  btn_back->setAlpha(0.5);
  if (btn_upComment) {
    btn_upComment->setAlpha(0.5);
    btn_upComment->setImage(platform::Image::imageNamed("News_Details_Btn_Comment_black.png"),
                            platform::ControlState::Normal);
  }
  btn_savePic->setImage(platform::Image::imageNamed("News_Details_Btn_Save_black.png"), platform::ControlState::Normal);
  btn_titleSavePic->setImage(platform::Image::imageNamed("pingtu_xiazai_heiye.png"), platform::ControlState::Normal);
}

// ---- Controls --------------------------------------------------------------------------------

void PyxoPhotoBrowser::toggleControls() {
  // With the comment list open, a tap closes the list and leaves the bars as they are.
  if (isCommentListOpen()) {
    displayOrHiddenPicCommentView();
    return;
  }
  setControlsHidden(!controlsHidden_, true, false);
}

// Hides or shows the bars together with the status bar, the comment parts and the pages'
// backgrounds. Hiding takes the two bars away at once, while showing fades them in with the other
// changes. The third argument is ignored.
void PyxoPhotoBrowser::setControlsHidden(bool hidden, bool animated, bool) {
  // A turned news set keeps its bars hidden, so a tap does nothing until it is upright again.
  if (isNewsSet() && isLandscapeValue(currentOritation)) return;
  // An empty set always keeps its bars, or the back button would be out of reach.
  if (numberOfPhotos() == 0) hidden = false;
  auto app = AppDelegate::sharedAppDelegate();
  // Hidden bars allow a news set to turn; shown bars forbid it.
  if (isNewsSet()) app->setShouldAutorate(hidden);
  controlsHidden_ = hidden;
  if (hidden) {
    if (isNewsSet() && _pagingScrollView) _pagingScrollView->setScrollEnabled(false);
    if (titlebgImage_) titlebgImage_->setAlpha(0);
    if (bottomCommentView_) bottomCommentView_->setAlpha(0);
  } else if (isNewsSet() && _pagingScrollView) {
    // Three entries are one picture and its two copies, so there is nothing to page to and
    // scrolling stays off.
    _pagingScrollView->setScrollEnabled(!(newsPicArray_.is_array() && newsPicArray_.size() == 3));
  }
  auto weak = platform::weakSelf(this);
  auto changes = [weak, hidden] {
    auto self = weak.lock();
    if (!self) return;
    double alpha = hidden ? 0 : 1;
    if (!hidden) {
      if (self->titlebgImage_) self->titlebgImage_->setAlpha(1);
      if (self->bottomCommentView_) self->bottomCommentView_->setAlpha(1);
    }
    if (self->_bottomView) self->_bottomView->setAlpha(alpha);
    // Asking for view() could load the comment list just to fade it, so its loaded state is tested
    // first.
    if (self->picCommentController_ && self->picCommentController_->isViewLoaded())
      self->picCommentController_->view()->setAlpha(alpha);
    auto app = AppDelegate::sharedAppDelegate();
    const bool modernBars = isSystemSevenOrEight();
    for (const auto& page : self->_visiblePages) {
      if (modernBars) {
        if (auto window = app->window()) window->setBackgroundColor(hidden ? Color::black() : titleBarColor());
        app->setStatusBarIsHidden(hidden);
        platform::Application::sharedApplication().setNeedsStatusBarAppearanceUpdate();
      }
      if (hidden) page->setBGColor();
      else page->setDefaultBGColor();
    }
  };
  if (animated) platform::View::animate(kControlsFadeSeconds, changes);
  else changes();
}

// Gives the pages and the paging area the background that fits the present state of the bars:
// black while they are hidden, otherwise the pages' default and the theme's colour.
void PyxoPhotoBrowser::applyControlsBackground() {
  for (const auto& page : _visiblePages) {
    if (controlsHidden_) page->setBGColor();
    else page->setDefaultBGColor();
  }
  if (controlsHidden_) _pagingScrollView->setBackgroundColor(Color::black());
  else _pagingScrollView->setBackgroundColor(isDayTheme() ? Color::rgb255(236, 236, 236) : Color::black());
}

// ---- Saving ------------------------------------------------------------------------------------

void PyxoPhotoBrowser::savePhoto() {
  platform::services::UsageAnalytics::shared().event(kSavePhotoEvent);
  auto photo = photoAtIndex(_currentPageIndex);
  auto image = photo ? photo->underlyingImage() : nullptr;
  // A picture that is still loading or has failed cannot be saved, so no notice is shown. The
  // usage event has been counted by then.
  if (!image) return;
  // The notice is made on the first save and reused; later saves only reset its mode and text and
  // bring it to the front.
  if (!_progressHUD) {
    _progressHUD = platform::ProgressHud::initWithView(view());
    _progressHUD->setMinShowTime(kSaveNoticeMinimum);
    view()->addSubview(_progressHUD);
  }
  _progressHUD->setMode(platform::ProgressHudMode::Indeterminate);
  _progressHUD->setLabelText(platform::fillObjects(kSavingFormat, {kSavingText}));
  view()->bringSubviewToFront(_progressHUD);
  _progressHUD->show(true);
  auto weak = platform::weakSelf(this);
  // The write waits for the next loop pass, so that the notice can appear before the encoding
  // holds up the main thread. The image is captured, so paging on meanwhile does not change what
  // is saved.
  performAfterDelay(0, [weak, image] {
    if (auto self = weak.lock()) self->writeToAlbum(image);
  });
}

void PyxoPhotoBrowser::writeToAlbum(std::shared_ptr<const platform::Image> image) {
  std::string jpeg = image->jpegData(kJpegQuality);
  platform::Bytes bytes(jpeg.begin(), jpeg.end());
  auto weak = platform::weakSelf(this);
  // The answer may come after the browser has gone, which the weak reference allows for. Otherwise
  // the same notice turns into a text with the outcome and hides after 1.5 seconds.
  platform::services::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(
      bytes, platform::services::kAssetOrientationUp,
      [weak](const std::string&, const std::optional<platform::services::PhotoLibraryError>& error) {
        auto self = weak.lock();
        if (!self || !self->_progressHUD) return;
        self->_progressHUD->setMode(platform::ProgressHudMode::Text);
        self->_progressHUD->setLabelText(error ? kSaveFailedText : kSavedText);
        self->_progressHUD->hide(true, kNoticeHideDelay);
      });
}

// ---- Orientation and the swipe-back margin -------------------------------------------------------

void PyxoPhotoBrowser::applyMarginRule(int orientation) {
  auto parent = container();
  if (!parent) return;
  if (_currentPageIndex != 0) parent->refreshMarginValue(0);
  else parent->refreshMarginWithSide(kLeftSide, isLandscapeValue(orientation) ? 0 : kSwipeBackMargin);
}

// Over the first picture a finger from the left edge could start both the
// container's swipe-back and the paging area on the same move; the screen
// leaves, so the paging area moves only once the edge swipe has failed (a touch
// beyond its margin, which is 0 away from the first picture, or a move that is
// not away from the edge).
void PyxoPhotoBrowser::yieldPagingToTheEdgeSwipe() {
  auto parent = container();
  if (!parent || !_pagingScrollView) return;
  // Asks for the paging area's own pan recognizer, so touches on the bars are not affected. It is
  // called on each appearance, when the container is normally known.
  for (const auto& edge : parent->edgeGestureRecognizers())
    _pagingScrollView->panGestureRecognizer()->requireGestureRecognizerToFail(edge);
}

// Since supportedInterfaceOrientations() allows all orientations, this shared flag alone decides
// whether the interface turns.
bool PyxoPhotoBrowser::shouldAutorotate() const { return AppDelegate::sharedAppDelegate()->shouldAutorate(); }

unsigned PyxoPhotoBrowser::supportedInterfaceOrientations() const { return platform::OrientationMask::All; }

// Fits the bars to an orientation by fixed widths: 568 or 480 across when turned, 320 upright. On
// a tall turned screen the save button moves from x 264 to 513 and the caption may take 300 points
// instead of 200.
void PyxoPhotoBrowser::layoutBarsForOrientation(int orientation) {
  if (!titlebgImage_) return;
  bool landscape = isLandscapeValue(orientation);
  Rect top = titlebgImage_->frame();
  top.size.width = landscape ? (isTallScreen() ? 568 : 480) : 320;
  titlebgImage_->setFrame(top);
  if (btn_upComment) btn_upComment->setHidden(landscape || isNewsSet());
  if (lab_CommentNums) lab_CommentNums->setHidden(landscape);
  btn_savePic->setFrame(landscape ? Rect(isTallScreen() ? 513 : 425, 5, 40, 40) : Rect(264, 5, 40, 40));
  captionRoom_ = landscape ? 300 : 200;
  // Must follow the save button's new frame and the new captionRoom_, as both limit the caption.
  layoutCaptionBar();
  for (const auto& page : _visiblePages) {
    if (landscape) page->resetDefaultImg();
    else page->setDefaultImg();
  }
}

void PyxoPhotoBrowser::willRotateToInterfaceOrientation(platform::InterfaceOrientation o, double) {
  int orientation = static_cast<int>(o);
  AppDelegate::sharedAppDelegate()->setCurrentOrientation(orientation);
  // Saved before the resize, because a changing paging area can report scrolling that moves the
  // current index. willAnimateRotationToInterfaceOrientation() puts it back.
  _pageIndexBeforeRotation = _currentPageIndex;
  _rotating = true;
  applyMarginRule(orientation);
  currentOritation = orientation;
  layoutBarsForOrientation(orientation);
}

void PyxoPhotoBrowser::willAnimateRotationToInterfaceOrientation(platform::InterfaceOrientation, double) {
  _currentPageIndex = _pageIndexBeforeRotation;
}

void PyxoPhotoBrowser::didRotateFromInterfaceOrientation(platform::InterfaceOrientation) { _rotating = false; }

// ---- Appearing, disappearing, leaving --------------------------------------------------------------

void PyxoPhotoBrowser::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  yieldPagingToTheEdgeSwipe();
  // The portrait screen that turns the container upright on the way out covers
  // the browser for a moment: coming back from under it must not allow turning.
  if (!turningUpright_) AppDelegate::sharedAppDelegate()->setShouldAutorate(!isNewsSet());
  // Keeps the container's margin as it was before the browser first changed it, so it has to come
  // before applyMarginRule(). The flag stops a later appearance from saving the browser's own
  // margin instead; leaveNow() hands the saved value back.
  if (!gestureValuehaveBeenRetained) {
    if (auto parent = container()) {
      currentParentGestureValue = parent->getCurrentMarginValue();
      gestureValuehaveBeenRetained = true;
    }
  }
  applyMarginRule(currentOritation);
}

void PyxoPhotoBrowser::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Second chance for when the browser had no container yet in viewWillAppear().
  if (!gestureValuehaveBeenRetained) {
    if (auto parent = container()) {
      currentParentGestureValue = parent->getCurrentMarginValue();
      gestureValuehaveBeenRetained = true;
    }
  }
  _viewIsActive = true;
  updateCaption();
  applyMarginRule(currentOritation);
}

void PyxoPhotoBrowser::viewWillDisappear(bool animated) {
  _viewIsActive = false;
  // Drops delayed work, including a save whose writing has not started yet.
  cancelPreviousPerformRequests();
  // Brings the bars back without animation, so that the next screen does not inherit a hidden
  // status bar or a black window.
  setControlsHidden(false, false, false);
  ViewController::viewWillDisappear(animated);
}

// Escape closes an open comment list first and leaves the browser only on the next press. It
// reports the key as handled in both cases.
bool PyxoPhotoBrowser::leaveByEscape() {
  if (isCommentListOpen()) displayOrHiddenPicCommentView();
  else doBack();
  return true;
}

void PyxoPhotoBrowser::doBack() {
  if (isNewsSet()) {
    // An unsent comment would be lost by leaving, so the prompt asks first, and
    // didDismissWithButtonIndex() goes on from its answer.
    if (_bottomView && !_bottomView->commentStr().empty()) {
      leavePrompt_.ask(platform::weakSelf(this).lock());
      return;
    }
    // Turned (its bars hidden), the set leaves upright, as a swipe takes it.
    if (isLandscapeValue(currentOritation)) AppDelegate::sharedAppDelegate()->setShouldAutorate(false);
    leaveUpright();
    return;
  }
  auto& application = platform::Application::sharedApplication();
  auto app = AppDelegate::sharedAppDelegate();
  application.setStatusBarOrientation(platform::InterfaceOrientation::Portrait);
  app->setShouldAutorate(false);
  app->setCurrentOrientation(kPortrait);
  application.setStatusBarOrientation(platform::InterfaceOrientation::Portrait);
  leaveUpright();
}

void PyxoPhotoBrowser::leaveUpright() {
  auto parent = container();
  // The upright screen is 320 wide, so any other width means the view is still turned. Without a
  // container nothing can turn it back, and the browser leaves directly.
  if (view()->bounds().width() != 320 && parent) {
    // The view follows its container's, so it is upright again once the
    // container has turned upright; the bars are laid out for it first, and
    // the browser goes only then, over a screen beneath that is upright too.
    if (turningUpright_) return;
    // Guards against a second back press while the container turns, and tells viewWillAppear() not
    // to allow turning again when the covering screen goes away.
    turningUpright_ = true;
    currentOritation = kPortrait;
    layoutBarsForOrientation(kPortrait);
    // The callback refers to the browser weakly, so one that has gone in the meantime is not
    // called.
    parent->changeOrientation(platform::weakCallback(this, [](PyxoPhotoBrowser& self) {
      self.turningUpright_ = false;
      self.leaveNow();
    }));
    return;
  }
  leaveNow();
}

void PyxoPhotoBrowser::leaveNow() {
  // Popping may release the last outside reference to the browser, and the lines after it still
  // use its members. The container is fetched before the pop for the same reason, as the browser
  // may have no parent afterwards.
  auto keep = shared_from_this();
  auto parent = container();
  if (parent) {
    parent->popChildViewController();
    parent->refreshMarginWithSide(kLeftSide, static_cast<int>(currentParentGestureValue));
  }
  // The comment parts of a news set are taken out one by one; each may be missing, and a list
  // never opened has no view to remove.
  if (isNewsSet()) {
    if (picCommentMaskView_) picCommentMaskView_->removeFromSuperview();
    if (picCommentController_ && picCommentController_->isViewLoaded()) picCommentController_->view()->removeFromSuperview();
    if (_bottomView) _bottomView->removeFromSuperview();
  }
}

void PyxoPhotoBrowser::didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // The prompt decides which of the two runs: one returns the focus to the comment bar to go on
  // writing, the other leaves the browser.
  leavePrompt_.answered(
      dialog, buttonIndex, [this] { if (_bottomView) _bottomView->becomeFirstResponder(); }, [this] { leaveNow(); });
}

void PyxoPhotoBrowser::hudWasHidden(platform::ProgressHud& hud) {
  // Matches by identity, so another notice that reports here, such as the saving one kept for
  // reuse, does not remove the one in HUD_.
  if (HUD_ && HUD_.get() == &hud) {
    HUD_->removeFromSuperview();
    HUD_ = nullptr;
  }
}

void PyxoPhotoBrowser::didReceiveMemoryWarning() {
  releaseAllUnderlyingPhotos(true);
  // Pages waiting for reuse are only a saving of work; new ones can be made when they are needed.
  _recycledPages.clear();
  ViewController::didReceiveMemoryWarning();
}

}  // namespace vorn
