/*
 * Shows a sheet of buttons that slides up from the bottom edge of the screen. Titles, indexes and
 * style are only stored until a show; present() then tells the delegate, builds a fresh panel from
 * that state, puts it in a window and slides it in. The delegate is held weakly and locked for
 * each call, so a sheet whose delegate is gone still works and simply reports nothing. Taps and
 * dismissal arrive from the base class through the protected overrides.
 */
#include "platform/ui/ActionSheet.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
constexpr double kSheetButtonHeight = 44;
constexpr double kTitleHeight = 44;
constexpr double kSheetMargin = 8;
constexpr double kCancelGap = 8;
// What a sheet leaves free above it at most: the status bar.
constexpr double kSheetTopRoom = 20;

// The one provider shared by all sheets, returned by reference so that the setter and buildPanel()
// use the same object. As a function-local static it is created on first use, so it can be set
// even during static initialisation.
std::function<ActionSheetLook()>& sheetLookProvider() {
  static std::function<ActionSheetLook()> provider;
  return provider;
}
}  // namespace

void ActionSheet::setLookProvider(std::function<ActionSheetLook()> provider) {
  sheetLookProvider() = std::move(provider);
}

ActionSheet::ActionSheet() { setBackgroundColor(Color::black().withAlpha(0.4)); }

std::shared_ptr<ActionSheet> ActionSheet::initWithTitle(const std::string& title,
                                                        std::weak_ptr<ActionSheetDelegate> delegate,
                                                        const std::string& cancelButtonTitle,
                                                        const std::string& destructiveButtonTitle,
                                                        const std::vector<std::string>& otherButtonTitles) {
  auto sheet = std::make_shared<ActionSheet>();
  sheet->title_ = title;
  sheet->delegate_ = std::move(delegate);
  // addButtonWithTitle() hands back the new button's index. With a destructive title, two others
  // and a cancel title the indexes are 0, 1 and 2, and 3; without the destructive one the others
  // start at 0 and destructiveButtonIndex_ stays -1.
  if (!destructiveButtonTitle.empty()) sheet->destructiveButtonIndex_ = sheet->addButtonWithTitle(destructiveButtonTitle);
  for (const auto& other : otherButtonTitles) sheet->addButtonWithTitle(other);
  if (!cancelButtonTitle.empty()) sheet->cancelButtonIndex_ = sheet->addButtonWithTitle(cancelButtonTitle);
  return sheet;
}

int ActionSheet::firstOtherButtonIndex() const {
  for (int i = 0; i < numberOfButtons(); ++i) {
    if (i != cancelButtonIndex_ && i != destructiveButtonIndex_) return i;
  }
  return -1;
}

// Lays the panel out from top to bottom, with y as the running edge, and places it only when its
// height is known. On a 320 x 568 screen, with no title, three buttons and cancel: the list starts
// at 8 and is 3 * 44.5 = 133.5 high, cancel sits at 149.5, and the panel ends up 202 high with its
// top at 366.
void ActionSheet::buildPanel() {
  clearContent();
  Rect screen = Screen::mainScreen().bounds();
  setFrame(screen);
  panel_ = View::create();
  const ActionSheetLook look = sheetLookProvider() ? sheetLookProvider()() : ActionSheetLook{};
  // The black styles change only the panel's background and the title's colour; the buttons keep
  // the look's colours. Automatic and Default both take look.panel.
  bool black = style_ == ActionSheetStyle::BlackTranslucent || style_ == ActionSheetStyle::BlackOpaque;
  panel_->setBackgroundColor(black ? Color::black().withAlpha(style_ == ActionSheetStyle::BlackOpaque ? 1.0 : 0.8)
                                   : look.panel);
  double width = screen.width() - 2 * kSheetMargin;
  double y = kSheetMargin;
  if (!title_.empty()) {
    auto label =
        makeTextLabel(title_, Font::systemFont(13), black ? Color::white() : look.title, {kSheetMargin, y}, width);
    // The title takes the full width and at least kTitleHeight; a longer text that wraps higher
    // keeps its own height.
    label->setFrame({kSheetMargin, y, width, std::max(kTitleHeight, label->frame().height())});
    panel_->addSubview(label);
    y = label->frame().maxY();
  }
  // `at` is a reference: each call moves it past the new button and a half-point gap. It counts in
  // the coordinates of `into`, so the list starts from 0 while cancel uses the panel's y.
  auto addButton = [&](int index, const std::shared_ptr<View>& into, double& at) {
    Color title = index == destructiveButtonIndex_ ? look.destructiveTitle : look.buttonTitle;
    auto button =
        makeButton(index, Rect(kSheetMargin, at, width, kSheetButtonHeight), title, look.button, look.buttonHighlighted);
    if (index == cancelButtonIndex_) button->titleLabel()->setFont(Font::boldSystemFont(17));
    into->addSubview(button);
    at += kSheetButtonHeight + 0.5;
  };
  // The buttons but cancel in a list of their own, which scrolls when they
  // are more than the screen holds under the status bar, as the platform's
  // sheet scrolls a long one.
  buttonList_ = ScrollView::create();
  buttonList_->setBackgroundColor(Color::clear());
  double listed = 0;
  for (int i = 0; i < numberOfButtons(); ++i) {
    if (i != cancelButtonIndex_) addButton(i, buttonList_, listed);
  }
  // The cancel index can be set to any number, so it is checked here; outside the buttons there is
  // no cancel row and no space is kept for it.
  const bool cancels = cancelButtonIndex_ >= 0 && cancelButtonIndex_ < numberOfButtons();
  const double below = (cancels ? kCancelGap + kSheetButtonHeight + 0.5 : 0) + kSheetMargin;
  // The height left for the list, never less than one button. On a 568 high screen without a title
  // but with cancel it is 568 - 20 - 8 - 60.5 = 479.5, so twelve buttons (534) scroll and the
  // panel's top lands at 20.
  const double room = std::max(kSheetButtonHeight, screen.height() - kSheetTopRoom - y - below);
  buttonList_->setFrame({0, y, screen.width(), std::min(listed, room)});
  buttonList_->setContentSize({screen.width(), listed});
  panel_->addSubview(buttonList_);
  y = buttonList_->frame().maxY();
  if (cancels) {
    y += kCancelGap;
    addButton(cancelButtonIndex_, panel_, y);
  }
  y += kSheetMargin;
  panel_->setFrame(Rect(0, screen.height() - y, screen.width(), y));
  addSubview(panel_);
}

