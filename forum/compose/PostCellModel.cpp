/*
 * Ties the stored turn of a photo to the platform's orientation. The two conversions undo each
 * other for the four plain turns, and whatever else comes in falls back to upright.
 */
#include "forum/compose/PostCellModel.h"

namespace vorn {

using platform::ImageOrientation;

std::string PostCellModel::orientationToString(ImageOrientation orientation) {
  switch (orientation) {
    case ImageOrientation::Right:
      return "1";
    case ImageOrientation::Down:
      return "2";
    case ImageOrientation::Left:
      return "3";
    default:
      return "0";
  }
}

ImageOrientation PostCellModel::stringToOrientation(const std::optional<std::string>& text) {
  if (!text) return ImageOrientation::Up;
  if (*text == "1") return ImageOrientation::Right;
  if (*text == "2") return ImageOrientation::Down;
  if (*text == "3") return ImageOrientation::Left;
  return ImageOrientation::Up;
}

std::string PostCellModel::orientationIncrease(const std::string& text) {
  if (text == "1") return "2";
  if (text == "2") return "3";
  if (text == "3") return "0";
  // Reached by "0" and by the empty text of an entry without a turn.
  return "1";
}

}  // namespace vorn
