#pragma once
// One model's parameter and configuration table, and one entry of it. As an
// entry it carries a parameter's name and its value (a text, or null where the
// portal sends null). As a loader it fetches a model's table and hands its
// delegate the groups in reply order, each a title and its entries; a reply
// without groups arrives as an empty list, no reply at all as a failure. Each
// load carries its own number, so the reply of a superseded load is dropped
// and the delegate hears only the newest one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kGetCarDetailByIdPath[] = "/interface/vorn/GetCarDetailById.php";
class AnswerKind;
// The kind of its answer: a model's parameter page: its country, and its groups of parameters where it has a table.
extern const AnswerKind kCarDetailAnswer;
inline constexpr char kCarIdParameter[] = "carId";
// Keys of the reply.
inline constexpr char kConfigKey[] = "config";
inline constexpr char kCountryKey[] = "country";
inline constexpr char kTypeNameKey[] = "typename";
inline constexpr char kResultKey[] = "result";
inline constexpr char kLangNameKey[] = "langname";
inline constexpr char kValueKey[] = "value";

class CarInfoDetail;

// One group of the table: its title and its entries, in reply order.
struct CarInfoDetailGroup {
  std::string typeName;
  std::vector<std::shared_ptr<CarInfoDetail>> result;
};
using CarInfoDetailGroups = std::vector<CarInfoDetailGroup>;

class CarInfoDetailDelegate {
 public:
  virtual ~CarInfoDetailDelegate() = default;
  // A reply arrived: its groups (possibly none) and its "country" (null when it has none).
  virtual void getCarInfoDetail(const CarInfoDetailGroups& groups, const platform::Value& country) = 0;
  // The load brought no reply and none was stored.
  virtual void getCarInfoDetailFailure() = 0;
};

class CarInfoDetail : public std::enable_shared_from_this<CarInfoDetail> {
 public:
  // An entry from one element of a group's "result": "langname" and "value".
  static std::shared_ptr<CarInfoDetail> initWithCarInfoDetail(const platform::Value& entry);

  // The entry.
  const std::string& infoTitle() const { return infoTitle_; }
  // A text, or null; a number in the reply reads as its text.
  const platform::Value& parameters() const { return parameters_; }

  // The loader.
  void setCarInfoDetailDelegate(std::weak_ptr<CarInfoDetailDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<CarInfoDetailDelegate> carInfoDetailDelegate() const { return delegate_.lock(); }
  void getCarInfoDetailData(int carId);
  const CarInfoDetailGroups& carDetailInfoArray() const { return carDetailInfoArray_; }

  // The groups of a reply's JSON. A reply of another shape (not an object,
  // "config" not a list, a group or an entry not an object) has none.
  static CarInfoDetailGroups groupsOfReply(const platform::Value& reply);

 private:
  void replyArrived(const ApiAnswer& answer, std::uint64_t generation);

  std::string infoTitle_;
  platform::Value parameters_ = "";
  std::weak_ptr<CarInfoDetailDelegate> delegate_;
  CarInfoDetailGroups carDetailInfoArray_;
  std::uint64_t generation_ = 0;
};

}  // namespace vorn
