/*
 * Runs a reply bar that rests as a strip with an edit button and opens over the keyboard into a
 * text panel with send and cancel buttons. Focusing the text view brings up the keyboard, and the
 * keyboard notifications then slide the bar open or fold it. The draft lives in commentStr_:
 * typing copies the text view into it, and each start of editing fills the view from it, so the
 * text outlasts a fold. A send reaches the delegate after a short delay. Most parts are made on
 * first use and painted by usingTheme as they appear.
 */
#include "messages/MessageContentToolBar.h"

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "ui/CommentBarParts.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

}  // namespace

std::shared_ptr<MessageContentToolBar> MessageContentToolBar::init() { return initWithFrame({}); }

// build() runs after make_shared, not in the constructor, because it hands out a shared pointer to
// the bar as button target, and a weak self can be locked only once a shared owner exists.
std::shared_ptr<MessageContentToolBar> MessageContentToolBar::initWithFrame(const Rect& frame) {
  auto bar = std::make_shared<MessageContentToolBar>();
  bar->setFrame(frame);
  bar->build();
  return bar;
}

MessageContentToolBar::~MessageContentToolBar() {
  // The observers were registered under this raw address, so they have to be removed before the
  // address stops being the bar's.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

// line_ and editButton_ come before usingTheme(), which paints line_ without a null check; the
// parts made later are tested there or passed as plain pointers that may be null.
void MessageContentToolBar::build() {
  auto self = platform::weakSelf(this).lock();
  line_ = platform::View::create();
  addSubview(line_);
  editButton_ = commentbar::makeEditButton(kMessageBarEditTitle);
  editButton_->addTarget(self, &MessageContentToolBar::editButtonClicekd, platform::ControlEvent::TouchUpInside);
  addSubview(editButton_);
  usingTheme();

  auto& center = platform::NotificationCenter::defaultCenter();
  const void* owner = static_cast<const void*>(this);
  center.addObserver(owner, platform::kKeyboardWillShowNotification,
                     platform::weakCallback(this, [](MessageContentToolBar& bar, const platform::Notification& n) {
                       bar.keyboardWillShowNotification(n);
                     }));
  center.addObserver(owner, platform::kKeyboardWillHideNotification,
                     platform::weakCallback(this, [](MessageContentToolBar& bar, const platform::Notification& n) {
                       bar.keyboardWillHideNotification(n);
                     }));
}

double MessageContentToolBar::parentWidth() const {
  auto parent = parentView_.lock();
  return parent ? parent->frame().width() : platform::Screen::mainScreen().bounds().width();
}

// Without a parent the height is 0, whereas the width falls back to the screen's, so a vertical
// position means something only after showInView().
double MessageContentToolBar::parentHeight() const {
  auto parent = parentView_.lock();
  return parent ? parent->frame().height() : 0;
}

// ---- Parts made on first use ------------------------------------------------------

const std::shared_ptr<platform::TextView>& MessageContentToolBar::comtentView() {
  // contentView_, cline_ and comtentView_ are set together here, so a non-null comtentView_ means
  // the other two exist as well.
  if (comtentView_) return comtentView_;
  commentbar::InputPanel input = commentbar::makeInputPanel(commentbar::PanelLine::UnderText);
  contentView_ = input.panel;
  cline_ = input.line;
  comtentView_ = input.text;
  comtentView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(platform::weakSelf(this).lock()));
  addSubview(contentView_);
  usingTheme();
  return comtentView_;
}

const std::shared_ptr<platform::Label>& MessageContentToolBar::placeHolderLabel() {
  if (placeHolderLabel_) return placeHolderLabel_;
  // The label sits inside contentView_, which is null until comtentView() has run.
  comtentView();
  placeHolderLabel_ = commentbar::makePlaceholder(kMessageBarPlaceholder);
  placeHolderLabel_->setHidden(true);
  contentView_->addSubview(placeHolderLabel_);
  usingTheme();
  return placeHolderLabel_;
}

const std::shared_ptr<platform::Button>& MessageContentToolBar::sendButton() {
  if (sendButton_) return sendButton_;
  sendButton_ = commentbar::makeSendButton(kMessageBarSendTitle);
  sendButton_->addTarget(platform::weakSelf(this).lock(), &MessageContentToolBar::sendButtonClicked,
                         platform::ControlEvent::TouchUpInside);
  sendButton_->setEnabled(enable_);
  addSubview(sendButton_);
  usingTheme();
  return sendButton_;
}

const std::shared_ptr<platform::Button>& MessageContentToolBar::cancelButton() {
  if (cancelButton_) return cancelButton_;
  cancelButton_ = commentbar::makeCancelButton(kMessageBarCancelTitle);
  cancelButton_->addTarget(platform::weakSelf(this).lock(), &MessageContentToolBar::cancelButtonClicked,
                           platform::ControlEvent::TouchUpInside);
  addSubview(cancelButton_);
  usingTheme();
  return cancelButton_;
}

