/*
 * Shows a background, a picture and a title that are chosen by the control's state. Setters store
 * a value per state and call refresh(), which resolves the values for the current state, hands
 * them to the subviews and asks for a new layout. layoutSubviews() then places the views through
 * the rectangle methods, where picture and title form one row with the picture on the left.
 * Subviews can be attached only once a shared pointer owns the button, so the first layout
 * refreshes again to catch up.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {
namespace {
// The system button's dimmed title while highlighted and its grey when
// disabled. Dimmed to half, the tint still stands out of a white or light bar
// (about 2 to 1); dimmed further it would not be seen at all.
constexpr double kSystemHighlightedAlpha = 0.5;
const Color kSystemDisabledColor = Color::rgb255(142, 142, 147);

// The exact state is tried first, so a highlighted button with only a normal title shows that one.
// Null means that not even a normal value is stored. The result points into the map and is good
// only until that entry is erased.
template <class T>
const T* lookup(const std::map<unsigned, T>& values, unsigned state) {
  auto it = values.find(state);
  if (it != values.end()) return &it->second;
  // Selected and highlighted together fall back to selected, then to normal.
  if ((state & ControlState::Selected) && (it = values.find(ControlState::Selected)) != values.end())
    return &it->second;
  it = values.find(ControlState::Normal);
  return it != values.end() ? &it->second : nullptr;
}

// Offsets a laid-out rectangle by its insets as the alignment places it.
Rect shifted(Rect r, const EdgeInsets& e, ControlContentHorizontalAlignment h, ControlContentVerticalAlignment v) {
  // Moves without resizing. Left and right alignment use only the inset on their own side; centre
  // and fill use half the difference, so left 10 and right 4 move the rectangle 3 to the right.
  double dx = h == ControlContentHorizontalAlignment::Left    ? e.left
              : h == ControlContentHorizontalAlignment::Right ? -e.right
                                                              : (e.left - e.right) / 2;
  double dy = v == ControlContentVerticalAlignment::Top      ? e.top
              : v == ControlContentVerticalAlignment::Bottom ? -e.bottom
                                                             : (e.top - e.bottom) / 2;
  return r.offsetBy(dx, dy);
}
// The background, the picture and the title lie behind every view a screen
// adds to the button, in that order: a screen's badge or caption on a button
// stays in front of the button's own picture, however late that picture comes.
// `inOrder`: the views to show, back to front (null for one not shown).
void placeOwnViews(View& button, const std::vector<std::shared_ptr<View>>& inOrder) {
  // Counts only the views shown, so without a background the picture belongs at 0 and the title at
  // 1. The subviews are read again on each pass because an insertion changes them, and a view
  // already in its place is left alone.
  std::size_t index = 0;
  for (const auto& own : inOrder) {
    if (!own) continue;
    const auto& subviews = button.subviews();
    if (index >= subviews.size() || subviews[index] != own) button.insertSubview(own, index);
    ++index;
  }
}

}  // namespace

// The label and the picture view exist from here on, so other methods use them without a null
// check; backgroundView_ is made only when needed. Colours go straight into the map, and the tint
// is read once, at construction.
Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {
  setOpaque(false);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::systemFont(type == ButtonType::Custom ? 18 : 15));
  titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
  titleLabel_->setTextAlignment(TextAlignment::Left);
  imageView_ = std::make_shared<ImageView>();
  if (type == ButtonType::Custom) {
    titleColors_[ControlState::Normal] = Color::white();
  } else {
    titleColors_[ControlState::Normal] = systemTintColor();
    titleColors_[ControlState::Highlighted] = systemTintColor().withAlpha(kSystemHighlightedAlpha);
    titleColors_[ControlState::Disabled] = kSystemDisabledColor;
  }
}

// Shared ownership from the start lets refresh() attach the subviews. The four icon types get a
// fixed 22 by 22 frame; the others start empty and need a frame from the caller.
std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
  auto button = std::make_shared<Button>(Rect{}, type);
  if (type == ButtonType::DetailDisclosure || type == ButtonType::InfoLight || type == ButtonType::InfoDark ||
      type == ButtonType::ContactAdd)
    button->setFrame({0, 0, 22, 22});
  return button;
}

// An empty title is stored like any other: it hides the title in that state instead of falling
// back to the normal one.
void Button::setTitle(const std::string& title, unsigned state) {
  titles_[state] = title;
  refresh();
}

void Button::setTitleColor(const Color& color, unsigned state) {
  titleColors_[state] = color;
  refresh();
}

void Button::setTitleShadowColor(const Color& color, unsigned state) {
  shadowColors_[state] = color;
  refresh();
}

void Button::setImage(std::shared_ptr<const Image> image, unsigned state) {
  // Null removes the entry, so the state falls back through lookup() again; a stored null would be
  // found first and hide the normal picture.
  if (image) images_[state] = std::move(image);
  else images_.erase(state);
  refresh();
}

void Button::setBackgroundImage(std::shared_ptr<const Image> image, unsigned state) {
  if (image) backgrounds_[state] = std::move(image);
  else backgrounds_.erase(state);
  refresh();
}

std::string Button::titleForState(unsigned state) const {
  auto* v = lookup(titles_, state);
  return v ? *v : std::string();
}

Color Button::titleColorForState(unsigned state) const {
  auto* v = lookup(titleColors_, state);
  return v ? *v : Color::white();
}

Color Button::titleShadowColorForState(unsigned state) const {
  auto* v = lookup(shadowColors_, state);
  return v ? *v : Color::clear();
}

std::shared_ptr<const Image> Button::imageForState(unsigned state) const {
  auto* v = lookup(images_, state);
  return v ? *v : nullptr;
}

std::shared_ptr<const Image> Button::backgroundImageForState(unsigned state) const {
  auto* v = lookup(backgrounds_, state);
  return v ? *v : nullptr;
}

void Button::stateDidChange() { refresh(); }

// Resolves everything anew rather than tracking what changed, so setters and state changes can
// share it and repeated calls are harmless.
void Button::refresh() {
  titleLabel_->setText(currentTitle());
  titleLabel_->setTextColor(currentTitleColor());
  titleLabel_->setShadowColor(titleShadowColorForState(state()));
  imageView_->setImage(currentImage());
  if (auto background = currentBackgroundImage()) {
    if (!backgroundView_) backgroundView_ = std::make_shared<ImageView>();
    backgroundView_->setImage(background);
  } else if (backgroundView_) {
    // Must come before the reset, which drops only this button's pointer and would leave the old
    // background among the subviews.
    backgroundView_->removeFromSuperview();
    backgroundView_.reset();
  }
  // Adding subviews needs this button's shared pointer, which a constructor has not.
  if (!weak_from_this().expired()) {
    // An empty picture or title view is taken out rather than left in place, so the remaining
    // views keep the positions placeOwnViews() counts. The superview test limits removal to views
    // that are attached to this button.
    const bool hasImage = imageView_->image() != nullptr;
    const bool hasTitle = !titleLabel_->text().empty();
    if (!hasImage && imageView_->superview().get() == this) imageView_->removeFromSuperview();
    if (!hasTitle && titleLabel_->superview().get() == this) titleLabel_->removeFromSuperview();
    placeOwnViews(*this, {backgroundView_, hasImage ? imageView_ : nullptr, hasTitle ? titleLabel_ : nullptr});
  }
  setNeedsLayout();
  setNeedsDisplay();
}

// Measured with no width limit; titleRectForContentRect() does the cutting and wrapping.
Size Button::titleSize() const {
  const std::string title = currentTitle();
  if (title.empty()) return {};
  return TextMetrics::sizeOfText(title, titleLabel_->font());
}

Size Button::imageSize() const { return imageSizeOf(currentImage().get()); }

Rect Button::backgroundRectForBounds(const Rect& b) const { return b; }

Rect Button::contentRectForBounds(const Rect& b) const { return insetRect(b, contentEdgeInsets_); }

// The title's width counts here because the row is aligned as a whole. With content 100 wide from
// 0, a picture of 20 and a title of 50, the row is 70 and the centred picture starts at 15. A
// title of 200 is counted as the 80 left over, which puts the picture at 0.
Rect Button::imageRectForContentRect(const Rect& content) const {
  Size image = imageSize();
  if (image.width == 0 && image.height == 0) return {content.midX(), content.midY(), 0, 0};
  Size title = titleSize();
  double titleWidth = std::min(title.width, std::max(0.0, content.width() - image.width));
  double total = image.width + titleWidth;
  double x, y;
  switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::Left: x = content.x(); break;
    case ControlContentHorizontalAlignment::Right: x = content.maxX() - total; break;
    case ControlContentHorizontalAlignment::Fill: x = content.x(); break;
    default: x = content.midX() - total / 2; break;
  }
  switch (contentVerticalAlignment()) {
    case ControlContentVerticalAlignment::Top: y = content.y(); break;
    case ControlContentVerticalAlignment::Bottom: y = content.maxY() - image.height; break;
    default: y = content.midY() - image.height / 2; break;
  }
  Rect r(x, y, image.width, image.height);
  // With fill alignment and no title the picture stretches across the content's width but keeps
  // its height. Vertical fill does not stretch it; it is centred by the default case.
  if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Fill && titleWidth == 0)
    r = Rect(content.x(), r.y(), content.width(), r.height());
  return shifted(r, imageEdgeInsets_, contentHorizontalAlignment(), contentVerticalAlignment());
}

Rect Button::titleRectForContentRect(const Rect& content) const {
  Size title = titleSize();
  if (title.width == 0 && title.height == 0) return {content.midX(), content.midY(), 0, 0};
  Size image = imageSize();
  // The title's side insets take room away as well as shifting it: content 100, a picture of 20
  // and a left inset of 10 leave 70.
  double available = std::max(0.0, content.width() - image.width - titleEdgeInsets_.left - titleEdgeInsets_.right);
  // A title allowed more than one line wraps within the room it has before it is cut.
  if (title.width > available && available > 0 && titleLabel_->numberOfLines() != 1)
    title = titleLabel_->sizeThatFits({available, 0});
  double width = std::min(title.width, available);
  double height = std::min(title.height, content.height());
  // Uses the width after cutting, so the title starts where the picture ends. In the example of
  // 100, 20 and 50 without insets, that is 50 - 35 + 20 = 35.
  double total = image.width + width;
  double x, y;
  switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::Left: x = content.x() + image.width; break;
    case ControlContentHorizontalAlignment::Right: x = content.maxX() - width; break;
    case ControlContentHorizontalAlignment::Fill:
      x = content.x() + image.width;
      width = available;
      break;
    default: x = content.midX() - total / 2 + image.width; break;
  }
  switch (contentVerticalAlignment()) {
    case ControlContentVerticalAlignment::Top: y = content.y(); break;
    case ControlContentVerticalAlignment::Bottom: y = content.maxY() - height; break;
    case ControlContentVerticalAlignment::Fill: y = content.y(); height = content.height(); break;
    default: y = content.midY() - height / 2; break;
  }
  return shifted(Rect(x, y, width, height), titleEdgeInsets_, contentHorizontalAlignment(),
                 contentVerticalAlignment());
}

void Button::layoutSubviews() {
  View::layoutSubviews();
  // A layout comes after construction, when the button can have an owner, so this refresh attaches
  // what the constructor could not. The flag is set first and keeps it to one time, since
  // refresh() itself asks for another layout.
  if (!subviewsAdded_) {
    subviewsAdded_ = true;
    refresh();
  }
  Rect content = contentRectForBounds(bounds());
  // The background gets the full bounds; content insets move only the picture and the title.
  if (backgroundView_) backgroundView_->setFrame(backgroundRectForBounds(bounds()));
  imageView_->setFrame(imageRectForContentRect(content));
  titleLabel_->setFrame(titleRectForContentRect(content));
}

// The offered size is ignored. The background acts as a minimum and is not added: a 20 by 20
// picture, a 50 by 18 title and content insets of 5 on each side need 80 by 30, and a 100 by 25
// background makes that 100 by 30. Picture and title insets are not counted.
Size Button::sizeThatFits(Size) const {
  Size title = titleSize();
  Size image = imageSize();
  Size background = imageSizeOf(currentBackgroundImage().get());
  Size s{image.width + title.width, std::max(image.height, title.height)};
  s.width += contentEdgeInsets_.left + contentEdgeInsets_.right;
  s.height += contentEdgeInsets_.top + contentEdgeInsets_.bottom;
  s.width = std::max(s.width, background.width);
  s.height = std::max(s.height, background.height);
  return s;
}

// The background's name also stands in when there is a picture but it has no name.
std::string Button::automationImage() const {
  std::string name = imageNameOf(currentImage().get());
  return name.empty() ? imageNameOf(currentBackgroundImage().get()) : name;
}

}  // namespace platform
