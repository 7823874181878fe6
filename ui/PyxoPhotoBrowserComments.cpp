// Picture comments of a news picture set: the comment list and its mask, the
// comment bar, the login gate and sending a comment on the picture on screen.
#include <algorithm>

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/LoginGate.h"
#include "core/ParentViewController.h"
#include "core/ScreenOpeners.h"
#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "ui/PyxoPhotoBrowser.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

constexpr double kSlideSeconds = 0.5;
constexpr double kCoverFadeSeconds = 0.25;
constexpr double kCommentNoticeSeconds = 1.5;
constexpr double kExpandedMaskAlpha = 0.4;
// Applied as a change to the paging area's current frame, up on opening and down on closing. The
// two must therefore alternate: a second opening without a closing would leave the pictures 400
// points up.
constexpr double kPagingShift = 200;
// The list counts as collapsed while its top edge lies below this line.
constexpr double kCollapsedLine = 300;
constexpr char kCommentAction[] = "imgcomm";
constexpr char kCommentType[] = "2";

// The closed list: its drag bar and the first lines of the comment page, as
// a strip standing on the comment bar, so that no line of the page lies
// half behind the bar.
constexpr double kCollapsedListHeight = 80;

// On a tall screen the bar covers 498 to 548, otherwise 410 to 460. The list frames are fitted to
// its top edge, so a change here also needs a change in expandedListFrame, which holds its own
// numbers.
Rect commentBarFrame() { return isTallScreen() ? Rect(0, 498, 320, 50) : Rect(0, 410, 320, 50); }
// Top edge at 498 - 80 = 418 on a tall screen and 410 - 80 = 330 otherwise. Both lie below
// kCollapsedLine (300), while the open list starts at 115; the open or closed state is read from
// that difference, so a new height must keep the strip's top past 300.
Rect collapsedListFrame() {
  return Rect(0, commentBarFrame().y() - kCollapsedListHeight, 320, kCollapsedListHeight);
}
// Open, the list fills the room from under the top bar down to the comment bar.
Rect expandedListFrame() { return isTallScreen() ? Rect(0, 115, 320, 383) : Rect(0, 115, 320, 295); }
Rect maskFrame() { return isTallScreen() ? Rect(0, -20, 320, 548) : Rect(0, -20, 320, 460); }

}  // namespace

// Answers a shared empty object when the records are no array or the index is past the end, so
// callers can look up fields without checking first. The reference otherwise points into
// newsPicArray_ and is good only until the records are replaced.
const platform::Value& PyxoPhotoBrowser::picsRecordAt(unsigned index) const {
  static const platform::Value kNone = platform::Value::object();
  if (!newsPicArray_.is_array() || index >= newsPicArray_.size()) return kNone;
  return newsPicArray_[index];
}

// ---- Setting up -----------------------------------------------------------------------------------