const std::shared_ptr<platform::Label>& MessageContentToolBar::tipLabel() {
  if (tipLabel_) return tipLabel_;
  tipLabel_ = commentbar::makeTipLabel(kMessageBarTipTitle);
  addSubview(tipLabel_);
  usingTheme();
  return tipLabel_;
}

// Reads the members and not the getters: each getter calls back into this method, and painting
// would otherwise create parts nobody has asked for.
void MessageContentToolBar::usingTheme() {
  const bool day = isDayTheme();
  setBackgroundColor(day ? Color::rgb255(244, 244, 244) : Color::rgb255(49, 50, 55));
  const Color line = day ? Color::rgb255(204, 204, 204) : Color::black();
  line_->setBackgroundColor(line);
  if (cline_) cline_->setBackgroundColor(line);
  commentbar::paintSharedParts({.editButton = editButton_.get(), .panel = contentView_.get(),
                                .text = comtentView_.get(), .placeholder = placeHolderLabel_.get(),
                                .tip = tipLabel_.get(), .send = sendButton_.get(), .cancel = cancelButton_.get(),
                                .progress = progressView_.get()});
  if (comtentView_ && isSystemSevenOrEight())
    comtentView_->setKeyboardAppearance(day ? platform::KeyboardAppearance::Default : platform::KeyboardAppearance::Dark);
}

// ---- Layout -----------------------------------------------------------------------

void MessageContentToolBar::showInView(const std::shared_ptr<platform::View>& parent) {
  // The parent is stored before the layout because parentWidth() and parentHeight() read it. A
  // null parent still gets the bar laid out, but adds it nowhere.
  parentView_ = parent;
  layOutMySubviews();
  if (parent) parent->addSubview(shared_from_this());
}

void MessageContentToolBar::layOutMySubviews() {
  comtentView()->setText(commentStr_);
  const double pw = parentWidth();
  setFrame(commentbar::restingFrame(parentHeight(), pw));
  // Comes after setFrame(), since the width is taken from the bar's own new bounds.
  line_->setFrame({0, 0, bounds().width(), 0.5});
  editButton_->setFrame(commentbar::editButtonFrame(pw, 12));
}

void MessageContentToolBar::setEnable(bool enabled) {
  enable_ = enabled;
  editButton_->setEnabled(enabled);
  sendButton()->setEnabled(enabled);
}

void MessageContentToolBar::setHidden(bool hidden) {
  commentbar::slideHidden(shared_from_this(), hidden, parentHeight());
}

// ---- Editing ----------------------------------------------------------------------

bool MessageContentToolBar::becomeFirstResponder() { return comtentView()->becomeFirstResponder(); }

// Tests the member so that merely asking does not build the text view; before first use the answer
// is false.
bool MessageContentToolBar::isFirstResponder() const { return comtentView_ && comtentView_->isFirstResponder(); }

// Tells the delegate even if no text view exists yet. hidenKeyBoard() drops the focus without that
// call.
bool MessageContentToolBar::resignFirstResponder() {
  if (comtentView_) comtentView_->resignFirstResponder();
  tellStateChanged();
  return true;
}

void MessageContentToolBar::hidenKeyBoard() {
  if (comtentView_) comtentView_->resignFirstResponder();
}

void MessageContentToolBar::tellStateChanged() {
  if (auto d = delegate()) d->messageContentToolBarViewFirstResponesderStateChanged(*this);
}

std::string MessageContentToolBar::placeholderText() const {
  return holderStr_.empty() ? std::string(kMessageBarPlaceholder) : holderStr_;
}

void MessageContentToolBar::editButtonClicekd() {
  // Called for its side effect: contentView_ on the next line is null until the panel has been
  // made.
  comtentView();
  contentView_->setHidden(false);
  comtentView_->becomeFirstResponder();
}

// Folding empties the text view, so the draft is put back here. With "abc" in commentStr_ the view
// shows "abc", send is enabled and the placeholder hidden; with an empty draft send is disabled
// and the placeholder shows.
void MessageContentToolBar::textViewDidBeginEditing(platform::TextView& textView) {
  textView.setText(commentStr_);
  sendButton()->setEnabled(!commentStr_.empty());
  sendButton_->setHidden(false);
  placeHolderLabel()->setText(placeholderText());
  placeHolderLabel_->setHidden(!commentStr_.empty());
  tellStateChanged();
}

