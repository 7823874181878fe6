/*
 * Turns a telephone text into a call through three gates: its characters are checked, then the
 * device's ability to call, then the dialling rule. Each gate returns its own DialResult, so a
 * "tel" address is opened only once all three have passed. The functions keep no state of their
 * own; what must last is written to the caller's `number` and `alert`.
 */
#include "dealers/DealerDialing.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/ObjectFormat.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"

namespace vorn {
namespace {

constexpr char kPausedExtensionFormat[] = "%@,%@";
constexpr char kLineAndExtensionFormat[] = "%@-%@,%@";

// Empty pieces are kept, so the part count is one more than the dashes: "" gives one part, "1--2"
// gives three.
std::vector<std::string> splitAtDash(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (true) {
    const auto next = text.find('-', at);
    parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return parts;
}

}  // namespace

bool isDiallable(const std::string& number) {
  // all_of is true for an empty range, so without this test an empty number would pass.
  if (number.empty()) return false;
  return std::all_of(number.begin(), number.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == ',' || c == '-';
  });
}

std::optional<std::string> dialString(const std::string& number, const std::string& ext) {
  if (ext == "0") return number;
  if (ext == "1") {
    // "1234-56" becomes "1234,56"; a number without exactly one dash goes out whole.
    const auto parts = splitAtDash(number);
    return parts.size() == 2 ? platform::fillObjects(kPausedExtensionFormat, {parts[0], parts[1]}) : number;
  }
  if (ext == "2") {
    const auto parts = splitAtDash(number);
    if (parts.size() < 3) return std::nullopt;
    return platform::fillObjects(kLineAndExtensionFormat, {parts[0], parts[1], parts[2]});
  }
  return std::nullopt;
}

DialResult dialDealerTelephone(std::string& number, const std::string& ext,
                               std::shared_ptr<platform::AlertDialog>& alert) {
  if (!isDiallable(number)) return DialResult::NotDiallable;
  // A device that is no telephone, or cannot place calls (a computer), shows the number instead.
  if (platform::Device::currentDevice().model() != kDialingDevice ||
      !platform::Application::sharedApplication().canOpenURL(platform::fillObjects(kTelAddressFormat, {number}))) {
    alert = platform::AlertDialog::initWithTitle("", platform::fillObjects(kCannotDialFormat, {number}), {},
                                                 kCannotDialButton);
    alert->show();
    return DialResult::CannotCall;
  }
  const auto dialled = dialString(number, ext);
  if (!dialled) return DialResult::NoCall;
  // Once "1234-56" is stored as "1234,56" no dash is left, so the next call splits it into one
  // part and dials it unchanged.
  if (ext == "1") number = *dialled;
  platform::Application::sharedApplication().openURL(platform::fillObjects(kTelAddressFormat, {*dialled}));
  return DialResult::Dialled;
}

}  // namespace vorn
