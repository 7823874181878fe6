#pragma once
// What a screen that opens the photo handling screen implements to be told the
// accepted picture. A caller without it is told nothing.
#include <memory>

namespace platform {
class Image;
}

namespace vorn {

class RefreshImageReceiver {
 public:
  virtual ~RefreshImageReceiver() = default;
  // The accepted picture, drawn upright (no orientation left to apply).
  virtual void refreshImageWithImg(const std::shared_ptr<platform::Image>& img) = 0;
};

}  // namespace vorn
