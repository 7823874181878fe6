/*
 * Builds a dimmed overlay with a sliding grid of buttons and runs its life from opening to
 * removal. initWithFrame() makes the backdrop and an empty panel, setDataSource() sizes and fills
 * the panel, and showInView() slides it in, so they must run in that order. A button tap, a tap
 * outside and an orientation notification all end in dismiss(), whose dismissing_ flag lets the
 * closing run once. The delegate is held weakly and looked up at the moment of each report.
 */
#include "cars/compare/CarConfigListView.h"

#include <cmath>

#include "cars/compare/CarCompareViewController.h"
#include "cars/compare/CompareLook.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kPanelWidth = 320;
constexpr double kColumnWidth = 107;
constexpr double kButtonTextSize = 14;
const Color kBackdrop = Color::rgba(0, 0, 0, 0.5);

}  // namespace

CarConfigListView::CarConfigListView(const platform::Rect& frame) : View(frame) {}

CarConfigListView::~CarConfigListView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<CarConfigListView> CarConfigListView::initWithFrame(const platform::Rect& frame) {
  auto list = std::make_shared<CarConfigListView>(frame);
  // build() calls shared_from_this(), which works only once a shared_ptr owns the list, so it
  // cannot run in the constructor.
  list->build();
  return list;
}

void CarConfigListView::build() {
  setBackgroundColor(kBackdrop);
  // The panel starts above the top edge before it slides in; clipping keeps it from being drawn
  // there.
  setClipsToBounds(true);
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::kApplicationWillChangeStatusBarOrientationNotification,
      platform::weakCallback(this, [](CarConfigListView& self, const platform::Notification&) { self.dismiss(); }));

  auto outside = platform::View::create(bounds());
  outside->setBackgroundColor(Color::clear());
  auto tap = platform::EscapeKey::tapBesideCloses(
      outside, platform::weakCallback(this, [](CarConfigListView& self) { self.dismiss(); }));
  tap->setDelegate(std::static_pointer_cast<CarConfigListView>(shared_from_this()));
  addSubview(outside);

  contentView_ = platform::ScrollView::create();
  contentView_->setScrollEnabled(false);
  // Added after the outside view, so the panel and its buttons lie above it.
  addSubview(contentView_);
}

void CarConfigListView::setDataSource(const platform::Value& dataSource) {
  if (platform::countOf(dataSource) == 0) return;
  const auto& groups = platform::valueFor(platform::valueAt(dataSource, 0), kParameterGroupsKey);
  const std::size_t n = platform::isArray(groups) ? groups.size() : 0;
  // Rounds up to whole rows: 7 groups give (7 + 2) / 3 = 3 rows and a panel 3 * 40 - 1 = 119 high.
  const auto rows = static_cast<double>((n + kColumns - 1) / kColumns);
  contentView_->setFrame({0, 0, kPanelWidth, rows * kRowHeight - 1});
  contentView_->setBackgroundColor(
      compare_look::byTheme(Color::white(), Color::rgb255(60, 61, 66)));
  const Color border = compare_look::byTheme(Color::rgb255(221, 221, 221), Color::rgb255(44, 45, 49));
  const Color title = compare_look::byTheme(Color::rgb255(170, 170, 170), Color::rgb255(110, 119, 130));
  const Color chosen = compare_look::byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 131, 168));
  auto self = std::static_pointer_cast<CarConfigListView>(shared_from_this());
  for (std::size_t a = 0; a < n; ++a) {
    const auto column = static_cast<double>(a % kColumns);
    const auto row = static_cast<double>(a / kColumns);
    const double width = a % kColumns == kColumns - 1 ? kColumnWidth : kColumnWidth + 1;
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    // Neighbours overlap by one point so that their borders coincide instead of doubling: the
    // columns span -0.5 to 107.5, 106.5 to 214.5 and 213.5 to 320.5. Rows overlap likewise, -1 to
    // 40, then 39 to 80.
    button->setFrame({kColumnWidth * column - 0.5, kRowHeight * row - 1, width, kRowHeight + 1});
    button->setTag(static_cast<std::int64_t>(a));
    button->setExclusiveTouch(true);
    // An unset currentSection_ equals no index, so no button is then selected.
    button->setSelected(currentSection_ == a);
    button->layer().borderWidth = 1;
    button->layer().borderColor = border;
    button->setBackgroundColor(contentView_->backgroundColor());
    button->setTitleColor(title, platform::ControlState::Normal);
    button->setTitleColor(chosen, platform::ControlState::Selected);
    button->setTitle(platform::plainTextOf(platform::valueAt(groups, a), kParameterGroupTitleKey),
                     platform::ControlState::Normal);
    button->titleLabel()->setFont(platform::Font::systemFont(kButtonTextSize));
    button->addTarget(self, &CarConfigListView::btnClicked, platform::ControlEvent::TouchUpInside);
    contentView_->addSubview(button);
  }
}

void CarConfigListView::showInView(const std::shared_ptr<platform::View>& view) {
  view->addSubview(shared_from_this());
  auto panel = contentView_->frame();
  // The frame set by setDataSource() is the resting place; a panel 119 high starts at y -119, just
  // out of sight.
  contentView_->setFrame({panel.minX(), -panel.height(), panel.width(), panel.height()});
  setBackgroundColor(Color::clear());
  auto self = shared_from_this();
  platform::View::animate(kShowDuration, [this, self, panel] {
    contentView_->setFrame(panel);
    setBackgroundColor(kBackdrop);
  });
}

void CarConfigListView::dismiss() {
  if (dismissing_) return;
  dismissing_ = true;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  const auto panel = contentView_->frame();
  // The completion holds the list, since removeFromSuperview() may drop the last other reference
  // before the delegate is told.
  auto self = std::static_pointer_cast<CarConfigListView>(shared_from_this());
  platform::View::animate(
      kDismissDuration,
      [this, panel] {
        contentView_->setFrame({panel.minX(), -panel.height(), panel.width(), panel.height()});
        setBackgroundColor(Color::clear());
      },
      [self](bool) {
        self->removeFromSuperview();
        if (auto delegate = self->delegate_.lock()) delegate->carConfigListViewDidDismissed();
      });
}

void CarConfigListView::btnClicked(platform::Control& sender) {
  // Keeps the button alive while the list closes and the delegate uses it.
  auto held = sender.shared_from_this();
  sender.setSelected(true);
  dismiss();
  if (auto delegate = delegate_.lock()) delegate->carConfigListViewConfigButtonDidClicked(static_cast<platform::Button&>(sender));
}

bool CarConfigListView::shouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch& touch) {
  // A touch on a button is refused to the recognizer, so a tap on a group is not also taken as a
  // tap outside.
  return !std::dynamic_pointer_cast<platform::Button>(touch.view());
}

}  // namespace vorn
