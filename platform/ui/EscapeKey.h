#pragma once
// The Escape key of a desktop keyboard: it leaves what is in front the way a
// person would, by its own way out. The kit's pieces carry their way out with
// them, so a screen that builds an overlay from them cannot leave Escape out:
//   - every button titled "取消" (a sheet's, a dialog's, a confirmation's,
//     a menu's) is one, found in the view tree as it is;
//   - a backdrop made by tapBesideCloses (the dimmed or clear view behind an
//     overlay that a tap beside the overlay closes) is one, and Escape does
//     what that tap does;
//   - a panel or a drop-down list that closes by a way of its own (a toggle,
//     a slide) says so with leavesBy, as the kit's DropDownMenu does; so does
//     every view a click reveals or slides over the screen's own content and
//     that is part of the screen (a group panel pulled down under a title, a
//     folder opened in place under its row), while it is open;
//   - a screen's back or close button that the kit's title bars, its maker
//     of the back arrow and the system's pages make is one (pressesControl).
// The key takes the front-most backdrop's or panel's way out a finger could
// reach now (one may lie under the bar it slides from), else the front-most
// button that is one, so it never reaches past a panel or a screen laid over
// it and an overlay closes before the screen under it; where none shows
// (home) the key does nothing.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class Control;
class TapGestureRecognizer;
class View;

// The title of the button that cancels whatever it belongs to.
inline constexpr char kCancelButtonTitle[] = "取消";

class EscapeKey {
 public:
  // Makes `control` (a screen's back or close button) a way out the key
  // presses as a finger taps it, for as long as it lives.
  static void pressesControl(const std::shared_ptr<Control>& control);
  // Makes `overlay`, which is no button, a way out the key takes by calling
  // `leave`, for as long as it lives and, given `open`, while that answers
  // true (a panel parked out of the way between two showings): it counts
  // where a finger reaches it or a view of its own.
  static void leavesBy(const std::shared_ptr<View>& overlay, std::function<void()> leave,
                       std::function<bool()> open = {});
  // Makes `backdrop` the view behind an overlay that a tap closes: a tap on it
  // runs `close`, and so does the key. The recognizer is handed back for a
  // delegate that keeps the overlay's own rows from closing it.
  static std::shared_ptr<TapGestureRecognizer> tapBesideCloses(const std::shared_ptr<View>& backdrop,
                                                               std::function<void()> close);

  // The front-most way out a finger reaches now: a control to tap at a point
  // of the screen where a finger lands on it, or what leaves a view that is no
  // control; both empty when there is none.
  struct WayOut {
    std::shared_ptr<Control> control;
    Point tapAt;
    std::function<void()> leave;
    explicit operator bool() const { return control || leave; }
  };
  static WayOut frontWayOut();
  // Every way out a finger reaches now, front-most first: the overlays' and
  // open panels' that are no button (those that leave by a call), then the
  // buttons'. frontWayOut is the first of them.
  struct ReachedWayOut {
    std::shared_ptr<View> view;
    WayOut wayOut;
  };
  static std::vector<ReachedWayOut> wayOutsInReach();
  // The control of the front-most way out; null when that is no control or
  // there is none.
  static std::shared_ptr<Control> frontControl();
};

}  // namespace platform
