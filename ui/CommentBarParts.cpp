/*
 * Builds the views of a comment bar, works out its frames, paints them and runs its slides.
 * Nothing is stored here: the bar owns what the makers return and passes it back in the small
 * structs. The makers join only the panel's line and text view, so the bar adds the other views to
 * its own tree. They choose no theme colours either; `paintSharedParts` gives those and has to run
 * again when the theme changes. The slides hold the bar weakly, so an animation doesn't keep a
 * closed bar alive, but hold its parts and the progress line strongly until they end.
 */
#include "ui/CommentBarParts.h"

#include "core/DeviceChecks.h"
#include "core/ThemedKeyboard.h"
#include "core/Theme.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "ui/ViewMakers.h"

namespace vorn::commentbar {

using platform::Color;
namespace ControlState = platform::ControlState;

namespace {

constexpr double kProgressHeight = 2;
// How far short of the whole width the line runs while sending.
constexpr double kProgressShortfall = 35;

// Starts hidden, so the button appears only once it is listed in `OpeningParts::shown` or shown by
// the bar itself.
std::shared_ptr<platform::Button> titleRowButton(const platform::Rect& frame, const char* title) {
  auto button = platform::Button::create(frame);
  button->setTitle(title, ControlState::Normal);
  button->titleLabel()->setFont(platform::Font::systemFont(15));
  button->setHidden(true);
  return button;
}

}  // namespace

std::shared_ptr<platform::Button> makeEditButton(const char* title) {
  auto button = platform::Button::create();
  button->setTitle(title, ControlState::Normal);
  button->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  button->setContentEdgeInsets({0, 10, 0, 0});
  button->titleLabel()->setFont(platform::Font::systemFont(14));
  button->layer().cornerRadius = 3;
  button->setExclusiveTouch(true);
  return button;
}

InputPanel makeInputPanel(PanelLine line) {
  const double w = screenWidth();
  InputPanel input;
  // The panel fills what the title row leaves of the open bar: 153 - 44 = 109 points. The text
  // view takes 99 of them, leaving 10 free at the bottom.
  input.panel = platform::View::create({0, kTitleRowHeight, w, kOpenHeight - kTitleRowHeight});
  input.panel->setHidden(true);
  input.line = platform::View::create({0, 0, w, 0.5});
  input.text = platform::TextView::create({10, 0, w - 20, 99});
  input.text->setFont(platform::Font::systemFont(15));
  input.text->setReturnKeyType(platform::ReturnKeyType::Send);
  // Turns the Send key off while the view is empty. Blanks alone still enable it, so the text
  // needs its own check before sending.
  input.text->setEnablesReturnKeyAutomatically(true);
  // A tap on the status bar scrolls a view to its top only when a single scroll view on screen
  // accepts it; this one steps aside for the host's list.
  input.text->setScrollsToTop(false);
  // Later subviews draw over earlier ones, so the line's place before or after the text view
  // decides which covers the other.
  if (line == PanelLine::UnderText) input.panel->addSubview(input.line);
  input.panel->addSubview(input.text);
  if (line == PanelLine::OverText) input.panel->addSubview(input.line);
  return input;
}

std::shared_ptr<platform::Label> makePlaceholder(const char* text) {
  auto label = makeLabel({isSystemSevenOrEight() ? 18.0 : 22.0, 8, 200, 17}, {.fontSize = 15, .text = text});
  return label;
}

std::shared_ptr<platform::Button> makeCancelButton(const char* title) {
  auto button = titleRowButton({12, 0, 34, kTitleRowHeight}, title);
  platform::EscapeKey::pressesControl(button);
  return button;
}

// Leaves 50 points at each side for the buttons. On a 320-point screen cancel spans 12 to 46, the
// tip 50 to 270 and send 274 to 308, so there are 4 points between neighbours.
std::shared_ptr<platform::Label> makeTipLabel(const char* title) {
  auto label = makeLabel({50, 0, screenWidth() - 100, kTitleRowHeight}, {.fontSize = 17,
                                                                         .alignment = platform::TextAlignment::Center,
                                                                         .text = title});
  label->setHidden(true);
  return label;
}

std::shared_ptr<platform::Button> makeSendButton(const char* title) {
  auto button = titleRowButton({screenWidth() - 46, 0, 34, kTitleRowHeight}, title);
  button->setExclusiveTouch(true);
  button->setBackgroundColor(Color::clear());
  return button;
}

platform::Rect restingFrame(double hostHeight, double width) {
  return {0, hostHeight - (isSystemSevenOrEight() ? 70 : kRestHeight), width, kRestHeight};
}

// The bar's bottom edge meets the keyboard's top: with a host of 600 and a keyboard of 216, y is
// 600 - 153 - 216 = 231 and the bar ends at 384.
platform::Rect openFrame(double hostHeight, double keyboardHeight, double width) {
  return {0, hostHeight - kOpenHeight - keyboardHeight, width, kOpenHeight};
}

// `rightSpace` is measured from the bar's right edge: width 320 with 100 kept free gives a button
// from 12 to 220. Its 30 points stand centred in the 50 of the resting bar.
platform::Rect editButtonFrame(double width, double rightSpace) { return {12, 10, width - 12 - rightSpace, 30}; }

// Animation options keep the curve in the bits from 16 up, while the keyboard reports a plain
// number: curve 7 becomes 458752.
unsigned curveOptions(int curve) { return static_cast<unsigned>(curve) << 16; }

// Null parts are skipped, so a bar can call this before its panel is built and again afterwards.
// The theme is read once, so the parts painted by one call agree.
void paintSharedParts(const SharedParts& parts) {
  const bool day = isDayTheme();
  if (parts.editButton) {
    parts.editButton->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
    parts.editButton->setTitleColor(day ? Color::rgb255(153, 153, 153) : Color::rgb255(110, 119, 130),
                                    ControlState::Normal);
  }
  // The panel and the text view share this colour so that they look like one field.
  const Color field = day ? Color::rgb255(250, 250, 250) : Color::rgb255(36, 37, 41);
  if (parts.panel) parts.panel->setBackgroundColor(field);
  if (parts.text) {
    parts.text->setBackgroundColor(field);
    parts.text->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(110, 119, 130));
    useThemedKeyboard(*parts.text);
  }
  if (parts.placeholder)
    parts.placeholder->setTextColor(day ? Color::rgb255(147, 147, 147) : Color::rgb255(110, 119, 130));
  if (parts.tip) parts.tip->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(174, 174, 174));
  for (platform::Button* button : {parts.send, parts.cancel}) {
    if (!button) continue;
    button->setTitleColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(62, 117, 147), ControlState::Normal);
    button->setTitleColor(day ? Color::rgb255(162, 218, 247) : Color::rgb255(41, 81, 103), ControlState::Highlighted);
    button->setTitleColor(day ? Color::rgb255(147, 147, 147) : Color::rgb255(110, 119, 130), ControlState::Disabled);
  }
  if (parts.progress)
    parts.progress->setBackgroundColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
}