void PyxoPhotoBrowser::buildCommentParts() {
  // May run again for the same browser: the mask and the list are kept and added to the root once
  // more, while the comment bar is made anew. The adding order sets the stacking: mask, then list
  // above it, then the bar.
  auto root = view();
  auto self = platform::weakSelf(this).lock();
  if (!picCommentMaskView_) {
    picCommentMaskView_ = platform::View::create(maskFrame());
    picCommentMaskView_->setBackgroundColor(Color::black());
    picCommentMaskView_->setAlpha(0);
    picCommentMaskView_->setHidden(true);
    // The browser holds the mask, which holds the recognizer and its block; a strong pointer here
    // would close that circle and keep the browser alive.
    std::weak_ptr<PyxoPhotoBrowser> weak = self;
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addTarget([weak](platform::GestureRecognizer&) {
      if (auto b = weak.lock()) b->toggleControls();
    });
    picCommentMaskView_->addGestureRecognizer(tap);
  }
  root->addSubview(picCommentMaskView_);
  if (!picCommentController_) {
    picCommentController_ = std::make_shared<PicCommentListViewController>();
    picCommentController_->view()->setFrame(collapsedListFrame());
    // The page inside is as tall as the open list: closed, only the strip
    // shows. Its frames are all the browser's: the strip keeps its height
    // when the browser's view is fitted under the status bar.
    picCommentController_->view()->setClipsToBounds(true);
    picCommentController_->view()->setAutoresizingMask(platform::Autoresizing::None);
    picCommentController_->setDelegate(std::static_pointer_cast<PicCommentListViewControllerDelegate>(self));
    picCommentController_->setWebViewURL(platform::textOf(platform::valueFor(picsRecordAt(_currentPageIndex), kPicsPicCommentLink)));
    root->addSubview(picCommentController_->view());
    picCommentController_->loadCommentList(true);
  } else {
    root->addSubview(picCommentController_->view());
  }
  // With one picture the set has 1 + 2 = 3 records, the picture and its two copies, so there is
  // nothing to page to and scrolling is turned off.
  _pagingScrollView->setScrollEnabled(!(newsPicArray_.is_array() && newsPicArray_.size() == 3));
  // A draft in the old bar is not carried over to the new one.
  if (_bottomView) _bottomView->removeFromSuperview();
  _bottomView = NewsCommentBottomBarView::create();
  _bottomView->setEnable(false);
  _bottomView->setDelegate(std::static_pointer_cast<NewsCommentBottomBarViewDelegate>(self));
  _bottomView->setHolderStr(kPicCommentHolder);
  _bottomView->showInView(root);
  // Set after showInView, so that this frame is the one that stays.
  _bottomView->setFrame(commentBarFrame());
}

// Points the list at the picture of the given position and empties the bar, so that a draft
// written for one picture is not sent with another. sendComment takes its picture from
// _currentPageIndex, not from this index, so the two should agree.
void PyxoPhotoBrowser::loadPicComment(unsigned index) {
  if (picCommentController_) {
    picCommentController_->setWebViewURL(platform::textOf(platform::valueFor(picsRecordAt(index), kPicsPicCommentLink)));
    picCommentController_->loadCommentList(true);
  }
  if (_bottomView) {
    _bottomView->setCommentStr("");
    _bottomView->setHolderStr(kPicCommentHolder);
  }
}

// ---- The comment list ----------------------------------------------------------------------------

void PyxoPhotoBrowser::doClickDrag(PicCommentListViewController&) { displayOrHiddenPicCommentView(); }

bool PyxoPhotoBrowser::isCommentListOpen() const {
  return picCommentController_ && picCommentController_->isViewLoaded() &&
         picCommentController_->view()->frame().y() < kCollapsedLine;
}

// Opens or closes the list according to where its top edge stands. picCommentControllerFlag is
// held from here until the slide's completion block; a call in between is dropped, which keeps the
// paging shift from being applied twice.
void PyxoPhotoBrowser::displayOrHiddenPicCommentView() {
  if (picCommentControllerFlag || !picCommentController_) return;
  picCommentControllerFlag = true;
  auto weak = platform::weakSelf(this);
  auto list = picCommentController_->view();
  if (list->frame().y() > kCollapsedLine) {
    // Shown while still fully transparent, so that the fade to kExpandedMaskAlpha can be seen.
    picCommentMaskView_->setHidden(false);
    picCommentController_->setWebViewScroll(true);
    platform::View::animate(
        kSlideSeconds,
        [this, list] {
          list->setFrame(expandedListFrame());
          picCommentMaskView_->setFrame(maskFrame());
          picCommentMaskView_->setAlpha(kExpandedMaskAlpha);
          Rect paging = _pagingScrollView->frame();
          paging.origin.y -= kPagingShift;
          _pagingScrollView->setFrame(paging);
        },
        [weak](bool) {
          // The slide may outlast the browser, so the completion block holds it weakly.
          if (auto self = weak.lock()) self->picCommentControllerFlag = false;
        });
  } else {
    collapseCommentList();
  }
}

