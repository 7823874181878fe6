// The thread page's reply button, its login gate and what a login resumes, the
// page-number bar riding on the keyboard, and leaving the page.
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/LoginGate.h"
#include "core/ModalContainers.h"
#include "core/ParentViewController.h"
#include "core/UserData.h"
#include "forum/compose/ReplyPostViewController2.h"
#include "forum/thread/ActivityToSignUpViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"

namespace vorn {
namespace {

constexpr double kSignUpAfterLoginDelay = 0.5;

platform::Rect modalFrame() {
  return {0, 0, 320, isTallScreen() ? 568.0 : 480.0};
}

}  // namespace

void PostContentViewController::replyPost() {
  platform::services::UsageAnalytics::shared().event(kThreadReplyEvent);
  replyType_ = 1;
  // Clears whatever an earlier tap left to resume: should this tap lead to a login, loginSucBack
  // then does nothing, rather than repeat an old favourite or vote. The reader taps reply again.
  clickFavorateBtnFlag_ = kResumeNothing;
  if (UserData::userDataInit().checkLogin())
    presentComposer(std::string(), std::string());
  else
    ThePopUpUserView();
}

void PostContentViewController::presentComposer(const std::string& link, const std::string& author) {
  auto composer = std::make_shared<ReplyPostViewController2>();
  composer->setForumId(tId_);
  composer->setPost_Id(post_Id_);
  composer->setPost_titleStr(m_PostTitle_);
  // The link and the author reach the composer for type 2 alone; replyPost sets type 1 and passes
  // empty texts, which are not handed on.
  if (replyType_ == 2) {
    composer->setPost_link(link);
    composer->setAuthor(author);
  }
  composer->setReplyType(static_cast<unsigned>(replyType_));
  presentComposerContainer(composer);
}

void PostContentViewController::ThePopUpUserView() {
  presentLoginGate(*this, std::static_pointer_cast<UserLoginViewControllerDelegate>(platform::weakSelf(this).lock()));
}

// Wraps the screen in a container of its own, hands that to modalContainers and presents it.
// Without an application object nothing is shown.
void PostContentViewController::presentComposerContainer(const std::shared_ptr<platform::ViewController>& screen) {
  auto app = AppDelegate::sharedAppDelegate();
  if (!app) return;
  auto container = std::make_shared<ParentViewController>();
  app->modalContainers().setReplyPostNavController(container);
  container->addChildViewController(screen);
  container->view()->addSubview(screen->view());
  container->refreshMarginValue(0);
  screen->view()->setFrame(modalFrame());
  presentViewController(container, true);
}

// Picks up the action named by clickFavorateBtnFlag_ once the login has succeeded. A rating goes
// on with scoreParam_, while a vote is not cast here: the page is loaded again instead.
void PostContentViewController::loginSucBack() {
  switch (clickFavorateBtnFlag_) {
    case kResumeFavourite:
      getFavoratePostInfo();
      break;
    case kResumeRating:
      getScore(scoreParam_);
      break;
    case kResumeVote:
      TheEditorWebLinkAndRequst();
      break;
    case kResumeSignUp:
      TheEditorWebLinkAndRequst();
      // The form opens half a second after the reload is asked for and does not wait for its
      // result.
      platform::dispatchAfter(kSignUpAfterLoginDelay, platform::weakCallback(this, [](PostContentViewController& self) {
        self.entryActivity();
      }));
      break;
    default:
      break;
  }
}

void PostContentViewController::entryActivity() {
  auto form = std::make_shared<ActivityToSignUpViewController>();
  form->setTid(static_cast<int>(platform::intValueOf(platform::Value(ActivityTid_))));
  form->setFid(static_cast<int>(platform::intValueOf(platform::Value(ActivityFid_))));
  form->setIsHidePhone(static_cast<int>(platform::intValueOf(platform::Value(ActivityNeedPhone_))));
  pushScreen(form);
}

// ---- Keyboard --------------------------------------------------------------------------

void PostContentViewController::observeKeyboard() {
  // The notification centre keeps these handlers, so they hold the page weakly; an owning pointer
  // in them would keep the page alive for as long as they stay registered.
  auto self = platform::weakSelf(this);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, platform::kKeyboardWillShowNotification, [self](const platform::Notification& n) {
    if (auto page = self.lock()) page->keyboardWillShow(n);
  });
  center.addObserver(this, platform::kKeyboardWillHideNotification, [self](const platform::Notification& n) {
    if (auto page = self.lock()) page->keyboardWillHide(n);
  });
}

