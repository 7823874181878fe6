#pragma once
// What a header tile of the comparison shows of one car: its name, picture
// address, car id (by which the page finds the car of a tile) and series id.
#include <string>

namespace vorn {

struct CarViewModel {
  static CarViewModel initWith(std::string title, std::string image, std::string carId) {
    return {std::move(title), std::move(image), std::move(carId), {}};
  }
  void setSeriesId(std::string id) { seriesId = std::move(id); }

  std::string title;
  std::string img_url;
  std::string car_id;
  std::string seriesId;
};

}  // namespace vorn
