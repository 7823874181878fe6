#pragma once
// One of the two halves of the brand list's picture that slide apart when a
// brand folder opens: a control showing its slice of the picture, with a
// transparent cover over it that carries a tap recognizer of its own.
#include <memory>

#include "platform/ui/Control.h"

namespace vorn {

class FolderCoverView : public platform::Control {
 public:
  // A piece whose cover is `offset` points shorter than the piece.
  static std::shared_ptr<FolderCoverView> initWithFrame(const platform::Rect& frame, double offset);
  using platform::Control::Control;
  std::string className() const override { return "FolderCoverView"; }

  const std::shared_ptr<platform::View>& cover() const { return cover_; }
  platform::Point position() const { return position_; }
  void setPosition(platform::Point point) { position_ = point; }

 private:
  std::shared_ptr<platform::View> cover_;
  platform::Point position_;
};

}  // namespace vorn
