#pragma once
// The dealer page, as far as its openers configure it: the dealer record the
// portal gave (with "seriesID" added when the series is known), the dealer's
// name for the title, the series and model it was opened for. Opened with
// pushChildViewController.
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

namespace vorn {

class CarDealerViewController : public platform::ViewController {
 public:
  std::string className() const override { return "CarDealerViewController"; }

  void setCarId(int id) { carId_ = id; }
  void setPassedInfo(const platform::Value& info) { passedInfo_ = info; }
  void setDealerTitle(const std::string& title) { dealerTitle_ = title; }
  void setCarName(const std::string& name) { carName_ = name; }
  void setSeriesName(const std::string& name) { seriesName_ = name; }
  void setSeriesId(int id) { seriesId_ = id; }
  void setDealerId(int id) { dealerId_ = id; }
  int carId() const { return carId_; }
  const platform::Value& passedInfo() const { return passedInfo_; }
  const std::string& dealerTitle() const { return dealerTitle_; }
  const std::string& carName() const { return carName_; }
  const std::string& seriesName() const { return seriesName_; }
  int seriesId() const { return seriesId_; }
  int dealerId() const { return dealerId_; }

  void viewDidLoad() override;

 private:
  int carId_ = 0;
  platform::Value passedInfo_ = platform::Value::object();
  std::string dealerTitle_;
  std::string carName_;
  std::string seriesName_;
  int seriesId_ = 0;
  int dealerId_ = 0;
};

}  // namespace vorn
