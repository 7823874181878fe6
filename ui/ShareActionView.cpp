/*
 * Lays out the share sheet below the screen's edge, slides it up in its own window and brings the
 * ways of leaving it together in close(). build() makes and places the parts, and show() puts the
 * sheet into the window. A tile, a text button, the cancel button, a tap above the sheet or a
 * downward pan then leads to close() with an Outcome, of which Icon and Button are passed to the
 * delegate. closing_ lets the first of these win, and the window is released at the end, so a
 * sheet is shown and closed once.
 */
#include "ui/ShareActionView.h"

#include "core/Theme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

Color dimmedBackground() { return Color::rgba(0, 0, 0, 0.3); }
Color buttonTitleColor() { return Color::rgb255(53, 160, 217); }

}  // namespace

ShareActionView::ShareActionView() = default;

std::shared_ptr<ShareActionView> ShareActionView::initWithDelegate(
    std::weak_ptr<ShareActionViewDelegate> delegate, std::vector<std::shared_ptr<ShareItem>> iconItems,
    const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtons) {
  auto sheet = std::make_shared<ShareActionView>();
  sheet->delegate_ = std::move(delegate);
  // Indexes reported later are positions in this filtered list: from {a, null, b}, tile b is
  // reported as 1, not 2.
  for (auto& item : iconItems)
    if (item) sheet->iconItems_.push_back(std::move(item));
  sheet->build(cancelButtonTitle, otherButtons);
  return sheet;
}

void ShareActionView::build(const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtons) {
  const Rect screen = platform::Screen::mainScreen().bounds();
  auto self = std::static_pointer_cast<ShareActionView>(shared_from_this());

  setBackgroundColor(Color::white());
  shareWindow_ = platform::Window::create(screen);
  shareWindow_->setBackgroundColor(dimmedBackground());

  auto tap = std::make_shared<platform::TapGestureRecognizer>();
  tap->setNumberOfTapsRequired(1);
  tap->setNumberOfTouchesRequired(1);
  tap->setDelegate(std::static_pointer_cast<platform::GestureRecognizerDelegate>(self));
  // The sheet owns the window, the window its recognizers, and they hold these callbacks. A strong
  // pointer in them would close that circle and keep even a sheet that was never shown alive.
  std::weak_ptr<ShareActionView> weak = self;
  tap->addTarget([weak](platform::GestureRecognizer&) {
    if (auto sheet = weak.lock()) sheet->dismiss();
  });
  shareWindow_->addGestureRecognizer(tap);
  auto pan = std::make_shared<platform::PanGestureRecognizer>();
  // The pan works over the tile row too, alongside the row's own scrolling.
  pan->setDelegate(std::static_pointer_cast<platform::GestureRecognizerDelegate>(self));
  // Kept so that the delegate methods below can tell the pan from the tap; the window owns the
  // recognizer.
  pan_ = pan;
  pan->addTarget([weak](platform::GestureRecognizer& recognizer) {
    if (auto sheet = weak.lock()) sheet->panGestureRecognizer(recognizer);
  });
  shareWindow_->addGestureRecognizer(pan);

  scrollview_ = platform::ScrollView::create();
  scrollview_->setShowsHorizontalScrollIndicator(false);
  scrollview_->setShowsVerticalScrollIndicator(false);
  addSubview(scrollview_);
  for (const auto& item : iconItems_) scrollview_->addSubview(item);

  auto makeButton = [&](const std::string& title, void (ShareActionView::*action)(platform::Control&)) {
    auto button = makeCustomButton({}, {.title = title, .titleFontSize = 19}, self, action);
    button->setTitleColor(buttonTitleColor(), platform::ControlState::Normal);
    buttonItems_.push_back(button);
    addSubview(button);
  };
  for (const auto& title : otherButtons) makeButton(title, &ShareActionView::didClickOtherButton);
  // Added after the other buttons, so it gets the bottom place and is the one back() returns for
  // the Escape key.
  makeButton(cancelButtonTitle, &ShareActionView::didClickCancelButton);
  platform::EscapeKey::pressesControl(buttonItems_.back());
  // This counts from one, unlike the positions given to the delegate: with one further button, the
  // cancel button is at position 1 and this is 2.
  cancelButtonIndex_ = static_cast<int>(buttonItems_.size());

  if (!iconItems_.empty()) {
    scrollview_->setFrame({0, 0, screen.width(), kRowHeight});
    for (std::size_t i = 0; i < iconItems_.size(); ++i) {
      iconItems_[i]->setDelegate(std::static_pointer_cast<ShareItemDelegate>(self));
      iconItems_[i]->setFrame({static_cast<double>(i) * kTileStep + kTileInset, kTileInset, 60, 145});
    }
  }
  // Four tiles on a 320-point screen need 380 points. The last one ends at 3 * 95 + 35 + 60 = 380,
  // and the added inset makes the content 415, which leaves 35 points on the right. Three tiles
  // need 285 and fit, so the content becomes 321, one point wider than the view, and the row can
  // still be dragged. The zero height rules out vertical scrolling.
  const double rowWidth = static_cast<double>(iconItems_.size()) * kTileStep;
  const double viewWidth = scrollview_->frame().width();
  scrollview_->setContentSize({rowWidth > viewWidth ? rowWidth + kTileInset : viewWidth + 1, 0});

  // Read back from the row instead of using kRowHeight, because without tiles the row was given no
  // frame above.
  const double rowHeight = scrollview_->frame().height();
  const Color separatorColor = isDayTheme() ? Color::rgb255(223, 223, 223) : Color::rgb255(27, 29, 30);
  for (std::size_t i = 0; i < buttonItems_.size(); ++i) {
    buttonItems_[i]->setFrame({0, rowHeight + static_cast<double>(i) * kButtonHeight, screen.width(), kButtonHeight});
    auto separator = platform::View::create({0, 0, screen.width(), 0.5});
    separator->setBackgroundColor(separatorColor);
    // Lets touches on the line go through to the button beneath it.
    separator->setUserInteractionEnabled(false);
    buttonItems_[i]->addSubview(separator);
    separators_.push_back(separator);
  }
  // Starts just below the visible screen. With tiles, one further button and cancel, the height is
  // 155 + 2 * 50 = 255.
  setFrame({0, screen.height(), screen.width(), rowHeight + kButtonHeight * static_cast<double>(buttonItems_.size())});
  usingTheme();
}