bool MessageContentToolBar::shouldChangeTextInRange(platform::TextView& textView, platform::TextRange range,
                                                    const std::string& text) {
  (void)range;
  // The return key sends, and returning false keeps the line break out of the text. Only a lone
  // "\n" counts: a pasted "a\nb" goes in as ordinary text.
  if (text == "\n") {
    sendButtonClicked();
    return false;
  }
  // The change is not applied yet, so text() is still the old text: typing "a" into an empty view
  // leaves the placeholder up until textViewDidChange() hides it.
  placeHolderLabel()->setHidden(!textView.text().empty());
  return true;
}

void MessageContentToolBar::textViewDidChange(platform::TextView& textView) {
  commentStr_ = textView.text();
  sendButton()->setEnabled(!commentStr_.empty());
  placeHolderLabel()->setText(placeholderText());
  placeHolderLabel_->setHidden(!commentStr_.empty());
  if (auto d = delegate()) d->textDidChanged(*this, textView);
}

void MessageContentToolBar::textViewDidEndEditing(platform::TextView& textView) {
  (void)textView;
  sendButton()->setHidden(true);
  placeHolderLabel()->setHidden(true);
  // A placeholder set for one opening lasts until editing ends.
  holderStr_.clear();
}

// ---- Sending and cancelling -------------------------------------------------------

void MessageContentToolBar::sendButtonClicked() {
  // Holds the bar weakly, so nothing is sent if it is gone when the delay ends. The keyboard may
  // fold the bar meanwhile and empty the text view, but commentStr_ still has the draft.
  platform::dispatchAfter(kMessageBarSendDelay,
                          platform::weakCallback(this, [](MessageContentToolBar& bar) { bar.sendAction(); }));
  comtentView()->resignFirstResponder();
  tellStateChanged();
}

void MessageContentToolBar::sendAction() {
  if (auto d = delegate()) d->sendButtonClicked(*this, *sendButton());
}

// Cancelling only closes the keyboard; commentStr_ is kept and returns at the next opening.
void MessageContentToolBar::cancelButtonClicked() {
  comtentView()->resignFirstResponder();
  tellStateChanged();
}

// ---- Keyboard following -----------------------------------------------------------

void MessageContentToolBar::keyboardWillShowNotification(const platform::Notification& notification) {
  // Another input's keyboard leaves the bar where it is.
  if (!isFirstResponder()) return;
  // Marks the keyboard as this bar's own, which is what the hide notification tests, as focus is
  // already lost by then.
  open_ = true;
  keyBoardHeight_ = commentbar::slideOpenOverKeyboard(
      platform::weakSelf(this).lock(), notification, parentHeight(), parentWidth(),
      {{comtentView_, sendButton(), cancelButton(), tipLabel(), contentView_}, editButton_, comtentView_},
      [weak = platform::weakSelf(this)] {
        // The draft is read when this is called, not when the slide starts, and the weak pointer
        // keeps the callback from prolonging the bar's life.
        auto bar = weak.lock();
        return bar ? bar->commentStr() : std::string();
      });
}

// The platform has already taken the text view's first-responder state when
// the keyboard announces that it hides, so the bar folds when it stands open
// over its own keyboard.
void MessageContentToolBar::keyboardWillHideNotification(const platform::Notification& notification) {
  if (!open_) return;
  open_ = false;
  // Clears the view alone; commentStr_ must survive. The pointer is set here, since open_ becomes
  // true only while the text view has focus.
  comtentView_->setText("");
  // Places the strip at the parent's foot: were kRestHeight 44 in a parent 480 high, its top would
  // be at 436.
  const Rect folded{0, parentHeight() - commentbar::kRestHeight, bounds().width(), commentbar::kRestHeight};
  keyBoardHeight_ = commentbar::slideFolded(platform::weakSelf(this).lock(), notification, folded,
                                            {editButton_, {contentView_, cancelButton(), sendButton(), tipLabel()}});
}

// ---- Sending progress -------------------------------------------------------------

void MessageContentToolBar::startAnimation() {
  // The progress view is made once and reused by later sends.
  if (!progressView_) {
    progressView_ = platform::View::create();
    addSubview(progressView_);
    usingTheme();
  }
  sendButton()->setEnabled(false);
  comtentView()->setEditable(false);
  commentbar::startProgress(progressView_, bounds().width());
}

// Send comes back only if there is a draft to send. When no progress was ever started, done is
// called at once, if given; otherwise it is handed on to finishProgress().
void MessageContentToolBar::stopAnimationCompleteBlock(std::function<void()> done) {
  sendButton()->setEnabled(!commentStr_.empty());
  comtentView()->setEditable(true);
  if (!progressView_) {
    if (done) done();
    return;
  }
  commentbar::finishProgress(progressView_, bounds().width(), std::move(done));
}

}  // namespace vorn
