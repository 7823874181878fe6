#include "ui/NewsCommentBottomBarView.h"

#include "core/AppDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorn {

using platform::Color;
namespace ControlState = platform::ControlState;
using platform::Rect;

namespace {

constexpr double kTitleRowHeight = 44;
constexpr double kStripHeight = 2;
// How far short of the whole width the line runs while sending.
constexpr double kStripShortfall = 35;

bool isDay() { return AppDelegate::getCurrentMode() == kThemeModeNormal; }

// The systems that lay the bar out 20 points higher (their views start under the status bar).
bool isSevenOrEight() { return platform::Device::currentDevice().systemVersionStartsWithAnyOf("78"); }

double screenWidth() { return platform::Screen::mainScreen().bounds().width(); }

// The animation options that follow the keyboard's own curve.
unsigned curveOptions(int curve) { return static_cast<unsigned>(curve) << 16; }

}  // namespace

NewsCommentBottomBarView::NewsCommentBottomBarView() : View(Rect()) {}

NewsCommentBottomBarView::~NewsCommentBottomBarView() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

std::shared_ptr<NewsCommentBottomBarView> NewsCommentBottomBarView::create() {
  auto bar = std::make_shared<NewsCommentBottomBarView>();
  bar->build();
  return bar;
}

void NewsCommentBottomBarView::build() {
  auto self = std::static_pointer_cast<NewsCommentBottomBarView>(shared_from_this());
  _line = platform::View::create();
  addSubview(_line);

  _editButton = platform::Button::buttonWithType(platform::ButtonType::Custom);
  _editButton->setTitle(kCommentBarEditTitle, ControlState::Normal);
  _editButton->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  _editButton->setContentEdgeInsets({0, 10, 0, 0});
  _editButton->titleLabel()->setFont(platform::Font::systemFont(14));
  _editButton->setExclusiveTouch(true);
  _editButton->layer().cornerRadius = 3;
  _editButton->addTarget(self, &NewsCommentBottomBarView::editButtonClicekd, platform::ControlEvent::TouchUpInside);
  addSubview(_editButton);

  usingTheme();

  auto& center = platform::NotificationCenter::defaultCenter();
  const void* owner = static_cast<const void*>(this);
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
  return parent ? parent->bounds().width() : screenWidth();
}

double NewsCommentBottomBarView::parentHeight() const {
  auto parent = _parentView.lock();
  return parent ? parent->bounds().height() : 0;
}

// ---- Parts made on first use ------------------------------------------------------

const std::shared_ptr<platform::TextView>& NewsCommentBottomBarView::comtentView() {
  if (comtentView_) return comtentView_;
  const double w = screenWidth();
  _contentView = platform::View::create({0, kTitleRowHeight, w, kCommentBarOpenHeight - kTitleRowHeight});
  _contentView->setHidden(true);
  addSubview(_contentView);
  comtentView_ = platform::TextView::create({10, 0, w - 20, 99});
  comtentView_->setFont(platform::Font::systemFont(15));
  comtentView_->setReturnKeyType(platform::ReturnKeyType::Send);
  comtentView_->setEnablesReturnKeyAutomatically(true);
  comtentView_->setScrollsToTop(false);
  comtentView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(
      std::static_pointer_cast<NewsCommentBottomBarView>(shared_from_this())));
  _contentView->addSubview(comtentView_);
  _cline = platform::View::create({0, 0, w, 0.5});
  _contentView->addSubview(_cline);
  usingTheme();
  return comtentView_;
}

const std::shared_ptr<platform::Label>& NewsCommentBottomBarView::placeHolderLabel() {
  if (placeHolderLabel_) return placeHolderLabel_;
  comtentView();
  placeHolderLabel_ = platform::Label::create({isSevenOrEight() ? 18.0 : 22.0, 8, 200, 17});
  placeHolderLabel_->setBackgroundColor(Color::clear());
  placeHolderLabel_->setText(kCommentBarPlaceholder);
  placeHolderLabel_->setFont(platform::Font::systemFont(15));
  _contentView->addSubview(placeHolderLabel_);
  usingTheme();
  return placeHolderLabel_;
}

const std::shared_ptr<platform::Button>& NewsCommentBottomBarView::sendButton() {
  if (sendButton_) return sendButton_;
  auto self = std::static_pointer_cast<NewsCommentBottomBarView>(shared_from_this());
  _progressView = platform::View::create();
  addSubview(_progressView);
  sendButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  sendButton_->setFrame({screenWidth() - 46, 0, 34, kTitleRowHeight});
  sendButton_->addTarget(self, &NewsCommentBottomBarView::sendButtonClicked, platform::ControlEvent::TouchUpInside);
  sendButton_->setExclusiveTouch(true);
  sendButton_->setBackgroundColor(Color::clear());
  sendButton_->setTitle(kCommentBarSendTitle, ControlState::Normal);
  sendButton_->titleLabel()->setFont(platform::Font::systemFont(15));
  sendButton_->setHidden(true);
  addSubview(sendButton_);
  usingTheme();
  return sendButton_;
}

