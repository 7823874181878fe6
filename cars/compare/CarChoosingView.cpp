/*
 * Shows the condition board with its enter button and turns the chosen tiles into a search whose
 * result list slides over the board. Entering hands the board's condition strings to the list,
 * reloads it and animates it up; doReChoosing slides it down and gives the host its buttons back.
 * The list is made on the first entry and reused afterwards, so resultView_ is null until then.
 * The tray's delete buttons and gestures switch only when a slide has ended. The host and the
 * delegate are locked at each use and may be gone.
 */
#include "cars/compare/CarChoosingView.h"

#include "cars/compare/CarChoosingResultView.h"
#include "cars/compare/CustomLaunchView.h"
#include "cars/compare/UpperScrollView.h"
#include "cars/series/CarViewController.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// The hidden list's top lies 70 points below the board's bottom edge on both screen sizes: 478
// against 548, and 390 against 460.
platform::Rect boardFrame() { return {0, 0, 320, isTallScreen() ? 478.0 : 390.0}; }
platform::Rect enterFrame() { return {12, isTallScreen() ? 350.0 : 315.0, 296, 35}; }
// The list waits just below the visible area, slides up under the tray, and
// goes back below.
double hiddenResultsTop() { return isTallScreen() ? 548 : 460; }
double shownResultsHeight() { return isTallScreen() ? 427 : 339; }
// Used only at creation, when the list lays out its subviews from its bounds; the first slide then
// sets the frame to shownResultsHeight.
constexpr double kMadeResultsHeight = 360;
constexpr double kReturnedResultsHeight = 339;

// Looked up on each call, so the label follows the theme in force at the moment of the touch.
Color restingLabelColor() { return themeBlueTitleColor(buttonThemeFor(isDayTheme()), /*held=*/false); }
Color pressedLabelColor() { return themeBlueTitleColor(buttonThemeFor(isDayTheme()), /*held=*/true); }

CarSectionState& carSection() { return AppDelegate::sharedAppDelegate()->carSection(); }

}  // namespace

CarChoosingView::CarChoosingView(const platform::Rect& frame) : CarChoosingBoard(frame) {}

CarChoosingView::~CarChoosingView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// The shared_ptr must exist before build, which takes shared_from_this to register itself with the
// board and the button.
std::shared_ptr<CarChoosingView> CarChoosingView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<CarChoosingView>(frame);
  view->build();
  return view;
}

void CarChoosingView::build() {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify,
      platform::weakCallback(this, [](CarChoosingView& self, const platform::Notification&) { self.UIApply(); }));
  auto self = std::static_pointer_cast<CarChoosingView>(shared_from_this());
  bg_img_ = platform::ImageView::create(bounds());
  bg_img_->setUserInteractionEnabled(true);
  bg_img_->setClipsToBounds(true);
  addSubview(bg_img_);

  launchView_ = CustomLaunchView::initWithFrame(boardFrame());
  launchView_->setMySuperController(self);
  addSubview(launchView_);

  enter_ = makeCustomButton(enterFrame(), {}, self, &CarChoosingView::doViewCarChoosingResult);
  enter_->addTarget(self, &CarChoosingView::doLoginDown, platform::ControlEvent::TouchDown);
  // Covers touches that end outside or are cancelled; the button's own action restores the label
  // colour itself.
  enter_->addTarget(self, &CarChoosingView::doLoginUp,
                    platform::ControlEvent::TouchUpOutside | platform::ControlEvent::TouchCancel);
  enter_lal_ = makeLabel({0, 0, 296, 35}, {.fontSize = 15,
                                           .alignment = platform::TextAlignment::Center,
                                           .text = kChoosingEnterText,
                                           .textColor = Color::white()});
  enter_->addSubview(enter_lal_);
  addSubview(enter_);
  if (!launchView_->checkElementNum()) enter_->setHidden(true);
  UIApply();
}

void CarChoosingView::UIApply() {
  const bool day = isDayTheme();
  bg_img_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  const platform::Size size = enter_->frame().size;
  if (day) {
    setBtnNormal(*enter_, size, 53 / 255.f, 160 / 255.f, 217 / 255.f, 1);
    setBtnHighlighted(*enter_, size, 53 / 255.f, 160 / 255.f, 217 / 255.f);
  } else {
    setBtnNormal(*enter_, size, 61 / 255.f, 132 / 255.f, 170 / 255.f, 1);
    setBtnHighlighted(*enter_, size, 36 / 255.f, 110 / 255.f, 149 / 255.f, 1);
  }
}

