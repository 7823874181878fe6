/*
 * Runs a bar that rests with an edit button, a fav button and an optional contents button, and
 * opens into a comment panel while the keyboard is up for it. build makes the resting parts and
 * listens for the keyboard, showInView lays the bar out and adds the input parts, and
 * keyboardWillShow and keyboardWillHide switch between the two states. commentStr_ carries the
 * draft across those switches, because the text view is emptied each time the keyboard hides.
 * Button taps and text changes are passed on to the delegate.
 */
#include "news/NewsBottomBarView.h"

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "ui/CommentBarParts.h"

namespace vorn {

using platform::Color;
namespace ControlState = platform::ControlState;
using platform::Rect;

namespace {

// Where the bar's top comes to rest when the keyboard hides, by kind of screen; layOutMySubviews
// takes its position from commentbar::restingFrame instead.
constexpr double kRestingShortY = 409;
constexpr double kRestingTallY = 497;

// The systems that lay the bar out 20 points higher (their views start under the status bar).

}  // namespace

NewsBottomBarView::NewsBottomBarView() : View(Rect()) {}

// Both observers were added in build with this same address as owner, so one call takes them away.
NewsBottomBarView::~NewsBottomBarView() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

// Construction takes two steps because build calls shared_from_this, which works only once a
// shared_ptr owns the bar.
std::shared_ptr<NewsBottomBarView> NewsBottomBarView::create() {
  auto bar = std::make_shared<NewsBottomBarView>();
  bar->build();
  return bar;
}

void NewsBottomBarView::build() {
  auto self = std::static_pointer_cast<NewsBottomBarView>(shared_from_this());
  _line = platform::View::create();
  addSubview(_line);

  _favButton = platform::Button::buttonWithType(platform::ButtonType::Custom);
  _favButton->setImage(platform::Image::imageNamed(kBottomBarFavImage), ControlState::Normal);
  _favButton->setImage(platform::Image::imageNamed(kBottomBarFavSelectedImage), ControlState::Selected);
  _favButton->setBackgroundColor(Color::clear());
  // Exclusive touch, set on the contents button as well, keeps one of them from being pressed
  // while the other is held.
  _favButton->setExclusiveTouch(true);
  _favButton->addTarget(self, &NewsBottomBarView::favButtonClicked, platform::ControlEvent::TouchUpInside);
  addSubview(_favButton);

  _absButton = platform::Button::buttonWithType(platform::ButtonType::Custom);
  _absButton->setTitle(kBottomBarAbstractTitle, ControlState::Normal);
  _absButton->setTitle(kBottomBarAbstractTitle, ControlState::Disabled);
  _absButton->titleLabel()->setFont(platform::Font::systemFont(15));
  _absButton->setExclusiveTouch(true);
  _absButton->addTarget(self, &NewsBottomBarView::absButtonClicked, platform::ControlEvent::TouchUpInside);
  addSubview(_absButton);

  _sepLine = platform::View::create();
  _sepLine->setHidden(true);
  addSubview(_sepLine);

  _editButton = commentbar::makeEditButton(kBottomBarEditTitle);
  _editButton->addTarget(self, &NewsBottomBarView::editButtonClicekd, platform::ControlEvent::TouchUpInside);
  addSubview(_editButton);

  usingTheme();

  auto& center = platform::NotificationCenter::defaultCenter();
  const void* owner = static_cast<const void*>(this);
  // The notification centre keeps these closures until the destructor removes them. A strong
  // capture would keep the bar alive, so that destructor would never run.
  std::weak_ptr<NewsBottomBarView> weak = self;
  center.addObserver(owner, platform::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
    if (auto bar = weak.lock()) bar->keyboardWillShow(n);
  });
  center.addObserver(owner, platform::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
    if (auto bar = weak.lock()) bar->keyboardWillHide(n);
  });
}

// Gives 0 while no host is set and after the host has gone.
double NewsBottomBarView::hostHeight() const {
  auto host = _parentView.lock();
  return host ? host->bounds().height() : 0;
}

// ---- Layout --------------------------------------------------------------------

void NewsBottomBarView::showInView(const std::shared_ptr<platform::View>& view) {
  // The host is stored before the layout, because layOutMySubviews reads its height through
  // hostHeight. A null view leaves that height at 0 and the bar is added nowhere.
  _parentView = view;
  layOutMySubviews();
  if (view) view->addSubview(shared_from_this());
}

