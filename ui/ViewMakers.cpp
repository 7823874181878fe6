/*
 * Builds labels, buttons, title bars and themed image views by turning a style struct into calls
 * on the platform views. makeTitleBar is put together from makeCustomButton and makeLabel, so
 * exclusive touch and the clear label background hold for its button and title too. Colours and
 * picture names are picked through byTheme at the moment of the call, and nothing here listens for
 * a theme change: a view keeps its look until a paint function or showThemedPicture is called on
 * it again.
 */
#include "ui/ViewMakers.h"

#include <string_view>

#include "core/Theme.h"
#include "platform/ui/Image.h"
#include "platform/ui/EscapeKey.h"

namespace vorn {

// Fields left at their defaults (empty text, no colour, tag 0) are skipped rather than written, so
// the label keeps its own values for them.
std::shared_ptr<platform::Label> makeLabel(const platform::Rect& frame, const LabelStyle& style) {
  auto label = platform::Label::create(frame);
  label->setBackgroundColor(platform::Color::clear());
  label->setFont(style.weight == FontWeight::Bold ? platform::Font::boldSystemFont(style.fontSize)
                                                  : platform::Font::systemFont(style.fontSize));
  label->setTextAlignment(style.alignment);
  if (style.minimumFontSize > 0) label->setMinimumFontSize(style.minimumFontSize);
  if (style.textColor) label->setTextColor(*style.textColor);
  if (!style.text.empty()) label->setText(style.text);
  if (style.tag != 0) label->setTag(style.tag);
  return label;
}

std::shared_ptr<platform::Button> makeCustomButton(const platform::Rect& frame, const ButtonStyle& style) {
  auto button = platform::Button::create(frame);
  button->setExclusiveTouch(true);
  if (!style.title.empty()) button->setTitle(style.title, platform::ControlState::Normal);
  if (style.picture) button->setImage(platform::Image::imageNamed(style.picture), platform::ControlState::Normal);
  if (style.titleFontSize > 0) button->titleLabel()->setFont(platform::Font::systemFont(style.titleFontSize));
  if (style.tag != 0) button->setTag(style.tag);
  // The back arrow is its screen's way back wherever a screen lays it (a
  // title bar, a bar of its own): Escape presses it as a finger would.
  if (style.picture && std::string_view(style.picture) == kBackButtonPicture)
    platform::EscapeKey::pressesControl(button);
  return button;
}

platform::Color titleBarColor() {
  return byTheme(platform::Color::rgb255(53, 160, 217), platform::Color::rgb255(61, 132, 170));
}

TitleBar makeTitleBar(const TitleBarStyle& style) {
  TitleBar titleBar;
  titleBar.bar = platform::ImageView::create({0, 0, 320, kTitleBarHeight});
  titleBar.bar->setUserInteractionEnabled(true);
  if (style.tag != 0) titleBar.bar->setTag(style.tag);
  paintTitleBar(*titleBar.bar);

  titleBar.backButton = makeCustomButton({0, 0, 50, 50}, {.picture = style.backPicture});
  // Also where it shows a close cross rather than the back arrow.
  platform::EscapeKey::pressesControl(titleBar.backButton);
  titleBar.bar->addSubview(titleBar.backButton);

  if (!style.title.empty()) {
    // Without a titleFrame the title starts at x = 63, 13 points after the 50-point button, and at
    // the default width ends at 263 of the bar's 320. A titleFrame replaces the whole rectangle,
    // so titleWidth then has no effect.
    titleBar.title = makeLabel(style.titleFrame.value_or(platform::Rect{63, 15, style.titleWidth, 20}),
                               {.fontSize = style.titleFontSize, .alignment = style.titleAlignment, .text = style.title});
    titleBar.bar->addSubview(titleBar.title);
  }
  return titleBar;
}

void paintTitleBar(platform::View& bar) { bar.setBackgroundColor(titleBarColor()); }

// makeTitleBar paints the bar alone, so the title's theme colour and the button's night opacity
// first appear when this is called. The bar must exist; a missing title, as an empty style title
// leaves it, is skipped.
void paintTitleBarParts(const TitleBar& titleBar) {
  paintTitleBar(*titleBar.bar);
  if (titleBar.title)
    titleBar.title->setTextColor(byTheme(platform::Color::white(), platform::Color::rgb255(209, 216, 220)));
  if (titleBar.backButton) titleBar.backButton->setAlpha(byTheme(1.0, 0.5));
}

const char* ThemedPicture::current() const { return byTheme(day, night); }

std::shared_ptr<platform::ImageView> makeThemedImageView(const platform::Rect& frame, const ThemedPicture& picture) {
  auto view = platform::ImageView::create(frame);
  showThemedPicture(*view, picture);
  return view;
}

void showThemedPicture(platform::ImageView& view, const ThemedPicture& picture) {
  view.setImage(platform::Image::imageNamed(picture.current()));
}

}  // namespace vorn
