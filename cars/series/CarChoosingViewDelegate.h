#pragma once
// The choose-by-conditions board as the car section root meets it: the board
// tells its delegate when it shows its results, and leaves them for its tile
// board again when told. The board itself belongs to the comparison screens,
// which sit above this folder; the root gets it through CarSectionOpeners.
#include "platform/ui/View.h"

namespace vorn {

class CarChoosingViewDelegate {
 public:
  virtual ~CarChoosingViewDelegate() = default;
  virtual void MoveChoosingView() = 0;
};

class CarChoosingBoard : public platform::View {
 public:
  using platform::View::View;
  virtual void doReChoosing() = 0;
};

}  // namespace vorn
