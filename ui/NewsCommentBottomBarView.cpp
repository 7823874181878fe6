/*
 * Runs a comment bar that rests at the bottom of its parent and opens into an input panel when the
 * keyboard comes. The draft lives in commentStr_; the text view is only its editor, emptied when
 * the bar folds and refilled when editing begins. Text view callbacks update the draft, the send
 * button and the placeholder, keyboard notifications open and fold the bar, and the delegate hears
 * of edits, sending and focus changes. Most parts are built by their getters on first use, so code
 * that touches a field directly relies on its getter having run before.
 */
#include "ui/NewsCommentBottomBarView.h"

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "ui/CommentBarParts.h"

namespace vorn {

using platform::Color;
namespace ControlState = platform::ControlState;
using platform::Rect;

NewsCommentBottomBarView::NewsCommentBottomBarView() : View(Rect()) {}

NewsCommentBottomBarView::~NewsCommentBottomBarView() {
  // Has to be the same key as `owner` in build(). Both cast from this class; a cast from one of
  // several base classes could give another address.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

std::shared_ptr<NewsCommentBottomBarView> NewsCommentBottomBarView::create() {
  auto bar = std::make_shared<NewsCommentBottomBarView>();
  // Separate from the constructor because build() needs shared_from_this(), which requires an
  // owning shared_ptr.
  bar->build();
  return bar;
}

void NewsCommentBottomBarView::build() {
  auto self = std::static_pointer_cast<NewsCommentBottomBarView>(shared_from_this());
  _line = platform::View::create();
  addSubview(_line);

  _editButton = commentbar::makeEditButton(kCommentBarEditTitle);
  _editButton->addTarget(self, &NewsCommentBottomBarView::editButtonClicekd, platform::ControlEvent::TouchUpInside);
  addSubview(_editButton);

  // Comes after the line and the edit button are made, since usingTheme() uses both without a null
  // check.
  usingTheme();

  auto& center = platform::NotificationCenter::defaultCenter();
  const void* owner = static_cast<const void*>(this);
  // Weak, because a strong pointer in the observers would keep the bar alive, and its destructor,
  // which removes them, would never run.
  std::weak_ptr<NewsCommentBottomBarView> weak = self;
  center.addObserver(owner, platform::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
    if (auto bar = weak.lock()) bar->keyboardWillShow(n);
  });
  center.addObserver(owner, platform::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
    if (auto bar = weak.lock()) bar->keyboardWillHide(n);
  });
}

double NewsCommentBottomBarView::parentWidth() const {
  auto parent = _parentView.lock();
  // Before showInView(), or once the parent is gone, the width falls back to the screen's, while
  // parentHeight() gives 0.
  return parent ? parent->bounds().width() : screenWidth();
}

double NewsCommentBottomBarView::parentHeight() const {
  auto parent = _parentView.lock();
  return parent ? parent->bounds().height() : 0;
}

// ---- Parts made on first use ------------------------------------------------------

const std::shared_ptr<platform::TextView>& NewsCommentBottomBarView::comtentView() {
  if (comtentView_) return comtentView_;
  commentbar::InputPanel input = commentbar::makeInputPanel(commentbar::PanelLine::OverText);
  // Panel, line and text view are set together, so once comtentView_ exists the other two may be
  // used as well.
  _contentView = input.panel;
  _cline = input.line;
  comtentView_ = input.text;
  comtentView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(
      std::static_pointer_cast<NewsCommentBottomBarView>(shared_from_this())));
  addSubview(_contentView);
  // Called after the fields are set, so that the new parts are among those painted.
  usingTheme();
  return comtentView_;
}

const std::shared_ptr<platform::Label>& NewsCommentBottomBarView::placeHolderLabel() {
  if (placeHolderLabel_) return placeHolderLabel_;
  // Called for its side effect: it makes _contentView, the placeholder's parent.
  comtentView();
  placeHolderLabel_ = commentbar::makePlaceholder(kCommentBarPlaceholder);
  _contentView->addSubview(placeHolderLabel_);
  usingTheme();
  return placeHolderLabel_;
}

const std::shared_ptr<platform::Button>& NewsCommentBottomBarView::sendButton() {
  if (sendButton_) return sendButton_;
  auto self = std::static_pointer_cast<NewsCommentBottomBarView>(shared_from_this());
  // The progress view has no getter of its own and exists only after sendButton() has run; the
  // animation methods count on that.
  _progressView = platform::View::create();
  addSubview(_progressView);
  sendButton_ = commentbar::makeSendButton(kCommentBarSendTitle);
  sendButton_->addTarget(self, &NewsCommentBottomBarView::sendButtonClicked, platform::ControlEvent::TouchUpInside);
  addSubview(sendButton_);
  usingTheme();
  return sendButton_;
}

const std::shared_ptr<platform::Button>& NewsCommentBottomBarView::cancelButton() {
  if (cancelButton_) return cancelButton_;
  auto self = std::static_pointer_cast<NewsCommentBottomBarView>(shared_from_this());
  cancelButton_ = commentbar::makeCancelButton(kCommentBarCancelTitle);
  cancelButton_->addTarget(self, &NewsCommentBottomBarView::cancelButtonClicked, platform::ControlEvent::TouchUpInside);
  addSubview(cancelButton_);
  usingTheme();
  return cancelButton_;
}