void startProgress(const std::shared_ptr<platform::View>& line, double barWidth) {
  // Set outside the animation, so that each run grows from an empty line at the left edge. A
  // 320-point bar then stops at 285.
  line->setFrame({0, 0, 0, kProgressHeight});
  const double width = barWidth - kProgressShortfall;
  platform::View::animate(kProgressSeconds, [line, width] { line->setFrame({0, 0, width, kProgressHeight}); });
}

// There is no reset first, so the line goes on from the width `startProgress` gave it. The
// animation's finished flag is ignored, so `done` also runs after an interrupted one; it may be
// empty.
void finishProgress(const std::shared_ptr<platform::View>& line, double barWidth, std::function<void()> done) {
  platform::View::animate(
      kProgressSeconds, [line, barWidth] { line->setFrame({0, 0, barWidth, kProgressHeight}); },
      [line, done = std::move(done)](bool) {
        // Emptied before `done` runs, so a callback that starts a new run isn't undone by this
        // reset.
        line->setFrame({0, 0, 0, kProgressHeight});
        if (done) done();
      });
}

void slideHidden(const std::shared_ptr<platform::View>& bar, bool hidden, double hostHeight) {
  const double width = bar->bounds().width();
  std::weak_ptr<platform::View> weak = bar;
  platform::View::animate(
      kHideSeconds,
      [weak, width, hostHeight, hidden] {
        auto view = weak.lock();
        if (!view) return;
        view->setAlpha(hidden ? 0 : 1);
        view->setFrame({0, hidden ? hostHeight : hostHeight - kRestHeight, width, kRestHeight});
      },
      [weak, hidden](bool) {
        // The flag changes only when the slide ends, so the bar stays in view while it moves out.
        // Naming `View::` skips any override in the bar's class; an override that itself starts
        // this slide would otherwise be called again without end.
        if (auto view = weak.lock()) view->View::setHidden(hidden);
      });
}

