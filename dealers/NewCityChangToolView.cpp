/*
 * A choice's writes go through one saveAct, and the view slides away only when that act succeeded.
 * The view acts as its own panel owner, so taps and location answers reported by the panel come
 * back to this same object. ViewType_ decides whether first-run keys are written too, and leaving_
 * blocks further choices once one has been kept.
 */
#include "dealers/NewCityChangToolView.h"

#include "core/DeviceChecks.h"
#include "core/PhoneData.h"
#include "core/SaveAct.h"
#include "core/StandardDefaults.h"
#include "dealers/CityChangViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

constexpr char kFirstRunDone[] = "1";

}  // namespace

NewCityChangToolView::NewCityChangToolView(const platform::Rect& frame)
    : CityChoicePanel(frame, CityPanelLook::FirstRun) {}

std::shared_ptr<NewCityChangToolView> NewCityChangToolView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<NewCityChangToolView>(frame);
  view->build();
  // The owner is the view itself, held weakly so that it does not keep itself alive. This needs
  // the finished shared_ptr, so it cannot move into the constructor.
  view->setOwner(std::weak_ptr<CityChoicePanelOwner>(view));
  return view;
}

std::string NewCityChangToolView::getCityID() { return CityChangViewController::getCityID(); }

std::string NewCityChangToolView::getCityName() { return CityChangViewController::getCityName(); }

void NewCityChangToolView::setViewType(int type) {
  ViewType_ = type;
  backBtn()->setHidden(type == kCityViewTypeFirstRun);
  if (type == kCityViewTypeFirstRun) titleLal()->setFrame({15, 0, 200, 50});
}

void NewCityChangToolView::locationNamedCity(const platform::Value& record) {
  if (ViewType_ != kCityViewTypeFirstRun) return;
  // The id and name are set before the flag, so the flag never stands in the defaults ahead of its
  // city.
  defaults().setString(kChosenCityIDKey, platform::plainTextOf(record, kLocationCityId));
  defaults().setString(kChosenCityNameKey, platform::plainTextOf(record, kLocationCityName));
  defaults().synchronizeInBackground();
  defaults().setString(kChosenCityFlagKey, kFirstRunDone);
  defaults().synchronizeInBackground();
}

void NewCityChangToolView::cityChosen(const CityChoice& choice) {
  if (leaving_) return;
  // Keeps the view alive to the end of this call, even if the delegate drops its last reference.
  auto protector = shared_from_this();
  // The choice ends the first run and is stored, one saved act: a refused
  // write leaves the chooser up, the person told, the first run not over.
  const bool firstRun = ViewType_ == kCityViewTypeFirstRun;
  const bool kept = saveAct([&] {
    // Both branches do the same two steps; only their order depends on where the choice came from.
    if (choice.source == CityChoiceSource::LocatedRow) {
      tellDelegate(choice);
      if (firstRun) keepFirstRunEnd(choice);
    } else {
      if (firstRun) keepFirstRunEnd(choice);
      tellDelegate(choice);
    }
    CityChangViewController::setCityId(choice.cityId, choice.cityName);
  });
  if (!kept) return;
  // Set only after the act was kept, so the reader can choose again after a refused write.
  leaving_ = true;
  slideAway();
  if (firstRun) endFirstRun(choice);
}

void NewCityChangToolView::closeTapped() {
  if (auto delegate = delegate_.lock()) delegate->finishCityPicker();
}

void NewCityChangToolView::slideAway() {
  platform::View::animate(
      kCityChooserLeaveSeconds, [this] { setFrame({0, screenHeight(), 320, 480}); },
      platform::weakCallback(this, [](NewCityChangToolView& self, bool) { self.removeFromSuperview(); }));
}

// The choice ends the first run: it becomes the located city as well.
void NewCityChangToolView::keepFirstRunEnd(const CityChoice& choice) {
  defaults().setString(kCurrentCityIDKey, choice.cityId);
  defaults().setString(kCurrentCityNameKey, choice.cityName);
  defaults().setString(kChosenCityFlagKey, kFirstRunDone);
}

void NewCityChangToolView::endFirstRun(const CityChoice& choice) {
  auto locator = phoneRequest() ? phoneRequest() : PhoneData::openData();
  locator->setCityID(choice.cityId);
  locator->setCityName(choice.cityName);
  // Set directly because setViewType(0) would bring the close button back while the view slides
  // away.
  ViewType_ = 0;
}

// A choice from the chooser comes without a province.
void NewCityChangToolView::tellDelegate(const CityChoice& choice) {
  if (auto delegate = delegate_.lock()) delegate->SelectedCityId(choice.cityId, choice.cityName, std::nullopt, std::nullopt);
}

}  // namespace vorn
