#pragma once
// A plain line of text inside notices, status-bar messages and map callouts,
// drawn centred in its owner's font and colour. Without a colour of its own it
// is drawn dark or white, whichever stands out of what is behind it.
#include <optional>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"

namespace platform {

class NoticeTextView : public View {
 public:
  explicit NoticeTextView(std::string text = {}, const Rect& frame = {}) : View(frame), text_(std::move(text)) {
    setBackgroundColor(Color::clear());
    setUserInteractionEnabled(false);
  }
  std::string className() const override { return "NoticeText"; }
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  std::string automationText() const override { return text_; }

  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  const std::optional<Color>& textColor() const { return textColor_; }
  void setTextColor(const Color& color) { textColor_ = color; }
  // As many lines as the height holds: the last cut short (the default), or
  // the text wrapped at word boundaries as its owner measured it.
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }

 private:
  std::string text_;
  Font font_ = Font::systemFont(15);
  std::optional<Color> textColor_;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
};

}  // namespace platform
