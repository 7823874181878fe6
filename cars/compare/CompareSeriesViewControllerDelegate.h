#pragma once
// What the model picker tells the screen it picks for: the car record of the
// model tapped ("id", "seriesId", "seriesName" and the model's own keys).
#include "platform/foundation/Value.h"

namespace vorn {

class CompareSeriesViewControllerDelegate {
 public:
  virtual ~CompareSeriesViewControllerDelegate() = default;
  virtual void compareSeriesViewControllerDidSelectCar(const platform::Value& car) = 0;
};

}  // namespace vorn
