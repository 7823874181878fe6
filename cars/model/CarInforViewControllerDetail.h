#pragma once
// What the model page shows of one model, fetched for one city and one kind
// of dealer: the model's summary (name, picture, picture count, body, engine,
// gearbox, guide price, series) and the model's dealers in that city. Each
// answer lands in the loader's own properties and the delegate is told; a
// failed summary leaves every summary text empty and says so with NONetFlag.
// Dealer loads carry a number each, so the answer of a superseded load (a
// type switch and a city choice in quick succession) is dropped.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kGetCarInfoByIdNewPath[] = "/interface/vorn/GetCarInfoByIdNew.php";
class AnswerKind;
// The kind of its answer: a model's summary, with its name.
extern const AnswerKind kCarSummaryAnswer;
inline constexpr char kGetDealersByCarIdPath[] = "/interface/vorn/GetDealersByCarId.php";
// The kind of its answer: a model's dealers: "dealers", a list.
extern const AnswerKind kCarDealersAnswer;
// The kinds of dealer the dealer service tells apart.
inline constexpr int kFourSDealerType = 1;     // 4S店
inline constexpr int kGeneralDealerType = 2;   // 综合店
// The dealer order by distance, under which a city choice keeps the list.
inline constexpr int kSortByDistance = 3;

class CarInforViewControllerDetailDeleget {
 public:
  virtual ~CarInforViewControllerDetailDeleget() = default;
  // The summary request ended: read NONetFlag and the summary.
  virtual void getCarInforDetailData() = 0;
  // A dealer request ended: read ListNONetFlage, CarInfor and currentCity.
  virtual void getCarInforDetailList() = 0;
  // The same after a city choice.
  virtual void getCarInforDetailListByPicker() = 0;
  // The dealer order on screen (1 popularity, 2 price, 3 distance); only the
  // model page has one.
  virtual std::optional<int> getCurrentSortType() { return std::nullopt; }
};

class CarInforViewControllerDetail : public std::enable_shared_from_this<CarInforViewControllerDetail> {
 public:
  // [model id, city id, dealer type], each a text or a number.
  static std::shared_ptr<CarInforViewControllerDetail> initWithAttributes(const platform::Value& attributes);
  void updata(const platform::Value& attributes);

  void setCarInforViewControllerDetailDeleget(std::weak_ptr<CarInforViewControllerDetailDeleget> delegate) {
    delegate_ = std::move(delegate);
  }
  std::shared_ptr<CarInforViewControllerDetailDeleget> carInforViewControllerDetailDeleget() const {
    return delegate_.lock();
  }

  void getData();
  // Empties CarInfor at once, then asks.
  void getDealersByCar();
  // After a city choice; CarInfor stays until the answer.
  void getDealersByCarWithPicker();

  int CarID() const { return CarID_; }
  int CityID() const { return CityID_; }
  int type() const { return type_; }
  bool NONetFlag() const { return NONetFlag_; }
  bool ListNONetFlage() const { return ListNONetFlage_; }

  const std::string& carInforName() const { return carInforName_; }
  const std::optional<std::string>& imageURL() const { return imageURL_; }
  const std::string& imageNum() const { return imageNum_; }
  // "" when the answer had none.
  const std::string& structure() const { return structure_; }
  const std::string& engineName() const { return engineName_; }
  const std::string& speedName() const { return speedName_; }
  const std::string& vendorPrice() const { return vendorPrice_; }
  const std::string& seriesId() const { return seriesId_; }
  const std::string& seriesName() const { return seriesName_; }

  // The dealer entries as received (null after a failure).
  const platform::Value& CarInfor() const { return CarInfor_; }
  const std::string& dealerNum() const { return dealerNum_; }
  const std::string& currentCity() const { return currentCity_; }

 private:
  void setAttributes(const platform::Value& attributes);
  void summaryArrived(const ApiAnswer& answer);
  void sendDealerRequest(bool byPicker);
  void dealersArrived(const ApiAnswer& answer, std::uint64_t generation);
  void pickerDealersArrived(const ApiAnswer& answer, std::uint64_t generation);
  void takeDealers(const platform::Value& reply);
  void clearDealers();

  int CarID_ = 0;
  int CityID_ = 0;
  int type_ = kFourSDealerType;
  bool NONetFlag_ = true;
  bool ListNONetFlage_ = false;

  std::string carInforName_;
  std::optional<std::string> imageURL_;
  std::string imageNum_;
  std::string structure_;
  std::string engineName_;
  std::string speedName_;
  std::string vendorPrice_;
  std::string seriesId_;
  std::string seriesName_;

  platform::Value CarInfor_;
  std::string dealerNum_;
  std::string currentCity_;
  std::uint64_t dealerGeneration_ = 0;

  std::weak_ptr<CarInforViewControllerDetailDeleget> delegate_;
};

}  // namespace vorn
