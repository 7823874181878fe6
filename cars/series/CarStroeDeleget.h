#pragma once
// Who receives the brand catalogue from its loader (CarStroe): once for every
// request sent, on the main thread, with the letter groups of the answer (empty
// when no answer arrived or it held none).
#include "cars/series/CarLetterGroup.h"

namespace vorn {

class CarStroeDeleget {
 public:
  virtual ~CarStroeDeleget() = default;
  virtual void getBrandArray(const CarCatalogue& groups) = 0;
};

}  // namespace vorn
