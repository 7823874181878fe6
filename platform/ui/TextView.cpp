/*
 * Turns a text buffer, a font and insets into wrapped lines, a caret rectangle and a scrollable
 * content height, and runs the editing session around them. Keyboard edits take one route: the
 * delegate is asked, the buffer changes, then reportChange resizes, scrolls to the caret and tells
 * the delegate and the notification center. Setting the text, font or insets from code only
 * resizes and redraws. Wrapped lines are not cached, so each layout query wraps the text again.
 * Typing, deleting and marking do nothing until becoming first responder has set editing_.
 */
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMetrics.h"

namespace platform {
namespace {
// The text starts this far inside the container on either side.
constexpr double kLineFragmentPadding = 5;
constexpr double kTextViewCaretWidth = 2;

std::vector<std::string> wrappedLines(const std::string& text, const Font& font, double width) {
  std::vector<std::string> lines;
  // Each hard line wraps on its own, so an empty line (and a final line break) keeps its place.
  for (const auto& hard : split(text, "\n")) {
    // Added directly, so "a\n\nb" gives three lines whatever layoutText would return for an empty
    // text.
    if (hard.empty()) {
      lines.emplace_back();
      continue;
    }
    auto layout = TextMetrics::layoutText(hard, font, width, LineBreakMode::WordWrap);
    // A hard line for which the layout returns nothing still takes one row, since caretRect and
    // textRect count rows.
    if (layout.lines.empty()) lines.emplace_back();
    for (auto& l : layout.lines) lines.push_back(std::move(l));
  }
  return lines;
}
}  // namespace

// Sizing here gives a view without text its one line of content height from the start.
TextView::TextView(const Rect& frame) : ScrollView(frame) {
  setBackgroundColor(Color::white());
  updateContentSize();
}

TextView::~TextView() = default;

// The typed pointer serves the text callbacks and the base class gets the same object for
// scrolling. The text view's pointer is weak, so the caller keeps the delegate alive.
void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
  textDelegate_ = delegate;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
}

void TextView::setText(const std::string& text) {
  buffer_.setText(text);
  updateContentSize();
  setNeedsDisplay();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  updateContentSize();
  setNeedsDisplay();
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
  textInset_ = inset;
  updateContentSize();
  setNeedsDisplay();
}

void TextView::setEditable(bool on) {
  editable_ = on;
  // editable_ has already changed, so code that runs during the resignation sees a view that can't
  // be edited.
  if (!on && isFirstResponder()) resignFirstResponder();
}

void TextView::reloadInputViews() {
  // The input view setters only store their view; this hands the new ones to a keyboard that is
  // already up.
  if (isFirstResponder()) Keyboard::shared().show(keyboardType(), inputView(), inputAccessoryView(), keyboardAppearance());
}

// Layout.

double TextView::textWidth() const {
  // With no side insets, bounds 100 points wide leave 90 for text. A view narrower than its
  // margins gets 0, not a negative width.
  return std::max(0.0, bounds().width() - textInset_.left - textInset_.right - 2 * kLineFragmentPadding);
}

std::vector<std::string> TextView::displayedLines() const {
  // No lines rather than one blank line, so textRect has height 0 here; updateContentSize makes up
  // for it.
  if (text().empty()) return {};
  return wrappedLines(text(), font_, textWidth());
}

Rect TextView::textRect() const {
  // The block is rounded up as a whole, not line by line: 3 lines of 14.5 points make 44, not 45.
  double height = std::ceil(static_cast<double>(displayedLines().size()) * font_.lineHeight());
  return {textInset_.left + kLineFragmentPadding, textInset_.top, textWidth(), height};
}

Rect TextView::caretRect() const {
  // The caret follows the last line of the text before it, wrapped as the whole text is.
  auto before = wrappedLines(utf16SubstringTo(text(), selectedRange().location), font_, textWidth());
  // Three wrapped lines before the caret put it on row 2; with nothing before it, it sits at row
  // 0, x 0.
  std::size_t line = before.empty() ? 0 : before.size() - 1;
  double x = before.empty() ? 0 : TextMetrics::lineWidth(before.back(), font_);
  Rect area = textRect();
  if (alignment_ != TextAlignment::Left && alignment_ != TextAlignment::Natural) {
    auto lines = displayedLines();
    // The offset needs the whole displayed line, since text after the caret shifts it too: a
    // 50-point line centered in 90 moves the caret right by 20.
    double full = line < lines.size() ? TextMetrics::lineWidth(lines[line], font_) : 0;
    x += alignment_ == TextAlignment::Center ? (area.width() - full) / 2 : area.width() - full;
  }
  double h = font_.lineHeight();
  // In a 90-point area x stops at 88, so the 2-point caret stays inside when a line fills the
  // width.
  return {area.x() + std::min(x, std::max(0.0, area.width() - kTextViewCaretWidth)), area.y() + line * h,
          kTextViewCaretWidth, h};
}