const std::shared_ptr<platform::Label>& NewsCommentBottomBarView::tipLabel() {
  if (tipLabel_) return tipLabel_;
  tipLabel_ = commentbar::makeTipLabel(kCommentBarTipTitle);
  addSubview(tipLabel_);
  usingTheme();
  return tipLabel_;
}

const std::string& NewsCommentBottomBarView::tipText() const {
  // The result is a reference, so the empty case needs a string that outlives the call. Asking for
  // the text does not create the label.
  static const std::string kNone;
  return tipLabel_ ? tipLabel_->text() : kNone;
}

// The bar does not follow later theme changes: each part takes the colours of
// the moment it is made.
void NewsCommentBottomBarView::usingTheme() {
  const bool day = isDayTheme();
  setBackgroundColor(day ? Color::rgb255(244, 244, 244) : Color::rgb255(49, 50, 55));
  const Color line = day ? Color::rgb255(204, 204, 204) : Color::black();
  _line->setBackgroundColor(line);
  if (_cline) _cline->setBackgroundColor(line);
  // On the first call, from build(), every pointer except the edit button's is still null.
  commentbar::paintSharedParts({.editButton = _editButton.get(), .panel = _contentView.get(), .text = comtentView_.get(),
                                .placeholder = placeHolderLabel_.get(), .tip = tipLabel_.get(), .send = sendButton_.get(),
                                .cancel = cancelButton_.get(), .progress = _progressView.get()});
}

// ---- Layout -----------------------------------------------------------------------

void NewsCommentBottomBarView::showInView(const std::shared_ptr<platform::View>& view) {
  // Stored before the layout, which takes its sizes from the parent. A null view is laid out with
  // the fallback sizes and attached nowhere.
  _parentView = view;
  layOutMySubviews();
  if (view) view->addSubview(shared_from_this());
}

void NewsCommentBottomBarView::layOutMySubviews() {
  // Makes the input panel if there is none yet and puts the current draft into it.
  comtentView()->setText(commentStr_);
  const double pw = parentWidth();
  setFrame(commentbar::restingFrame(parentHeight(), pw));
  _line->setFrame({0, 0, bounds().width(), 0.5});
  _editButton->setFrame(commentbar::editButtonFrame(pw, 12));
}

void NewsCommentBottomBarView::setEnable(bool enabled) {
  _editButton->setEnabled(enabled);
  // Looks at the text view, not at the draft. After keyboardWillHide() has emptied the view, the
  // send button goes off here even with a draft, and textViewDidBeginEditing() sets it again from
  // the draft.
  sendButton()->setEnabled(enabled && !comtentView()->text().empty());
}

// The edit button carries the bar's enabled state; there is no separate flag.
bool NewsCommentBottomBarView::isEnabled() const { return _editButton->isEnabled(); }

// ---- Editing ----------------------------------------------------------------------

bool NewsCommentBottomBarView::becomeFirstResponder() { return comtentView()->becomeFirstResponder(); }

bool NewsCommentBottomBarView::resignFirstResponder() {
  // Uses the field, not the getter, so that giving up focus does not build an input panel. The
  // delegate is told even if nothing had focus.
  if (comtentView_) comtentView_->resignFirstResponder();
  tellStateChanged();
  return true;
}

bool NewsCommentBottomBarView::isFirstResponder() const { return comtentView_ && comtentView_->isFirstResponder(); }

void NewsCommentBottomBarView::tellStateChanged() {
  if (auto d = delegate()) d->newsCommentBottomBarViewFirstResponesderStateChanged(*this);
}

std::string NewsCommentBottomBarView::placeholderText() const {
  return holderStr_.empty() ? std::string(kCommentBarPlaceholder) : holderStr_;
}

void NewsCommentBottomBarView::editButtonClicekd() {
  // The delegate comes first, so a placeholder it sets now is already in holderStr_ when editing
  // begins and the label is filled.
  if (auto d = delegate()) d->editButtonClicked(*this, *_editButton);
  // Ensures that _contentView and comtentView_ exist before they are used directly below.
  comtentView();
  _contentView->setHidden(false);
  // Ends editing inside the bar first, so the text view takes focus afresh on the next line.
  endEditing(true);
  comtentView_->becomeFirstResponder();
}

void NewsCommentBottomBarView::textViewDidBeginEditing(platform::TextView& textView) {
  // Brings back the draft that folding took out of the view.
  textView.setText(commentStr_);
  sendButton()->setEnabled(!commentStr_.empty());
  sendButton_->setHidden(false);
  // The getter builds the label if needed, which is why the field can be used directly further
  // down.
  placeHolderLabel()->setText(placeholderText());
  // The tip keeps the picture wording once it has taken it.
  if (holderStr_ == kCommentBarPictureHolder && tipLabel_) tipLabel_->setText(kCommentBarPictureTip);
  placeHolderLabel_->setHidden(!commentStr_.empty());
  tellStateChanged();
}

