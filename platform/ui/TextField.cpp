/*
 * Puts an editable field on top of TextBuffer: the buffer holds the text and its ranges, and the
 * field adds geometry, permission and reporting. A keyboard edit is put to askToChange(), applied
 * to the buffer and announced by reportChange(). The clear button skips that question, and
 * setText() neither asks nor announces. Typing, deleting and composing work only while editing_ is
 * set, which the responder callbacks switch. The text area depends on whether the clear button
 * shows, and so on the text, the mode and editing_.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMetrics.h"

namespace platform {
namespace {
constexpr double kClearButtonSize = 19;
constexpr double kClearButtonMargin = 6;
constexpr double kFieldCaretWidth = 2;
constexpr char kClearButtonTitle[] = "\xC3\x97";  // "×"
constexpr double kFontShrinkStep = 0.5;

double horizontalPadding(TextBorderStyle style) {
  switch (style) {
    case TextBorderStyle::RoundedRect: return 7;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel: return 2;
    case TextBorderStyle::None: break;
  }
  return 0;
}
}  // namespace

TextField::TextField(const Rect& frame) : Control(frame) {
  setOpaque(false);
  setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
}

TextField::~TextField() = default;

void TextField::setText(const std::string& text) {
  buffer_.setText(text);
  setNeedsLayout();
  setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder) {
  placeholder_ = placeholder;
  setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
  borderStyle_ = style;
  if (style == TextBorderStyle::RoundedRect) {
    layer().cornerRadius = 5;
    layer().borderWidth = 0.5;
    layer().borderColor = Color::rgb255(204, 204, 204);
    // Only a fully transparent background is filled, so a colour chosen earlier stays.
    if (backgroundColor().alpha == 0) setBackgroundColor(Color::white());
  } else if (style == TextBorderStyle::Line || style == TextBorderStyle::Bezel) {
    layer().cornerRadius = 0;
    layer().borderWidth = 1;
    layer().borderColor = Color::black();
  } else {
    layer().cornerRadius = 0;
    layer().borderWidth = 0;
  }
  setNeedsLayout();
  setNeedsDisplay();
}

void TextField::reloadInputViews() {
  // The keyboard is shared between fields, so only the one that has the focus may change what it
  // shows.
  if (isFirstResponder()) Keyboard::shared().show(keyboardType(), inputView(), inputAccessoryView(), keyboardAppearance());
}

// Geometry.

Rect TextField::textRectForBounds(const Rect& bounds) const {
  double pad = horizontalPadding(borderStyle_);
  Rect r{bounds.x() + pad, bounds.y(), std::max(0.0, bounds.width() - 2 * pad), bounds.height()};
  // With the button shown, the text ends at the button's left edge instead of at the padding. In a
  // rounded field 200 wide the button starts at 200 - 6 - 19 = 175, so cut is 25 and the text,
  // starting at 7, gets 200 - 25 - 7 = 168.
  if (clearButtonShown()) {
    double cut = bounds.maxX() - clearButtonRectForBounds(bounds).x();
    r.size.width = std::max(0.0, bounds.maxX() - cut - r.x());
  }
  return r;
}

Rect TextField::editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }

Rect TextField::placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
  return {bounds.maxX() - kClearButtonMargin - kClearButtonSize, bounds.y() + (bounds.height() - kClearButtonSize) / 2,
          kClearButtonSize, kClearButtonSize};
}

// Describes the drawing whenever a placeholder is set, even while text hides it;
// showsPlaceholder() tells whether it is due.
std::optional<PlaceholderDrawing> TextField::placeholderDrawing() const {
  if (placeholder_.empty()) return std::nullopt;
  return PlaceholderDrawing{placeholderRectForBounds(bounds()), font_, placeholderColor_};
}

bool TextField::showsPlaceholder() const { return !placeholder_.empty() && text().empty(); }

std::string TextField::displayedText() const {
  if (!secure_) return text();
  std::string out;
  // Counts decoded characters, not bytes, so a two-byte letter gets one bullet.
  for (std::size_t i = 0, n = TextMetrics::decode(text()).size(); i < n; ++i) out += kSecureTextBullet;
  return out;
}

// Tries sizes downwards and takes the first at which the shown text, bullets included, fits. From
// 17 with a minimum of 12 it tries 17, 16.5 and so on to 12.5, then settles for 12 whether or not
// the text fits. A minimum of 0, or one not below the font's size, turns shrinking off.
Font TextField::displayedFont() const {
  if (!adjustsFontSize_ || minimumFontSize_ <= 0 || minimumFontSize_ >= font_.pointSize) return font_;
  double width = textRectForBounds(bounds()).width();
  std::string shown = displayedText();
  for (double size = font_.pointSize; size > minimumFontSize_; size -= kFontShrinkStep) {
    Font f = font_.withSize(size);
    if (TextMetrics::lineWidth(shown, f) <= width) return f;
  }
  return font_.withSize(minimumFontSize_);
}

Rect TextField::caretRect() const {
  Rect area = editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
  Font f = displayedFont();
  std::string shown = displayedText();
  double full = TextMetrics::lineWidth(shown, f);
  // The caret's offset counts characters, which a secure field shows one bullet each.
  std::string before = utf16SubstringTo(text(), selectedRange().location);
  // The prefix is cut from the real text first, because the selection counts UTF-16 units: a
  // surrogate pair before the cursor is two units but one bullet.
  if (secure_) {
    std::string bullets;
    for (std::size_t i = 0, n = TextMetrics::decode(before).size(); i < n; ++i) bullets += kSecureTextBullet;
    before = bullets;
  }
  // Finds where the line starts, then adds the width of the prefix. A text 40 wide in an area of
  // 100 starts 30 in when centred and 60 in when right-aligned.
  double x = area.x();
  if (alignment_ == TextAlignment::Center) x += (area.width() - full) / 2;
  else if (alignment_ == TextAlignment::Right) x += area.width() - full;
  x += TextMetrics::lineWidth(before, f);
  double h = f.lineHeight();
  // The limit keeps the whole caret inside the area when the text fills or overruns it.
  return {std::min(x, area.maxX() - kFieldCaretWidth), area.y() + (area.height() - h) / 2, kFieldCaretWidth, h};
}

bool TextField::clearButtonShown() const {
  if (text().empty()) return false;
  switch (clearButtonMode_) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
  }
  return false;
}

void TextField::layoutSubviews() {
  Control::layoutSubviews();
  bool shown = clearButtonShown();
  // The button is made the first time it is needed and afterwards only hidden or shown.
  if (shown && !clearButton_) {
    clearButton_ = std::make_shared<Button>();
    clearButton_->setTitle(kClearButtonTitle, ControlState::Normal);
    clearButton_->setTitleColor(Color::rgb255(142, 142, 147), ControlState::Normal);
    // The field owns the button and the button keeps this action, so a strong reference here would
    // form a cycle and neither would be freed.
    auto weak = weakSelf(this);
    clearButton_->addAction([weak](Control&) {
      if (auto self = weak.lock()) self->clearTapped();
    }, ControlEvent::TouchUpInside);
    addSubview(clearButton_);
  }
  if (clearButton_) {
    clearButton_->setFrame(clearButtonRectForBounds(bounds()));
    clearButton_->setHidden(!shown);
  }
}

// Editing.

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::canResignFirstResponder() const {
  if (!editing_) return true;
  auto d = delegate();
  return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

bool TextField::becomeFirstResponder() {
  // Comes before the delegate's question, so a field that already has the focus does not ask
  // again.
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  // A delegate may release the last outside reference to the field; this one keeps it alive until
  // the method returns. shared_from_this() requires the field to be owned by a shared_ptr, here
  // and in the other methods that use it.
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  return Control::becomeFirstResponder();
}

void TextField::didBecomeFirstResponder() {
  auto keep = shared_from_this();
  // Set before anyone is told, so actions, the delegate and observers, called in that order, find
  // the field already editing with its cursor at the end. Text cleared here goes straight to the
  // buffer, without a change report.
  editing_ = true;
  if (clearsOnBeginEditing_) buffer_.setText("");
  buffer_.setSelectedRange({buffer_.length(), 0});
  setNeedsLayout();
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvent::EditingDidBegin);
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, keep);
}

void TextField::didResignFirstResponder() {
  auto keep = shared_from_this();
  editing_ = false;
  // Ends the composition but keeps its characters as ordinary text.
  buffer_.unmark();
  setNeedsLayout();
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvent::EditingDidEnd);
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, keep);
}

// The field's own acceptsEdit() judges first and sees the text as it would become; the delegate is
// asked only about edits that pass it.
bool TextField::askToChange(TextRange range, const std::string& replacement) {
  if (!acceptsEdit(range, replacement, buffer_.textAfterReplacing(range, replacement))) return false;
  if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
  return true;
}

void TextField::reportChange() {
  auto keep = shared_from_this();
  setNeedsLayout();
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvent::EditingChanged);
  textDidChange();
  NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, keep);
}

bool TextField::replaceRange(TextRange range, const std::string& replacement) {
  // Clamped before asking, so the delegate hears the range that will really be replaced.
  range = buffer_.clamped(range);
  if (!askToChange(range, replacement)) return false;
  buffer_.replace(range, replacement);
  reportChange();
  return true;
}

void TextField::insertText(const std::string& text) {
  if (!editing_) return;
  replaceRange(buffer_.rangeForInsert(), text);
}

void TextField::deleteBackward() {
  if (!editing_) return;
  // At the start of the text there is no range, so nobody is asked and no change is reported.
  if (auto range = buffer_.rangeForDeleteBackward()) replaceRange(*range, "");
}

void TextField::setMarkedText(const std::string& marked, TextRange selectedInMarked) {
  if (!editing_) return;
  // Each step replaces the composition before it: with "n" marked at {3, 1}, a step to "ni"
  // replaces that unit and marks {3, 2}. It does not use replaceRange(), which would end the
  // composition.
  TextRange range = buffer_.rangeForInsert();
  if (!askToChange(range, marked)) return;
  buffer_.setMarked(range, marked, selectedInMarked);
  reportChange();
}

Color TextField::tintColor() const { return tintColor_.value_or(Button::systemTintColor()); }

void TextField::unmarkText() {
  buffer_.unmark();
  setNeedsDisplay();
}

void TextField::pressReturn() {
  if (!editing_ || !isReturnKeyEnabled()) return;
  auto keep = shared_from_this();
  buffer_.unmark();
  auto d = delegate();
  if (d && !d->textFieldShouldReturn(*this)) return;
  // A field with actions for the return key's own event gives up the keyboard.
  bool endsOnExit = allControlEvents() & ControlEvent::EditingDidEndOnExit;
  // endsOnExit was read before the actions run, so an action that removes itself does not alter
  // the outcome.
  sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
  if (endsOnExit) resignFirstResponder();
}

void TextField::clearTapped() {
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
  // Tested after the delegate, which may have emptied the text itself; then there is no change to
  // report.
  if (text().empty()) return;
  // Clearing is not a keyboard edit: the delegate's should-change is not asked.
  buffer_.setText("");
  reportChange();
  if (!editing_) becomeFirstResponder();
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
  auto keep = shared_from_this();
  // Worked out before the base class handles the touch, as actions run there could move the field.
  // editing_ is read afterwards, so an action that started editing is not repeated.
  bool inside = !touches.empty() && bounds().contains(touches.front()->locationInView(this));
  Control::touchesEnded(touches, event);
  if (inside && isEnabled() && !editing_) becomeFirstResponder();
}

void TextField::setKeyboardAppearance(KeyboardAppearance appearance) {
  appearance_ = appearance;
  if (isFirstResponder()) Keyboard::shared().setAppearance(appearance);
}

}  // namespace platform