void NewsBottomBarView::layOutMySubviews() {
  // The text view is filled on the next line, so it has to exist by now.
  ensureExpandedParts();
  comtentView_->setText(commentStr_);
  const double w = screenWidth();
  setFrame(commentbar::restingFrame(hostHeight(), w));
  _line->setFrame({0, 0, w, 0.5});
  _favButton->setFrame({w - 62, 0, 50, 50});
  _absButton->setFrame(Rect());
  _favButton->setHidden(false);
  _absButton->setHidden(false);
  // Version 8 keeps the contents button hidden until the host asks for it.
  if (isSystemEight()) _absButton->setHidden(true);
  // This call has the last word on the contents button, which shows only if hasAbstract_ is set,
  // whatever was chosen above.
  layOutButtons();
}

// Shares out the right end of the bar. On a screen 320 wide with the contents button, fav sits at
// x 208 and the contents button at 258, with the separator on the border between them. Without it,
// fav moves to 258 and the edit button is laid out with 62 instead of 112.
void NewsBottomBarView::layOutButtons() {
  const double w = screenWidth();
  if (hasAbstract_) {
    _editButton->setFrame(commentbar::editButtonFrame(w, 112));
    _favButton->setFrame({w - 112, 0, 50, 50});
    _absButton->setFrame({w - 62, 0, 50, 50});
    _sepLine->setFrame({w - 62, 10, 1, 30});
  } else {
    _editButton->setFrame(commentbar::editButtonFrame(w, 62));
    _favButton->setFrame({w - 62, 0, 50, 50});
  }
  _absButton->setHidden(!hasAbstract_);
  _sepLine->setHidden(!hasAbstract_);
}

// Touches only parts that build makes, so it can be called before the bar is shown.
void NewsBottomBarView::setHasAbstract(bool on) {
  hasAbstract_ = on;
  layOutButtons();
  setNeedsLayout();
}

void NewsBottomBarView::setHasFav(bool on) {
  hasFav_ = on;
  _favButton->setSelected(on);
}

void NewsBottomBarView::setEnable(bool on) {
  // The flag is kept as well as passed on, since the text view may not exist yet;
  // ensureExpandedParts applies it when it makes one.
  enable_ = on;
  _favButton->setEnabled(on);
  _absButton->setEnabled(on);
  _editButton->setEnabled(on);
  if (comtentView_) comtentView_->setEditable(on);
}

// The text view and its panel exist from the first layout; the title row's
// controls and the progress line from their first use.
void NewsBottomBarView::ensureExpandedParts() {
  // The text view stands for the whole group: once it exists, the panel, placeholder, cancel
  // button and tip exist too, and later calls change nothing.
  if (comtentView_) return;
  commentbar::InputPanel input = commentbar::makeInputPanel(commentbar::PanelLine::UnderText);
  _contentView = input.panel;
  _cline = input.line;
  comtentView_ = input.text;
  comtentView_->setEditable(enable_);
  comtentView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(
      std::static_pointer_cast<NewsBottomBarView>(shared_from_this())));
  addSubview(_contentView);

  placeHolderLabel_ = commentbar::makePlaceholder(kBottomBarPlaceholder);
  _contentView->addSubview(placeHolderLabel_);

  auto self = std::static_pointer_cast<NewsBottomBarView>(shared_from_this());
  cancelButton_ = commentbar::makeCancelButton(kBottomBarCancelTitle);
  cancelButton_->addTarget(self, &NewsBottomBarView::cancelButtonClicked, platform::ControlEvent::TouchUpInside);
  addSubview(cancelButton_);

  tipLabel_ = commentbar::makeTipLabel(kBottomBarTipTitle);
  addSubview(tipLabel_);
  // The colours are set again because the pass in build ran before these parts existed.
  usingTheme();
}

// The progress line and the send button are made together, so code that has called this may use
// either one.
void NewsBottomBarView::ensureSendButton() {
  if (sendButton_) return;
  auto self = std::static_pointer_cast<NewsBottomBarView>(shared_from_this());
  _progressView = platform::View::create();
  addSubview(_progressView);
  sendButton_ = commentbar::makeSendButton(kBottomBarSendTitle);
  sendButton_->addTarget(self, &NewsBottomBarView::sendButtonClicked, platform::ControlEvent::TouchUpInside);
  addSubview(sendButton_);
  usingTheme();
}

