#pragma once
// A view drawn only inside a set of rectangles (its own coordinates), the
// platform's shape-layer mask made of rectangles: its background and subviews
// show inside their union and nowhere else. Without rectangles it is drawn
// whole; with rectangles that are all empty nothing of it shows.
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class ShadedView : public View {
 public:
  using View::View;
  static std::shared_ptr<ShadedView> create(const Rect& frame = {}) { return std::make_shared<ShadedView>(frame); }
  std::string className() const override { return "ShadedView"; }

  const std::vector<Rect>& maskRects() const { return maskRects_; }
  bool hasMask() const { return hasMask_; }
  void setMaskRects(std::vector<Rect> rects) {
    maskRects_ = std::move(rects);
    hasMask_ = true;
    setNeedsDisplay();
  }

 private:
  std::vector<Rect> maskRects_;
  bool hasMask_ = false;
};

}  // namespace platform
