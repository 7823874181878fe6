#include "news/NewsBottomBarView.h"

#include "core/AppDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorn {

using platform::Color;
namespace ControlState = platform::ControlState;
using platform::Rect;

namespace {

constexpr double kRestingShortY = 409;
constexpr double kRestingTallY = 497;
constexpr double kTitleRowHeight = 44;

bool isDay() { return AppDelegate::getCurrentMode() == kThemeModeNormal; }

// The systems that lay the bar out 20 points higher (their views start under the status bar).
bool isSevenOrEight() { return platform::Device::currentDevice().systemVersionStartsWithAnyOf("78"); }

double screenWidth() { return platform::Screen::mainScreen().bounds().width(); }

// The animation options that follow the keyboard's own curve.
unsigned curveOptions(int curve) { return static_cast<unsigned>(curve) << 16; }

}  // namespace

NewsBottomBarView::NewsBottomBarView() : View(Rect()) {}

NewsBottomBarView::~NewsBottomBarView() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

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

  _editButton = platform::Button::buttonWithType(platform::ButtonType::Custom);
  _editButton->setTitle(kBottomBarEditTitle, ControlState::Normal);
  _editButton->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  _editButton->setContentEdgeInsets({0, 10, 0, 0});
  _editButton->titleLabel()->setFont(platform::Font::systemFont(14));
  _editButton->layer().cornerRadius = 3;
  _editButton->setExclusiveTouch(true);
  _editButton->addTarget(self, &NewsBottomBarView::editButtonClicekd, platform::ControlEvent::TouchUpInside);
  addSubview(_editButton);

  usingTheme();

  auto& center = platform::NotificationCenter::defaultCenter();
  const void* owner = static_cast<const void*>(this);
  std::weak_ptr<NewsBottomBarView> weak = self;
  center.addObserver(owner, platform::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
    if (auto bar = weak.lock()) bar->keyboardWillShow(n);
  });
  center.addObserver(owner, platform::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
    if (auto bar = weak.lock()) bar->keyboardWillHide(n);
  });
}

double NewsBottomBarView::hostHeight() const {
  auto host = _parentView.lock();
  return host ? host->bounds().height() : 0;
}

// ---- Layout --------------------------------------------------------------------

void NewsBottomBarView::showInView(const std::shared_ptr<platform::View>& view) {
  _parentView = view;
  layOutMySubviews();
  if (view) view->addSubview(shared_from_this());
}

void NewsBottomBarView::layOutMySubviews() {
  ensureExpandedParts();
  comtentView_->setText(commentStr_);
  const double w = screenWidth();
  setFrame({0, hostHeight() - (isSevenOrEight() ? 70 : kBottomBarHeight), w, kBottomBarHeight});
  _line->setFrame({0, 0, w, 0.5});
  _favButton->setFrame({w - 62, 0, 50, 50});
  _absButton->setFrame(Rect());
  _favButton->setHidden(false);
  _absButton->setHidden(false);
  // Version 8 keeps the contents button hidden until the host asks for it.
  if (platform::Device::currentDevice().systemVersionStartsWithAnyOf("8")) _absButton->setHidden(true);
  layOutButtons();
}

void NewsBottomBarView::layOutButtons() {
  const double w = screenWidth();
  if (hasAbstract_) {
    _editButton->setFrame({12, 10, w - 124, 30});
    _favButton->setFrame({w - 112, 0, 50, 50});
    _absButton->setFrame({w - 62, 0, 50, 50});
    _sepLine->setFrame({w - 62, 10, 1, 30});
  } else {
    _editButton->setFrame({12, 10, w - 74, 30});
    _favButton->setFrame({w - 62, 0, 50, 50});
  }
  _absButton->setHidden(!hasAbstract_);
  _sepLine->setHidden(!hasAbstract_);
}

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
  enable_ = on;
  _favButton->setEnabled(on);
  _absButton->setEnabled(on);
  _editButton->setEnabled(on);
  if (comtentView_) comtentView_->setEditable(on);
}