// Colours are chosen when a part is made; the bar does not follow later theme changes.
void NewsBottomBarView::usingTheme() {
  const bool day = isDayTheme();
  setBackgroundColor(day ? Color::white() : Color::rgb255(49, 50, 55));
  _line->setBackgroundColor(day ? Color::rgb255(227, 227, 227) : Color::black());
  _absButton->setTitleColor(day ? Color::rgb255(52, 161, 217) : Color::rgb255(61, 132, 170), ControlState::Normal);
  _absButton->setTitleColor(day ? Color::rgb255(162, 218, 247) : Color::rgb255(41, 81, 103), ControlState::Highlighted);
  _favButton->setAlpha(day ? 1.0 : 0.5);
  _sepLine->setBackgroundColor(day ? Color::rgb255(227, 227, 227) : Color::rgb255(55, 57, 62));
  // The line is null until ensureExpandedParts has run, and the parts handed over below may be
  // null for the same reason.
  if (_cline) _cline->setBackgroundColor(day ? Color::rgb255(204, 204, 204) : Color::black());
  commentbar::paintSharedParts({.editButton = _editButton.get(), .panel = _contentView.get(), .text = comtentView_.get(),
                                .placeholder = placeHolderLabel_.get(), .tip = tipLabel_.get(), .send = sendButton_.get(),
                                .cancel = cancelButton_.get(), .progress = _progressView.get()});
}

// ---- Editing -------------------------------------------------------------------

void NewsBottomBarView::editButtonClicekd() {
  ensureExpandedParts();
  // The last keyboardWillHide hid the panel, so it is shown again before the text view takes the
  // focus. The rest of the open state follows in keyboardWillShow.
  _contentView->setHidden(false);
  endEditing(true);
  comtentView_->becomeFirstResponder();
}

// Focus asked of the bar goes to its text view, which is made first if need be. isFirstResponder
// and resignFirstResponder pass the question on too but make nothing: without a text view the bar
// has no focus, and resigning counts as done.
bool NewsBottomBarView::becomeFirstResponder() {
  ensureExpandedParts();
  comtentView_->becomeFirstResponder();
  return true;
}

bool NewsBottomBarView::isFirstResponder() const { return comtentView_ && comtentView_->isFirstResponder(); }

bool NewsBottomBarView::resignFirstResponder() { return comtentView_ ? comtentView_->resignFirstResponder() : true; }

void NewsBottomBarView::textViewDidBeginEditing(platform::TextView& textView) {
  // keyboardWillHide emptied the text view, so the kept draft is written back at the selection.
  textView.replaceRange(textView.selectedRange(), commentStr_);
  ensureSendButton();
  sendButton_->setEnabled(!commentStr_.empty());
  if (!textView.text().empty()) placeHolderLabel_->setHidden(true);
  if (auto d = delegate()) d->newsBottomBarViewBecomeFirstResponesderStateChanged(*this);
}

void NewsBottomBarView::keyboardWillShow(const platform::Notification& notification) {
  // The keyboard may have come up for some other input on the page; the bar opens only when its
  // own text view has the focus.
  if (!isFirstResponder()) return;
  const Rect end = platform::Keyboard::endFrame(notification);
  const double duration = platform::Keyboard::animationDuration(notification);
  const int curve = platform::Keyboard::animationCurve(notification);
  // The send button is shown on the next line, and this may be its first use.
  ensureSendButton();
  sendButton_->setHidden(false);
  cancelButton_->setHidden(false);
  tipLabel_->setHidden(false);
  _contentView->setHidden(false);
  _editButton->setHidden(true);
  _favButton->setHidden(true);
  _absButton->setHidden(true);
  _sepLine->setHidden(true);
  keyBoardHeight_ = end.height();
  const Rect open = commentbar::openFrame(hostHeight(), keyBoardHeight_, screenWidth());
  // The animation holds the bar weakly, so a bar that goes away meanwhile is skipped in both
  // closures.
  auto weak = platform::weakSelf(this);
  View::animate(
      duration, 0, commentbar::curveOptions(curve), [weak, open] {
        if (auto bar = weak.lock()) bar->setFrame(open);
      },
      [weak](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        // The caret goes behind the draft, at a position counted in UTF-16 units, not bytes: "né"
        // is 3 bytes in UTF-8 but gives 2.
        const std::size_t end = platform::utf16Length(bar->commentStr_);
        bar->comtentView_->setSelectedRange({end, 0});
        if (bar->comtentView_->text().empty()) bar->comtentView_->setText(bar->commentStr_);
      });
}

bool NewsBottomBarView::shouldChangeTextInRange(platform::TextView& textView, platform::TextRange,
                                                const std::string& text) {
  // The return key sends the comment, and returning false keeps the line break out of the text.
  // Only a lone newline matches, so pasted text that merely contains line breaks is inserted as it
  // is.
  if (text == "\n") {
    sendButtonClicked();
    return false;
  }
  // The text is still the one from before the change, so at the first typed letter the placeholder
  // stays until textViewDidChange hides it.
  if (!textView.text().empty()) placeHolderLabel_->setHidden(true);
  return true;
}

