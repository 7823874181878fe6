#pragma once
// The one controller of the comparison's slot popover. The page sets itself as
// delegate and shows the popover over its view, pointing at a tile; a second
// show replaces the first at once. The popover closes by itself after a choice
// or a tap outside it; a turn of the status bar, or dismissPop, closes it at
// once and reports nothing. The last popover is kept until the next show.
#include <memory>

#include "platform/ui/Geometry.h"

namespace platform {
class View;
}

namespace vorn {

class CarComparePopView;
class CarComparePopperDelegate;

// Style 0: a slot holding a car ("清除此位置", "换辆车"); 1: the empty slot ("选择车型").
inline constexpr unsigned kPopStyleCar = 0;
inline constexpr unsigned kPopStyleEmpty = 1;

class CarComparePopper {
 public:
  // Made once and kept for the whole run.
  static CarComparePopper& sharedPopper();

  void setDelegate(std::weak_ptr<CarComparePopperDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<CarComparePopperDelegate> delegate() const { return delegate_.lock(); }

  // Shows a new popover over `host`, pointing at `target` (in the host's
  // coordinates). The delegate must be set first.
  void showMenuInView(const std::shared_ptr<platform::View>& host, const platform::Rect& target, unsigned style);
  // Closes the popover without animation and forgets it.
  void dismissPop();
  // The same, on the shared popper.
  static void dismissSharedPop() { sharedPopper().dismissPop(); }

  const std::shared_ptr<CarComparePopView>& poperView() const { return poperView_; }
  unsigned style() const { return style_; }
  bool isObserving() const { return observing_; }

 private:
  CarComparePopper() = default;
  void observeOrientation();
  void stopObserving();

  std::shared_ptr<CarComparePopView> poperView_;
  bool observing_ = false;
  unsigned style_ = kPopStyleCar;
  std::weak_ptr<CarComparePopperDelegate> delegate_;
};

}  // namespace vorn