// Undoes the opening step by step. It does not check that the list is open: run on a closed list,
// it would push the paging area 200 points too low. The caller sets picCommentControllerFlag; the
// completion block here clears it.
void PyxoPhotoBrowser::collapseCommentList() {
  auto weak = platform::weakSelf(this);
  auto list = picCommentController_->view();
  platform::View::animate(
      kSlideSeconds,
      [this, list] {
        list->setFrame(collapsedListFrame());
        picCommentMaskView_->setFrame(maskFrame());
        picCommentMaskView_->setAlpha(0);
        Rect paging = _pagingScrollView->frame();
        paging.origin.y += kPagingShift;
        _pagingScrollView->setFrame(paging);
      },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->picCommentController_->setWebViewScroll(false);
        self->picCommentControllerFlag = false;
        // Hidden only after the fade; doing it at the start would cut the fade off.
        self->picCommentMaskView_->setHidden(true);
      });
}

// ---- Writing -------------------------------------------------------------------------------------------

void PyxoPhotoBrowser::editButtonClicked(NewsCommentBottomBarView& bar, platform::Button&) {
  bar.setHolderStr(kPicCommentHolder);
}

// Lays a full-width button over the screen while the bar has the keyboard; a tap on it gives the
// keyboard up. The button is made at the first change of state and reused afterwards.
void PyxoPhotoBrowser::newsCommentBottomBarViewFirstResponesderStateChanged(NewsCommentBottomBarView& bar) {
  auto root = view();
  if (!_hidenKeyboardButton) {
    _hidenKeyboardButton = platform::Button::buttonWithType(platform::ButtonType::Custom);
    _hidenKeyboardButton->setExclusiveTouch(true);
    _hidenKeyboardButton->setBackgroundColor(Color::clear());
    Rect b = root->bounds();
    _hidenKeyboardButton->setFrame(Rect(0, -20, b.width(), b.height()));
    _hidenKeyboardButton->addTarget(platform::weakSelf(this).lock(), &PyxoPhotoBrowser::hidenKeyboardButtonClicked,
                                    platform::ControlEvent::TouchUpInside);
    // Placed under the bar, so that the text field and its buttons can still be touched while the
    // rest is covered.
    if (_bottomView && _bottomView->superview().get() == root.get()) root->insertSubviewBelow(_hidenKeyboardButton, _bottomView);
    else root->addSubview(_hidenKeyboardButton);
  }
  auto cover = _hidenKeyboardButton;
  if (bar.isFirstResponder()) {
    cover->setHidden(false);
    platform::View::animate(kCoverFadeSeconds, [cover] { cover->setBackgroundColor(Color::black().withAlpha(0.5)); });
  } else {
    // Fades first and hides in the completion block; while hidden, the button no longer catches
    // touches meant for the pictures.
    platform::View::animate(
        kCoverFadeSeconds, [cover] { cover->setBackgroundColor(Color::clear()); },
        [cover](bool) { cover->setHidden(true); });
  }
}

void PyxoPhotoBrowser::hidenKeyboardButtonClicked() {
  if (_bottomView) _bottomView->resignFirstResponder();
}

// ---- Sending ----------------------------------------------------------------------------------------------

void PyxoPhotoBrowser::sendButtonClicked(NewsCommentBottomBarView&, platform::Button&) { sendComment(); }

// Runs the whole send again from its checks. The text is still in the bar, as the login branch of
// sendComment returns without clearing it.
void PyxoPhotoBrowser::loginSucBack() { sendComment(); }

