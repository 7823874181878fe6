/*
 * Shows a sheet over the whole screen with a wheel of page numbers in a panel that slides up from
 * the bottom edge, and reports the page picked to a delegate. The factories build the views, so a
 * sheet must come from one of them before its current page is set or it is shown. The wheel asks
 * the sheet for rows, and the sheet passes the count question on to the delegate. Wheel rows count
 * from 0 and pages from 1, so each crossing between them shifts by one. Confirming, cancelling and
 * tapping the dimmed area all end in the same closing step.
 */
#include "forum/thread/PostPageSelectView.h"

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

// Night rows are light only where the system draws the wheel dark (7 and 8).

Rect screenBounds() { return platform::Screen::mainScreen().bounds(); }

}  // namespace

PostPageSelectView::PostPageSelectView() : platform::View(screenBounds()) {}

std::shared_ptr<PostPageSelectView> PostPageSelectView::initWithDelegate(
    std::weak_ptr<PostPageSelectViewDelegate> delegate) {
  auto sheet = std::make_shared<PostPageSelectView>();
  // The delegate is in place before the wheel first asks for its rows.
  sheet->delegate_ = std::move(delegate);
  sheet->build();
  return sheet;
}

// The frame is ignored, since build sizes the sheet to the screen. No delegate is set here, and
// without one the wheel has no rows.
std::shared_ptr<PostPageSelectView> PostPageSelectView::initWithFrame(const platform::Rect&) {
  auto sheet = std::make_shared<PostPageSelectView>();
  sheet->build();
  return sheet;
}

// Kept out of the constructor because shared_from_this works only once a shared_ptr owns the
// sheet.
void PostPageSelectView::build() {
  const Rect screen = screenBounds();
  setFrame({0, 0, screen.width(), screen.height()});
  auto self = std::static_pointer_cast<PostPageSelectView>(shared_from_this());

  contentView_ = platform::View::create({0, screen.height() - kPanelHeight, screen.width(), kPanelHeight});
  addSubview(contentView_);

  pickerView_ = platform::PickerView::create({0, 0, screen.width(), kPanelHeight});
  pickerView_->setShowsSelectionIndicator(true);
  // Weak references, because the sheet owns the wheel and strong ones back would form a cycle.
  pickerView_->setDataSource(std::weak_ptr<platform::PickerViewDataSource>(self));
  pickerView_->setDelegate(std::weak_ptr<platform::PickerViewDelegate>(self));
  contentView_->addSubview(pickerView_);

  const double half = screen.width() / 2;
  cancelButton_ =
      makeCustomButton({0, kButtonTop, half, kButtonHeight}, {.title = kPagePickerCancel, .titleFontSize = 15});
  cancelButton_->addTarget(self, &PostPageSelectView::cancelButtonClicked, platform::ControlEvent::TouchUpInside);
  contentView_->addSubview(cancelButton_);
  okButton_ =
      makeCustomButton({half, kButtonTop, half, kButtonHeight}, {.title = kPagePickerConfirm, .titleFontSize = 15});
  okButton_->addTarget(self, &PostPageSelectView::okButtonClicked, platform::ControlEvent::TouchUpInside);
  contentView_->addSubview(okButton_);

  // Comes last, as it colours the panel and both buttons made above.
  usingTheme();
}

// The page must be at least 1: page 3 selects row 2, while page 0 would ask for row -1.
void PostPageSelectView::setCurrentPage(int page) {
  currentPage_ = page;
  pickerView_->selectRow(page - 1, 0, false);
}

void PostPageSelectView::showInView(const std::shared_ptr<platform::View>& view) {
  if (!view) return;
  const Rect screen = screenBounds();
  view->addSubview(shared_from_this());
  setBackgroundColor(Color::clear());
  // Starts just below the screen's bottom edge, replacing the frame given in build, so that the
  // animation has a distance to slide.
  contentView_->setFrame({0, screen.height(), screen.width(), kShownPanelHeight});
  auto self = shared_from_this();
  platform::View::animate(kSlideSeconds, [&] {
    self->setBackgroundColor(Color::rgba(0, 0, 0, kDimAlpha));
    contentView_->setFrame({0, screen.height() - kShownPanelHeight, screen.width(), kShownPanelHeight});
  });
}

// One closing per sheet: a second tap while it slides away changes nothing.
void PostPageSelectView::dismiss() {
  if (closing_) return;
  // Showing the sheet again does not clear this flag, so each showing needs a new sheet.
  closing_ = true;
  const Rect screen = screenBounds();
  auto self = shared_from_this();
  platform::View::animate(
      kSlideSeconds,
      [&] {
        self->setBackgroundColor(Color::clear());
        contentView_->setFrame({0, screen.height(), screen.width(), kShownPanelHeight});
      },
      [self](bool) { self->removeFromSuperview(); });
}

void PostPageSelectView::cancelButtonClicked() { dismiss(); }

void PostPageSelectView::okButtonClicked() {
  // Without this check a second tap during the slide would report a page again.
  if (closing_) return;
  // The listener may drop its last reference to the sheet during the call, and dismiss still needs
  // it.
  auto protector = shared_from_this();
  if (auto listener = delegate()) listener->dismissWithSelectPage(*this, pickerView_->selectedRowInComponent(0) + 1);
  dismiss();
}

void PostPageSelectView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  for (const auto& touch : touches) {
    // Touches that belong to a subview, such as the panel, do not close the sheet.
    if (touch->view().get() == this) {
      dismiss();
      return;
    }
  }
  platform::View::touchesEnded(touches, event);
}

void PostPageSelectView::usingTheme() {
  const bool day = isDayTheme();
  contentView_->setBackgroundColor(day ? Color::rgb255(204, 204, 204) : Color::rgb255(49, 50, 55));
  cancelButton_->setBackgroundColor(day ? Color::rgb255(233, 233, 233) : Color::rgb255(93, 143, 170));
  cancelButton_->setTitleColor(Color::black(), platform::ControlState::Normal);
  okButton_->setBackgroundColor(day ? Color::rgb255(51, 153, 204) : Color::rgb255(61, 132, 170));
  okButton_->setTitleColor(day ? Color::white() : Color::rgb255(189, 205, 213), platform::ControlState::Normal);
  // Read when a row's label is made, so labels that already exist keep their colour.
  rowTextColor_ = !day && isSystemSevenOrEight() ? Color::rgb255(189, 205, 213) : Color::black();
}

int PostPageSelectView::numberOfComponentsInPickerView(platform::PickerView&) { return 1; }

int PostPageSelectView::numberOfRowsInComponent(platform::PickerView&, int component) {
  auto listener = delegate();
  return listener ? listener->numberOfRowsInComponent(*this, component) : 0;
}

// Makes a new label for every request instead of reusing the view offered; row 0 is labelled as
// page 1.
std::shared_ptr<platform::View> PostPageSelectView::viewForRow(platform::PickerView&, int row, int,
                                                               const std::shared_ptr<platform::View>&) {
  auto label = makeLabel({0, 0, 320, kRowHeight}, {.fontSize = 15, .alignment = platform::TextAlignment::Center,
                                                   .text = platform::format(kPageRowFormat, row + 1),
                                                   .textColor = rowTextColor_});
  return label;
}

double PostPageSelectView::rowHeightForComponent(platform::PickerView&, int) { return kRowHeight; }

}  // namespace vorn
