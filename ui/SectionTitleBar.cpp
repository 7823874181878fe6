/*
 * Assembles a title bar from a label and a back button and keeps its colours in step with the
 * theme. create() stores the back operation, builds the parts, subscribes to theme changes and
 * paints once; createLeaving() is the same with a ready-made operation that leaves the given
 * screen.
 */
#include "ui/SectionTitleBar.h"

#include "core/ModalFlow.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

// The bar stores this callback, so a strong pointer here would let the bar keep its screen alive.
// Once the screen is gone, a tap does nothing.
std::function<void()> leaving(platform::ViewController& screen) {
  return [weak = platform::weakSelf(&screen)] {
    if (auto shown = weak.lock()) leaveScreen(*shown);
  };
}

}  // namespace

SectionTitleBar::SectionTitleBar(platform::ConstructionKey<SectionTitleBar>) : platform::View(platform::Rect{0, 0, 320, kHeight}) {}

// The observer was registered under the bar's raw address, so it must be removed before that
// address can belong to another object.
SectionTitleBar::~SectionTitleBar() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<SectionTitleBar> SectionTitleBar::create(const std::string& title, std::function<void()> back) {
  auto bar = std::make_shared<SectionTitleBar>(platform::ConstructionKey<SectionTitleBar>{});
  bar->back_ = std::move(back);
  bar->titleLabel_ = makeLabel({60, 0, 200, kHeight}, {.fontSize = 18,
                                                       .weight = FontWeight::Bold,
                                                       .alignment = platform::TextAlignment::Center,
                                                       .text = title,
                                                       .textColor = platform::Color::white()});
  bar->addSubview(bar->titleLabel_);

  // The back arrow: the maker makes it the way Escape takes.
  bar->backButton_ = makeCustomButton({0, 0, 50, kHeight}, {.picture = kBackButtonPicture}, bar, &SectionTitleBar::backTapped);
  bar->addSubview(bar->backButton_);

  // The notification centre gets a weak pointer, so the subscription does not prolong the bar's
  // life.
  std::weak_ptr<SectionTitleBar> weak = bar;
  platform::NotificationCenter::defaultCenter().addObserver(bar.get(), kThemeChangeNotify,
                                                            [weak](const platform::Notification&) {
                                                              if (auto self = weak.lock()) self->receivedThemeChangeNotify();
                                                            });
  // Notifications report later changes only, so the first painting is done by hand.
  bar->receivedThemeChangeNotify();
  return bar;
}

std::shared_ptr<SectionTitleBar> SectionTitleBar::createLeaving(const std::string& title,
                                                                platform::ViewController& screen) {
  return create(title, leaving(screen));
}

void SectionTitleBar::receivedThemeChangeNotify() { paintTitleBar(*this); }

void SectionTitleBar::backTapped() {
  if (back_) back_();
}

}  // namespace vorn
