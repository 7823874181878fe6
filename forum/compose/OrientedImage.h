#pragma once
// Turning a photo by the orientation code the photo row and the send queue
// take from a picture entry (through PostCellModel::stringToOrientation).
#include <cstdint>
#include <memory>

namespace platform {
class Image;
}

namespace vorn {

class OrientedImage {
 public:
  // A new picture of scale 1 drawn from the picture's pixels, whatever
  // orientation the picture carries: code 1 turns it half a turn, 2 a quarter
  // turn counterclockwise, 3 a quarter turn clockwise (2 and 3 swap width and
  // height); any other code copies it. A picture of scale s is drawn at its
  // size in points.
  static std::shared_ptr<platform::Image> image(const platform::Image& picture, std::int32_t rotation);
};

}  // namespace vorn