// The text view and its panel exist from the first layout; the title row's
// controls and the progress line from their first use.
void NewsBottomBarView::ensureExpandedParts() {
  if (comtentView_) return;
  const double w = screenWidth();
  _contentView = platform::View::create({0, kTitleRowHeight, w, kBottomBarOpenHeight - kTitleRowHeight});
  _contentView->setHidden(true);
  addSubview(_contentView);
  _cline = platform::View::create({0, 0, w, 0.5});
  _contentView->addSubview(_cline);
  comtentView_ = platform::TextView::create({10, 0, w - 20, 99});
  comtentView_->setFont(platform::Font::systemFont(15));
  comtentView_->setReturnKeyType(platform::ReturnKeyType::Send);
  comtentView_->setEnablesReturnKeyAutomatically(true);
  comtentView_->setScrollsToTop(false);
  comtentView_->setEditable(enable_);
  comtentView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(
      std::static_pointer_cast<NewsBottomBarView>(shared_from_this())));
  _contentView->addSubview(comtentView_);

  placeHolderLabel_ = platform::Label::create({isSevenOrEight() ? 18.0 : 22.0, 8, 200, 17});
  placeHolderLabel_->setText(kBottomBarPlaceholder);
  placeHolderLabel_->setFont(platform::Font::systemFont(15));
  placeHolderLabel_->setBackgroundColor(Color::clear());
  _contentView->addSubview(placeHolderLabel_);

  auto self = std::static_pointer_cast<NewsBottomBarView>(shared_from_this());
  cancelButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  cancelButton_->setFrame({12, 0, 34, kTitleRowHeight});
  cancelButton_->setTitle(kBottomBarCancelTitle, ControlState::Normal);
  cancelButton_->titleLabel()->setFont(platform::Font::systemFont(15));
  cancelButton_->setHidden(true);
  cancelButton_->addTarget(self, &NewsBottomBarView::cancelButtonClicked, platform::ControlEvent::TouchUpInside);
  addSubview(cancelButton_);

  tipLabel_ = platform::Label::create({50, 0, w - 100, kTitleRowHeight});
  tipLabel_->setText(kBottomBarTipTitle);
  tipLabel_->setTextAlignment(platform::TextAlignment::Center);
  tipLabel_->setBackgroundColor(Color::clear());
  tipLabel_->setHidden(true);
  addSubview(tipLabel_);
  usingTheme();
}

void NewsBottomBarView::ensureSendButton() {
  if (sendButton_) return;
  const double w = screenWidth();
  auto self = std::static_pointer_cast<NewsBottomBarView>(shared_from_this());
  _progressView = platform::View::create();
  addSubview(_progressView);
  sendButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  sendButton_->setFrame({w - 46, 0, 34, kTitleRowHeight});
  sendButton_->setTitle(kBottomBarSendTitle, ControlState::Normal);
  sendButton_->titleLabel()->setFont(platform::Font::systemFont(15));
  sendButton_->setBackgroundColor(Color::clear());
  sendButton_->setExclusiveTouch(true);
  sendButton_->setHidden(true);
  sendButton_->addTarget(self, &NewsBottomBarView::sendButtonClicked, platform::ControlEvent::TouchUpInside);
  addSubview(sendButton_);
  usingTheme();
}

