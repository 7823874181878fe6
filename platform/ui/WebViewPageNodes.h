#pragma once
// A web page as scripts and checks read it, as an accessibility tree gives
// it: each line of text, each link's line and each field the page draws, a
// view of its own lying over the page where the page draws it (a subview of
// the web view's document view, so it scrolls and clips with the page, and
// views in front cover it as they cover the page). A node draws nothing and
// takes no touch: a touch where it lies reaches the web view, which follows a
// link or gives a field the keyboard as it does for any finger.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace platform {

class WebPageNode : public View {
 public:
  enum class Kind { Text, Link, Field };

  WebPageNode(Kind kind, std::string text, const Rect& frame);
  std::string className() const override;
  // A field's: what was typed into it, else what its markup shows (a
  // button's or select's label).
  std::string automationText() const override;

  Kind kind() const { return kind_; }
  // The colour and font the page draws a text or link in.
  const Color& textColor() const { return color_; }
  const Font& font() const { return font_; }
  void setLook(const Color& color, const Font& font) {
    color_ = color;
    font_ = font;
  }
  // A link's resolved address; a field's name, type (an input's type, else
  // its tag: "textarea", "select", "button") and its place among the page's
  // controls (HtmlDocument::FormControl::index).
  const std::string& link() const { return link_; }
  void setLink(std::string address) { link_ = std::move(address); }
  const std::string& fieldName() const { return fieldName_; }
  const std::string& fieldType() const { return fieldType_; }
  std::size_t fieldIndex() const { return fieldIndex_; }
  void setField(std::string name, std::string type, std::size_t index) {
    fieldName_ = std::move(name);
    fieldType_ = std::move(type);
    fieldIndex_ = index;
  }

 private:
  Kind kind_;
  std::string text_;
  Color color_;
  Font font_;
  std::string link_;
  std::string fieldName_;
  std::string fieldType_;
  std::size_t fieldIndex_ = 0;
};

}  // namespace platform