const std::shared_ptr<platform::Button>& NewsCommentBottomBarView::cancelButton() {
  if (cancelButton_) return cancelButton_;
  auto self = std::static_pointer_cast<NewsCommentBottomBarView>(shared_from_this());
  cancelButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  cancelButton_->setFrame({12, 0, 34, kTitleRowHeight});
  cancelButton_->addTarget(self, &NewsCommentBottomBarView::cancelButtonClicked, platform::ControlEvent::TouchUpInside);
  cancelButton_->setTitle(kCommentBarCancelTitle, ControlState::Normal);
  cancelButton_->titleLabel()->setFont(platform::Font::systemFont(15));
  cancelButton_->setHidden(true);
  addSubview(cancelButton_);
  usingTheme();
  return cancelButton_;
}

const std::shared_ptr<platform::Label>& NewsCommentBottomBarView::tipLabel() {
  if (tipLabel_) return tipLabel_;
  tipLabel_ = platform::Label::create({50, 0, screenWidth() - 100, kTitleRowHeight});
  tipLabel_->setTextAlignment(platform::TextAlignment::Center);
  tipLabel_->setText(kCommentBarTipTitle);
  tipLabel_->setBackgroundColor(Color::clear());
  tipLabel_->setFont(platform::Font::systemFont(17));
  tipLabel_->setHidden(true);
  addSubview(tipLabel_);
  usingTheme();
  return tipLabel_;
}

const std::string& NewsCommentBottomBarView::tipText() const {
  static const std::string kNone;
  return tipLabel_ ? tipLabel_->text() : kNone;
}

// The bar does not follow later theme changes: each part takes the colours of
// the moment it is made.
void NewsCommentBottomBarView::usingTheme() {
  const bool day = isDay();
  setBackgroundColor(day ? Color::rgb255(244, 244, 244) : Color::rgb255(49, 50, 55));
  const Color line = day ? Color::rgb255(204, 204, 204) : Color::black();
  _line->setBackgroundColor(line);
  if (_cline) _cline->setBackgroundColor(line);
  _editButton->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  _editButton->setTitleColor(day ? Color::rgb255(153, 153, 153) : Color::rgb255(110, 119, 130), ControlState::Normal);
  const Color field = day ? Color::rgb255(250, 250, 250) : Color::rgb255(36, 37, 41);
  if (_contentView) _contentView->setBackgroundColor(field);
  if (comtentView_) {
    comtentView_->setBackgroundColor(field);
    comtentView_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(110, 119, 130));
  }
  if (placeHolderLabel_) placeHolderLabel_->setTextColor(day ? Color::rgb255(147, 147, 147) : Color::rgb255(110, 119, 130));
  for (const auto& button : {sendButton_, cancelButton_}) {
    if (!button) continue;
    button->setTitleColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(62, 117, 147), ControlState::Normal);
    button->setTitleColor(day ? Color::rgb255(162, 218, 247) : Color::rgb255(41, 81, 103), ControlState::Highlighted);
    button->setTitleColor(day ? Color::rgb255(147, 147, 147) : Color::rgb255(110, 119, 130), ControlState::Disabled);
  }
  if (_progressView) _progressView->setBackgroundColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  if (tipLabel_) tipLabel_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(174, 174, 174));
}

// ---- Layout -----------------------------------------------------------------------

void NewsCommentBottomBarView::showInView(const std::shared_ptr<platform::View>& view) {
  _parentView = view;
  layOutMySubviews();
  if (view) view->addSubview(shared_from_this());
}

void NewsCommentBottomBarView::layOutMySubviews() {
  comtentView()->setText(commentStr_);
  const double pw = parentWidth();
  setFrame({0, parentHeight() - (isSevenOrEight() ? 70 : kCommentBarHeight), pw, kCommentBarHeight});
  _line->setFrame({0, 0, bounds().width(), 0.5});
  _editButton->setFrame({12, 10, pw - 24, 30});
}

void NewsCommentBottomBarView::setEnable(bool enabled) {
  _editButton->setEnabled(enabled);
  sendButton()->setEnabled(enabled && !comtentView()->text().empty());
}

bool NewsCommentBottomBarView::isEnabled() const { return _editButton->isEnabled(); }

// ---- Editing ----------------------------------------------------------------------

bool NewsCommentBottomBarView::becomeFirstResponder() { return comtentView()->becomeFirstResponder(); }

bool NewsCommentBottomBarView::resignFirstResponder() {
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
  if (auto d = delegate()) d->editButtonClicked(*this, *_editButton);
  comtentView();
  _contentView->setHidden(false);
  endEditing(true);
  comtentView_->becomeFirstResponder();
}

void NewsCommentBottomBarView::textViewDidBeginEditing(platform::TextView& textView) {
  textView.setText(commentStr_);
  sendButton()->setEnabled(!commentStr_.empty());
  sendButton_->setHidden(false);
  placeHolderLabel()->setText(placeholderText());
  // The tip keeps the picture wording once it has taken it.
  if (holderStr_ == kCommentBarPictureHolder && tipLabel_) tipLabel_->setText(kCommentBarPictureTip);
  placeHolderLabel_->setHidden(!commentStr_.empty());
  tellStateChanged();
}