// Colours are chosen when a part is made; the bar does not follow later theme changes.
void NewsBottomBarView::usingTheme() {
  const bool day = isDay();
  setBackgroundColor(day ? Color::white() : Color::rgb255(49, 50, 55));
  _line->setBackgroundColor(day ? Color::rgb255(227, 227, 227) : Color::black());
  _editButton->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  _editButton->setTitleColor(day ? Color::rgb255(153, 153, 153) : Color::rgb255(110, 119, 130), ControlState::Normal);
  _absButton->setTitleColor(day ? Color::rgb255(52, 161, 217) : Color::rgb255(61, 132, 170), ControlState::Normal);
  _absButton->setTitleColor(day ? Color::rgb255(162, 218, 247) : Color::rgb255(41, 81, 103), ControlState::Highlighted);
  _favButton->setAlpha(day ? 1.0 : 0.5);
  _sepLine->setBackgroundColor(day ? Color::rgb255(227, 227, 227) : Color::rgb255(55, 57, 62));
  const Color field = day ? Color::rgb255(250, 250, 250) : Color::rgb255(36, 37, 41);
  if (_contentView) _contentView->setBackgroundColor(field);
  if (_cline) _cline->setBackgroundColor(day ? Color::rgb255(204, 204, 204) : Color::black());
  if (comtentView_) {
    comtentView_->setBackgroundColor(field);
    comtentView_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(110, 119, 130));
  }
  if (placeHolderLabel_) placeHolderLabel_->setTextColor(day ? Color::rgb255(147, 147, 147) : Color::rgb255(110, 119, 130));
  if (tipLabel_) tipLabel_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(174, 174, 174));
  for (const auto& button : {sendButton_, cancelButton_}) {
    if (!button) continue;
    button->setTitleColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(62, 117, 147), ControlState::Normal);
    button->setTitleColor(day ? Color::rgb255(162, 218, 247) : Color::rgb255(41, 81, 103), ControlState::Highlighted);
    button->setTitleColor(day ? Color::rgb255(147, 147, 147) : Color::rgb255(110, 119, 130), ControlState::Disabled);
  }
  if (_progressView) _progressView->setBackgroundColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
}

// ---- Editing -------------------------------------------------------------------

void NewsBottomBarView::editButtonClicekd() {
  ensureExpandedParts();
  _contentView->setHidden(false);
  endEditing(true);
  comtentView_->becomeFirstResponder();
}

bool NewsBottomBarView::becomeFirstResponder() {
  ensureExpandedParts();
  comtentView_->becomeFirstResponder();
  return true;
}

bool NewsBottomBarView::isFirstResponder() const { return comtentView_ && comtentView_->isFirstResponder(); }

bool NewsBottomBarView::resignFirstResponder() { return comtentView_ ? comtentView_->resignFirstResponder() : true; }

void NewsBottomBarView::textViewDidBeginEditing(platform::TextView& textView) {
  textView.replaceRange(textView.selectedRange(), commentStr_);
  ensureSendButton();
  sendButton_->setEnabled(!commentStr_.empty());
  if (!textView.text().empty()) placeHolderLabel_->setHidden(true);
  if (auto d = delegate()) d->newsBottomBarViewBecomeFirstResponesderStateChanged(*this);
}

void NewsBottomBarView::keyboardWillShow(const platform::Notification& notification) {
  if (!isFirstResponder()) return;
  const Rect end = platform::Keyboard::endFrame(notification);
  const double duration = platform::Keyboard::animationDuration(notification);
  const int curve = platform::Keyboard::animationCurve(notification);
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
  const Rect open{0, hostHeight() - kBottomBarOpenHeight - keyBoardHeight_, screenWidth(), kBottomBarOpenHeight};
  auto weak = platform::weakSelf(this);
  View::animate(
      duration, 0, curveOptions(curve), [weak, open] {
        if (auto bar = weak.lock()) bar->setFrame(open);
      },
      [weak](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        const std::size_t end = platform::utf16Length(bar->commentStr_);
        bar->comtentView_->setSelectedRange({end, 0});
        if (bar->comtentView_->text().empty()) bar->comtentView_->setText(bar->commentStr_);
      });
}

bool NewsBottomBarView::shouldChangeTextInRange(platform::TextView& textView, platform::TextRange,
                                                const std::string& text) {
  if (text == "\n") {
    sendButtonClicked();
    return false;
  }
  if (!textView.text().empty()) placeHolderLabel_->setHidden(true);
  return true;
}