// The page's own page-number box (the number field at the foot of the page)
// hands its keyboard to the bar's field, which shows what is typed and which
// 确定 reads; the bar rides on that field's keyboard and on no other.
void PostContentViewController::keyboardWillShow(const platform::Notification& n) {
  // The order matters: after the hand-over the bar's field can be the first responder, so a
  // keyboard raised by the page box passes the test below. A keyboard for some other field ends
  // there and the bar stays put.
  if (pageBoxHasKeyboard()) inputTextField_->becomeFirstResponder();
  if (!inputTextField_->isFirstResponder()) return;
  if (auto container = ParentViewController::containerOf(*this))
    container->refreshMarginWithSide(kThreadSwipeSide, kThreadSwipeMargin);
  hideKeyBoard_->setHidden(false);
  const double keyboardHeight = platform::Keyboard::endFrame(n).height();
  const double pageHeight = view()->frame().height();
  auto bar = pageSelectionImgView_;
  platform::View::animate(platform::Keyboard::animationDuration(n), [bar, pageHeight, keyboardHeight] {
    platform::Rect frame = bar->frame();
    // The bar's foot meets the keyboard's top: a page 548 high, a keyboard of 216 and a bar of 50
    // give a y of 282.
    bar->setFrame({frame.x(), pageHeight - keyboardHeight - frame.height(), frame.width(), frame.height()});
  });
}

bool PostContentViewController::pageBoxHasKeyboard() const {
  // The web view and its focused field may both be missing, so each is tested before anything is
  // read from it.
  if (!m_webView_ || !m_webView_->isFirstResponder()) return false;
  const auto& field = m_webView_->focusedField();
  return field && field->type == kPageBoxFieldType;
}

// Runs without asking whose keyboard it was: a bar already down gets the y it has and stays there.
// With y equal to the page height it lies just below the foot.
void PostContentViewController::keyboardWillHide(const platform::Notification& n) {
  const double pageHeight = view()->frame().height();
  auto bar = pageSelectionImgView_;
  platform::View::animate(platform::Keyboard::animationDuration(n), [bar, pageHeight] {
    platform::Rect frame = bar->frame();
    bar->setFrame({frame.x(), pageHeight, frame.width(), frame.height()});
  });
}

// Tests both members for null, so it can run before they have been made.
void PostContentViewController::hideKeyBoardView() {
  if (inputTextField_ && inputTextField_->isFirstResponder()) inputTextField_->resignFirstResponder();
  if (auto container = ParentViewController::containerOf(*this))
    container->refreshMarginWithSide(kThreadSwipeSide, kThreadSwipeMargin);
  if (hideKeyBoard_) hideKeyBoard_->setHidden(true);
}

// ---- Leaving ---------------------------------------------------------------------------

bool PostContentViewController::checkTheDraft() { return false; }

void PostContentViewController::onlyDoBack() { doBack(); }

// Outside a container there is nothing to pop, so the call does nothing.
void PostContentViewController::doBack() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// Portrait alone, here and in the older rotation call below: setBarsLayout and modalFrame use a
// fixed width of 320 points, which a turned screen would not match.
unsigned PostContentViewController::supportedInterfaceOrientations() const {
  return platform::OrientationMask::Portrait;
}

bool PostContentViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation o) const {
  return o == platform::InterfaceOrientation::Portrait;
}

}  // namespace vorn
