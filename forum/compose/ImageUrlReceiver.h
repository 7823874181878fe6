#pragma once
// What a caller of the photo preview that asks for the album write with
// address implements: told {"url": the new asset's address, "flag": "1" or
// "2"} once the write has ended, or an empty dictionary when it failed.
#include "platform/foundation/Value.h"

namespace vorn {

class ImageUrlReceiver {
 public:
  virtual ~ImageUrlReceiver() = default;
  virtual void getImgUrl(const platform::Value& info) = 0;
};

}  // namespace vorn