// Shows one notice at a time: while HUD_ is set, a further text is dropped, not queued. The
// browser is passed as delegate to learn when the notice hides; HUD_ has to be emptied then, or no
// later notice would appear.
void PyxoPhotoBrowser::showCommentNotice(const std::string& text, const std::shared_ptr<platform::View>& over) {
  if (HUD_ || !over) return;
  HUD_ = platform::ProgressHud::showTextNotice(
      over, text, kCommentNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
}

void PyxoPhotoBrowser::presentLoginGate() {
  view()->endEditing(true);
  // The vorn:: prefix is needed: without it the name finds this member function, which takes no
  // arguments, and the call does not compile.
  vorn::presentLoginGate(*this, std::static_pointer_cast<UserLoginViewControllerDelegate>(platform::weakSelf(this).lock()));
}

// Sends the bar's text for the picture on screen. The checks run in order: a send under way,
// login, then the text; each failure returns before isSending_ is set, so the user can try again
// at once.
void PyxoPhotoBrowser::sendComment() {
  if (isSending_ || !_bottomView) return;
  if (!UserData::userDataInit().checkLogin()) {
    presentLoginGate();
    return;
  }
  const std::string text = _bottomView->commentStr();
  switch (checkCommentText(text)) {
    case CommentTextCheck::Blank:
      showCommentNotice(kEmptyCommentNotice, view());
      return;
    case CommentTextCheck::TooLong: {
      // The window is preferred for this notice; the browser's own view stands in when there is
      // none.
      std::shared_ptr<platform::View> window = topmostNoticeWindow();
      showCommentNotice(kLongCommentNotice, window ? window : view());
      return;
    }
    case CommentTextCheck::Ok:
      break;
  }
  // The length and blank checks saw the raw text; what goes out is this prepared form.
  const std::string content = preparedCommentContent(text);
  const platform::Value& record = picsRecordAt(_currentPageIndex);
  auto& user = UserData::userDataInit();
  platform::Value parameters = platform::Value::object();
  parameters["newsid"] = NewsID_;
  parameters["action"] = kCommentAction;
  parameters["surl"] = webLink_;
  parameters["imageId"] = platform::textOf(platform::valueFor(record, kPicsPicId));
  parameters["imageUrl"] = platform::textOf(platform::valueFor(record, kPicsPicURL));
  parameters["content"] = content;
  parameters["type"] = kCommentType;
  parameters["uid"] = user.getUserID();
  parameters["uname"] = user.getUserName();
  parameters["ver"] = AppDelegate::getCurrentVersion();
  _bottomView->startAnimation();
  // Set before the request starts, so that an answer can only clear it afterwards. Set after the
  // call, it could stay true and block further comments if the answer came at once.
  isSending_ = true;
  auto weak = platform::weakSelf(this);
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Comment, kAddCommentPath), parameters,
                        {.needAlert = true},
                        [weak](const ApiAnswer& answer, const std::optional<ApiError>&) {
                          // The error argument is left unused; handleCommentAnswer recognises a
                          // failure by a null answer.
                          if (auto self = weak.lock()) self->handleCommentAnswer(answer);
                        });
}

// Clears isSending_ before anything can return. A null answer only stops the bar's animation and
// keeps the draft, so the same text can be sent again.
void PyxoPhotoBrowser::handleCommentAnswer(const ApiAnswer& answer) {
  isSending_ = false;
  if (answer.is_null() || !_bottomView) {
    if (_bottomView) _bottomView->stopAnimationCompleteBlock(nullptr);
    return;
  }
  const platform::Value& record = parsedOrNull(parsedAnswer(answer));
  std::string message = platform::textOf(platform::valueFor(record, "msg"));
  bool accepted = platform::textOf(platform::valueFor(record, "status")) == "1";
  auto weak = platform::weakSelf(this);
  // The server's message waits for the end of the bar's animation. It is captured by value because
  // the block may run after this method has returned.
  _bottomView->stopAnimationCompleteBlock([weak, message] {
    if (auto self = weak.lock()) self->showCommentNotice(message, self->view());
  });
  // Only a status of "1" empties the bar; a refused comment stays there for editing. The list is
  // reloaded in both cases.
  if (accepted) _bottomView->setCommentStr("");
  if (picCommentController_) picCommentController_->loadCommentList(false);
}

// ---- The article's comment page ---------------------------------------------------------------------------

void PyxoPhotoBrowser::doComment() {
  const auto& commentPage = ScreenOpeners::shared().commentPage;
  if (!commentPage) return;
  auto page = commentPage({PortalHosts::urlWithId(PortalHost::MobileWeb, kCommentPagePathFormat, NewsID_), webLink_, NewsID_});
  if (auto parent = container(); parent && page) parent->pushChildViewController(page);
}

}  // namespace vorn