// `parts.editButton`, `parts.text` and every entry of `shown` must be set, as they are used
// unchecked, and `draft` must be callable. The parts are copied into both blocks, so the caller's
// struct may go at once.
void slideOpen(const std::shared_ptr<platform::View>& bar, const platform::Rect& openFrame, double duration, int curve,
               const OpeningParts& parts, std::function<std::string()> draft) {
  std::weak_ptr<platform::View> weak = bar;
  platform::View::animate(
      duration, 0, curveOptions(curve),
      [weak, openFrame, parts] {
        auto view = weak.lock();
        if (!view) return;
        view->setFrame(openFrame);
        for (const auto& part : parts.shown) part->setHidden(false);
        parts.editButton->setHidden(true);
      },
      [weak, parts, draft = std::move(draft)](bool) {
        // With the bar gone `draft` is not called, which matters when it reads from the bar.
        if (!weak.lock()) return;
        const std::string text = draft();
        // Text already in the view wins over the draft.
        if (parts.text->text().empty()) parts.text->setText(text);
        // The range counts UTF-16 units, not bytes: for the draft "写评论" it is 3, though the string
        // holds 9 bytes in UTF-8.
        parts.text->setSelectedRange({platform::utf16Length(text), 0});
      });
}

// Taking the duration and curve from the notification keeps the bar moving in step with the
// keyboard. The height is returned at once, before the slide ends.
double slideOpenOverKeyboard(const std::shared_ptr<platform::View>& bar, const platform::Notification& notification,
                             double hostHeight, double width, const OpeningParts& parts,
                             std::function<std::string()> draft) {
  const double keyboardHeight = platform::Keyboard::endFrame(notification).height();
  slideOpen(bar, openFrame(hostHeight, keyboardHeight, width), platform::Keyboard::animationDuration(notification),
            platform::Keyboard::animationCurve(notification), parts, std::move(draft));
  return keyboardHeight;
}

// The reverse of `slideOpen`, without a completion step: the text view's content is left alone, so
// keeping a draft is up to the bar. `editButton` and the entries of `hidden` must be set.
double slideFolded(const std::shared_ptr<platform::View>& bar, const platform::Notification& notification,
                   const platform::Rect& rest, const FoldingParts& parts) {
  std::weak_ptr<platform::View> weak = bar;
  platform::View::animate(platform::Keyboard::animationDuration(notification), 0,
                          curveOptions(platform::Keyboard::animationCurve(notification)), [weak, rest, parts] {
                            auto view = weak.lock();
                            if (!view) return;
                            view->setFrame(rest);
                            parts.editButton->setHidden(false);
                            for (const auto& part : parts.hidden) part->setHidden(true);
                          });
  return platform::Keyboard::endFrame(notification).height();
}

}  // namespace vorn::commentbar