void ShareActionView::usingTheme() {
  const bool day = isDayTheme();
  const Color background = day ? Color::white() : Color::rgb255(49, 50, 55);
  const Color highlighted = day ? Color::rgb255(228, 228, 228) : Color::rgb255(36, 37, 41);
  setBackgroundColor(background);
  for (const auto& button : buttonItems_) {
    button->setTitleColor(buttonTitleColor(), platform::ControlState::Normal);
    // One-colour images stand in for a background colour because they can differ between the
    // normal and the pressed state.
    button->setBackgroundImage(platform::Image::imageWithColor(background), platform::ControlState::Normal);
    button->setBackgroundImage(platform::Image::imageWithColor(highlighted), platform::ControlState::Highlighted);
  }
}

// Must come before the sheet has closed, since close() releases the window used here. The screen
// size is read afresh, and only the height is kept from build().
void ShareActionView::show() {
  const Rect screen = platform::Screen::mainScreen().bounds();
  // The window takes the sheet only now, so a sheet built but never shown is
  // not kept alive by its own window.
  if (!superview()) shareWindow_->addSubview(shared_from_this());
  // Starts clear so that the dimming fades in together with the slide.
  shareWindow_->setBackgroundColor(Color::clear());
  shareWindow_->setWindowLevel(platform::WindowLevel::Alert);
  shareWindow_->setHidden(false);
  const double height = frame().height();
  setFrame({0, screen.height(), screen.width(), height});
  auto window = shareWindow_;
  auto self = std::static_pointer_cast<ShareActionView>(shared_from_this());
  platform::View::animate(kAnimationSeconds, 0, platform::AnimationOption::CurveEaseInOut, [&] {
    self->setFrame({0, screen.height() - height, screen.width(), height});
    window->setBackgroundColor(dimmedBackground());
  });
}

void ShareActionView::dismiss() { close(Outcome::None, 0); }

void ShareActionView::touchItem(ShareItem& item) {
  // A tile that is not in this sheet's list is ignored.
  for (std::size_t i = 0; i < iconItems_.size(); ++i)
    if (iconItems_[i].get() == &item) return close(Outcome::Icon, static_cast<int>(i));
}

void ShareActionView::didClickOtherButton(platform::Control& sender) {
  for (std::size_t i = 0; i < buttonItems_.size(); ++i)
    if (buttonItems_[i].get() == &sender) return close(Outcome::Button, static_cast<int>(i));
}

void ShareActionView::didClickCancelButton(platform::Control&) { dismiss(); }

bool ShareActionView::gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) {
  if (&recognizer == pan_.lock().get()) return true;
  // Measured from the sheet's top edge, so a negative y lies above it. For a 255-point sheet on a
  // 568-point screen the top is at 313: a touch at 300 gives -13 and dismisses, one at 400 gives
  // 87 and is left to the tiles and buttons.
  return recognizer.locationInView(this).y < 0;
}

bool ShareActionView::shouldRecognizeSimultaneouslyWithGestureRecognizer(platform::GestureRecognizer& recognizer,
                                                                         platform::GestureRecognizer&) {
  return &recognizer == pan_.lock().get();
}

void ShareActionView::panGestureRecognizer(platform::GestureRecognizer& recognizer) {
  // The pan is judged once, when the finger lifts, by its speed and not by its distance: moving
  // down closes the sheet, while moving up or resting leaves it open.
  if (recognizer.state() != platform::GestureRecognizerState::Ended) return;
  auto& pan = static_cast<platform::PanGestureRecognizer&>(recognizer);
  if (pan.velocityInView(this).y > 0) dismiss();
}

void ShareActionView::close(Outcome outcome, int index) {
  // One closing per sheet: a second tap while it slides away is not a second choice.
  if (closing_ || !shareWindow_) return;
  closing_ = true;
  const Rect screen = platform::Screen::mainScreen().bounds();
  const double height = frame().height();
  // The completion holds both the sheet and the window, so they last until the slide has ended
  // even if nobody else keeps them.
  auto self = std::static_pointer_cast<ShareActionView>(shared_from_this());
  auto window = shareWindow_;
  platform::View::animate(
      kAnimationSeconds, 0, platform::AnimationOption::CurveEaseInOut,
      [&] {
        self->setFrame({0, screen.height(), screen.width(), height});
        window->setBackgroundColor(Color::clear());
      },
      [self, window, outcome, index](bool) {
        // The window sits at alert level, so it is hidden before the delegate is told; anything
        // the delegate opens is then not covered by it. If the delegate is gone, the choice is
        // dropped but the clean-up below still runs.
        window->setHidden(true);
        if (auto delegate = self->delegate_.lock()) {
          if (outcome == Outcome::Icon) delegate->didDismissWithIconItemIndex(*self, index);
          if (outcome == Outcome::Button) delegate->didDismissWithButtonIndex(*self, index);
        }
        // The sheet and its window let go of each other once it is closed.
        self->removeFromSuperview();
        self->shareWindow_.reset();
      });
}

}  // namespace vorn
