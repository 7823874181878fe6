/*
 * Turns loosely typed location entries into pins on a map that is thrown away and rebuilt on each
 * reload. Entries pass through the two parsing helpers first, and whatever yields no coordinate is
 * skipped. The pins kept in annotationList_ serve twice: they are handed to the map, and they
 * later tell the view, as the map's delegate, which annotations are its own.
 */
#include "dealers/CarDealerMapView.h"

#include <cstdlib>
#include <optional>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

// Degrees given as a number, or as a text that is a decimal number and
// nothing else; anything else is no position.
std::optional<double> degreesOf(const platform::Value& value) {
  if (platform::isNumber(value)) return platform::doubleValueOf(value);
  if (!platform::isText(value)) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double degrees = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it can't use, so the whole text must be consumed: "31.2N"
  // leaves end at the N and counts as no position.
  if (end != text.c_str() + text.size()) return std::nullopt;
  return degrees;
}

std::optional<platform::LocationCoordinate2D> coordinateOf(const platform::Value& entry) {
  const auto latitude = degreesOf(platform::valueFor(entry, kMapEntryLatitudeKey));
  const auto longitude = degreesOf(platform::valueFor(entry, kMapEntryLongitudeKey));
  if (!latitude || !longitude) return std::nullopt;
  const platform::LocationCoordinate2D coordinate{*latitude, *longitude};
  if (!platform::isValidCoordinate(coordinate)) return std::nullopt;
  return coordinate;
}

}  // namespace

CarDealerMapView::CarDealerMapView(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clear());
}

void CarDealerMapView::reloadAnnotation() {
  // The old map has to leave the view before mapview_ is overwritten, or it would stay on screen
  // beneath the new one.
  if (mapview_) mapview_->removeFromSuperview();
  mapview_ = platform::MapView::create({0, 0, 320, bounds().height()});
  addSubview(mapview_);
  // shared_from_this needs a shared owner, which initWithFrame provides, so this can't be called
  // from the constructor.
  locateButton_ = makeCustomButton({265, 14, 40, 40}, {.picture = kLocateMePicture},
                                   std::static_pointer_cast<CarDealerMapView>(shared_from_this()),
                                   &CarDealerMapView::locateToCurrentLocation);
  mapview_->addSubview(locateButton_);
  annotationList_.clear();

  mapview_->setDelegate(std::static_pointer_cast<platform::MapViewDelegate>(
      std::static_pointer_cast<CarDealerMapView>(shared_from_this())));
  mapview_->setShowsUserLocation(true);

  const platform::CoordinateSpan span{kDealerSpanDegrees, kDealerSpanDegrees};
  if (platform::isArray(locationList_)) {
    for (const auto& entry : locationList_) {
      const auto coordinate = coordinateOf(entry);
      if (!coordinate) continue;
      // The list is empty only until the first pin is placed, so if entry 0 has no position, entry
      // 1 sets the region.
      if (annotationList_.empty()) mapview_->setRegion({*coordinate, span}, true);
      annotationList_.push_back(
          DealerAnnotation::initWithCoordinate(*coordinate, platform::plainTextOf(entry, kMapEntryNameKey)));
    }
  }
  mapview_->addAnnotations({annotationList_.begin(), annotationList_.end()});
}

std::shared_ptr<platform::AnnotationView> CarDealerMapView::viewForAnnotation(
    platform::MapView&, const std::shared_ptr<platform::Annotation>& annotation) {
  for (const auto& pin : annotationList_) {
    // Pins are matched by identity, not by coordinate.
    if (pin != annotation) continue;
    auto view = std::make_shared<platform::PinAnnotationView>(annotation, "");
    view->setUserInteractionEnabled(true);
    view->setCanShowCallout(true);
    view->setAnimatesDrop(true);
    return view;
  }
  // The device's own position keeps the map's standard marker.
  return nullptr;
}

void CarDealerMapView::locateToCurrentLocation() {
  if (!mapview_) return;
  const auto& user = mapview_->userLocation();
  // Before the first fix the map reports a latitude below -90.
  if (!user || !user->hasFix()) return;
  mapview_->setCenterCoordinate(user->coordinate(), true);
}

}  // namespace vorn
