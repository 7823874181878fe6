#pragma once
// How a screen that offers a city hears from the city picker (and the first-run
// chooser): the person closed it without choosing, or chose a city. Both calls
// come before the picker stores anything and before it goes away, so during
// them the selected city is still the previous one. A city chosen from the
// located-city row (and every choice of the first-run chooser) comes without a
// province.
#include <optional>
#include <string>

namespace vorn {

class CityChangViewControllerDelegate {
 public:
  virtual ~CityChangViewControllerDelegate() = default;
  virtual void finishCityPicker() {}
  virtual void SelectedCityId(const std::string& cityId, const std::string& cityName,
                              const std::optional<std::string>& provinceId,
                              const std::optional<std::string>& provinceName) {
    (void)cityId; (void)cityName; (void)provinceId; (void)provinceName;
  }
};

// The first-run chooser's delegate hears the same two calls.
using CityChangViewDelegate = CityChangViewControllerDelegate;

}  // namespace vorn
