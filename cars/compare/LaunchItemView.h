#pragma once
// One condition tile of the choosing board: a title such as "5-8万" or "自动",
// the group it belongs to (its launch type: price, class, displacement, body
// structure, gearbox) and its place in that group's list (its label index,
// which never changes). The whole tile takes the touch; it draws only its title.
// In the tray it also carries the taps that give it back or lead to the board.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
struct Color;
class Label;
class TapGestureRecognizer;
}  // namespace platform

namespace vorn {

inline constexpr double kLaunchItemWidth = 106.7;
inline constexpr double kLaunchItemHeight = 56;
// The title's frame inside a tile: on the board it starts at the tile's left
// edge; in the tray it leaves room for the delete mark.
inline constexpr double kLaunchTitleHeight = 48;
inline constexpr double kTrayTitleLeft = 40;

// The groups, in the board's tab order.
enum LaunchType : int {
  kLaunchPrice = 0,
  kLaunchLevel = 1,
  kLaunchDisplacement = 2,
  kLaunchStructure = 3,
  kLaunchSpeed = 4,
};
inline constexpr int kLaunchGroupCount = 5;

class LaunchItemView : public platform::View {
 public:
  using platform::View::View;
  // The colour is taken and not used: a tile's title is coloured by its place.
  static std::shared_ptr<LaunchItemView> initWithFrame(const platform::Rect& frame, int index,
                                                       const std::string& title, const platform::Color& color);
  std::string className() const override { return "LaunchItemView"; }

  int labelIndex() const { return labelIndex_; }
  int launchType() const { return launchType_; }
  void setLaunchType(int type) { launchType_ = type; }
  const std::string& launchTitle() const { return launchTitle_; }
  const std::shared_ptr<platform::Label>& indexLabel() const { return indexLabel_; }

  // The tray's taps: the one that leads back to the board in the results look,
  // and the one that gives the tile back.
  const std::shared_ptr<platform::TapGestureRecognizer>& gesture() const { return gesture_; }
  void setGesture(std::shared_ptr<platform::TapGestureRecognizer> gesture) { gesture_ = std::move(gesture); }
  const std::shared_ptr<platform::TapGestureRecognizer>& delGesture() const { return delGesture_; }
  void setDelGesture(std::shared_ptr<platform::TapGestureRecognizer> gesture) { delGesture_ = std::move(gesture); }

 private:
  void build();

  int labelIndex_ = 0;
  int launchType_ = 0;
  std::string launchTitle_;
  std::shared_ptr<platform::Label> indexLabel_;
  std::shared_ptr<platform::TapGestureRecognizer> gesture_;
  std::shared_ptr<platform::TapGestureRecognizer> delGesture_;
};

}  // namespace vorn
