/*
 * Provides the single shared set of openers, created on first use.
 */
#include "cars/series/CarSectionOpeners.h"

namespace vorn {

CarSectionOpeners& CarSectionOpeners::shared() {
  static CarSectionOpeners openers;
  return openers;
}

}  // namespace vorn