void NewsCommentBottomBarView::textViewDidChange(platform::TextView& textView) {
  commentStr_ = textView.text();
  sendButton()->setEnabled(!commentStr_.empty());
  placeHolderLabel()->setText(placeholderText());
  placeHolderLabel_->setHidden(!textView.text().empty());
  if (auto d = delegate()) d->textDidChanged(*this, textView);
}

bool NewsCommentBottomBarView::shouldChangeTextInRange(platform::TextView& textView, platform::TextRange,
                                                       const std::string& text) {
  if (text == "\n") {
    sendButtonClicked();
    return false;
  }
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
  comtentView()->resignFirstResponder();
  tellStateChanged();
}

// ---- Keyboard following -----------------------------------------------------------

void NewsCommentBottomBarView::keyboardWillShow(const platform::Notification& notification) {
  if (!isFirstResponder()) return;
  keyBoardHeight_ = platform::Keyboard::endFrame(notification).height();
  const double duration = platform::Keyboard::animationDuration(notification);
  const int curve = platform::Keyboard::animationCurve(notification);
  open_ = true;
  const Rect openFrame{0, parentHeight() - kCommentBarOpenHeight - keyBoardHeight_, parentWidth(), kCommentBarOpenHeight};
  auto weak = platform::weakSelf(this);
  View::animate(
      duration, 0, curveOptions(curve),
      [weak, openFrame] {
        auto bar = weak.lock();
        if (!bar) return;
        bar->setFrame(openFrame);
        bar->comtentView_->setHidden(false);
        bar->sendButton()->setHidden(false);
        bar->cancelButton()->setHidden(false);
        bar->tipLabel()->setHidden(false);
        bar->_contentView->setHidden(false);
        bar->_editButton->setHidden(true);
      },
      [weak](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        if (bar->comtentView_->text().empty()) bar->comtentView_->setText(bar->commentStr_);
        bar->comtentView_->setSelectedRange({platform::utf16Length(bar->commentStr_), 0});
      });
}

// The platform has already taken the text view's first-responder state when
// the keyboard announces that it hides, so the bar folds when it stands open.
void NewsCommentBottomBarView::keyboardWillHide(const platform::Notification& notification) {
  if (!open_) return;
  open_ = false;
  keyBoardHeight_ = platform::Keyboard::endFrame(notification).height();
  const double duration = platform::Keyboard::animationDuration(notification);
  const int curve = platform::Keyboard::animationCurve(notification);
  // The draft stays in commentStr; the text view is refilled when editing starts again.
  comtentView_->setText("");
  const Rect rest{0, parentHeight() - kCommentBarHeight, bounds().width(), kCommentBarHeight};
  auto weak = platform::weakSelf(this);
  View::animate(duration, 0, curveOptions(curve), [weak, rest] {
    auto bar = weak.lock();
    if (!bar) return;
    bar->setFrame(rest);
    bar->_editButton->setHidden(false);
    bar->_contentView->setHidden(true);
    bar->cancelButton()->setHidden(true);
    bar->sendButton()->setHidden(true);
    bar->tipLabel()->setHidden(true);
  });
}

// ---- Sending progress -------------------------------------------------------------

void NewsCommentBottomBarView::startAnimation() {
  sendButton()->setEnabled(false);
  comtentView()->setEditable(false);
  _progressView->setFrame({0, 0, 0, kStripHeight});
  const double width = bounds().width() - kStripShortfall;
  auto line = _progressView;
  View::animate(kCommentBarStripSeconds, [line, width] { line->setFrame({0, 0, width, kStripHeight}); });
}

void NewsCommentBottomBarView::stopAnimationCompleteBlock(std::function<void()> done) {
  sendButton()->setEnabled(!commentStr_.empty());
  comtentView()->setEditable(true);
  const double width = bounds().width();
  auto line = _progressView;
  View::animate(
      kCommentBarStripSeconds, [line, width] { line->setFrame({0, 0, width, kStripHeight}); },
      [line, done = std::move(done)](bool) {
        line->setFrame({0, 0, 0, kStripHeight});
        if (done) done();
      });
}

// ---- Hiding -----------------------------------------------------------------------

void NewsCommentBottomBarView::setHidden(bool hidden) {
  const double width = bounds().width();
  const double ph = parentHeight();
  auto weak = platform::weakSelf(this);
  View::animate(
      kCommentBarHideSeconds,
      [weak, width, ph, hidden] {
        auto bar = weak.lock();
        if (!bar) return;
        bar->setAlpha(hidden ? 0 : 1);
        bar->setFrame({0, hidden ? ph : ph - kCommentBarHeight, width, kCommentBarHeight});
      },
      [weak, hidden](bool) {
        if (auto bar = weak.lock()) bar->View::setHidden(hidden);
      });
}

}  // namespace vorn
