#pragma once
// A dealer's pin on the dealer map: where the dealer is and its name, which the
// pin's callout shows. Both are fixed when the pin is made.
#include <memory>
#include <string>

#include "platform/ui/MapAnnotation.h"

namespace vorn {

class DealerAnnotation : public platform::Annotation {
 public:
  DealerAnnotation(platform::LocationCoordinate2D coordinate, std::string title)
      : coordinate_(coordinate), title_(std::move(title)) {}
  static std::shared_ptr<DealerAnnotation> initWithCoordinate(platform::LocationCoordinate2D coordinate,
                                                              const std::string& title) {
    return std::make_shared<DealerAnnotation>(coordinate, title);
  }

  platform::LocationCoordinate2D coordinate() const override { return coordinate_; }
  std::string title() const override { return title_; }

 private:
  const platform::LocationCoordinate2D coordinate_;
  const std::string title_;
};

}  // namespace vorn
