#pragma once
// The map side of the dealer page: a red pin for each dealer location it is
// given, its callout showing the dealer's name, the device's own marker, and a
// locate-me button that centres the map on the device once it has a position.
//
// The owner sets the location list, then calls reloadAnnotation each time the
// map comes into view: the map is built anew then, opening on the first
// placed dealer's region with freshly dropped pins, so no pin is ever doubled.
// An entry is a dictionary of "DealerLatitude", "DealerLongitude" (degrees, as
// numbers or decimal texts) and "DealerName"; one without a usable position
// gets no pin and moves nothing.
#include <memory>
#include <vector>

#include "dealers/DealerAnnotation.h"
#include "platform/foundation/Value.h"
#include "platform/ui/MapView.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
}

namespace vorn {

inline constexpr char kMapEntryLatitudeKey[] = "DealerLatitude";
inline constexpr char kMapEntryLongitudeKey[] = "DealerLongitude";
inline constexpr char kMapEntryNameKey[] = "DealerName";
inline constexpr char kLocateMePicture[] = "Models_Jing_Btn_My";
// Degrees of latitude and longitude the map shows around the first dealer.
inline constexpr double kDealerSpanDegrees = 0.3;

class CarDealerMapView : public platform::View, public platform::MapViewDelegate {
 public:
  explicit CarDealerMapView(const platform::Rect& frame);
  static std::shared_ptr<CarDealerMapView> initWithFrame(const platform::Rect& frame) {
    return std::make_shared<CarDealerMapView>(frame);
  }
  PLATFORM_CLASS_NAME(CarDealerMapView)

  // The entries to show, in order (an array of dictionaries).
  void setLocationList(const platform::Value& list) { locationList_ = list; }
  const platform::Value& locationList() const { return locationList_; }
  // Throws the map away and builds a new one with a pin per placeable entry.
  void reloadAnnotation();
  // The locate-me button: centres the map on the device, once it has a position.
  void locateToCurrentLocation();

  std::shared_ptr<platform::AnnotationView> viewForAnnotation(
      platform::MapView& mapView, const std::shared_ptr<platform::Annotation>& annotation) override;

  // What it shows, for tests.
  const std::shared_ptr<platform::MapView>& mapview() const { return mapview_; }
  const std::vector<std::shared_ptr<DealerAnnotation>>& annotationList() const { return annotationList_; }
  const std::shared_ptr<platform::Button>& locateButton() const { return locateButton_; }

 private:
  platform::Value locationList_ = platform::Value::array();
  std::vector<std::shared_ptr<DealerAnnotation>> annotationList_;
  std::shared_ptr<platform::MapView> mapview_;
  std::shared_ptr<platform::Button> locateButton_;
};

}  // namespace vorn