void CarChoosingView::doLoginDown() { enter_lal_->setTextColor(pressedLabelColor()); }

void CarChoosingView::doLoginUp() { enter_lal_->setTextColor(restingLabelColor()); }

// ---- To the results and back -------------------------------------------------------

void CarChoosingView::doViewCarChoosingResult() {
  platform::services::UsageAnalytics::shared().event(kChoosingEnterEvent);
  // Comes before the early return below, so a tap that leads nowhere does not leave the label in
  // its pressed colour.
  enter_lal_->setTextColor(restingLabelColor());
  // A tile on its way back out of the tray: the codes would still count it.
  if (launchView_->isDeleteBtnCilked()) return;
  // Stays set for the whole way up; the completion in showResults clears it.
  carSection().setIsEnterCilked(true);
  enter_->setHidden(true);
  auto host = carSuperController_.lock();
  if (host) {
    host->btn_back()->setHidden(true);
    host->searchBtn()->setHidden(true);
    host->setIsBack(true);
  }
  launchView_->doConvertElement();
  // A later entry reuses the list, which reload then empties. It goes directly above launchView_
  // and so below enter_, which was added after the board.
  if (!resultView_) {
    resultView_ = CarChoosingResultView::initWithFrame({0, hiddenResultsTop(), 320, kMadeResultsHeight});
    insertSubviewAbove(resultView_, launchView_);
  }
  if (host) {
    host->btn_Rechoose()->setHidden(false);
    host->screenView()->setHidden(false);
  }
  // All five are copied before reload, because the list reads them while building its request.
  // Skipping one would search with the previous entry's value.
  resultView_->price = launchView_->priceStr();
  resultView_->level = launchView_->levelStr();
  resultView_->displacement = launchView_->disStr();
  resultView_->transmition = launchView_->speedStr();
  resultView_->structure = launchView_->structure();
  resultView_->reload();
  if (auto delegate = delegate_.lock()) delegate->MoveChoosingView();
  showResults();
}

void CarChoosingView::showResults() {
  auto list = resultView_;
  // The completion runs after the slide, when this view may already be gone, so it holds the view
  // weakly.
  auto weak = std::weak_ptr<CarChoosingView>(std::static_pointer_cast<CarChoosingView>(shared_from_this()));
  const double height = shownResultsHeight();
  platform::View::animate(
      kResultSlideSeconds, [&] { list->setFrame({0, kResultsTop, 320, height}); },
      [weak](bool) {
        auto view = weak.lock();
        if (!view) return;
        const auto& tray = view->launchView_->upperScrollView();
        // The tray changes at the end of the slide, not at the tap; doReChoosing undoes both
        // steps.
        tray->hideDeleteBtn();
        tray->addGestures();
        carSection().setIsEnterCilked(false);
      });
}

void CarChoosingView::doReChoosing() {
  // With an empty tray there is nothing to search for, so the button stays hidden.
  if (!launchView_->upperScrollView()->itemViews().empty()) enter_->setHidden(false);
  if (auto host = carSuperController_.lock()) {
    host->btn_Rechoose()->setHidden(true);
    host->screenView()->setHidden(true);
    host->btn_back()->setHidden(false);
    host->searchBtn()->setHidden(false);
  }
  // Before the first entry there is no list to slide, yet the host's buttons above have already
  // been restored.
  if (!resultView_) return;
  auto list = resultView_;
  auto weak = std::weak_ptr<CarChoosingView>(std::static_pointer_cast<CarChoosingView>(shared_from_this()));
  platform::View::animate(
      kResultSlideSeconds, [&] { list->setFrame({0, hiddenResultsTop(), 320, kReturnedResultsHeight}); },
      [weak](bool) {
        auto view = weak.lock();
        if (!view) return;
        const auto& tray = view->launchView_->upperScrollView();
        tray->showDeleteBtn();
        tray->removeGestures();
      });
  // reload leaves this label as it is, so the no-result text is taken down here, ahead of the next
  // search.
  list->TheCluesLal()->setHidden(true);
}

}  // namespace vorn
