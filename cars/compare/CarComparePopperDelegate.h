#pragma once
// What the slot popover reports to the page that opened it. Each call comes
// once the popover has begun to close, with the shared popper first.
namespace platform {
class Button;
}

namespace vorn {

class CarComparePopper;

class CarComparePopperDelegate {
 public:
  virtual ~CarComparePopperDelegate() = default;
  // "清除此位置".
  virtual void didselectClearButton(CarComparePopper& popper, platform::Button* button) { (void)popper, (void)button; }
  // "换辆车".
  virtual void didselectReplaceButton(CarComparePopper& popper, platform::Button* button) { (void)popper, (void)button; }
  // "选择车型"; the page also calls it itself without a button.
  virtual void didselectChooseButton(CarComparePopper& popper, platform::Button* button) { (void)popper, (void)button; }
  // A history row: its position in the history as the popover read it.
  virtual void didselectIndexPath(CarComparePopper& popper, int row) { (void)popper, (void)row; }
};

}  // namespace vorn