void NewsCommentBottomBarView::textViewDidChange(platform::TextView& textView) {
  // The draft follows every edit. This relies on setText() from code not arriving here: the
  // setText("") in keyboardWillHide() would otherwise wipe the draft.
  commentStr_ = textView.text();
  sendButton()->setEnabled(!commentStr_.empty());
  placeHolderLabel()->setText(placeholderText());
  placeHolderLabel_->setHidden(!textView.text().empty());
  if (auto d = delegate()) d->textDidChanged(*this, textView);
}

bool NewsCommentBottomBarView::shouldChangeTextInRange(platform::TextView& textView, platform::TextRange,
                                                       const std::string& text) {
  // The return key sends, and false keeps the line break out of the text. Only a lone line break
  // counts; pasted text that contains one among other characters is inserted as usual.
  if (text == "\n") {
    sendButtonClicked();
    return false;
  }
  // The view still holds the text from before this change; textViewDidChange() sets the label
  // again from the new text.
  placeHolderLabel()->setHidden(!textView.text().empty());
  return true;
}

void NewsCommentBottomBarView::textViewDidEndEditing(platform::TextView&) {
  sendButton()->setHidden(true);
  placeHolderLabel()->setHidden(true);
  // A placeholder set for one edit (a reply's, say) lasts only until the keyboard closes.
  holderStr_.clear();
}

void NewsCommentBottomBarView::sendButtonClicked() {
  // The delegate is asked to send only after the delay, while focus is given up right away. The
  // draft survives the folding in commentStr_, so it is still there by then; if the bar is gone,
  // nothing is sent.
  platform::dispatchAfter(kCommentBarSendDelay, [weak = platform::weakSelf(this)] {
    if (auto bar = weak.lock()) bar->sendAction();
  });
  comtentView()->resignFirstResponder();
  tellStateChanged();
}

void NewsCommentBottomBarView::sendAction() {
  if (auto d = delegate()) d->sendButtonClicked(*this, *sendButton());
}

void NewsCommentBottomBarView::cancelButtonClicked() {
  // Cancelling closes the keyboard but leaves commentStr_ alone, so the next edit continues the
  // same draft.
  comtentView()->resignFirstResponder();
  tellStateChanged();
}

// ---- Keyboard following -----------------------------------------------------------

void NewsCommentBottomBarView::keyboardWillShow(const platform::Notification& notification) {
  // The notification comes for any text field's keyboard; the bar moves only for its own.
  if (!isFirstResponder()) return;
  open_ = true;
  // The text view and its panel exist here, since isFirstResponder() is false without them; the
  // getters make whatever else is missing. The last argument reads the draft at the time it is
  // called and gives an empty string once the bar is gone.
  keyBoardHeight_ = commentbar::slideOpenOverKeyboard(
      platform::weakSelf(this).lock(), notification, parentHeight(), parentWidth(),
      {{comtentView_, sendButton(), cancelButton(), tipLabel(), _contentView}, _editButton, comtentView_},
      [weak = platform::weakSelf(this)] {
        auto bar = weak.lock();
        return bar ? bar->commentStr() : std::string();
      });
}

// The platform has already taken the text view's first-responder state when
// the keyboard announces that it hides, so the bar folds when it stands open.
void NewsCommentBottomBarView::keyboardWillHide(const platform::Notification& notification) {
  // open_ is set only after the bar's own text view had focus, so comtentView_ cannot be null
  // below, and another field's keyboard does not fold the bar.
  if (!open_) return;
  open_ = false;
  // The draft stays in commentStr; the text view is refilled when editing starts again.
  comtentView_->setText("");
  // The resting place is worked out from the parent's height now, so a parent resized while the
  // bar was open is taken into account.
  const Rect rest{0, parentHeight() - kCommentBarHeight, bounds().width(), kCommentBarHeight};
  keyBoardHeight_ = commentbar::slideFolded(platform::weakSelf(this).lock(), notification, rest,
                                            {_editButton, {_contentView, cancelButton(), sendButton(), tipLabel()}});
}

// ---- Sending progress -------------------------------------------------------------

void NewsCommentBottomBarView::startAnimation() {
  // Has to stay ahead of startProgress(), as the getter is what makes _progressView.
  sendButton()->setEnabled(false);
  comtentView()->setEditable(false);
  commentbar::startProgress(_progressView, bounds().width());
}

void NewsCommentBottomBarView::stopAnimationCompleteBlock(std::function<void()> done) {
  // Goes by the draft instead of simply switching on: if the draft was cleared in the meantime,
  // there is nothing to send and the button stays off.
  sendButton()->setEnabled(!commentStr_.empty());
  comtentView()->setEditable(true);
  commentbar::finishProgress(_progressView, bounds().width(), std::move(done));
}

// ---- Hiding -----------------------------------------------------------------------

void NewsCommentBottomBarView::setHidden(bool hidden) {
  // Needs a bar held by a shared_ptr, as create() makes it, and a parent from showInView(),
  // without which the height passed is 0.
  commentbar::slideHidden(shared_from_this(), hidden, parentHeight());
}

}  // namespace vorn