void ActionSheet::showInView(const std::shared_ptr<View>&) { present(true); }

void ActionSheet::showFromRect(const Rect&, const std::shared_ptr<View>&, bool animated) { present(animated); }

// Both show methods end here. A dismissal still running is completed before visible_ is tested, so
// a sheet on its way out can be shown again, while a second show of one that is up does nothing.
void ActionSheet::present(bool animated) {
  completeDismissal();
  if (visible_) return;
  auto self = weakSelf(this).lock();
  // Told before buildPanel(), so a title, style or button the delegate changes in this call still
  // appears in this show.
  if (auto d = delegate()) d->willPresentActionSheet(*this);
  buildPanel();
  presentInOwnWindow(false);
  std::weak_ptr<ActionSheet> weak = self;
  // Holds the sheet weakly and checks its state, because it may run after the slide: a sheet
  // dismissed meanwhile never reports didPresentActionSheet.
  auto presented = [weak](bool) {
    auto sheet = weak.lock();
    if (!sheet || !sheet->visible_ || sheet->dismissing_) return;
    if (auto d = sheet->delegate()) d->didPresentActionSheet(*sheet);
  };
  if (!animated) {
    presented(true);
    return;
  }
  Rect shown = panel_->frame();
  // Starts the panel one height lower, just off the screen (top at 366, height 202: from 568),
  // without animating that jump.
  View::performWithoutAnimation([&] { panel_->setFrame(shown.offsetBy(0, shown.height())); });
  auto panel = panel_;
  View::animate(kPresentDuration, [panel, shown] { panel->setFrame(shown); }, presented);
}

void ActionSheet::buttonClicked(int buttonIndex) {
  if (auto d = delegate()) d->clickedButtonAtIndex(*this, buttonIndex);
}

void ActionSheet::willDismiss(int buttonIndex) {
  if (auto d = delegate()) d->willDismissWithButtonIndex(*this, buttonIndex);
}

void ActionSheet::didDismiss(int buttonIndex) {
  if (auto d = delegate()) d->didDismissWithButtonIndex(*this, buttonIndex);
}

// Slides the panel down by its own height and fades the whole view, dimming included. The sheet
// must be owned by a shared_ptr, since shared_from_this() is used; `done` is passed on to the
// animation as its completion.
void ActionSheet::animateDismissal(std::function<void(bool)> done) {
  auto self = shared_from_this();
  auto panel = panel_;
  Rect gone = panel_->frame().offsetBy(0, panel_->frame().height());
  View::animate(kDismissDuration, [self, panel, gone] {
    panel->setFrame(gone);
    self->setAlpha(0);
  }, std::move(done));
}

// Buttons are listed in index order, cancel included, so a position in the list is the button's
// index.
SystemNotice ActionSheet::notice() const {
  SystemNotice n;
  n.kind = kNoticeKindSheet;
  n.title = title_;
  n.buttons = buttonTitles_;
  n.tag = tag();
  return n;
}

}  // namespace platform
