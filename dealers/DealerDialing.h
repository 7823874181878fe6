#pragma once
// Dialling a dealer's telephone, the one way every screen does it (the dealer
// page, the dealer rows, the article page's phone links). The record's "ext"
// says how the number is written: "0" dial it whole; "1" the part after its
// one "-" is an extension, dialled after a pause (","); "2" area code, number
// and extension, the extension after a pause. A number that holds anything but
// digits and "+*#,-" is never handed to the system.
#include <memory>
#include <optional>
#include <string>

namespace platform {
class AlertDialog;
}

namespace vorn {

inline constexpr char kDialingDevice[] = "iPhone";
inline constexpr char kCannotDialFormat[] = "您使用的设备不能拨打电话，请用电话拨打%@";
inline constexpr char kCannotDialButton[] = "确定";
inline constexpr char kTelAddressFormat[] = "tel://%@";

// Whether the number is made only of digits and the dialling marks "+*#,-".
bool isDiallable(const std::string& number);

// What the "ext" rule dials for the number; nullopt when the rule makes no
// call ("2" with fewer than three parts, or an unknown rule).
std::optional<std::string> dialString(const std::string& number, const std::string& ext);

enum class DialResult {
  NotDiallable,  // no number, or one with other characters: the caller's "no number" path
  CannotCall,    // the device is no telephone or places no calls: the alert with the number is up
  NoCall,        // the rule makes no call
  Dialled,       // "tel://" and the dial string went to the system
};

// Dials `number` by the rule `ext`. A device that is no telephone, or one whose
// system opens no "tel" address (a computer), gets an alert with the number
// instead, held in `alert` while it is up. Under rule
// "1" the number keeps its pause afterwards, so a later call dials it as it is.
DialResult dialDealerTelephone(std::string& number, const std::string& ext,
                               std::shared_ptr<platform::AlertDialog>& alert);

}  // namespace vorn