void TextView::updateContentSize() {
  Rect r = textRect();
  // At least one line high: an empty text with a 14-point line and insets of 8 and 8 gives 30.
  double height = std::max(r.height(), font_.lineHeight()) + textInset_.top + textInset_.bottom;
  setContentSize({bounds().width(), height});
}

void TextView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // A new width wraps the text differently, so the height is worked out again on each layout.
  updateContentSize();
}

// Editing.

bool TextView::canResignFirstResponder() const {
  // The delegate is asked only during an editing session.
  if (!editing_) return true;
  auto d = delegate();
  return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

bool TextView::becomeFirstResponder() {
  // Neither a view that is already first responder nor one that can't be edited troubles the
  // delegate.
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  // Holds the view in case the delegate drops the last other reference to it during a callback.
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  return ScrollView::becomeFirstResponder();
}

void TextView::didBecomeFirstResponder() {
  auto keep = shared_from_this();
  // Set before the callbacks, so a delegate may insert text from textViewDidBeginEditing.
  editing_ = true;
  buffer_.setSelectedRange({buffer_.length(), 0});
  setNeedsDisplay();
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, keep);
}

void TextView::didResignFirstResponder() {
  auto keep = shared_from_this();
  editing_ = false;
  buffer_.unmark();
  setNeedsDisplay();
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, keep);
}

void TextView::setSelectedRange(TextRange range) {
  TextRange before = buffer_.selectedRange();
  buffer_.setSelectedRange(range);
  setNeedsDisplay();
  // Compared with what the buffer holds afterwards, not with the argument, so a request that
  // leaves the selection as it was reports nothing.
  if (buffer_.selectedRange() != before)
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

void TextView::reportChange() {
  auto keep = shared_from_this();
  // The size comes before the scroll, so that a caret on a newly added line lies within the
  // content.
  updateContentSize();
  setNeedsDisplay();
  // Keep the cursor in sight as the text grows.
  if (bounds().height() > 0) scrollRectToVisible(caretRect(), false);
  if (auto d = delegate()) d->textViewDidChange(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, keep);
}

bool TextView::replaceRange(TextRange range, const std::string& text) {
  auto keep = shared_from_this();
  // Clamped before asking, so the delegate judges a range that lies within the text.
  range = buffer_.clamped(range);
  if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, text)) return false;
  buffer_.replace(range, text);
  reportChange();
  return true;
}

void TextView::insertText(const std::string& text) {
  if (!editing_) return;
  replaceRange(buffer_.rangeForInsert(), text);
}

void TextView::deleteBackward() {
  if (!editing_) return;
  // With nothing to delete there is no range, and the delegate isn't asked.
  if (auto range = buffer_.rangeForDeleteBackward()) replaceRange(*range, "");
}

void TextView::pressReturn() {
  if (!editing_ || !isReturnKeyEnabled()) return;
  // Marking ends before insertText asks the buffer for its range, so the line break is an edit of
  // its own.
  buffer_.unmark();
  insertText("\n");
}

void TextView::setMarkedText(const std::string& marked, TextRange selectedInMarked) {
  if (!editing_) return;
  auto keep = shared_from_this();
  TextRange range = buffer_.rangeForInsert();
  if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, marked)) return;
  // Asked and reported like replaceRange, but the inserted text stays marked.
  buffer_.setMarked(range, marked, selectedInMarked);
  reportChange();
}

void TextView::unmarkText() {
  buffer_.unmark();
  setNeedsDisplay();
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
  auto keep = shared_from_this();
  // Worked out before the base class handles the touches, so it rests on the bounds as the finger
  // left them.
  bool inside = !touches.empty() && bounds().contains(touches.front()->locationInView(this));
  ScrollView::touchesEnded(touches, event);
  if (inside && editable_ && !editing_ && !isDragging()) becomeFirstResponder();
}

void TextView::setKeyboardAppearance(KeyboardAppearance appearance) {
  appearance_ = appearance;
  if (isFirstResponder()) Keyboard::shared().setAppearance(appearance);
}

}  // namespace platform