void NewsBottomBarView::textViewDidChange(platform::TextView& textView) {
  commentStr_ = textView.text();
  ensureSendButton();
  sendButton_->setEnabled(!commentStr_.empty());
  placeHolderLabel_->setHidden(!textView.text().empty());
  if (auto d = delegate()) d->textDidChanged(*this, textView);
}

void NewsBottomBarView::textViewDidEndEditing(platform::TextView&) {
  if (sendButton_) sendButton_->setHidden(true);
  placeHolderLabel_->setHidden(true);
  if (auto d = delegate()) d->newsBottomBarViewBecomeFirstResponesderStateChanged(*this);
}

void NewsBottomBarView::cancelButtonClicked() {
  comtentView_->resignFirstResponder();
  if (auto d = delegate()) d->newsBottomBarViewBecomeFirstResponesderStateChanged(*this);
}

void NewsBottomBarView::keyboardWillHide(const platform::Notification& notification) {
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
  const double y = platform::Screen::mainScreen().hasTallMode() ? kRestingTallY : kRestingShortY;
  const Rect rest{0, y, screenWidth(), kBottomBarHeight};
  auto weak = platform::weakSelf(this);
  View::animate(duration, 0, curveOptions(curve), [weak, rest] {
    auto bar = weak.lock();
    if (!bar) return;
    bar->setFrame(rest);
    bar->layOutButtons();
  });
}

// ---- Actions -------------------------------------------------------------------

void NewsBottomBarView::favButtonClicked() {
  if (auto d = delegate()) d->favButtonClicked(*this, *_favButton);
}

void NewsBottomBarView::absButtonClicked() {
  if (auto d = delegate()) d->absButtonClicked(*this, *_absButton);
}

void NewsBottomBarView::sendButtonClicked() {
  platform::dispatchAfter(kBottomBarSendDelay, [weak = platform::weakSelf(this)] {
    if (auto bar = weak.lock()) bar->sendAction();
  });
}

void NewsBottomBarView::sendAction() {
  ensureSendButton();
  if (auto d = delegate()) d->sendButtonClicked(*this, *sendButton_);
}

// ---- Progress line -------------------------------------------------------------

void NewsBottomBarView::startAnimation() {
  ensureSendButton();
  sendButton_->setEnabled(false);
  comtentView_->setEditable(false);
  _progressView->setFrame({0, 0, 0, 2});
  const double width = bounds().width() - 35;
  auto line = _progressView;
  View::animate(kBottomBarProgressSeconds, [line, width] { line->setFrame({0, 0, width, 2}); });
}

void NewsBottomBarView::stopAnimationWithBlock(std::function<void()> done) {
  ensureSendButton();
  if (!commentStr_.empty()) sendButton_->setEnabled(true);
  comtentView_->setEditable(true);
  const double width = bounds().width();
  auto line = _progressView;
  View::animate(
      kBottomBarProgressSeconds, [line, width] { line->setFrame({0, 0, width, 2}); },
      [line, done = std::move(done)](bool) {
        line->setFrame({0, 0, 0, 2});
        if (done) done();
      });
}

// ---- Hiding --------------------------------------------------------------------

void NewsBottomBarView::setHidden(bool hidden) {
  const double width = bounds().width();
  const double host = hostHeight();
  auto weak = platform::weakSelf(this);
  if (hidden) {
    View::animate(
        kBottomBarHideSeconds,
        [weak, width, host] {
          if (auto bar = weak.lock()) {
            bar->setFrame({0, host, width, kBottomBarHeight});
            bar->setAlpha(0);
          }
        },
        [weak](bool) {
          if (auto bar = weak.lock()) bar->View::setHidden(true);
        });
  } else {
    View::animate(
        kBottomBarHideSeconds,
        [weak, width, host] {
          if (auto bar = weak.lock()) {
            bar->setAlpha(1);
            bar->setFrame({0, host - kBottomBarHeight, width, kBottomBarHeight});
          }
        },
        [weak](bool) {
          if (auto bar = weak.lock()) bar->View::setHidden(false);
        });
  }
}

}  // namespace vorn