void NewsBottomBarView::textViewDidChange(platform::TextView& textView) {
  // The draft is copied at each change, so that it outlasts the emptying of the text view when the
  // keyboard hides.
  commentStr_ = textView.text();
  ensureSendButton();
  sendButton_->setEnabled(!commentStr_.empty());
  placeHolderLabel_->setHidden(!textView.text().empty());
  if (auto d = delegate()) d->textDidChanged(*this, textView);
}

void NewsBottomBarView::textViewDidEndEditing(platform::TextView&) {
  // The send button may not have been made yet.
  if (sendButton_) sendButton_->setHidden(true);
  placeHolderLabel_->setHidden(true);
  if (auto d = delegate()) d->newsBottomBarViewBecomeFirstResponesderStateChanged(*this);
}

void NewsBottomBarView::cancelButtonClicked() {
  // Cancelling gives up the focus and leaves commentStr_ alone, so the draft returns at the next
  // edit.
  comtentView_->resignFirstResponder();
  if (auto d = delegate()) d->newsBottomBarViewBecomeFirstResponesderStateChanged(*this);
}

void NewsBottomBarView::keyboardWillHide(const platform::Notification& notification) {
  // There is no focus check here, so another input's keyboard can bring control here before the
  // first layout; the parts used below are made if they are missing.
  ensureExpandedParts();
  keyBoardHeight_ = platform::Keyboard::endFrame(notification).height();
  const double duration = platform::Keyboard::animationDuration(notification);
  const int curve = platform::Keyboard::animationCurve(notification);
  // The draft stays in commentStr; the text view is refilled when editing starts again.
  comtentView_->setText("");
  _favButton->setHidden(false);
  _editButton->setHidden(false);
  _contentView->setHidden(true);
  cancelButton_->setHidden(true);
  if (sendButton_) sendButton_->setHidden(true);
  tipLabel_->setHidden(true);
  const double y = isTallScreen() ? kRestingTallY : kRestingShortY;
  const Rect rest{0, y, screenWidth(), kBottomBarHeight};
  auto weak = platform::weakSelf(this);
  View::animate(duration, 0, commentbar::curveOptions(curve), [weak, rest] {
    auto bar = weak.lock();
    if (!bar) return;
    bar->setFrame(rest);
    // Brings back the contents button and the separator, which keyboardWillShow hid, but only if
    // hasAbstract_ is set; the lines before the animation show fav and edit alone.
    bar->layOutButtons();
  });
}

// ---- Actions -------------------------------------------------------------------

void NewsBottomBarView::favButtonClicked() {
  // The tap itself leaves hasFav_ and the button's selected look as they are; those change through
  // setHasFav.
  if (auto d = delegate()) d->favButtonClicked(*this, *_favButton);
}

void NewsBottomBarView::absButtonClicked() {
  if (auto d = delegate()) d->absButtonClicked(*this, *_absButton);
}

// The send button and the return key both lead here. The delegate hears of it after
// kBottomBarSendDelay, and not at all if the bar has gone by then.
void NewsBottomBarView::sendButtonClicked() {
  platform::dispatchAfter(kBottomBarSendDelay, [weak = platform::weakSelf(this)] {
    if (auto bar = weak.lock()) bar->sendAction();
  });
}

void NewsBottomBarView::sendAction() {
  // The delegate receives the button by reference, so it must exist even when the return key was
  // used.
  ensureSendButton();
  if (auto d = delegate()) d->sendButtonClicked(*this, *sendButton_);
}

// ---- Progress line -------------------------------------------------------------

void NewsBottomBarView::startAnimation() {
  ensureSendButton();
  sendButton_->setEnabled(false);
  comtentView_->setEditable(false);
  commentbar::startProgress(_progressView, bounds().width());
}

void NewsBottomBarView::stopAnimationWithBlock(std::function<void()> done) {
  ensureSendButton();
  // An empty draft does not enable the send button, the same rule that textViewDidChange keeps.
  if (!commentStr_.empty()) sendButton_->setEnabled(true);
  comtentView_->setEditable(true);
  commentbar::finishProgress(_progressView, bounds().width(), std::move(done));
}

// ---- Hiding --------------------------------------------------------------------

void NewsBottomBarView::setHidden(bool hidden) { commentbar::slideHidden(shared_from_this(), hidden, hostHeight()); }

}  // namespace vorn
